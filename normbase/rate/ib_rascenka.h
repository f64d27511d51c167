#pragma once
// A rate of a normative base in memory (TIBRascenka): texts, code, price
// components and its resource items (TIBResurs), with the enciphered body
// stored in the RS column of the rate tables.
//
// Body layout (little-endian; "string" is a 16-bit count and windows-1251
// bytes; V is the writing rate's version):
//   int32 V; string name, unit, extra text; int32 definition; double mass;
//   string work content; int32 fragment flag [int32 N, N bytes: the standard
//   fragment, deflated]; int32 1 and the comment as tagged block 1 with the
//   end mark; first item list (int32 count, items in the short form: types 0
//   and 1 only when V > 4, none for a user-catalog rate when V > 6);
//   when V > 4: int32 cargo class; second item list (types 2 and 3, each
//   followed by name and unit); V > 5: int32 transport group; V > 6: the
//   full item forms of a user-catalog rate (else int32 0); V > 7: int32 1,
//   double edit time, string editor for a user-catalog rate (else int32 0);
//   V > 8: int32 status; V > 9 (read only): a double, an int32 and a string.
// Short item form: string code (with "*" when starred), byte type, then the
// text (type 3) or the quantity (double). Full form: string "######", int32
// 2, the short form, byte class, string name, unit, double mass, int32
// cargo class, five doubles, string note, int32 transport group, double 0,
// int32 0, string "".
// Enciphered bodies: the whole body, padded with 1 to 8 zero bytes,
// CAST-128 in ECB, keyed by the rate's display code (first 16 characters).
//
// The standard fragment is kept as the stored deflated bytes and written back
// unchanged; the fragment engine reads them when it needs them.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

// A bilingual text: plain, or the small XML text of "ru" and "ua" elements.
struct TIBCommentNB {
  std::string text;
  void Clear() { text.clear(); }
  // The comment as tagged block 1 (its string) and the end mark.
  void SaveToStream(TStream& stream) const;
  // Tagged blocks up to the end mark; block 1 is the text, other tags are
  // skipped. Throws EReadError on a damaged run.
  void LoadFromStream(TStream& stream);
};

// Item types of a rate.
enum : std::uint8_t {
  kResBuiltin = 0,   // a built-in resource of the controller
  kResFromBase = 1,  // a resource or rate found in the base
  kResOwn = 2,       // an own resource with its own name and unit
  kResOwnText = 3,   // an own text item: a text instead of a quantity
};

struct TIBResurs {
  std::int32_t count = 1;
  std::string code;
  std::uint8_t type = kResBuiltin;
  double quantity = 0;
  std::uint8_t resource_class = 1;
  std::string name;  // bilingual
  std::string unit;  // bilingual
  std::string text;
  double mass = 0;
  std::int32_t cargo_class = 0;
  std::int32_t transport_group = 0;
  std::array<double, 5> amounts{};  // carried by the full form only
  bool special = false;
  bool star = false;
  std::string note;  // carried by the full form only

  void Reset() { *this = TIBResurs(); }
  void Assign(const TIBResurs& source) { *this = source; }
  std::string GetNameText(int language) const;
  std::string GetUnitText(int language) const;
};

// One node of the book tree: a book or one of its chapters.
struct TIBBook {
  TIBBook(std::int32_t book_type_, std::string basis_code_)
      : book_type(book_type_), basis_code(std::move(basis_code_)) {}
  std::int32_t book_type = 0;
  std::int32_t definition = 0;
  std::int32_t chapter_flag = 0;  // -1 a chapter node, 0 a book
  std::string basis_code;         // OBOSNOV of BOOK
  std::string chapter_code;
  std::string name;
  std::string short_name;  // SokrOboz
  std::string cod;         // COD
  std::string text1, text2;
};

// States of a user norm.
struct TStatusItem {
  std::int32_t id = 0;
  std::string name;
  std::string color;  // "r,g,b", or empty
};
// The row of the id, the row of 0 for an unknown id.
const TStatusItem& GetStatusItem(std::int32_t id);

class TIBRascenka {
 public:
  static constexpr std::int32_t kCurrentVersion = 9;
  // Fallback flags of the text getters.
  enum TextField { tfName, tfUnit, tfExtra, tfWork, tfComment, tfCount };

  TIBRascenka();
  TIBRascenka(const TIBRascenka&) = delete;
  TIBRascenka& operator=(const TIBRascenka&) = delete;

  // Every field cleared; the version kept.
  void Reset();
  // Reset, then the fields a copy carries (not edit time, editor, cargo
  // class, transport group, status, comment or fragment).
  void Assign(const TIBRascenka& source);

  std::int32_t Version() const { return version_; }
  void SetVersion(std::int32_t version) { version_ = version; }

  // Code forms: the stored code is the comparison form, or as typed (upper-
  // cased, trimmed) for a user-catalog rate; set the catalog id first.
  const std::string& Code() const { return code_; }
  void SetCode(std::string_view code);
  std::string GetDisplayCode() const;
  std::string GetBookCode() const;
  std::int32_t GetCodeKind() const;
  bool IsUserCatalogRate() const;
  bool IsSpecialKind() const { return definition == 8; }
  bool IsInstallationRate() const;
  int GetResourceClass() const;

  std::string GetNameText(int language);
  std::string GetUnitText(int language);
  std::string GetExtraText(int language);
  std::string GetCommentText(int language);
  std::string GetWorkText(int language) { return GetWorkTextNoFallback(language, false); }
  std::string GetWorkTextNoFallback(int language, bool no_fallback);
  void SetNameText(int language, std::string_view text);
  void SetUnitText(int language, std::string_view text);
  void SetExtraText(int language, std::string_view text);
  void SetWorkText(int language, std::string_view text);
  // Line feeds and carriage returns are kept as "#10" and "#13".
  void SetCommentText(int language, std::string_view text);
  bool UsedFallback(TextField field) const { return fallback_[field]; }

  bool HasMarks() const { return marks[0] || marks[1] || marks[2]; }
  void ClearMarks() { marks = {}; }
  bool IsActive() const { return active; }

  std::vector<TIBResurs>& Items() { return items_; }
  const std::vector<TIBResurs>& Items() const { return items_; }
  int IndexOfResource(std::string_view code) const;
  TIBResurs* FindResource(std::string_view code);

  // Writes the body from position 0 of an empty stream, enciphered with the
  // flag; the stream is left at 0. Throws EInvalid when a body must be
  // enciphered and the rate has no code to key it with.
  void SaveToStream(TMemoryStream& stream, bool encipher);
  // How a body is read.
  struct TBodyRead {
    bool names_only = false;  // the name, unit and extra text only
    bool decipher = true;     // deciphered in place under the display code first
  };
  // Reads a body. Throws EInvalid naming the rate's code when the body is
  // damaged (shorter than its fields say, a count larger than the bytes
  // left); the rate is then as it was.
  void LoadFromStream(TMemoryStream& stream, TBodyRead how);
  struct TOldBodyRead {
    bool decipher = true;
    bool old_layout = true;  // false: the current layout, always deciphered
  };
  // The older layout (a failed read leaves the rate marked as damaged,
  // never throws), or LoadFromStream with deciphering.
  void LoadOldStream(TMemoryStream& stream, TOldBodyRead how);

  // Fields the record carries as they are.
  std::string name, unit, extra_text, work_text;  // bilingual
  double edit_time = 0;
  std::string editor;
  std::uint8_t view_value = 0;
  double mass = 0;
  std::int32_t definition = 0;
  std::int32_t book_type = 0;
  std::int32_t catalog_id = 0;
  std::uint8_t loaded = 0;
  std::array<std::uint8_t, 3> marks{};
  std::optional<std::string> fragment;  // the deflated fragment as stored
  std::array<double, 11> components{};  // price components 1..11
  double fifth_price_value = 4.0;
  TIBCommentNB comment;
  std::array<std::string, 3> working_texts;
  std::int32_t cargo_class = 0;
  std::int32_t transport_group = 0;
  std::int32_t status = 0;
  std::array<std::string, 4> old_texts;
  std::uint8_t old_byte = 0;
  std::int16_t old_number = 0;
  bool active = true;

 private:
  std::string TextOf(const std::string& field, int language, TextField flag, bool trim_blank);

  std::int32_t version_ = kCurrentVersion;
  std::string code_;
  std::vector<TIBResurs> items_;
  std::array<bool, tfCount> fallback_{};
};

// The item of a list, or nullptr for an index outside it.
template <typename T>
T* SafeListItem(std::vector<T>& list, int index) {
  return index >= 0 && static_cast<std::size_t>(index) < list.size() ? &list[static_cast<std::size_t>(index)]
                                                                     : nullptr;
}

}  // namespace orven
