// Norm-code series: tables, code mapping and the rate items' code tests.

#include "model/rascenka/norm_code_series.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>
#include <vector>

#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rate_code_services.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

struct TCodePair {
  std::string oldCode;
  std::string newCode;
};

constexpr std::array<std::pair<const char*, const char*>, 11> kWholeCodes{{
    {"Е30-11-1", "КБ30-9-1"},
    {"Е30-11-2", "КБ30-9-2"},
    {"Е30-12-1", "КБ30-9-3"},
    {"Е30-12-2", "КБ30-9-4"},
    {"Е30-78-1", "КБ30-78-1"},
    {"Е30-78-2", "КБ30-78-2"},
    {"Е30-78-3", "КБ30-91-1"},
    {"Е30-78-4", "КБ30-91-2"},
    {"Е30-78-5", "КБ30-91-3"},
    {"Е30-78-6", "КБ30-91-4"},
    {"Е30-79-1", "КБ30-79-1"},
}};

// The prefix table in its stored order: Е30 collections, ЕД30 collections,
// then the new collections without an old counterpart.
std::vector<TCodePair> MakePrefixes() {
  std::vector<std::pair<int, int>> e30{
      {3, 1},   {4, 2},   {5, 3},   {6, 4},   {7, 5},   {8, 6},   {9, 7},   {10, 8},  {13, 12}, {14, 13},
      {15, 14}, {16, 15}, {17, 16}, {18, 17}, {19, 20}, {20, 21}, {21, 22}, {25, 24}, {26, 25}, {27, 32},
      {28, 33}, {29, 34}, {30, 35}, {35, 36}, {36, 37}, {37, 38}, {38, 39}, {39, 40}, {40, 41}, {41, 42},
      {42, 43}, {43, 44}, {44, 45}, {45, 46}, {46, 52}, {48, 53}, {49, 54}, {50, 55}};
  for (int n = 51; n <= 73; ++n) e30.emplace_back(n, n + 11);
  for (auto [n, m] : {std::pair{74, 86}, std::pair{75, 87}, std::pair{76, 88}, std::pair{77, 89},
                      std::pair{80, 92}, std::pair{81, 93}})
    e30.emplace_back(n, m);
  for (int n = 82; n <= 93; ++n) e30.emplace_back(n, n + 13);
  const std::vector<std::pair<int, int>> ed30{{100, 18}, {101, 19}, {102, 47}, {103, 48}, {104, 49},
                                              {105, 50}, {106, 51}, {94, 56},  {95, 57},  {96, 58},
                                              {97, 59},  {98, 60},  {99, 61}};
  std::vector<TCodePair> t;
  for (auto [n, m] : e30) t.push_back({"Е30-" + std::to_string(n), "КБ30-" + std::to_string(m)});
  for (auto [n, m] : ed30) t.push_back({"ЕД30-" + std::to_string(n), "КБ30-" + std::to_string(m)});
  for (int m : {10, 11, 85, 90, 94}) t.push_back({"", "КБ30-" + std::to_string(m)});
  return t;
}

const std::vector<TCodePair>& Prefixes() {
  static const std::vector<TCodePair> table = MakePrefixes();
  return table;
}

constexpr std::array<std::pair<const char*, const char*>, 7> kLetters{{
    {"Е", "КБ"},
    {"ЕН", "КБ"},
    {"ЕД", "КБ"},
    {"М", "КМ"},
    {"РН", "КР"},
    {"В", "КВ"},
    {"П", "КП"},
}};

constexpr std::array<const char*, 9> kNeverConverted{"Е35-", "Е26-", "Е6-",  "Е8-", "Е10-",
                                                     "Е11-", "Е15-", "Е22-", "Е27-"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string ByLetters(std::string_view code) {
  const std::size_t hyphen = code.find('-');
  const std::string_view book = code.substr(0, hyphen);
  const std::string letters = SeriesCodeLetters(book);
  for (auto [from, to] : kLetters) {
    if (letters != from) continue;
    // The rest is what follows the book part as written, leading zeros
    // and all, so that "00В12-1" gives "КВ12-1".
    return std::string(to) + SeriesCodeDigits(book) + std::string(code.substr(book.size()));
  }
  return std::string(code);
}

}  // namespace

std::string SeriesCodeLetters(std::string_view code) {
  const std::string s = StripLeadingZeros(code);
  std::size_t end = s.size();
  while (end > 0 && IsDigit(s[end - 1])) --end;
  return s.substr(0, end);
}

std::string SeriesCodeDigits(std::string_view code) {
  const std::string s = StripLeadingZeros(code);
  const std::size_t at = s.find_first_of("-0123456789");
  return at == std::string::npos ? std::string() : s.substr(at);
}

std::string MapRateCodeToNewSeries(std::string_view code) {
  if (code.starts_with("Е30") || code.starts_with("ЕД30")) {
    for (auto [from, to] : kWholeCodes)
      if (code == from && *to != '\0') return to;
    const std::size_t first = code.find('-');
    const std::size_t second = first == std::string_view::npos ? first : code.find('-', first + 1);
    if (second != std::string_view::npos) {
      const std::string_view prefix = code.substr(0, second);
      for (const TCodePair& p : Prefixes())
        if (!p.oldCode.empty() && p.oldCode == prefix) return p.newCode + std::string(code.substr(second));
    }
  }
  for (const char* never : kNeverConverted)
    if (code.starts_with(never)) return std::string(code);
  return ByLetters(code);
}

std::string MapCorrectionCode(std::string_view code) { return ByLetters(code); }

std::string GetNormCollectionCode(const TKvRascenka& item) {
  const std::string form = Utf8ToCp1251(NormalizeRateCode(item.Obosnov));
  return StripLeadingZeros(Cp1251ToUtf8(form.substr(0, std::min<std::size_t>(8, form.size()))));
}

namespace {

// "<letter><n>" with n from 1 to `last`.
bool IsNumberedCollection(std::string_view code, std::string_view letter, int last) {
  if (!code.starts_with(letter)) return false;
  const std::string_view digits = code.substr(letter.size());
  if (digits.empty() || digits.size() > 2 || digits.front() == '0' ||
      !std::all_of(digits.begin(), digits.end(), IsDigit))
    return false;
  const int n = std::stoi(std::string(digits));
  return n >= 1 && n <= last;
}

}  // namespace

bool IsRestorationNorm(const TKvRascenka& item) {
  std::string code = GetNormCollectionCode(item);
  if (code.starts_with("КВ")) code.erase(0, std::string_view("К").size());
  return IsNumberedCollection(code, "В", 30);
}

bool IsRepairNorm(const TKvRascenka& item) {
  return item.VidZatrat == 2 || IsNumberedCollection(GetNormCollectionCode(item), "П", 9);
}

bool IsSpecialPosition(const TKvRascenka& item) {
  return item.TipRasc == kRascSpecial || item.BookType == 31;
}

bool HasResourcesWithoutUnitCost(const TKvRascenka& item) {
  return item.ResourceCount() > 0 &&
         std::all_of(item.Edinica.begin(), item.Edinica.end(), [](double v) { return v == 0; });
}

std::string GetDemolitionText(const TKvRascenka& item) {
  return item.HasDemolitionCorrection() ? T("Демонтаж") : std::string();
}

bool RefreshResourceTexts(TKvRascenka& item, int /*language*/, int mode) {
  if (item.TipRasc == kRascNoCost || item.AuxObject || mode != 1 || item.TipRasc != kRascNorm) return false;
  constexpr int kLabourCoefficient = 64;
  if (item.Obosnov.starts_with("ТГ")) {
    item.Coefficients.SetCoefficient(kLabourCoefficient, "29.29", {.changed = true}, 29.29);
    return true;
  }
  if (item.Obosnov.starts_with("ТЕ")) {
    item.Coefficients.SetCoefficient(kLabourCoefficient, "30.39", {.changed = true}, 30.37);
    return true;
  }
  return false;
}

}  // namespace orven
