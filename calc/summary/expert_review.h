#pragma once
// The cost of the expert review of a construction project by the three
// editions of the method (Change No 2, Change No 3, the guideline): the
// average percentage of the cost bracket of the calculation base (works
// plus a share of equipment), the design-stage, repeated-review and
// increase coefficients, and the edition's limits. Given the item, every
// input and step is recorded in its parameter lists so that the printed
// calculation shows how the cost was reached.

#include <functional>
#include <string>

#include "model/dopz/dop_zatrat.h"

namespace orven {

enum class TExpertEdition { Change2, Change3, Guideline };

// The share of equipment (percent) added to the works by the equipment's
// percentage of the construction cost.
double EquipmentShareByPercent(double percent);

// The steps ПР4, ПР5, ПР6 of a base that takes a share of equipment: its
// percent of the construction cost, the share added and the base (thousand
// hryvnias).
void AddEquipmentShareSteps(TParamList& steps, double percent, double share, double base, bool ukrainian);

// The guideline's increase for phases and start-up complexes: the
// coefficient and its explanation, from the works and the equipment part of
// the base (thousand hryvnias).
struct TDesignIncrease {
  double K = 1;
  std::string Explanation;
};
using TDesignIncreaseFn = std::function<TDesignIncrease(double works, double equipmentPart)>;

struct TExpertReviewInput {
  TExpertEdition Edition = TExpertEdition::Change2;
  int Code = 112;         // 111..115, 131..134, 231..234
  int TotalsChapter = 9;  // of the project's summary kind
  int Digits = 2;         // money digits of the project
  double Works = 0;       // hryvnias
  double Equipment = 0;
  double Total = 0;
  int Language = 1;              // 0 Russian, else Ukrainian
  double StageFactor = 1;        // ПР11
  double RepeatFactor = 1;       // ПР12
  double IncreasePercent = 0;    // ПР13
  TDesignIncreaseFn Increase{};  // guideline only; empty: none
};

// The review cost in hryvnias; with an item, its texts and lists rewritten.
// A code the edition does not know costs 0 and leaves the item as it is.
double CalcExpertReviewCost(const TExpertReviewInput& input, TDopZatrat* item);

}  // namespace orven
