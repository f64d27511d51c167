#pragma once
// A list of text pairs, sorted on demand by either column and searched by
// binary search. GlobalDictionary is the Russian (column A) to Ukrainian
// (column B) term dictionary behind the translation of interface texts; the
// price set of a project keeps another instance as a dictionary of aliases.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TDictItem {
 public:
  TDictItem() = default;
  TDictItem(std::string text_a, std::string text_b) : TextA(std::move(text_a)), TextB(std::move(text_b)) {}
  virtual ~TDictItem() = default;

  // 'A' gives TextA, 'B' gives TextB, any other letter the empty text.
  virtual std::string GetText(char letter) const;

  std::string TextA;
  std::string TextB;
};

class TDictionary {
 public:
  TDictionary() = default;
  TDictionary(const TDictionary&) = delete;
  TDictionary& operator=(const TDictionary&) = delete;
  virtual ~TDictionary() = default;

  // Appends an entry; the sort order is not restored and SortKey keeps its
  // letter (the caller sorts again before searching).
  TDictItem& Add(std::string text_a, std::string text_b);
  // Appends an entry of a descendant class; nothing happens for no entry.
  void AddItem(std::unique_ptr<TDictItem> item);
  void Clear();

  // Sorts the entries by GetText of the letter (windows-1251 byte order,
  // case-sensitive; not stable) and sets SortKey to it.
  void SortBy(char letter);
  void SortByA() { SortBy('A'); }
  void SortByB() { SortBy('B'); }
  // The letter the entries are sorted by: 'A', 'B', or '\0' when unsorted.
  char SortKey() const { return sort_key_; }

  int Count() const { return static_cast<int>(items_.size()); }
  const TDictItem& operator[](int index) const { return *items_.at(static_cast<std::size_t>(index)); }

  // Binary search, over entries that must be sorted by key_letter, for an
  // entry whose key text equals the text; nothing when none does. With
  // duplicate keys any one of them may answer.
  const TDictItem* Find(std::string_view text, char key_letter) const;
  // That entry's text of the result letter, empty when none is found.
  std::string Lookup(std::string_view text, char key_letter, char result_letter) const;
  // Sorted by A: A to B; sorted by B: B to A; unsorted: empty.
  std::string Translate(std::string_view text) const;

 private:
  std::vector<std::unique_ptr<TDictItem>> items_;
  char sort_key_ = '\0';
};

// The translation of one interface text through a dictionary, as the
// interface-language translation uses GlobalDictionary: to Ukrainian it
// sorts by A unless already so sorted, to Russian by B. Empty when the
// dictionary has no entry for the text.
std::string DictionaryTranslate(TDictionary& dictionary, std::string_view text, bool to_ukrainian);

// What LoadDictionaryFile found. The outcomes other than Loaded leave the
// dictionary empty (partly filled only when memory ran out while reading
// rows); translation then leaves texts unchanged.
enum class TDictionaryLoadResult {
  Loaded,          // the rows of the file were added (possibly none)
  FileMissing,     // no file at the path
  NotADictionary,  // not a zip, no "DICTIONARY.xml", or not a Workbook/Worksheet/Table
  Damaged,         // unreadable archive entry, oversized entry or XML that does not parse
  TooDeep,         // a row's cell nests elements deeper than kMaxDictionaryTextDepth
};

// Largest "DICTIONARY.xml" the loader inflates.
inline constexpr std::size_t kMaxDictionaryXmlSize = 64u << 20;
// Deepest nesting of elements inside a cell (rich text needs a few levels;
// a few kilobytes of zip can inflate to millions of them).
inline constexpr int kMaxDictionaryTextDepth = 64;

// Clears the dictionary and adds one entry per row of the file, in file
// order: the file is a zip archive with the entry "DICTIONARY.xml", an
// Excel 2003 XML workbook (Workbook / Worksheet / Table / Row / Cell / Data).
// In each row the first two children that yield a text give A and B; a
// "Cell" yields its "Data" child, any other child itself, each with the
// text of the elements nested in it. Never throws.
TDictionaryLoadResult LoadDictionaryFile(TDictionary& dictionary, const std::string& path);

// The program-wide term dictionary, unsorted after loading and sorted in
// place on first use. Main thread only.
TDictionary& GlobalDictionary();
// The program start: fills GlobalDictionary from DopZ/UA/d.dct under the
// program's data folder.
TDictionaryLoadResult LoadDictionaryFile(const std::string& path);
TDictionaryLoadResult LoadGlobalDictionary(const std::string& data_folder);

}  // namespace orven
