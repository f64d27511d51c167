#pragma once
// Fonts and text measuring of the report engine. Texts are measured and
// broken into lines once, by QTextLayout at 96 units an inch without
// hinting, when a report is prepared; preview, printer and PDF then draw
// the same lines, so a name breaks alike on screen and on paper.
//
// The printed forms name Windows fonts. RegisterReportFontSubstitutions maps
// them onto the metric twins installed with the program (fonts-liberation2)
// and DejaVu: "Arial", "Arial Cyr", "ARIAL" -> Liberation Sans; "Times New
// Roman", "Times New Roman Cyr" -> Liberation Serif; "Verdana" -> DejaVu
// Sans. The templates keep the names they store.
//
// Everything here needs a QGuiApplication (the offscreen platform will do)
// and runs on the thread that owns it.

#include <QFont>
#include <QImage>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/report/report_template.h"

namespace orven::report {

// Memo padding: text keeps this far from the memo's sides (units).
inline constexpr double kMemoGapX = 2;
inline constexpr double kMemoGapY = 1;

// Idempotent; call after the QGuiApplication exists.
void RegisterReportFontSubstitutions();

// The family a stored name is drawn with after the substitutions.
std::string SubstitutedFamily(std::string_view family);

QFont MakeReportFont(const TFontSpec& spec);

struct TMeasuredLine {
  std::string text;  // without the blanks where the line broke
  double width = 0;  // units
};

class TTextMeasurer {
 public:
  TTextMeasurer();

  // The lines of a text in a box `width` units wide (wrapping at words,
  // inside a word only when the word alone is wider). Line breaks of the
  // text ("\n", "\r\n") always break. Without wrap every paragraph is one
  // line, however wide.
  std::vector<TMeasuredLine> BreakLines(std::string_view text, const TFontSpec& font, double width,
                                        bool wrap) const;
  double LineHeight(const TFontSpec& font) const;
  double Ascent(const TFontSpec& font) const;
  double TextWidth(std::string_view text, const TFontSpec& font) const;

  // The 96-dpi device the measures are taken on.
  const QImage& Device() const { return device_; }

 private:
  struct TFontEntry {
    QFont font;
    double height = 0;
    double ascent = 0;
  };
  const TFontEntry& Entry(const TFontSpec& spec) const;
  const QFont& Font(const TFontSpec& spec) const { return Entry(spec).font; }

  QImage device_;
  // A print uses a handful of fonts: the last one asked for is kept apart,
  // the rest in the map.
  mutable std::map<std::tuple<std::string, double, bool, bool, bool>, TFontEntry> fonts_;
  mutable const TFontEntry* last_ = nullptr;
  mutable TFontSpec last_spec_;
};

}  // namespace orven::report
