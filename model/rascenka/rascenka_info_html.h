#pragma once
// The HTML panel the project window shows under the grid for a selected rate
// item: the kind of work, the kind of cost and the code with their edit
// links, then a table of the item's estimated cost for one unit split by
// cost component, with the price source and notes.
//
// Every text that comes from data or the user (names of kinds of work,
// catalogs, vehicles, routes, remarks, norm comments, codes, units) is
// HTML-escaped; the links carry only the program's own codes "NVDR",
// "NVDZ", "NSMT" and "NSMTHTP".
//
// What the panel needs of the calculation parameters and of the areas
// above the model comes in TRateInfoContext, which the project window fills
// from its TCurParam; a member left empty gives the headless answer named
// beside it.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "model/rascenka/kv_rascenka.h"

namespace orven {

// One unit's amounts of the work table: total, wages, machines, drivers'
// wages, materials, workers' and drivers' labour; the overhead amount, its
// wages and labour.
struct TRateUnitAmounts {
  std::array<double, 7> Cells{};
  double Overhead = 0;
  double OverheadWages = 0;
  double OverheadLabour = 0;
};

// A resource built from the item for a volume of 1 and priced by the
// material calculation with a factor.
struct TRatePriceBuildUp {
  double Total = 0;
  double TotalWithOverhead = 0;
  double Release = 0;
  double Transport = 0;
  double Storage = 0;
  std::int32_t RegionCode = 0;
  bool WholeUserCatalog = false;  // code mod 100000 = 0 of a user catalog
};

struct TRateInfoContext {
  int unitCostDigits = 2;       // money digits of unit costs
  int labourDigits = 2;         // labour per unit
  int haulageLabourDigits = 2;  // labour of transport positions
  int overheadMethod = 0;       // the general-production-cost method
  bool combinedOverhead = false;
  int documentLanguage = 0;  // 0 Russian, 1 Ukrainian
  bool ukrainianInterface = false;
  double screenScale = 1.0;
  std::string freightTariffName{};
  // The kind of work of the item's definition (the definition list of the
  // parameters); default: the definition's number.
  std::function<std::string(const TKvRascenka&)> workKindName{};
  // Unit amounts without (false) or with (true) coefficients; default: the
  // item's Edinica and UnitCost rows, no overhead.
  std::function<TRateUnitAmounts(const TKvRascenka&, bool withCoefficients)> unitAmounts{};
  // The price build-up of a material or equipment line for one unit with
  // the factor; default: none.
  std::function<std::optional<TRatePriceBuildUp>(const TKvRascenka&, double factor)> priceBuildUp{};
  // The item's extra remark, the norm's comment from the normative base and
  // its vehicle, route and transport hours; defaults: none.
  std::function<std::string(const TKvRascenka&)> remark{};
  std::function<std::string(const TKvRascenka&)> normComment{};
  struct TTransportRoute {
    std::string vehicle;
    std::string route;
    double hours = 0;
  };
  std::function<std::optional<TTransportRoute>(const TKvRascenka&)> transportRoute{};
};

// The panel's HTML with the placeholder "$$$" for the head table's width.
std::string BuildInfoHtml(const TKvRascenka& item, const TRateInfoContext& context, bool headerOnly);
// BuildInfoHtml with "$$$" replaced by the width in pixels, or "98%" for 0.
std::string BuildInfoPanel(const TKvRascenka& item, int width, const TRateInfoContext& context,
                           bool headerOnly);

}  // namespace orven
