#pragma once
// Page setup of the printed forms: margins in tenths of a millimetre, kept
// within what the printer can print and within 7 to 50 mm.

#include <optional>

namespace orven::report {

struct TReportTemplate;

struct TMarginsTenths {
  int left = 200;
  int top = 100;
  int right = 100;
  int bottom = 100;
  bool operator==(const TMarginsTenths&) const = default;
};

inline constexpr int kMinMarginTenths = 70;
inline constexpr int kMaxMarginTenths = 500;

// An unprintable border of the printer in inches as tenths of a millimetre:
// times 2,540, rounded, then divided by 10 without the remainder.
int PrinterBorderTenths(double inches);

// Each margin is raised to the printer's border on its side (without a
// printer the border is 7 mm everywhere), then kept within 7 and 50 mm.
TMarginsTenths ClampMargins(TMarginsTenths margins, const std::optional<TMarginsTenths>& printer_border);

// The page settings of a printed form, in tenths of a millimetre.
struct TPageSettings {
  int paper_width = 2100;
  int paper_height = 2970;
  bool landscape = false;
  TMarginsTenths margins;
  bool mirror_margins = false;
};

// Every page of the template takes the settings: the orientation asked for,
// then landscape whenever the paper is wider than high; paper and margins;
// then the page numbers' place by the orientation (report_pack.h).
void ApplyPageSetup(TReportTemplate& report, const TPageSettings& settings);

}  // namespace orven::report
