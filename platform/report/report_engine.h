#pragma once
// Preparing a report: one pass over the template's pages and the data that
// fills every band, giving the prepared pages of prepared_report.h.
//
// Per template page: a new sheet with its page header (and column header)
// at the top and its page footer at the bottom; the report title on the
// first sheet; then the data bands in their order: group headers before a
// master band open a group when their condition text changes, group footers
// close it (with the last record of the group current), detail bands print
// every record of their dataset after each master record, child bands
// follow the band that names them; the report summary ends the page's
// data. A band whose `visibleIf` fails prints nothing (nor its children);
// a row takes the first variant whose `when` holds. Stretching memos grow
// with their text and end at the band's final bottom. A band that does not
// fit under the last one goes to a new sheet (with its children when it
// keeps them together); a band taller than a whole sheet is placed on a
// fresh one and cut by the sheet's edge. Bands whose name begins with "_"
// have their columns fitted to the printable width (band_fitting.h).
//
// Names are resolved as report_data.h says; in `visibleIf` and `when` a bare
// field name of the band's own dataset may stand without the dataset's name.
// Throws EInvalid when a report runs past 20,000 sheets.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/report/prepared_report.h"
#include "platform/report/report_data.h"
#include "platform/report/report_fonts.h"
#include "platform/report/report_template.h"

namespace orven::report {

inline constexpr int kMaxPreparedPages = 20000;

struct TPrepareOptions {
  int start_page_number = 1;
  // Off: "PageN" reads 0 and the last memo of a page footer prints nothing.
  bool page_numbers = true;
  // Fonts of the printed form's page settings, over the template's styles
  // of the same names.
  std::map<std::string, TFontSpec> style_fonts;
  // A memo's font by its tag (the font slots of the printed form); nullopt
  // keeps the font it has.
  std::function<std::optional<TFontSpec>(int tag, const TFontSpec& font)> tag_font;
  // Bands the caller shows or hides by name (nullptr: all shown).
  std::function<bool(const std::string& band)> band_shown;
};

TPreparedReport PrepareReport(const TReportTemplate& report, TReportSource& source,
                              const TTextMeasurer& measurer, const TPrepareOptions& options = {});

// Breaks the text of a prepared text into lines and places them in its box
// by its alignment; lines below the box are cut (the first one stays).
// Used again when a page number is written after preparing.
// `lines`, when given, are the text's lines already broken at the box's
// width (the engine measured them to stretch the memo).
void LayoutPreparedText(TPreparedText& text, const TTextMeasurer& measurer,
                        const std::vector<TMeasuredLine>* lines = nullptr);

}  // namespace orven::report
