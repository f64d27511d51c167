#pragma once
// Machine and vehicle calculations stored beside prices: table PRMASH, one
// row per code (display form) and region, CALC holding the parameters'
// tagged run enciphered with the base cipher of the region (padded to 8
// bytes, Blowfish ECB). The user-catalog base also keeps a catalog-wide row
// under catalog * 100000 + 99999 with the catalog-wide subset of a machine's
// parameters.
//
// The parameters travel here as their stored runs (plain, before
// enciphering); the machine and vehicle records read and write them.

#include <cstdint>
#include <string>
#include <string_view>

namespace orven {

class TdmNDI;

// The region code of a catalog's catalog-wide row.
std::int32_t CatalogWideRegion(std::int32_t region);

// Stores a machine calculation (and, in the user-catalog base, the
// catalog-wide subset `common_run` under the catalog-wide row), in one
// transaction. Errors propagate; PRMASH is then as it was.
void SaveMachineCalcForRegion(TdmNDI& base, std::int32_t region, std::string_view code, std::string_view run,
                              std::string_view common_run);
// Stores a vehicle calculation; no catalog-wide row.
void SaveMachineCalc(TdmNDI& base, std::int32_t region, std::string_view code, std::string_view run);

// The stored run of a machine calculation for the region, or in the
// user-catalog base the catalog-wide row of its catalog (`catalog_wide` then
// set). Uses the recalculation cache when one is active. False when nothing
// is stored; `run` is then untouched. Database errors propagate.
bool LoadMachineCalc(TdmNDI& base, std::int32_t region, std::string_view code, std::string& run,
                     bool& catalog_wide);
// The same for a vehicle calculation, without a catalog-wide row.
bool LoadTransportMachineCalc(TdmNDI& base, std::int32_t region, std::string_view code, std::string& run);

}  // namespace orven
