#include "calc/summary/vat_formula_texts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "calc/dopz/chapter_data_init.h"
#include "calc/dopz/list_utilities.h"
#include "calc/dopz/summary_kind.h"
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

TDopZatrat* AddCatalogVatItem(const TKvDocument& document, DopZatratList& list, double rate) {
  const TProjectOptions* o = document.GetRoot().ProjectOptions();
  const TInfoOfSostavSvod* entry =
      FindCatalogEntryByCode("НДС", CatalogSetOfPricingMethod(o != nullptr ? o->PricingMethod : 0));
  if (entry == nullptr) return nullptr;
  auto item = std::make_unique<TDopZatrat>();
  item->Reset();
  item->SostavSvod.AssignInfo(*entry);
  item->Def = entry->VARNAME;
  InitFromChapterData(*item, document);
  item->Params.Val = rate;
  item->Calculate = true;
  item->Include = true;
  return &list.Add(std::move(item));
}

void BuildVatFormulaTexts(const TKvDocument& document, DopZatratList& list, TVatTextsOptions options) {
  const TProjectOptions* o = document.GetRoot().ProjectOptions();
  if (o == nullptr) return;
  list.RemoveGeneratedItems();
  const auto kind = NewSummaryKind(o->TipSvodChN);
  SortByCatalog(list, *kind, o->PricingMethod);

  const int t = GetTotalsChapterOfKindNumber(o->TipSvodChN);
  const int b = t == 14 ? 16 : 14;
  const int digits = o->RND ? 2 : o->RounderVartistVsego;
  const int twoDecimals = digits == 2 ? 2 : 0;
  const bool contractOrAct = document.Kind == kDocContractPrice || document.Kind == kDocAct;
  const bool ea = !options.NoEquipmentApart && (options.EquipmentApart || contractOrAct) && o->IncOborud;
  const int lang = o->FLanguage == 0 ? 0 : 1;
  const std::string s12 = t == 14 ? "ИТОГ1_14" : "ИТОГ1_12";

  TDopZatrat* vi = nullptr;
  TDopZatrat* lastB = nullptr;
  TDopZatrat* lastBelow7 = nullptr;
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& item = *list.GetItem(i);
    if (!item.Calculate) continue;
    if (item.Chapter == b) lastB = &item;
    if (item.SostavSvod.chaper < 7) lastBelow7 = &item;
    if (item.SostavSvod.USR || item.SostavSvod.VARNAME != "НДС") continue;
    if (vi == nullptr) vi = &item;
    item.Params.RoundingKind = twoDecimals;
    if (!item.Params.Linear) {
      item.Params.Coefficient = 7.0;
      item.Params.Linear = true;
    }
    item.Expr = VatItemFormula(item.Def, o->FSystemNalog, ea, item.Params.Val, item.Params.Coefficient);
    item.ExprCalc = item.Expr;
    item.Std = 0;
    item.TipZt = kVatItem;
    item.VV1.Clear();
    item.VV2.Clear();
  }

  const TKindNames& names = NamesOfKind(document.Kind);
  const auto place = [&list](const TDopZatrat* anchor, int offset) {
    return anchor == nullptr ? 0 : IndexOf(list, anchor) + offset;
  };
  if (TDopZatrat* discount = AddContractDiscountLines(list, *o, document.Kind, {b, s12, lang}, lastBelow7))
    lastB = discount;
  // The summary total: before the VAT item, else after the last line of
  // the generated lines' chapter.
  auto total = NewLine(b, "ИТОГОС", vi != nullptr ? names.total[lang] : names.totalWithVat[lang],
                       "СУММА(ИТОГОС," + s12 + ",ИТОГ_Б);");
  total->Separate = true;
  total->InLocSmet = true;
  total->TipZt = kSummaryTotal;
  TDopZatrat& itogos = list.InsertItem(vi != nullptr ? place(vi, 0) : place(lastB, 1), std::move(total));
  if (vi == nullptr) return;

  auto exempt = NewLine(b, "НЕОБЛАГНДСР", kExemptNames[lang],
                        ea ? "НЕОБЛАГНДСР.СР = НЕОБЛАГНДСПР; НЕОБЛАГНДСР.ОБ = НЕОБЛАГНДСОБ; "
                           : "СУММА(НЕОБЛАГНДСР,НЕОБЛАГНДС);");
  exempt->InLocSmet = true;
  list.InsertItem(place(&itogos, 1), std::move(exempt));
  auto medical = NewLine(b, "ОБ_7НДСР", kMedicalNames[lang],
                         ea ? "ОБ_7НДСР.ОБ = ОБ_7НДС; " : "СУММА(ОБ_7НДСР,ОБ_7НДС);");
  medical->InLocSmet = true;
  list.InsertItem(place(&itogos, 1), std::move(medical));

  std::string formula = "СУММА(ИТОГОСНДС," + s12 + ",ИТОГ_Б);";
  if (!Recv(*o, kRecvMtVozvrat8) && !Recv(*o, kRecvMtVozvratSmr) && !Recv(*o, kRecvFVozvratSMRIn) &&
      !Recv(*o, kRecvFVozvratVremIn))
    formula += "ВОЗВРАТ = 0.0; ";
  auto withVat = NewLine(b, "ИТОГОСНДС", names.totalWithVat[lang], formula);
  withVat->Separate = true;
  withVat->InLocSmet = true;
  withVat->Params.RoundingKind = twoDecimals;
  withVat->TipZt = kTotalWithVat;
  list.InsertItem(place(vi, 1), std::move(withVat));
}

}  // namespace orven
