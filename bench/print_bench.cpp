// Preparing the print of a generated 5,000-line estimate beside bare
// QTextLayout measuring of the same texts at the same widths: the engine's
// own work (names, conditions, variants, stretch, pages, objects) over what
// any layout must pay for breaking the lines. Aim: prepare <= 2 x measure.
#include <benchmark/benchmark.h>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QTextLayout>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/report/report_engine.h"
#include "platform/report/report_fonts.h"
#include "platform/report/report_template_xml.h"

namespace {

using namespace orven::report;

struct TRow {
  std::string npp, shifr, name, unit, volume, amount;
};

const char* const kWords[] = {"Кладка",   "стен", "из",         "кирпича",    "керамического", "полнотелого",
                              "толщиной", "в",    "полкирпича", "при",        "высоте",        "этажа",
                              "до",       "4",    "м",          "Устройство", "стяжек",        "цементных"};

std::vector<TRow> MakeRows(int n) {
  std::vector<TRow> rows;
  unsigned seed = 12345;
  for (int i = 0; i < n; ++i) {
    seed = seed * 1103515245u + 12345u;
    const int words = 3 + static_cast<int>((seed >> 16) % 22);
    std::string name;
    for (int w = 0; w < words; ++w) name += std::string(w ? " " : "") + kWords[(seed >> (w % 16)) % 18];
    rows.push_back({std::to_string(i + 1), "КБ" + std::to_string(i % 40) + "-" + std::to_string(i % 7) + "-1",
                    name, "100 м2", std::to_string((seed >> 8) % 1000) + ",5",
                    std::to_string((seed >> 4) % 100000) + ",00"});
  }
  return rows;
}

const std::vector<TRow>& Rows() {
  static const std::vector<TRow> rows = MakeRows(5000);
  return rows;
}

class TRowsDataset : public TReportDataset {
 public:
  int RecordCount() const override { return static_cast<int>(Rows().size()); }
  void SetRecordNo(int r) override { row_ = &Rows()[static_cast<std::size_t>(r)]; }
  std::optional<std::string> Value(std::string_view f) override {
    static const TPropertyRegistry<TRow> kFields{
        {"Npp", [](const TRow& r) { return r.npp; }},
        {"Shifr", [](const TRow& r) { return r.shifr; }},
        {"Name", [](const TRow& r) { return r.name; }},
        {"Unit", [](const TRow& r) { return r.unit; }},
        {"Volume", [](const TRow& r) { return r.volume; }},
        {"Amount", [](const TRow& r) { return r.amount; }},
        {"Condition", [](const TRow&) { return std::string(); }},
    };
    return kFields.Value(*row_, f);
  }

 private:
  const TRow* row_ = nullptr;
};

class TSource : public TReportSource {
 public:
  std::optional<std::string> Property(std::string_view) override { return std::nullopt; }
  TReportDataset* Dataset(std::string_view name) override { return name == "udDSmt" ? &rows_ : nullptr; }

 private:
  TRowsDataset rows_;
};

struct TColumn {
  const char* field;
  double width;
};

constexpr TColumn kColumns[] = {{"Npp", 30},  {"Shifr", 90},  {"Name", 420},
                                {"Unit", 60}, {"Volume", 70}, {"Amount", 90}};

const TReportTemplate& Template() {
  static const TReportTemplate t = [] {
    std::string xml =
        "<report><page orientation=\"landscape\"><band kind=\"pageHeader\" name=\"H\" height=\"16\">"
        "<memo name=\"mPageN\" width=\"200\" height=\"14\">- [PageN] -</memo></band>"
        "<band kind=\"masterData\" name=\"M\" height=\"16\" dataset=\"udDSmt\" bottomLineOnLowest=\"1\">"
        "<variant when=\"Condition = '1'\" height=\"3\"/>";
    double left = 0;
    for (const auto& c : kColumns) {
      xml += "<memo name=\"d" + std::string(c.field) + "\" left=\"" + std::to_string(left) + "\" width=\"" +
             std::to_string(c.width) +
             "\" height=\"16\" frame=\"lr\" stretch=\"1\" font=\"Arial\" size=\"8\">"
             "[udDSmt." +
             c.field + "]</memo>";
      left += c.width;
    }
    xml +=
        "</band><band kind=\"pageFooter\" name=\"F\" height=\"14\"><memo width=\"100\">[PageN]</memo></band>"
        "</page></report>";
    return ReadTemplateXml(xml);
  }();
  return t;
}

void BM_PreparePrint(benchmark::State& state) {
  TTextMeasurer measurer;
  for (auto _ : state) {
    TSource source;
    const TPreparedReport r = PrepareReport(Template(), source, measurer);
    benchmark::DoNotOptimize(r.pages.size());
    state.counters["pages"] = static_cast<double>(r.pages.size());
  }
}

// The same texts broken at the same widths by QTextLayout alone.
void BM_BareMeasure(benchmark::State& state) {
  QImage device(8, 8, QImage::Format_ARGB32);
  device.setDotsPerMeterX(3780);
  device.setDotsPerMeterY(3780);
  const QFont font = MakeReportFont(TFontSpec{});
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  option.setUseDesignMetrics(true);
  for (auto _ : state) {
    std::size_t lines = 0;
    for (const TRow& row : Rows()) {
      const std::string* texts[] = {&row.npp, &row.shifr, &row.name, &row.unit, &row.volume, &row.amount};
      for (std::size_t c = 0; c < 6; ++c) {
        QTextLayout layout(QString::fromStdString(*texts[c]), font, &device);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
          line.setLineWidth(kColumns[c].width - 2 * kMemoGapX);
          ++lines;
        }
        layout.endLayout();
      }
    }
    benchmark::DoNotOptimize(lines);
  }
}

BENCHMARK(BM_PreparePrint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareMeasure)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  RegisterReportFontSubstitutions();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
