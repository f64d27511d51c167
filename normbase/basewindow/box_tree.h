#pragma once
// The book-type drop-down of the normative-base window's base field
// (TfmcbBoxTree) without widgets: a tree of the base's sub-bases (LISTBASE)
// and, under each, its book types (LISTBOOK), filtered by the owner's
// 16-bit book-type filter.
//
//   flag  book types      filter bits that set it
//   A     11, 15          0x2
//   B     20              0x2, 0x10
//   C     21, 23, 30      0x4, 0x20
//   D     14              0x2
//   E     22, 30          0x8, 0x200, 0x800
//   F     60              0x1000
//   G     22              0x400
// An empty filter lists every book type.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orven {

class TdmNDI;

struct TBoxTypeFlags {
  bool A = false, B = false, C = false, D = false, E = false, F = false, G = false;
  bool allTypes = true;
};

TBoxTypeFlags BoxFlagsFromFilter(std::uint16_t filter);
bool BoxListsBookType(const TBoxTypeFlags& flags, int bookType);

// One row: a sub-base (book type 0) or a book type under it.
struct TBoxItem {
  std::int16_t baseId = 100;  // tpbase
  std::uint8_t bookType = 1;  // tpbook; 0 on a sub-base row
  std::string bookCode;       // display code of the first book; empty on sub-base rows
  std::string text;
  std::vector<TBoxItem> children;
};

struct TBoxBase {
  std::int16_t code = 0;
  std::string name;
};
struct TBoxBookType {
  std::int16_t baseId = 0;
  int bookType = 0;
  std::string name;
};

// The tree: a row per sub-base in the given order; the listed book types
// in the given order (by TPBOOK) under their sub-base (others dropped).
// When the first sub-base is the resources one (802), its children take
// the order 11, 20, 15, 21, 23, 22, 60, 12, 14, then the rest.
// `firstBookCode` gives a row's book code.
std::vector<TBoxItem> BuildBoxTree(const std::vector<TBoxBase>& bases, const std::vector<TBoxBookType>& types,
                                   const TBoxTypeFlags& flags,
                                   const std::function<std::string(int baseId, int bookType)>& firstBookCode);

// The book row of that base id and type; the sub-base row when it lacks the
// type; nullptr when no sub-base has the id.
const TBoxItem* FindBookRow(const std::vector<TBoxItem>& tree, int baseId, int bookType);

// The row chosen at creation: the first sub-base's first child, else the
// sub-base itself; nullptr for an empty tree.
const TBoxItem* FirstChoice(const std::vector<TBoxItem>& tree);

// Whether a click or Enter on the row chooses it: rows with children never;
// a sub-base without book types only when its LISTBASE entry is selectable.
bool CanChooseBoxRow(const TBoxItem& row, bool listBaseSelectable);

// LISTBOOK of the base (TPBASE, TPBOOK, NAME) ordered by TPBOOK; none when
// the base has no such table. Throws EFbError.
std::vector<TBoxBookType> ReadBoxBookTypes(TdmNDI& base);

}  // namespace orven
