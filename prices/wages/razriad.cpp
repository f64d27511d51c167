#include "prices/wages/razriad.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/errors.h"
#include "core/markup/xml_util.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "platform/text/delphi_datetime.h"
#include "prices/wages/razriad_ids.h"
#include "prices/wages/special_grids.h"
#include "prices/wages/work_kinds.h"

namespace orven {

namespace {

constexpr int kLookupLast = 80;
constexpr const char* kXmlNumberMask = "#0.0########";

struct TKindValues {
  TRazriadKind Kind;
  int Table;
  double Wage;
  double Grade;
  double Hours;
  std::string_view Id;
  int SpecialRow;  // loaded after construction, or -1
};

constexpr TKindValues kKinds[] = {
    {TRazriadKind::Gos0, 17, 23812.34, 3.8, 166.83, kIdRazriadGos[0], -1},
    {TRazriadKind::Gos1, 17, 23812.34, 3.8, 166.83, kIdRazriadGos[1], -1},
    {TRazriadKind::Gos2, 17, 29289.1782, 3.8, 166.83, kIdRazriadGos[2], -1},
    {TRazriadKind::Gos3, 17, 47503.237066, 3.8, 166.83, kIdRazriadGos[3], -1},
    {TRazriadKind::Gos4, 17, 29289.1782, 3.8, 166.83, kIdRazriadGos[4], -1},
    {TRazriadKind::Gos5, 17, 47503.237066, 3.8, 166.83, kIdRazriadGos[5], -1},
    {TRazriadKind::Gos6, 17, 34289.7696, 3.8, 166.83, kIdRazriadGos[6], -1},
    {TRazriadKind::MinProm, 2, 16226.06, 3.8, 166.83, kIdRazriadMinProm, -1},
    {TRazriadKind::MinPromVred, 3, 16226.06, 3.8, 166.83, kIdRazriadMinPromVred, -1},
    {TRazriadKind::Verho, 4, 20412.45, 3.8, 166.83, kIdRazriadVerho, -1},
    {TRazriadKind::R260543, 5, 16226.06, 3.8, 166.83, kIdRazriad260543, -1},
    {TRazriadKind::Vodolazy, 11, 20218.13, 3.0, 166.83, kIdRazriadVodolazy, -1},
    {TRazriadKind::ShahtPov, 6, 21838.55, 3.8, 166.83, kIdRazriadShahtPov, -1},
    {TRazriadKind::ShahtStvol, 7, 21838.55, 3.8, 166.83, kIdRazriadShahtStvol, -1},
    {TRazriadKind::ShahtPod0, 8, 48772.85, 3.8, 125.5, kIdRazriadShahtPod0, -1},
    {TRazriadKind::ShahtPod1, 9, 53557.8, 3.8, 125.5, kIdRazriadShahtPod1, -1},
    {TRazriadKind::ShahtPod2, 10, 57504.92, 3.8, 125.5, kIdRazriadShahtPod2, -1},
    {TRazriadKind::R260519, 12, 23812.34, 3.8, 166.83, kIdRazriad260519, -1},
    {TRazriadKind::Lift, 16, 23812.34, 3.8, 166.83, kIdRazriadLift, -1},
    {TRazriadKind::Lvov, 15, 10446.89, 3.8, 166.83, kIdRazriadLvov, 1},
    {TRazriadKind::UranPov, 19, 23794.25, 3.8, 166.83, kIdRazriadUranPov, -1},
    {TRazriadKind::UranPod, 20, 38465.04, 3.8, 150.6, kIdRazriadUranPod, -1},
};

const TKindValues* FindKind(TRazriadKind kind) {
  for (const auto& k : kKinds)
    if (k.Kind == kind) return &k;
  return nullptr;
}

bool IsLinearScale(int scaleKind) { return scaleKind == 3 || scaleKind == 6; }

double Frac(double x) { return x - std::trunc(x); }

std::string CommentForXml(std::string_view text) {
  std::string s(text);
  for (char& c : s)
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  return s;
}

void WriteNumber(pugi::xml_node node, const char* name, double value) {
  node.append_attribute(name).set_value(FormatFloatPoint(kXmlNumberMask, value).c_str());
}

}  // namespace

int GradeTenthIndex(double grade) { return static_cast<int>(std::nearbyint(grade * 10)); }

TRazriad::TRazriad(int table, double monthlyWage, double baseGrade, double monthHours) {
  CalcDate = Today();
  ScaleKind = ScaleKindOfTable(table);
  if (const TGradeTenths* t = FindCoefficientTable(table)) Coefficients = *t;
  ApplyAverageWage(false, monthlyWage, baseGrade, monthHours);
  IdText.clear();
  Comment.clear();
}

TRazriad::TRazriad(TRazriadKind kind) : TRazriad(0, 0, 0, 0) {
  kind_ = kind;
  const TKindValues* k = FindKind(kind);
  if (!k) {
    // A plain or empty table: no coefficients, no figures.
    ScaleKind = kind == TRazriadKind::Empty ? 0 : 2;
    return;
  }
  *this = TRazriad(k->Table, k->Wage, k->Grade, k->Hours);
  kind_ = kind;
  defaultTable_ = k->Table;
  IdText = std::string(k->Id);
  if (k->SpecialRow >= 0) LoadSpecialGrid(k->SpecialRow);
}

TRazriad MakeRazriadGos(int variant) {
  if (variant < 0 || variant > 6) return TRazriad(TRazriadKind::Empty);
  return TRazriad(static_cast<TRazriadKind>(static_cast<int>(TRazriadKind::Gos0) + variant));
}

void TRazriad::ApplyAverageWage(bool flat, double monthlyWage, double baseGrade, double monthHours) {
  MonthlyWage = monthlyWage;
  BaseGrade = baseGrade;
  MonthHours = monthHours;
  if (monthHours == 0) return;
  const double r = monthlyWage / monthHours;
  if (flat) {
    Rates.fill(RoundToDecimals(2, r));
    Comment.clear();
    return;
  }
  const int b = GradeTenthIndex(baseGrade);
  if (b < kGradeTenthFirst || b > kLookupLast || Coefficient(b) == 0) return;
  if (IsLinearScale(ScaleKind)) {
    const double m = r / Coefficient(b);
    for (int t = 10; t <= 80; t += 10) RateAt(t) = m * Coefficient(t);
    for (int t = 10; t <= 70; t += 10) {
      const double s = (Rate(t + 10) - Rate(t)) / 10;
      if (s < 0) continue;
      for (int u = t + 1; u <= t + 9; ++u) RateAt(u) = Rate(u - 1) + s;
    }
    for (int t = 10; t <= 80; ++t) RateAt(t) = RoundToDecimals(t % 10 == 0 ? 2 : 3, Rate(t));
  } else if (ScaleKind == 10 || ScaleKind == 11) {
    const double m = r / Coefficient(b);
    for (int t = kGradeTenthFirst; t <= kGradeTenthLast; ++t)
      RateAt(t) = RoundToDecimals(2, m * Coefficient(t));
    RateAt(b) = RoundToDecimals(2, r);
  } else {
    RateAt(b) = RoundToDecimals(2, r);
    const double m = RoundToDecimals(2, Rate(b) / Coefficient(b));
    for (int t = kGradeTenthFirst; t <= kGradeTenthLast; ++t)
      if (t != b) RateAt(t) = RoundToDecimals(2, m * Coefficient(t));
  }
  Comment.clear();
}

bool TRazriad::IsDefault() const {
  if (defaultTable_ == 0) return true;
  const TGradeTenths& table = *FindCoefficientTable(defaultTable_);
  for (std::size_t i = 0; i < table.size(); ++i)
    if (std::abs(Coefficients[i] - table[i]) > 1e-6) return false;
  return true;
}

double TRazriad::Lookup(const TGradeTenths& values, double grade) {
  const auto at = [&](int t) { return values[static_cast<std::size_t>(t - kGradeTenthFirst)]; };
  const double x = grade * 10;
  if (grade >= 1.0 && grade <= 8.0) {
    const double f = Frac(RoundToDecimals(4, x));
    if (f != 0) {
      const int i = static_cast<int>(std::trunc(x));
      return at(i) + f * (at(std::min(i + 1, kLookupLast)) - at(i));
    }
  }
  const double rounded = std::nearbyint(x);
  const int i = !(rounded >= kGradeTenthFirst) ? kGradeTenthFirst
                : rounded > kLookupLast        ? kLookupLast
                                               : static_cast<int>(rounded);
  return at(i);
}

double TRazriad::RateForGrade(double grade) const { return Lookup(Rates, grade); }
double TRazriad::CoefficientForGrade(double grade) const { return Lookup(Coefficients, grade); }

double TRazriad::RateForTrialWage(double grade, double monthlyWage, double baseGrade,
                                  double monthHours) const {
  const int b = GradeTenthIndex(baseGrade);
  if (b < kGradeTenthFirst || b > kLookupLast || Coefficient(b) == 0 || monthHours == 0) return 0;
  const int t = GradeTenthIndex(grade);
  if (t < kGradeTenthFirst || t > kLookupLast) return 0;
  const double r = monthlyWage / monthHours;
  if (IsLinearScale(ScaleKind)) {
    const double m = r / Coefficient(b);
    const int lo = t / 10 * 10;
    if (t == lo) return RoundToDecimals(2, m * Coefficient(lo));
    const int hi = lo + 10;
    const double s = (m * Coefficient(hi) - m * Coefficient(lo)) / 10;
    return RoundToDecimals(3, m * Coefficient(lo) + (t - lo) * s);
  }
  if (ScaleKind == 10 || ScaleKind == 11) {
    if (t == b) return RoundToDecimals(2, r);
    return RoundToDecimals(2, r / Coefficient(b) * Coefficient(t));
  }
  const double r2 = RoundToDecimals(2, r);
  if (t == b) return r2;
  return RoundToDecimals(2, RoundToDecimals(2, r2 / Coefficient(b)) * Coefficient(t));
}

double TRazriad::GradeForCoefficient(double q) const {
  if (q == 0) return 0;
  int i = 10;
  while (i <= 80 && !(Coefficient(i) >= q)) i += 10;
  if (i > 80) return 8.0;
  if (i == 10) return 1.0;
  const double d = Coefficient(i) - Coefficient(i - 10);
  if (d == 0) return -1;
  return RoundToDecimals(IsLinearScale(ScaleKind) ? 2 : 1, (i - 10) / 10.0 + (q - Coefficient(i - 10)) / d);
}

double TRazriad::GradeForWage(double monthlyWage, double monthHours) const {
  if (monthHours == 0) return 0;
  const double r = RoundToDecimals(2, monthlyWage / monthHours);
  int i = 10;
  while (i <= 80 && !(Rate(i) >= r)) i += 10;
  if (i > 80) return 8.0;
  if (i == 10) return 1.0;
  const double s = (Rate(i) - Rate(i - 10)) / 10;
  if (s == 0) return -1;
  const double n = RoundToDecimals(0, (Rate(i) - r) / s);
  return RoundToDecimals(1, (i - n) / 10);
}

void TRazriad::SetRate(int tenth, double value) {
  if (tenth < kGradeTenthFirst || tenth > kLookupLast) return;
  RateAt(tenth) = RoundToDecimals(IsLinearScale(ScaleKind) ? 3 : 2, value);
}

void TRazriad::SetCoefficient(int tenth, double value) {
  if (tenth < kGradeTenthFirst || tenth > kLookupLast) return;
  CoefAt(tenth) = value;
}

void TRazriad::ScaleUpperGrades(double factor) {
  for (int t = 50; t <= 60; ++t) RateAt(t) = RoundToDecimals(2, Rate(10) * Coefficient(t) * factor);
}

void TRazriad::SelectCoefficientTable(int table) {
  const TGradeTenths* t = FindCoefficientTable(table);
  if (!t) return;
  ScaleKind = ScaleKindOfTable(table);
  Rates.fill(0);
  Coefficients = *t;
}

void TRazriad::SelectCoefficientVariant(int variant) {
  struct TVariant {
    int Table;
    int Scale;
  };
  static constexpr TVariant kVariants[8] = {{17, 8}, {2, 3}, {16, 6}, {6, 4},
                                            {13, 5}, {8, 7}, {1, 2},  {19, 9}};
  int index = variant & 0x7F;
  if (index > 7) index = 6;
  const TVariant& v = kVariants[index];
  Coefficients = *FindCoefficientTable(v.Table);
  ScaleKind = v.Scale;
}

void TRazriad::CopyFrom(const TRazriad& source, bool scaled, double factor) {
  ScaleKind = source.ScaleKind;
  if (scaled) {
    Coefficients = source.Coefficients;
    const double wage = RoundToDecimals(IsLinearScale(ScaleKind) ? 3 : 2, source.MonthlyWage * factor);
    ApplyAverageWage(false, wage, source.BaseGrade, source.MonthHours);
  } else {
    Rates = source.Rates;
    Coefficients = source.Coefficients;
    MonthlyWage = source.MonthlyWage;
    BaseGrade = source.BaseGrade;
    MonthHours = source.MonthHours;
  }
  Comment = source.Comment;
}

void TRazriad::LoadSpecialGrid(int row) {
  const TSpecialSetka* grid = FindSpecialGrid(row);
  if (!grid) return;
  Rates = grid->Rates;
  const auto cut = grid->DateText.find("\n(");
  Comment = cut == std::string::npos ? grid->DateText : grid->DateText.substr(0, cut);
  MonthlyWage = grid->MonthlyWage;
  BaseGrade = grid->BaseGrade;
  MonthHours = grid->MonthHours;
}

void TRazriad::WriteToStream(TStream& stream) const {
  TMemoryStream block;
  for (std::size_t i = 0; i < Rates.size(); ++i) {
    block.WriteValue(Rates[i]);
    block.WriteValue(Coefficients[i]);
  }
  block.WriteValue(MonthlyWage);
  block.WriteValue(BaseGrade);
  block.WriteValue(MonthHours);
  WriteTaggedBlock(block, stream, 1);
  block.Clear();
  block.WriteValue(static_cast<std::int32_t>(ScaleKind));
  WriteTaggedBlock(block, stream, 2);
  block.Clear();
  StrToStream(block, Comment);
  WriteTaggedBlock(block, stream, 3);
  WriteTaggedEndMark(stream);
}

bool TRazriad::Equals(const TRazriad& other) const {
  TMemoryStream a, b;
  WriteToStream(a);
  other.WriteToStream(b);
  return a.View() == b.View();
}

void TRazriad::SaveToXml(pugi::xml_node node) const {
  node.append_attribute("VO").set_value(ScaleKind);
  WriteNumber(node, "ZP", MonthlyWage);
  WriteNumber(node, "Trud", BaseGrade);
  WriteNumber(node, "Chas", MonthHours);
  node.append_attribute("Comm").set_value(CommentForXml(Comment).c_str());
  for (int t = kGradeTenthFirst; t <= kGradeTenthLast; ++t) {
    pugi::xml_node row = node.append_child(("TR" + std::to_string(t)).c_str());
    row.append_attribute("TI").set_value(t);
    WriteNumber(row, "TS", Rate(t));
    WriteNumber(row, "TM", Coefficient(t));
  }
}

bool TRazriad::LoadFromXml(const pugi::xml_node& node) {
  if (!node) return false;
  // Read into a copy so that a bad number leaves this table whole.
  TRazriad next = *this;
  next.ScaleKind = XmlReadIntAttr(node, "VO");
  XmlReadFloat(node, "ZP", next.MonthlyWage);
  XmlReadFloat(node, "Trud", next.BaseGrade);
  XmlReadFloat(node, "Chas", next.MonthHours);
  next.Comment = node.attribute("Comm").as_string();
  for (pugi::xml_node row = node.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element || !row.attribute("TI")) continue;
    const int t = XmlReadIntAttr(row, "TI");
    if (t < kGradeTenthFirst || t > kGradeTenthLast) continue;
    double rate = 0, coef = 0;
    XmlReadFloat(row, "TS", rate);
    XmlReadFloat(row, "TM", coef);
    next.RateAt(t) = rate;
    next.CoefAt(t) = coef;
  }
  *this = std::move(next);
  return true;
}

std::string TRazriad::BasisTextRu() const {
  return "  " + FormatFloatLocale("#,##0.00####", MonthlyWage) + " грн." + " за " +
         FormatFloatLocale("#,##0.####", MonthHours) + " часа " + " по разряду " +
         FormatFloatLocale("#0.0##", BaseGrade);
}

std::string TRazriad::BasisTextUa() const {
  return "  " + FormatFloatLocale("#,##0.00####", MonthlyWage) + " грн." + " за " +
         FormatFloatLocale("#,##0.####", MonthHours) + " години " + " за розрядом " +
         FormatFloatLocale("#0.0##", BaseGrade);
}

std::string TRazriad::BasisHtmlRow(int language, int workKind, int mode) const {
  std::string out;
  if (mode == -1) out += "<td align=left>&nbsp;" + WorkKindName(workKind, language) + "</td>";
  out += "<td align=center>" + FormatFloatLocale("#,##0.00####", MonthlyWage) + "</td>";
  out += "<td align=center>" + FormatFloatLocale("#,##0.####", MonthHours) + "</td>";
  out += "<td align=center>" + FormatFloatLocale("#0.0##", BaseGrade) + "</td>";
  return out;
}

}  // namespace orven
