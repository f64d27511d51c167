#pragma once
// The prepared report as an XLSX workbook (libxlsxwriter): a sheet a part
// of the report (the whole report on one sheet without parts). The texts of
// a part's pages stand on a grid made of their boxes' edges, pages one under
// another; a text over several cells merges them; frames, fonts, alignment,
// wrap, column widths and row heights follow the boxes. A text that is a
// printed number ("1 234,56", "-12,5", " - " stays text) becomes a number
// with a format of as many decimals.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/report/prepared_report.h"

namespace orven::report {

// The value of a printed number text: digits with blanks (also no-break)
// between thousands, a ',' or '.' before the decimals, a leading '-';
// `decimals` gets the count after the separator. nullopt for anything else.
std::optional<double> PrintedNumber(std::string_view text, int* decimals = nullptr);

// Throws EInvalid for a report without pages or a workbook libxlsxwriter
// refuses, EWriteError when the file cannot be written.
void WriteXlsx(const TPreparedReport& report, const std::filesystem::path& path);

// A workbook a part (one sheet each), zipped: the books are made in a
// private folder (mkdtemp) and the zip is put in place whole. Throws as
// WriteXlsx.
void WriteXlsxWorkbooks(const TPreparedReport& report, const std::filesystem::path& zip_path);

}  // namespace orven::report
