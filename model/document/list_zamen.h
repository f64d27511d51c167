#pragma once
// A sorted table of text replacements (TListZamen): each entry maps an old
// text to a new one. Copies, pastes, imports and archive restores record
// every id they renew here, and the code that rewrites references asks the
// table for the new id. One program-wide table is kept besides those the
// callers make for themselves.
//
// Entries are sorted by the windows-1251 bytes of their old text
// (case-sensitive); old texts are unique.
//
// Stored form, a run of tagged blocks closed by the end mark:
//   tag 1  f64 Stamp, string Note, int32 count n, then n runs, each
//          a tag-1 block (strings OldText, NewText) and an end mark.
// Other tags are skipped, in the table's run and in an entry's run.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

struct TZamena {
  std::string OldText;
  std::string NewText;
  bool operator==(const TZamena&) const = default;
};

class TListZamen {
 public:
  TListZamen();

  double Stamp = 0;
  std::int32_t ClearCount = 0;
  std::string Note;
  bool KeyAsValue = false;

  const std::vector<TZamena>& Pairs() const { return pairs_; }
  int Count() const { return static_cast<int>(pairs_.size()); }

  // Every entry gone, Stamp now, ClearCount 1, Note empty.
  void Clear();
  // The entry's index, or the complement of where it would go (-1 for an
  // empty table).
  int IndexOf(std::string_view oldText) const;
  // Nothing when the old text is present; otherwise inserted in order, with
  // the old text as the new one when KeyAsValue is set.
  void Add(std::string_view oldText, std::string_view newText);
  std::string Lookup(std::string_view oldText, std::string_view fallback) const;

  void SaveToStream(TStream& dest) const;
  // Clears, then reads every entry in stream order and sorts at the end, also
  // when reading stops on an error. Throws EReadError when the run or a block
  // is cut short or the count exceeds what its block can hold; the entries
  // read before the fault stay, sorted (a later duplicate of an old text is
  // dropped so that old texts stay unique).
  void LoadFromStream(TStream& source);
  // A copy through the stream form.
  void AssignTable(const TListZamen& source);

 private:
  void SortPairs();
  std::vector<TZamena> pairs_;
};

// The program-wide table.
TListZamen& GlobalReplacements();
void ClearGlobalReplacements();
bool GlobalReplacementExists(std::string_view text);
void AddGlobalReplacementKey(std::string_view text);
// The first entry's old text, or empty.
std::string FirstGlobalReplacementKey();

}  // namespace orven
