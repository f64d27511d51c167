#include "platform/report/report_xlsx.h"

#include <gtest/gtest.h>
#include <zip.h>

#include "platform/report/report_engine.h"
#include "platform/report/report_pack.h"
#include "platform/report/report_template_xml.h"
#include "platform/report/tests/report_test_source.h"

namespace orven::report {
namespace {

using testing_support::SmallEstimateRows;
using testing_support::TestData;
using testing_support::TTestSource;

struct NumberCase {
  const char* name;
  const char* text;
  std::optional<double> value;
  int decimals;
};

class PrintedNumbers : public testing::TestWithParam<NumberCase> {};

TEST_P(PrintedNumbers, ReadAsTheyPrint) {
  int decimals = -1;
  const auto v = PrintedNumber(GetParam().text, &decimals);
  EXPECT_EQ(v, GetParam().value);
  if (v) {
    EXPECT_EQ(decimals, GetParam().decimals);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, PrintedNumbers,
                         testing::Values(NumberCase{"thousands_and_comma", "15 310,25", 15310.25, 2},
                                         NumberCase{"no_break_blank",
                                                    "1\xC2\xA0"
                                                    "200,5",
                                                    1200.5, 1},
                                         NumberCase{"negative_point", "-12.500", -12.5, 3},
                                         NumberCase{"whole", " 42 ", 42, 0},
                                         NumberCase{"dash_of_zero", " - ", std::nullopt, 0},
                                         NumberCase{"code", "КБ8-1-1", std::nullopt, 0},
                                         NumberCase{"date", "12.03.2025", std::nullopt, 0},
                                         NumberCase{"separator_without_decimals", "12,", std::nullopt, 0},
                                         NumberCase{"text_after", "5 шт", std::nullopt, 0},
                                         NumberCase{"empty", "", std::nullopt, 0}),
                         [](const testing::TestParamInfo<NumberCase>& info) {
                           return std::string(info.param.name);
                         });

std::string ZipEntry(const std::filesystem::path& file, const char* name) {
  int err = 0;
  zip_t* z = zip_open(file.c_str(), ZIP_RDONLY, &err);
  if (z == nullptr) return {};
  std::string out;
  if (zip_file_t* f = zip_fopen(z, name, 0)) {
    char buf[4096];
    for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
      out.append(buf, static_cast<std::size_t>(n));
    zip_fclose(f);
  }
  zip_close(z);
  return out;
}

TEST(ReportXlsx, ASheetAPartWithNumbersMergesAndTexts) {
  static const TTextMeasurer m;
  const TReportTemplate t = LoadTemplateFile(TestData("estimate.fr3"));
  TReportPack pack(1);
  for (const char* title : {"Смета 1", "Смета 2: копия"}) {
    TTestSource source(SmallEstimateRows());
    TAppendPart how;
    how.title = title;
    pack.Append(PrepareReport(t, source, m), how, m);
  }
  char tmpl[] = "/tmp/orven_xlsx_test_XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const auto file = dir / "estimate.xlsx";
  WriteXlsx(pack.Report(), file);
  const std::string workbook = ZipEntry(file, "xl/workbook.xml");
  EXPECT_NE(workbook.find("name=\"Смета 1 1\""), std::string::npos) << workbook;
  EXPECT_NE(workbook.find("name=\"Смета 2 копия 2\""), std::string::npos) << workbook;
  const std::string sheet = ZipEntry(file, "xl/worksheets/sheet2.xml");
  const std::string strings = ZipEntry(file, "xl/sharedStrings.xml");
  // Amounts are numbers with their decimals' format; names are texts.
  EXPECT_NE(sheet.find("<v>15310.25</v>"), std::string::npos);
  EXPECT_NE(sheet.find("<v>1200</v>"), std::string::npos);
  EXPECT_NE(ZipEntry(file, "xl/styles.xml").find("formatCode=\"#,##0.00\""), std::string::npos);
  EXPECT_NE(strings.find("Кладка перегородок из кирпича керамического полнотелого"), std::string::npos);
  EXPECT_NE(strings.find("&lt;из&gt; плитки &amp; клея"), std::string::npos);
  // The title spans the columns of the table below it.
  EXPECT_NE(sheet.find("<mergeCell ref="), std::string::npos);
  EXPECT_TRUE(ZipEntry(file, "xl/worksheets/sheet3.xml").empty());
  std::filesystem::remove_all(dir);
}

TEST(ReportXlsx, AZippedWorkbookAPart) {
  static const TTextMeasurer m;
  const TReportTemplate t = LoadTemplateFile(TestData("estimate.fr3"));
  TReportPack pack(1);
  for (const char* title : {"Смета 1", "Ведомость"}) {
    TTestSource source(SmallEstimateRows());
    TAppendPart how;
    how.title = title;
    pack.Append(PrepareReport(t, source, m), how, m);
  }
  char tmpl[] = "/tmp/orven_xlsx_test_XXXXXX";
  const std::filesystem::path dir = mkdtemp(tmpl);
  const auto zip_file = dir / "pack.zip";
  WriteXlsxWorkbooks(pack.Report(), zip_file);
  int err = 0;
  zip_t* z = zip_open(zip_file.c_str(), ZIP_RDONLY, &err);
  ASSERT_NE(z, nullptr);
  ASSERT_EQ(zip_get_num_entries(z, 0), 2);
  EXPECT_STREQ(zip_get_name(z, 0, 0), "Смета 1 1.xlsx");
  EXPECT_STREQ(zip_get_name(z, 1, 0), "Ведомость 2.xlsx");
  zip_close(z);
  // Nothing is left beside the zip.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()),
            1);
  std::filesystem::remove_all(dir);
}

TEST(ReportXlsx, NothingToWriteIsRefused) {
  EXPECT_THROW(WriteXlsx(TPreparedReport{}, "/tmp/none.xlsx"), EInvalid);
}

}  // namespace
}  // namespace orven::report
