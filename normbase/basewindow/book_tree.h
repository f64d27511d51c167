#pragma once
// The books tree of the normative-base window: the books of a base section
// (of one book type, or of every type when the section's LISTBASE row is
// selected), their contents sections and the user's bookmarks as children.
// Names are bilingual texts shown in the window language, else the other.

#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TdmNDI;

enum class TBookNodeKind { kBook, kContents, kBookmark };

struct TBookNode {
  TBookNodeKind kind = TBookNodeKind::kBook;
  int bookType = 0;
  std::string basisCode;  // the book's OBOSNOV
  std::string code;       // a child's own code; the basis code for a book
  std::string name;       // in the window language
  int definition = 0;     // books: the code layout kind
  std::string cod, shortName;
  // Bookmarks.
  std::string id;
  bool shared = false;
  std::string owner, ownerName, editDate;  // editDate "DD.MM.YYYY" or empty
  std::vector<TBookNode> children;         // kept in code order

  int Level() const { return kind == TBookNodeKind::kBook ? 0 : 1; }
};

struct TBookRow {
  std::string basisCode;
  std::string name;  // bilingual as stored
  int definition = 0;
  int bookType = 0;
  std::string cod, shortName;
};
struct TContentsRow {
  std::string code;
  std::string name;  // bilingual as stored
};
struct TBookmarkRow {
  std::string code;
  std::string name;
  std::string id;
  bool shared = false;
  std::string owner, ownerName, editDate;
};

struct TBookTreeOptions {
  int section = -1;
  int bookType = 1;
  int language = 0;                 // 0 Russian, 1 Ukrainian, 3 English
  bool upperCaseBookmarks = false;  // the main window's option "Прописные буквы"
};

// The tree: a node per book; each contents row and bookmark under the first
// book whose basis code is a prefix of its code (rows fitting no book are
// left out). Books are in the order of BookTreeLess for the section and type.
std::vector<TBookNode> BuildBookTree(const std::vector<TBookRow>& books,
                                     const std::vector<TContentsRow>& contents,
                                     const std::vector<TBookmarkRow>& bookmarks,
                                     const TBookTreeOptions& options);

// Section 801 with book types 1 or 3 and section 802 with type 60 sort by
// the basis code's key; every other tree sorts by the node texts.
bool SortsByCodeKey(int section, int bookType);
// The key of a basis code: upper-cased; for type 60 "Т", "С", "О" become
// "0" and "П" "9"; otherwise every leading zero or non-digit becomes "0"
// ("Е26" sorts as "026").
std::string BookSortKey(std::string_view basisCode, int bookType);

// The child (code order) whose code is the largest not above `code`: the
// first not below it when equal, else the one before it, the last when
// every code is below. nullptr when the book has no children or every code
// is above (the book node stands for the rate then).
const TBookNode* FindContentsNode(const TBookNode& book, std::string_view code);
// The book node of a basis code, nullptr when none.
const TBookNode* FindBookNode(const std::vector<TBookNode>& tree, std::string_view basisCode);

// Rows of the base: its books of the section (and type, unless the
// section's LISTBASE row is selected) and its contents sections (none when
// the base has no CONTENTS table). Throws EFbError.
struct TBookTreeRows {
  std::vector<TBookRow> books;
  std::vector<TContentsRow> contents;
};
TBookTreeRows ReadBookTreeRows(TdmNDI& base, int section, int bookType);

}  // namespace orven
