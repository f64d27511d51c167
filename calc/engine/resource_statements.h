#pragma once
// Resource statements of rate items: the resources of a rate, with the
// item's coefficients and quantity, poured into a price set (TPriceNabor)
// in a chosen mode, among them the winter and summer rises.
//
// A line's Norma is the total quantity of the resource, PriceR its prices
// and PriceC its amounts (price component times total quantity). Machine
// energy and machine-cost splits of the price set's own accumulation come
// with the resources-and-prices area; here a machine goes in with the
// prices its price block carries after the coefficients.
//
// Nothing throws; the item's own amounts stay as they are.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "calc/engine/calc_params.h"
#include "calc/engine/machine_hour_costs.h"
#include "model/records/price_nabor.h"

namespace orven {

class TCollectionRasc;
class TKvRascenka;
class TKvResursFull;
class TNaborM29;
class TNaborResurses;
class TPriceNabor;
class _TKvCollectionRascComp;

// Modes of AddResourcesToNabor.
inline constexpr int kStatementWinterRise = 141;
inline constexpr int kStatementSummerRise = 151;
inline constexpr int kStatementWinterMaterials = 300;
inline constexpr int kStatementWithoutMaterials = 3;
inline constexpr int kStatementWithoutMaterials2 = 400;

struct TNaborArgs {
  bool Merge = true;         // merge equal resources (AddOrMerge), else add each line
  bool WholeVolume = false;  // the item's factor is 1.0
  bool OtherStates = false;  // also resources of line group 2 and those left out (states 1 to 4)
  int Mode = 0;
  std::string DocumentId;  // the label of merged lines
};

// The resources of a rate (kind 0) into `set`; other kinds, inactive items
// and returned materials add nothing. Returns the number of lines added.
int AddResourcesToNabor(TKvRascenka& item, TPriceNabor& set, const TCalcParams& params,
                        const TNaborArgs& args);

// What the statements of the seasonal rises take besides the item.
struct TRiseStatementArgs {
  // Codes whose prices the price coefficients changed; none: not kept.
  std::vector<std::string>* ChangedCodes = nullptr;
  // Above 100: price coefficients for every machine; 80: only for machines
  // with an explicit price; other values: none.
  int PriceMode = 0;
  // Grows by one for every item that takes part.
  int* Counter = nullptr;
  // Quantities take the item's coefficients and volume.
  bool ApplyCoefficients = true;
  std::string DocumentId;  // the label of merged lines
};

// The resources of the summer (winter) rise of one item into `set`: more
// labour and machine time, in winter part of the materials. Nothing for an
// inactive item, kinds 6 to 8, a returned material, an item whose season
// switch is off or whose volume is 0. Returns the number of lines added.
int AddSummerRiseToStatement(TKvRascenka& item, TPriceNabor& set, const TCalcParams& params,
                             const TRiseStatementArgs& args);
int AddWinterRiseToStatement(TKvRascenka& item, TPriceNabor& set, const TCalcParams& params,
                             const TRiseStatementArgs& args);

// What AddToResourceStatements fills besides the main statement, and how.
// Every statement or list left null is skipped.
struct TStatementArgs {
  // Machines that work from a mobile power station; their codes are added
  // once each. Null: not kept.
  std::vector<std::string>* PowerStationCodes = nullptr;
  // Materials keep the prices they carry instead of being priced again.
  bool KeepPrices = false;
  // The grouped calculation's relative rule: the item's factor follows the
  // section's base (with a section) or is 1.0 (without one).
  TCollectionRasc* Section = nullptr;
  bool RelativeVolume = false;
  TPriceNabor* LeftOut = nullptr;     // resources in states 1 to 3
  TPriceNabor* Markers = nullptr;     // line group 2
  TPriceNabor* Returnable = nullptr;  // line group 6
  // A link an item or resource already holds stays as it is.
  bool KeepLinks = false;
  // "*": every resource; another code: only an item that is, or holds, a
  // resource of that code, and only lines of that code.
  std::string CodeFilter = "*";
  TNaborResurses* Analysis = nullptr;
  _TKvCollectionRascComp* Comparison = nullptr;
  bool EquipmentInComparison = false;
  std::string ComparisonText;   // the comparison record's number of the estimate
  std::string ComparisonText2;  // its second text
  // Above 100 (or 80 with an explicit price): machines take the price
  // coefficients.
  int PriceMode = 0;
  TMergeSwitches Merge;  // where a merge puts its further quantities
  // 1: lines take the item's quantities, coefficients and prices; otherwise
  // the resources go in with their own per-unit quantities and prices.
  int Quantities = 1;
  TNaborM29* WriteOffs = nullptr;  // materials by form M-29, when WriteOffFlag
  bool WriteOffFlag = false;
  int* Counter = nullptr;  // grows by one for every item that takes part
  std::string DocumentId;  // the label of merged lines and comparison records
  // Prices a material line again with the price index; none: the line
  // keeps the price it carries (the catalog pricing lives above the engine).
  std::function<void(TKvResursFull& line, double priceIndex)> PriceMaterial;
  // Every machine resource (kinds 2, 3, 5) of a rate that went into `main`,
  // with the carriers its hours count (a compressor or power item does not
  // count air or power again); the price set's energy is accumulated over
  // them. None: no energy is kept.
  std::function<void(const TKvResursFull& line, const TMachineCarrierSwitches& counted)> MachineLine;
};

// The ordinary statements of one rate item: its resources (or, for a line,
// the line itself) with the item's whole quantity into `main`, resources
// left out into `LeftOut`, marker and returnable groups into theirs, with
// analysis, comparison and write-off records. The item's and its resources'
// statement links (LineKey, EntryId) take the entries they went into; the
// item's own amounts stay as they are. Returns the number of lines added to
// `main`. Never throws.
//
// Machines go in with the prices their price blocks carry after the
// coefficients, as in AddResourcesToNabor; the energy and machine-cost
// splits of a price set, the transport models of material and freight
// lines, the material calculation of an equipment line and its code suffix
// come with the price services of the resources-and-prices area.
int AddToResourceStatements(TKvRascenka& item, TPriceNabor& main, const TCalcParams& params,
                            const TStatementArgs& args);

}  // namespace orven
