#include "calc/summary/vat_formula_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "calc/dopz/chapter_data_init.h"
#include "calc/dopz/list_utilities.h"
#include "calc/dopz/summary_kind.h"
#include "calc/summary/standard_item_texts.h"
#include "core/number/number_format.h"
#include "model/dopz/sostav_svod_catalogs.h"

namespace orven {

namespace {

// The lines generated here, by the kind of summary line.
enum TGeneratedKind : int { kOrdinaryLine = 0, kSummaryTotal = 1, kVatItem = 2, kTotalWithVat = 3 };

bool Recv(const TProjectOptions& o, TRecvFlag f) { return o.Recv(f); }

std::string Bracketed(const std::string& text) {
  if (text.empty()) return text;
  std::string s = text;
  if (s.front() == '+')
    s.front() = '(';
  else
    s.insert(s.begin(), '(');
  return s + ")";
}

// Names by document kind (1 summary, 2 contract price, 3 act) and
// language: the total (index 1) and the total with VAT (index 3).
struct TKindNames {
  std::array<const char*, 2> total;
  std::array<const char*, 2> totalWithVat;
};
constexpr std::array<TKindNames, 3> kKindNames{{
    {{"Итого", "Разом"},
     {"Всего по сводному сметному расчёту", "Всього по зведеному кошторисному розрахунку"}},
    {{"Итого договорная цена", "Разом договірна ціна"}, {"Всего договорная цена", "Всього договірна ціна"}},
    {{"Итого", "Разом"}, {"Всего по акту", "Всього за актом"}},
}};

const TKindNames& NamesOfKind(int documentKind) {
  return kKindNames[static_cast<std::size_t>(documentKind >= 1 && documentKind <= 3 ? documentKind - 1 : 0)];
}

constexpr const char* kExemptNames[2] = {"в т.ч. сумма, не облагаемая НДС",
                                         "в т.ч. сума, що не оподатковуеться ПДВ"};
constexpr const char* kMedicalNames[2] = {
    "в т.ч. стоимость оборудования, относящегося к медицинским изделиям",
    "в т.ч. вартість обладнання, що відноситься до медичних виробів"};

std::unique_ptr<TDopZatrat> NewLine(int chapter, std::string code, std::string name, std::string formula) {
  auto line = std::make_unique<TDopZatrat>();
  line->Reset();
  line->Std = 2;
  line->Calculate = true;
  line->Chapter = static_cast<std::uint8_t>(chapter);
  line->Obosnov.clear();
  line->InSvodSmt = true;
  line->Include = false;
  line->Separate = false;
  line->TipZt = kOrdinaryLine;
  line->Def = std::move(code);
  line->Name = std::move(name);
  line->Expr = std::move(formula);
  line->ExprCalc = line->Expr;
  return line;
}

int IndexOf(const DopZatratList& list, const TDopZatrat* item) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItem(i) == item) return i;
  return -1;
}

// The chapter of the generated lines, the running total they sum and the
// document language.
struct TBuildPlace {
  int Chapter;
  std::string S12;
  int Lang;
};

TDopZatrat* InsertAt(DopZatratList& list, int position, std::unique_ptr<TDopZatrat> line) {
  return &list.InsertItem(position, std::move(line));
}

// The contract-discount lines ИТОГОДДС, ИТОГОДСОБ, ИТОГОДС when the list
// has a discount; returns ИТОГОДС (nullptr without them).
TDopZatrat* AddContractDiscountLines(DopZatratList& list, const TProjectOptions& o, int documentKind,
                                     const TBuildPlace& at, const TDopZatrat* lastBelow7) {
  if (std::fabs(list.DOGOV) < 0.00001 && std::fabs(list.DOGOVOB) < 0.00001) return nullptr;
  const TCustomerSupplyTexts texts = BuildCustomerSupplyTexts(o, at.S12 == "ИТОГ1_14" ? 14 : 9);
  const bool act = documentKind == kDocAct;
  constexpr const char* kNames[2] = {"Договорная скидка", "Договірна знижка"};

  auto before = NewLine(at.Chapter, "ИТОГОДДС", at.Lang == 0 ? "Итого" : "Разом",
                        "СУММА(ИТОГОДДС," + at.S12 + ",ИТОГ_Б);");
  before->Separate = true;
  before->InLocSmet = true;
  const int beforeAt = lastBelow7 != nullptr ? IndexOf(list, lastBelow7) + 1 : 0;
  TDopZatrat* subtotal = InsertAt(list, beforeAt, std::move(before));

  const double d = list.DOGOV;
  std::string formula = list.DOGOVP
                            ? "ДОГК=" + FormatFloatPoint("#0.#########", d / 100) + ";"
                            : "ДОГК=" + FormatFloatPoint("#0.########", d) + "/(ИТОГОДДС - ИТОГОДДС.ОБ );";
  if (list.DOGOVP || act) {
    std::string x = texts.WithoutMachines;
    if (o.Recv(kRecvMash)) x = "(" + texts.WithoutMachines + "+МАШ_ЗАКАЗЧИКА)";
    formula += x.empty() ? "ИТОГОДС.СР = (ИТОГОДДС - ИТОГОДДС.ОБ - ИТОГОДДС.ПР) * ДОГК; "
                         : "ИТОГОДС.СР = (ИТОГОДДС - ИТОГОДДС.ОБ - ИТОГОДДС.ПР -" + x + ") * ДОГК; ";
    formula += "ИТОГОДС.ПР = ИТОГОДДС.ПР  * ДОГК; ";
  } else {
    formula += "ИТОГОДС.СР = " + FormatFloatPoint("#0.########", d) + ";";
  }
  formula += "ИТОГ_Б.ПР=ИТОГ_Б.ПР - ИТОГОДС.ПР;ИТОГ_Б.СР=ИТОГ_Б.СР - ИТОГОДС.СР;ИТОГ_Б=ИТОГ_Б - ИТОГОДС;";
  std::string name = kNames[at.Lang];
  if (list.DOGOVP) name += " - " + FormatFloatPoint("#0.####", d) + " %";
  auto discount = NewLine(at.Chapter, "ИТОГОДС", name, formula);
  discount->SostavSvod.chaper = 8;
  discount->InLocSmet = true;
  TDopZatrat* itogods = InsertAt(list, IndexOf(list, subtotal) + 1, std::move(discount));

  const double e = list.DOGOVOB;
  std::string eq = list.DOGOVPOB ? "ДОГКОБ=" + FormatFloatPoint("#0.#########", e / 100) + ";"
                                 : "ДОГКОБ=" + FormatFloatPoint("#0.########", e) + "/ИТОГОДДС.ОБ;";
  if (list.DOGOVPOB || act) {
    eq += texts.Equipment.empty() ? "ИТОГОДСОБ.ОБ = (ИТОГОДДС.ОБ ) * ДОГКОБ; "
                                  : "ИТОГОДСОБ.ОБ = (ИТОГОДДС.ОБ - " + texts.Equipment + ") * ДОГКОБ; ";
  } else {
    eq += "ИТОГОДСОБ.ОБ = " + FormatFloatPoint("#0.########", e) + ";";
  }
  eq += "ИТОГ_Б.ОБ=ИТОГ_Б.ОБ - ИТОГОДСОБ.ОБ;ИТОГ_Б=ИТОГ_Б - ИТОГОДСОБ;";
  std::string eqName = kNames[at.Lang];
  if (list.DOGOVPOB) eqName += " - " + FormatFloatPoint("#0.####", e) + " %";
  auto equipment = NewLine(at.Chapter, "ИТОГОДСОБ", eqName, eq);
  equipment->SostavSvod.chaper = 8;
  equipment->InSvodSmt = false;
  InsertAt(list, IndexOf(list, itogods), std::move(equipment));
  return itogods;
}

}  // namespace

bool HasAnyCustomerSupply(const TProjectOptions& o) {
  for (TRecvFlag f :
       {kRecvMt, kRecvMtOpt, kRecvMtTr, kRecvMtZgh, kRecvMash, kRecvVarElectro, kRecvVarVozduh, kRecvVarOb})
    if (o.Recv(f)) return true;
  return false;
}

TCustomerSupplyTexts BuildCustomerSupplyTexts(const TProjectOptions& o, int totalsChapter) {
  // Of the four returnable switches the first pair is the estimates', the
  // second the temporary buildings'.
  const bool estimates = Recv(o, kRecvMtVozvratSmr) || Recv(o, kRecvFVozvratSMRIn);
  const bool temporary = Recv(o, kRecvMtVozvrat8) || Recv(o, kRecvFVozvratVremIn);
  TCustomerSupplyTexts t;
  if (estimates) {
    if (totalsChapter == 9) t.All += "+ИТОГ1_7.МТВ";
    if (totalsChapter == 14) t.All += "+ИТОГ1_9.МТВ";
  }
  if (temporary) {
    if (totalsChapter == 9) t.All += "+Г8.МТВ";
    if (totalsChapter == 14) t.All += "+Г10.МТВ";
  }
  if (HasAnyCustomerSupply(o)) {
    if (Recv(o, kRecvMt)) {
      t.All += "+МТ_ЗАКАЗЧИКА";
    } else {
      if (Recv(o, kRecvMtOpt)) t.All += "+МТ_ЗАКАЗЧИКА.ОТП";
      if (Recv(o, kRecvMtTr)) t.All += "+МТ_ЗАКАЗЧИКА.ТР";
      if (Recv(o, kRecvMtZgh)) t.All += "+МТ_ЗАКАЗЧИКА.ЗГ";
    }
    if (Recv(o, kRecvVarElectro)) t.All += "+ПОДР_ЭЛЕКТРО";
    if (Recv(o, kRecvVarVozduh)) t.All += "+ПОДР_ВОЗДУХ";
    t.WithoutMachines = t.All;
    if (Recv(o, kRecvMash)) t.All += "+МАШ_ЗАКАЗЧИКА";
  }
  t.WithoutEquipment = t.All;
  if (Recv(o, kRecvVarOb)) {
    t.All += "+ОБ_ЗАКАЗЧИКА";
    t.Equipment = "ОБ_ЗАКАЗЧИКА";
  }
  t.All = Bracketed(t.All);
  t.WithoutEquipment = Bracketed(t.WithoutEquipment);
  t.WithoutMachines = Bracketed(t.WithoutMachines);
  if (t.All.empty()) return {};
  for (std::string* s : {&t.WithoutEquipment, &t.Equipment, &t.WithoutMachines})
    if (s->empty()) *s = "0.0";
  return t;
}

bool IsAuxiliaryVatCode(std::string_view code) {
  static constexpr std::array<std::string_view, 29> kCodes{
      "НЕОБЛАГНДСР", "ОБ_7НДСР",   "МАШЗК",      "ЕЛ",           "ВОЗДУХ",        "ОБЗК",
      "ВРЕММТВ",     "ЛСМТВ",      "ВРЕММТВНДС", "ЛСМТВНДС",     "ЛСМТВП",        "ВОЗВРАТ",
      "ВОЗВРАТСМРП", "ВОЗВРАТВЗП", "ВОЗВРАТВЗ",  "ВОЗВРАТВЗНДС", "ВОЗВРАТСМРНДС", "ВОЗВРАТСМР",
      "МТЗК",        "ОБ_7НДС",    "ОБ_7НДСН",   "ОБ_7НДСФ",     "НЕОБЛАГНДС",    "НЕОБЛАГНДСН",
      "НЕОБЛАГНДСФ", "ВМТ",        "МТЗКНДС",    "ИТОГО6",       "ОБ_ТЕХ"};
  return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

std::string VatItemFormula(const std::string& c, int system, bool ea, double rate, double reducedRate) {
  const std::string r = "СтавкаНДС=" + FormatFloatPoint("#0.0#####", rate / 100) + "; " +
                        "СтавкаНДС7=" + FormatFloatPoint("#0.0#####", reducedRate / 100) + "; ";
  const std::string pr = c + ".ПР";
  const std::string ob = c + ".ОБ";
  switch (system) {
    case 2:
      if (ea)
        return pr + " = ((ИТОГОС - ИТОГОС.ОБ - НЕОБЛАГНДСПР) / (1.0-1.0/6.0-0.06)) / 6; " + ob +
               " = (((ИТОГОС.ОБ - НЕОБЛАГНДСОБ - ОБ_7НДС) / (1.0-1.0/6.0-0.06)) / 6)  + ОБ_7НДС * "
               "СтавкаНДС7; ";
      return pr + " = (((ИТОГОС - НЕОБЛАГНДС - ОБ_7НДС) / (1.0-1.0/6.0-0.06)) / 6 ) + ОБ_7НДС * СтавкаНДС7; ";
    case 5:
    case 8:
    case 9:
      if (ea) {
        if (system == 9) return r;
        return r + pr + " = (ИТОГОС - ИТОГОС.ОБ - НЕОБЛАГНДСПР ) * СтавкаНДС; " + ob +
               " = (ИТОГОС.ОБ - НЕОБЛАГНДСОБ - ОБ_7НДС) * СтавкаНДС  + ОБ_7НДС * СтавкаНДС7; ";
      }
      return r + pr + " = (ИТОГОС - НЕОБЛАГНДС - ОБ_7НДС  ) * СтавкаНДС  + ОБ_7НДС * СтавкаНДС7; ";
    case 1:
      if (ea)
        return r + pr + " = (ИТОГОС - ИТОГОС.ОБ - НЕОБЛАГНДСПР) * СтавкаНДС; " + ob +
               " = (ИТОГОС.ОБ - НЕОБЛАГНДСОБ - ОБ_7НДС) * СтавкаНДС  + ОБ_7НДС * СтавкаНДС7; ";
      return r + pr + " = (ИТОГОС - НЕОБЛАГНДС - ОБ_7НДС) * СтавкаНДС  + ОБ_7НДС * СтавкаНДС7; ";
    default:  // 3, 6, 7 and older values: the rates alone
      return r;
  }
}

TDopZatrat* AddCatalogItem(const TKvDocument& document, DopZatratList& list, std::string_view code,
                           double value) {
  const TProjectOptions* o = document.GetRoot().ProjectOptions();
  const TInfoOfSostavSvod* entry =
      FindCatalogEntryByCode(code, CatalogSetOfPricingMethod(o != nullptr ? o->PricingMethod : 0));
  if (entry == nullptr) return nullptr;
  auto item = std::make_unique<TDopZatrat>();
  item->Reset();
  item->SostavSvod.AssignInfo(*entry);
  item->Def = entry->VARNAME;
  InitFromChapterData(*item, document);
  item->Params.Val = value;
  item->Calculate = true;
  item->Include = true;
  return &list.Add(std::move(item));
}

TDopZatrat* AddCatalogVatItem(const TKvDocument& document, DopZatratList& list, double rate) {
  return AddCatalogItem(document, list, "НДС", rate);
}

namespace {

constexpr const char* kVatNames[2] = {"Налог на добавленную стоимость", "Податок на додану вартість"};

// One build: the values worked out once, the positions recorded by the
// item pass and the anchor the customer-supply and returnable lines chain
// on.
class TListBuild {
 public:
  TListBuild(const TKvDocument& document, DopZatratList& list, const TProjectOptions& o,
             TVatTextsOptions options)
      : list_(list), o_(o), kind_(document.Kind) {
    t_ = GetTotalsChapterOfKindNumber(o.TipSvodChN);
    b_ = t_ == 14 ? 16 : 14;
    const int digits = o.RND ? 2 : o.RounderVartistVsego;
    d2_ = digits == 2;
    const bool contractOrAct = kind_ == kDocContractPrice || kind_ == kDocAct;
    ea_ = !options.NoEquipmentApart && (options.EquipmentApart || contractOrAct) && o.IncOborud;
    lang_ = o.FLanguage == 0 ? 0 : 1;
    s12_ = t_ == 14 ? "ИТОГ1_14" : "ИТОГ1_12";
    texts_ = BuildCustomerSupplyTexts(o, t_);
    included_ = o.FVozvratCust == 0;
    customerRounding_ = HasAnyCustomerSupply(o) && o.TipResVed > 1;
    equipment_ = o.Recv(kRecvVarOb);
    ei_ = o.Recv(kRecvFVozvratSMRIn);
    er_ = o.Recv(kRecvMtVozvratSmr);
    ti_ = o.Recv(kRecvFVozvratVremIn);
    tr_ = o.Recv(kRecvMtVozvrat8);
    for (int i = 0; i < list.Count(); ++i) {
      const TDopZatrat& item = *list.GetItem(i);
      if (item.Calculate && item.Def == "Н110") hasSingleTax_ = true;
    }
  }

  void ItemPass() {
    TStandardTextContext context{.TotalsChapter = t_,
                                 .Language = lang_,
                                 .PricingMethod = o_.PricingMethod,
                                 .WinterCalculation = o_.FRaschetZimnih,
                                 .SummerCalculation = o_.FRaschetLetnih,
                                 .Texts = texts_,
                                 .Deduction = CustomerSupplyDeduction(o_, t_)};
    for (int i = 0; i < list_.Count(); ++i) {
      TDopZatrat& item = *list_.GetItem(i);
      if (!item.Calculate) continue;
      if (item.Chapter == b_) lastB_ = &item;
      if (item.SostavSvod.chaper < 7) lastBelow7_ = &item;
      const std::string& vr = item.SostavSvod.VARNAME;
      if (item.SostavSvod.USR || vr == "НЗ" || vr == "НЗП" || vr == "КОМПЕНСНДС") continue;
      if (vr == "НДС") {
        VatItem(item);
      } else if (vr == "Н1") {
        item.TipZt = 0;
        CountTax(item);
      } else if (IsTaxItemCode(vr)) {
        TaxItem(item);
      } else if (ApplyStandardItemText(item, context) && item.SostavSvod.chaper == 7) {
        if (firstCh7_ == nullptr) firstCh7_ = &item;
        lastCh7_ = &item;
      }
    }
  }

  void GeneratedLines() {
    const TKindNames& names = NamesOfKind(kind_);
    if (TDopZatrat* discount = AddContractDiscountLines(list_, o_, kind_, {b_, s12_, lang_}, lastBelow7_))
      lastB_ = discount;

    TDopZatrat* chapter7Total = nullptr;
    TDopZatrat* beforeChapter7 = nullptr;
    if (lastCh7_ != nullptr) {
      beforeChapter7 = Subtotal("ИТОГО1", "ИТОГОН", Index(firstCh7_));
      chapter7Total = Subtotal("ИТОГОН", "ИТОГОН", Index(lastCh7_) + 1);
    }
    TDopZatrat* taxTotal = nullptr;
    TDopZatrat* beforeTaxes = nullptr;
    if (lastTax_ != nullptr) {
      beforeTaxes = Subtotal("ИТОГО2", "ИТОГО2", Index(firstTax_));
      taxTotal = Subtotal("ИТОГО2Н", "ИТОГО2Н", Index(lastTax_) + 1);
      if (taxLines_) taxTotal->Params.RoundingKind = TwoDecimals();
    }

    const char* totalName = vi_ != nullptr ? names.total[lang_] : names.totalWithVat[lang_];
    const std::string totalFormula = "СУММА(ИТОГОС," + s12_ + ",ИТОГ_Б);";
    TDopZatrat* itogos = taxTotal != nullptr ? taxTotal : chapter7Total;
    if (itogos != nullptr) {
      itogos->Def = "ИТОГОС";
      itogos->Name = totalName;
      itogos->Expr = totalFormula;
    } else {
      auto total = NewLine(b_, "ИТОГОС", totalName, totalFormula);
      total->Separate = true;
      total->InLocSmet = true;
      if (taxLines_) total->Params.RoundingKind = TwoDecimals();
      const int at = vi_ != nullptr        ? Index(vi_)
                     : lastTax_ != nullptr ? Index(lastTax_) + 1
                     : lastB_ != nullptr   ? Index(lastB_) + 1
                                           : 0;
      itogos = Insert(at, std::move(total));
    }

    if (vi_ != nullptr) {
      auto exempt = NewLine(b_, "НЕОБЛАГНДСР", kExemptNames[lang_],
                            ea_ ? "НЕОБЛАГНДСР.СР = НЕОБЛАГНДСПР; НЕОБЛАГНДСР.ОБ = НЕОБЛАГНДСОБ; "
                                : "СУММА(НЕОБЛАГНДСР,НЕОБЛАГНДС);");
      exempt->InLocSmet = true;
      Insert(Index(itogos) + 1, std::move(exempt));
      auto medical = NewLine(b_, "ОБ_7НДСР", kMedicalNames[lang_],
                             ea_ ? "ОБ_7НДСР.ОБ = ОБ_7НДС; " : "СУММА(ОБ_7НДСР,ОБ_7НДС);");
      medical->InLocSmet = true;
      Insert(Index(itogos) + 1, std::move(medical));
    }

    ContractorMaterialsVat(beforeTaxes != nullptr ? beforeTaxes : beforeChapter7);

    itogos->TipZt = kSummaryTotal;
    TDopZatrat* withVat = nullptr;
    if (vi_ != nullptr) {
      std::string formula = "СУММА(ИТОГОСНДС," + s12_ + ",ИТОГ_Б);";
      if (!ei_ && !er_ && !ti_ && !tr_) formula += "ВОЗВРАТ = 0.0; ";
      auto line = NewLine(b_, "ИТОГОСНДС", names.totalWithVat[lang_], formula);
      line->Separate = true;
      line->InLocSmet = true;
      line->Params.RoundingKind = TwoDecimals();
      line->TipZt = kTotalWithVat;
      withVat = Insert(Index(vi_) + 1, std::move(line));
    }

    j_ = withVat != nullptr ? withVat : itogos;
    for (int pass = 0; pass < 2; ++pass) {
      returnFlag_ = false;
      if (HasAnyCustomerSupply(o_)) {
        if (pass == 1 && included_) CustomerSupplyIncluded();
        if (pass == 0 && !included_) {
          CustomerSupplyReturned();
          returnFlag_ = true;
        }
      }
      Returnables(pass);
      if (returnFlag_) FinalTotals();
    }
  }

 private:
  // Generated kinds beyond those of the VAT item.
  enum : int {
    kSupplyWithoutVat = 4,
    kSupplyVat = 5,
    kSupplyWithVat = 6,
    kTotal7 = 10,
    kVat2 = 11,
    kTotal8 = 12
  };

  int TwoDecimals() const { return d2_ ? 2 : 0; }
  static int RoundedWhen(bool condition) { return condition ? 2 : 0; }
  int Index(const TDopZatrat* item) const { return IndexOf(list_, item); }
  TDopZatrat* Insert(int at, std::unique_ptr<TDopZatrat> line) {
    return &list_.InsertItem(at, std::move(line));
  }
  // A line after J; J moves to it.
  TDopZatrat* Chain(std::unique_ptr<TDopZatrat> line) {
    j_ = Insert(Index(j_) + 1, std::move(line));
    return j_;
  }
  std::string Rate(double percent) const { return FormatFloatPoint("#0.00##", percent / 100); }
  std::string R() const { return Rate(vi_->Params.Val); }
  std::string R7() const { return Rate(vi_->Params.Coefficient); }

  void VatItem(TDopZatrat& item) {
    if (vi_ == nullptr) {
      vi_ = &item;
      vatSum_ = item.Params.LParamBase > 0;
    }
    item.Params.RoundingKind = TwoDecimals();
    if (!item.Params.Linear) {
      item.Params.Coefficient = 7.0;
      item.Params.Linear = true;
    }
    item.Expr = VatItemFormula(item.Def, o_.FSystemNalog, ea_, item.Params.Val, item.Params.Coefficient);
    item.ExprCalc = item.Expr;
    item.Std = 0;
    item.TipZt = kVatItem;
    item.VV1.Clear();
    item.VV2.Clear();
  }

  void CountTax(TDopZatrat& item) {
    if (firstTax_ == nullptr) firstTax_ = &item;
    lastTax_ = &item;
  }

  void TaxItem(TDopZatrat& item) {
    taxLines_ = true;
    CountTax(item);
    item.Params.RoundingKind = TwoDecimals();
    const std::string& vr = item.SostavSvod.VARNAME;
    const auto text = TaxItemFormula(vr, {o_.FSystemNalog, ea_, hasSingleTax_}, texts_, item.Def);
    if (text.has_value()) item.Expr = *text;
    if (text.has_value() || vr == "Н2" || vr == "Н4") {
      item.Std = 0;
      item.TipZt = 0;
    }
  }

  TDopZatrat* Subtotal(const char* code, const char* firstOperand, int at) {
    auto line = NewLine(b_, code, lang_ == 0 ? "Итого" : "Разом",
                        std::string("СУММА(") + firstOperand + "," + s12_ + ",ИТОГ_Б);");
    line->Separate = true;
    line->InLocSmet = true;
    return Insert(at, std::move(line));
  }

  void ContractorMaterialsVat(const TDopZatrat* before) {
    if (o_.FSystemNalog != 6 && o_.FSystemNalog != 9) return;
    const auto nds = [this](TNdsFlag f) { return o_.NdsFlags[f] != 0; };
    const bool materials = nds(kNdsMt) || nds(kNdsMtOpt) || nds(kNdsMtTr) || nds(kNdsMtZgh);
    if (!materials && !nds(kNdsMash)) return;
    TDopZatrat* previous = nullptr;
    const auto add = [&](std::unique_ptr<TDopZatrat> line) {
      line->Include = true;
      line->InLocSmet = true;
      line->Params.RoundingKind = TwoDecimals();
      // Both stand just before the same line, the materials line first.
      const int at = before != nullptr ? Index(before) : previous != nullptr ? Index(previous) + 1 : 0;
      previous = Insert(at, std::move(line));
    };
    if (materials) {
      std::string p;
      if (nds(kNdsMt)) {
        p = "МТ_ПОДРЯДЧИКА-МТ_БЕЗНДС_ПОДР";
      } else {
        const std::pair<TNdsFlag, const char*> parts[] = {{kNdsMtOpt, "МТ_ПОДРЯДЧИКА.ОТП-МТ_О_БЕЗНДС_ПОДР"},
                                                          {kNdsMtTr, "МТ_ПОДРЯДЧИКА.ТР-МТ_Т_БЕЗНДС_ПОДР"},
                                                          {kNdsMtZgh, "МТ_ПОДРЯДЧИКА.ЗГ-МТ_З_БЕЗНДС_ПОДР"}};
        for (const auto& [flag, term] : parts)
          if (nds(flag)) p += (p.empty() ? "" : "+") + std::string(term);
      }
      constexpr const char* kNames[2] = {"НДС на стоимость материалов", "ПДВ на вартість матеріалів"};
      add(NewLine(b_, "НДСМТПР", kNames[lang_], "НДСМТПР.ПР= (" + p + ") * 0,2; "));
    }
    if (nds(kNdsMash)) {
      constexpr const char* kNames[2] = {
          "НДС на стоимость материальных затрат в стоимости эксплуатации машин",
          "ПДВ на вартість матеріальних витрат, врахованих у вартості експлуатації машин"};
      add(NewLine(b_, "НДСМШПР", kNames[lang_],
                  "НДСМШПР.ПР= (МАШ_ПОДРЯДЧИКА - МАШ_ПОДРЯДЧИКА_ЗП - МАШ_ПОДРЯДЧИКА_АМОР) * 0,2; "));
    }
  }

  std::string PowerTerms() const {
    std::string s;
    if (o_.Recv(kRecvVarElectro)) s += " + ПОДР_ЭЛЕКТРО";
    if (o_.Recv(kRecvVarVozduh)) s += " + ПОДР_ВОЗДУХ";
    return s;
  }

  TDopZatrat* SupplyLine(const char* code, std::string name, std::string formula, int kind) {
    auto line = NewLine(b_, code, std::move(name), std::move(formula));
    line->TipZt = kind;
    line->InLocSmet = equipment_;
    return Chain(std::move(line));
  }

  void SupplyVatTotal() {
    constexpr const char* kNames[2] = {"Всего поставка заказчика с НДС", "Всього поставка замовника з ПДВ"};
    TDopZatrat* total = SupplyLine("ВМТ", kNames[lang_], "СУММА(ВМТ,ИТОГО6,МТЗКНДС);", kSupplyWithVat);
    total->Separate = true;
    total->Params.RoundingKind = RoundedWhen(customerRounding_ || d2_);
  }

  void CustomerSupplyIncluded() {
    constexpr const char* kNames[2] = {"в том числе поставка заказчика без НДС",
                                       "у тому числі поставка замовника без ПДВ"};
    const std::string power = PowerTerms();
    TDopZatrat* supply = SupplyLine("ИТОГО6", kNames[lang_],
                                    "ИТОГО6.СР = МТ_ЗАКАЗЧИКА + МАШ_ЗАКАЗЧИКА" + power +
                                        ";ИТОГО6.ОБ = ОБ_ЗАКАЗЧИКА;ИТОГО6.МТ = МТ_ЗАКАЗЧИКА" + power +
                                        ";ИТОГО6.МАШ = МАШ_ЗАКАЗЧИКА;",
                                    kSupplyWithoutVat);
    supply->Separate = true;
    supply->Params.RoundingKind = RoundedWhen(customerRounding_);
    if (vi_ == nullptr) return;
    const std::string formula = ea_ ? "МТЗКНДС.ПР = (ИТОГО6 - ИТОГО6.ОБ - МТ_БЕЗНДС_ЗАК) * " + R() +
                                          ";МТЗКНДС.ОБ = (ИТОГО6.ОБ - ОБ__БЕЗНДС_ЗАК - ОБ_7_ЗАК) * " + R() +
                                          " + (ОБ_7_ЗАК) * " + R7() + ";"
                                    : "МТЗКНДС.ПР = (ИТОГО6 - МТ_БЕЗНДС_ЗАК - ОБ__БЕЗНДС_ЗАК - ОБ_7_ЗАК) *" +
                                          R() + " + (ОБ_7_ЗАК) *" + R7() + ";";
    TDopZatrat* vat = SupplyLine("МТЗКНДС", kVatNames[lang_], formula, kSupplyVat);
    vat->PrintF = vi_->PrintF;
    vat->Separate = true;
    vat->Params.RoundingKind = RoundedWhen(customerRounding_ || d2_);
    SupplyVatTotal();
  }

  void CustomerSupplyReturned() {
    constexpr const char* kNames[2] = {"Поставка заказчика без НДС", "Поставка замовника без ПДВ"};
    const std::string power = PowerTerms();
    TDopZatrat* supply = SupplyLine("ИТОГО6", kNames[lang_],
                                    "ИТОГО6.СР = -1.0 *(МТ_ЗАКАЗЧИКА + МАШ_ЗАКАЗЧИКА" + power +
                                        ");ИТОГО6.ОБ = -1.0 * ОБ_ЗАКАЗЧИКА;ИТОГО6.МТ = -1.0 * (МТ_ЗАКАЗЧИКА" +
                                        power + ");ИТОГО6.МАШ = - 1.0 * МАШ_ЗАКАЗЧИКА;",
                                    kSupplyWithoutVat);
    supply->Include = true;
    supply->Separate = true;
    supply->Params.RoundingKind = RoundedWhen(customerRounding_);
    if (vi_ == nullptr) return;
    constexpr const char* kExempt[2] = {"в т.ч. сумма, не облагаемая НДС",
                                        "у т.ч. сума, що не оподатковуеться ПДВ"};
    constexpr const char* kMedical[2] = {"в т.ч. стоимость оборудования, относящегося к медицинским изделиям",
                                         "у т.ч. вартість обладнання, що відноситься до медичних виробів"};
    auto exempt = NewLine(b_, "НЕОБЛАГНДСН", kExempt[lang_],
                          ea_ ? "НЕОБЛАГНДСН.СР = - МТ_БЕЗНДС_ЗАК; НЕОБЛАГНДСН.ОБ = - ОБ__БЕЗНДС_ЗАК; "
                              : "НЕОБЛАГНДСН.СР = - МТ_БЕЗНДС_ЗАК - ОБ__БЕЗНДС_ЗАК; ");
    exempt->InLocSmet = true;
    exempt->Params.RoundingKind = RoundedWhen(customerRounding_);
    Chain(std::move(exempt));
    auto medical = NewLine(b_, "ОБ_7НДСН", kMedical[lang_], "ОБ_7НДСН.ОБ = - ОБ_7_ЗАК; ");
    medical->InLocSmet = true;
    medical->Params.RoundingKind = RoundedWhen(customerRounding_);
    Chain(std::move(medical));
    const std::string formula = ea_ ? "МТЗКНДС.ПР = (ИТОГО6 - ИТОГО6.ОБ + МТ_БЕЗНДС_ЗАК) * " + R() +
                                          ";МТЗКНДС.ОБ = (ИТОГО6.ОБ + ОБ__БЕЗНДС_ЗАК + ОБ_7_ЗАК) * " + R() +
                                          " - (ОБ_7_ЗАК) * " + R7() + ";"
                                    : "МТЗКНДС.ПР = (ИТОГО6 + МТ_БЕЗНДС_ЗАК + ОБ__БЕЗНДС_ЗАК + ОБ_7_ЗАК) *" +
                                          R() + " - (ОБ_7_ЗАК) *" + R7() + ";";
    TDopZatrat* vat = SupplyLine("МТЗКНДС", kVatNames[lang_], formula, kSupplyVat);
    vat->Include = true;
    vat->PrintF = vi_->PrintF;
    vat->Params.RoundingKind = RoundedWhen(customerRounding_ || d2_);
    SupplyVatTotal();
  }

  // One returnable group: its first line, and with a VAT item its VAT line
  // and total.
  struct TReturnGroup {
    std::string Code, Name, Formula;
    std::string VatCode, VatFormula;
    std::string TotalCode, TotalName, TotalFormula;
    bool Included = false;  // the first and VAT lines count in their chapter
  };

  void AddReturnGroup(const TReturnGroup& g) {
    auto first = NewLine(b_, g.Code, g.Name, g.Formula);
    first->TipZt = kSupplyWithoutVat;
    first->Include = g.Included;
    Chain(std::move(first));
    if (vi_ == nullptr) return;
    auto vat = NewLine(b_, g.VatCode, kVatNames[lang_], g.VatFormula);
    vat->TipZt = kSupplyVat;
    vat->Include = g.Included;
    vat->Params.RoundingKind = TwoDecimals();
    Chain(std::move(vat));
    auto total = NewLine(b_, g.TotalCode, g.TotalName, g.TotalFormula);
    total->TipZt = kSupplyWithVat;
    total->Separate = true;
    total->Params.RoundingKind = TwoDecimals();
    Chain(std::move(total));
  }

  // The four moves of a returnable amount from its source (ИТОГ1_7.МТВ,
  // Г8.МТВ ...), `sign` "" or "- ".
  static std::string ReturnMoves(const std::string& c, const std::string& source, const std::string& sign,
                                 const std::string& previousSign) {
    return c + ".СР = " + sign + source + ".МТВ; " + c + ".МТВ = " + sign + source + ".МТВ;" + c +
           ".ПРЕДПЕРСР = " + previousSign + source + ".ПРЕДПЕРМТВ;" + c + ".ПРЕДПЕРМТВ = " + previousSign +
           source + ".ПРЕДПЕРМТВ;";
  }

  void Returnables(int pass) {
    const std::string i7 = t_ == 14 ? "ИТОГ1_9" : "ИТОГ1_7";
    const std::string g = t_ == 14 ? "Г10" : "Г8";
    if (kind_ == kDocProject && pass == 1 && !(er_ && !ei_) && !(tr_ && !ti_)) {
      if (ei_ || ti_) SingleReturnLine(i7, g);
      return;
    }
    const bool both = ti_ && ei_;
    const std::string r = vi_ != nullptr ? R() : std::string{};
    if (ei_ && pass == 1) {
      const std::string c = vi_ != nullptr || both ? "ВОЗВРАТСМР" : "ВОЗВРАТ";
      const std::string total = both ? "ВОЗВРАТСМРП" : "ВОЗВРАТ";
      AddReturnGroup({c,
                      lang_ == 0 ? "Возвратные суммы от разборки (демонтажа), без НДС"
                                 : "Зворотні суми від розбирання (демонтажу), без ПДВ",
                      ReturnMoves(c, i7, "", ""), "ВОЗВРАТСМРНДС",
                      "ВОЗВРАТСМРНДС.ПР = (ВОЗВРАТСМР - ВОЗВРАТНЫЕБЕЗНДС )*" + r +
                          "; ВОЗВРАТСМРНДС.МТВ = (ВОЗВРАТСМР - ВОЗВРАТНЫЕБЕЗНДС)*" + r +
                          "; ВОЗВРАТСМРНДС.ПРЕДПЕРПР = ВОЗВРАТСМР.ПРЕДПЕРСР *" + r +
                          "; ВОЗВРАТСМРНДС.ПРЕДПЕРМТВ = ВОЗВРАТСМР.ПРЕДПЕРМТВ *" + r + "; ",
                      total,
                      lang_ == 0 ? "Всего возвратные суммы от разборки (демонтажа), с НДС"
                                 : "Всього зворотні суми від розбирання (демонтажу), з ПДВ",
                      "СУММА(" + total + ",ВОЗВРАТСМР,ВОЗВРАТСМРНДС);"});
    }
    if (ti_ && pass == 1) {
      const std::string c = vi_ != nullptr || both ? "ВОЗВРАТВЗ" : "ВОЗВРАТ";
      const std::string total = both ? "ВОЗВРАТВЗП" : "ВОЗВРАТ";
      AddReturnGroup({c,
                      lang_ == 0
                          ? "в том числе возвратные суммы от разборки временных зданий и сооружений, без НДС"
                          : "у тому числі зворотні суми від розбирання тимчасових будівель і споруд, без ПДВ",
                      ReturnMoves(c, g, "", ""), "ВОЗВРАТВЗНДС",
                      "ВОЗВРАТВЗНДС.ПР = ВОЗВРАТВЗ*" + r + "; ВОЗВРАТВЗНДС.МТВ = ВОЗВРАТВЗ*" + r +
                          "; ВОЗВРАТВЗНДС.ПРЕДПЕРПР = ВОЗВРАТВЗ.ПРЕДПЕРСР*" + r +
                          "; ВОЗВРАТВЗНДС.ПРЕДПЕРМТВ = ВОЗВРАТВЗ.ПРЕДПЕРМТВ*" + r + "; ",
                      total,
                      lang_ == 0 ? "Всего возвратные суммы от разборки временных зданий и сооружений с НДС"
                                 : "Всього зворотні суми від розбирання тимчасових будівель і споруд з ПДВ",
                      "СУММА(" + total + ",ВОЗВРАТВЗ,ВОЗВРАТВЗНДС);"});
    }
    if (er_ && pass == 0) {
      returnFlag_ = true;
      AddReturnGroup({"ЛСМТВ",
                      lang_ == 0 ? "Возвратные суммы от разборки (демонтажа), без НДС"
                                 : "Зворотні суми від розбирання (демонтажу), без ПДВ",
                      ReturnMoves("ЛСМТВ", i7, "- ", "- "), "ЛСМТВНДС",
                      "ЛСМТВНДС.ПР = (ЛСМТВ + ВОЗВРАТНЫЕБЕЗНДС)*" + r +
                          "; ЛСМТВНДС.ПРЕДПЕРПР = ЛСМТВ.ПРЕДПЕРСР*" + r + ";",
                      "ЛСМТВП",
                      lang_ == 0 ? "Всего возвратные суммы от разборки (демонтажа), с НДС"
                                 : "Всього зворотні суми від розбирання (демонтажу), з ПДВ",
                      "СУММА(ЛСМТВП,ЛСМТВ,ЛСМТВНДС);", true});
    }
    if (tr_ && pass == 0) {
      returnFlag_ = true;
      AddReturnGroup(
          {"ВРЕММТВ",
           lang_ == 0 ? "Возвратные суммы от разборки временных зданий и сооружений, без НДС"
                      : "Зворотні суми від розбирання тимчасових будівель і споруд, без ПДВ",
           ReturnMoves("ВРЕММТВ", g, t_ == 14 ? "-" : "- ", "-"), "ВРЕММТВНДС",
           "ВРЕММТВНДС.ПР = ВРЕММТВ*" + r + "; ВРЕММТВНДС.ПРЕДПЕРПР = ВРЕММТВ.ПРЕДПЕРСР*" + r + ";",
           "ВРЕММТВП",
           lang_ == 0 ? "Всего возвратные суммы от разборки временных зданий и сооружений с НДС"
                      : "Всього зворотні суми від розбирання тимчасових будівель і споруд з ПДВ",
           "СУММА(ВРЕММТВП,ВРЕММТВ,ВРЕММТВНДС);", true});
    }
  }

  void SingleReturnLine(const std::string& i7, const std::string& g) {
    const auto terms = [&](const char* column, const char* tail) {
      std::string s;
      if (ei_) s += " " + i7 + column + tail;
      if (ei_ && ti_) s += " + ";
      if (ti_) s += " " + g + column;
      return s;
    };
    const std::string s = "(" + terms(".МТВ", " ") + ")";
    std::string l = s;
    std::string v;
    std::string factor;
    if (vi_ != nullptr) {
      const std::string r6 = FormatFloatPoint("#0.00##", vi_->Params.Val / 100);
      l = s + " + (" + s + " - ВОЗВРАТНЫЕБЕЗНДС)*" + r6;
      v = "(" + s + "- ВОЗВРАТНЫЕБЕЗНДС) *" + r6;
      factor = "*" + FormatFloatPoint("#0.00##", vi_->Params.Val / 100 + 1);
    }
    l = "ВОЗВРАТ.СР = " + l + ";";
    l += "ВОЗВРАТ.МТВ = (" + terms(".МТВ", "") + ")" + factor + ";";
    l += "ВОЗВРАТ.ПРЕДПЕРСР = (" + terms(".ПРЕДПЕРМТВ", "") + ")" + factor + ";";
    l += "ВОЗВРАТ.ПРЕДПЕРМТВ = (" + terms(".ПРЕДПЕРМТВ", "") + ")" + factor + ";";
    l += " ВОЗВРАТБЕЗНДСВРЕМ = " + s + "; ВОЗВРАТНДСВРЕМ = " + v + ";";
    auto line = NewLine(b_, "ВОЗВРАТ", lang_ == 0 ? "Возвратные суммы" : "Зворотні суми", l);
    line->Params.RoundingKind = TwoDecimals();
    Chain(std::move(line));
  }

  void FinalTotals() {
    const TKindNames& names = NamesOfKind(kind_);
    const bool guideline = o_.UsesGuidelineOption();
    std::string sum = "СУММА(ИТОГО7,ИТОГОС";
    if (!included_) sum += ",ИТОГО6";
    if (tr_) sum += ",ВРЕММТВ";
    if (er_) sum += ",ЛСМТВ";
    sum += "); ";
    TDopZatrat* total = SupplyLine("ИТОГО7", names.total[lang_], sum, kTotal7);
    total->Separate = true;
    total->Params.RoundingKind = guideline ? 0 : RoundedWhen(customerRounding_ || d2_);
    if (vi_ == nullptr) return;
    if (!included_) {
      auto exempt =
          NewLine(b_, "НЕОБЛАГНДСФ", kExemptNames[lang_],
                  ea_ ? "НЕОБЛАГНДСФ.СР = НЕОБЛАГНДСПР - МТ_БЕЗНДС_ЗАК; НЕОБЛАГНДСФ.ОБ = НЕОБЛАГНДСОБ - "
                        "ОБ__БЕЗНДС_ЗАК; "
                      : "НЕОБЛАГНДСФ.СР = НЕОБЛАГНДС - МТ_БЕЗНДС_ЗАК - ОБ__БЕЗНДС_ЗАК; ");
      exempt->InLocSmet = true;
      Chain(std::move(exempt));
      auto medical = NewLine(b_, "ОБ_7НДСФ", kMedicalNames[lang_], "ОБ_7НДСФ.ОБ = ОБ_7НДС - ОБ_7_ЗАК; ");
      medical->InLocSmet = true;
      Chain(std::move(medical));
    }
    TDopZatrat* vat = SupplyLine("НДС2", kVatNames[lang_], FinalVatFormula(), kVat2);
    vat->Params.RoundingKind = RoundedWhen(d2_ || (customerRounding_ && !guideline));
    TDopZatrat* withVat =
        SupplyLine("ИТОГО8", names.totalWithVat[lang_], "СУММА(ИТОГО8,ИТОГО7,НДС2);", kTotal8);
    withVat->Separate = true;
    withVat->Params.RoundingKind = guideline ? RoundedWhen(d2_) : RoundedWhen(customerRounding_ || d2_);
  }

  std::string FinalVatFormula() const {
    if (vatSum_) {
      std::string s = "СУММА(НДС2,НДС";
      if (!included_) s += ",МТЗКНДС";
      if (er_) s += ",ЛСМТВНДС";
      if (tr_) s += ",ВРЕММТВНДС";
      return s + ");";
    }
    std::string s = "СтавкаНДСВ=" + FormatFloatPoint("#0.0#####", vi_->Params.Val / 100) + "; " +
                    "СтавкаНДС7В=" + FormatFloatPoint("#0.0#####", vi_->Params.Coefficient / 100) + "; ";
    std::string previous = "НДС2.ПРЕДПЕРПР = НДС.ПРЕДПЕРПР + (0 ";
    if (er_) previous += " + ЛСМТВ.ПРЕДПЕРСР ";
    if (tr_) previous += " + ВРЕММТВ.ПРЕДПЕРСР ";
    previous += ")*СтавкаНДСВ; ";
    if (ea_) {
      s += "НДС2.ПР = (ИТОГО7  - ИТОГО7.ОБ - НЕОБЛАГНДСПР   ";
      if (!included_) s += " + МТ_БЕЗНДС_ЗАК ";
      s += ")*СтавкаНДСВ; " + previous + "НДС2.ОБ = (ИТОГО7.ОБ - НЕОБЛАГНДСОБ - ОБ_7НДС ";
      if (!included_) s += " + ОБ__БЕЗНДС_ЗАК + ОБ_7_ЗАК ";
      s += ")*СтавкаНДСВ  + (ОБ_7НДС ";
      if (!included_) s += " - ОБ_7_ЗАК ";
      return s + ")*СтавкаНДС7В; ";
    }
    s += "НДС2.ПР = (ИТОГО7 - НЕОБЛАГНДС - ОБ_7НДС   ";
    if (!included_) s += " + МТ_БЕЗНДС_ЗАК + ОБ__БЕЗНДС_ЗАК + ОБ_7_ЗАК  ";
    s += ")*СтавкаНДСВ  + (ОБ_7НДС ";
    if (!included_) s += " - ОБ_7_ЗАК ";
    return s + ")*СтавкаНДС7В; " + previous;
  }

  DopZatratList& list_;
  const TProjectOptions& o_;
  int kind_;
  int t_ = 9;
  int b_ = 14;
  bool d2_ = false;
  bool ea_ = false;
  int lang_ = 1;
  std::string s12_;
  TCustomerSupplyTexts texts_;
  bool included_ = true;
  bool customerRounding_ = false;
  bool equipment_ = false;
  bool ei_ = false, er_ = false, ti_ = false, tr_ = false;
  bool hasSingleTax_ = false;
  bool taxLines_ = false;
  bool vatSum_ = false;
  bool returnFlag_ = false;
  TDopZatrat* vi_ = nullptr;
  TDopZatrat* lastB_ = nullptr;
  TDopZatrat* lastBelow7_ = nullptr;
  TDopZatrat* firstTax_ = nullptr;
  TDopZatrat* lastTax_ = nullptr;
  TDopZatrat* firstCh7_ = nullptr;
  TDopZatrat* lastCh7_ = nullptr;
  TDopZatrat* j_ = nullptr;
};

}  // namespace

void BuildVatFormulaTexts(const TKvDocument& document, DopZatratList& list, TVatTextsOptions options) {
  const TProjectOptions* o = document.GetRoot().ProjectOptions();
  if (o == nullptr) return;
  list.RemoveGeneratedItems();
  const auto kind = NewSummaryKind(o->TipSvodChN);
  SortByCatalog(list, *kind, o->PricingMethod);
  TListBuild build(document, list, *o, options);
  build.ItemPass();
  build.GeneratedLines();
}

}  // namespace orven
