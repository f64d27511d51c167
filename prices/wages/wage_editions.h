#pragma once
// The built-in editions of the official wage figures. Each edition is the set
// of figures (grade, monthly wage, hours) that the tariff grids of a
// calculation are rebuilt from when the user picks the edition by its date;
// a new calculation starts from the newest one. The figures are constant
// program data; the set of grids applies them (slot by slot, as the helpers
// below say) and keeps the edition number it loaded.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace orven {

// Editions are numbered 1..44 in date order; 1000 names the newest one and
// is stored as 44.
inline constexpr int kWageEditionCount = 44;
inline constexpr int kLatestWageEdition = 1000;
inline constexpr int kWageSlotCount = 27;
// No special grid row is loaded for the grid.
inline constexpr int kNoSpecialRow = -1;

// What one slot (or the category-7 triple) gives a grid: the base grade,
// the monthly wage at that grade and the monthly working hours.
struct TWageFigures {
  double Grade = 0;
  double Wage = 0;
  double Hours = 0;
};

// The two mining figures of one mine category: the first goes to MPODZ1,
// the second to MPODZ2 of the set of grids.
struct TMiningFigures {
  double First = 0;
  double Second = 0;
};

// Slot numbers and the grids they feed.
enum TWageSlot : int {
  kSlotBase = 0,               // base grid and its copies at scale kind 2 or 8; commissioning main group
  kSlotScale3 = 1,             // grids at scale kind 3
  kSlotMinPromVredScale3 = 2,  // repair works in harmful conditions at scale kind 3
  kSlotVerho = 3,              // high-altitude works
  kSlot260543 = 4,             // price list 26-05-43 (table 5)
  kSlotScale4 = 5,             // grids at scale kind 4; mine surface (table 6) with the mining flag
  kSlotShahtStvol = 6,         // shaft sinking (table 7)
  kSlotShahtPod0 = 7,          // underground group 0 (table 8)
  kSlotShahtPod1 = 8,          // underground group 1 (table 9)
  kSlotShahtPod2 = 9,          // underground group 2 (table 10)
  kSlotVodolazy = 10,          // divers
  kSlot260519 = 11,            // price list 26-06-19
  kSlotScale5 = 12,            // grids at scale kind 5
  kSlotPnr2 = 13,              // commissioning "ТСП2" group
  kSlotLvov = 14,              // repair of power equipment (table 27)
  kSlotScale6 = 15,            // grids at scale kind 6; lifts
  kSlotPnr3 = 16,              // commissioning "ТСП3" group
  kSlotServiceSurface = 17,
  kSlotServiceUnderground = 18,
  kSlotDutySurface = 19,
  kSlotDutyUnderground = 20,
  kSlotDutyOpenPit = 21,
  kSlotUranPov = 22,     // surface of uranium mines (table 19)
  kSlotUranPod = 23,     // underground works of uranium mines (table 20)
  kSlotPnrMining1 = 24,  // commissioning mining groups 1..3
  kSlotPnrMining2 = 25,
  kSlotPnrMining3 = 26,
};

struct TWageEdition {
  int Number = 0;  // 1..44
  std::array<TWageFigures, kWageSlotCount> Slots{};
  // Without it (edition 1 only) the shaft and underground grids are scaled
  // copies of the mine-surface grid built from slot 0.
  bool MiningFlag = true;
  // With it the machinists' grid gets slot 0 after being copied from the base grid.
  bool MachinistsFlag = false;
  // For a grid whose scale kind is 7.
  TWageFigures Category7{};
  // Indexed by mine category - 1.
  std::array<TMiningFigures, 3> Mining{};
  // Special grid rows loaded after the figures, or kNoSpecialRow.
  int LvovSpecialRow = kNoSpecialRow;
  int VodolazySpecialRow = kNoSpecialRow;
  // The description; the Ukrainian one is empty before edition 25.
  std::string TextRu;
  std::string TextUa;
};

// The stored edition number: 44 for 1000, otherwise the number itself.
int StoredWageEditionNumber(int edition);

// The edition, or nullptr for a number outside 1..44 and 1000. Never throws.
const TWageEdition* FindWageEdition(int edition);

// The edition. Throws EInvalid for a number outside 1..44 and 1000.
const TWageEdition& BuiltInWageEdition(int edition);

// The edition's description in the interface language (0 Russian, above 0
// Ukrainian): editions 1..24 are kept in Russian and go through the
// interface-language translation; 25..44 and 1000 pick their own literal.
// Empty for any other number. Never throws.
std::string EditionText(int edition, int interfaceLanguage);

// The figures a grid of the scale kind takes from the edition: 2 and 8
// slot 0; 3 slot 1 (slot 2 for the harmful-conditions repair grid); 4 slot
// 5; 5 slot 12; 6 slot 15; 7 the category-7 triple. No figures for any
// other kind: such a grid stays unchanged.
std::optional<TWageFigures> FiguresForScaleKind(const TWageEdition& edition, int scaleKind,
                                                bool harmfulConditionsGrid);

// The mining figures of the mine category; any value other than 1, 2, 3
// counts as 1.
const TMiningFigures& MiningFiguresFor(const TWageEdition& edition, int mineCategory);

// The six groups of the commissioning tariffs, in the order main, "ТСП2",
// "ТСП3", mining 1, 2, 3 (slots 0, 13, 16, 24, 25, 26).
std::array<TWageFigures, 6> CommissioningGroups(const TWageEdition& edition);

// A work-kind filter matches kind k when it is empty or equals the decimal
// text of k ("013" matches nothing).
bool WorkKindFilterMatches(std::string_view filter, int kind);

// The part of the commissioning tariffs that a filter rebuilds: 0 (all) for
// an empty filter, 1 for "9", 2 for "19", 3 for "22", 4 for "33", 5 for
// "34", 6 for "35"; none for any other filter.
std::optional<int> CommissioningPartForFilter(std::string_view filter);

// The coefficient table the base grid is switched to before an edition is
// applied: table 1 for editions 1..6 when its scale kind is 8, table 17 for
// editions 7..44 and 1000 when its scale kind is 2; none otherwise.
std::optional<int> BaseGridTableForEdition(int edition, int scaleKind);

}  // namespace orven
