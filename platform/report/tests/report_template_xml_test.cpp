#include "platform/report/report_template_xml.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/report/page_setup.h"
#include "platform/report/tests/report_test_source.h"

namespace orven::report {
namespace {

using testing_support::TestData;

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream b;
  b << in.rdbuf();
  return b.str();
}

class TempFolder {
 public:
  TempFolder() {
    char tmpl[] = "/tmp/orven_report_XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::filesystem::path Write(const std::string& name, const std::string& bytes) const {
    const auto p = path_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }

 private:
  std::filesystem::path path_;
};

TEST(ReportTemplateXml, ReadsTheTestEstimate) {
  const TReportTemplate t = LoadTemplateFile(TestData("estimate.fr3"));
  ASSERT_EQ(t.pages.size(), 1u);
  const TReportPage& p = t.pages[0];
  EXPECT_TRUE(p.landscape);
  EXPECT_DOUBLE_EQ(p.PrintedWidthMm(), 148);
  ASSERT_EQ(p.bands.size(), 9u);
  const TReportBand& master = p.bands[4];
  EXPECT_EQ(master.kind, TBandKind::kMasterData);
  EXPECT_EQ(master.dataset, "udDSmt");
  EXPECT_TRUE(master.bottom_line_on_lowest);
  ASSERT_EQ(master.variants.size(), 1u);
  EXPECT_DOUBLE_EQ(master.variants[0].height, 3);
  const auto& name = std::get<TReportMemo>(master.objects[2]);
  EXPECT_EQ(name.text, "[udDSmt.Name]");
  EXPECT_TRUE(name.stretch);
  EXPECT_EQ(name.frame, kFrameLeft | kFrameRight);
  ASSERT_NE(t.FindStyle("Style20"), nullptr);
  EXPECT_EQ(t.FindStyle("Style20")->family, "Times New Roman");
  EXPECT_TRUE(t.FindStyle("Style20")->bold);
}

TEST(ReportTemplateXml, RepIsTheWholeFileEnciphered) {
  const std::string plain = ReadAll(TestData("estimate.fr3"));
  const std::string rep = EncipherTemplate(plain);
  EXPECT_EQ(rep.size() % 8, 0u);
  EXPECT_GT(rep.size(), plain.size());
  EXPECT_EQ(rep.find("<report"), std::string::npos);
  EXPECT_EQ(DecipherTemplate(rep), plain);
  TempFolder dir;
  const TReportTemplate t = LoadTemplateFile(dir.Write("41.rep", rep));
  EXPECT_EQ(t.name, "test-estimate");
  EXPECT_EQ(t.pages[0].bands.size(), 9u);
}

struct BadFileCase {
  const char* name;
  std::string (*make)(const std::string& rep, const std::string& plain);
};

class DamagedRep : public testing::TestWithParam<BadFileCase> {};

TEST_P(DamagedRep, FailsToLoadWithTheUsersText) {
  const std::string plain = ReadAll(TestData("estimate.fr3"));
  TempFolder dir;
  const auto path = dir.Write("41.rep", GetParam().make(EncipherTemplate(plain), plain));
  try {
    LoadTemplateFile(path);
    ADD_FAILURE() << "loaded";
  } catch (const EReportLoadError& e) {
    EXPECT_STREQ(e.what(), "Ошибка загрузки отчета");
    EXPECT_FALSE(e.Detail().empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedRep,
    testing::Values(
        BadFileCase{"empty", [](const std::string&, const std::string&) { return std::string(); }},
        BadFileCase{"cut_inside_a_block",
                    [](const std::string& rep, const std::string&) { return rep.substr(0, rep.size() - 3); }},
        BadFileCase{"cut_by_whole_blocks",
                    [](const std::string& rep, const std::string&) {
                      return rep.substr(0, (rep.size() / 2) & ~std::size_t{7});
                    }},
        // A changed byte garbles its whole block; where that block falls in
        // markup the template no longer reads (in a text it would print).
        BadFileCase{"byte_changed_in_the_markup",
                    [](const std::string& rep, const std::string&) {
                      std::string r = rep;
                      r[3] = static_cast<char>(r[3] ^ 0x5A);
                      return r;
                    }},
        BadFileCase{"plain_file_named_rep",
                    [](const std::string&, const std::string& plain) {
                      std::string p = plain;
                      p.append(8 - p.size() % 8, ' ');
                      return p;
                    }},
        BadFileCase{"foreign_bytes",
                    [](const std::string&, const std::string&) { return std::string(4096, '\x7F'); }},
        BadFileCase{
            "oversized",
            [](const std::string&, const std::string&) { return std::string(kMaxTemplateBytes + 64, '\0'); }},
        BadFileCase{"enciphered_under_another_key",
                    [](const std::string& rep, const std::string&) {
                      std::string r = rep;
                      for (char& c : r) c = static_cast<char>(c + 1);
                      return r;
                    }}),
    [](const testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

TEST(ReportTemplateXml, AMissingFileFailsToLoad) {
  EXPECT_THROW(LoadTemplateFile("/nonexistent/report/UA/41.rep"), EReportLoadError);
}

struct BadXmlCase {
  const char* name;
  std::string xml;
};

std::string Wrap(const std::string& band_body, const std::string& band_attrs = "") {
  return "<report><page><band kind=\"masterData\" name=\"B\" height=\"10\"" + band_attrs + ">" + band_body +
         "</band></page></report>";
}

std::string ManyMemos(std::size_t n) {
  std::string body;
  for (std::size_t i = 0; i < n; ++i) body += "<memo/>";
  return Wrap(body);
}

std::string ManyPages(std::size_t n) {
  std::string s = "<report>";
  for (std::size_t i = 0; i < n; ++i) s += "<page/>";
  return s + "</report>";
}

class RefusedTemplate : public testing::TestWithParam<BadXmlCase> {};

TEST_P(RefusedTemplate, FailsToLoad) { EXPECT_THROW(ReadTemplateXml(GetParam().xml), EReportLoadError); }

INSTANTIATE_TEST_SUITE_P(
    Checks, RefusedTemplate,
    testing::Values(
        BadXmlCase{"malformed", "<report><page>"}, BadXmlCase{"other_root", "<reports/>"},
        BadXmlCase{"no_pages", "<report/>"},
        BadXmlCase{"unknown_element", "<report><page><script>x</script></page></report>"},
        BadXmlCase{"unknown_attribute", Wrap("<memo onclick=\"x\"/>")},
        BadXmlCase{"unknown_band_kind", "<report><page><band kind=\"overlay\" name=\"x\"/></page></report>"},
        BadXmlCase{"band_without_name", "<report><page><band kind=\"child\"/></page></report>"},
        BadXmlCase{"footer_without_group",
                   "<report><page><band kind=\"groupFooter\" name=\"F\"/></page></report>"},
        BadXmlCase{"bad_number", Wrap("<memo width=\"12px\"/>")},
        BadXmlCase{"negative_size", Wrap("<memo height=\"-4\"/>")},
        BadXmlCase{"not_finite", Wrap("<memo left=\"inf\"/>")},
        BadXmlCase{"far_away", Wrap("<memo left=\"1e9\"/>")},
        BadXmlCase{"font_size_zero", Wrap("<memo size=\"0\"/>")},
        BadXmlCase{"bad_switch", Wrap("<memo wrap=\"yes\"/>")},
        BadXmlCase{"bad_frame", Wrap("<memo frame=\"lx\"/>")},
        BadXmlCase{"bad_alignment", Wrap("<memo halign=\"middle\"/>")},
        BadXmlCase{"bad_condition", Wrap("", " visibleIf=\"Condition = \"")},
        BadXmlCase{"bad_variant_condition", Wrap("<variant when=\"a in ()\"/>")},
        BadXmlCase{"element_in_memo", Wrap("<memo><b>x</b></memo>")},
        BadXmlCase{"nested_too_deep", Wrap("<variant><variant/></variant>")},
        BadXmlCase{"text_too_long", Wrap("<memo>" + std::string(kMaxTemplateTextChars + 1, 'x') + "</memo>")},
        BadXmlCase{"too_many_objects", ManyMemos(kMaxTemplateObjects + 1)},
        BadXmlCase{"too_many_pages", ManyPages(kMaxTemplatePages + 1)},
        BadXmlCase{"nul_inside", std::string("<report><page/></report>\0x", 26)}),
    [](const testing::TestParamInfo<BadXmlCase>& info) { return std::string(info.param.name); });

TEST(ReportTemplateXml, ReadsWindows1251Templates) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><report><page><band kind=\"masterData\" name=\"B\">"
      "<memo>\xD1\xEC\xE5\xF2\xE0</memo></band></page></report>";
  const TReportTemplate t = ReadTemplateXml(xml);
  EXPECT_EQ(std::get<TReportMemo>(t.pages[0].bands[0].objects[0]).text, "Смета");
}

TEST(ReportTemplateXml, AFormsTemplateIsFoundByNumberAndMethod) {
  TempFolder dir;
  std::filesystem::create_directories(dir.Write("x", "").parent_path() / "report" / "UA2");
  const std::string plain =
      "<report name=\"07z\"><page><band kind=\"masterData\" name=\"M\" height=\"10\"/></page></report>";
  dir.Write("report/UA2/07z.rep", EncipherTemplate(plain));
  const auto root = dir.Write("x", "").parent_path();
  TPageSettings settings;
  settings.paper_width = 2970;
  settings.paper_height = 2100;
  const TReportTemplate t = LoadFormTemplate(root, {7, 1, false, false, &settings});
  EXPECT_EQ(t.name, "07z");
  EXPECT_TRUE(t.pages[0].landscape);
  ASSERT_EQ(t.pages[0].bands.size(), 2u);
  EXPECT_EQ(t.pages[0].bands[1].kind, TBandKind::kPageFooter);
  // For the designer the template stays as stored.
  TFormTemplate design{7, 1, false, true, &settings};
  EXPECT_EQ(LoadFormTemplate(root, design).pages[0].bands.size(), 1u);
  EXPECT_THROW(LoadFormTemplate(root, {7, 0}), EReportLoadError);
  EXPECT_THROW(LoadFormTemplate(root, {7, 5}), EReportLoadError);
}

struct PathCase {
  const char* name;
  int number;
  int kind;
  bool dbn;
  const char* path;
};

class TemplateFiles : public testing::TestWithParam<PathCase> {};

TEST_P(TemplateFiles, AreNamedByNumberAndMethod) {
  EXPECT_EQ(TemplatePath("/opt/orven", GetParam().number, GetParam().kind, GetParam().dbn).string(),
            GetParam().path);
}

INSTANTIATE_TEST_SUITE_P(
    Names, TemplateFiles,
    testing::Values(PathCase{"method_0", 5, 0, false, "/opt/orven/report/UA/05.rep"},
                    PathCase{"method_1", 7, 1, false, "/opt/orven/report/UA2/07z.rep"},
                    PathCase{"method_2", 123, 2, false, "/opt/orven/report/UA3/123a.rep"},
                    PathCase{"method_2_dbn", 123, 2, true, "/opt/orven/report/UA3/123a_DBN.rep"},
                    PathCase{"form_41", 41, 0, false, "/opt/orven/report/UA/41.rep"},
                    PathCase{"unknown_method", 41, 3, false, ""}, PathCase{"no_template", -1, 0, false, ""}),
    [](const testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orven::report
