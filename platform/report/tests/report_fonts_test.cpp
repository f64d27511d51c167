#include "platform/report/report_fonts.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace orven::report {
namespace {

struct FontCase {
  const char* name;
  const char* stored;
  const char* drawn;
};

class FontSubstitution : public testing::TestWithParam<FontCase> {};

// The stored Windows names are drawn with the installed metric twins.
TEST_P(FontSubstitution, DrawsTheInstalledTwin) {
  TFontSpec spec;
  spec.family = GetParam().stored;
  EXPECT_EQ(SubstitutedFamily(spec.family), GetParam().drawn);
  EXPECT_EQ(QFontInfo(MakeReportFont(spec)).family().toStdString(), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Names, FontSubstitution,
                         testing::Values(FontCase{"arial", "Arial", "Liberation Sans"},
                                         FontCase{"arial_cyr", "Arial Cyr", "Liberation Sans"},
                                         FontCase{"arial_capitals", "ARIAL", "Liberation Sans"},
                                         FontCase{"times", "Times New Roman", "Liberation Serif"},
                                         FontCase{"times_cyr", "Times New Roman Cyr", "Liberation Serif"},
                                         FontCase{"verdana", "Verdana", "DejaVu Sans"}),
                         [](const testing::TestParamInfo<FontCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(TextMeasurer, BreaksAtWordsAndAtLineBreaks) {
  const TTextMeasurer m;
  TFontSpec f;
  const double word = m.TextWidth("Кладка", f);
  EXPECT_GT(word, 10);
  const auto lines = m.BreakLines("Кладка стен\r\nиз кирпича", f, 1000, true);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "Кладка стен");
  EXPECT_EQ(lines[1].text, "из кирпича");
  // A narrow box breaks at the blank, never inside a word that fits alone.
  const auto narrow = m.BreakLines("Кладка стен", f, word + 2, true);
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(narrow[0].text, "Кладка");
  // Without wrap a paragraph is one line however wide.
  EXPECT_EQ(m.BreakLines("Кладка стен из кирпича", f, 5, false).size(), 1u);
  // 8 points at 96 units an inch: about 10.7 units of em, a line of ~12.
  EXPECT_NEAR(m.LineHeight(f), 12.3, 1.0);
}

}  // namespace
}  // namespace orven::report
