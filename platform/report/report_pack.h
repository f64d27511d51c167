#pragma once
// Report packs: the prepared pages of several documents appended into one
// report, with the list of parts (one a document) and the page numbers
// printed through the whole pack or restarted for each document.
//
// Page-number objects of a prepared page: the text "mPageN" of the page
// header ("- N -") and the last text of the page footer ("N"); a number is
// written only where the object already prints one.

#include <string>

#include "platform/report/prepared_report.h"
#include "platform/report/report_fonts.h"
#include "platform/report/report_template.h"

namespace orven::report {

struct TAppendPart {
  bool continuous = true;   // numbers run on through the pack
  bool record_part = true;  // the document is a part of the list
  bool prepend = false;     // in front of the pages so far (a table of contents)
  // Every part starts on a front page: a part of an odd number of pages is
  // followed by an empty one.
  bool new_sheet_per_part = false;
  std::string key_text;
  std::string title;
};

class TReportPack {
 public:
  explicit TReportPack(int start_page_number = 1) : start_(start_page_number) {}

  // The number the next document's first page prints (prepare it with this
  // as its start page number).
  int StartPageNumber() const { return start_; }
  void SetStartPageNumber(int n) { start_ = n; }

  // A document that prints no pages adds no part. A prepended one moves its
  // part to the front and the pack is renumbered.
  void Append(TPreparedReport&& document, const TAppendPart& how, const TTextMeasurer& measurer);

  // The parts' numbers from 1 in list order, and the printed numbers from
  // the start page number, restarting at 1 after each part unless
  // continuous.
  void Renumber(bool continuous, const TTextMeasurer& measurer);

  const TPreparedReport& Report() const { return main_; }
  TPreparedReport Take() { return std::move(main_); }

 private:
  TPreparedReport main_;
  int start_;
};

// Every page of the template gets a page footer whose last memo is
// right-aligned and prints "[PageN]" (a new footer 20 units high with one
// memo 150 wide at its right edge, tag 40, when the page has none).
void EnsurePageFooters(TReportTemplate& report);

// The page numbers' place by orientation: landscape pages print them in the
// footer, right-aligned, and clear the header's "mPageN"; portrait pages
// print "- [PageN] -" in the header's "mPageN" and hide the footer.
void PlacePageNumbers(TReportPage& page);

}  // namespace orven::report
