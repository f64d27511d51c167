#pragma once
// The norm parameters of an additional-cost item: the row chosen in a
// normative table, the zone, coefficients and switches of the item's dialog,
// the amounts the user typed per cost column, the input mode and the
// rounding kind. Stored as a nested run of tagged blocks in the item.

#include <array>
#include <cstdint>
#include <string>

#include "core/stream/stream.h"

namespace orven {

class TParametrsDopZt {
 public:
  static constexpr int kUserAmountCount = 7;
  static constexpr int kExtraTextCount = 7;

  std::string Justification;
  std::string Ident;
  std::string NormId;
  std::string NormPosition;
  std::int32_t Zone = 1;
  double FactorA = 1.0;
  double FactorB = 1.0;
  bool SwitchA = false;
  bool Linear = false;
  bool SwitchB = true;
  std::int32_t HozSposob = 0;
  std::int32_t SwitchC = 0;
  double NormValue = 0;
  double ValueB = 0;
  double Coefficient = 1.0;
  double ValueC = 1.0;
  double ValueD = 1.0;
  double ValueE = 0;
  double ValueF = 0;
  double Val = 0;
  std::string DescriptionRu;
  std::string DescriptionUa;
  std::string NormNameRu;
  std::string NormNameUa;
  std::int32_t LParamBase = 0;
  double ValueG = 2.3;
  std::array<double, kUserAmountCount> UserAmounts{};
  std::array<std::string, kExtraTextCount> ExtraTexts{};
  // 0 the amount comes from the formula, 1 from the user's amounts, 2 from
  // an individual calculation.
  std::int32_t UserInputMode = 0;
  std::int32_t RoundingKind = 0;  // "VidOkrugl"

  // Every field back to the defaults above.
  void Clear();

  // Language 1 Ukrainian, anything else Russian.
  const std::string& GetDescription(int language) const {
    return language == 1 ? DescriptionUa : DescriptionRu;
  }
  const std::string& GetNormName(int language) const { return language == 1 ? NormNameUa : NormNameRu; }
  // The sum of the user's amounts in input mode 1, else 0.
  double GetUserTotal() const;

  // Blocks 1 to 6 and the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark; a missing block leaves its
  // fields at their defaults. Throws EReadError when a block or the run is
  // cut short.
  void LoadFromStream(TStream& stream);

  bool operator==(const TParametrsDopZt&) const = default;
};

}  // namespace orven
