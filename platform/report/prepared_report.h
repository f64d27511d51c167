#pragma once
// The prepared report: pages of positioned objects whose texts are already
// broken into lines. Every renderer (preview and printer through QPainter,
// PDF, HTML, XLSX, the page dumps of the tests) draws from this one model,
// so all of them show the same lines. Units are 1/96 inch from the top left
// corner of the paper.

#include <string>
#include <variant>
#include <vector>

#include "platform/report/report_template.h"

namespace orven::report {

struct TPreparedTextLine {
  std::string text;
  double left = 0;      // from the paper's left edge
  double baseline = 0;  // from the paper's top edge
  double width = 0;
};

struct TPreparedText {
  std::string name;
  int tag = 0;
  int band = -1;  // index into the page's bands
  TBox box;
  unsigned frame = 0;
  double frame_width = 1;
  TFontSpec font;
  THAlign halign = THAlign::kLeft;
  TVAlign valign = TVAlign::kTop;
  bool wrap = true;
  std::string text;  // the filled-in text, before breaking
  std::vector<TPreparedTextLine> lines;
};

struct TPreparedRule {
  std::string name;
  int band = -1;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double width = 1;
};

using TPreparedObject = std::variant<TPreparedText, TPreparedRule>;

struct TPreparedBand {
  std::string name;
  TBandKind kind = TBandKind::kMasterData;
  double top = 0;
  double height = 0;
};

struct TOutlineEntry {
  std::string text;
  double top = 0;
  int level = 0;
};

struct TPreparedPage {
  double width = 0;  // paper, units
  double height = 0;
  bool landscape = false;
  double margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;  // units
  std::vector<TPreparedBand> bands;
  std::vector<TPreparedObject> objects;
  std::vector<TOutlineEntry> outline;

  // The first text object of that name, or nullptr.
  TPreparedText* FindText(std::string_view name);
  const TPreparedText* FindText(std::string_view name) const;
};

// One document of a report pack (key text, numbers, title), as the pack
// and the XLSX export read it.
struct TReportPartInfo {
  std::string key_text;
  int start_number = 1;
  int first_page = 1;  // 1-based page of the whole report
  int page_count = 0;
  int spare = -1;
  std::string title;
};

struct TPreparedReport {
  std::vector<TPreparedPage> pages;
  std::vector<TReportPartInfo> parts;
};

}  // namespace orven::report
