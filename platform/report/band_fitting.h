#pragma once
// Layout adjustments of table bands.
//
// Column fitting: the memos of a band whose name begins with "_" form
// columns by their left edges; the columns of memos whose name begins with
// "_" (variable columns) share the difference between the row's width and
// the band's width, in proportion to their widths (the last variable column
// takes the remainder), never shrinking to 1 unit or less. Memos of one
// column move together; a memo whose right edge lies on a column boundary
// keeps its right edge there. A line named "MaxWidth..." caps the width the
// row may take. Invisible memos named "_xx_..." are left out of the column
// analysis. Positions are compared rounded to two decimals.
//
// A band of more than 31 columns is outside what the fitting handles: it is
// left as it is and the fitting says so.

#include <vector>

#include "platform/report/prepared_report.h"
#include "platform/report/report_template.h"

namespace orven::report {

inline constexpr int kMaxFittedColumns = 31;

enum class TFitResult { kFitted, kUnchanged, kTooManyColumns };

TFitResult FitBandColumns(std::vector<TReportObject>& objects, double band_width);

// DoBandDelimiter: the visible texts whose bottom (rounded to two decimals)
// is the lowest of them get the bottom side of their frame.
void MarkLowestBottoms(std::vector<TPreparedText*>& texts);

}  // namespace orven::report
