#pragma once
// The objects of a report template: the report with its variables and text
// styles, its pages, the bands of a page and the memos and lines of a band.
// Positions and sizes are report units of 1/96 inch, measured from the top
// left corner of the band (objects) or of the page's printable area
// (bands); paper sizes and margins are millimetres, as the page setup of
// the printed forms keeps them.

#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/report/report_expression.h"

namespace orven::report {

inline constexpr double kUnitsPerInch = 96.0;
inline constexpr double kUnitsPerMm = kUnitsPerInch / 25.4;

enum class THAlign { kLeft, kCenter, kRight, kJustify };
enum class TVAlign { kTop, kCenter, kBottom };

// Sides of a memo's frame, as bits.
enum TFrameSide : unsigned { kFrameLeft = 1, kFrameTop = 2, kFrameRight = 4, kFrameBottom = 8 };
inline constexpr unsigned kFrameAll = kFrameLeft | kFrameTop | kFrameRight | kFrameBottom;

// A font as the templates name it: the stored family name stays as written
// ("Arial", "Times New Roman Cyr"); the substitutions of report_fonts.h map
// it onto an installed face when it is drawn or measured.
struct TFontSpec {
  std::string family = "Arial";
  double size = 8;  // points
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool operator==(const TFontSpec&) const = default;
};

struct TBox {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
};

struct TReportMemo {
  std::string name;
  int tag = 0;
  std::string style;  // a style of the report; its font unless `font` is set
  TBox box;
  THAlign halign = THAlign::kLeft;
  TVAlign valign = TVAlign::kTop;
  bool wrap = true;
  // A stretching memo grows with its text, and with the band: every
  // stretching memo of a band ends at the band's final bottom, so that the
  // cells of a table row keep one height.
  bool stretch = false;
  bool visible = true;
  unsigned frame = 0;  // TFrameSide bits
  double frame_width = 1;
  std::optional<TFontSpec> font;
  // "[Name]" and "[dataset.Field]" are filled in when the band prints.
  std::string text;
};

struct TReportLine {
  std::string name;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 1;
  bool visible = true;
};

using TReportObject = std::variant<TReportMemo, TReportLine>;

enum class TBandKind {
  kReportTitle,
  kPageHeader,
  kPageFooter,
  kColumnHeader,
  kMasterData,
  kDetailData,
  kGroupHeader,
  kGroupFooter,
  kReportSummary,
  kChild,
};

// A band's other looks, one of which a row takes by its `when` condition
// (the first that holds); a row for which none holds takes the band's own
// height and objects.
struct TBandVariant {
  TReportExpression when;
  double height = 0;
  std::vector<TReportObject> objects;
};

struct TReportBand {
  TBandKind kind = TBandKind::kMasterData;
  std::string name;
  double height = 0;
  std::string dataset;    // data bands: the dataset whose records they print
  std::string condition;  // group headers: a text whose change starts a group
  std::string group;      // group footers: the name of their group header
  std::string child;      // the name of a child band printed right after this one
  std::string outline;    // text of an outline entry made where the band prints
  TReportExpression visible_if;
  bool visible = true;
  bool keep_together = false;  // the band and its children go to one page
  bool start_new_page = false;
  bool print_on_first_page = true;  // page headers and footers
  // The lowest memos of each printed row get a bottom rule (DoBandDelimiter).
  bool bottom_line_on_lowest = false;
  std::vector<TReportObject> objects;
  std::vector<TBandVariant> variants;
};

struct TReportPage {
  std::string name;
  double paper_width = 210;  // mm
  double paper_height = 297;
  bool landscape = false;
  double margin_left = 20, margin_top = 10, margin_right = 10, margin_bottom = 10;  // mm
  bool mirror_margins = false;
  std::vector<TReportBand> bands;

  // Paper as printed: landscape puts the longer side across.
  double PrintedWidthMm() const;
  double PrintedHeightMm() const;
};

struct TReportTemplate {
  std::string name;
  // The template's own variables; a name asked for that is one of these
  // prints the template's value (before anything the data offers).
  std::vector<std::pair<std::string, std::string>> variables;
  std::map<std::string, TFontSpec> styles;
  std::vector<TReportPage> pages;

  const TFontSpec* FindStyle(const std::string& name) const;
};

// The name of a band kind as the template files write it, and back.
const char* BandKindName(TBandKind kind);
std::optional<TBandKind> BandKindFromName(std::string_view name);

}  // namespace orven::report
