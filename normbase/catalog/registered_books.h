#pragma once
// The registered-books map: for an 8-character book code, the code of the
// normative base that holds the book. The controller fills it once after the
// bases open (from OPTIONS row 2056 of the base "802000" or from the network
// service), and callers find the base of a rate's book through it. And the
// reader of norm files: JSON texts of norms that update a base's texts.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TStream;

struct _TItemOfRegistredBook {
  std::string book_code;
  std::string base_code;
};

class _TRegistredBook {
 public:
  // Inserts the pair at its place, or replaces the base of the book code.
  void SetEntry(std::string_view book_code, std::string_view base_code);
  // The index of the entry; otherwise -1 minus the index it would take.
  // Codes compare bytewise: letter case matters.
  int IndexOf(std::string_view book_code) const;
  // The base of the book; empty when it is not registered.
  std::string LookupCode(std::string_view book_code) const;

  // Every "ITMS" element below the root (attributes BAA book, BBB base)
  // of a windows-1251 XML document. A document without one, or that does
  // not parse, leaves the map as it was.
  void LoadFromXml(TStream& stream);
  // Tagged blocks up to the end mark; block 1 holds a 32-bit count and that
  // many pairs of strings. The map is cleared first. Throws EReadError on a
  // damaged stream (a count beyond the bytes left among them); the map is
  // then as it was.
  void LoadFromTaggedStream(TStream& stream);

  int Count() const { return static_cast<int>(items_.size()); }
  const _TItemOfRegistredBook& Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }
  void Clear() { items_.clear(); }

 private:
  std::vector<_TItemOfRegistredBook> items_;
};

// One norm of a norm file.
struct TNormRec {
  std::int32_t base = 0;       // tp_base
  std::int32_t book_type = 0;  // tp_book
  std::string code;            // norm_code
  std::string name_ru, name_ua;
  std::string unit_ru, unit_ua;
  std::string work_ru, work_ua;
};

// Appends the norms of the array "norms" of a JSON text (UTF-8); a damaged
// norm gives a record with empty fields, and reading goes on.
void ReadNormText(std::string_view text, std::vector<TNormRec>& list);
// The same for a file. Throws EInvalid when it cannot be read.
void ReadNormFile(const std::filesystem::path& file, std::vector<TNormRec>& list);

}  // namespace orven
