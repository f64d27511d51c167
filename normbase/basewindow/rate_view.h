#pragma once
// The lower tabs of the normative-base window for the selected rate: the
// work composition, the resources with their norms, and the unit cost as
// an HTML page. Texts of the base and of the user are escaped in the page.

#include <string>
#include <vector>

namespace orven {

class TIBRascenka;

// The composition tab: the work text in the window language (else the
// other), as plain text.
std::string CompositionText(TIBRascenka& rate, int language);

// Colours of a resource row, by the program's colour settings.
enum class TResourceColour { kGrid, kMaterials, kLabour, kMachines, kHighlight };

struct TResourceRowView {
  std::string code;
  std::string unit;
  std::string norm;  // "По проекту", a number "#,##0.0########", or a service line's text
  std::string name;
  TResourceColour colour = TResourceColour::kGrid;
};

// One row per resource of the rate, in the rate's order. `translate` gives
// the Russian texts in the window language.
std::vector<TResourceRowView> ResourceRows(const TIBRascenka& rate, int language, bool writableBase);

// The figures of the unit cost: a one-unit estimate line of the rate.
struct TUnitCostResults {
  double directCost = 0;
  double workerWages = 0;
  double machineCost = 0;
  double operatorWages = 0;
  double materials = 0;
  double workerLabour = 0;
  double operatorLabour = 0;
  double overhead = 0;
  double overheadWages = 0;
  double overheadLabour = 0;
  std::string massText;  // equipment mass, "#,##0.#### т"
};

// What the page says about the calculation parameters.
struct TUnitCostPage {
  std::string meter;  // the rate's meter in the window language
  int pricingMethod = 1;
  int windowLanguage = 0;
  double screenScale = 1.0;
  int viewerWidth = 1000;
  std::string projectNumber;  // the project the parameters came from, or empty
  std::string wagesText, machinesText, energyText, materialsText, freightText;
  double materialsFactor = 1.0;  // KSalesMt1
  double distanceKm = 30;
};

// The page: the mass or meter line, the cost table, the overhead table
// (only "Всего" under pricing method 2) and the parameters with the links
// "VPP" (the parameters' project) and "V2" (change them).
std::string UnitCostHtml(const TUnitCostResults& r, const TUnitCostPage& page);

}  // namespace orven
