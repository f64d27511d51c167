// Memory of a loaded project: 20,000 rate items with ten resources each in
// 40 local estimates under the root, sections of 25 items, saved once into a
// temporary embedded projects database through the program's save path.
//
// BM_LoadedProjectMemory: each run starts a fresh process (this program,
// re-run with a switch) that connects as the program does, takes the
// resident size after connecting as its baseline, then reads the tree as
// the --recalc command does (LoadDocumentTreeFromDatabase without LIST) and
// unpacks every collection (LoadCollection of each estimate, as the
// calculation does with one collection worker). The figure is the peak
// resident size above the baseline per resource line (aim <= 1,000 bytes,
// stretch 500), printed beside the uncompressed section-stream bytes and
// the stored blob bytes per line.
//
// The peak is VmHWM of /proc/self/status; the child resets it to the
// current size after connecting by writing "5" to /proc/self/clear_refs
// where the kernel permits, and otherwise subtracts the peak reached while
// connecting.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>

#include "bench/alternate.h"
#include "bench/bench_estimate.h"
#include "bench/bench_projects_db.h"
#include "core/ids/new_id.h"
#include "core/util/heap_tuning.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "model/document/collection_store.h"
#include "model/document/collection_thread.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/section/collection_rasc.h"
#include "model/services/document_list_source.h"
#include "platform/fb/fb_engine.h"

namespace {

using namespace orven;

constexpr int kEstimates = 40;
constexpr int kSectionsPerEstimate = 20;
constexpr int kItemsPerSection = 25;
constexpr double kLines =
    static_cast<double>(kEstimates) * kSectionsPerEstimate * kItemsPerSection * bench::kResourcesPerItem;
constexpr const char* kChildSwitch = "--orven-measure-loaded-project";
constexpr const char* kChildMark = "orven-loaded-project-memory";

// Sizes from /proc/self/status, in bytes.
struct TResident {
  double current = 0;  // VmRSS
  double peak = 0;     // VmHWM
};

TResident ReadResident() {
  std::ifstream in("/proc/self/status");
  TResident r;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key;
    double kb = 0;
    fields >> key >> kb;
    if (key == "VmRSS:") r.current = kb * 1024;
    if (key == "VmHWM:") r.peak = kb * 1024;
  }
  return r;
}

// Resets the peak to the current size; false where the kernel refuses.
bool ResetPeak() {
  std::ofstream out("/proc/self/clear_refs");
  if (!out) return false;
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}

// A project tree; the root holds the project options.
struct TProjectTree {
  TProject project;
  TKvDocument& root = project.Root();
};

double ResourceLines(const TCollectionRasc& c) {
  double lines = 0;
  for (const TSectionEntry& e : c.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) lines += (*item)->ResourceCount();
    if (const auto* section = std::get_if<std::unique_ptr<TCollectionRasc>>(&e))
      lines += ResourceLines(**section);
  }
  return lines;
}

// The child: prints a line "<mark> baseline peak current lines reset", sizes
// in bytes.
int MeasureChild(const std::filesystem::path& root, const std::string& location, const std::string& project) {
  TuneHeapForProjectTrees();
  FbEngine::PrepareEmbeddedEngine(root / "conf", root / "lock");
  TdmPrg dm(bench::QuietServices());
  dm.Connect(location, false);
  if (!dm.IsConnected()) return 2;
  TPrgDocumentListSource source(dm);
  TDocumentListSourceScope sourceScope(source);
  const bool reset = ResetPeak();
  const TResident start = ReadResident();
  const double baseline = reset ? start.current : start.peak;
  double lines = 0;
  TResident loaded;
  {
    TProjectTree tree;
    TTreeLoadParams load;
    load.withList = false;  // collections are fetched when unpacked
    if (!LoadDocumentTreeFromDatabase(dm, tree.root, project, load)) return 3;
    for (TKvDocument* doc : ListCollectionsToLoad(tree.root, false)) {
      LoadCollection(*doc, false);
      if (doc->Collection) lines += ResourceLines(*doc->Collection);
    }
    loaded = ReadResident();
  }
  std::printf("%s %.0f %.0f %.0f %.0f %d\n", kChildMark, baseline, loaded.peak, loaded.current, lines,
              reset ? 1 : 0);
  std::fflush(stdout);
  return 0;
}

// The project saved once, one estimate at a time so that the generator
// never holds more than one collection.
struct Fixture {
  bench::TempProjectsDatabase database{"orven_memory_bench"};
  std::string project;
  double plainBytes = 0;
  double blobBytes = 0;

  Fixture() {
    TdmPrg dm(bench::QuietServices());
    dm.Connect(database.params.location, false);
    if (!dm.IsConnected()) throw std::runtime_error("no connection to the benchmark database");
    TProjectTree tree;
    tree.root.Kind = kDocProject;
    tree.root.SetId(GetNewId());
    tree.root.Name = "Житловий комплекс";
    bench::AllCoefficients(tree.root.Coefficients);
    project = tree.root.Id;
    SaveWithOwnTransaction(dm, tree.root);
    for (int e = 0; e < kEstimates; ++e) {
      auto d = std::make_unique<TKvDocument>();
      d->Kind = kDocLocalEstimate;
      d->SetId(GetNewId());
      d->Name = "Локальний кошторис " + std::to_string(e + 1);
      d->SetOrder(e + 1);
      d->SetNumber("02-01-" + std::to_string(e + 1));
      bench::AllCoefficients(d->Coefficients);
      d->Collection = bench::MakeSections(kSectionsPerEstimate, kItemsPerSection,
                                          e * kSectionsPerEstimate * kItemsPerSection);
      TKvDocument* doc = tree.root.AddChild(std::move(d));
      SaveWithOwnTransaction(dm, *doc);
      TMemoryStream plain;
      doc->Collection->SaveToStream(plain, false);
      plainBytes += static_cast<double>(plain.Size());
      blobBytes += static_cast<double>(doc->RawList.Size());
      doc->Collection.reset();
      doc->RawList.Clear();
    }
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

std::string ThisProgram() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

struct TChildResult {
  double baseline = 0, peak = 0, current = 0, lines = 0;
  bool reset = false;
};

TChildResult RunChild(const Fixture& f) {
  const std::string command = "'" + ThisProgram() + "' " + kChildSwitch + " '" + f.database.root.string() +
                              "' '" + f.database.params.location + "' '" + f.project + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("cannot start " + command);
  TChildResult r;
  int reset = 0;
  int read = 0;
  const std::string format = std::string(kChildMark) + " %lf %lf %lf %lf %d";
  char line[512];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    if (read != 5)
      read = std::sscanf(line, format.c_str(), &r.baseline, &r.peak, &r.current, &r.lines, &reset);
  }
  const int status = ::pclose(pipe);
  if (read != 5 || status != 0) throw std::runtime_error("the measuring process failed: " + command);
  r.reset = reset != 0;
  return r;
}

void BM_LoadedProjectMemory(benchmark::State& state) {
  Fixture& f = TheFixture();
  TChildResult last;
  std::vector<double> current;
  const bench::TSummary peak = bench::RunRepeated(
      state, "loaded project 20,000 x 10 in 40 estimates", "peak_bytes_per_line",
      [&] {
        last = RunChild(f);
        if (last.lines != kLines) throw std::runtime_error("the project was not loaded whole");
        current.push_back((last.current - last.baseline) / last.lines);
        return (last.peak - last.baseline) / last.lines;
      },
      "bytes per line", "<= 1000, stretch 500", 0);
  const bench::TSummary resident = bench::Summarize(current);
  char text[256];
  std::snprintf(
      text, sizeof text,
      "  resident after loading min %.0f / median %.0f bytes per line; uncompressed section stream %.0f, "
      "stored blob %.1f bytes per line; peak reset %s",
      resident.min, resident.median, f.plainBytes / kLines, f.blobBytes / kLines,
      last.reset ? "by clear_refs" : "not permitted (connect peak subtracted)");
  bench::PrintSummaryLine(text);
  state.counters["resident_bytes_per_line_med"] = resident.median;
  state.counters["stream_bytes_per_line"] = f.plainBytes / kLines;
  state.counters["blob_bytes_per_line"] = f.blobBytes / kLines;
  state.counters["peak_MB_med"] = peak.median * kLines / 1e6;
}
BENCHMARK(BM_LoadedProjectMemory)
    ->Iterations(bench::Repetitions(5))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 5 && std::string(argv[1]) == kChildSwitch) return MeasureChild(argv[2], argv[3], argv[4]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
