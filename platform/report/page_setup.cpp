#include "platform/report/page_setup.h"

#include <algorithm>
#include <cmath>

#include "platform/report/report_pack.h"
#include "platform/report/report_template.h"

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

void ApplyPageSetup(TReportTemplate& report, const TPageSettings& settings) {
  for (TReportPage& page : report.pages) {
    page.paper_width = settings.paper_width / 10.0;
    page.paper_height = settings.paper_height / 10.0;
    page.landscape = settings.landscape || settings.paper_height < settings.paper_width;
    page.margin_left = settings.margins.left / 10.0;
    page.margin_top = settings.margins.top / 10.0;
    page.margin_right = settings.margins.right / 10.0;
    page.margin_bottom = settings.margins.bottom / 10.0;
    page.mirror_margins = settings.mirror_margins;
    PlacePageNumbers(page);
  }
}

}  // namespace orven::report
