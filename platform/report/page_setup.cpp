#include "platform/report/page_setup.h"

#include <algorithm>
#include <cmath>

namespace orven::report {

int PrinterBorderTenths(double inches) { return static_cast<int>(std::lround(inches * 2540.0)) / 10; }

TMarginsTenths ClampMargins(TMarginsTenths m, const std::optional<TMarginsTenths>& printer_border) {
  const TMarginsTenths border = printer_border.value_or(
      TMarginsTenths{kMinMarginTenths, kMinMarginTenths, kMinMarginTenths, kMinMarginTenths});
  const auto clamp = [](int margin, int edge) {
    margin = std::max(margin, edge);
    return std::clamp(margin, kMinMarginTenths, kMaxMarginTenths);
  };
  return {clamp(m.left, border.left), clamp(m.top, border.top), clamp(m.right, border.right),
          clamp(m.bottom, border.bottom)};
}

}  // namespace orven::report
