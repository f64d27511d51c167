#include "calc/summary/standard_item_texts.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/number/number_format.h"

namespace orven {

namespace {

// ---- tax items -------------------------------------------------------------

enum class TSingleTaxItem { Any, With, Without };

// One row of the tax texts: the codes and systems it serves, the two parts
// of each of the four shapes (A: tails after the customer texts; B: fixed
// texts; C: the tail after {SA}; D: fixed text). A row without customer
// variants leaves A and C empty: they are B and D then.
struct TTaxTextRow {
  std::initializer_list<std::string_view> Codes;
  std::initializer_list<int> Systems;  // empty: every system
  TSingleTaxItem Needs;
  bool WithoutEaNeedsSingleTax;  // Н110: not apart only with an enabled Н110
  std::string_view TailPr, TailOb;
  std::string_view FixedPr, FixedOb;
  std::string_view Tail;
  bool TwoBlankHead;
  std::string_view Fixed;
};

constexpr std::string_view kNone;

const std::array<TTaxTextRow, 11>& TaxTextRows() {
  static const std::array<TTaxTextRow, 11> rows{{
      {{"Н2", "Н4"},
       {2},
       TSingleTaxItem::Any,
       false,
       kNone,
       kNone,
       " = (((ИТОГОС - ИТОГОС.ОБ - НЕОБЛАГНДСПР) * 0.06)  / (1.0-1.0/6.0-0.06))  + (НЕОБЛАГНДСПР * 0.06)  / "
       "(1.0-0.06); ",
       " = (((ИТОГОС.ОБ - НЕОБЛАГНДСОБ - ОБ_7НДС) * 0.06)  / (1.0-1.0/6.0-0.06))  + ((НЕОБЛАГНДСОБ + "
       "ОБ_7НДС) * "
       "0.06)  / (1.0-0.06); ",
       kNone,
       false,
       " = (((ИТОГОС - НЕОБЛАГНДСПР) * 0.06)  / (1.0-1.0/6.0-0.06))  + (НЕОБЛАГНДСПР * 0.06)  / "
       "(1.0-0.06); "},
      {{"Н2", "Н4"},
       {5},
       TSingleTaxItem::With,
       false,
       ")|0 /0.96 * 0.03;",
       ")|0 /0.96 * 0.03;",
       " = (ИТОГО2 - ИТОГО2.ОБ )|0 /0.96 * 0.03; ",
       " = (ИТОГО2.ОБ)|0 /0.96 * 0.03; ",
       ")|0 /0.96 * 0.03; ",
       false,
       " = (ИТОГО2) /0.96 * 0.03; "},
      {{"Н2", "Н4"},
       {5},
       TSingleTaxItem::Without,
       false,
       ")|0 * ((1/0.97) - 1); ",
       ")|0 * ((1/0.97) - 1); ",
       " = (ИТОГО2 - ИТОГО2.ОБ) * ((1/0.97) - 1); ",
       " = ИТОГО2.ОБ * ((1/0.97) - 1); ",
       ")|0 * ((1/0.97) - 1); ",
       false,
       " = (ИТОГО2) * ((1/0.97) - 1); "},
      {{"Н3", "Н5"},
       {3},
       TSingleTaxItem::Any,
       false,
       ")|0 * ((1/0.9) - 1); ",
       ")|0 * ((1/0.9) - 1); ",
       " = (((ИТОГО2 - ИТОГО2.ОБ) / 0.9) - ((ИТОГО2 - ИТОГО2.ОБ))); ",
       " = (((ИТОГО2.ОБ) / 0.9) - (ИТОГО2.ОБ)); ",
       ")|0 * ((1/0.9) - 1); ",
       false,
       " = (((ИТОГО2) / 0.9) - ((ИТОГО2))); "},
      // Н3, Н5 in system 6 and Н7, Н8 in system 8 share the next two rows
      // (the code is matched with its system below).
      {{"Н3", "Н5", "Н7", "Н8"},
       {6, 8},
       TSingleTaxItem::With,
       false,
       ")|0 * (1/0.94-1) * 5 / 6;",
       ")|0 * (1/0.94-1) * 5 / 6;",
       " = (ИТОГО2 - ИТОГО2.ОБ )|0 * (1/0.94-1) * 5 / 6; ",
       " = (ИТОГО2.ОБ)|0 * (1/0.94-1) * 5 / 6; ",
       ")|0 * (1/0.94 - 1) * 5 / 6;",
       true,
       " = (ИТОГО2 )|0 * (1/0.94-1) * 5 / 6; "},
      {{"Н3", "Н5", "Н7", "Н8"},
       {6, 8},
       TSingleTaxItem::Without,
       false,
       ")|0 * ((1/0.95) - 1); ",
       ")|0 * ((1/0.95) - 1); ",
       " = (ИТОГО2 - ИТОГО2.ОБ) * ((1/0.95) - 1); ",
       " = (ИТОГО2.ОБ) * ((1/0.95) - 1); ",
       ")|0 * ((1/0.95) - 1); ",
       false,
       " = (ИТОГО2) * ((1/0.95) - 1); "},
      {{"Н7", "Н8"},
       {7},
       TSingleTaxItem::Any,
       false,
       kNone,
       kNone,
       " = (ИТОГО2 - ИТОГО2.ОБ) * ((1/0.93) - 1); ",
       " = ИТОГО2.ОБ * ((1/0.93) - 1); ",
       kNone,
       false,
       " = (ИТОГО2) * ((1/0.93) - 1); "},
      {{"Н9"},
       {},
       TSingleTaxItem::Any,
       false,
       ")|0 * ((1/0.98) - 1); ",
       ")|0 * ((1/0.98) - 1); ",
       " = (ИТОГО2 - ИТОГО2.ОБ) * ((1/0.98) - 1); ",
       " = (ИТОГО2.ОБ) * ((1/0.98) - 1); ",
       ")|0 * ((1/0.98) - 1); ",
       false,
       " = (ИТОГО2) * ((1/0.98) - 1); "},
      {{"Н10"},
       {},
       TSingleTaxItem::Any,
       false,
       kNone,
       kNone,
       " = (ИТОГО2 - ИТОГО2.ОБ) * ((1/0.96) - 1); ",
       " = ИТОГО2.ОБ * ((1/0.96) - 1); ",
       kNone,
       false,
       " = (ИТОГО2) * ((1/0.96) - 1); "},
      {{"Н110"},
       {6},
       TSingleTaxItem::Any,
       true,
       ")|0 * (1/0.94 - 1) / 6 ;",
       ")|0 * (1/0.94 - 1) / 6; ",
       " = (ИТОГО2 - ИТОГО2.ОБ )|0 * (1/0.94 - 1) / 6;",
       " = (ИТОГО2.ОБ)|0 * (1/0.94 - 1) / 6; ",
       ")|0 * (1/0.94-1) / 6; ",
       true,
       " = (ИТОГО2 )|0 * (1/0.94-1) / 6; "},
      {{"Н110"},
       {5},
       TSingleTaxItem::Any,
       true,
       ")|0 / 0.96 * 0.01;",
       ")|0 / 0.96 * 0.01; ",
       " = (ИТОГО2 - ИТОГО2.ОБ )|0 /0.96 * 0.01;",
       " = (ИТОГО2.ОБ)|0 /0.96 * 0.01; ",
       ")|0 /0.96 * 0.01; ",
       true,
       " = (ИТОГО2 )|0 /0.96 * 0.01; "},
  }};
  return rows;
}

bool Contains(std::initializer_list<std::string_view> list, std::string_view v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}
bool Contains(std::initializer_list<int> list, int v) {
  return std::find(list.begin(), list.end(), v) != list.end();
}

// Н3/Н5 belong to system 6 and Н7/Н8 to system 8 in their shared rows.
bool CodeFitsSystem(const std::string& code, int system) {
  if (code == "Н3" || code == "Н5") return system != 8;
  if (code == "Н7" || code == "Н8") return system != 6;
  return true;
}

const TTaxTextRow* FindTaxRow(const std::string& code, const TTaxTextCase& c) {
  for (const TTaxTextRow& row : TaxTextRows()) {
    if (!Contains(row.Codes, code)) continue;
    if (row.Systems.size() != 0 && !Contains(row.Systems, c.TaxationSystem)) continue;
    if (!CodeFitsSystem(code, c.TaxationSystem)) continue;
    if (row.Needs == TSingleTaxItem::With && !c.HasSingleTaxItem) continue;
    if (row.Needs == TSingleTaxItem::Without && c.HasSingleTaxItem) continue;
    if (row.WithoutEaNeedsSingleTax && !c.EquipmentApart && !c.HasSingleTaxItem) continue;
    return &row;
  }
  return nullptr;
}

// ---- other standard items --------------------------------------------------

std::string Num(std::string_view mask, double v) { return FormatFloatPoint(mask, v); }

// The finishing of an item whose text the builder writes.
void Finish(TDopZatrat& item) {
  item.Std = 0;
  item.VV1.Clear();
  item.VV2.Clear();
  item.NameRaschet = item.Name;
  item.InSvodSmt = true;
  item.TipVid = 0;
}

std::string DefinitionName(const TDopZatrat& item, int language) {
  return language == 1 ? item.SostavSvod.NAMEUA : item.SostavSvod.NAME;
}

std::string NameInBrackets(const TDopZatrat& item, int language) {
  const std::string name = DefinitionName(item, language);
  return name.empty() ? std::string{} : "\n(" + name + ")";
}

// "Расчёт №n" in the document language, left out under the labour split.
std::string CalculationTitle(const TDopZatrat& item, int language, const std::string& number) {
  if (item.Params.LParamBase != 0) return {};
  return (language == 1 ? "Розрахунок №" : "Расчёт №") + number;
}

std::string RunningTotal(int totalsChapter, int atNine, int atFourteen) {
  return "ИТОГ1_" + std::to_string(totalsChapter == 14 ? atFourteen : atNine);
}

std::string OverheadText(const TDopZatrat& item, int t) {
  const std::string& c = item.Def;
  const std::string r = t == 14 ? "Итог1_10" : "Итог1_9";
  std::string s = "НормаНак=" + Num("0.0000##", item.Params.Val / 100) + ";";
  if (item.Params.SwitchC == 2)
    return s + " " + c + ".СР=(" + r + ".ЗПС + " + r + ".ЗПМАШ) *НормаНак; " + c + ".МР=" + r +
           ".ЗПМ*НормаНак; " + c + ".ПНР=" + r + ".ЗППНР*НормаНак; " + c + ".ГОР=" + r + ".ЗПГ*НормаНак;";
  return s + " " + c + ".СР=" + r + ".СР*НормаНак; " + c + ".МР=" + r + ".МР*НормаНак; " + c + ".ПНР=" + r +
         ".ПНР*НормаНак; " + c + ".ГОР=" + r + ".ГОР*НормаНак; ";
}

std::string ProfitOverTotalsText(const TDopZatrat& item, const TStandardTextContext& x) {
  const std::string& c = item.Def;
  const std::string r = x.TotalsChapter == 14 ? "Итог1_10" : "Итог1_9";
  const std::string p = "НормаПРИБ=" + Num("0.0000##", item.Params.Val / 100) + ";";
  const std::string works = "(" + r + ".СР + " + r + ".МР + " + r + ".ПНР + " + r + ".ГОР  + НАКС + АДМИН ";
  if (!x.Texts.All.empty())
    return p + " " + c + ".СР=" + works + "- " + x.Texts.WithoutEquipment + ")|0 * НормаПРИБ;" + c +
           ".ОБ = (" + r + ".ОБ - " + x.Texts.Equipment + ")|0 * НормаПРИБ; ";
  if (x.TotalsChapter == 14)
    return p + " " + c + ".СР=" + works + ") * НормаПРИБ;" + c + ".ОБ = (" + r + ".ОБ ) * НормаПРИБ; ";
  return p + " " + c + ".СР=" + works + ") * НормаПРИБ;" + c + ".ОБ = (" + r + ".ОБ) * НормаПРИБ; ";
}

constexpr const char* kRoadWorks = "(ЗП_СТРОИТ + МТ_СТРОИТ + МАШ_СТРОИТ)";
constexpr const char* kRoadInstallation = "(ЗП_МОНТАЖ + МТ_МОНТАЖ + МАШ_МОНТАЖ)";
constexpr const char* kRoadCommissioning = "(ЗП_ПНР)";
constexpr const char* kRoadOther = "(ЗП_ГОР + МТ_ГОР + МАШ_ГОР)";

std::string RoadProfitText(const TDopZatrat& item) {
  const std::string& c = item.Def;
  return "НормаПРИБ=" + Num("0.0000##", item.Params.Val / 100) + "; " + c + ".СР=" + kRoadWorks +
         " * НормаПРИБ;  " + c + ".МР=" + kRoadInstallation + " * НормаПРИБ;  " + c +
         ".ПНР=" + kRoadCommissioning + " * НормаПРИБ;  " + c + ".ГОР=" + kRoadOther + " * НормаПРИБ; ";
}

std::string RoadAdminText(const TDopZatrat& item) {
  return "НормаАДМ=" + Num("0.0000##", item.Params.Val / 100) + "; " + item.Def + ".ПР=(" + kRoadWorks +
         "+ " + kRoadInstallation + " + " + kRoadCommissioning + " + " + kRoadOther + ") * НормаАДМ; ";
}

// The text of a rise or of temporary buildings over its table's result
// (ВРЕМ6, ЗИМА6, ЛЕТО6), with the labour variable of the split.
std::string TableResultText(const std::string& c, const std::string& source, const std::string& labour,
                            bool temporary) {
  std::string s;
  if (temporary)
    s = c + ".СР = " + source + ".СР;  ";
  else
    s = c + ".СР=" + source + ".СР; ";
  s += c + ".МР=" + source + ".МР; " + c + ".ГОР=" + source + ".ГОР; " + c + ".ТРУДС=" + source + ".ТРУДС; " +
       c + ".ТРУДМ=" + source + ".ТРУДМ; " + c + ".ТРУДГ=" + source + ".ТРУДГ;";
  if (!temporary) s += " ";
  s += " " + labour + " = " + c + ".ТРУДС + " + c + ".ТРУДМ + " + c + ".ТРУДГ; ";
  const char* end = temporary ? "; " : ";";
  s += " " + labour + ".ТРУДС = " + c + ".ТРУДС" + end;
  s += " " + labour + ".ТРУДМ = " + c + ".ТРУДМ" + end;
  s += " " + labour + ".ТРУДГ = " + c + ".ТРУДГ" + end;
  return s;
}

std::string TemporaryBuildingsText(const TDopZatrat& item) {
  const std::string& c = item.Def;
  std::string s = TableResultText(c, "ВРЕМ6", "ТРУД_ВРЕМЕННЫЕ_Р", true);
  if (item.Params.SwitchB) {
    if (item.Params.Zone == 1)
      s += c + ".МТВ=" + c + "*" + Num("#0.####", item.Params.NormValue / 100) + "; ";
    if (item.Params.Zone == 2) s += c + ".МТВ=" + Num("#0.####", item.Params.ValueB) + "; ";
  }
  return s;
}

void SetJustificationWhenEmpty(TDopZatrat& item, const std::string& text) {
  if (item.Obosnov.empty()) item.Obosnov = text;
}

// The numbered individual calculations; false when the kind is none of them.
bool ApplyIndividualCalculation(TDopZatrat& item, const TStandardTextContext& x) {
  const int lang = x.Language;
  const std::string& c = item.Def;
  const bool split = item.Params.LParamBase != 0;
  switch (item.SostavSvod.CodSelect) {
    case 1:
      item.Obosnov = CalculationTitle(item, lang, "2") + NameInBrackets(item, lang);
      item.Expr = TemporaryBuildingsText(item);
      item.NumRaschet = "2";
      break;
    case 2:
      if (x.WinterCalculation && !split) {
        SetJustificationWhenEmpty(item, CalculationTitle(item, lang, "1-4"));
        item.Expr = "СУММА(" + c + ",ЗИМНИЕ);";
        item.NumRaschet = "1-4";
      } else {
        SetJustificationWhenEmpty(item, CalculationTitle(item, lang, "3") + NameInBrackets(item, lang));
        item.Expr = TableResultText(c, "ЗИМА6", "ТРУД_ЗИМИНИЕ_Р", false);
        item.NumRaschet = "3";
      }
      break;
    case 11:
      if (x.SummerCalculation && !split) {
        SetJustificationWhenEmpty(item, CalculationTitle(item, lang, "1-6"));
        item.Expr = "СУММА(" + c + ",ЛЕТНИЕ);";
        item.NumRaschet = "1-6";
      } else {
        SetJustificationWhenEmpty(item, CalculationTitle(item, lang, "4") + NameInBrackets(item, lang));
        item.Expr = TableResultText(c, "ЛЕТО6", "ТРУД_ЛЕТНИЕ_Р", false);
        item.NumRaschet = "4";
      }
      break;
    case 5:
      SetJustificationWhenEmpty(item, CalculationTitle(item, lang, "5") + NameInBrackets(item, lang));
      item.Expr = "СУММА(" + c + ",ПРИБЫЛЬ6);";
      item.NumRaschet = "5";
      break;
    case 6:
      SetJustificationWhenEmpty(item, CalculationTitle(item, lang, "6") + NameInBrackets(item, lang));
      item.Expr = "СУММА(" + c + ",АДМИН6);";
      item.NumRaschet = "6";
      break;
    default:
      return false;
  }
  Finish(item);
  return true;
}

constexpr std::array<const char*, 13> kExpertReviewVariables{
    "ЭКСПЕРТ111", "ЭКСПЕРТ112", "ЭКСПЕРТ113", "ЭКСПЕРТ114", "ЭКСПЕРТ115", "ЭКСПЕРТ131", "ЭКСПЕРТ132",
    "ЭКСПЕРТ133", "ЭКСПЕРТ134", "ЭКСПЕРТ231", "ЭКСПЕРТ232", "ЭКСПЕРТ233", "ЭКСПЕРТ234"};

// Risk, П143 and П144: every column over the running total to chapter 12.
std::string OverAllColumnsText(const std::string& c, const std::string& r, const std::string& q) {
  return " " + c + ".СР=" + r + ".СР*" + q + "; " + c + ".МР=" + r + ".МР*" + q + "; " + c + ".ОБ=" + r +
         ".ОБ*" + q + "; " + c + ".ПР=(" + r + ".ПР + " + r + ".ПИР)*" + q + "; " + c + ".ПНР=" + r +
         ".ПНР*" + q + "; " + c + ".ГОР=" + r + ".ГОР*" + q + ";";
}

bool ApplyOtherCalculation(TDopZatrat& item, const TStandardTextContext& x) {
  const std::string& c = item.Def;
  switch (item.SostavSvod.CodSelect) {
    case 4:  // design work
      item.TipVid = 0;
      item.Expr = c + ".ПР=" + (x.PricingMethod == 0 ? "ПРОЕКТНЫЕ6" : "ПРОЕКТНЫЕ7") + ";";
      item.Std = 0;
      item.NameRaschet = item.Obosnov + " - " + item.Name;
      item.NumRaschet.clear();
      item.PrintF = false;
      return true;
    case 7: {  // risk
      const std::string r = x.TotalsChapter == 14 ? "Итог1_14" : "Итог1_12";
      item.Expr = "НормаРиска=" + Num("0.0000##", item.Params.Val / 100) + ";" +
                  OverAllColumnsText(c, r, "НормаРиска");
      Finish(item);
      item.NumRaschet.clear();
      return true;
    }
    case 3: {  // expert review
      item.Std = 0;
      item.NameRaschet = item.Obosnov + " - " + item.Name;
      item.NumRaschet.clear();
      item.PrintF = false;
      const int mode = item.Params.Zone;
      item.Expr = mode >= 0 && mode < static_cast<int>(kExpertReviewVariables.size())
                      ? " " + c + ".ПР=" + kExpertReviewVariables[static_cast<std::size_t>(mode)] + ";"
                      : std::string{};
      return true;
    }
    default:
      return false;
  }
}

// Column K of an item: the first flag in the order ГОР, СР, МР, ОБ, ПР,
// ПНР, ПИР.
std::string FirstColumn(const TItemOfSostavSvod& d) {
  if (d.GOR) return "ГОР";
  if (d.STR) return "СР";
  if (d.MNT) return "МР";
  if (d.OB) return "ОБ";
  if (d.PR) return "ПР";
  if (d.PNR) return "ПНР";
  if (d.PIR) return "ПИР";
  return {};
}

std::string PercentageText(const TDopZatrat& item, const TStandardTextContext& x) {
  const std::string& c = item.Def;
  const std::string& vr = item.SostavSvod.VARNAME;
  const int t = x.TotalsChapter;
  const std::string k = FirstColumn(item.SostavSvod);
  const std::string h = k.empty() ? c + " = " : c + "." + k + " = ";
  const std::string q = "ПОКАЗ" + c;
  const std::string r8 = RunningTotal(t, 8, 10);
  const std::string r9 = RunningTotal(t, 9, 11);
  const std::string r12 = RunningTotal(t, 12, 14);
  std::string s = q + "=" + Num("0.0#######", item.Params.Val / 100) + "; ";
  const auto is = [&vr](std::initializer_list<std::string_view> codes) { return Contains(codes, vr); };
  const std::string works = "(" + r8 + ".СР+" + r8 + ".МР+" + r8 + ".ГОР+" + r8 + ".ПНР";
  if (vr == "ПЕРЕВОЗЛ") {
    s += h + works;
    if (item.Params.SwitchB && !x.Deduction.empty()) s += "-(" + x.Deduction + ")";
    s += ")* " + q + "; ";
  } else if (is({"ПЕРЕВОЗЛГ", "ПЕРЕВОЗЛГУ", "КОМАНДЛГ", "КОМАНДЛГУ"})) {
    s += h + works + ")* " + q + "; ";
  } else if (vr == "П975") {
    s += h + "(" + r8 + ")* " + q + "; ";
  } else if (is({"П972", "П972У", "П969", "П969У"})) {
    s += h + "ПР_ЗАБОЙНЫЕ_ВСЕГО * " + q + "; ";
  } else if (is({"П106", "П101", "П101_1", "П102"})) {
    s += h + r9 + " * " + q + "; ";
  } else if (is({"П101_2", "П101_3"})) {
    std::string base = r9;
    if (item.Params.HozSposob & 1)
      base = "(" + r9 + "-" + r9 + ".ОБ )";
    else if (item.Params.HozSposob & 2)
      base = "(" + r9 + (vr == "П101_2" ? "- ОБ_ТЕХ - ОБ_НЕМ )" : "- ОБ_ТЕХ -ОБ_НЕМ )");
    s += h + base + " * " + q + "; ";
  } else if (vr == "П146") {
    s += h + r12 + " * " + q + "; ";
  } else if (is({"П143", "П144"})) {
    s += OverAllColumnsText(c, t == 14 ? "Итог1_14" : "Итог1_12", q);
  } else if (vr == "П137") {
    s += " " + c + ".ПР=(" + r12 + " + ИТОГ_Б)*" + q + "; ";
  } else if (is({"П971", "П971У"})) {
    s += c + ".ПР = " + RunningTotal(t, 7, 9) + ".ГОР * " + q + "; ";
  }
  return s;
}

std::string PerUnitText(const TDopZatrat& item) {
  const std::string& c = item.Def;
  const TItemOfSostavSvod& d = item.SostavSvod;
  std::string s = "Показ" + c + "=" + Num("0.0#####", item.Params.Val) + "; ";
  const std::pair<bool, const char*> columns[] = {{d.STR, "СР"},  {d.MNT, "МР"},  {d.OB, "ОБ"},  {d.PR, "ПР"},
                                                  {d.GOR, "ГОР"}, {d.PNR, "ПНР"}, {d.PIR, "ПИР"}};
  for (const auto& [on, column] : columns)
    if (on) s += c + "." + column + "=Показ" + c + "; ";
  return s;
}

std::string PerLabourHourText(const TDopZatrat& item, int t) {
  const std::string& c = item.Def;
  const TItemOfSostavSvod& d = item.SostavSvod;
  const std::string r = RunningTotal(t, 8, 10);
  std::string s = "Показ" + c + "=" + Num("0.0#####", item.Params.Val) + "; ";
  if (d.VARNAME == "П974") return s + c + ".ПР =  (" + r + ".ТРУД + " + r + ".МАШ) * ПОКАЗ" + c + "; ";
  const std::tuple<bool, const char*, const char*> columns[] = {{d.STR, "СР", "ТРУДС"},
                                                                {d.MNT, "МР", "ТРУДМ"},
                                                                {d.GOR, "ГОР", "ТРУДГ"},
                                                                {d.PNR, "ПНР", "ТРУДПНР"},
                                                                {d.PIR, "ПИР", "ТРУДПИР"}};
  for (const auto& [on, column, labour] : columns)
    if (on) s += c + "." + column + "=" + r + "." + labour + "*Показ" + c + "; ";
  return s;
}

}  // namespace

bool IsTaxItemCode(const std::string& code) {
  static constexpr std::array<std::string_view, 9> kCodes{"Н2", "Н4", "Н3",  "Н5",  "Н7",
                                                          "Н8", "Н9", "Н10", "Н110"};
  return std::find(kCodes.begin(), kCodes.end(), code) != kCodes.end();
}

std::optional<std::string> TaxItemFormula(const std::string& variable, const TTaxTextCase& c,
                                          const TCustomerSupplyTexts& texts, const std::string& code) {
  const TTaxTextRow* row = FindTaxRow(variable, c);
  if (row == nullptr) return std::nullopt;
  const std::string pr = code + ".ПР";
  const std::string ob = code + ".ОБ";
  const bool customer = !texts.All.empty() && !row->Tail.empty();
  if (c.EquipmentApart) {
    if (customer)
      return pr + " = (ИТОГО2 - ИТОГО2.ОБ - " + texts.WithoutEquipment + std::string(row->TailPr) + ob +
             " = (ИТОГО2.ОБ - " + texts.Equipment + std::string(row->TailOb);
    return pr + std::string(row->FixedPr) + ob + std::string(row->FixedOb);
  }
  if (customer)
    return pr + (row->TwoBlankHead ? " = (ИТОГО2  - " : " = (ИТОГО2 - ") + texts.All + std::string(row->Tail);
  return pr + std::string(row->Fixed);
}

std::string CustomerSupplyDeduction(const TProjectOptions& o, int totalsChapter) {
  std::string s;
  const auto add = [&s](const char* term) {
    if (!s.empty()) s += "+";
    s += term;
  };
  if (o.Recv(kRecvMt)) {
    add("МТ_ЗАКАЗЧИКА");
  } else {
    if (o.Recv(kRecvMtOpt)) add("МТ_ЗАКАЗЧИКА.ОТП");
    if (o.Recv(kRecvMtTr)) add("МТ_ЗАКАЗЧИКА.ТР");
    if (o.Recv(kRecvMtZgh)) add("МТ_ЗАКАЗЧИКА.ЗГ");
  }
  if (o.Recv(kRecvMash)) add("МАШ_ЗАКАЗЧИКА");
  if (o.Recv(kRecvVarElectro)) add("ПОДР_ЭЛЕКТРО");
  if (o.Recv(kRecvVarVozduh)) add("ПОДР_ВОЗДУХ");
  if (o.Recv(kRecvMtVozvrat8)) add(totalsChapter == 14 ? "Г10.МТВ" : "Г8.МТВ");
  if (o.Recv(kRecvMtVozvratSmr)) add(totalsChapter == 14 ? "ИТОГ1_9.МТВ" : "ИТОГ1_7.МТВ");
  return s;
}

bool ApplyStandardItemText(TDopZatrat& item, const TStandardTextContext& x) {
  const std::string& vr = item.SostavSvod.VARNAME;
  if (vr == "НАКС") {
    item.Expr = OverheadText(item, x.TotalsChapter);
  } else if (vr == "ПРИБС") {
    item.Expr = ProfitOverTotalsText(item, x);
  } else if (vr == "ПРИБАВТО") {
    item.Expr = RoadProfitText(item);
  } else if (vr == "АДМИНАВТО") {
    item.Expr = RoadAdminText(item);
  } else if (ApplyIndividualCalculation(item, x) || ApplyOtherCalculation(item, x)) {
    return false;
  } else {
    switch (item.SostavSvod.tSelect) {
      case 4:
        item.Expr = PercentageText(item, x);
        return false;
      case 5:
        item.Expr = PerUnitText(item);
        return false;
      case 6:
        item.Expr = PerLabourHourText(item, x.TotalsChapter);
        return false;
      default:
        return true;
    }
  }
  Finish(item);
  item.NumRaschet.clear();
  return false;
}

}  // namespace orven
