#pragma once
// Names and units of labour resources by tariff code (ТСП2-211, ТС1-3-8,
// ТСО-4): a read-only catalog built once from two built-in tables, searched by
// binary search with ordinal, case-sensitive comparison of the codes.

#include <string>
#include <string_view>

namespace orven {

struct Tspecpnrtrud {
  std::string Code;
  std::string NameRu;
  std::string NameUa;
  std::string UnitRu;
  std::string UnitUa;
};

// What a name lookup answers; `Found` tells whether the code was known.
struct TLabourName {
  std::string Code;
  std::string Name;
  std::string Unit;
  bool Found = false;
};

// A commissioning worker category (ТСП1-, ТСП2-, ТСП3-, ТСП4- codes);
// language 1 Ukrainian, otherwise Russian. Unknown: empty name and unit.
TLabourName CommissioningWorkerName(std::string_view code, int language);

// Any labour code: the catalog entry, else for "prefix-rest" the prefix's
// name pattern with the grade text "разряда <rest>"; otherwise the name and
// unit stay as the caller gives them.
TLabourName LabourResourceName(std::string_view code, int language, std::string_view name = {},
                               std::string_view unit = {});

// The tariff code of a normative labour resource number: "ТС1-" for "1.1",
// "ТСП1-109" for "28", "ТСП3-314" for "314"; "ТСО-" for an unknown number.
std::string TariffCodeForNumber(std::string_view number);

// Entry counts of the two arrays (for checks).
std::size_t CommissioningCatalogSize();
std::size_t LabourCatalogSize();

}  // namespace orven
