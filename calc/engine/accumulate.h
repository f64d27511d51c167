#pragma once
// Filling a cost accumulator from priced rate items and finishing its
// overhead: one item into the block of its kind of work or an equipment
// row, the returnable amounts of items that only contribute those, the
// individual-norms record of a section, the overhead of items taken per
// group, the five-day part of the overhead with its contributions, and the
// mine-wide costs (block 8) derived from the mining works (block 7).
//
// A section calculation runs: clear; per child item AddRateItem (or
// AddReturnableItem); CalcGroupOverheads; AddWithOverheadRows into the
// section; RebuildTotals; AddSectionExtraRecord when the section has one.
// The document then runs CalcDerivedBlock, RebuildCombinedBlock and
// ApplySurchargePercents.
//
// Amounts read from a priced item besides Vsego and the overhead row
// (DerivedAmounts): PensionLevy; the three summary quantities of the norm's
// summary lines scaled by the quantity, the debris mass PriceFactor ("5")
// and the two item amounts SoilVolume ("6") and SoilMass ("7"); group-a
// labour and wages GroupALabour, GroupAWages, group-b labour and wages
// GroupBLabour, GroupBWages; the extra amount of an equipment item
// SummaObTransport; an own calculation object AuxObject.

#include "calc/engine/calc_params.h"
#include "calc/engine/rascenka_overhead.h"
#include "model/records/zatrat_nakop.h"

namespace orven {

class THProperties;
class TKvRascenka;

// Adds one priced rate item. Never throws.
void AddRateItem(TZatratNakop& acc, const TKvRascenka& item, const TCalcParams& params);

// Adds only the returnable amount (Vsego[5]) of an item: for the items of a
// section with option bit 4 and for returned materials. Never throws.
void AddReturnableItem(TZatratNakop& acc, const TKvRascenka& item);

// The individual-norms record of a section, filled by the section
// calculation.
struct TSectionExtraRecord {
  double Gate = 0;  // the record counts when above 0
  double DriversHourlyRate = 0;
  int DefinitionArg1 = 0;
  int DefinitionArg2 = 0;
  double Wages = 0;
  double Labour = 0;
  double DriversWages = 0;
  double DriversLabour = 0;
  double OtherMachineCost = 0;
  double DirectCost = 0;
  OverheadCalcRow Row;
};

// Adds the record's work into the installation block (block 1). Nothing
// when its gate amount is not above 0. Never throws.
void AddSectionExtraRecord(TZatratNakop& acc, TSectionExtraRecord& record, const TCalcParams& params,
                           const THProperties& coefficients);

// The four definition arguments of CalcGroupOverheadsWith; 0 = the kinds
// of the plain form.
struct TGroupOverheadArgs {
  int DefinitionA1 = 0;
  int DefinitionA2 = 0;
  int DefinitionB1 = 0;
  int DefinitionB2 = 0;
};

// Overhead of the items gathered in overhead rows a and b, booked into
// block 0. Nothing for overhead method 200. Never throws.
void CalcGroupOverheads(TZatratNakop& acc, const TCalcParams& params, const THProperties& coefficients);
void CalcGroupOverheadsWith(TZatratNakop& acc, const TCalcParams& params, const THProperties& coefficients,
                            const TGroupOverheadArgs& args);

// The overhead of a record (a group or a section's individual norms) on
// its wage and labour bases by the norms of a definition: fills elements
// 5, 7, 12, 14, 16, 20, 22, 24 and 26 and returns the pension levy
// (overhead labour × coef 63). `definition` names the definition whose
// norms apply (0: none, the coefficients 37 and 38 alone).
double CalcOverheadOfRecord(OverheadCalcRow& row, const THProperties& coefficients, double directCost,
                            double wageBase, double labourBase, int definition, const TCalcParams& params);

// The five-day part of the overhead (p1 = coef 32 / 100) and the
// contribution on the disability benefit (p2 = coef 93 / 100), spread over
// the blocks; then every block's OPRA := its overhead base + its five-day
// part. Nothing with the skip switch. Never throws.
void ApplySurchargePercents(TZatratNakop& acc, const TCalcParams& params, const THProperties& coefficients,
                            double p2, double p1);

// Mine-wide costs (block 8) from the mining works (block 7), with their six
// explanation texts. Never throws.
void CalcDerivedBlock(TZatratNakop& acc, const THProperties& coefficients, const TCalcParams& params);

}  // namespace orven
