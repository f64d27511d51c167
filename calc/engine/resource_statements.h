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
#include <string>
#include <vector>

#include "calc/engine/calc_params.h"

namespace orven {

class TKvRascenka;
class TPriceNabor;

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

}  // namespace orven
