#pragma once
// The calculation parameters the rate-item pricing reads: rounding digits,
// switches and methods of the project's calculation, and the services it
// reaches through narrow interfaces (wage grade tables, overhead norms of a
// definition). The caller fills it from the project's options.
//
// Fill it once per calculation and pass it by reference: it holds
// std::function members, so a copy per item would allocate.

#include <functional>
#include <string>
#include <string_view>

#include "calc/engine/wage_grades.h"

namespace orven {

class TKvRascenka;
class TPriceServices;

// The two norms of an overhead definition: labour norm and other-cost norm.
struct TOverheadNorms {
  double Labour = 0;
  double Other = 0;
};

// The five-day parameters used instead of the percents when the five-day
// switch is on: amount A, the two bases, coefficient t, basis (1 by
// labour, 2 by wages) and amount B.
struct TFiveDayParams {
  double AmountA = 0;
  double LabourBase = 0;
  double WageBase = 0;
  double T = 1.0;
  int Basis = 0;
  double AmountB = 0;
};

// Shares of a definition record of a kind: f16 the labour share, f24 the
// other-cost share (the mine-wide costs read them).
struct TDefinitionFactors {
  double Labour = 0;
  double Other = 0;
};

struct TCalcParams {
  // Null: tables without figures (every rate 0).
  const TWageGrades* Grades = nullptr;
  // Null: the prices the items carry (see TPriceServices).
  const TPriceServices* Prices = nullptr;
  int PrintLanguage = 0;  // 0 Russian, 1 Ukrainian
  int UnitCostDigits = 2;
  int TotalDigits = 2;
  int UnitLabourDigits = 4;
  int TotalLabourDigits = 4;
  int TransportDigits = 4;
  // 0..3 overhead by norms, 100..103 without overhead, 200..299 by percentage.
  int OverheadMethod = 0;
  bool RoundCoefficients = false;  // coefficients to 4 decimals before pricing
  bool UseAlternativeVolume = false;
  bool CatalogPrices = false;
  bool CatalogMachinePrices = false;
  bool MiningSwitch = false;
  // The norms of an overhead definition by number; false when the
  // definition set does not hold it (its norms then count as 0).
  std::function<bool(int definition, TOverheadNorms& norms)> DefinitionNorms;

  // ---- item cost and amounts --------------------------------------------
  // Calculate by performed volumes (VipT, VolumePerformed) instead of the
  // planned ones.
  bool ByPerformedVolumes = false;
  // Commercial-index switch: coefficient 147 gives the index amounts.
  bool CommercialIndex = false;
  // The seasonal rises count a machine or material by its actual quantity
  // (CustomerVolume) where one is entered.
  bool CountFactQuantities = false;
  // Count the electricity cost even with mobile power stations present.
  bool CountElectricity = false;
  // Pricing method of the project options and its guideline option; they
  // choose how a classifier share treats equipment.
  int PricingMethod = 0;
  bool GuidelineOption = false;
  // Classifier analysis: when set, the share (0..1) of the item in the
  // selection, or false when the item has no top document or the selection
  // is empty (share 1). ClassifierFirstCode is the code of the selection's
  // first item ("**", "*" or another).
  std::function<bool(const TKvRascenka& item, double& share)> ClassifierShare;
  std::string ClassifierFirstCode;

  // ---- accumulation -----------------------------------------------------
  // 0: a material item's mass counts with its estimate price, otherwise
  // with its release price.
  int MaterialPriceMode = 0;
  // Skip switch of the surcharge step, and the five-day switch with its
  // parameters.
  bool SkipSurcharges = false;
  bool FiveDaySwitch = false;
  TFiveDayParams FiveDay;
  // The definition record of a kind (the mine-wide costs); false when none
  // (both shares 0).
  std::function<bool(int kind, TDefinitionFactors& factors)> DefinitionFactorsOfKind;
  // Money display mask of the explanation texts ("#,##0.00" when empty).
  std::string MoneyMask;

  const TWageGrades& WageGrades() const;
  const TPriceServices& PriceServices() const;
};

}  // namespace orven
