#include "calc/engine/tariff_code.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace orven {

namespace {

struct TPrefixKind {
  std::string_view Prefix;
  int Kind;
};

constexpr std::array<TPrefixKind, 28> kPrefixes{{
    {"ТСО", 1},   {"ТСП4", 1},  {"ТС32", 2},  {"ТС1", 3},   {"ТС2", 4},   {"ТС5", 5},   {"ТС3", 6},
    {"ТСП1", 7},  {"ТС6", 11},  {"ТС7", 12},  {"ТС8", 13},  {"ТС9", 14},  {"ТС10", 15}, {"ТС11", 18},
    {"ТСП2", 19}, {"ТС12", 20}, {"ТС13", 21}, {"ТСП3", 22}, {"ТС23", 23}, {"ТС24", 24}, {"ТС25", 25},
    {"ТС26", 26}, {"ТС27", 27}, {"ТС41", 31}, {"ТС42", 32}, {"ТС43", 33}, {"ТС70", 34}, {"ТС72", 35},
}};

// The grade text: "3-8", "3.8" and "3,8" all read 3.8; a letter O (Latin or
// Cyrillic, either case) typed for a zero reads as 0.
bool ReadGrade(std::string_view text, double& grade) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' || c == ',') {
      s += '.';
    } else if (c == 'O' || c == 'o') {
      s += '0';
    } else if (text.substr(i, 2) == "О" || text.substr(i, 2) == "о") {
      s += '0';
      ++i;
    } else {
      s += c;
    }
  }
  if (s.empty()) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
  grade = v;
  return true;
}

}  // namespace

TTariffCode ParseTariffCode(std::string_view code, int variant) {
  TTariffCode r;
  const auto dash = code.find('-');
  if (dash == std::string_view::npos) return r;
  const std::string_view prefix = code.substr(0, dash);
  for (const auto& p : kPrefixes) {
    if (p.Prefix == prefix) {
      r.Kind = p.Kind;
      break;
    }
  }
  const std::string_view rest = code.substr(dash + 1);
  if (!rest.empty() && !ReadGrade(rest, r.Grade)) r.Grade = 1.0;
  if (r.Kind == 7) {
    if (std::abs(r.Grade - 130.0) < 1e-9) {
      r.Kind = 8;
    } else if (variant >= 1 && variant <= 3) {
      r.Kind = 27 + variant;
    }
  }
  return r;
}

double GradeOfCommissioningTariff(int n) {
  struct TGradeNumbers {
    double Grade;
    std::vector<int> Numbers;
  };
  static const std::array<TGradeNumbers, 6> kGrades{{
      {1, {203, 227, 229}},
      {2, {127, 204, 209, 218, 246, 307, 332, 337, 342, 349, 358}},
      {3, {125, 126, 129, 205, 210, 216, 217, 219, 225, 230, 245, 306,
           312, 318, 321, 323, 330, 331, 336, 341, 348, 357, 362, 367}},
      {4, {118, 121, 124, 206, 211, 214, 220, 223, 228, 253, 302, 305,
           311, 320, 328, 335, 340, 344, 347, 356, 361, 368, 369}},
      {5, {117, 120, 123, 207, 212, 221, 224, 226, 231, 244, 301, 304, 310,
           314, 315, 319, 324, 325, 327, 334, 339, 346, 355, 360, 366, 370}},
      {7, {128, 232, 317}},
  }};
  for (const auto& g : kGrades)
    for (int m : g.Numbers)
      if (m == n) return g.Grade;
  return 6.0;
}

}  // namespace orven
