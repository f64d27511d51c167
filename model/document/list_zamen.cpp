// The replacement table and its stored form.

#include "model/document/list_zamen.h"

#include <algorithm>
#include <mutex>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

bool IsAscii(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The stored order is that of the windows-1251 bytes; ids and codes are
// ASCII and compare as they are.
int CompareStored(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return a.compare(b);
  return std::string_view(Utf8ToCp1251(a)).compare(Utf8ToCp1251(b));
}

}  // namespace

TListZamen::TListZamen() : Stamp(Now()) {}

void TListZamen::Clear() {
  pairs_.clear();
  Stamp = Now();
  ClearCount = 1;
  Note.clear();
}

int TListZamen::IndexOf(std::string_view oldText) const {
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int middle = (low + high) / 2;
    const int c = CompareStored(pairs_[static_cast<std::size_t>(middle)].OldText, oldText);
    if (c < 0) {
      low = middle + 1;
    } else if (c == 0) {
      return middle;
    } else {
      high = middle - 1;
    }
  }
  return ~low;
}

void TListZamen::Add(std::string_view oldText, std::string_view newText) {
  const int at = IndexOf(oldText);
  if (at >= 0) return;
  pairs_.insert(pairs_.begin() + ~at,
                TZamena{std::string(oldText), std::string(KeyAsValue ? oldText : newText)});
}

std::string TListZamen::Lookup(std::string_view oldText, std::string_view fallback) const {
  const int at = IndexOf(oldText);
  return at >= 0 ? pairs_[static_cast<std::size_t>(at)].NewText : std::string(fallback);
}

void TListZamen::SortPairs() {
  // A stable sort keeps the first of equal old texts, which the unique step
  // then keeps: a damaged stream cannot break the table's invariant.
  std::stable_sort(pairs_.begin(), pairs_.end(), [](const TZamena& a, const TZamena& b) {
    return CompareStored(a.OldText, b.OldText) < 0;
  });
  pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                           [](const TZamena& a, const TZamena& b) { return a.OldText == b.OldText; }),
               pairs_.end());
}

void TListZamen::SaveToStream(TStream& dest) const {
  TTaggedRunWriter w(dest);
  w.WriteValue<double>(Stamp);
  StrToStream(w, Note);
  w.WriteValue<std::int32_t>(Count());
  for (const TZamena& z : pairs_) {
    TTaggedRunWriter e(static_cast<TStream&>(w));
    StrToStream(e, z.OldText);
    StrToStream(e, z.NewText);
    e.Flush(1);
    WriteTaggedEndMark(w);
  }
  w.Flush(1);
  WriteTaggedEndMark(dest);
}

namespace {

// An entry's run: tag 1 gives the texts, other tags are skipped.
TZamena ReadEntry(TStream& b) {
  TZamena z;
  TMemoryStream block;
  for (std::int16_t tag = ReadTaggedBlock(b, block); tag != kTaggedEndMark; tag = ReadTaggedBlock(b, block)) {
    if (tag != 1) continue;
    z.OldText = StrFromStream(block);
    z.NewText = StrFromStream(block);
  }
  return z;
}

}  // namespace

void TListZamen::LoadFromStream(TStream& source) {
  Clear();
  struct TSortAtEnd {
    TListZamen& t;
    ~TSortAtEnd() { t.SortPairs(); }
  } sortAtEnd{*this};
  TMemoryStream block;
  for (std::int16_t tag = ReadTaggedBlock(source, block); tag != kTaggedEndMark;
       tag = ReadTaggedBlock(source, block)) {
    if (tag != 1) continue;
    Stamp = block.ReadValue<double>();
    Note = StrFromStream(block);
    const std::int32_t n = block.ReadValue<std::int32_t>();
    // Each entry is at least its end mark.
    if (n < 0 || n > block.Remaining() / 2) throw EReadError();
    for (std::int32_t i = 0; i < n; ++i) pairs_.push_back(ReadEntry(block));
  }
}

void TListZamen::AssignTable(const TListZamen& source) {
  TMemoryStream m;
  source.SaveToStream(m);
  m.SetPosition(0);
  LoadFromStream(m);
  KeyAsValue = source.KeyAsValue;
}

namespace {
std::mutex& GlobalLock() {
  static std::mutex m;
  return m;
}
}  // namespace

TListZamen& GlobalReplacements() {
  static TListZamen table;
  return table;
}

void ClearGlobalReplacements() {
  std::lock_guard lock(GlobalLock());
  GlobalReplacements().Clear();
}

bool GlobalReplacementExists(std::string_view text) {
  std::lock_guard lock(GlobalLock());
  return GlobalReplacements().IndexOf(text) >= 0;
}

void AddGlobalReplacementKey(std::string_view text) {
  std::lock_guard lock(GlobalLock());
  GlobalReplacements().Add(text, "");
}

std::string FirstGlobalReplacementKey() {
  std::lock_guard lock(GlobalLock());
  const TListZamen& t = GlobalReplacements();
  return t.Count() > 0 ? t.Pairs().front().OldText : std::string();
}

}  // namespace orven
