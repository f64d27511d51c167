#include "platform/report/report_render.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>

#include "platform/report/report_engine.h"
#include "platform/report/report_template_xml.h"
#include "platform/report/tests/report_test_source.h"

namespace orven::report {
namespace {

using testing_support::SmallEstimateRows;
using testing_support::TestData;
using testing_support::TTestSource;

const TPreparedReport& Estimate() {
  static const TPreparedReport r = [] {
    static const TTextMeasurer m;
    TTestSource source(SmallEstimateRows());
    return PrepareReport(LoadTemplateFile(TestData("estimate.fr3")), source, m);
  }();
  return r;
}

// Runs a program with its arguments (no shell) and gives its standard output.
std::string RunProgram(std::vector<std::string> argv) {
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(fds[1]);
  std::string out;
  std::array<char, 4096> buf;
  for (ssize_t n; (n = read(fds[0], buf.data(), buf.size())) > 0;)
    out.append(buf.data(), static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

class TempPdf {
 public:
  TempPdf() {
    char tmpl[] = "/tmp/orven_pdf_XXXXXX";
    dir_ = mkdtemp(tmpl);
  }
  ~TempPdf() { std::filesystem::remove_all(dir_); }
  std::filesystem::path Path() const { return dir_ / "estimate.pdf"; }

 private:
  std::filesystem::path dir_;
};

// Texts without their blanks: pdftotext drops the narrow gaps of small
// fonts ("- 1 -" reads "-1-"), which says nothing about the lines.
std::string Squeezed(std::string_view s) {
  std::string out;
  for (const char c : s) {
    if (c != ' ' && c != '\n' && c != '\f') out += c;
  }
  return out;
}

// The PDF holds the prepared lines page by page, in the fonts it embeds.
TEST(ReportRender, PdfHoldsThePreparedLinesWithEmbeddedFonts) {
  TempPdf pdf;
  WritePdf(Estimate(), pdf.Path(), {"Смета", "OrvenUA8 8.0"});
  for (std::size_t i = 0; i < Estimate().pages.size(); ++i) {
    const std::string page = std::to_string(i + 1);
    const std::string text =
        Squeezed(RunProgram({"pdftotext", "-layout", "-f", page, "-l", page, pdf.Path().string(), "-"}));
    for (const auto& o : Estimate().pages[i].objects) {
      const auto* t = std::get_if<TPreparedText>(&o);
      if (t == nullptr) continue;
      for (const auto& l : t->lines) EXPECT_NE(text.find(Squeezed(l.text)), std::string::npos) << l.text;
    }
  }
  const std::string fonts = RunProgram({"pdffonts", pdf.Path().string()});
  EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
  EXPECT_NE(fonts.find("LiberationSerif"), std::string::npos) << fonts;
  std::size_t rows = 0;
  std::size_t at = fonts.find("\n---");
  at = fonts.find('\n', at + 1);
  for (std::size_t next; at != std::string::npos && (next = fonts.find('\n', at + 1)) != std::string::npos;
       at = next) {
    const std::string row = fonts.substr(at + 1, next - at - 1);
    if (row.empty()) continue;
    ++rows;
    // Columns: name, type (of one or two words), encoding, emb, sub, uni,
    // object ID of two numbers.
    std::vector<std::string> words;
    for (std::size_t b = 0, e; b < row.size(); b = e + 1) {
      e = row.find(' ', b);
      if (e == std::string::npos) e = row.size();
      if (e > b) words.push_back(row.substr(b, e - b));
    }
    ASSERT_GE(words.size(), 7u) << row;
    EXPECT_EQ(words[words.size() - 5], "yes") << row;
  }
  EXPECT_GE(rows, 2u);
  const std::string info = RunProgram({"pdfinfo", pdf.Path().string()});
  EXPECT_NE(info.find("OrvenUA8 8.0"), std::string::npos) << info;
  EXPECT_NE(Squeezed(info).find("Pages:2"), std::string::npos) << info;
}

TEST(ReportRender, PdfOfNothingIsRefused) { EXPECT_THROW(ReportToPdfBytes(TPreparedReport{}, {}), EInvalid); }

TEST(ReportRender, HtmlPlacesEscapedBlocks) {
  const std::string html = ReportToHtml(Estimate(), "Смета <1>");
  EXPECT_NE(html.find("<title>Смета &lt;1&gt;</title>"), std::string::npos);
  EXPECT_NE(html.find("Устройство покрытий &lt;из&gt; плитки &amp; клея"), std::string::npos);
  EXPECT_EQ(html.find("<из>"), std::string::npos);
  EXPECT_NE(html.find("font-family:'Arial','Liberation Sans';font-size:8.0pt"), std::string::npos);
  std::size_t pages = 0;
  for (std::size_t at = html.find("class=\"page\""); at != std::string::npos;
       at = html.find("class=\"page\"", at + 1))
    ++pages;
  EXPECT_EQ(pages, Estimate().pages.size());
}

TEST(ReportRender, ImagesShowTheFramesAndTexts) {
  const QImage image = RenderPageImage(Estimate().pages[0], 2.0);
  EXPECT_EQ(image.width(), static_cast<int>(std::ceil(Estimate().pages[0].width * 2)));
  // The column header's frame: dark pixels along its top edge.
  const TPreparedText* header = Estimate().pages[0].FindText("hName");
  ASSERT_NE(header, nullptr);
  const int y = static_cast<int>(std::lround(header->box.top * 2));
  int dark = 0;
  for (int x = static_cast<int>(header->box.left * 2); x < static_cast<int>(header->box.Right() * 2); ++x)
    dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_GT(dark, static_cast<int>(header->box.width));
  std::filesystem::create_directories(ORVEN_TEST_ARTIFACTS_DIR);
  EXPECT_TRUE(image.save(QString::fromUtf8(ORVEN_TEST_ARTIFACTS_DIR "/report_estimate_page1.png")));
}

}  // namespace
}  // namespace orven::report
