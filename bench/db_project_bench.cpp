// A project of 1,000 documents (40 sections of 24 estimates under the root,
// with bodies) on the embedded engine: copying it (CopyProject) and loading
// its document rows with bodies (LoadProjectDocumentRows), each beside the
// same row work on the bare client API.
//
// BM_CopyProjectLayerVersusBare and BM_LoadRowsLayerVersusBare run both in
// turn after a warm-up (bench/alternate.h); the ratio is bare time / layer
// time (aim 0.9 or more). The bare side prepares its statements once.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/alternate.h"
#include "bench/bare_isc.h"
#include "bench/bench_projects_db.h"
#include "core/ids/new_id.h"
#include "db/dm_prg.h"
#include "db/prg_copy_project.h"
#include "db/prg_documents.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace {

using namespace orven;
using bench::QuietServices;

constexpr int kSections = 40;
constexpr int kEstimatesPerSection = 24;  // 40 + 960 = 1,000 documents below the root
const std::string kProject = "11111111-2222-3333-4444-555555555555";

struct BenchDatabase : bench::TempProjectsDatabase {
  BenchDatabase() : TempProjectsDatabase("orven_project_bench") {
    FbDatabase db = FbDatabase::Attach(params);
    Seed(db);
  }

  static void Seed(FbDatabase& db) {
    FbTransaction tr(db);
    FbStatement st(
        tr,
        "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, OPTIONS, LIST, "
        "RASCHET, COMMONO, MDEDIT, USERNAME) VALUES (:SVOI, :PARENT, :PROJECTID, :PORIADOK, :CHAPTER, "
        ":FLOPT, :OPTIONS, :LIST, :RASCHET, :COMMONO, :MDEDIT, 'Кошторисник')");
    const std::string options(300, 'o');
    const std::string list(4000, 'l');
    const std::string raschet(600, 'r');
    auto add = [&](const std::string& id, const std::string& parent, int order, int chapter, int flopt) {
      st.Param("SVOI").SetString(id);
      st.Param("PARENT").SetString(parent);
      st.Param("PROJECTID").SetString(kProject);
      st.Param("PORIADOK").SetInt32(order);
      st.Param("CHAPTER").SetInt32(chapter);
      st.Param("FLOPT").SetInt32(flopt);
      st.Param("OPTIONS").SetBytes(options);
      st.Param("LIST").SetBytes(list);
      st.Param("RASCHET").SetBytes(raschet);
      st.Param("COMMONO").SetBytes("\x0a" + id);
      st.Param("MDEDIT").SetDateTime(45000.5);
      st.Execute();
    };
    add(kProject, "BUILDING", 1, 0, 1);
    for (int s = 1; s <= kSections; ++s) {
      const std::string section = GetNewId();
      add(section, kProject, s, 1, 1);
      for (int e = 1; e <= kEstimatesPerSection; ++e) add(GetNewId(), section, e, 2, e % 12 == 0 ? 100 : 1);
    }
    for (const char* sql :
         {"INSERT INTO OPTDOCS (GUID, EDITDATE, TARIF) VALUES (:ID, '2023-03-15', 'tarif')",
          "INSERT INTO OPTDOCSV2 (FGUID, OPT1) VALUES (:ID, 'opt1')",
          "INSERT INTO OPTPRGF (PGUID, OPTIONS1) VALUES (:ID, 'options1')",
          "INSERT INTO PROJECTS (GUID, TYPEPRG, UNIQNUM) VALUES (:ID, 1, 1)",
          "INSERT INTO TFM3 (PROJECTID, VSEGO) VALUES (:ID, 1)",
          "INSERT INTO RESULTAT (ID, SUMM_VSE) VALUES (:ID, 1)",
          "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) VALUES ('ALL', :ID, 9, 'x')"}) {
      FbStatement o(tr, sql);
      o.Param("ID").SetString(kProject);
      o.Execute();
    }
    tr.Commit();
  }
};

BenchDatabase& Bench() {
  static BenchDatabase bench;
  return bench;
}

// Removes a copy again (not timed).
void DropCopy(FbDatabase& db, const std::string& id) {
  FbTransaction tr(db);
  for (const char* sql :
       {"DELETE FROM DOCUMENTS WHERE PROJECTID = :ID", "DELETE FROM OPTDOCS WHERE GUID = :ID",
        "DELETE FROM OPTDOCSV2 WHERE FGUID = :ID", "DELETE FROM OPTPRGF WHERE PGUID = :ID",
        "DELETE FROM PROJECTS WHERE GUID = :ID", "DELETE FROM TFM3 WHERE PROJECTID = :ID",
        "DELETE FROM RESULTAT WHERE ID = :ID", "DELETE FROM LISTOPTIONS WHERE PROJID = :ID"}) {
    FbStatement st(tr, sql);
    st.Param("ID").SetString(id);
    st.Execute();
  }
  tr.Commit();
}

// The bare client API doing the copy's and the reader's row work, each
// statement prepared once.
class Bare : public orven::bench::BareIsc {
 public:
  Bare() : BareIsc(Bench().params.location) {
    tr_ = Start();
    root_.emplace(
        *this, &tr_,
        "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, OPTIONS, LIST, RASCHET, COMMONO, FLOPT, "
        "PORIADOK, CHAPTER, MDEDIT, USERNAME) SELECT CAST(? AS CHAR(36)), PARENT, CAST(? AS CHAR(36)), "
        "OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PORIADOK, CHAPTER, MDEDIT, USERNAME FROM DOCUMENTS "
        "WHERE SVOI = ? AND PROJECTID = ?");
    child_.emplace(*this, &tr_,
                   "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, OPTIONS, LIST, RASCHET, COMMONO, FLOPT, "
                   "PORIADOK, CHAPTER, MDEDIT, USERNAME) SELECT CAST(? AS CHAR(36)), CAST(? AS CHAR(36)), "
                   "CAST(? AS CHAR(36)), OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PORIADOK, CHAPTER, MDEDIT, "
                   "USERNAME FROM DOCUMENTS WHERE SVOI = ? AND PROJECTID = ? AND PARENT = ?");
    children_.emplace(*this, &tr_, "SELECT SVOI FROM DOCUMENTS WHERE PROJECTID = ? AND PARENT = ?");
    for (const char* sql :
         {"INSERT INTO OPTDOCS (GUID, EDITDATE, TARIF, ZAPISKA, FORMA3) SELECT CAST(? AS CHAR(36)), "
          "CAST('TODAY' AS DATE), TARIF, ZAPISKA, FORMA3 FROM OPTDOCS WHERE GUID = ?",
          "INSERT INTO OPTDOCSV2 (FGUID, OPT1, OPT2, OPT3, OPT4) SELECT CAST(? AS CHAR(36)), OPT1, OPT2, "
          "OPT3, "
          "OPT4 FROM OPTDOCSV2 WHERE FGUID = ?",
          "INSERT INTO OPTPRGF (PGUID, OPTIONS1, OPTIONS2, OPTIONS3) SELECT CAST(? AS CHAR(36)), OPTIONS1, "
          "OPTIONS2, OPTIONS3 FROM OPTPRGF WHERE PGUID = ?",
          "INSERT INTO PROJECTS (EDITDATE, GUID, TYPEPRG, UNIQNUM, PARENTPRG, PASSW) SELECT CAST('TODAY' AS "
          "DATE), "
          "CAST(? AS CHAR(36)), TYPEPRG, GEN_ID(PROJ_NUMBER, 1), '', PASSW FROM PROJECTS WHERE GUID = ?",
          "INSERT INTO TFM3 (PROJECTID, VSEGO, SMR, OTHER, VSEGONDS, SMRNDS, OTHERNDS, VSEGOSUMMA, SMRSUMMA, "
          "OTHERSUMMA, UGSMR, UGUSLUGI, UGMATERIALU, UGMATERIALUPODR, UGMATERIALUCUST, UGOTHER, UGOBORUD, "
          "UGOBORUDPODR, UGOBORUDCUST, OBORUD, OBORUDSUMMA, ROUNDER, INCL) SELECT CAST(? AS CHAR(36)), "
          "VSEGO, SMR, OTHER, VSEGONDS, SMRNDS, OTHERNDS, VSEGOSUMMA, SMRSUMMA, OTHERSUMMA, UGSMR, UGUSLUGI, "
          "UGMATERIALU, UGMATERIALUPODR, UGMATERIALUCUST, UGOTHER, UGOBORUD, UGOBORUDPODR, UGOBORUDCUST, "
          "OBORUD, OBORUDSUMMA, ROUNDER, INCL FROM TFM3 WHERE PROJECTID = ?",
          "INSERT INTO RESULTAT (ID, SUMM_VSE_S_NDS, SUMM_VSE, SUMM_PR_ZATRAT, SUMM_ZP, SUMM_ZT_RAB, "
          "SUMM_MASH, "
          "SUMM_ZT_MASH, SUMM_MT, SUMM_OB, SUMM_NR, SUMM_SP, SUMM_DZ, SUMM_MASH_Z, SUMM_MT_Z, SUMM_OB_Z, "
          "DOPZ) "
          "SELECT CAST(? AS CHAR(36)), SUMM_VSE_S_NDS, SUMM_VSE, SUMM_PR_ZATRAT, SUMM_ZP, SUMM_ZT_RAB, "
          "SUMM_MASH, SUMM_ZT_MASH, SUMM_MT, SUMM_OB, SUMM_NR, SUMM_SP, SUMM_DZ, SUMM_MASH_Z, SUMM_MT_Z, "
          "SUMM_OB_Z, DOPZ FROM RESULTAT WHERE ID = ?",
          "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) SELECT USERID, CAST(? AS VARCHAR(36)), "
          "TIPID, "
          "DANO FROM LISTOPTIONS WHERE PROJID = ? AND TIPID = 9"}) {
      side_.push_back(std::make_unique<Statement>(*this, &tr_, sql));
    }
    suffixed_.emplace(*this, &tr_,
                      "INSERT INTO TFM3 (PROJECTID, ROUNDER, INCL) SELECT CAST(? AS VARCHAR(36)) || "
                      "SUBSTRING(PROJECTID FROM 33 FOR 4), ROUNDER, INCL FROM TFM3 WHERE PROJECTID STARTING "
                      "WITH ? AND PROJECTID <> ?");
    rows_.emplace(
        *this, &tr_,
        "SELECT SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, MDEDIT, USERNAME, OPTIONS, LIST, "
        "RASCHET, COMMONO FROM DOCUMENTS WHERE PROJECTID = ? OR SVOI = ? ORDER BY PARENT, CHAPTER, "
        "PORIADOK");
    Commit(&tr_);
  }

  // The copy's statements, in the same order and on the same rows.
  void CopyProject(const std::string& old_id, const std::string& new_id) {
    tr_ = Start();
    Statement& root = *root_;
    root.Bind(0, new_id);
    root.Bind(1, new_id);
    root.Bind(2, old_id);
    root.Bind(3, old_id);
    root.Execute();
    struct Pending {
      std::string old_id, new_id;
    };
    std::vector<Pending> stack{{old_id, new_id}};
    std::vector<std::string> found;
    Statement& children = *children_;
    Statement& child = *child_;
    while (!stack.empty()) {
      const Pending node = stack.back();
      stack.pop_back();
      found.clear();
      children.Bind(0, old_id);
      children.Bind(1, node.old_id);
      children.Execute();
      while (children.Fetch()) found.push_back(children.Text(0));
      for (auto it = found.rbegin(); it != found.rend(); ++it) {
        std::string id = GetNewId();
        child.Bind(0, id);
        child.Bind(1, node.new_id);
        child.Bind(2, new_id);
        child.Bind(3, *it);
        child.Bind(4, old_id);
        child.Bind(5, node.old_id);
        child.Execute();
        stack.push_back({*it, std::move(id)});
      }
    }
    for (const auto& st : side_) {
      st->Bind(0, new_id);
      st->Bind(1, old_id);
      st->Execute();
    }
    // The suffixed TFM3 rows.
    const std::string old_plain = Plain(old_id);
    const std::string new_plain = Plain(new_id);
    suffixed_->Bind(0, new_plain);
    suffixed_->Bind(1, old_plain);
    suffixed_->Bind(2, old_id);
    suffixed_->Execute();
    Commit(&tr_);
  }

  // The project's rows with their bodies, as LoadProjectDocumentRows reads them.
  std::size_t LoadRows(const std::string& project) {
    tr_ = Start();
    std::vector<TDocumentRow> rows;
    Statement& st = *rows_;
    st.Bind(0, project);
    st.Bind(1, project);
    st.Execute();
    while (st.Fetch()) {
      TDocumentRow& row = rows.emplace_back();
      row.id = st.Text(0);
      row.parent = st.Text(1);
      row.project = st.Text(2);
      row.order = st.Integer(3);
      row.chapter = st.Integer(4);
      row.flopt = st.Integer(5);
      row.user_name = st.Text(7);
      row.options = st.ReadBlob(8);
      row.list = st.ReadBlob(9);
      row.raschet = st.ReadBlob(10);
      row.commono = st.ReadBlob(11);
    }
    Commit(&tr_);
    return rows.size();
  }

 private:
  static std::string Plain(const std::string& id) {
    std::string s;
    for (char c : id)
      if (c != '-') s += c;
    return s;
  }

  isc_tr_handle tr_ = 0;
  std::optional<Statement> root_, child_, children_, suffixed_, rows_;
  std::vector<std::unique_ptr<Statement>> side_;
};

void BM_CopyProjectLayerVersusBare(benchmark::State& state) {
  BenchDatabase& b = Bench();
  TdmPrg dm(QuietServices());
  dm.Connect(b.params.location, false);
  if (!dm.IsConnected()) {
    state.SkipWithError("no connection");
    return;
  }
  Bare bare;
  auto bareCopy = [&] {
    const std::string id = GetNewId();
    const double seconds = bench::TimeIt([&] { bare.CopyProject(kProject, id); });
    DropCopy(dm.dbProjects(), id);
    return seconds;
  };
  auto layerCopy = [&] {
    const std::string id = GetNewId();
    bool copied = false;
    const double seconds = bench::TimeIt([&] { copied = CopyProject(dm, kProject, id, ""); });
    if (!copied) throw std::runtime_error("the copy failed");
    DropCopy(dm.dbProjects(), id);
    return seconds;
  };
  bench::RunAlternating(state, "project copy 1,001 documents", {"bare", bareCopy}, {"layer", layerCopy},
                        ">= 0.9");
}

void BM_LoadRowsLayerVersusBare(benchmark::State& state) {
  BenchDatabase& b = Bench();
  TdmPrg dm(QuietServices());
  dm.Connect(b.params.location, false);
  if (!dm.IsConnected()) {
    state.SkipWithError("no connection");
    return;
  }
  Bare bare;
  const std::size_t expected = 1 + kSections * (1 + kEstimatesPerSection);
  if (bare.LoadRows(kProject) != expected || LoadProjectDocumentRows(dm, kProject, true).size() != expected) {
    state.SkipWithError("row counts differ");
    return;
  }
  bench::RunAlternating(
      state, "project document rows 1,001 with bodies",
      {"bare", [&] { return bench::TimeIt([&] { benchmark::DoNotOptimize(bare.LoadRows(kProject)); }); }},
      {"layer",
       [&] {
         return bench::TimeIt([&] { benchmark::DoNotOptimize(LoadProjectDocumentRows(dm, kProject, true)); });
       }},
      ">= 0.9");
}

BENCHMARK(BM_CopyProjectLayerVersusBare)
    ->Iterations(bench::Repetitions(9))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadRowsLayerVersusBare)
    ->Iterations(bench::Repetitions(15))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
