// A project of 211 documents (10 object estimates of 20 local estimates under
// the root), each with a compressed collection of 52 rate items (4 sections
// of 13, ten resources each: a LIST blob of about 36 KB), saved into DOCUMENTS and read back as a tree on
// the embedded engine, each beside the same rows done by an efficient bare
// client-API reader and writer (bench/bare_documents.h: the same blobs,
// statements prepared once, blobs read by their length).
//
// Both run in turn after a warm-up; the ratio is bare time / layer time
// (aim >= 0.8 for the load).

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/bare_documents.h"
#include "bench/bench_estimate.h"
#include "bench/bench_projects_db.h"
#include "core/ids/new_id.h"
#include "core/util/heap_tuning.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"

namespace {

// The program's heap settings, as at its start.
[[maybe_unused]] const bool kHeapTuned = (orven::TuneHeapForProjectTrees(), true);

using namespace orven;

constexpr int kObjects = 10;
constexpr int kEstimatesPerObject = 20;
constexpr int kRateItems = 52;

// The LIST bytes of an estimate, made once by StoreCollection.
std::string CollectionBlob() {
  TKvDocument doc;
  doc.Kind = kDocLocalEstimate;
  doc.SetId(GetNewId());
  doc.Collection = bench::MakeSections(4, kRateItems / 4);
  StoreCollection(doc, {.force = true});
  return doc.RawList.ToString();
}

struct Project {
  std::unique_ptr<TProject> project;
  TKvDocument* root = nullptr;
};

std::unique_ptr<TKvDocument> Node(std::uint8_t kind, const std::string& name, int order) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = kind;
  d->Name = name;
  d->SetOrder(order);
  d->ChangeOptions([&](TOptions& o) {
    o.Number = std::to_string(order);
    o.ArhivNumber = "АРХ-" + std::to_string(order);
  });
  d->ChangeTotals([&](TZatratNakop& t) { t.DocAmount = 1000.0 * order; });
  return d;
}

// Fresh ids for the whole tree, every document changed in every respect.
void Renew(TKvDocument& d, const std::string& parent) {
  d.SetId(GetNewId());
  d.ParentId = parent;
  for (int i = 0; i < d.Count(); ++i) Renew(*d.GetChild(i), d.Id);
  d.SetDirtyFlags(true, kAllDirtyFlags);
}

Project& TheProject() {
  static Project p = [] {
    Project project;
    const std::string list = CollectionBlob();
    project.project = std::make_unique<TProject>(Node(kDocProject, "Житловий комплекс", 1));
    project.root = &project.project->Root();
    for (int o = 1; o <= kObjects; ++o) {
      auto object = Node(kDocObjectEstimate, "Об'єктний кошторис " + std::to_string(o), o);
      for (int e = 1; e <= kEstimatesPerObject; ++e) {
        auto estimate = Node(kDocLocalEstimate, "Локальний кошторис " + std::to_string(e), e);
        estimate->RawList.WriteBuffer(list.data(), list.size());
        estimate->RawList.SetPosition(0);
        object->AddChild(std::move(estimate));
      }
      project.root->AddChild(std::move(object));
    }
    return project;
  }();
  return p;
}

struct Fixture {
  bench::TempProjectsDatabase database{"orven_tree_bench"};
  TdmPrg dm{bench::QuietServices()};
  std::unique_ptr<bench::BareDocuments> bare;
  TPrgDocumentListSource source{dm};
  TDocumentListSourceScope sourceScope{source};
  Fixture() {
    dm.Connect(database.params.location, false);
    if (dm.IsConnected()) bare = std::make_unique<bench::BareDocuments>(database.params.location);
  }
};

Fixture& TheFixture() {
  static Fixture f;
  return f;
}

constexpr int kDocuments = 1 + kObjects * (1 + kEstimatesPerObject);

void BM_SaveTreeLayerVersusBare(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.dm.IsConnected()) {
    state.SkipWithError("no connection");
    return;
  }
  Project& p = TheProject();
  // Removed only at the end, so that no side meets the other's garbage.
  std::vector<std::string> saved;
  auto bare = [&] {
    Renew(*p.root, "BUILDING");
    std::vector<bench::BareRow> rows;
    bench::CollectBareRows(*p.root, rows);
    const std::string project = rows.back().id;
    const double seconds = bench::TimeIt([&] { f.bare->Save(project, rows); });
    saved.push_back(project);
    return seconds;
  };
  auto layer = [&] {
    Renew(*p.root, "BUILDING");
    const double seconds = bench::TimeIt([&] { SaveWithOwnTransaction(f.dm, *p.root); });
    saved.push_back(p.root->Id);
    return seconds;
  };
  bench::RunAlternating(state, "project tree save 211 documents", {"bare", bare}, {"layer", layer},
                        "none set");
  for (const std::string& id : saved) bench::DropProjectRows(f.dm.dbProjects(), id);
  state.counters["documents"] = kDocuments;
  state.counters["list_bytes"] = static_cast<double>(p.root->GetChild(0)->GetChild(0)->RawList.Size());
}

void BM_LoadTreeLayerVersusBare(benchmark::State& state) {
  Fixture& f = TheFixture();
  if (!f.dm.IsConnected()) {
    state.SkipWithError("no connection");
    return;
  }
  Project& p = TheProject();
  Renew(*p.root, "BUILDING");
  SaveWithOwnTransaction(f.dm, *p.root);
  const std::string project = p.root->Id;
  auto layerLoad = [&](int& count) {
    TProject loaded;
    TKvDocument& root = loaded.Root();
    TTreeLoadParams params;
    params.withList = true;
    const double seconds = bench::TimeIt([&] { LoadDocumentTreeFromDatabase(f.dm, root, project, params); });
    root.CountNodes(count);
    return seconds;
  };
  int count = 0;
  layerLoad(count);
  const std::vector<bench::BareRow> rows = f.bare->LoadProject(project);
  if (count != kDocuments || rows.size() != static_cast<std::size_t>(kDocuments)) {
    state.SkipWithError("row counts differ");
    return;
  }
  const std::string list = p.root->GetChild(0)->GetChild(0)->RawList.ToString();
  for (const bench::BareRow& r : rows) {
    if (!r.list.empty() && r.list != list) {
      state.SkipWithError("the bare reader read another LIST");
      return;
    }
  }
  bench::RunAlternating(
      state, "project tree load 211 documents",
      {"bare",
       [&] { return bench::TimeIt([&] { benchmark::DoNotOptimize(f.bare->LoadProject(project)); }); }},
      {"layer",
       [&] {
         int n = 0;
         return layerLoad(n);
       }},
      ">= 0.8");
  bench::DropProjectRows(f.dm.dbProjects(), project);
}

BENCHMARK(BM_SaveTreeLayerVersusBare)
    ->Iterations(bench::Repetitions(9))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTreeLayerVersusBare)
    ->Iterations(bench::Repetitions(15))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
