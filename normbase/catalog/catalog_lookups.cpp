// User-catalog look-ups and the catalog record of archives.

#include "normbase/catalog/catalog_lookups.h"

#include <algorithm>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/region_type.h"
#include "model/services/shell_services.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_statement.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

constexpr const char* kActive = "(DELETED_ON = 0 OR DELETED_ON IS NULL)";

std::string DotDate(double d) {
  const DateTimeParts p = DecodeDateTime(d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d.%02d.%02d", p.year, p.month, p.day);
  return buf;
}

void AddOnce(std::vector<std::string>& list, std::string value, bool& added) {
  if (std::find(list.begin(), list.end(), value) != list.end()) return;
  list.push_back(std::move(value));
  added = true;
}

std::string ReadBlob(TStream& s) {
  const std::int64_t n = s.ReadValue<std::int64_t>();
  if (n <= 0) return {};
  if (n > s.Remaining())
    throw EReadError(T("Длина данных больше, чем осталось в потоке") + ": " + std::to_string(n));
  std::string bytes(static_cast<std::size_t>(n), '\0');
  s.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

void WriteBlob(TStream& s, const std::string& bytes) {
  s.WriteValue<std::int64_t>(static_cast<std::int64_t>(bytes.size()));
  s.WriteBuffer(bytes.data(), bytes.size());
}

}  // namespace

std::int32_t GetActiveCatalogCount(TdmNDI& base) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, std::string("SELECT COUNT(*) FROM PRICECATALOG WHERE ") + kActive);
  st.Execute();
  return st.Fetch() ? st.Column(0).AsInt32() : 1;
}

std::int32_t GetFirstActiveCatalog(TdmNDI& base) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, std::string("SELECT ID FROM PRICECATALOG WHERE ") + kActive + " ORDER BY ID");
  st.Execute();
  if (st.Fetch()) return st.Column(0).AsInt32();
  const std::int32_t first = base.ListBase().empty() ? 0 : base.ListBase().front().code;
  return MakeCatalogRegionCode(first, 1, 0, 0);
}

std::int32_t GetCatalogBookType(TdmNDI& base, std::int32_t catalog_number) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT TPBOOK FROM PRICECATALOG WHERE ID = :ID");
  st.Param("ID").SetInt32(MakeCatalogRegionCode(catalog_number, 0, 0, 0));
  st.Execute();
  return st.Fetch() ? st.Column(0).AsInt32() : 11;
}

std::string GetPriceCatalogName(TdmNDI& base, std::int32_t region_code) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT NAME FROM PRICECATALOG WHERE ID = :ID");
  st.Param("ID").SetInt32(region_code / 100000 * 100000);
  st.Execute();
  return st.Fetch() ? st.Column(0).AsString() : std::string();
}

std::string GetPriceCatalogGuid(TdmNDI& base, std::int32_t region_code) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT IDUID FROM PRICECATALOG WHERE ID = :ID");
  st.Param("ID").SetInt32(FirstCodeOfCatalog(CatalogOfRegionCode(region_code)));
  st.Execute();
  return st.Fetch() ? TrimText(st.Column(0).AsString()) : std::string();
}

bool CatalogGuidExists(TdmNDI& base, std::string_view guid) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT ID FROM PRICECATALOG WHERE IDUID = :IDUID");
  st.Param("IDUID").SetString(guid);
  st.Execute();
  return st.Fetch();
}

std::string GetCatalogGuid(TdmNDI& base, std::int32_t catalog_id) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT IDUID FROM PRICECATALOG WHERE ID = :ID");
  st.Param("ID").SetInt32(catalog_id);
  st.Execute();
  return st.Fetch() ? TrimText(st.Column(0).AsString()) : std::string();
}

void FillUserCatalogRegion(TdmNDI& base, _TRegionType& region) {
  region.FIDBase = base.code;
  region.FRegionZonesMax = GetActiveCatalogCount(base);
  region.RegionName = base.alias;
  region.FRegion = GetFirstActiveCatalog(base);
}

bool FindCatalogByGuid(TdmNDI& base, std::string_view guid, _TRegionType& region) {
  std::int32_t id = 0;
  {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr, "SELECT ID FROM PRICECATALOG WHERE IDUID = :IDUID");
    st.Param("IDUID").SetString(guid);
    st.Execute();
    if (!st.Fetch()) return false;
    id = st.Column(0).AsInt32();
  }
  FillUserCatalogRegion(base, region);
  region.FRegion = id;
  return true;
}

void FillRegionType(TdmNDI& base, _TRegionType& region, int language) {
  if (base.IsUserCatalogBase()) {
    FillUserCatalogRegion(base, region);
    return;
  }
  region.FIDBase = base.code;
  region.FRegionZonesMax = base.GetRegionCount();
  if (base.IsRegionBase())
    region.RegionName = std::string();
  else
    region.RegionName = language == 1 ? base.alias_ua : base.alias;
  region.FRegion = base.GetDefaultRegion();
}

namespace {

bool ReadPriceDates(TdmNDI& base, std::int32_t catalog_id, std::vector<std::string>& dates,
                    const double* from_date) {
  dates.clear();
  bool added = false;
  try {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr, "SELECT DISTINCT PDATE FROM " + PriceTableName(catalog_id) +
                           (from_date ? " WHERE PDATE >= :DATES" : "") + " ORDER BY PDATE DESC");
    if (from_date) st.Param("DATES").SetDateTime(*from_date);
    st.Execute();
    while (st.Fetch())
      if (!st.Column(0).IsNull()) AddOnce(dates, DotDate(st.Column(0).AsDateTime()), added);
  } catch (const std::exception&) {
    // The list keeps what was read: the window offers those dates.
  }
  return added;
}

}  // namespace

bool ListPriceDates(TdmNDI& base, std::int32_t catalog_id, std::vector<std::string>& dates) {
  return ReadPriceDates(base, catalog_id, dates, nullptr);
}

bool ListPriceDatesFrom(TdmNDI& base, std::int32_t catalog_id, std::vector<std::string>& dates,
                        double from_date) {
  return ReadPriceDates(base, catalog_id, dates, &from_date);
}

bool ListPriceComments(TdmNDI& base, std::int32_t catalog_id, std::vector<std::string>& comments,
                       bool in_period, double period_end, double period_start) {
  comments.clear();
  bool added = false;
  try {
    FbTransaction tr(base.Database(), base.TxParams());
    const std::string table = PriceTableName(catalog_id);
    FbStatement st(tr, in_period
                           ? "SELECT DISTINCT CAST(COMMENT AS VARCHAR(2048)) FROM " + table +
                                 " WHERE PDATE BETWEEN :DATES AND :DATEE"
                           : "SELECT DISTINCT CAST(COMMENT AS VARCHAR(2048)) FROM " + table + " ORDER BY 1");
    if (in_period) {
      st.Param("DATES").SetDateTime(period_start);
      st.Param("DATEE").SetDateTime(period_end);
    }
    st.Execute();
    while (st.Fetch()) {
      const std::string cut = Cp1251ToUtf8(Utf8ToCp1251(TrimText(st.Column(0).AsString())).substr(0, 128));
      if (!cut.empty()) AddOnce(comments, cut, added);
    }
  } catch (const std::exception&) {
    // As the date list: what was read stays.
  }
  return added;
}

void TPriceCatalog::Clear() {
  const std::int32_t v = version;
  *this = TPriceCatalog();
  version = v;
}

void TPriceCatalog::SaveToStream(TStream& s) const {
  s.WriteValue<std::int32_t>(version);
  s.WriteValue<std::int32_t>(region_code);
  StrToStream(s, conditions);
  StrToStream(s, name);
  WriteBlob(s, tariffs);
  s.WriteValue<std::int32_t>(shown);
  s.WriteValue<std::int32_t>(parent);
  s.WriteValue<std::int32_t>(region_type);
  StrToStream(s, price_level);
  WriteBlob(s, comment);
}

void TPriceCatalog::LoadFromStream(TStream& s) {
  TPriceCatalog r;
  r.version = s.ReadValue<std::int32_t>();
  r.region_code = s.ReadValue<std::int32_t>();
  r.conditions = StrFromStream(s);
  r.name = StrFromStream(s);
  r.tariffs = ReadBlob(s);
  r.shown = s.ReadValue<std::int32_t>();
  r.parent = s.ReadValue<std::int32_t>();
  r.region_type = s.ReadValue<std::int32_t>();
  r.price_level = StrFromStream(s);
  r.comment = ReadBlob(s);
  *this = std::move(r);
}

}  // namespace orven
