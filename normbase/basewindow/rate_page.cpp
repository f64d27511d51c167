#include "normbase/basewindow/rate_page.h"

#include "core/errors.h"
#include "core/stream/stream.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

constexpr int kMaxSection = 9999;

}  // namespace

std::string SectionRateTable(TdmNDI& base, int section) {
  // The table name is the only text built into the statements: it comes
  // from a number checked here and from the system tables.
  if (section < 0 || section > kMaxSection) return {};
  const std::string table = RawRateTableName(section);
  FbTransaction tr(base.Database(), base.TxParams());
  const bool exists = RelationExists(tr, table);
  tr.Commit();
  return exists ? table : std::string();
}

std::int64_t CountRates(TdmNDI& base, int section, std::string_view prefix) {
  const std::string table = SectionRateTable(base, section);
  if (table.empty()) return 0;
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT COUNT(*) FROM " + table + " WHERE OBOSNOV STARTING WITH :P");
  st.Param("P").SetString(prefix);
  st.Execute();
  const std::int64_t count = st.Fetch() ? st.Column(0).AsInt64() : 0;
  st.Close();
  tr.Commit();
  return count;
}

std::vector<TPageRate> ReadRatePage(TdmNDI& base, int section, int bookType, std::string_view prefix,
                                    const TRatePageRows& rows) {
  std::vector<TPageRate> page;
  if (rows.rowCount <= 0 || rows.firstRecord < 1) return page;
  const std::string table = SectionRateTable(base, section);
  if (table.empty()) return page;
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT FIRST (:N) SKIP (:S) OBOSNOV, RS FROM " + table +
                         " WHERE OBOSNOV STARTING WITH :P ORDER BY OBOSNOV");
  st.Param("N").SetInt32(rows.rowCount);
  st.Param("S").SetInt64(rows.firstRecord - 1);
  st.Param("P").SetString(prefix);
  st.Execute();
  page.reserve(static_cast<std::size_t>(rows.rowCount));
  while (st.Fetch()) {
    TPageRate row;
    row.storedCode = st.Column(0).AsString();
    row.rate = std::make_unique<TIBRascenka>();
    row.rate->SetCode(row.storedCode);
    row.rate->book_type = bookType;
    row.rate->catalog_id = section;
    try {
      TMemoryStream body(st.Column(1).AsBytes());
      row.rate->LoadFromStream(body, {});
    } catch (const EInvalid&) {
      // A damaged body keeps its row, so the page still shows every code.
      row.damaged = true;
    }
    row.rate->book_type = bookType;
    row.rate->catalog_id = section;
    page.push_back(std::move(row));
  }
  st.Close();
  tr.Commit();
  return page;
}

std::int64_t RecordOfCode(TdmNDI& base, int section, std::string_view prefix, std::string_view storedCode) {
  const std::string table = SectionRateTable(base, section);
  if (table.empty()) return 0;
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT (SELECT COUNT(*) FROM " + table +
                         " B WHERE B.OBOSNOV STARTING WITH :P AND B.OBOSNOV < :C) FROM " + table +
                         " A WHERE A.OBOSNOV = :C2 AND A.OBOSNOV STARTING WITH :P2");
  st.Param("P").SetString(prefix);
  st.Param("C").SetString(storedCode);
  st.Param("C2").SetString(storedCode);
  st.Param("P2").SetString(prefix);
  st.Execute();
  const std::int64_t record = st.Fetch() ? st.Column(0).AsInt64() + 1 : 0;
  st.Close();
  tr.Commit();
  return record;
}

}  // namespace orven
