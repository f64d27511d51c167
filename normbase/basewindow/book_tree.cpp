#include "normbase/basewindow/book_tree.h"

#include <algorithm>

#include "core/clipboard/localized_xml_text.h"
#include "core/text/text_util.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

// The window language's part of a bilingual text, else the other's. English
// has no part of its own in the stored texts: it reads the Ukrainian one.
std::string InLanguage(std::string_view text, int language) {
  const int own = language == 0 ? 0 : 1;
  std::string s = LocalizedXmlText(text, own);
  if (s.empty()) s = LocalizedXmlText(text, 1 - own);
  return s;
}

TBookNode* OwnerOf(std::vector<TBookNode>& books, std::string_view code) {
  for (TBookNode& b : books)
    if (!b.basisCode.empty() && code.substr(0, b.basisCode.size()) == b.basisCode) return &b;
  return nullptr;
}

}  // namespace

bool SortsByCodeKey(int section, int bookType) {
  return (section == 801 && (bookType == 1 || bookType == 3)) || (section == 802 && bookType == 60);
}

std::string BookSortKey(std::string_view basisCode, int bookType) {
  // Compared on the windows-1251 bytes, one byte a character.
  std::string key = Utf8ToCp1251(AnsiUpperCase(basisCode));
  if (bookType == 60) {
    for (char& c : key) {
      const auto b = static_cast<unsigned char>(c);
      if (b == 0xD2 || b == 0xD1 || b == 0xCE) c = '0';  // Т, С, О
      if (b == 0xCF) c = '9';                            // П
    }
    return key;
  }
  for (char& c : key) {
    if (c >= '1' && c <= '9') break;
    c = '0';
  }
  return key;
}

std::vector<TBookNode> BuildBookTree(const std::vector<TBookRow>& books,
                                     const std::vector<TContentsRow>& contents,
                                     const std::vector<TBookmarkRow>& bookmarks, const TBookTreeOptions& o) {
  std::vector<TBookNode> tree;
  tree.reserve(books.size());
  for (const TBookRow& r : books) {
    TBookNode n;
    n.kind = TBookNodeKind::kBook;
    n.bookType = r.bookType;
    n.basisCode = TrimText(r.basisCode);
    n.code = n.basisCode;
    n.name = InLanguage(r.name, o.language);
    n.definition = r.definition;
    n.cod = r.cod;
    n.shortName = r.shortName;
    tree.push_back(std::move(n));
  }
  if (SortsByCodeKey(o.section, o.bookType)) {
    std::stable_sort(tree.begin(), tree.end(), [&](const TBookNode& a, const TBookNode& b) {
      return BookSortKey(a.basisCode, o.bookType) < BookSortKey(b.basisCode, o.bookType);
    });
  } else {
    std::stable_sort(tree.begin(), tree.end(), [](const TBookNode& a, const TBookNode& b) {
      return Utf8ToCp1251(AnsiUpperCase(a.name)) < Utf8ToCp1251(AnsiUpperCase(b.name));
    });
  }
  for (const TContentsRow& r : contents) {
    const std::string code = TrimText(r.code);
    TBookNode* book = OwnerOf(tree, code);
    if (book == nullptr) continue;
    TBookNode n;
    n.kind = TBookNodeKind::kContents;
    n.bookType = book->bookType;
    n.basisCode = book->basisCode;
    n.code = code;
    n.name = InLanguage(r.name, o.language);
    book->children.push_back(std::move(n));
  }
  for (const TBookmarkRow& r : bookmarks) {
    const std::string code = TrimText(r.code);
    TBookNode* book = OwnerOf(tree, code);
    if (book == nullptr) continue;
    TBookNode n;
    n.kind = TBookNodeKind::kBookmark;
    n.bookType = book->bookType;
    n.basisCode = book->basisCode;
    n.code = code;
    n.name = o.upperCaseBookmarks ? AnsiUpperCase(r.name) : r.name;
    n.id = r.id;
    n.shared = r.shared;
    n.owner = r.owner;
    n.ownerName = r.ownerName;
    n.editDate = r.editDate;
    book->children.push_back(std::move(n));
  }
  for (TBookNode& b : tree) {
    std::stable_sort(b.children.begin(), b.children.end(), [](const TBookNode& x, const TBookNode& y) {
      return Utf8ToCp1251(x.code) < Utf8ToCp1251(y.code);
    });
  }
  return tree;
}

const TBookNode* FindContentsNode(const TBookNode& book, std::string_view code) {
  if (book.children.empty()) return nullptr;
  const std::string key = Utf8ToCp1251(code);
  for (std::size_t i = 0; i < book.children.size(); ++i) {
    const std::string child = Utf8ToCp1251(book.children[i].code);
    if (child < key) continue;
    if (child == key) return &book.children[i];
    return i == 0 ? nullptr : &book.children[i - 1];
  }
  return &book.children.back();
}

const TBookNode* FindBookNode(const std::vector<TBookNode>& tree, std::string_view basisCode) {
  for (const TBookNode& b : tree)
    if (b.basisCode == basisCode) return &b;
  return nullptr;
}

TBookTreeRows ReadBookTreeRows(TdmNDI& base, int section, int bookType) {
  TBookTreeRows rows;
  FbTransaction tr(base.Database(), base.TxParams());
  const bool allTypes = GetListBaseSel(section, base);
  {
    FbStatement st(tr, allTypes ? "SELECT OBOSNOV, NAME, DEFINITION, TPBOOK, COD, SOKROBOZ FROM BOOK "
                                  "WHERE TPBASE = :SECTION ORDER BY TPBOOK, OBOSNOV"
                                : "SELECT OBOSNOV, NAME, DEFINITION, TPBOOK, COD, SOKROBOZ FROM BOOK "
                                  "WHERE TPBOOK = :TYPE AND TPBASE = :SECTION ORDER BY OBOSNOV");
    st.Param("SECTION").SetInt32(section);
    if (!allTypes) st.Param("TYPE").SetInt32(bookType);
    st.Execute();
    while (st.Fetch()) {
      TBookRow r;
      r.basisCode = st.Column(0).IsNull() ? std::string() : st.Column(0).AsString();
      r.name = st.Column(1).IsNull() ? std::string() : st.Column(1).AsString();
      r.definition = st.Column(2).IsNull() ? 0 : st.Column(2).AsInt32();
      r.bookType = st.Column(3).IsNull() ? 0 : st.Column(3).AsInt32();
      r.cod = st.Column(4).IsNull() ? std::string() : st.Column(4).AsString();
      r.shortName = st.Column(5).IsNull() ? std::string() : st.Column(5).AsString();
      rows.books.push_back(std::move(r));
    }
  }
  if (RelationExists(tr, "CONTENTS")) {
    FbStatement st(tr, "SELECT OBOSNOV, NAME FROM CONTENTS");
    st.Execute();
    while (st.Fetch()) {
      TContentsRow r;
      r.code = st.Column(0).IsNull() ? std::string() : st.Column(0).AsString();
      r.name = st.Column(1).IsNull() ? std::string() : st.Column(1).AsString();
      rows.contents.push_back(std::move(r));
    }
  }
  tr.Commit();
  return rows;
}

}  // namespace orven
