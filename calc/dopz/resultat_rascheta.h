#pragma once
// The results of the last summary calculation that a project window shows,
// kept so that the window, its information pane and its printed forms read
// them without calculating again. A passive record: the window decides
// which amounts go where.

#include <array>
#include <cstdint>
#include <string>

#include "model/acts/vipol_rec_n1.h"

namespace orven {

class ResultatRascheta {
 public:
  static constexpr std::int32_t kCleared = -1;

  ResultatRascheta() { Clear(); }

  std::array<double, 2> Amounts{};
  // The formula text of the summary's result, or the document's name when
  // nothing was calculated.
  std::string ResultText;
  std::array<double, 15> Totals{};
  std::array<double, 5> Block5{};
  std::array<std::string, 3> Texts;
  std::array<double, 3> Block3{};
  std::array<double, 2> Block2{};
  VipolRecN1 Acts;                // the completed-work figures of the document
  std::int32_t State = kCleared;  // 0 or 1 after a calculation

  // Every amount 0, every text empty, the completed-work figures cleared,
  // the state -1.
  void Clear();
};

}  // namespace orven
