#include "core/codes/resource_code_map.h"

#include <algorithm>
#include <mutex>
#include <optional>

#include "core/errors.h"
#include "core/text/ui_text.h"
#include "platform/text/cp1251.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kBadCodeLine{"Неверная строка таблицы кодов", "Неправильний рядок таблиці кодів"};
namespace {

// A table entry keeps the windows-1251 bytes of its key so that the order and
// the lookup are those of the stored codes.
struct TEntry {
  std::string key;
  TCodePair pair;
};

struct TTables {
  std::optional<std::vector<TCodePair>> installed;
  std::vector<TEntry> forward, reverse;
  std::vector<TCodePair> forward_pairs, reverse_pairs;
  bool forward_built = false, reverse_built = false;
};

TTables& tables() {
  static TTables t;
  return t;
}

const TCodePair kExtraPairs[] = {
    {"ЕД10-101-1", "ЕН10-20-2"},
    {"ЕД10-101-2", "ЕН10-20-3"},
};

std::vector<TEntry> SortedBy(std::vector<TCodePair> pairs, bool by_new) {
  std::vector<TEntry> out;
  out.reserve(pairs.size());
  for (TCodePair& p : pairs) {
    std::string key = Utf8ToCp1251(by_new ? p.new_code : p.old_code);
    out.push_back({std::move(key), std::move(p)});
  }
  // Stable, so that of two pairs with the same key the one listed first is found.
  std::stable_sort(out.begin(), out.end(), [](const TEntry& a, const TEntry& b) { return a.key < b.key; });
  return out;
}

// The tables are built once on first use, also when the first use is on a
// collection worker thread; later rebuilds happen on the main thread at
// start-up only.
std::once_flag built_once;

void EnsureBuilt() {
  std::call_once(built_once, [] {
    if (!tables().forward_built) BuildCodeTable();
    if (!tables().reverse_built) BuildReverseCodeTable();
  });
}

void EnsureForward() { EnsureBuilt(); }
void EnsureReverse() { EnsureBuilt(); }

// Lower-bound search on the windows-1251 key; the candidate matches only when
// its key is the code.
const TCodePair* Lookup(const std::vector<TEntry>& table, std::string_view code) {
  const std::string key = Utf8ToCp1251(code);
  auto it = std::lower_bound(table.begin(), table.end(), key,
                             [](const TEntry& e, const std::string& k) { return e.key < k; });
  return it != table.end() && it->key == key ? &it->pair : nullptr;
}

std::string NotFound(std::string_view code) {
  // "С2..." is an old building-resource code whose new form is "СН2...".
  constexpr std::string_view kC2 = "С2";
  std::string out(code);
  if (code.starts_with(kC2)) out.insert(std::string_view("С").size(), "Н");
  return out;
}

}  // namespace

std::span<const TCodePair> ResourceCodePairs() {
  const TTables& t = tables();
  if (t.installed) return *t.installed;
  return BuiltInResourceCodePairs();
}

void InstallResourceCodePairs(std::vector<TCodePair> pairs) {
  tables().installed = std::move(pairs);
  BuildCodeTable();
  BuildReverseCodeTable();
}

std::vector<TCodePair> ParseResourceCodePairs(std::string_view text) {
  std::vector<TCodePair> out;
  std::size_t line_no = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++line_no;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos || tab == 0 || tab + 1 >= line.size())
      throw EInvalid(UiText(kBadCodeLine) + ": " + std::to_string(line_no));
    out.push_back({std::string(line.substr(0, tab)), std::string(line.substr(tab + 1))});
  }
  return out;
}

void BuildCodeTable() {
  TTables& t = tables();
  const std::span<const TCodePair> list = ResourceCodePairs();
  std::vector<TCodePair> pairs(list.begin(), list.end());
  pairs.insert(pairs.end(), std::begin(kExtraPairs), std::end(kExtraPairs));
  t.forward = SortedBy(std::move(pairs), false);
  t.forward_pairs.clear();
  for (const TEntry& e : t.forward) t.forward_pairs.push_back(e.pair);
  t.forward_built = true;
}

void BuildReverseCodeTable() {
  TTables& t = tables();
  const std::span<const TCodePair> list = ResourceCodePairs();
  t.reverse = SortedBy(std::vector<TCodePair>(list.begin(), list.end()), true);
  t.reverse_pairs.clear();
  for (const TEntry& e : t.reverse) t.reverse_pairs.push_back(e.pair);
  t.reverse_built = true;
}

const std::vector<TCodePair>& ResourceCodeMap() {
  EnsureForward();
  return tables().forward_pairs;
}

const std::vector<TCodePair>& ResourceCodeMapByTarget() {
  EnsureReverse();
  return tables().reverse_pairs;
}

std::string MapResourceCode(std::string_view code) {
  EnsureForward();
  const auto& table = tables().forward;
  if (table.empty()) return std::string(code);
  if (const TCodePair* p = Lookup(table, code)) return p->new_code;
  return NotFound(code);
}

std::string UnmapResourceCode(std::string_view code) {
  EnsureReverse();
  const auto& table = tables().reverse;
  if (table.empty()) return std::string(code);
  if (const TCodePair* p = Lookup(table, code)) return p->old_code;
  return NotFound(code);
}

}  // namespace orven
