#include "platform/report/report_pack.h"

#include <gtest/gtest.h>

#include "platform/report/page_setup.h"
#include "platform/report/report_engine.h"
#include "platform/report/report_template_xml.h"
#include "platform/report/tests/report_test_source.h"

namespace orven::report {
namespace {

using testing_support::TTestRow;
using testing_support::TTestSource;

const TTextMeasurer& Measurer() {
  static const TTextMeasurer m;
  return m;
}

// A document of `pages` sheets: one row a sheet, numbers in the header's
// "mPageN" and the footer's last memo.
TPreparedReport Document(int pages, int start) {
  static const TReportTemplate t = ReadTemplateXml(
      "<report><page paperWidth=\"100\" paperHeight=\"60\" marginTop=\"5\" marginBottom=\"5\">"
      "<band kind=\"pageHeader\" name=\"H\" height=\"14\"><memo name=\"mPageN\" width=\"100\" "
      "height=\"14\">- [PageN] -</memo></band>"
      "<band kind=\"masterData\" name=\"M\" height=\"250\" dataset=\"udDSmt\"><memo name=\"n\" width=\"100\" "
      "height=\"14\">[udDSmt.Name]</memo></band>"
      "<band kind=\"pageFooter\" name=\"F\" height=\"14\"><memo name=\"a\" width=\"20\" "
      "height=\"14\">x</memo>"
      "<memo name=\"num\" left=\"200\" width=\"40\" height=\"14\">[PageN]</memo></band>"
      "</page></report>");
  std::vector<TTestRow> rows(static_cast<std::size_t>(pages));
  TTestSource source(rows);
  TPrepareOptions o;
  o.start_page_number = start;
  return PrepareReport(t, source, Measurer(), o);
}

std::vector<std::string> FooterNumbers(const TPreparedReport& r) {
  std::vector<std::string> out;
  for (const auto& p : r.pages) out.push_back(p.FindText("num") != nullptr ? p.FindText("num")->text : "?");
  return out;
}

struct PartCase {
  int first_page;
  int start_number;
  int page_count;
  bool operator==(const PartCase&) const = default;
};

std::vector<PartCase> Parts(const TPreparedReport& r) {
  std::vector<PartCase> out;
  for (const auto& p : r.parts) out.push_back({p.first_page, p.start_number, p.page_count});
  return out;
}

TReportPack PackOf(const std::vector<int>& sizes, int start, TAppendPart how) {
  TReportPack pack(start);
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    how.key_text = "doc" + std::to_string(i + 1);
    pack.Append(Document(sizes[i], pack.StartPageNumber()), how, Measurer());
  }
  return pack;
}

TEST(ReportPack, ContinuousNumbersRunThroughTheParts) {
  const TReportPack pack = PackOf({3, 2, 4}, 5, TAppendPart{});
  EXPECT_EQ(Parts(pack.Report()), (std::vector<PartCase>{{1, 5, 3}, {4, 8, 2}, {6, 10, 4}}));
  EXPECT_EQ(FooterNumbers(pack.Report()),
            (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11", "12", "13"}));
  EXPECT_EQ(pack.Report().pages[3].FindText("mPageN")->text, "- 8 -");
  EXPECT_EQ(pack.StartPageNumber(), 14);
  EXPECT_EQ(pack.Report().parts[1].key_text, "doc2");
}

TEST(ReportPack, NumbersRestartForEachPartWithoutContinuous) {
  TAppendPart how;
  how.continuous = false;
  const TReportPack pack = PackOf({3, 2}, 1, how);
  EXPECT_EQ(FooterNumbers(pack.Report()), (std::vector<std::string>{"1", "2", "3", "1", "2"}));
  EXPECT_EQ(Parts(pack.Report()), (std::vector<PartCase>{{1, 1, 3}, {4, 1, 2}}));
}

TEST(ReportPack, ADocumentWithoutPagesAddsNoPart) {
  TReportPack pack(1);
  pack.Append(TPreparedReport{}, TAppendPart{}, Measurer());
  EXPECT_TRUE(pack.Report().parts.empty());
  EXPECT_EQ(pack.StartPageNumber(), 1);
}

TEST(ReportPack, EveryPartStartsOnAFrontPage) {
  TAppendPart how;
  how.new_sheet_per_part = true;
  const TReportPack pack = PackOf({3, 2}, 1, how);
  EXPECT_EQ(Parts(pack.Report()), (std::vector<PartCase>{{1, 1, 4}, {5, 5, 2}}));
  EXPECT_TRUE(pack.Report().pages[3].objects.empty());
}

TEST(ReportPack, AContentsTableInFrontRenumbersTheParts) {
  TReportPack pack = PackOf({3, 2}, 5, TAppendPart{});
  pack.SetStartPageNumber(5);
  TAppendPart contents;
  contents.prepend = true;
  contents.key_text = "contents";
  pack.Append(Document(2, 5), contents, Measurer());
  EXPECT_EQ(Parts(pack.Report()), (std::vector<PartCase>{{1, 1, 2}, {3, 3, 3}, {6, 6, 2}}));
  EXPECT_EQ(pack.Report().parts[0].key_text, "contents");
  EXPECT_EQ(FooterNumbers(pack.Report()), (std::vector<std::string>{"5", "6", "7", "8", "9", "10", "11"}));
  EXPECT_EQ(pack.Report().pages[2].FindText("mPageN")->text, "- 7 -");
}

TEST(ReportPack, EveryPageGetsANumberedFooter) {
  TReportTemplate t = ReadTemplateXml(
      "<report><page name=\"P1\"><band kind=\"masterData\" name=\"M\" height=\"10\"/></page>"
      "<page name=\"P2\"><band kind=\"pageFooter\" name=\"F\" height=\"20\"><memo name=\"a\"/>"
      "<memo name=\"b\" halign=\"left\">[PageN]</memo></band></page></report>");
  EnsurePageFooters(t);
  const TReportBand& made = t.pages[0].bands.back();
  EXPECT_EQ(made.kind, TBandKind::kPageFooter);
  const auto& memo = std::get<TReportMemo>(made.objects.at(0));
  EXPECT_EQ(memo.text, "[PageN]");
  EXPECT_EQ(memo.tag, 40);
  EXPECT_EQ(memo.halign, THAlign::kRight);
  EXPECT_DOUBLE_EQ(memo.box.Right(), 180 * kUnitsPerMm);
  EXPECT_EQ(std::get<TReportMemo>(t.pages[1].bands[0].objects[1]).halign, THAlign::kRight);
}

TEST(ReportPack, PageNumbersTakeTheirPlaceByOrientation) {
  const std::string bands =
      "<band kind=\"pageHeader\" name=\"H\"><memo name=\"mPageN\">x</memo></band>"
      "<band kind=\"pageFooter\" name=\"F\"><memo name=\"n\">[PageN]</memo></band>";
  TReportTemplate t = ReadTemplateXml("<report><page orientation=\"landscape\">" + bands + "</page><page>" +
                                      bands + "</page></report>");
  for (auto& p : t.pages) PlacePageNumbers(p);
  const auto memo = [&](int page, int band) {
    return std::get<TReportMemo>(t.pages[page].bands[band].objects[0]);
  };
  EXPECT_EQ(memo(0, 0).text, "");
  EXPECT_TRUE(t.pages[0].bands[1].visible);
  EXPECT_EQ(memo(0, 1).halign, THAlign::kRight);
  EXPECT_EQ(memo(1, 0).text, "- [PageN] -");
  EXPECT_FALSE(t.pages[1].bands[1].visible);
  EXPECT_EQ(memo(1, 1).halign, THAlign::kCenter);
}

struct MarginCase {
  const char* name;
  TMarginsTenths margins;
  std::optional<TMarginsTenths> border;
  TMarginsTenths clamped;
};

class Margins : public testing::TestWithParam<MarginCase> {};

TEST_P(Margins, StayWithinPrinterAndLimits) {
  EXPECT_EQ(ClampMargins(GetParam().margins, GetParam().border), GetParam().clamped);
}

const TMarginsTenths kBorder42{42, 42, 42, 42};

INSTANTIATE_TEST_SUITE_P(
    Clamp, Margins,
    testing::Values(MarginCase{"below_seven_mm", {50, 50, 50, 50}, kBorder42, {70, 70, 70, 70}},
                    MarginCase{"above_fifty_mm", {600, 100, 100, 100}, kBorder42, {500, 100, 100, 100}},
                    MarginCase{"without_printer", {50, 80, 50, 80}, std::nullopt, {70, 80, 70, 80}},
                    MarginCase{"wide_printer_border",
                               {75, 100, 100, 100},
                               TMarginsTenths{80, 42, 120, 42},
                               {80, 100, 120, 100}},
                    MarginCase{"untouched", {200, 100, 100, 100}, kBorder42, {200, 100, 100, 100}}),
    [](const testing::TestParamInfo<MarginCase>& info) { return std::string(info.param.name); });

TEST(PageSetup, PagesTakeTheFormsSettings) {
  TReportTemplate t = ReadTemplateXml(
      "<report><page><band kind=\"pageHeader\" name=\"H\"><memo name=\"mPageN\">x</memo></band></page>"
      "<page orientation=\"landscape\"/></report>");
  TPageSettings s;
  s.paper_width = 2970;
  s.paper_height = 2100;
  s.margins = {250, 80, 90, 100};
  ApplyPageSetup(t, s);
  for (const auto& p : t.pages) {
    EXPECT_TRUE(p.landscape);
    EXPECT_DOUBLE_EQ(p.PrintedWidthMm(), 297);
    EXPECT_DOUBLE_EQ(p.margin_left, 25);
    EXPECT_DOUBLE_EQ(p.margin_top, 8);
  }
  EXPECT_EQ(std::get<TReportMemo>(t.pages[0].bands[0].objects[0]).text, "");
  s.paper_width = 2100;
  s.paper_height = 2970;
  ApplyPageSetup(t, s);
  EXPECT_FALSE(t.pages[1].landscape);
  EXPECT_EQ(std::get<TReportMemo>(t.pages[0].bands[0].objects[0]).text, "- [PageN] -");
}

TEST(Margins, PrinterBorderIsTruncatedToTenths) {
  EXPECT_EQ(PrinterBorderTenths(4.2 / 25.4), 42);
  EXPECT_EQ(PrinterBorderTenths(0.25), 63);  // 635 hundredths
  EXPECT_EQ(PrinterBorderTenths(0), 0);
}

}  // namespace
}  // namespace orven::report
