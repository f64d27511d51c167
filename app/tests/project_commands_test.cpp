// The project commands on a real embedded projects database: the demo
// project saved, listed, found by the id the list shows and recalculated;
// a project with a damaged document is named document by document and its
// totals are not stored.

#include "app/project_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli_services.h"
#include "app/cli_texts.h"
#include "app/services_setup.h"
#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_resultat.h"
#include "db/tests/db_test_support.h"
#include "model/services/document_list_source.h"
#include "model/services/shell_services.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/recalc_cache.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

using db_test::DataSnapshot;
using db_test::Exec;
using db_test::Scalar;

class TRecordingShell : public TCliShell {
 public:
  TRecordingShell() : TCliShell(sink_) {}
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  std::vector<std::string> messages;

 private:
  std::ostringstream sink_;
};

class ProjectCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    db_test::Engine();
    shell_.SetLanguage(TCliLanguage::Ukrainian);
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = db_test::Engine().root / ("app_" + name);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    FbConnectParams params;
    params.location = (dir_ / "PROJECTS.GDB").string();
    params.user = "SYSDBA";
    CreateProjectsDatabase(params);
    prg_ = std::make_unique<TdmPrg>(CommandLineServices());
    prg_->Connect(params.location, false);
    ASSERT_TRUE(prg_->IsConnected());
    services_.InstallProjectServices(*prg_);
  }
  void TearDown() override {
    prg_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  FbDatabase& db() { return prg_->dbProjects(); }

  // The two estimates of the demo project, in their stored order.
  std::vector<std::string> Estimates(const std::string& project) {
    std::vector<std::string> ids;
    FbTransaction tr(db());
    FbStatement st(
        tr, "SELECT SVOI, PORIADOK FROM DOCUMENTS WHERE PROJECTID = ? AND SVOI <> ? ORDER BY PORIADOK");
    st.Param(0).SetString(project);
    st.Param(1).SetString(project);
    st.Execute();
    while (st.Fetch()) {
      ids.push_back(st.Column(0).AsString());
      orders.push_back(st.Column(1).AsInt32());
    }
    st.Close();
    tr.Commit();
    return ids;
  }

  std::string Recalculate(const std::string& text, int threads = 1) {
    std::ostringstream out;
    RecalculateProject(*prg_, text, threads, out);
    return out.str();
  }

  TRecordingShell shell_;
  TProgramServices services_{shell_};
  fs::path dir_;
  std::unique_ptr<TdmPrg> prg_;
  std::vector<int> orders;
};

TEST_F(ProjectCommands, DemoIsSavedListedFoundAndRecalculated) {
  const std::string id = CreateDemoProject(*prg_, ORVEN_DEMO_PROJECT);
  const std::string second = CreateDemoProject(*prg_, ORVEN_DEMO_PROJECT);
  // The estimates of a project stand in distinct places.
  ASSERT_EQ(Estimates(id).size(), 2u);
  EXPECT_EQ(orders, (std::vector<int>{1, 2}));

  std::ostringstream list;
  EXPECT_TRUE(ListProjects(*prg_, list));
  EXPECT_EQ(list.str(), "  № 1  Демонстраційний проект  (документів: 3)  " + id +
                            "\n  № 2  Демонстраційний проект  (документів: 3)  " + second + "\n");

  // The id as the list shows it, in any letter case, with blanks around.
  std::string typed = "  " + id + " ";
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(FindProject(*prg_, typed).id, id);
  EXPECT_EQ(FindProject(*prg_, typed).number, 1);
  try {
    FindProject(*prg_, "NOSUCH");
    ADD_FAILURE() << "an unknown project was found";
  } catch (const EInvalid& e) {
    EXPECT_STREQ(e.what(), "Проект не знайдено: NOSUCH. Коди проектів показує команда --list.");
  }

  const std::string before = Scalar(db(), "SELECT RASCHET FROM DOCUMENTS WHERE SVOI = '" + id + "'");
  const std::string out = Recalculate(typed);
  EXPECT_NE(out.find("Проект № 1 «Демонстраційний проект» (" + id + ")\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  ОБ (устаткування): 3 000,00 грн\n"), std::string::npos) << out;
  EXPECT_NE(out.find("  ТРУДС (витрати праці робітників-будівельників): 20,00 люд.-год.\n"),
            std::string::npos)
      << out;
  // The installers' 4 man-hours at grade 4.2 of the newest grids (1.38 over
  // 1.308 at 3.8 of 142.73: 150.59 an hour) for 2.5 units: 1 505.90.
  EXPECT_NE(out.find("  ЗПМ (оплата праці робітників-монтажників): 1 506,00 грн\n"), std::string::npos)
      << out;
  // After the project's totals, each local estimate's resource statement
  // from its own price set, rounded to the project's whole hryvnias: sand
  // 5 x 40.00, crushed stone 3 x 12.50; the excavator 2 x 500.00 and the
  // crane 4 x 80.00; bolts 5 x 7.25; the freight line 12 x 5.50 among the
  // machines; the pump 2 x 1 500.00.
  // Then the summary of the demo's standard list: ИТОГОС is the works
  // chapters' 6 021 and the equipment's 3 000; VAT at 20 per cent on it,
  // 1 804.20, goes to the project's whole hryvnias: 1 804; with VAT 10 825.
  EXPECT_NE(out.find("  Усього робіт із загальновиробничими витратами: 6 021,00 грн\n"
                     "  Устаткування: 3 000,00 грн\n"
                     "  Усього з устаткуванням: 9 021,00 грн\n"
                     "  ИТОГОС = 9021.00\n"
                     "  НДС = 1804.00\n"
                     "  ИТОГОСНДС = 10825.00\n"
                     "Відомість ресурсів: 02-01 «Загальнобудівельні роботи»\n"
                     "  ВЕДРЕСМТ = 238.00\n"
                     "  ВЕДРЕСМАШ = 1320.00\n"
                     "  ВЕДРЕСОБ = 0.00\n"
                     "Відомість ресурсів: 02-02 «Монтажні роботи та обладнання»\n"
                     "  ВЕДРЕСМТ = 36.00\n"
                     "  ВЕДРЕСМАШ = 66.00\n"
                     "  ВЕДРЕСОБ = 3000.00\n"
                     "Підсумки проекту збережено.\n"),
            std::string::npos)
      << out;
  EXPECT_NE(Scalar(db(), "SELECT RASCHET FROM DOCUMENTS WHERE SVOI = '" + id + "'"), before);
  // The results row beside the documents: the summary total; direct costs
  // of wages 2 855 + 1 506, machines 1 386, materials 274 and equipment
  // 3 000 make the whole 9 021, so nothing is left for additional costs.
  const std::optional<TResultatRow> row = LoadResultat(*prg_, id);
  ASSERT_TRUE(row.has_value());
  EXPECT_DOUBLE_EQ(row->SummVse, 9021);
  EXPECT_DOUBLE_EQ(row->Zp, 4361);
  EXPECT_DOUBLE_EQ(row->Ob, 3000);
  EXPECT_DOUBLE_EQ(row->PrZatrat, 9021);
  EXPECT_DOUBLE_EQ(row->Dz, 0);
  EXPECT_FALSE(LoadResultat(*prg_, second).has_value());
  EXPECT_TRUE(shell_.messages.empty());
}

// The recalculation is one pricing run over the bases it is given: it
// opens their read transactions and the cache for the run and gives back
// only what it opened; the totals are those of a run without bases.
TEST_F(ProjectCommands, ARecalculationIsOnePricingRunOverTheBasesGiven) {
  const std::string id = CreateDemoProject(*prg_, ORVEN_DEMO_PROJECT);
  const std::string alone = Recalculate(id);
  FbConnectParams params;
  params.location = (dir_ / "REGION.GDN").string();
  params.user = "SYSDBA";
  CreateNormBaseDatabase(params, 17);
  TdmNDI region, held, closed;
  for (TdmNDI* base : {&region, &held}) {
    base->database_name = params.location;
    base->user_name = params.user;
    base->kind = 17;
    base->Connect();
  }
  ASSERT_TRUE(held.StartReadTransaction());
  FbTransaction* heldTransaction = held.ReadTransaction();
  TdmNDI* const bases[] = {&region, &held, &closed};
  std::ostringstream out;
  RecalculateProject(*prg_, id, 1, out, bases);
  EXPECT_EQ(out.str(), alone);
  EXPECT_EQ(region.ReadTransaction(), nullptr);
  EXPECT_EQ(held.ReadTransaction(), heldTransaction);
  EXPECT_TRUE(heldTransaction->IsActive());
  EXPECT_EQ(closed.ReadTransaction(), nullptr);
  EXPECT_EQ(ActiveRecalcCache(), nullptr);
  held.EndReadTransaction();
}

// A project whose documents cannot all be read, placed or calculated.
struct TDamageCase {
  const char* name;
  // The damage done to the stored project (its id, its two estimates).
  std::function<void(FbDatabase&, const std::string&, const std::vector<std::string>&)> damage;
  int threads;
  int damaged;  // index of the estimate the messages must name
};

void PrintTo(const TDamageCase& c, std::ostream* os) { *os << c.name; }

void DamageList(FbDatabase& db, const std::string&, const std::vector<std::string>& e) {
  Exec(db, {"UPDATE DOCUMENTS SET LIST = 'not a zlib stream, not at all' WHERE SVOI = '" + e[0] + "'"});
}
void DamageProjectId(FbDatabase& db, const std::string&, const std::vector<std::string>& e) {
  Exec(db, {"UPDATE DOCUMENTS SET PROJECTID = 'A0000000-0000-0000-0000-00000000000X' WHERE SVOI = '" + e[1] +
            "'"});
}
void DamageParent(FbDatabase& db, const std::string&, const std::vector<std::string>& e) {
  Exec(db,
       {"UPDATE DOCUMENTS SET PARENT = 'A0000000-0000-0000-0000-00000000000Y' WHERE SVOI = '" + e[1] + "'"});
}

class DamagedProject : public ProjectCommands, public ::testing::WithParamInterface<TDamageCase> {};

TEST_P(DamagedProject, IsNamedAndNothingIsStored) {
  const TDamageCase& c = GetParam();
  const std::string id = CreateDemoProject(*prg_, ORVEN_DEMO_PROJECT);
  Recalculate(id);
  const std::vector<std::string> estimates = Estimates(id);
  ASSERT_EQ(estimates.size(), 2u);
  c.damage(db(), id, estimates);
  const std::string stored = DataSnapshot(db());

  try {
    Recalculate(id, c.threads);
    ADD_FAILURE() << "the totals of a damaged project were stored";
  } catch (const EInvalid& e) {
    EXPECT_TRUE(std::string(e.what()).starts_with("Підсумки проекту не збережено")) << e.what();
  }
  EXPECT_EQ(DataSnapshot(db()), stored);
  ASSERT_FALSE(shell_.messages.empty());
  bool named = false;
  for (const std::string& m : shell_.messages)
    named = named || m.find(estimates[static_cast<std::size_t>(c.damaged)]) != std::string::npos;
  EXPECT_TRUE(named) << shell_.messages[0];
}

const TDamageCase kDamage[] = {
    {"ListBlobOnDemand", DamageList, 1, 0},
    {"ListBlobOnWorkers", DamageList, 4, 0},
    {"ProjectIdOfARow", DamageProjectId, 1, 1},
    {"ParentOfARow", DamageParent, 1, 1},
};

INSTANTIATE_TEST_SUITE_P(Cases, DamagedProject, ::testing::ValuesIn(kDamage),
                         [](const ::testing::TestParamInfo<TDamageCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orven
