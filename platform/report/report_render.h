#pragma once
// Renderers of prepared reports. All of them draw the lines the report was
// prepared with, never breaking a text again.
//
// - DumpPage: a page as plain text, one object a line (kind, name, box
//   rounded to whole units, text lines), for golden files of the tests.
// - PaintPage / RenderPageImage: QPainter (preview, printer, pictures).
// - WritePdf: QPdfWriter, fonts embedded, the caller's creator name (Qt
//   keeps its own producer); the file is written whole or not at all.
// - ReportToHtml: positioned blocks, every text escaped.

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>

#include "platform/report/prepared_report.h"

namespace orven::report {

std::string DumpPage(const TPreparedPage& page);
std::string DumpReport(const TPreparedReport& report);

// Paints the page at report units (1/96 inch) on the painter's current
// coordinate system; the caller scales for its device.
void PaintPage(QPainter& painter, const TPreparedPage& page);

// The page on white at `scale` pixels a unit.
QImage RenderPageImage(const TPreparedPage& page, double scale = 1.0);

struct TPdfInfo {
  std::string title;
  std::string creator;
};

// Throws EWriteError when the file cannot be written, EInvalid for a report
// without pages.
void WritePdf(const TPreparedReport& report, const std::filesystem::path& path, const TPdfInfo& info);
std::string ReportToPdfBytes(const TPreparedReport& report, const TPdfInfo& info);

std::string ReportToHtml(const TPreparedReport& report, const std::string& title);
// Throws EWriteError when the file cannot be written.
void WriteHtml(const TPreparedReport& report, const std::filesystem::path& path, const std::string& title);

}  // namespace orven::report
