// Priced rows of codes.

#include "normbase/prices/code_prices.h"

#include <cmath>

#include "core/crypto/cipher_text.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/recalc_cache.h"
#include "normbase/rate/ib_rascenka.h"
#include "platform/fb/fb_statement.h"

namespace orven {

const TStreamBF& PriceCipherOfRegion(TdmNDI& base, std::int32_t region) {
  return IsNewAveragedIndicatorsCode(region) ? base.RateCipher() : base.PriceCipher();
}

namespace {

void WriteRow(FbTransaction& tr, TdmNDI& base, const std::string& table, std::string_view code,
              std::int32_t region, const TPriceRowWrite& row) {
  const std::string cipher = EncodeCipherText(row.breakdown, PriceCipherOfRegion(base, region));
  FbStatement find(tr, "SELECT COUNT(*) FROM " + table + " WHERE OBOSNOV = :CODE AND REGION = :REGION");
  find.Param("CODE").SetString(code);
  find.Param("REGION").SetInt32(region);
  find.Execute();
  const bool exists = find.Fetch() && find.Column(0).AsInt64() > 0;
  find.Close();
  if (exists && row.keep_existing) return;
  FbStatement st(
      tr, exists ? "UPDATE " + table +
                       " SET RPRICE = :RPRICE, ID_COMPANY = :COMPANY, COMMENT = :COMMENT, PDATE = :PDATE, "
                       "NAMEU = :NAMEU WHERE OBOSNOV = :CODE AND REGION = :REGION"
                 : "INSERT INTO " + table +
                       " (OBOSNOV, REGION, RPRICE, ID_COMPANY, COMMENT, PDATE, NAMEU) VALUES (:CODE, "
                       ":REGION, :RPRICE, :COMPANY, :COMMENT, :PDATE, :NAMEU)");
  st.Param("CODE").SetString(code);
  st.Param("REGION").SetInt32(region);
  st.Param("RPRICE").SetString(cipher);
  st.Param("COMPANY").SetString(row.company);
  if (IsEmptyOrSpaces(row.comment)) {
    st.Param("COMMENT").SetNull();
  } else {
    st.Param("COMMENT").SetString(row.comment);
  }
  if (row.date == 0) {
    st.Param("PDATE").SetNull();
  } else {
    st.Param("PDATE").SetDateTime(row.date);
  }
  if (row.user_name.empty()) {
    st.Param("NAMEU").SetNull();
  } else {
    st.Param("NAMEU").SetString(row.user_name);
  }
  st.Execute();
}

}  // namespace

bool TPriceItem::LoadForRegion(TdmNDI& base) {
  FbTransaction tr(base.Database(), base.TxParams());
  FbStatement st(tr, "SELECT RPRICE, COMMENT, ID_COMPANY, PDATE, NAMEU FROM " + PriceTableName(catalog) +
                         " WHERE OBOSNOV = :CODE AND REGION = :REGION");
  st.Param("CODE").SetString(code);
  st.Param("REGION").SetInt32(region);
  st.Execute();
  if (!st.Fetch()) return false;
  breakdown = DecodeCipherText(st.Column(0).AsString(), PriceCipherOfRegion(base, region));
  comment = st.Column(1).AsString();
  company = st.Column(2).AsString();
  date = st.Column(3).AsDateTime();
  user_name = st.Column(4).AsString();
  return true;
}

void TPriceItem::Save(TdmNDI& base, bool keep_existing) {
  TPriceRowWrite row{breakdown, user_name, date, keep_existing, company, comment};
  FbTransaction tr(base.Database(), base.TxParams());
  WriteRow(tr, base, PriceTableName(catalog), code, region, row);
  tr.Commit();
}

std::string ReadRegionPriceText(TdmNDI& base, std::string_view code, _TRegionType& region) {
  base.CountRead();
  try {
    FbTransaction tr(base.Database(), base.TxParams());
    FbStatement st(tr, "SELECT RPRICE, COMMENT FROM " + PriceTableName(region.FRegion) +
                           " WHERE OBOSNOV = :CODE AND REGION = :REGION");
    st.Param("CODE").SetString(code);
    st.Param("REGION").SetInt32(region.FRegion);
    st.Execute();
    if (!st.Fetch()) return {};
    std::string text = DecodeCipherText(st.Column(0).AsString(), PriceCipherOfRegion(base, region.FRegion));
    region.FZonaName = TrimText(st.Column(1).AsString());
    return text;
  } catch (const std::exception&) {
    // A price that cannot be read is no price: the caller prices the line
    // without it.
    return {};
  }
}

void SavePriceToCatalog(TdmNDI& base, std::string_view code, std::int32_t region, const TPriceRowWrite& row) {
  FbTransaction tr(base.Database(), base.TxParams());
  WriteRow(tr, base, PriceTableName(region), code, region, row);
  tr.Commit();
}

bool LookupResourcePrice(TdmNDI& base, std::string_view code, TPriceBreakdown& price, _TRegionType& region) {
  price = TPriceBreakdown{};
  if (region.FRegion == 0) return false;
  if (base.IsUserCatalogBase()) return LookupUserCatalogPrice(base, code, price, region);
  try {
    TRecalcCache* cache = ActiveRecalcCache();
    if (cache == nullptr) {
      if (base.IsRegionDeleted(region.FRegion) != 0) return false;
      return ParsePriceBreakdown(price, ReadRegionPriceText(base, code, region));
    }
    int found = cache->Find(code, base.code, region.FRegion);
    if (found < 0) {
      TResPriceCacheItem entry;
      entry.region = region.FRegion;
      entry.code = std::string(code);
      entry.base_code = base.code;
      cache->InsertAt(found, std::move(entry));
      found = -1 - found;
    }
    TResPriceCacheItem& entry = cache->At(found);
    if (!entry.price_read) {
      // The region is checked once, when the price is first read.
      if (base.IsRegionDeleted(region.FRegion) == 0)
        entry.price_text = ReadRegionPriceText(base, code, region);
      entry.price_read = true;
    }
    return ParsePriceBreakdown(price, entry.price_text);
  } catch (const std::exception&) {
    // As ReadRegionPriceText: no readable price.
    price = TPriceBreakdown{};
    return false;
  }
}

bool LoadRatePriceForRegion(TIBRascenka& rate, TdmNDI& base, _TRegionType& region) {
  rate.components = {};
  rate.fifth_price_value = 4.0;
  std::string text;
  if (base.IsUserCatalogBase()) {
    TPriceItem item;
    item.code = rate.GetDisplayCode();
    item.region = region.FRegion;
    item.catalog = CatalogIdOfRegion(region.FRegion);
    try {
      if (item.LoadForRegion(base)) {
        region.FZonaName = item.comment;
        text = item.breakdown;
      }
    } catch (const std::exception&) {
      return false;  // the steps stop at an error with what they found
    }
  } else {
    text = ReadRegionPriceText(base, rate.GetDisplayCode(), region);
  }
  const bool found = !IsEmptyOrSpaces(text);
  rate.components = ParseRatePriceComponents(text);
  if (!base.IsUserCatalogBase()) {
    if (!rate.Items().empty()) rate.components[6] = rate.components[7] = 0;
    for (const auto& item : rate.Items()) {
      if (item.resource_class == 12) rate.components[6] += item.quantity;
      if (item.type != kResBuiltin) continue;
      if (item.code == "2" || item.code == "2.2" || item.code == "010101020100")
        rate.components[7] += item.quantity;
      if (item.code == "2.1") rate.components[6] += item.quantity;
    }
  }
  auto put = [&](const char* code, double value) {
    if (std::fabs(value) <= 0.0001) return;
    TIBResurs* item = rate.FindResource(code);
    if (item == nullptr) {
      TIBResurs added;
      added.code = code;
      added.type = kResBuiltin;
      added.name = added.unit = "?";
      rate.Items().push_back(added);
      item = &rate.Items().back();
    }
    item->quantity = value;
  };
  put("1638", rate.components[9]);
  put("712", rate.components[10]);
  return found;
}

void SaveRatePriceParts(const TIBRascenka& rate, TdmNDI& base, std::int32_t region,
                        const TPriceRowWrite& row) {
  const auto& c = rate.components;
  const int t = rate.book_type;
  TPriceBreakdown p;
  TPriceRowWrite out = row;
  out.keep_existing = false;
  if (t <= 10 || t == 28) {
    out.breakdown = FormatRatePriceComponents(c, "0.00");
  } else if (t == 11 || t == 12 || t == 14 || t == 15 || t == 20 || t == 29) {
    p.estimate = RoundToDecimals(5, c[0]);
    p.release = RoundToDecimals(5, c[1]);
    p.packaging = RoundToDecimals(5, c[2]);
    p.transport = RoundToDecimals(5, c[3]);
    out.breakdown = FormatPriceBreakdown(p, 2);
  } else if (t == 21 || t == 22 || t == 23 || t == 27 || t == 30) {
    p.estimate = p.release = RoundToDecimals(2, c[0]);
    p.packaging = RoundToDecimals(2, c[1]);
    p.transport = RoundToDecimals(2, c[2]);
    p.procurement = RoundToDecimals(2, rate.fifth_price_value);
    out.breakdown = FormatPriceBreakdown(p, 4);
  } else if (t == 60) {
    p.estimate = RoundToDecimals(2, c[0]);
    out.breakdown = FormatPriceBreakdown(p, 2);
  } else {
    return;
  }
  SavePriceToCatalog(base, rate.GetDisplayCode(), region, out);
}

}  // namespace orven
