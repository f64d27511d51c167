#pragma once
// The rows of the rate-item tree of an open local estimate: its sections
// and rate items as the estimate view shows them under the row filter, and
// the texts of their cells. A row holds the model object itself.
//
// Row test: a deleted line shows only when deleted lines are shown; then,
// with filter words, every word must be found in one of the line's five
// texts (upper-cased): for a section its name, print number, volume and
// fragment name; for a rate item its name with its corrections text, its
// number, its volume and executed volume, its corrections code text and its
// displayed code. A section that fails stays when one of its members is
// shown, and is then expanded.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TCollectionRasc;
class TKvRascenka;

// Fixed column indexes of the rate-item tree.
enum TRateItemColumn : int {
  kRascColNumber = 0,
  kRascColContractNumber = 1,
  kRascColClassifierCode = 2,
  kRascColCode = 3,
  kRascColName = 4,
  kRascColUnit = 5,
  kRascColVolume = 6,
  kRascColVolumeWithK = 7,
  kRascColPerformed = 8,
  // The unit cost band's total and the totals band's direct costs
  // (dxTreeRascColumn14, dxCAll).
  kRascColUnitCost = 11,
  kRascColDirectCosts = 15,
  kRascColCount = 22,
};

// What the captions of the volume columns depend on.
struct TRateItemCaptionContext {
  bool act = false;               // the root is an act
  std::int32_t contractType = 0;  // TipDogovornoy of the root
  int interfaceLanguage = 0;      // 0 Russian, 1 Ukrainian
};

// The caption of a column as the tree shows it (translated where the
// caption is a term): act and contract type decide the volume and done
// columns. Empty for a column without a caption of its own.
std::string RateItemColumnCaption(int column, const TRateItemCaptionContext& context);

struct TRateItemRow {
  // Exactly one of the two is set.
  TCollectionRasc* Section = nullptr;
  TKvRascenka* Item = nullptr;
  std::vector<TRateItemRow> Children;
  bool Expanded = false;
};

struct TRateItemFilter {
  std::vector<std::string> Words;  // upper case
  bool ShowDeleted = false;
  int Language = 0;  // of the corrections text: 0 Russian, else Ukrainian
  // Digits of unit costs (RounderVartistEdinica) for the money columns.
  int UnitCostDigits = 2;
  // Volumes shown and typed in the physical units of the item's unit
  // ("Приводить объёмы к единице измерения расценки").
  bool LeadToUnit = false;
};

// The volume as shown: with leadToUnit, the multiplier of the unit text
// (100 for "100 м3"; 0 or none: no conversion) times the stored volume,
// rounded to 9 decimals.
double ShownVolume(double stored, const std::string& unit, bool leadToUnit);
// Its inverse for a typed volume: typed / multiplier, rounded to 9 decimals.
double StoredVolume(double typed, const std::string& unit, bool leadToUnit);

// The line to focus after a rebuild: the section or item whose FUnicode the
// estimate asked for.
struct TRateItemFocus {
  TCollectionRasc* Section = nullptr;
  TKvRascenka* Item = nullptr;
  bool Empty() const { return !Section && !Item; }
};

// The rows of the section's members (appended to `rows`) under the filter;
// `focus` receives the line whose FUnicode equals refocusId (0: none).
void BuildRateItemRows(TCollectionRasc& section, const TRateItemFilter& filter, std::int32_t refocusId,
                       std::vector<TRateItemRow>& rows, TRateItemFocus& focus);

// The row test on a line's five texts.
bool RateItemPassesFilter(const std::array<std::string, 5>& texts, bool deleted,
                          const TRateItemFilter& filter);

// The five texts of the row test.
std::array<std::string, 5> SectionFilterTexts(const TCollectionRasc& section);
std::array<std::string, 5> RateItemFilterTexts(const TKvRascenka& item, int language);

// The text of a cell of the columns the view fills itself (number, code,
// name, unit, volume, executed volume, unit cost, direct costs); empty for
// the others. Every number shows with a decimal comma and blanks between
// thousands: money with the unit-cost digits and a zero as nothing, item
// volumes with one decimal at least, section volumes without a zero.
std::string RateItemCellText(const TRateItemRow& row, int column, const TRateItemFilter& filter);

// Where a new line goes: into Section, right after After (at the start
// when null). After the focused rate item in its section; at the start of a
// focused section; at the start of the root without a focus. A section that
// holds a standard fragment or commissioning parameters takes no new line:
// it goes after that section, into the section above it (the root when
// there is none).
struct TInsertionTarget {
  TCollectionRasc* Section = nullptr;
  const void* After = nullptr;
};
TInsertionTarget RateItemInsertionTarget(TCollectionRasc& root, TRateItemFocus focus);

// The first line without children, descending the first rows; null rows
// give an empty focus.
TRateItemFocus FirstLeaf(const std::vector<TRateItemRow>& rows);

}  // namespace orven
