// The book list, the price regions and the read transaction of a base.

#include <algorithm>

#include "core/text/text_util.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_statement.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

// Basis codes compare with only the Latin letters folded; every other byte
// of the windows-1251 form compares by its value.
int CompareLatinNoCase(const std::string& a, const std::string& b) {
  const std::string x = Utf8ToCp1251(a);
  const std::string y = Utf8ToCp1251(b);
  const std::size_t n = std::min(x.size(), y.size());
  auto fold = [](char c) -> unsigned char {
    return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : static_cast<unsigned char>(c);
  };
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char p = fold(x[i]);
    const unsigned char q = fold(y[i]);
    if (p != q) return p < q ? -1 : 1;
  }
  return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

int CompareBooks(std::int32_t base_a, const std::string& code_a, std::int32_t base_b,
                 const std::string& code_b) {
  if (base_a != base_b) return base_a < base_b ? -1 : 1;
  return CompareLatinNoCase(code_a, code_b);
}

}  // namespace

void TdmNDI::LoadBookList() {
  books_.clear();
  if (IsUserCatalogBase()) return;
  FbTransaction tr(Database(), TxParams());
  FbStatement st(tr,
                 "SELECT DISTINCT TPBOOK, OBOSNOV, COD FROM BOOK, LISTBASE WHERE BOOK.TPBASE = LISTBASE.COD "
                 "ORDER BY OBOSNOV");
  st.Execute();
  while (st.Fetch()) {
    TListBook book;
    book.book_type = st.Column(0).AsInt32();
    book.basis_code = TrimText(st.Column(1).AsString());
    const std::int32_t base_id = CatalogIdOfRegion(st.Column(2).AsInt32());
    book.base_id = static_cast<std::int16_t>(base_id);
    book.rate_table = RawRateTableName(base_id);
    books_.push_back(std::move(book));
  }
  std::stable_sort(books_.begin(), books_.end(), [](const TListBook& a, const TListBook& b) {
    return CompareBooks(a.base_id, a.basis_code, b.base_id, b.basis_code) < 0;
  });
}

const TListBook* TdmNDI::FindBook(std::string_view basis_code, std::int32_t base_id) {
  if (IsUserCatalogBase()) {
    if (catalog_readable && !catalog_readable(base_id)) return nullptr;
    shared_book_.base_id = static_cast<std::int16_t>(base_id);
    shared_book_.book_type = catalog_book_type ? catalog_book_type(base_id) : 11;
    shared_book_.rate_table = RawRateTableName(base_id);
    shared_book_.basis_code = std::string(basis_code);
    return &shared_book_;
  }
  const std::string code(basis_code);
  auto it = std::lower_bound(books_.begin(), books_.end(), 0, [&](const TListBook& b, int) {
    return CompareBooks(b.base_id, b.basis_code, base_id, code) < 0;
  });
  if (it == books_.end() || CompareBooks(it->base_id, it->basis_code, base_id, code) != 0) return nullptr;
  return &*it;
}

std::string TdmNDI::GetFirstBookCode(std::int32_t base_id, std::int32_t book_type) const {
  for (const auto& b : books_)
    if (b.base_id == base_id && b.book_type == book_type) return FormatRateCode(b.basis_code);
  return {};
}

std::int32_t TdmNDI::GetRegionCount() {
  if (IsUserCatalogBase() || list_base_.empty()) return 1;
  const std::int32_t catalog = CatalogIdOfRegion(list_base_.front().code);
  FbTransaction tr(Database(), TxParams());
  FbStatement st(tr, "SELECT COUNT(*) FROM REGION WHERE TIPREGION > 10 AND RCODE BETWEEN :FIRST AND :LAST");
  st.Param("FIRST").SetInt32(FirstCodeOfCatalog(catalog));
  st.Param("LAST").SetInt32(LastCodeOfCatalog(catalog));
  st.Execute();
  return st.Fetch() ? std::max<std::int32_t>(1, st.Column(0).AsInt32()) : 1;
}

std::int32_t TdmNDI::GetDefaultRegion() {
  FbTransaction tr(Database(), TxParams());
  if (IsRegionBase()) {
    FbStatement st(tr, "SELECT RCODE FROM REGION WHERE TIPREGION > 10 ORDER BY RCODE DESC");
    st.Execute();
    return st.Fetch() ? st.Column(0).AsInt32() : 89900001;
  }
  const std::int32_t catalog = list_base_.empty() ? 0 : CatalogIdOfRegion(list_base_.front().code);
  FbStatement st(tr, "SELECT RCODE FROM REGION WHERE TIPREGION > 10 AND RCODE BETWEEN :FIRST AND :LAST");
  st.Param("FIRST").SetInt32(FirstCodeOfCatalog(catalog));
  st.Param("LAST").SetInt32(LastCodeOfCatalog(catalog));
  st.Execute();
  if (st.Fetch()) return st.Column(0).AsInt32();
  return MakeRegionCode(catalog, 1, 0, 0);
}

std::string TdmNDI::GetRegionName(std::int32_t region_code, int language) {
  if (!IsRegionBase()) return {};
  FbTransaction tr(Database(), TxParams());
  FbStatement st(tr, language == 1 ? "SELECT NAMEUA FROM REGION WHERE RCODE = :CODE"
                                   : "SELECT NAME FROM REGION WHERE RCODE = :CODE");
  st.Param("CODE").SetInt32(region_code);
  st.Execute();
  return st.Fetch() ? st.Column(0).AsString() : std::string();
}

int TdmNDI::IsRegionDeleted(std::int32_t region_code) {
  CountRead();
  FbTransaction tr(Database(), TxParams());
  FbStatement st(tr, "SELECT DELETED FROM REGION WHERE RCODE = :CODE");
  st.Param("CODE").SetInt32(region_code);
  st.Execute();
  if (!st.Fetch()) return -1;
  return st.Column(0).IsNull() || st.Column(0).AsInt32() == 0 ? 0 : 1;
}

std::string TdmNDI::GetCurrencyName() const {
  return !list_base_.empty() && list_base_.front().code / 100 == 5 ? "тенге" : "руб";
}

bool TdmNDI::StartReadTransaction() {
  try {
    if (!read_tr_ || !read_tr_->IsActive()) read_tr_.emplace(Database(), ReadTxParams());
    return read_tr_->IsActive();
  } catch (const std::exception&) {
    // The callers ask for the outcome, not the reason: a search without its
    // snapshot reads in short transactions instead.
    return false;
  }
}

bool TdmNDI::EndReadTransaction() {
  try {
    if (read_tr_ && read_tr_->IsActive()) read_tr_->Commit();
  } catch (const std::exception&) {
    // The transaction only read; dropping it below rolls it back, which
    // loses nothing.
  }
  read_tr_.reset();
  return true;
}

int IndexOfListBase(std::int32_t id, const TdmNDI& base) {
  const auto& list = base.ListBase();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].code == id) return static_cast<int>(i);
  return -1;
}

bool GetListBaseSel(std::int32_t id, const TdmNDI& base) {
  const int i = IndexOfListBase(id, base);
  return i >= 0 && base.ListBase()[static_cast<std::size_t>(i)].selected;
}

}  // namespace orven
