#include "platform/report/report_engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/report/report_render.h"
#include "platform/report/report_template_xml.h"
#include "platform/report/tests/report_test_source.h"

namespace orven::report {
namespace {

using testing_support::SmallEstimateRows;
using testing_support::TestData;
using testing_support::TTestRow;
using testing_support::TTestSource;

const TTextMeasurer& Measurer() {
  static const TTextMeasurer m;
  return m;
}

TPreparedReport PrepareEstimate(TTestSource& source, const TPrepareOptions& options = {}) {
  static const TReportTemplate t = LoadTemplateFile(TestData("estimate.fr3"));
  return PrepareReport(t, source, Measurer(), options);
}

std::vector<const TPreparedText*> TextsNamed(const TPreparedReport& r, std::string_view name) {
  std::vector<const TPreparedText*> out;
  for (const auto& p : r.pages) {
    for (const auto& o : p.objects) {
      if (const auto* t = std::get_if<TPreparedText>(&o); t != nullptr && t->name == name) out.push_back(t);
    }
  }
  return out;
}

std::string Joined(const TPreparedText& t) {
  std::string s;
  for (const auto& l : t.lines) s += (s.empty() ? "" : "|") + l.text;
  return s;
}

// The page dumps of the small estimate are kept as a golden file; with
// ORVEN_UPDATE_GOLDEN set the test writes it anew instead.
TEST(ReportEngine, SmallEstimateMatchesItsGoldenPages) {
  TTestSource source(SmallEstimateRows());
  const std::string dump = DumpReport(PrepareEstimate(source));
  const auto golden = TestData("estimate.dump");
  if (std::getenv("ORVEN_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(golden, std::ios::binary) << dump;
    GTEST_SKIP() << "golden file written";
  }
  std::ifstream in(golden, std::ios::binary);
  std::ostringstream expected;
  expected << in.rdbuf();
  EXPECT_EQ(dump, expected.str());
}

TEST(ReportEngine, PagesKeepTheirBandsInsideThePrintableArea) {
  TTestSource source(SmallEstimateRows());
  const TPreparedReport r = PrepareEstimate(source);
  ASSERT_GE(r.pages.size(), 2u);
  EXPECT_EQ(source.runs, 1);
  EXPECT_EQ(source.pages_after_run, static_cast<int>(r.pages.size()));
  for (const auto& p : r.pages) {
    double footer_top = p.height - p.margin_bottom;
    for (const auto& b : p.bands) {
      if (b.kind == TBandKind::kPageFooter) footer_top = b.top;
    }
    EXPECT_NEAR(footer_top, p.height - p.margin_bottom - 14, 0.01);
    for (const auto& b : p.bands) {
      if (b.kind != TBandKind::kPageFooter) {
        EXPECT_LE(b.top + b.height, footer_top + 0.001) << b.name;
      }
    }
    // Every sheet repeats the page and column headers.
    ASSERT_GE(p.bands.size(), 2u);
    const std::size_t first = &p == &r.pages.front() ? 1 : 0;
    ASSERT_GE(p.bands.size(), first + 2);
    EXPECT_EQ(p.bands[first].kind, TBandKind::kPageHeader);
    EXPECT_EQ(p.bands[first + 1].kind, TBandKind::kColumnHeader);
  }
}

TEST(ReportEngine, GroupsOpenAndCloseWithTheirRecords) {
  TTestSource source(SmallEstimateRows());
  const TPreparedReport r = PrepareEstimate(source);
  std::vector<std::string> order;
  for (const auto& p : r.pages) {
    for (const auto& o : p.objects) {
      const auto* t = std::get_if<TPreparedText>(&o);
      if (t != nullptr && (t->name == "gSection" || t->name == "gTotal" || t->name == "sTotal"))
        order.push_back(t->text);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"Раздел 1", "Итого по разделу 1", "Раздел 2",
                                             "Итого по разделу 2", "Всего: 1 234,56"}));
  std::vector<std::string> outline;
  for (const auto& p : r.pages) {
    for (const auto& e : p.outline) outline.push_back(e.text);
  }
  EXPECT_EQ(outline, (std::vector<std::string>{"1", "2"}));
}

TEST(ReportEngine, RowsTakeTheirVariantAndHiddenRowsPrintNothing) {
  TTestSource source(SmallEstimateRows());
  const TPreparedReport r = PrepareEstimate(source);
  int separators = 0;
  for (const auto& p : r.pages) {
    for (const auto& o : p.objects) {
      if (const auto* l = std::get_if<TPreparedRule>(&o); l != nullptr && l->name == "lSep") ++separators;
    }
  }
  EXPECT_EQ(separators, 1);
  // Seven items, no row for the separator's or the hidden row's name.
  EXPECT_EQ(TextsNamed(r, "dName").size(), 7u);
  for (const auto* t : TextsNamed(r, "dName")) EXPECT_NE(t->text, "скрытая строка");
}

TEST(ReportEngine, AWrappingNameStretchesItsWholeRow) {
  TTestSource source(SmallEstimateRows());
  const TPreparedReport r = PrepareEstimate(source);
  const auto names = TextsNamed(r, "dName");
  const auto codes = TextsNamed(r, "dCode");
  ASSERT_EQ(names.size(), codes.size());
  const TPreparedText* tall = names[1];
  EXPECT_GE(tall->lines.size(), 2u) << Joined(*tall);
  EXPECT_GT(tall->box.height, 16);
  // The cells of one row end together, and the lowest get the bottom rule.
  EXPECT_DOUBLE_EQ(codes[1]->box.Bottom(), tall->box.Bottom());
  EXPECT_TRUE(tall->frame & kFrameBottom);
  EXPECT_TRUE(codes[1]->frame & kFrameBottom);
  // Every line fits the memo's width.
  for (const auto& l : tall->lines) EXPECT_LE(l.width, tall->box.width - 2 * kMemoGapX + 0.01) << l.text;
  EXPECT_DOUBLE_EQ(names[0]->box.height, 16);
  EXPECT_EQ(names[0]->lines.size(), 1u);
}

TEST(ReportEngine, VariablesResolveInTheirFourSteps) {
  TTestSource source(SmallEstimateRows());
  const TPreparedReport r = PrepareEstimate(source);
  // The template's own "Caption" wins over the parameter object's property;
  // its value's "[DocNumber]" is a property, read without case.
  EXPECT_EQ(TextsNamed(r, "mTitle")[0]->text, "Локальная смета № 5-1");
  EXPECT_EQ(TextsNamed(r, "sSign")[0]->text, "Составил ____________ Иванов И.И.");
}

TEST(ReportEngine, NamesAreFoundWithoutCaseAndThroughTheFallback) {
  const TReportTemplate t = ReadTemplateXml(
      "<report><variable name=\"Own\" value=\"свой\"/><page><band kind=\"reportTitle\" name=\"T\" "
      "height=\"20\">"
      "<memo name=\"a\" width=\"300\" "
      "height=\"20\">[docnumber]|[OWN]|[Fallback]|[Nobody]|[UDDSMT.name]</memo>"
      "</band></page></report>");
  TTestSource source({{"", "1", "", "Кладка", "", "1"}});
  const TPreparedReport r = PrepareReport(t, source, Measurer());
  EXPECT_EQ(r.pages[0].FindText("a")->text, "5-1|свой|из запасного||Кладка");
}

TEST(PropertyRegistry, LooksNamesUpWithoutAsciiCase) {
  const auto& props = testing_support::ParamProperties();
  const testing_support::TTestParams p;
  EXPECT_EQ(props.Value(p, "DOCNUMBER"), "5-1");
  EXPECT_EQ(props.Value(p, "docNumber"), "5-1");
  EXPECT_EQ(props.Value(p, "DocNumber "), std::nullopt);
  EXPECT_EQ(props.Value(p, "Nobody"), std::nullopt);
  EXPECT_TRUE(NamesEqualNoCase("Итог", "Итог"));
  // Letters outside ASCII keep their case: the stored names are ASCII.
  EXPECT_FALSE(NamesEqualNoCase("Итог", "ИТОГ"));
}

struct NumberCase {
  const char* name;
  int start;
  bool numbers;
  const char* header;
  const char* footer;
};

class PageNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(PageNumbers, PrintAsSet) {
  TTestSource source(SmallEstimateRows());
  TPrepareOptions o;
  o.start_page_number = GetParam().start;
  o.page_numbers = GetParam().numbers;
  const TPreparedReport r = PrepareEstimate(source, o);
  EXPECT_EQ(TextsNamed(r, "mPageN")[1]->text, GetParam().header);
  EXPECT_EQ(TextsNamed(r, "fPage")[1]->text, GetParam().footer);
}

INSTANTIATE_TEST_SUITE_P(Options, PageNumbers,
                         testing::Values(NumberCase{"from_one", 1, true, "- 2 -", "2"},
                                         NumberCase{"from_five", 5, true, "- 6 -", "6"},
                                         NumberCase{"numbers_off", 5, false, "- 0 -", ""}),
                         [](const testing::TestParamInfo<NumberCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(ReportEngine, FontsFollowThePrintSettings) {
  TTestSource source(SmallEstimateRows());
  TPrepareOptions o;
  o.style_fonts["Style10"] = TFontSpec{"Verdana", 9, false, false, false};
  o.tag_font = [](int tag, const TFontSpec& f) -> std::optional<TFontSpec> {
    if (tag != 40) return std::nullopt;
    TFontSpec slot = f;
    slot.size = 12;
    return slot;
  };
  const TPreparedReport r = PrepareEstimate(source, o);
  EXPECT_EQ(TextsNamed(r, "dName")[0]->font.family, "Verdana");
  EXPECT_EQ(TextsNamed(r, "mTitle")[0]->font.family, "Times New Roman");
  // The page number's memo (tag 40) takes the slot's size over its style.
  EXPECT_EQ(TextsNamed(r, "fPage")[0]->font.family, "Verdana");
  EXPECT_DOUBLE_EQ(TextsNamed(r, "fPage")[0]->font.size, 12);
  EXPECT_DOUBLE_EQ(TextsNamed(r, "dName")[0]->font.size, 9);
}

TEST(ReportEngine, ASummaryKeepsItsChildOnOneSheet) {
  TTestSource source(SmallEstimateRows());
  const TPreparedReport r = PrepareEstimate(source);
  for (const auto& p : r.pages) {
    bool summary = false;
    bool child = false;
    for (const auto& b : p.bands) {
      summary = summary || b.name == "ReportSummary1";
      child = child || b.name == "Child1";
    }
    EXPECT_EQ(summary, child);
  }
}

TEST(ReportEngine, TemplatesThatCouldLoopStillEnd) {
  const TReportTemplate t = ReadTemplateXml(
      "<report><page paperHeight=\"50\" paperWidth=\"50\">"
      "<band kind=\"masterData\" name=\"M\" height=\"400\" dataset=\"udDSmt\" "
      "child=\"C1\"><memo>[udDSmt.Name]</memo></band>"
      "<band kind=\"child\" name=\"C1\" height=\"5\" child=\"C2\"/>"
      "<band kind=\"child\" name=\"C2\" height=\"5\" child=\"C1\"/>"
      "<band kind=\"masterData\" name=\"Missing\" height=\"10\" dataset=\"noSuchData\"><memo>x</memo></band>"
      "</page></report>");
  TTestSource source({{"", "1", "", "a", "", "1"}, {"", "2", "", "b", "", "1"}});
  const TPreparedReport r = PrepareReport(t, source, Measurer());
  // A band taller than the sheet goes alone on a fresh sheet; the children
  // stop after their chain's limit; an unknown dataset prints no rows.
  EXPECT_GE(r.pages.size(), 2u);
  EXPECT_LE(r.pages.size(), 40u);
  for (const auto& p : r.pages) {
    for (const auto& b : p.bands) EXPECT_NE(b.name, "Missing");
  }
}

TEST(ReportEngine, ARowPrintsTheNumberOfTheSheetItLandsOn) {
  const TReportTemplate t = ReadTemplateXml(
      "<report><page paperHeight=\"40\" paperWidth=\"40\" marginTop=\"5\" marginBottom=\"5\">"
      "<band kind=\"masterData\" name=\"M\" height=\"50\" dataset=\"udDSmt\">"
      "<memo name=\"n\" width=\"100\" height=\"14\">[udDSmt.Name] [PageN]</memo></band></page></report>");
  TTestSource source({{"", "", "", "a", "", ""}, {"", "", "", "b", "", ""}, {"", "", "", "c", "", ""}});
  const TPreparedReport r = PrepareReport(t, source, Measurer());
  std::vector<std::string> texts;
  for (const auto* n : TextsNamed(r, "n")) texts.push_back(n->text);
  EXPECT_EQ(texts, (std::vector<std::string>{"a 1", "b 1", "c 2"}));
}

TEST(ReportEngine, ATooLongReportStops) {
  const TReportTemplate t = ReadTemplateXml(
      "<report><page paperHeight=\"30\" paperWidth=\"30\" marginTop=\"5\" marginBottom=\"5\">"
      "<band kind=\"masterData\" name=\"M\" height=\"60\" dataset=\"udDSmt\"/></page></report>");
  std::vector<TTestRow> rows(kMaxPreparedPages + 5);
  TTestSource source(rows);
  EXPECT_THROW(PrepareReport(t, source, Measurer()), EInvalid);
}

}  // namespace
}  // namespace orven::report
