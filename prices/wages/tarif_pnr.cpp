#include "prices/wages/tarif_pnr.h"

#include <cmath>
#include <cstdint>

#include "calc/engine/tariff_code.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "prices/wages/labour_catalog.h"
#include "prices/wages/work_kinds.h"

namespace orven {

namespace {

constexpr const char* kXmlNumberMask = "#0.0########";
constexpr TWageGroupFigures kGridFigures[3] = {
    {6057.43, 3.8, 166.83}, {11639.17, 3.8, 125.5}, {5060.18, 3.8, 166.83}};
constexpr int kGridTables[3] = {21, 22, 23};

std::string Code(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

// The entry's code or, for an entry stored under a bare tariff number, the
// code that number stands for.
bool MatchesWithAlias(const TDefTarif1& e, std::string_view code) {
  return e.Code == code || (e.Code.find('-') == std::string::npos && TariffCodeForNumber(e.Code) == code);
}

bool NumberInCode(std::string_view code, std::string_view prefix, int lo, int hi) {
  if (code.substr(0, prefix.size()) != prefix) return false;
  const std::string_view rest = code.substr(prefix.size());
  if (rest.empty() || rest.size() > 4) return false;
  int n = 0;
  for (char c : rest) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  return n >= lo && n <= hi;
}

bool IsMainCode(std::string_view code) { return NumberInCode(code, "ТСП1-", 109, 130); }
bool IsECode(std::string_view code) { return NumberInCode(code, "ТСП2-", 201, 254); }
bool IsGesCode(std::string_view code) { return NumberInCode(code, "ТСП3-", 300, 371); }

void WriteNumber(pugi::xml_node node, const char* name, double value) {
  node.append_attribute(name).set_value(FormatFloatPoint(kXmlNumberMask, value).c_str());
}

void WriteGroup(TStream& s, const TWageGroupFigures& g) {
  s.WriteValue(g.Grade);
  s.WriteValue(g.Hours);
  s.WriteValue(g.Wage);
}

void WriteEntries(TStream& s, const std::vector<TDefTarif1>& list) {
  s.WriteValue(static_cast<std::int32_t>(list.size()) - 1);
  for (const auto& e : list) {
    StrToStream(s, e.Code);
    s.WriteValue(e.Rate);
    s.WriteValue(e.Coefficient);
  }
}

void WriteEntriesXml(pugi::xml_node node, std::string_view prefix, const std::vector<TDefTarif1>& list) {
  for (std::size_t i = 0; i < list.size(); ++i) {
    pugi::xml_node row = node.append_child((std::string(prefix) + std::to_string(i)).c_str());
    row.append_attribute("TI").set_value(list[i].Code.c_str());
    WriteNumber(row, "TS", list[i].Rate);
    WriteNumber(row, "TM", list[i].Coefficient);
  }
}

// A bare tariff number of an older file gets its family prefix by ordinal
// text comparison, as those files were read.
std::string WithFamilyPrefix(const std::string& ti) {
  if (ti >= "109" && ti <= "130") return "ТСП1-" + ti;
  if (ti >= "201" && ti <= "254") return "ТСП2-" + ti;
  if (ti >= "300" && ti <= "371") return "ТСП3-" + ti;
  return "ТСП1-" + ti;
}

std::string FormatBasis(const TWageGroupFigures& g, const char* hours, const char* grade) {
  return "  " + FormatFloatLocale("#,##0.######", g.Wage) + " грн." + " за " +
         FormatFloatLocale("#,##0.####", g.Hours) + hours + grade + FormatFloatLocale("#0.0##", g.Grade);
}

}  // namespace

int TariffNumberForGrade(int family, double grade) {
  const int g = static_cast<int>(std::nearbyint(grade));
  if (family >= 4 && family <= 6) family = 0;
  static constexpr int kNumbers[3][8] = {
      {109, 127, 125, 118, 117, 109, 128, 128},
      {203, 204, 210, 211, 207, 201, 232, 232},
      {307, 307, 306, 305, 304, 303, 317, 317},
  };
  static constexpr int kOther[3] = {109, 201, 303};
  if (family < 0 || family > 2) return 109;
  if (g < 1 || g > 8) return kOther[family];
  return kNumbers[family][g - 1];
}

TTarifPnr::TTarifPnr() : MiningGrids{MakeRazriadGos(0), MakeRazriadGos(0), MakeRazriadGos(0)} {
  CalcDate = MiningGrids[0].CalcDate;
  ResetGrids();
}

void TTarifPnr::ResetGrids() {
  for (int k = 0; k < 3; ++k) {
    MiningGrids[k].SelectCoefficientTable(kGridTables[k]);
    MiningGrids[k].ApplyAverageWage(false, kGridFigures[k].Wage, kGridFigures[k].Grade,
                                    kGridFigures[k].Hours);
  }
}

void TTarifPnr::SwitchGridTables(bool altTables) {
  if (!altTables) {
    for (int k = 0; k < 3; ++k) MiningGrids[k].SelectCoefficientTable(kGridTables[k]);
    return;
  }
  MiningGrids[0].SelectCoefficientVariant(7);
  MiningGrids[1].SelectCoefficientTable(20);
  MiningGrids[2].SelectCoefficientVariant(7);
}

const TDefTarif1* TTarifPnr::FindTariff(std::string_view code, int list) const {
  const TDefTarif1* fallback = nullptr;
  for (const auto& e : MainList)
    if (e.Code == "ТСП1-109") fallback = &e;
  const std::vector<TDefTarif1>& l = list >= 1 && list <= 3 ? MiningLists[list - 1] : MainList;
  for (const auto& e : l)
    if (e.Code == code) return &e;
  return fallback;
}

int TTarifPnr::IndexOfTariff(std::string_view code) const {
  for (std::size_t i = 0; i < MainList.size(); ++i)
    if (MatchesWithAlias(MainList[i], code)) return static_cast<int>(i);
  return -1;
}

void TTarifPnr::SetTariffValue(std::string_view code, int list, double rate) {
  const bool mining = list >= 1 && list <= 3;
  std::vector<TDefTarif1>& l = mining ? MiningLists[list - 1] : MainList;
  for (auto& e : l) {
    if (mining ? e.Code == code : MatchesWithAlias(e, code)) {
      e.Rate = rate;
      return;
    }
  }
  l.push_back({std::string(code), rate, 0});
}

void TTarifPnr::SetRate130(double rate) { SetTariffValue("ТСП1-130", 0, rate); }

void TTarifPnr::ApplyParameters(const TPnrGroups& groups, const TPnrRebuild& how) {
  const bool altTables = how.AltTables;
  if (how.Flat) {
    MainList.clear();
    for (auto& l : MiningLists) l.clear();
    const auto fill = [](std::vector<TDefTarif1>& list, std::string_view prefix, int lo, int hi,
                         double rate) {
      for (int n = lo; n <= hi; ++n) list.push_back({Code(prefix, n), rate, 0});
    };
    const auto rate = [](const TWageGroupFigures& g) { return RoundToDecimals(2, g.Wage / g.Hours); };
    if (groups.Main.Hours != 0) {
      Groups.Main = groups.Main;
      fill(MainList, "ТСП1-", 109, 130, rate(groups.Main));
    }
    if (groups.E.Hours != 0) {
      Groups.E = groups.E;
      fill(MainList, "ТСП2-", 201, 254, rate(groups.E));
    }
    if (groups.Ges.Hours != 0) {
      Groups.Ges = groups.Ges;
      fill(MainList, "ТСП3-", 300, 371, rate(groups.Ges));
    }
    for (int k = 0; k < 3; ++k) {
      if (groups.Mining[k].Hours == 0) continue;
      Groups.Mining[k] = groups.Mining[k];
      fill(MiningLists[k], "ТСП1-", 109, 129, rate(groups.Mining[k]));
    }
    SwitchGridTables(altTables);
    for (int k = 0; k < 3; ++k)
      MiningGrids[k].ApplyAverageWage(true, groups.Mining[k].Wage, groups.Mining[k].Grade,
                                      groups.Mining[k].Hours);
    return;
  }
  TRazriad grades = MakeRazriadGos(0);
  if (!how.BaseIs8) grades.SelectCoefficientTable(1);
  TRazriad r260543(TRazriadKind::R260543);
  const auto apply = [](TRazriad& table, const TWageGroupFigures& g) {
    table.ApplyAverageWage(false, g.Wage, g.Grade, g.Hours);
  };
  const auto fillByGrade = [](std::vector<TDefTarif1>& list, const TRazriad& table, std::string_view prefix,
                              int lo, int hi) {
    for (int n = lo; n <= hi; ++n)
      list.push_back({Code(prefix, n), table.RateForGrade(GradeOfCommissioningTariff(n)), 0});
  };
  MainList.clear();
  Groups.Main = groups.Main;
  apply(grades, groups.Main);
  fillByGrade(MainList, grades, "ТСП1-", 109, 129);
  apply(r260543, groups.Main);
  MainList.push_back({"ТСП1-130", r260543.RateForGrade(6), 0});
  const auto switchTo24 = [&grades] {
    grades.Rates.fill(0);
    grades.Coefficients = *FindCoefficientTable(24);
    grades.ScaleKind = 8;
  };
  Groups.E = groups.E;
  switchTo24();
  apply(grades, groups.E);
  fillByGrade(MainList, grades, "ТСП2-", 201, 254);
  Groups.Ges = groups.Ges;
  switchTo24();
  apply(grades, groups.Ges);
  fillByGrade(MainList, grades, "ТСП3-", 300, 371);
  SwitchGridTables(altTables);
  for (int k = 0; k < 3; ++k) {
    MiningLists[k].clear();
    Groups.Mining[k] = groups.Mining[k];
    apply(MiningGrids[k], groups.Mining[k]);
    fillByGrade(MiningLists[k], MiningGrids[k], "ТСП1-", 109, 129);
  }
}

void TTarifPnr::ApplyParametersToPart(const TPnrGroups& groups, const TPnrRebuild& how, int part) {
  TTarifPnr temp = *this;
  temp.ApplyParameters(groups, how);
  CopyPart(temp, part);
}

void TTarifPnr::CopyPart(const TTarifPnr& source, int part) {
  const auto copyEntries = [this, &source](bool (*test)(std::string_view)) {
    for (const auto& e : source.MainList) {
      if (!test(e.Code)) continue;
      const int i = IndexOfTariff(e.Code);
      if (i < 0) {
        MainList.push_back(e);
      } else {
        MainList[static_cast<std::size_t>(i)].Rate = e.Rate;
        MainList[static_cast<std::size_t>(i)].Coefficient = e.Coefficient;
      }
    }
  };
  const auto copyMining = [this, &source](int k) {
    MiningLists[k] = source.MiningLists[k];
    Groups.Mining[k] = source.Groups.Mining[k];
    MiningGrids[k].CopyFrom(source.MiningGrids[k], false, 1);
  };
  switch (part) {
    case 0:
      Comment = source.Comment;
      CommentE = source.CommentE;
      CommentG = source.CommentG;
      CommentL = source.CommentL;
      CommentPov = source.CommentPov;
      CommentPod = source.CommentPod;
      CommentOut = source.CommentOut;
      MainList = source.MainList;
      Groups.Main = source.Groups.Main;
      Groups.E = source.Groups.E;
      Groups.Ges = source.Groups.Ges;
      for (int k = 0; k < 3; ++k) copyMining(k);
      break;
    case 1:
      copyEntries(IsMainCode);
      Groups.Main = source.Groups.Main;
      Comment = source.Comment;
      break;
    case 2:
      copyEntries(IsECode);
      Groups.E = source.Groups.E;
      CommentE = source.CommentE;
      break;
    case 3:
      copyEntries(IsGesCode);
      Groups.Ges = source.Groups.Ges;
      CommentG = source.CommentG;
      break;
    case 4:
      copyMining(0);
      CommentPov = source.CommentPov;
      break;
    case 5:
      copyMining(1);
      CommentPod = source.CommentPod;
      break;
    case 6:
      copyMining(2);
      CommentOut = source.CommentOut;
      break;
    case 7:
      for (int k = 0; k < 3; ++k) copyMining(k);
      CommentL = source.CommentL;
      CommentPov = source.CommentPov;
      CommentPod = source.CommentPod;
      CommentOut = source.CommentOut;
      break;
    default:
      break;
  }
}

bool TTarifPnr::FillMissingTariffs() {
  bool added = false;
  const auto complete = [this, &added](int list, std::string_view prefix, int family, int lo, int hi) {
    std::vector<TDefTarif1>& l = list == 0 ? MainList : MiningLists[list - 1];
    for (int n = lo; n <= hi; ++n) {
      const std::string code = Code(prefix, n);
      bool present = false;
      for (const auto& e : l)
        if (list == 0 ? MatchesWithAlias(e, code) : e.Code == code) present = true;
      if (present) continue;
      const int rep = TariffNumberForGrade(family, GradeOfCommissioningTariff(n));
      const TDefTarif1* source = FindTariff(Code(prefix, rep), list);
      const double rate = source ? source->Rate : 0;
      l.push_back({code, rate, 0});
      added = true;
    }
  };
  complete(0, "ТСП1-", 0, 109, 129);
  complete(0, "ТСП2-", 1, 201, 254);
  complete(0, "ТСП3-", 2, 300, 371);
  for (int k = 1; k <= 3; ++k) complete(k, "ТСП1-", 3 + k, 109, 129);
  return added;
}

void TTarifPnr::RebuildMiningList(int k) {
  if (k < 1 || k > 3) return;
  const TRazriad& grid = MiningGrids[k - 1];
  Groups.Mining[k - 1] = {grid.MonthlyWage, grid.BaseGrade, grid.MonthHours};
  std::vector<TDefTarif1>& l = MiningLists[k - 1];
  l.clear();
  for (int n = 109; n <= 129; ++n)
    l.push_back({Code("ТСП1-", n), grid.RateForGrade(GradeOfCommissioningTariff(n)), 0});
}

const TWageGroupFigures& TTarifPnr::Group(int type, int kind) const {
  if (type == 1) return Groups.E;
  if (type == 2) return Groups.Ges;
  if (type == 0 && kind >= 1 && kind <= 3) return Groups.Mining[kind - 1];
  return Groups.Main;
}

std::string TTarifPnr::BasisTextRu(int type, int kind) const {
  return FormatBasis(Group(type, kind), " часа ", " по разряду ");
}

std::string TTarifPnr::BasisTextUa(int type, int kind) const {
  return FormatBasis(Group(type, kind), " годин ", " за розрядом ");
}

std::string TTarifPnr::BasisHtmlCells(int /*language*/, int type, int kind, int mode,
                                      std::string_view name) const {
  const TWageGroupFigures& g = Group(type, kind);
  std::string out;
  if (mode == -1) out += "<td align=left>&nbsp;" + std::string(name) + "</td>";
  out += "<td align=center>" + FormatFloatLocale("#,##0.######", g.Wage) + "</td>";
  out += "<td align=center>" + FormatFloatLocale("#,##0.####", g.Hours) + "</td>";
  out += "<td align=center>" + FormatFloatLocale("#0.0##", g.Grade) + "</td>";
  return out;
}

void TTarifPnr::WriteToStream(TStream& stream) const {
  TMemoryStream block;
  const auto emit = [&](std::int16_t tag) {
    WriteTaggedBlock(block, stream, tag);
    block.Clear();
  };
  WriteEntries(block, MainList);
  emit(1);
  WriteGroup(block, Groups.Main);
  emit(2);
  WriteGroup(block, Groups.E);
  emit(3);
  StrToStream(block, Comment);
  emit(4);
  WriteGroup(block, Groups.Ges);
  emit(5);
  for (const auto& g : Groups.Mining) WriteGroup(block, g);
  for (const auto& l : MiningLists) WriteEntries(block, l);
  emit(6);
  for (const auto& grid : MiningGrids) grid.WriteToStream(block);
  emit(7);
  for (const std::string* c :
       {&Comment, &CommentE, &CommentG, &CommentL, &CommentPov, &CommentPod, &CommentOut})
    StrToStream(block, *c);
  emit(8);
  WriteTaggedEndMark(stream);
}

bool TTarifPnr::Equals(const TTarifPnr& other) const {
  TMemoryStream a, b;
  WriteToStream(a);
  other.WriteToStream(b);
  return a.View() == b.View();
}

void TTarifPnr::SaveToXml(pugi::xml_node node) const {
  WriteNumber(node, "ZP", Groups.Main.Wage);
  WriteNumber(node, "Trud", Groups.Main.Grade);
  WriteNumber(node, "Chas", Groups.Main.Hours);
  WriteNumber(node, "ZPE", Groups.E.Wage);
  WriteNumber(node, "TrudE", Groups.E.Grade);
  WriteNumber(node, "ChasE", Groups.E.Hours);
  WriteNumber(node, "ZPGES", Groups.Ges.Wage);
  WriteNumber(node, "TrudGES", Groups.Ges.Grade);
  WriteNumber(node, "ChasGES", Groups.Ges.Hours);
  node.append_attribute("Comm").set_value(Comment.c_str());
  node.append_attribute("FCommentE").set_value(CommentE.c_str());
  node.append_attribute("FCommentG").set_value(CommentG.c_str());
  node.append_attribute("FCommentL").set_value(CommentL.c_str());
  node.append_attribute("FCommentPov").set_value(CommentPov.c_str());
  node.append_attribute("FCommentPod").set_value(CommentPod.c_str());
  node.append_attribute("FCommentOut").set_value(CommentOut.c_str());
  WriteNumber(node, "ZPGPOV", Groups.Mining[0].Wage);
  WriteNumber(node, "TrudGPOV", Groups.Mining[0].Grade);
  WriteNumber(node, "ChasGPOV", Groups.Mining[0].Hours);
  WriteNumber(node, "ZPGPODGPOD", Groups.Mining[1].Wage);
  WriteNumber(node, "TrudGPOD", Groups.Mining[1].Grade);
  WriteNumber(node, "ChasGPOD", Groups.Mining[1].Hours);
  WriteNumber(node, "ZPGOUT", Groups.Mining[2].Wage);
  WriteNumber(node, "TrudGOUT", Groups.Mining[2].Grade);
  WriteNumber(node, "ChasGOUT", Groups.Mining[2].Hours);
  WriteEntriesXml(node, "TR", MainList);
  WriteEntriesXml(node, "POV", MiningLists[0]);
  WriteEntriesXml(node, "POD", MiningLists[1]);
  WriteEntriesXml(node, "OUT", MiningLists[2]);
  MiningGrids[0].SaveToXml(node.append_child("RZPOV"));
  MiningGrids[1].SaveToXml(node.append_child("RZPOD"));
  MiningGrids[2].SaveToXml(node.append_child("RZOUT"));
}

bool TTarifPnr::LoadFromXml(const pugi::xml_node& node, bool addPrefix) {
  // Read into a fresh copy so that a bad number leaves these tariffs whole.
  TTarifPnr next = *this;
  next.Groups = TPnrGroups{};
  for (std::string* c : {&next.Comment, &next.CommentE, &next.CommentG, &next.CommentL, &next.CommentPov,
                         &next.CommentPod, &next.CommentOut})
    c->clear();
  next.MainList.clear();
  for (auto& l : next.MiningLists) l.clear();
  next.ResetGrids();
  if (!node) {
    *this = std::move(next);
    return false;
  }
  XmlReadFloat(node, "ZP", next.Groups.Main.Wage);
  XmlReadFloat(node, "Trud", next.Groups.Main.Grade);
  XmlReadFloat(node, "Chas", next.Groups.Main.Hours);
  XmlReadFloat(node, "ZPE", next.Groups.E.Wage);
  XmlReadFloat(node, "TrudE", next.Groups.E.Grade);
  XmlReadFloat(node, "ChasE", next.Groups.E.Hours);
  XmlReadFloat(node, "ZPGES", next.Groups.Ges.Wage);
  XmlReadFloat(node, "TrudGES", next.Groups.Ges.Grade);
  XmlReadFloat(node, "ChasGES", next.Groups.Ges.Hours);
  next.Comment = node.attribute("Comm").as_string();
  next.CommentE = node.attribute("FCommentE").as_string();
  next.CommentG = node.attribute("FCommentG").as_string();
  next.CommentL = node.attribute("FCommentL").as_string();
  next.CommentPov = node.attribute("FCommentPov").as_string();
  next.CommentPod = node.attribute("FCommentPod").as_string();
  next.CommentOut = node.attribute("FCommentOut").as_string();
  XmlReadFloat(node, "ZPGPOV", next.Groups.Mining[0].Wage);
  XmlReadFloat(node, "TrudGPOV", next.Groups.Mining[0].Grade);
  XmlReadFloat(node, "ChasGPOV", next.Groups.Mining[0].Hours);
  XmlReadFloat(node, "ZPGPODGPOD", next.Groups.Mining[1].Wage);
  XmlReadFloat(node, "TrudGPOD", next.Groups.Mining[1].Grade);
  XmlReadFloat(node, "ChasGPOD", next.Groups.Mining[1].Hours);
  XmlReadFloat(node, "ZPGOUT", next.Groups.Mining[2].Wage);
  XmlReadFloat(node, "TrudGOUT", next.Groups.Mining[2].Grade);
  XmlReadFloat(node, "ChasGOUT", next.Groups.Mining[2].Hours);
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view name = child.name();
    if (name == "RZPOV" || name == "RZPOD" || name == "RZOUT") {
      next.MiningGrids[name == "RZPOV" ? 0 : name == "RZPOD" ? 1 : 2].LoadFromXml(child);
      continue;
    }
    std::vector<TDefTarif1>* list = name.starts_with("TR")    ? &next.MainList
                                    : name.starts_with("POV") ? &next.MiningLists[0]
                                    : name.starts_with("POD") ? &next.MiningLists[1]
                                    : name.starts_with("OUT") ? &next.MiningLists[2]
                                                              : nullptr;
    if (!list || !child.attribute("TI")) continue;
    TDefTarif1 e;
    e.Code = child.attribute("TI").as_string();
    if (addPrefix) e.Code = WithFamilyPrefix(e.Code);
    XmlReadFloat(child, "TS", e.Rate);
    XmlReadFloat(child, "TM", e.Coefficient);
    list->push_back(std::move(e));
  }
  next.FillMissingTariffs();
  *this = std::move(next);
  return true;
}

}  // namespace orven
