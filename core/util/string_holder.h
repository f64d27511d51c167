#pragma once
// Small carriers that other subsystems keep in lists.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orven {

class TStringHolder {
 public:
  TStringHolder() = default;
  explicit TStringHolder(std::string text) : Text(std::move(text)) {}
  std::string Text;
};

// A sorted list of keys, each holding one text. Keys compare without
// regard to case (windows-1251 casing).
class TStringsByKey {
 public:
  // Adds the key with the text only when the key is absent; an existing
  // key keeps its first text.
  void AddValue(std::string_view key, std::string_view text);
  // The held text, or empty for an unknown key.
  std::string ValueOf(std::string_view key) const;
  bool Contains(std::string_view key) const { return Find(key).second; }

  int Count() const { return static_cast<int>(entries_.size()); }
  // The key at the index as it was added (in sorted order).
  const std::string& Keys(int index) const { return entries_.at(static_cast<std::size_t>(index)).key; }
  const TStringHolder& Objects(int index) const {
    return entries_.at(static_cast<std::size_t>(index)).holder;
  }
  void Clear() { entries_.clear(); }

 private:
  struct Entry {
    std::string folded;  // upper-cased windows-1251 form, the sort key
    std::string key;
    TStringHolder holder;
  };
  // The index of the key or of its insertion place, and whether it is there.
  std::pair<std::size_t, bool> Find(std::string_view key) const;
  std::vector<Entry> entries_;
};

// An integer carried as a list object (a region code on a check-list item).
class TIntObj {
 public:
  TIntObj() = default;
  explicit TIntObj(std::int32_t value) : Int(value) {}
  std::int32_t Int = 0;
};

// The operation of the timing trace.
class _TLogOperation {
 public:
  double StartTime = 0;  // TDateTime
  double EndTime = 0;    // TDateTime
  std::string Name;
};

}  // namespace orven
