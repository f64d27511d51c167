// A project of 200 local estimates (10 object estimates of 20 estimates under
// the root), each with a compressed collection of 80 rate items, saved into
// DOCUMENTS and read back as a tree on the embedded engine, each beside the
// same rows done with bare prepared statements on the client API (the same
// blobs, prepared once; the bare save writes the search rows too).
//
// BM_SaveTreeLayerVersusBare and BM_LoadTreeLayerVersusBare run both
// variants in turn within each iteration and report layer_ratio = bare time /
// layer time (aim 0.8 or more).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "bench/bare_isc.h"
#include "bench/bench_projects_db.h"
#include "core/ids/new_id.h"
#include "core/stream/tagged.h"
#include "core/util/heap_tuning.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project_options.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace {

// The program's heap settings, as at its start.
[[maybe_unused]] const bool kHeapTuned = (orven::TuneHeapForProjectTrees(), true);


using namespace orven;
using Clock = std::chrono::steady_clock;

constexpr int kObjects = 10;
constexpr int kEstimatesPerObject = 20;
constexpr int kRateItems = 80;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

TPrgServices QuietServices() {
  TPrgServices s;
  s.connect_settings = [] {
    TPrgConnectSettings c;
    c.user_name = "SYSDBA";
    c.attempts = 1;
    c.pause_ms = 0;
    return c;
  };
  return s;
}

// The LIST bytes of a realistic estimate, made once by StoreCollection.
std::string CollectionBlob() {
  TKvDocument doc;
  doc.Kind = kDocLocalEstimate;
  doc.SetId(GetNewId());
  auto top = std::make_unique<TCollectionRasc>();
  for (int s = 0; s < 4; ++s) {
    auto section = std::make_unique<TCollectionRasc>();
    section->mName = "Розділ " + std::to_string(s + 1);
    for (int i = 0; i < kRateItems / 4; ++i) {
      auto r = std::make_unique<TKvRascenka>();
      r->Obosnov = "Е" + std::to_string(s + 1) + "-" + std::to_string(i + 1);
      r->Name = "Розробка ґрунту в траншеях екскаватором, група ґрунту " + std::to_string(i % 4 + 1);
      r->BookType = 1;
      r->VolumeT = std::to_string(1.5 * (i + 1));
      r->Volume = 1.5 * (i + 1);
      for (int k = 0; k < 3; ++k) {
        auto res = std::make_unique<TKvResursFull>();
        res->Obosnov = "С" + std::to_string(100 + k * 17 + i);
        res->Name = "Матеріал " + std::to_string(k) + " для позиції " + std::to_string(i);
        res->Norma = 0.25 * (k + 1) + i * 0.01;
        res->TipR = 1 + k;
        res->PriceR = {1.0 + i, 2.0 + k, 3.5, 4.25, 5.0 + i * k};
        r->AddResource(std::move(res), false);
      }
      section->AddItem(std::move(r));
    }
    top->AddItem(std::move(section));
  }
  doc.Collection = std::move(top);
  StoreCollection(doc, true, false);
  return doc.RawList.ToString();
}

struct Project {
  TProjectOptions options;
  std::unique_ptr<TKvDocument> root;
};

std::unique_ptr<TKvDocument> Node(std::uint8_t kind, const std::string& name, int order) {
  auto d = std::make_unique<TKvDocument>();
  d->Kind = kind;
  d->Name = name;
  d->Order = order;
  d->Options.Number = std::to_string(order);
  d->Options.ArhivNumber = "АРХ-" + std::to_string(order);
  d->Totals.DocAmount = 1000.0 * order;
  return d;
}

// Fresh ids for the whole tree, every document changed in every respect.
void Renew(TKvDocument& d, const std::string& parent) {
  d.SetId(GetNewId());
  d.ParentId = parent;
  for (int i = 0; i < d.Count(); ++i) Renew(*d.GetChild(i), d.Id);
  d.SetDirtyFlags(true, true, true, true, true);
}

Project& TheProject() {
  static Project p = [] {
    Project project;
    const std::string list = CollectionBlob();
    project.root = Node(kDocProject, "Житловий комплекс", 1);
    project.root->ProjectOptions = &project.options;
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



// One row as the bare variant sends it, made before the clock runs.
struct BareRow {
  std::string id, parent;
  int order = 0, chapter = 0, kind = 0;
  std::string options, list, raschet, commono, number, code, body;
};

void Collect(const TKvDocument& d, std::vector<BareRow>& rows) {
  for (int i = 0; i < d.Count(); ++i) Collect(*d.GetChild(i), rows);
  BareRow r;
  r.id = d.Id;
  r.parent = d.ParentId;
  r.order = d.Order;
  r.chapter = d.Options.GLAVA;
  r.kind = d.Kind;
  TMemoryStream s;
  d.Options.SaveToStream(s);
  d.Coefficients.SaveToStream(s);
  if (d.ProjectOptions != nullptr) d.ProjectOptions->SaveToStream(s);
  r.options = s.ToString();
  r.list = d.RawList.ToString();
  s.Clear();
  d.Totals.SaveToStream(s);
  r.raschet = s.ToString();
  s.Clear();
  s.WriteValue<std::uint8_t>(d.Kind);
  StrToStream(s, d.Name);
  StrToStream(s, d.Id);
  r.commono = s.ToString();
  r.number = d.Options.Number;
  r.code = d.Options.ArhivNumber;
  r.body = DocumentSearchText(d);
  rows.push_back(std::move(r));
}

void BareSave(orven::bench::BareIsc& bare, const std::string& project, const std::vector<BareRow>& rows) {
  isc_tr_handle tr = bare.Start();
  {
    orven::bench::BareIsc::Statement insert(bare, &tr,
                           "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, OPTIONS, LIST, "
                           "RASCHET, COMMONO) VALUES (?, ?, ?, ?, ?, 1, ?, ?, ?, ?)");
    orven::bench::BareIsc::Statement search(bare, &tr,
                           "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, NUMBER, SHIFR, DELETED, BODY, ID_DOG) "
                           "VALUES (?, ?, ?, ?, 0, ?, '')");
    for (const BareRow& r : rows) {
      insert.Bind(0, r.id);
      insert.Bind(1, r.parent);
      insert.Bind(2, project);
      insert.Int(3, r.order);
      insert.Int(4, r.chapter);
      insert.Blob(5, r.options);
      insert.Blob(6, r.list);
      insert.Blob(7, r.raschet);
      insert.Blob(8, r.commono);
      insert.Execute();
      if (r.kind >= kDocCostSummary) {
        search.Bind(0, project);
        search.Bind(1, r.id);
        search.Bind(2, r.number);
        search.Bind(3, r.code);
        search.Blob(4, r.body);
        search.Execute();
      }
    }
  }
  bare.Commit(&tr);
}

std::size_t BareLoad(orven::bench::BareIsc& bare, const std::string& project) {
  isc_tr_handle tr = bare.Start();
  std::vector<BareRow> rows;
  {
    orven::bench::BareIsc::Statement st(bare, &tr,
                       "SELECT PARENT, SVOI, OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PROJECTID, PORIADOK, CHAPTER "
                       "FROM DOCUMENTS WHERE (PROJECTID = ? OR SVOI = ?) AND FLOPT IS DISTINCT FROM 100 "
                       "ORDER BY CHAPTER, PORIADOK, SVOI");
    st.Bind(0, project);
    st.Bind(1, project);
    st.Execute();
    while (st.Fetch()) {
      BareRow& r = rows.emplace_back();
      r.parent = st.Text(0);
      r.id = st.Text(1);
      r.options = st.ReadBlob(2);
      r.list = st.ReadBlob(3);
      r.raschet = st.ReadBlob(4);
      r.commono = st.ReadBlob(5);
      r.order = st.Integer(8);
      r.chapter = st.Integer(9);
    }
  }
  bare.Commit(&tr);
  return rows.size();
}

void DropProject(FbDatabase& db, const std::string& id) {
  FbTransaction tr(db);
  for (const char* sql : {"DELETE FROM SEARCH_BLD WHERE ID_BLD = :ID", "DELETE FROM DOCUMENTS WHERE PROJECTID = :ID"}) {
    FbStatement st(tr, sql);
    st.Param("ID").SetString(id);
    st.Execute();
  }
  tr.Commit();
}

struct Fixture {
  bench::TempProjectsDatabase database{"orven_tree_bench"};
  TdmPrg dm{QuietServices()};
  std::unique_ptr<orven::bench::BareIsc> bare;
  TPrgDocumentListSource source{dm};
  Fixture() {
    dm.Connect(database.params.location, false);
    if (dm.IsConnected()) bare = std::make_unique<orven::bench::BareIsc>(database.params.location);
    SetDocumentListSource(&source);
  }
  ~Fixture() { SetDocumentListSource(nullptr); }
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
  double layer_seconds = 0;
  double bare_seconds = 0;
  std::size_t list_bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // The bare rows take one set of ids, the layer's save another.
    Renew(*p.root, "BUILDING");
    std::vector<BareRow> rows;
    Collect(*p.root, rows);
    const std::string bare_project = rows.back().id;
    list_bytes = rows.front().list.size();
    Renew(*p.root, "BUILDING");
    const std::string layer_project = p.root->Id;
    state.ResumeTiming();

    auto start = Clock::now();
    BareSave(*f.bare, bare_project, rows);
    bare_seconds += Since(start);

    start = Clock::now();
    SaveWithOwnTransaction(f.dm, *p.root);
    layer_seconds += Since(start);

    state.PauseTiming();
    DropProject(f.dm.dbProjects(), bare_project);
    DropProject(f.dm.dbProjects(), layer_project);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["documents"] = kDocuments;
  state.counters["list_bytes"] = static_cast<double>(list_bytes);
  state.counters["bare_ms"] = bare_seconds * 1000 / n;
  state.counters["layer_ms"] = layer_seconds * 1000 / n;
  state.counters["layer_ratio"] = bare_seconds / layer_seconds;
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
  double layer_seconds = 0;
  double bare_seconds = 0;
  double node_seconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    const std::size_t bare_rows = BareLoad(*f.bare, project);
    bare_seconds += Since(start);

    TProjectOptions options;
    TKvDocument root;
    root.ProjectOptions = &options;
    TTreeLoadParams params;
    params.withList = true;
    start = Clock::now();
    LoadDocumentTreeFromDatabase(f.dm, root, project, params);
    layer_seconds += Since(start);
    int count = 0;
    root.CountNodes(count);
    if (static_cast<std::size_t>(count) != bare_rows || count != kDocuments) {
      state.SkipWithError("row counts differ");
      break;
    }
    // What making and freeing that many empty document nodes costs alone
    // (each holds three cost accumulators, some 170 KB).
    start = Clock::now();
    {
      std::vector<std::unique_ptr<TKvDocument>> nodes;
      for (int i = 0; i < kDocuments; ++i) nodes.push_back(std::make_unique<TKvDocument>());
    }
    node_seconds += Since(start);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bare_ms"] = bare_seconds * 1000 / n;
  state.counters["layer_ms"] = layer_seconds * 1000 / n;
  state.counters["layer_ratio"] = bare_seconds / layer_seconds;
  state.counters["nodes_ms"] = node_seconds * 1000 / n;
}

BENCHMARK(BM_SaveTreeLayerVersusBare)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoadTreeLayerVersusBare)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
