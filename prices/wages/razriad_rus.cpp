#include "prices/wages/razriad_rus.h"

#include <charconv>
#include <cmath>
#include <string>

#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "prices/wages/razriad.h"

namespace orven {

namespace {

double R2(double v) { return RoundToDecimals(2, v); }

// The published values at the whole grades 1.0 .. 8.0.
constexpr double kWholeCoefficients[8] = {1.0, 1.085, 1.19, 1.34, 1.54, 1.8, 1.902, 2.05};
constexpr double kFirstGradeTenths[10] = {1.0, 1.008, 1.017, 1.025, 1.034, 1.042, 1.051, 1.059, 1.068, 1.076};
constexpr double kWholeRaises[8] = {1.24, 1.24, 1.26, 1.25, 1.24, 1.24, 1.0, 1.0};
constexpr double kClassFactors[8] = {2.55, 2.35, 2.15, 1.96, 1.76, 1.42, 1.28, 1.15};

// Made-up data: the tenths between two published whole grades lie on the
// straight line between them (3 decimals); above 8.0 the scale stays at
// its value at 8.0.
TGradeTenths Interpolated(const double (&whole)[8]) {
  TGradeTenths t{};
  for (int i = kGradeTenthFirst; i <= kGradeTenthLast; ++i) {
    const int g = i / 10;
    const int tenth = i % 10;
    double v = whole[7];
    if (g < 8) v = RoundToDecimals(3, whole[g - 1] + (whole[g] - whole[g - 1]) * tenth / 10.0);
    t[static_cast<std::size_t>(i - kGradeTenthFirst)] = v;
  }
  return t;
}

struct TTable4 {
  std::string_view Code;
  int Tenth;
};

constexpr TTable4 kTs4[] = {
    {"ТС4-1-1", 10}, {"ТС4-1-2", 20}, {"ТС4-1-3", 30}, {"ТС4-1-4", 40}, {"ТС4-1-5", 50},
    {"ТС4-1-6", 60}, {"ТС4-3-1", 31}, {"ТС4-3-2", 32}, {"ТС4-3-8", 38}, {"ТС4-2-1", 10},
    {"ТС4-2-2", 20}, {"ТС4-2-3", 30}, {"ТС4-2-4", 40}, {"ТС4-2-5", 50}, {"ТС4-2-6", 60},
    {"ТС4-1", 10},   {"ТС4-2", 20},   {"ТС4-4", 40},   {"ТС4-6", 60},
};

struct TTable10 {
  std::string_view Code;
  int Class;
};

constexpr TTable10 kTs10[] = {
    {"ТС10-1-1", 0},  {"ТС10-2-1", 1},  {"ТС10-3-1", 2},  {"ТС10-3-2", 3},  {"ТС10-3-3", 4},
    {"ТС10-30-1", 2}, {"ТС10-30-2", 3}, {"ТС10-30-3", 4}, {"ТС10-31-1", 2}, {"ТС10-31-2", 3},
    {"ТС10-31-3", 4}, {"ТС10-32-1", 2}, {"ТС10-32-2", 3}, {"ТС10-32-3", 4}, {"ТС10-4-1", 5},
    {"ТС10-4-2", 6},  {"ТС10-4-3", 7},  {"ТС10-40-1", 5}, {"ТС10-40-2", 6}, {"ТС10-40-3", 7},
};

bool WholeNumber(std::string_view text, int& value) {
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

TRazriadRUS::TRazriadRUS() { ResetDefaults(); }

void TRazriadRUS::ResetDefaults() {
  Coefficients = Interpolated(kWholeCoefficients);
  for (int i = 0; i < 10; ++i) Coefficients[static_cast<std::size_t>(i)] = kFirstGradeTenths[i];
  RaiseFactors = Interpolated(kWholeRaises);
  for (std::size_t i = 0; i < std::size(kClassFactors); ++i) ClassFactors[i] = kClassFactors[i];
  Wage1 = Wage2 = 1600;
  Grade1 = Grade2 = 4.0;
  Hours1 = Hours2 = 166.25;
  Proportional = false;
  RecomputeGradeIndices();
}

void TRazriadRUS::RecomputeGradeIndices() {
  GradeIndex1 = GradeTenthIndex(Grade1);
  GradeIndex2 = GradeTenthIndex(Grade2);
}

void TRazriadRUS::Assign(const TRazriadRUS& o) {
  *this = o;
  RecomputeGradeIndices();
}

TRusCode TRazriadRUS::ParseCode(std::string_view code) {
  TRusCode r;
  if (code.starts_with("ТС10-")) {
    r.Family = 3;
    for (const TTable10& e : kTs10)
      if (code == e.Code) {
        r.Class = e.Class;
        r.Tenth = 60;
        r.Recognised = true;
        break;
      }
    return r;
  }
  if (code.starts_with("ТС4-")) {
    r.Family = 3;
    for (const TTable4& e : kTs4)
      if (code == e.Code) {
        r.Tenth = e.Tenth;
        r.Recognised = true;
        break;
      }
    return r;
  }
  const bool ts1 = code.starts_with("ТС1-");
  if (!ts1 && !code.starts_with("ТС2-")) return r;
  r.Family = ts1 ? 1 : 2;
  // Four characters of the prefix: "Т" and "С" take two bytes each.
  const std::string_view rest = code.substr(std::string_view("ТС1-").size());
  const std::size_t dash = rest.find('-');
  int a = 0, b = 0;
  if (dash == std::string_view::npos) {
    if (!WholeNumber(rest, a)) return r;
    r.Tenth = 10 * a;
  } else {
    if (!WholeNumber(rest.substr(0, dash), a) || !WholeNumber(rest.substr(dash + 1), b)) return r;
    r.Tenth = 10 * a + b;
  }
  if (r.Tenth < kGradeTenthFirst || r.Tenth > kGradeTenthLast) r.Tenth = kGradeTenthFirst;
  r.Recognised = true;
  return r;
}

double TRazriadRUS::RateForCode(std::string_view code) const {
  const TRusCode p = ParseCode(code);
  if (!p.Recognised || p.Tenth < kGradeTenthFirst || p.Tenth > kGradeTenthLast) return 0;
  const bool second = p.Family == 3;
  const double W = second ? Wage2 : Wage1;
  const double H = second ? Hours2 : Hours1;
  const int d = second ? GradeIndex2 : GradeIndex1;
  const double c = Coefficient(p.Tenth);
  if (d < kGradeTenthFirst || d > kGradeTenthLast) return 0;
  if (Proportional) {
    if (std::fabs(H) <= 1e-4) return c;
    return R2(R2(W / H) * c / Coefficient(d));
  }
  const double f = R2((W / H) / Coefficient(d));
  if (p.Family == 2) return R2(R2(f * c) * Raise(p.Tenth));
  if (p.Family == 3 && p.Class >= 0) return R2(f * ClassFactors[static_cast<std::size_t>(p.Class)]);
  return R2(f * c);
}

void TRazriadRUS::WriteToStream(TStream& stream) const {
  TMemoryStream b;
  b.WriteValue(std::int32_t{Option ? 1 : 0});
  b.WriteValue(std::int32_t{89});
  for (double v : Coefficients) b.WriteValue(v);
  b.WriteValue(std::int32_t{7});
  for (double v : ClassFactors) b.WriteValue(v);
  b.WriteValue(std::int32_t{89});
  for (double v : RaiseFactors) b.WriteValue(v);
  for (double v : {Wage1, Grade1, Hours1, Wage2, Grade2, Hours2}) b.WriteValue(v);
  WriteTaggedBlock(b, stream, 1);
  TMemoryStream p;
  p.WriteValue(std::int32_t{Proportional ? 1 : 0});
  WriteTaggedBlock(p, stream, 2);
  WriteTaggedEndMark(stream);
}

bool TRazriadRUS::Equals(const TRazriadRUS& other) const {
  TMemoryStream a, b;
  WriteToStream(a);
  other.WriteToStream(b);
  return a.View() == b.View();
}

}  // namespace orven
