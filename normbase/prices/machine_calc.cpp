// Machine and vehicle calculations in PRMASH.

#include "normbase/prices/machine_calc.h"

#include <optional>

#include "core/crypto/cipher_stream.h"
#include "core/stream/stream.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/prices/recalc_cache.h"
#include "platform/fb/fb_statement.h"

namespace orven {

namespace {

void WriteCalc(FbTransaction& tr, TdmNDI& base, std::int32_t row_region, std::int32_t key_region,
               std::string_view code, std::string_view run) {
  TMemoryStream blob{run};
  PriceCipherOfRegion(base, key_region).SaveToStream(blob);
  FbStatement find(tr, "SELECT COUNT(*) FROM PRMASH WHERE OBOSNOV = :CODE AND REGION = :REGION");
  find.Param("CODE").SetString(code);
  find.Param("REGION").SetInt32(row_region);
  find.Execute();
  const bool exists = find.Fetch() && find.Column(0).AsInt64() > 0;
  find.Close();
  FbStatement st(tr, exists ? "UPDATE PRMASH SET CALC = :CALC WHERE OBOSNOV = :CODE AND REGION = :REGION"
                            : "INSERT INTO PRMASH (OBOSNOV, REGION, CALC) VALUES (:CODE, :REGION, :CALC)");
  st.Param("CODE").SetString(code);
  st.Param("REGION").SetInt32(row_region);
  st.Param("CALC").SetBytes(blob.View());
  st.Execute();
}

std::optional<std::string> ReadCalcBlobIn(FbTransaction& tr, std::int32_t region, std::string_view code) {
  // Pricing reads a calculation per machine line: the statement stays
  // prepared on the connection from one read to the next.
  FbStatement st =
      FbStatement::Reused(tr, "SELECT CALC FROM PRMASH WHERE OBOSNOV = :CODE AND REGION = :REGION");
  st.Param("CODE").SetString(code);
  st.Param("REGION").SetInt32(region);
  st.Execute();
  if (!st.Fetch()) return std::nullopt;
  return st.Column(0).AsBytes();
}

// In the base's read transaction when one runs (a bulk walk that already
// reads the base as of its start), else in a short read-only one.
std::optional<std::string> ReadCalcBlob(TdmNDI& base, std::int32_t region, std::string_view code) {
  base.CountRead();
  if (FbTransaction* held = base.ReadTransaction(); held != nullptr && held->IsActive())
    return ReadCalcBlobIn(*held, region, code);
  FbTxParams params = base.TxParams();
  params.read_only = true;
  FbTransaction tr(base.Database(), params);
  std::optional<std::string> blob = ReadCalcBlobIn(tr, region, code);
  tr.Commit();
  return blob;
}

// The blob of the region's row, through the cache when one is active.
std::optional<std::string> RegionBlob(TdmNDI& base, std::int32_t region, std::string_view code) {
  TRecalcCache* cache = ActiveRecalcCache();
  if (cache == nullptr) return ReadCalcBlob(base, region, code);
  const int found = cache->Find(code, base.code, region);
  if (found >= 0) {
    TResPriceCacheItem& entry = cache->At(found);
    if (!entry.calculation) entry.calculation = ReadCalcBlob(base, region, code);
    return entry.calculation;
  }
  std::optional<std::string> blob = ReadCalcBlob(base, region, code);
  if (blob) {
    TResPriceCacheItem entry;
    entry.region = region;
    entry.code = std::string(code);
    entry.base_code = base.code;
    entry.calculation = blob;
    cache->InsertAt(found, std::move(entry));
  }
  return blob;
}

std::string Decipher(TdmNDI& base, std::int32_t region, const std::string& blob) {
  TMemoryStream s{blob};
  PriceCipherOfRegion(base, region).LoadFromStream(s);
  return s.ToString();
}

}  // namespace

std::int32_t CatalogWideRegion(std::int32_t region) { return CatalogIdOfRegion(region) * 100000 + 99999; }

void SaveMachineCalcForRegion(TdmNDI& base, std::int32_t region, std::string_view code, std::string_view run,
                              std::string_view common_run) {
  FbTransaction tr(base.Database(), base.TxParams());
  WriteCalc(tr, base, region, region, code, run);
  if (base.IsUserCatalogBase()) WriteCalc(tr, base, CatalogWideRegion(region), region, code, common_run);
  tr.Commit();
}

void SaveMachineCalc(TdmNDI& base, std::int32_t region, std::string_view code, std::string_view run) {
  FbTransaction tr(base.Database(), base.TxParams());
  WriteCalc(tr, base, region, region, code, run);
  tr.Commit();
}

bool LoadMachineCalc(TdmNDI& base, std::int32_t region, std::string_view code, std::string& run,
                     bool& catalog_wide) {
  std::optional<std::string> blob = RegionBlob(base, region, code);
  bool wide = false;
  if ((!blob || blob->empty()) && base.IsUserCatalogBase()) {
    blob = ReadCalcBlob(base, CatalogWideRegion(region), code);
    wide = true;
  }
  if (!blob || blob->empty()) return false;
  // The run keeps the cipher's zero padding at its end; the parameter
  // readers stop at their end mark.
  run = Decipher(base, region, *blob);
  catalog_wide = wide;
  return true;
}

bool LoadTransportMachineCalc(TdmNDI& base, std::int32_t region, std::string_view code, std::string& run) {
  std::optional<std::string> blob = RegionBlob(base, region, code);
  if (!blob || blob->empty()) return false;
  run = Decipher(base, region, *blob);
  return true;
}

}  // namespace orven
