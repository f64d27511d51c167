#include "print/layout/print_lines.h"

#include <cmath>
#include <initializer_list>

#include "core/datetime/date_text.h"
#include "core/number/number_format.h"
#include "core/text/text_util.h"
#include "model/params/cur_param.h"
#include "platform/text/delphi_datetime.h"
#include "print/layout/print_smet_face.h"

namespace orven {
namespace {

// Positions in the nine amounts of a rate item.
enum : std::size_t { kAll = 0, kWages = 1, kMachines = 2, kDriversWages = 3, kMaterials = 4, kParen = 5 };
enum : std::size_t { kWorkersLabour = 6, kDriversLabour = 7 };

constexpr std::string_view kVisibilityCodes = "123456789ABCDEFGHIJKLMNOPQ";

std::string Fmt(std::string_view format, double value) { return FormatFloatLocale(format, value); }
double Small0(double value) { return std::fabs(value) <= 1e-7 ? 0.0 : value; }
bool IsIn(int value, std::initializer_list<int> set) {
  for (const int v : set)
    if (v == value) return true;
  return false;
}

bool EquipmentLike(const TKvRascenkaInfo& r) {
  return r.ItemKind == 4 || (r.ItemKind == 6 && (r.ResourceKind == 4 || r.ResourceKind == 7));
}
bool MarketFiguresApply(const TKvRascenkaInfo& r) {
  return IsIn(r.ItemKind, {0, 2, 3, 9, 11}) ||
         (r.ItemKind == 6 && r.ResourceKind != 4 && r.ResourceKind != 7);
}

// Up to three codes of a print parameter: each one character, "-" before it
// makes it negative; a character outside the table is 0.
std::array<int, 3> VisibilityCodes(std::string_view param) {
  std::array<int, 3> codes{};
  std::size_t i = 0;
  for (int& code : codes) {
    if (i >= param.size()) break;
    int sign = 1;
    if (param[i] == '-') {
      sign = -1;
      ++i;
      if (i >= param.size()) break;
    }
    const std::size_t at = kVisibilityCodes.find(param[i]);
    code = at == std::string_view::npos ? 0 : sign * static_cast<int>(at + 1);
    ++i;
  }
  return codes;
}

// Adds a text on a new line: a line break and the text, or the text alone
// when nothing is there yet; "#" in the text becomes a line break.
void AddLine(std::string& to, std::string_view text) {
  if (text.empty()) return;
  const std::string mapped = MapChars(text, "#", "\n");
  to = to.empty() ? mapped : to + "\n" + mapped;
}

std::string WordExchange(const TPrintSmetFace& layout, std::string_view text) {
  const bool ua = layout.Language == 1;
  const std::string_view first = ua ? "розрахунку" : "расчету";
  const std::string_view second = ua ? "кошторису" : "смете";
  if (layout.HasOption(kOptSmetnuyRaschet)) return ReplaceNoCaseFrom(text, second, first);
  return ReplaceNoCaseFrom(text, first, second);
}

// The parts of a rate item's overhead and profit records that print.
double OverheadPercent(const TKvRascenkaInfo& r) { return r.Overheads.D[0]; }
double OverheadAmount(const TKvRascenkaInfo& r) { return r.Overheads.D[1]; }
double OverheadInTotal(const TKvRascenkaInfo& r) { return r.Overheads.D[2]; }
double ProfitAmount(const TKvRascenkaInfo& r) { return r.Profit.D[0]; }

// A section's totals as the lines read them.
struct TSectionTotals {
  explicit TSectionTotals(const TZatratNakop& t) : t_(t) {}
  double Current() const { return t_.GetDirectCostTotal(); }
  double Wages() const { return t_.GetWagesTotal(); }
  double Machines() const { return t_.GetMachinesTotal(); }
  double DriversWages() const { return t_.GetDriversWagesTotalFull(); }
  double WorkersLabour() const { return t_.GetLabourTotal(); }
  double DriversLabour() const { return t_.GetDriversLabourTotalFull(); }
  double Equipment() const { return t_.Equipment[0][nakop::ALLOBV]; }
  double SpareParts() const { return t_.Equipment[1][nakop::ALLOBV]; }
  double EquipmentMass() const { return t_.MaterialMass; }
  double Overheads() const { return t_.Totals[nakop::OPRA]; }
  double Profit() const { return 0; }  // the accumulator keeps no profit total
  double WithOverheads(bool equipment) const { return t_.GetTotalCost(equipment); }

 private:
  const TZatratNakop& t_;
};

using TLine = TSmtLine;

const std::string& St(const TLine& l, std::string_view name) { return l.Stored.Get(name); }
const TPrintSmetFace& L(const TLine& l) { return *l.Layout; }
bool SectionTotalRow(const TLine& l) { return l.SectionRecord != nullptr && St(l, "Condition") == "4"; }

// The value at `i` of the overhead calculation: per unit from a rate item, or
// from a closing total by its kind.
std::string OverheadUnit(const TLine& l, std::size_t i, bool labour) {
  const TPrintSmetFace& f = L(l);
  const std::string& unitFormat = labour ? f.UnitLabourFormat : f.UnitCostFormat;
  const std::string& totalFormat = labour ? f.TotalLabourFormat : f.TotalCostFormat;
  if (l.RateRecord) return Fmt(unitFormat, l.RateRecord->OverheadCalc[i]);
  if (l.TotalRecord)
    return l.TotalRecord->TipItog == 0 ? Fmt(unitFormat, l.TotalRecord->OverheadCalc[i])
                                       : Fmt(totalFormat, l.TotalRecord->OverheadCalc[i + 1]);
  return {};
}
std::string OverheadTotal(const TLine& l, std::size_t i, bool labour) {
  const std::string& format = labour ? L(l).TotalLabourFormat : L(l).TotalCostFormat;
  if (l.RateRecord) return Fmt(format, l.RateRecord->OverheadCalc[i + 1]);
  if (l.TotalRecord) return Fmt(format, l.TotalRecord->OverheadCalc[i + 1]);
  return {};
}

std::string Index(const TLine& l, std::string_view name, std::size_t which, bool equipmentOnForms3839) {
  const TKvRascenkaInfo* r = l.RateRecord;
  if (!r) return St(l, name);
  if (!EquipmentLike(*r)) return Fmt("#0.0###", r->MarketIndex[which]);
  const bool forms3839 = IsIn(L(l).FormNumber, {38, 39});
  if (forms3839 == equipmentOnForms3839) return Fmt("#0.0###", r->MarketIndex[4]);
  return {};
}

// A market total column that reads the section on its total row and the
// closing total's sums.
struct TMarketColumn {
  std::string_view name;
  std::size_t cell;
  double (TSectionTotals::*section)() const;
  int sums = -1;             // the closing total's sum read, -1 none
  bool needsMarket = false;  // a rate item only when market figures apply
  bool labour = false;
};

std::string MarketTotalColumn(const TLine& l, const TMarketColumn& c) {
  const TPrintSmetFace& f = L(l);
  const std::string& format = c.labour ? f.TotalLabourFormat : f.TotalCostFormat;
  std::string out = St(l, c.name);
  if (l.RateRecord && (!c.needsMarket || MarketFiguresApply(*l.RateRecord)))
    out = Fmt(format, l.RateRecord->MarketTotal[c.cell]);
  else if (SectionTotalRow(l))
    out = Fmt(format, (TSectionTotals(l.SectionRecord->Totals).*c.section)());
  if (l.TotalRecord && c.sums >= 0) out = Fmt(format, l.TotalRecord->Sums[static_cast<std::size_t>(c.sums)]);
  return out;
}

std::string VsegoRunokVsego(const TLine& l) {
  const TPrintSmetFace& f = L(l);
  std::string out = St(l, "VsegoRunokVsego");
  if (const TKvRascenkaInfo* r = l.RateRecord) {
    if (r->ItemKind == 7)
      out.clear();
    else if (r->Parenthesised)
      out = "(" + Fmt(f.TotalCostFormat, r->MarketTotal[kParen]) + ")";
    else if (IsIn(f.FormNumber, {47, 110}) && IsIn(r->ResourceKind, {4, 7, 8}))
      out = Fmt(f.TotalCostFormat, 0.0);
    else
      out = Fmt(f.TotalCostFormat, r->MarketTotal[kAll]);
  }
  if (SectionTotalRow(l)) out = Fmt(f.TotalCostFormat, TSectionTotals(l.SectionRecord->Totals).Current());
  if (l.TotalRecord) out = Fmt(f.TotalCostFormat, l.TotalRecord->Sums[1]);
  return out;
}

std::string VsegoRunokMaterial(const TLine& l) {
  const TPrintSmetFace& f = L(l);
  const TKvRascenkaInfo* r = l.RateRecord;
  if (!r) return St(l, "VsegoRunokMaterial");
  if (f.FormNumber == 47 && r->ItemKind == 4) return Fmt(f.TotalCostFormat, 0.0);
  const double equipment = f.FormNumber == 101 && r->ItemKind == 4 ? r->MarketTotal[kAll] : 0.0;
  if (r->Parenthesised) return "(" + Fmt(f.TotalCostFormat, Small0(r->MarketTotal[kParen] + equipment)) + ")";
  return Fmt(f.TotalCostFormat, Small0(r->MarketTotal[kMaterials] + equipment));
}

std::string EquipmentColumn(const TLine& l, std::string_view name, bool spare, bool total) {
  const TPrintSmetFace& f = L(l);
  if (const TKvRascenkaInfo* r = l.RateRecord) {
    const bool mine = spare ? r->ResourceKind == 7 : (r->ResourceKind == 4 || r->ResourceKind == 8);
    const double value = mine ? (total ? r->MarketTotal[kAll] : r->MarketUnit[kAll]) : 0.0;
    return Fmt(f.TotalCostFormat, Small0(value));
  }
  if (total && l.SectionRecord) {
    const TSectionTotals s(l.SectionRecord->Totals);
    return Fmt(f.TotalCostFormat, Small0(spare ? s.SpareParts() : s.Equipment()));
  }
  // The unit columns and the spare parts start empty; the equipment total
  // keeps its stored text.
  return spare || !total ? std::string() : St(l, name);
}

std::string VsegoMassaOborud(const TLine& l) {
  if (const TKvRascenkaInfo* r = l.RateRecord) {
    if (r->ItemKind != 4) return {};
    return Fmt("#,##0.0###;#,##0.0####; ", Small0(r->UnitMass * r->Quantity));
  }
  if (l.SectionRecord)
    return Fmt("#,##0.0###;#,##0.0###; ", TSectionTotals(l.SectionRecord->Totals).EquipmentMass());
  return {};
}

std::string NakPribVsego(const TLine& l) {
  const TPrintSmetFace& f = L(l);
  std::string out = St(l, "NakPribVsego");
  if (const TKvRascenkaInfo* r = l.RateRecord) {
    if (r->ItemKind == 7)
      out.clear();
    else if (r->Parenthesised)
      out = "(" + Fmt(f.TotalCostFormat, r->MarketTotal[kParen]) + ")";
    else
      out = Fmt(f.TotalCostFormat, r->MarketTotal[kAll] + OverheadInTotal(*r) + ProfitAmount(*r));
  }
  if (SectionTotalRow(l))
    out = Fmt(f.TotalCostFormat,
              TSectionTotals(l.SectionRecord->Totals).WithOverheads(f.IncludeEquipment != 0));
  if (l.TotalRecord) out = Fmt(f.TotalCostFormat, l.TotalRecord->Sums[1]);
  return out;
}

// Unit and total columns of a rate item that only read the record.
using TRateGetter = std::string (*)(const TLine&);

template <std::size_t Cell, bool Basis, bool Unit>
std::string RateAmount(const TLine& l) {
  const TKvRascenkaInfo* r = l.RateRecord;
  if (!r) return {};
  const TNineAmounts& a =
      Basis ? (Unit ? r->BasisUnit : r->BasisTotal) : (Unit ? r->MarketUnit : r->MarketTotal);
  const bool labour = Cell == kWorkersLabour || Cell == kDriversLabour;
  const TPrintSmetFace& f = L(l);
  const std::string& format = labour ? (Unit ? f.UnitLabourFormat : f.TotalLabourFormat)
                                     : (Unit ? f.UnitCostFormat : f.TotalCostFormat);
  return Fmt(format, a[Cell]);
}

}  // namespace

bool TNoCaseLess::operator()(std::string_view a, std::string_view b) const {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y;
  }
  return a.size() < b.size();
}

const std::string& TStoredTexts::Get(std::string_view name) const {
  static const std::string kEmpty;
  const auto it = texts_.find(std::string(name));
  return it == texts_.end() ? kEmpty : it->second;
}

void TStoredTexts::Set(std::string_view name, std::string text) {
  texts_[std::string(name)] = std::move(text);
}

std::string SmtLineVisibility(const TPrintSmetFace* layout, std::string_view printParam) {
  if (layout == nullptr || printParam.empty()) return "1";
  const TPrintSmetFace& f = *layout;
  const auto [a, b, c] = VisibilityCodes(printParam);
  const auto on = [&](int n) { return f.HasOption(n); };
  const auto shown = [](bool visible) { return visible ? std::string("1") : std::string(); };
  const auto byFirst = [&](int second) { return shown(on(1) && !(second == -5 && on(5))); };
  switch (a) {
    case 1:
      return byFirst(b);
    case 2:
      if (!on(2)) return {};
      if (b == -5) return shown(!on(5));
      if (b == 1) return byFirst(c);
      if (b == 5) return shown(on(5));
      return "1";
    case 4:
      if (!on(4)) return {};
      if (b == -20) return shown(!on(20));
      if (b == 13) return shown(on(13));
      if (b == 20) return shown(on(20));
      return "1";
    case 5: {
      const bool reversed = IsIn(f.FormNumber, {71, 75, 77, 79, 81, 85, 86, 87, 143, 153});
      return shown(reversed ? !on(5) : on(5));
    }
    case 6:
    case 7:
    case 9:
      return shown(on(a));
    case 10:
      return {};
    case 12:
      return shown(f.PrintPostrochnaya());
    case 20:
    case 21:
      return shown(on(a));
    case -20:
    case -21:
    case -5:
      return shown(!on(-a));
    default:
      return "1";
  }
}

std::string ComStrLineVisibility(const TPrintSmetFace* layout, std::string_view printParam) {
  if (layout == nullptr || printParam.empty()) return "1";
  const TPrintSmetFace& f = *layout;
  auto [a, b, c] = VisibilityCodes(printParam);
  (void)c;
  const auto on = [&](int n) { return f.HasOption(n); };
  const auto shown = [](bool visible) { return visible ? std::string("1") : std::string(); };
  if (IsIn(f.FormNumber, {14, 207, 210, 235, 238, 239})) {
    if (a == -19) return shown(!on(19));
    if (a == -17) return shown(!on(17));
    if (a == 17) return shown(on(17));
    if (a == 19) {
      if (!on(19)) return {};
      if (b == 1) return shown(on(1));
      if (b == 5) return shown(on(5));
      if (b == 12) return shown(f.PrintPostrochnaya());
    }
    return "1";
  }
  if (f.FormNumber == 181) {
    if (a == -20) return shown(!on(20));
    if (a == 20) return shown(on(20));
    return "1";
  }
  if (a == -19 || printParam == "-0") return {};
  if (b > 0) a = b;
  if (IsIn(f.FormNumber, {50, 51, 53})) {
    if (a == 1) return shown(on(1));
    if (a == 5) return shown(on(5));
    if (a == 12) return shown(f.PrintPostrochnaya());
  }
  return "1";
}

// ---- TSmtLine ----------------------------------------------------------

std::string TSmtLine::ShifrINomer() const {
  std::string out = Stored.Get("ShifrINomer");
  if (const TKvRascenkaInfo* r = RateRecord) {
    const TPrintSmetFace& f = *Layout;
    out = r->Code;
    if (f.HasOption(kOptPrimechanieOb)) AddLine(out, r->CodeNote);
    if (f.HasOption(kOptHKoeff) && !r->CoefText.empty()) out += MapChars(r->CoefText, "#", "\n");
    if (f.HasOption(kOptHKoeffRunok)) AddLine(out, r->MarketCoefText);
    if (f.HasOption(kOptPopravkaOb3)) AddLine(out, r->CorrectionText);
  } else if (WordMode == 1 && Layout) {
    out = WordExchange(*Layout, out);
  }
  return out;
}

std::string TSmtLine::Naimenovanie() const {
  std::string out = Stored.Get("Naimenovanie");
  if (const TKvRascenkaInfo* r = RateRecord) {
    const TPrintSmetFace& f = *Layout;
    out = r->Name;
    if (f.HasOption(kOptPrimechanieName)) AddLine(out, r->NameNote);
    if (f.HasOption(kOptFormulaKName)) AddLine(out, r->FormulaKName);
    if (f.HasOption(kOptFormulaVolume)) AddLine(out, r->FormulaVolume);
  } else if (SectionRecord) {
    if (Stored.Get("Condition").empty()) out = SectionRecord->Name;
  } else if (WordMode == 2 && Layout) {
    out = WordExchange(*Layout, out);
  }
  return out;
}

std::optional<std::string> TSmtLine::Property(std::string_view name) const {
  return Properties().Value(*this, name);
}

const report::TPropertyRegistry<TSmtLine>& TSmtLine::Properties() {
#define ORVEN_STORED(n)                          \
  {                                              \
#n, [](const TLine& l) { return St(l, #n); } \
  }
#define ORVEN_RATE(n, body)                        \
  {                                                \
#n, [](const TLine& l) -> std::string { body } \
  }
  using TS = TSectionTotals;
  static const report::TPropertyRegistry<TSmtLine> kRegistry = {
    ORVEN_STORED(NomerPoPoriadkyC),
    ORVEN_STORED(NomerPoPoriadkyZ),
    ORVEN_STORED(Obosnovanie),
    ORVEN_STORED(obosnov1),
    ORVEN_STORED(obosnov2),
    ORVEN_STORED(HKoeff),
    ORVEN_STORED(HKoeffRunok),
    ORVEN_STORED(PopravkaOb3),
    ORVEN_STORED(PrimechanieOb),
    ORVEN_STORED(Namerasc),
    ORVEN_STORED(PrimechanieName),
    ORVEN_STORED(PopravkaKName),
    ORVEN_STORED(FormulaVolume),
    ORVEN_STORED(KolichestvoZ),
    ORVEN_STORED(EdinicaBasisOborud),
    ORVEN_STORED(EdinicaBasisTrudH),
    ORVEN_STORED(EdinicaBasisTrudN),
    ORVEN_STORED(EdinicaBasisVsegoH),
    ORVEN_STORED(EdinicaBasisVsegoN),
    ORVEN_STORED(EdinicaRunokTrudH),
    ORVEN_STORED(EdinicaRunokTrudN),
    ORVEN_STORED(EdinicaRunokVsegoH),
    ORVEN_STORED(EdinicaRunokVsegoN),
    ORVEN_STORED(EdinicaRunokOtpCena),
    ORVEN_STORED(EdinicaRunokTransport),
    ORVEN_STORED(EdinicaRunokZagotSklad),
    ORVEN_STORED(VsegoBasisOborud),
    ORVEN_STORED(VsegoBasisTrudH),
    ORVEN_STORED(VsegoBasisTrudN),
    ORVEN_STORED(VsegoBasisVsegoH),
    ORVEN_STORED(VsegoBasisVsegoN),
    ORVEN_STORED(VsegoRunokOtpCena),
    ORVEN_STORED(VsegoRunokTransport),
    ORVEN_STORED(VsegoRunokZagotSklad),
    ORVEN_STORED(Line1),
    ORVEN_STORED(Separator),
    ORVEN_STORED(Condition),
    ORVEN_STORED(PrintParam),
    ORVEN_STORED(FontStyle),
    ORVEN_STORED(VsegoLine),
    ORVEN_STORED(OutLineText),
    ORVEN_STORED(BeforeLevelUp),
    ORVEN_STORED(NoLevelUp),
    ORVEN_STORED(pKoefVsego),
    ORVEN_STORED(pKoefOZP),
    ORVEN_STORED(pKoefEMM),
    ORVEN_STORED(pKoefZpEMM),
    ORVEN_STORED(pKoefMater),
    ORVEN_STORED(KoefPerescheta),
    ORVEN_STORED(col_01),
    ORVEN_STORED(col_02),
    ORVEN_STORED(col_04),
    ORVEN_STORED(col_05),
    ORVEN_STORED(col_06),
    ORVEN_STORED(col_07),
    ORVEN_STORED(col_08),
    ORVEN_STORED(col_09),
    ORVEN_STORED(col_10),
    ORVEN_STORED(col_11),
    ORVEN_STORED(col_12),
    {"ShifrINomer2", [](const TLine&) { return std::string(); }},
    {"Naimenovanie2", [](const TLine&) { return std::string(); }},
    {"col_LT", [](const TLine&) { return std::string("0"); }},
    {"ShifrINomer", [](const TLine& l) { return l.ShifrINomer(); }},
    {"Naimenovanie", [](const TLine& l) { return l.Naimenovanie(); }},
    ORVEN_RATE(EdinicaIzm, return l.RateRecord ? l.RateRecord->Unit : St(l, "EdinicaIzm");),
    ORVEN_RATE(IsRascenka, return l.RateRecord ? "*" : "";),
    ORVEN_RATE(KolichestvoC,
               {
                 const TKvRascenkaInfo* r = l.RateRecord;
                 if (!r) return St(l, "KolichestvoC");
                 if (r->ItemKind == 7) return {};
                 const TCurParam* p = L(l).CalcParams;
                 return Fmt("#,##0.0#####", p && p->SecondQuantity ? r->Quantity2 : r->Quantity);
               }),
    ORVEN_RATE(EdinicaBasisVsego,
               {
                 if (!l.RateRecord) return St(l, "EdinicaBasisVsego");
                 return l.RateRecord->ItemKind == 7 ? std::string()
                                                    : Fmt(L(l).UnitCostFormat, l.RateRecord->BasisUnit[kAll]);
               }),
    {"EdinicaBasisOZP", RateAmount<kWages, true, true>},
    {"EdinicaBasisEMM", RateAmount<kMachines, true, true>},
    {"EdinicaBasisZpEMM", RateAmount<kDriversWages, true, true>},
    {"EdinicaBasisMaterial", RateAmount<kMaterials, true, true>},
    {"EdinicaBasisTrudOsn", RateAmount<kWorkersLabour, true, true>},
    {"EdinicaBasisTrudEmm", RateAmount<kDriversLabour, true, true>},
    ORVEN_RATE(VsegoBasisVsego,
               {
                 if (!l.RateRecord) return St(l, "VsegoBasisVsego");
                 return l.RateRecord->ItemKind == 7
                            ? std::string()
                            : Fmt(L(l).TotalCostFormat, l.RateRecord->BasisTotal[kAll]);
               }),
    {"VsegoBasisOZP", RateAmount<kWages, true, false>},
    {"VsegoBasisEMM", RateAmount<kMachines, true, false>},
    {"VsegoBasisZpEMM", RateAmount<kDriversWages, true, false>},
    {"VsegoBasisMaterial", RateAmount<kMaterials, true, false>},
    {"VsegoBasisTrudOsn", RateAmount<kWorkersLabour, true, false>},
    {"VsegoBasisTrudEmm", RateAmount<kDriversLabour, true, false>},
    ORVEN_RATE(EdinicaRunokVsego,
               {
                 const TKvRascenkaInfo* r = l.RateRecord;
                 if (!r) return St(l, "EdinicaRunokVsego");
                 if (r->ItemKind == 7) return {};
                 const bool zero = L(l).FormNumber == 47 && r->ItemKind == 4;
                 return Fmt(L(l).UnitCostFormat, zero ? 0.0 : r->MarketUnit[kAll]);
               }),
    {"EdinicaRunokOZP", RateAmount<kWages, false, true>},
    ORVEN_RATE(EdinicaRunokEMM,
               {
                 if (!l.RateRecord || !MarketFiguresApply(*l.RateRecord)) return St(l, "EdinicaRunokEMM");
                 return Fmt(L(l).UnitCostFormat, l.RateRecord->MarketUnit[kMachines]);
               }),
    {"EdinicaRunokZpEMM", RateAmount<kDriversWages, false, true>},
    ORVEN_RATE(EdinicaRunokMaterial,
               {
                 const TKvRascenkaInfo* r = l.RateRecord;
                 if (!r) return St(l, "EdinicaRunokMaterial");
                 const bool zero = L(l).FormNumber == 47 && r->ItemKind == 4;
                 return Fmt(L(l).UnitCostFormat, zero ? 0.0 : r->MarketUnit[kMaterials]);
               }),
    ORVEN_RATE(EdinicaRunokTrudOsn,
               {
                 if (!l.RateRecord || !MarketFiguresApply(*l.RateRecord)) return St(l, "EdinicaRunokTrudOsn");
                 return Fmt(L(l).UnitLabourFormat, l.RateRecord->MarketUnit[kWorkersLabour]);
               }),
    {"EdinicaRunokTrudEmm", RateAmount<kDriversLabour, false, true>},
    ORVEN_RATE(EdinicaRunokOborud, return EquipmentColumn(l, "EdinicaRunokOborud", false, false);),
    ORVEN_RATE(EdinicaRunokZapCh, return EquipmentColumn(l, "EdinicaRunokZapCh", true, false);),
    {"VsegoRunokVsego", VsegoRunokVsego},
    {"VsegoRunokOZP",
     [](const TLine& l) {
       return MarketTotalColumn(l, {.name = "VsegoRunokOZP",
                                    .cell = kWages,
                                    .section = &TS::Wages,
                                    .sums = 2,
                                    .needsMarket = true,
                                    .labour = false});
     }},
    {"VsegoRunokEMM",
     [](const TLine& l) {
       return MarketTotalColumn(l, {.name = "VsegoRunokEMM",
                                    .cell = kMachines,
                                    .section = &TS::Machines,
                                    .sums = 3,
                                    .needsMarket = true,
                                    .labour = false});
     }},
    {"VsegoRunokZpEMM",
     [](const TLine& l) {
       return MarketTotalColumn(l, {.name = "VsegoRunokZpEMM",
                                    .cell = kDriversWages,
                                    .section = &TS::DriversWages,
                                    .sums = -1,
                                    .needsMarket = false,
                                    .labour = false});
     }},
    {"VsegoRunokMaterial", VsegoRunokMaterial},
    ORVEN_RATE(VsegoRunokOborud, return EquipmentColumn(l, "VsegoRunokOborud", false, true);),
    ORVEN_RATE(VsegoRunokZapCh, return EquipmentColumn(l, "VsegoRunokZapCh", true, true);),
    {"VsegoMassaOborud", VsegoMassaOborud},
    {"VsegoMassaZapCh", [](const TLine&) { return Fmt("#,##0.0###;#,##0.0####; ", 0.0); }},
    {"VsegoRunokTrudOsn",
     [](const TLine& l) {
       return MarketTotalColumn(l, {.name = "VsegoRunokTrudOsn",
                                    .cell = kWorkersLabour,
                                    .section = &TS::WorkersLabour,
                                    .sums = 4,
                                    .needsMarket = true,
                                    .labour = true});
     }},
    {"VsegoRunokTrudEmm",
     [](const TLine& l) {
       return MarketTotalColumn(l, {.name = "VsegoRunokTrudEmm",
                                    .cell = kDriversLabour,
                                    .section = &TS::DriversLabour,
                                    .sums = -1,
                                    .needsMarket = false,
                                    .labour = true});
     }},
    ORVEN_RATE(VsegoRunokTrudV,
               {
                 const std::string& format = L(l).TotalLabourFormat;
                 std::string out = St(l, "VsegoRunokTrudV");
                 if (const TKvRascenkaInfo* r = l.RateRecord)
                   out = Fmt(format, r->MarketTotal[kWorkersLabour] + r->MarketTotal[kDriversLabour]);
                 else if (SectionTotalRow(l)) {
                   const TS s(l.SectionRecord->Totals);
                   out = Fmt(format, s.WorkersLabour() + s.DriversLabour());
                 }
                 if (l.TotalRecord) out = Fmt(format, l.TotalRecord->Sums[4]);
                 return out;
               }),
    ORVEN_RATE(VsegoRunokTrudH, return l.RateRecord
                                           ? Fmt(L(l).TotalLabourFormat, l.RateRecord->CommissioningH[3])
                                           : St(l, "VsegoRunokTrudH");),
    ORVEN_RATE(VsegoRunokTrudN, return l.RateRecord
                                           ? Fmt(L(l).TotalLabourFormat, l.RateRecord->CommissioningN[3])
                                           : St(l, "VsegoRunokTrudN");),
    ORVEN_RATE(VsegoRunokVsegoH, return l.RateRecord
                                            ? Fmt(L(l).TotalCostFormatBlank, l.RateRecord->CommissioningH[4])
                                            : St(l, "VsegoRunokVsegoH");),
    ORVEN_RATE(VsegoRunokVsegoN, return l.RateRecord
                                            ? Fmt(L(l).TotalCostFormatBlank, l.RateRecord->CommissioningN[4])
                                            : St(l, "VsegoRunokVsegoN");),
    ORVEN_RATE(RunokIndexOzp, return Index(l, "RunokIndexOzp", 0, true);),
    ORVEN_RATE(RunokIndexMt, return Index(l, "RunokIndexMt", 3, false);),
    ORVEN_RATE(RunokIndexEmm,
               {
                 const TKvRascenkaInfo* r = l.RateRecord;
                 if (!r) return St(l, "RunokIndexEmm");
                 return EquipmentLike(*r) ? std::string() : Fmt("#0.0###", r->MarketIndex[2]);
               }),
    ORVEN_RATE(RunokIndexZpEmm,
               {
                 const TKvRascenkaInfo* r = l.RateRecord;
                 if (!r) return St(l, "RunokIndexZpEmm");
                 return EquipmentLike(*r) ? std::string() : Fmt("#0.0###", r->MarketIndex[1]);
               }),
    ORVEN_RATE(NakladnProcentI, return l.RateRecord
                                           ? Fmt("#0.00##;-#0.00##;-", OverheadPercent(*l.RateRecord))
                                           : std::string();),
    ORVEN_RATE(NakladnVsego,
               {
                 std::string out = St(l, "NakladnVsego");
                 if (l.RateRecord) out = Fmt(L(l).TotalCostFormat, OverheadAmount(*l.RateRecord));
                 if (SectionTotalRow(l))
                   out = Fmt(L(l).TotalCostFormat, TS(l.SectionRecord->Totals).Overheads());
                 return out;
               }),
    ORVEN_RATE(PribulnVsego,
               {
                 std::string out = St(l, "PribulnVsego");
                 if (l.RateRecord) out = Fmt(L(l).TotalCostFormat, ProfitAmount(*l.RateRecord));
                 if (SectionTotalRow(l))
                   out = Fmt(L(l).TotalCostFormat, TS(l.SectionRecord->Totals).Profit());
                 return out;
               }),
    {"NakPribVsego", NakPribVsego},
    ORVEN_RATE(Strana, return l.RateRecord ? l.RateRecord->Country : St(l, "Strana");),
    ORVEN_RATE(orTipItog, return l.TotalRecord ? std::to_string(l.TotalRecord->TipItog) : std::string();),
    ORVEN_RATE(orTrud, return OverheadUnit(l, 0, true);),
    ORVEN_RATE(orTrudV, return OverheadTotal(l, 0, true);),
    ORVEN_RATE(orTrudNk, return OverheadUnit(l, 4, true);),
    ORVEN_RATE(orTrudNkV, return OverheadTotal(l, 4, true);),
    ORVEN_RATE(orZpNk, return OverheadUnit(l, 6, false);),
    ORVEN_RATE(orZpNkV, return OverheadTotal(l, 6, false);),
    ORVEN_RATE(orZpPr, return OverheadUnit(l, 8, false);),
    ORVEN_RATE(orZpPrV, return OverheadTotal(l, 8, false);),
    ORVEN_RATE(orSc, return OverheadUnit(l, 11, false);),
    ORVEN_RATE(orScV, return OverheadTotal(l, 11, false);),
    ORVEN_RATE(orb3, return OverheadUnit(l, 13, false);),
    ORVEN_RATE(orb3V, return OverheadTotal(l, 13, false);),
    ORVEN_RATE(orNk, return OverheadUnit(l, 15, false);),
    ORVEN_RATE(orNkV, return OverheadTotal(l, 15, false);),
    ORVEN_RATE(orK1,
               return l.RateRecord ? Fmt("#,##0.0#####", l.RateRecord->OverheadCalc[2]) : std::string();),
    ORVEN_RATE(orK2,
               return l.RateRecord ? Fmt("#,##0.0#####", l.RateRecord->OverheadCalc[3]) : std::string();),
    ORVEN_RATE(orZpTarif,
               return l.RateRecord ? Fmt("#,##0.00#", l.RateRecord->OverheadCalc[10]) : std::string();),
    ORVEN_RATE(col_03,
               {
                 if (const TKvRascenkaInfo* r = l.RateRecord) {
                   if (IsIn(L(l).FormNumber, {107, 109, 111}) && r->ItemKind == 7) return l.Naimenovanie();
                   return St(l, "col_03");
                 }
                 if (l.SectionRecord) return St(l, "Namerasc");
                 return St(l, "col_03");
               }),
    {"RecVisible", [](const TLine& l) { return l.RecVisible(); }},
  };
#undef ORVEN_STORED
#undef ORVEN_RATE
  return kRegistry;
}

// ---- TSmtDopLine ----------------------------------------------------------

TSmtDopLine::TSmtDopLine(const TPrintSmetFace* layout, const TChapterSvodInfo* chapter,
                         const TItemSvodInfo* item)
    : Layout(layout), Chapter(chapter), Item(item) {
  Stored.Set("Size", "-");
}

std::optional<std::string> TSmtDopLine::Property(std::string_view name) const {
  return Properties().Value(*this, name);
}

std::string TSmtDopLine::AmountText(double value) const {
  if (std::fabs(value) < 1e-8) return {};
  const bool prints = (Item && !Item->IsRazdel) || ((Item || Chapter) && ThisRItog);
  if (!prints) return {};
  const TPrintSmetFace& f = *Layout;
  const bool hryvnias =
      IsIn(f.FormNumber, {11, 25, 30, 35, 38, 40, 41, 42, 43, 49, 103, 104, 105, 106, 206, 234});
  const double x = hryvnias ? value : value * f.ThousandsFactor;
  const int kind = Chapter ? 0 : (Item ? Item->FormatKind : 0);
  if (kind == 1) return Fmt(hryvnias ? "#,##0;-#,##0; " : "#,##0.000;-#,##0.000; ", x);
  if (kind == 2) return Fmt(hryvnias ? "#,##0.00;-#,##0.00; " : "#,##0.00000;-#,##0.00000; ", x);
  return Fmt(hryvnias ? f.TotalCostFormat : f.ThousandsFormat, x);
}

namespace {

using TDop = TSmtDopLine;

// The chapter's, else the item's, amount of that name.
double DopAmount(const TDop& l, double TSvodTotals::*field) {
  const TSvodTotals* totals = l.Chapter ? static_cast<const TSvodTotals*>(l.Chapter) : l.Item;
  return totals ? totals->*field : 0;
}

std::string Flag(bool on) { return on ? "*" : ""; }

// The indicator cells: "-" by default, empty on some forms, a blank on a
// detail line, the item's text when it has one.
std::string IndicatorCell(const TDop& l, std::string TItemSvodInfo::*cell, std::initializer_list<int> emptyOn,
                          bool blankOnDetail = true) {
  std::string out = "-";
  if (l.Layout && IsIn(l.Layout->FormNumber, emptyOn)) out.clear();
  if (l.Item && blankOnDetail && l.Item->IsVtomChisle) out = " ";
  if (l.Item && !(l.Item->*cell).empty()) out = l.Item->*cell;
  return out;
}

}  // namespace

const report::TPropertyRegistry<TSmtDopLine>& TSmtDopLine::Properties() {
#define ORVEN_STORED(n)                                \
  {                                                    \
#n, [](const TDop& l) { return l.Stored.Get(#n); } \
  }
#define ORVEN_AMOUNT(n)                                                           \
  {                                                                               \
#n, [](const TDop& l) { return l.AmountText(DopAmount(l, &TSvodTotals::n)); } \
  }
  static const report::TPropertyRegistry<TSmtDopLine> kRegistry = {
      ORVEN_STORED(Value),
      ORVEN_STORED(DefMoney),
      ORVEN_STORED(Npp),
      ORVEN_STORED(Condition),
      ORVEN_STORED(PrintParam),
      ORVEN_STORED(FontStyle),
      ORVEN_STORED(VsegoLine),
      ORVEN_STORED(OutLineText),
      ORVEN_STORED(BeforeLevelUp),
      ORVEN_STORED(AfterLevelUp),
      {"Name",
       [](const TDop& l) -> std::string {
         const bool ua = l.Layout && l.Layout->Language == 1;
         const bool first = l.Layout && l.Layout->HasOption(kOptSmetnuyRaschet);
         if (l.Chapter) {
           if (!l.ThisRItog) return l.Chapter->Name;
           if (ua) return std::string("Всього по ") + (first ? "розрахунку" : "кошторису");
           return std::string("Итого по ") + (first ? "расчету" : "смете");
         }
         if (l.Item) return l.ThisRItog ? "Итого по " + l.Item->Name : l.Item->Name;
         return l.Stored.Get("Name");
       }},
      {"Num",
       [](const TDop& l) -> std::string {
         if (l.Chapter) return l.Chapter->Num > 0 ? std::to_string(l.Chapter->Num) : std::string();
         if (l.NumberText) return *l.NumberText;
         if (l.Item) return l.Item->Num;
         return l.Stored.Get("Num");
       }},
      {"Obosnov", [](const TDop& l) { return l.Item ? l.Item->Obosnov : l.Stored.Get("Obosnov"); }},
      {"Size",
       [](const TDop& l) {
         std::string out = l.Stored.Get("Size");
         if (l.Layout && IsIn(l.Layout->FormNumber, {201, 231})) out.clear();
         if (l.Item && l.Item->IsVtomChisle) out = " ";
         if (l.Item && !l.Item->Size.empty()) out = l.Item->Size;
         return out;
       }},
      ORVEN_AMOUNT(ItogoAll),
      ORVEN_AMOUNT(ItogoMont),
      ORVEN_AMOUNT(ItogoPNR),
      ORVEN_AMOUNT(ItogoGor),
      ORVEN_AMOUNT(ItogoPir),
      ORVEN_AMOUNT(ItogoOB),
      ORVEN_AMOUNT(ItogoZP),
      ORVEN_AMOUNT(ItogoMTV),
      {"ItogoOther",
       [](const TDop& l) {
         return l.AmountText(DopAmount(l, &TSvodTotals::ItogoOther) + DopAmount(l, &TSvodTotals::ItogoPir));
       }},
      {"ItogoStroit",
       [](const TDop& l) {
         const double build = DopAmount(l, &TSvodTotals::ItogoStroit);
         const double mount = DopAmount(l, &TSvodTotals::ItogoMont);
         const double mining = DopAmount(l, &TSvodTotals::ItogoGor);
         const double commissioning = DopAmount(l, &TSvodTotals::ItogoPNR);
         const int form = l.Layout ? l.Layout->FormNumber : 0;
         if (IsIn(form, {1, 21, 45, 201, 231})) return l.AmountText(build + mount + mining + commissioning);
         if (form == 4) return l.AmountText(build + mining + commissioning);
         return l.AmountText(build);
       }},
      {"ItogoTrud",
       [](const TDop& l) {
         const double labour = DopAmount(l, &TSvodTotals::ItogoTrud);
         const TPrintSmetFace& f = *l.Layout;
         if (IsIn(f.FormNumber, {1, 21, 45, 201}))
           return Fmt(f.TotalLabourFormat3, labour * f.ThousandsFactor);
         return Fmt(f.TotalLabourFormat, labour);
       }},
      {"PokazatelEdinichnoy",
       [](const TDop& l) { return l.Item ? l.AmountText(l.Item->PokazatelEdinichnoy) : std::string(); }},
      {"Bold",
       [](const TDop& l) {
         return Flag((l.Item && l.Item->BoldLevel > 0) || (l.Chapter && l.Chapter->Bold));
       }},
      {"Align", [](const TDop& l) { return l.Item ? std::to_string(l.Item->Align) : std::string(); }},
      {"IsItog", [](const TDop& l) { return Flag(l.Item && l.Item->IsItog); }},
      {"IsRazdel", [](const TDop& l) { return Flag(l.Item && l.Item->IsRazdel); }},
      {"IsVtomChisle", [](const TDop& l) { return Flag(l.Item && l.Item->IsVtomChisle); }},
      {"flGornue", [](const TDop& l) { return Flag(l.Item && l.Item->flGornue); }},
      {"IsChapter", [](const TDop& l) { return Flag(l.Chapter != nullptr); }},
      {"Level", [](const TDop& l) { return l.Item ? std::to_string(l.Item->Level) : std::string("0"); }},
      {"Separate",
       [](const TDop& l) {
         return l.Item && l.Item->Separate > 0 ? std::to_string(l.Item->Separate) : l.Stored.Get("Separate");
       }},
      {"ThisRItog", [](const TDop& l) { return Flag(l.ThisRItog); }},
      {"flTipRascheta",
       [](const TDop& l) { return l.Item ? std::to_string(l.Item->flTipRascheta) : std::string(); }},
      {"RecVisible",
       [](const TDop& l) {
         if (l.Stored.Get("PrintParam") == "J")
           return Flag(l.Layout && l.Layout->HasOption(kOptRazvernutaya));
         return std::string("*");
       }},
      {"sAll", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::sAll, {201}); }},
      {"sMont1", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::sMont1, {201}); }},
      {"sStroit1",
       [](const TDop& l) {
         return IndicatorCell(l, &TItemSvodInfo::sStroit1, {201, 231});
       }},
      {"tStroit1",
       [](const TDop& l) {
         return IndicatorCell(l, &TItemSvodInfo::tStroit1, {201, 231});
       }},
      {"tStroit2",
       [](const TDop& l) {
         return IndicatorCell(l, &TItemSvodInfo::tStroit2, {201, 231});
       }},
      {"sGor1", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::sGor1, {}); }},
      {"sStroit2", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::sStroit2, {}); }},
      {"sMont2", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::sMont2, {}); }},
      {"sGor2", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::sGor2, {}); }},
      {"tAll", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::tAll, {}); }},
      {"tGor1", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::tGor1, {}); }},
      {"tMont2", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::tMont2, {}); }},
      {"tGor2", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::tGor2, {}); }},
      {"tMont1", [](const TDop& l) { return IndicatorCell(l, &TItemSvodInfo::tMont1, {}, false); }},
      {"sPokazatel", [](const TDop& l) { return l.Item ? l.Item->sPokazatel : std::string(); }},
      {"tPokazatel", [](const TDop& l) { return l.Item ? l.Item->tPokazatel : std::string(); }},
  };
#undef ORVEN_STORED
#undef ORVEN_AMOUNT
  return kRegistry;
}

// ---- TKvComStrLine ----------------------------------------------------------

TKvComStrLine::TKvComStrLine(const TPrintSmetFace* layout, const TKvCommonString* record, bool ownsRecord)
    : Layout(layout), Record(record) {
  if (ownsRecord) owned_.reset(record);
}

TKvComStrLine::~TKvComStrLine() = default;

std::string TKvComStrLine::RecVisible() const {
  return ComStrLineVisibility(Layout, Record ? std::string_view(Record->PrintParam) : std::string_view());
}

std::optional<std::string> TKvComStrLine::Property(std::string_view name) const {
  const auto is = [&](std::string_view n) { return report::NamesEqualNoCase(name, n); };
  if (is("RecVisible")) return RecVisible();
  if (is("Separator")) return SeparatorMark ? std::string("*") : (Record ? Record->Separator : std::string());
  if (is("Condition")) return Record ? Record->Condition : std::string();
  if (is("Vsegoline")) return Record ? Record->Vsegoline : std::string();
  if (is("PrintParam")) return Record ? Record->PrintParam : std::string();
  if (is("OutLineText")) return Record ? Record->OutLineText : std::string();
  if (const auto column = TKvCommonString::ColumnIndex(name))
    return Record ? Record->Columns[*column] : std::string();
  return std::nullopt;
}

// ---- Signature and small rows ----------------------------------------------------------

void TPodpisLine::SetDateSign(std::string_view text) {
  if (text.empty()) return;
  // dd.mm.yyyy; anything else counts as 1 January 1900 and is not used.
  int parts[3] = {0, 0, 0};
  int count = 0;
  bool valid = true;
  std::size_t start = 0;
  while (count < 3) {
    const std::size_t dot = text.find('.', start);
    const std::string_view piece =
        text.substr(start, dot == std::string_view::npos ? text.size() - start : dot - start);
    if (piece.empty() || piece.size() > 4 ||
        piece.find_first_not_of("0123456789") != std::string_view::npos) {
      valid = false;
      break;
    }
    parts[count++] = std::stoi(std::string(piece));
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  TDateTime date = 0;
  if (!valid || count != 3 || !TryEncodeDate(parts[2], parts[1], parts[0], date)) return;
  TDateTime start2000 = 0;
  (void)TryEncodeDate(2000, 1, 1, start2000);
  if (date <= start2000) return;
  const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
  ddS = two(parts[0]);
  mmS = two(parts[1]);
  yyyyS = std::to_string(parts[2]);
  yyS = two(parts[2] % 100);
  mmmmS = kMonthGenitiveUa[static_cast<std::size_t>(parts[1] - 1)];
}

const report::TPropertyRegistry<TPodpisLine>& TPodpisLine::Properties() {
  using P = TPodpisLine;
  static const report::TPropertyRegistry<TPodpisLine> kRegistry = {
      {"RoleID", [](const P& p) { return p.RoleID; }}, {"Role", [](const P& p) { return p.Role; }},
      {"Dolgn", [](const P& p) { return p.Dolgn; }},   {"FIO", [](const P& p) { return p.FIO; }},
      {"ddS", [](const P& p) { return p.ddS; }},       {"mmS", [](const P& p) { return p.mmS; }},
      {"yyS", [](const P& p) { return p.yyS; }},       {"mmmmS", [](const P& p) { return p.mmmmS; }},
      {"yyyyS", [](const P& p) { return p.yyyyS; }},
  };
  return kRegistry;
}

const report::TPropertyRegistry<TPodpis2Line>& TPodpis2Line::Properties() {
  using P = TPodpis2Line;
  static const report::TPropertyRegistry<TPodpis2Line> kRegistry = {
      {"RoleID1", [](const P& p) { return p.RoleID1; }}, {"Role1", [](const P& p) { return p.Role1; }},
      {"Dolgn1", [](const P& p) { return p.Dolgn1; }},   {"FIO1", [](const P& p) { return p.FIO1; }},
      {"RoleID2", [](const P& p) { return p.RoleID2; }}, {"Role2", [](const P& p) { return p.Role2; }},
      {"Dolgn2", [](const P& p) { return p.Dolgn2; }},   {"FIO2", [](const P& p) { return p.FIO2; }},
  };
  return kRegistry;
}

const report::TPropertyRegistry<TRaschetLine>& TRaschetLine::Properties() {
  using P = TRaschetLine;
  static const report::TPropertyRegistry<TRaschetLine> kRegistry = {
      {"N1", [](const P& p) { return p.N1; }},
      {"N2", [](const P& p) { return p.N2; }},
      {"N3", [](const P& p) { return p.N3; }},
  };
  return kRegistry;
}

const report::TPropertyRegistry<TSmtStLine>& SmtStLineProperties() {
  using P = TSmtStLine;
  static const report::TPropertyRegistry<TSmtStLine> kRegistry = {
      {"Name", [](const P& p) { return p.Name; }},
      {"Value", [](const P& p) { return p.Value; }},
      {"Value2", [](const P& p) { return p.Value2; }},
      {"DefMoney", [](const P& p) { return p.DefMoney; }},
  };
  return kRegistry;
}

}  // namespace orven
