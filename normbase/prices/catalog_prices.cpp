// Prices of codes in whole catalogs: the latest row, the row a scenario
// picks within a period, and the rows of a code appended as new regions.

#include <algorithm>
#include <optional>

#include "core/crypto/cipher_text.h"
#include "core/text/text_util.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_lookups.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

constexpr const char* kRowColumns = "REGION, RPRICE, COMMENT, ID_COMPANY, PDATE, NAMEU";

TPriceItem ReadRow(FbStatement& st, TdmNDI& base, std::string_view code, std::int32_t catalog) {
  TPriceItem item;
  item.code = std::string(code);
  item.catalog = catalog;
  item.region = st.Column(0).AsInt32();
  item.breakdown = DecodeCipherText(st.Column(1).AsString(), PriceCipherOfRegion(base, item.region));
  item.comment = st.Column(2).AsString();
  item.company = st.Column(3).AsString();
  item.date = st.Column(4).AsDateTime();
  item.user_name = st.Column(5).AsString();
  return item;
}

void Take(TPriceItem& into, const TPriceItem& row) {
  const std::int32_t catalog = into.catalog;
  into = row;
  into.catalog = catalog;
}

std::string CutComment(std::string_view comment) {
  return Cp1251Upper(Utf8ToCp1251(TrimText(comment)).substr(0, 128));
}

std::string DotDate(double d) {
  const DateTimeParts p = DecodeDateTime(d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", p.year, p.month, p.day);
  return buf;
}

// The first row of the candidates by the comparison, prices of 0 left out.
template <typename Better>
std::optional<std::size_t> Pick(const std::vector<TPriceItem>& rows, double (*value)(std::string_view),
                                Better better) {
  std::optional<std::size_t> best;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const double v = value(rows[i].breakdown);
    if (v == 0) continue;
    if (!best || better(v, value(rows[*best].breakdown))) best = i;
  }
  return best;
}

}  // namespace

bool TPriceItem::LoadLatest(TdmNDI& base) {
  std::vector<TPriceItem> rows;
  {
    FbTransaction tr(base.Database(), base.TxParams());
    const std::string table = PriceTableName(catalog);
    // Kept prepared: a search prices its found rates one by one.
    FbStatement st =
        FbStatement::Reused(tr, std::string("SELECT ") + kRowColumns + " FROM " + table +
                                    " WHERE OBOSNOV = :CODE AND PDATE = (SELECT MAX(PDATE) FROM " + table +
                                    " WHERE OBOSNOV = :CODE2)");
    st.Param("CODE").SetString(code);
    st.Param("CODE2").SetString(code);
    st.Execute();
    while (st.Fetch()) rows.push_back(ReadRow(st, base, code, catalog));
  }
  if (rows.empty()) return false;
  const auto less = [](double a, double b) { return a < b; };
  std::optional<std::size_t> win = Pick(rows, BreakdownEstimatePrice, less);
  if (!win) win = Pick(rows, BreakdownReleasePrice, less);
  Take(*this, rows[win.value_or(0)]);
  return true;
}

bool TPriceItem::LoadByScenario(TdmNDI& base, std::string_view comment_filter, int scenario, double date_to,
                                double date_from) {
  std::vector<TPriceItem> rows;
  {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr, std::string("SELECT ") + kRowColumns + " FROM " + PriceTableName(catalog) +
                           " WHERE OBOSNOV = :CODE AND PDATE BETWEEN :DFROM AND :DTO");
    st.Param("CODE").SetString(code);
    st.Param("DFROM").SetDateTime(date_from);
    st.Param("DTO").SetDateTime(date_to);
    st.Execute();
    const std::string filter = CutComment(comment_filter);
    while (st.Fetch()) {
      TPriceItem row = ReadRow(st, base, code, catalog);
      if (!filter.empty() && CutComment(row.comment) != filter) continue;
      rows.push_back(std::move(row));
    }
  }
  if (rows.empty()) return false;
  const auto less = [](double a, double b) { return a < b; };
  const auto more = [](double a, double b) { return a > b; };
  const auto est = BreakdownEstimatePrice;
  const auto rel = BreakdownReleasePrice;
  std::optional<std::size_t> chosen;
  switch (scenario) {
    case 1:
      chosen = Pick(rows, est, more);
      if (!chosen) chosen = Pick(rows, rel, more);
      break;
    case 2:
      chosen = Pick(rows, rel, less);
      if (!chosen) chosen = Pick(rows, est, less);
      break;
    case 3:
      chosen = Pick(rows, rel, more);
      if (!chosen) chosen = Pick(rows, est, more);
      break;
    default:
      chosen = Pick(rows, est, less);
      if (!chosen) chosen = Pick(rows, rel, less);
  }
  // The first row of the chosen row's region fills the record.
  std::size_t fill = 0;
  if (chosen) {
    const std::int32_t region_of = rows[*chosen].region;
    while (rows[fill].region != region_of) ++fill;
  }
  Take(*this, rows[fill]);
  return true;
}

std::string ReadLatestPriceText(TdmNDI& base, std::string_view code, std::int32_t catalog) {
  try {
    FbTransaction tr(base.Database(), base.TxParams());
    const std::string table = PriceTableName(catalog);
    FbStatement st(tr, "SELECT REGION, RPRICE FROM " + table + " WHERE OBOSNOV = :CODE AND PDATE = (SELECT " +
                           "MAX(PDATE) FROM " + table + " WHERE OBOSNOV = :CODE2)");
    st.Param("CODE").SetString(code);
    st.Param("CODE2").SetString(code);
    st.Execute();
    if (!st.Fetch()) return {};
    return DecodeCipherText(st.Column(1).AsString(), PriceCipherOfRegion(base, st.Column(0).AsInt32()));
  } catch (const std::exception&) {
    // A price that cannot be read is no price.
    return {};
  }
}

bool LookupLatestPrice(TdmNDI& base, std::string_view code, TPriceBreakdown& price, std::int32_t catalog) {
  price = TPriceBreakdown{};
  return ParsePriceBreakdown(price, ReadLatestPriceText(base, code, catalog));
}

bool LookupResourcePriceInRange(TdmNDI& base, std::string_view code, TPriceBreakdown& price,
                                _TRegionType& region, int scenario, std::string_view comment_filter,
                                double date_to, double date_from) {
  price = TPriceBreakdown{};
  try {
    const std::int32_t catalog = CatalogOfRegionCode(region.FRegion);
    if (base.IsUserCatalogBase() && base.catalog_readable && !base.catalog_readable(catalog)) return false;
    TPriceItem item;
    item.code = std::string(code);
    item.region = region.FRegion;
    item.catalog = region.FRegion;
    if (!item.LoadByScenario(base, comment_filter, scenario, date_to, date_from)) return false;
    region.FRegion = item.region;
    region.FZonaName = TrimText(item.comment) + "  " + DotDate(item.date);
    if (base.IsUserCatalogBase()) region.RegionName = GetPriceCatalogName(base, item.region);
    return ParsePriceBreakdown(price, item.breakdown);
  } catch (const std::exception&) {
    // A price that cannot be read is no price.
    return false;
  }
}

bool LookupUserCatalogPrice(TdmNDI& base, std::string_view code, TPriceBreakdown& price,
                            _TRegionType& region) {
  price = TPriceBreakdown{};
  try {
    const std::int32_t catalog = CatalogOfRegionCode(region.FRegion);
    if (base.catalog_readable && !base.catalog_readable(catalog)) return false;
    TPriceItem item;
    item.code = std::string(code);
    item.region = region.FRegion;
    item.catalog = region.FRegion;
    const bool whole = region.FRegion % 100000 == 0;
    if (!(whole ? item.LoadLatest(base) : item.LoadForRegion(base))) return false;
    if (whole) region.FRegion = item.region;
    region.FZonaName = TrimText(item.comment) + "  " + DotDate(item.date);
    return ParsePriceBreakdown(price, item.breakdown);
  } catch (const std::exception&) {
    // A price that cannot be read is no price.
    price = TPriceBreakdown{};
    return false;
  }
}

bool LoadCatalogPrices(TdmNDI& base, std::vector<TPriceItem>& list, std::string_view code,
                       std::int32_t catalog) {
  list.clear();
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, std::string("SELECT ") + kRowColumns + " FROM " + PriceTableName(catalog) +
                         " WHERE OBOSNOV = :CODE");
  st.Param("CODE").SetString(code);
  st.Execute();
  while (st.Fetch()) {
    list.push_back(ReadRow(st, base, TrimText(code), FirstCodeOfCatalog(CatalogIdOfRegion(catalog))));
  }
  return !list.empty();
}

void AppendCatalogPrices(TdmNDI& base, const std::vector<TPriceItem>& list, std::string_view code,
                         std::int32_t catalog, std::string_view user_name) {
  const std::int32_t number = CatalogIdOfRegion(catalog);
  const std::string table = PriceTableName(catalog);
  FbTransaction tr(base.Database(), base.TxParams());
  std::int32_t next = 0;
  {
    FbStatement st(tr, "SELECT MAX(REGION) FROM " + table + " WHERE REGION BETWEEN :FIRST AND :LAST");
    st.Param("FIRST").SetInt32(FirstCodeOfCatalog(number));
    st.Param("LAST").SetInt32(LastCodeOfCatalog(number));
    st.Execute();
    next = st.Fetch() && !st.Column(0).IsNull() ? st.Column(0).AsInt32() + 1 : FirstCodeOfCatalog(number) + 1;
  }
  FbStatement put(tr,
                  "INSERT INTO " + table +
                      " (OBOSNOV, REGION, RPRICE, ID_COMPANY, COMMENT, PDATE, NAMEU) VALUES (:CODE, :REGION, "
                      ":RPRICE, :COMPANY, :COMMENT, :PDATE, :NAMEU)");
  for (const TPriceItem& item : list) {
    put.Param("CODE").SetString(code);
    put.Param("REGION").SetInt32(next);
    put.Param("RPRICE").SetString(EncodeCipherText(item.breakdown, PriceCipherOfRegion(base, next)));
    put.Param("COMPANY").SetString(item.company);
    if (IsEmptyOrSpaces(item.comment)) {
      put.Param("COMMENT").SetNull();
    } else {
      put.Param("COMMENT").SetString(item.comment);
    }
    put.Param("PDATE").SetDateTime(item.date);
    put.Param("NAMEU").SetString(user_name.empty() ? std::string_view(item.user_name) : user_name);
    put.Execute();
    ++next;
  }
  tr.Commit();
}

}  // namespace orven
