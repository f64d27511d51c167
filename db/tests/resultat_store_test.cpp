// A calculated project's results: the RESULTAT row by project id, the
// object's sums by its design stage and the documents' totals, stored in
// one transaction that a failure at its last write leaves unwritten.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "db/prg_opt_docs.h"
#include "db/prg_resultat.h"
#include "db/tests/db_test_support.h"
#include "model/acts/vipol_rec_n1.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/params/cur_param.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

class StoredResults : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    db_test::ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Exec(dm_->dbProjects(),
         {"INSERT INTO BUILDING (ID, ID_PARENT_ROOT, B_TYPE, ID_STATUS, DELETED, CREATE_USERID, "
          "CREATE_USERNAME) VALUES ('R', 'R', 1, 105, 0, 'U', 'U')",
          "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, ID_STATUS, DELETED, STADY, "
          "CREATE_USERID, CREATE_USERNAME) VALUES ('P', 'R', 'R', 3, 105, 0, 2, 'U', 'U')"});
    TKvDocument& root = project_.Root();
    root.Kind = kDocProject;
    root.Id = "P";
    SaveWithOwnTransaction(*dm_, root);
    // A calculation changed the totals: RASCHET must be written again.
    root.ChangeTotals([](TZatratNakop& t) { t.ALLNOV = 12.5; });
    root.SetOwnDirtyFlags({.results = true}, true);
  }
  double Get(const char* sql) {
    const std::string text = Scalar(dm_->dbProjects(), sql);
    return text.empty() ? -1 : std::stod(text);
  }
  TProjectResults Results(double total) {
    TProjectResults r;
    r.Total = total;
    r.Resultat.SummVse = total;
    r.Resultat.PrZatrat = 400;
    r.Resultat.Dz = 25;
    r.Resultat.ObZ = 3;
    r.Params = &params_;
    r.ActFigures = &figures_;
    return r;
  }
  TProject project_;
  TCurParam params_;
  VipolRecN1 figures_;
};

TEST_P(StoredResults, RowSumsAndDocumentsLandTogetherAndARepeatUpdatesTheRow) {
  StoreCalculationResults(*dm_, project_.Root(), Results(1000));
  EXPECT_EQ(LoadResultat(*dm_, "P"), Results(1000).Resultat);
  EXPECT_EQ(Get("SELECT SUMM_INVEST FROM BUILDING WHERE ID = 'P'"), 1000);
  EXPECT_EQ(Get("SELECT SUMM_INVESTP FROM BUILDING WHERE ID = 'P'"), 0);
  EXPECT_EQ(Get("SELECT SUMM_INVEST FROM BUILDING WHERE ID = 'R'"), 1000);  // rolled up
  EXPECT_FALSE(project_.Root().ResultsDirty());

  // At design stage 1 the total is the design stage's; the row is updated,
  // not doubled.
  Exec(dm_->dbProjects(), {"UPDATE BUILDING SET STADY = 1 WHERE ID = 'P'"});
  StoreCalculationResults(*dm_, project_.Root(), Results(2000));
  EXPECT_EQ(Get("SELECT COUNT(*) FROM RESULTAT"), 1);
  EXPECT_EQ(LoadResultat(*dm_, "P")->SummVse, 2000);
  EXPECT_EQ(Get("SELECT SUMM_INVESTP FROM BUILDING WHERE ID = 'P'"), 2000);
  EXPECT_EQ(Get("SELECT SUMM_INVEST FROM BUILDING WHERE ID = 'P'"), 0);
  EXPECT_FALSE(LoadResultat(*dm_, "none").has_value());
}

// The sums and the results row were committed one by one, so a refused
// last write left the object's sums of the new calculation beside the old
// results; now nothing of it is stored.
TEST_P(StoredResults, AFailureAtTheLastWriteLeavesEveryTableAsItWas) {
  Exec(dm_->dbProjects(), {"CREATE EXCEPTION E_RESULTAT_TEST 'refused'",
                           "CREATE TRIGGER RESULTAT_TEST FOR DOCUMENTS BEFORE UPDATE AS BEGIN "
                           "EXCEPTION E_RESULTAT_TEST; END"});
  const std::string before = db_test::DataSnapshot(dm_->dbProjects());
  EXPECT_THROW(StoreCalculationResults(*dm_, project_.Root(), Results(1000)), EFbError);
  EXPECT_TRUE(db_test::DataSnapshot(dm_->dbProjects()) == before) << "a table changed";
  EXPECT_TRUE(project_.Root().ResultsDirty());
}

TEST_P(StoredResults, ARefusedWriteStoresNothing) {
  const std::string before = db_test::DataSnapshot(dm_->dbProjects());
  dm_->SetReadOnlySession(true);
  EXPECT_THROW(StoreCalculationResults(*dm_, project_.Root(), Results(1000)), EInvalid);
  EXPECT_TRUE(db_test::DataSnapshot(dm_->dbProjects()) == before) << "a table changed";
}

TEST_P(StoredResults, TheMarkAndTheParametersLandWithTheResults) {
  params_.DefinitionXml = "<DEFIN CLCVER=\"13\"/>";
  StoreCalculationResults(*dm_, project_.Root(), Results(1000));
  EXPECT_EQ(dm_->GetListOption("ALL", "P", 2, "N"), "C");
  EXPECT_EQ(Get("SELECT COUNT(*) FROM OPTDOCSV2 WHERE FGUID = 'P'"), 1);
  EXPECT_EQ(Get("SELECT COUNT(*) FROM TFM3"), 0);  // a project keeps no act figures
  TCurParam back;
  LoadCurParamFromOptDocs(*dm_, "P", back);
  EXPECT_EQ(back.StoredTexts(), params_.StoredTexts());
  // Stored again: the row is updated, not doubled.
  StoreCalculationResults(*dm_, project_.Root(), Results(1000));
  EXPECT_EQ(Get("SELECT COUNT(*) FROM OPTDOCSV2"), 1);
}

TEST_P(StoredResults, AContractKeepsItsActFigures) {
  Exec(dm_->dbProjects(),
       {"INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, ID_BUILDING, ID_BUILD_ROOT, ID_STATUS, "
        "DELETED, CREATE_USERID, CREATE_USERNAME) VALUES ('K', '', 20, 'P', 'R', 105, 0, 'U', "
        "'U')"});
  TProject contract;
  contract.Root().Kind = kDocContractPrice;
  contract.Root().Id = "K";
  SaveWithOwnTransaction(*dm_, contract.Root());
  figures_.RounderSMR = 2;
  StoreCalculationResults(*dm_, contract.Root(), Results(500));
  EXPECT_EQ(Get("SELECT ROUNDER FROM TFM3 WHERE PROJECTID = 'K'"), 2);
  FbTransaction tr(dm_->dbProjects());
  FbStatement st(tr, "SELECT ROUNDER, INCL FROM TFM3 WHERE PROJECTID = 'K'");
  st.Execute();
  ASSERT_TRUE(st.Fetch());
  VipolRecN1 back;
  back.LoadFromTfm3(st.Column(0).AsInt32(), st.Column(1).AsString());
  EXPECT_EQ(back.ToHexText(), figures_.ToHexText());
  st.Close();
  tr.Commit();
}

TEST_P(StoredResults, TheFirstReadOfTheParametersStoresTheDefaults) {
  EXPECT_EQ(Get("SELECT COUNT(*) FROM OPTDOCSV2"), 0);
  TCurParam first;
  LoadCurParamFromOptDocs(*dm_, "P", first);
  EXPECT_EQ(Get("SELECT COUNT(*) FROM OPTDOCSV2 WHERE FGUID = 'P'"), 1);
  TCurParam second;
  LoadCurParamFromOptDocs(*dm_, "P", second);
  EXPECT_EQ(second.StoredTexts(), first.StoredTexts());
}

TEST_P(StoredResults, ADamagedParameterTextNamesTheDocumentAndChangesNothing) {
  Exec(dm_->dbProjects(),
       {"INSERT INTO OPTDOCSV2 (FGUID, OPT1, OPT2, OPT3) VALUES ('P', '<PROPERTY1><SOSTAV>', "
        "'', '')"});
  const std::string before = db_test::DataSnapshot(dm_->dbProjects());
  TCurParam params;
  try {
    LoadCurParamFromOptDocs(*dm_, "P", params);
    ADD_FAILURE() << "no error";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("P"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(db_test::DataSnapshot(dm_->dbProjects()) == before) << "a table changed";
}

TEST(ResultatRow, AdditionalCostsAreNeverNegative) {
  TCustomerSupplyTotals t;
  t.AdditionalCosts = -5;
  t.SummVse = 10;
  t.CustomerEquipment = 3;
  const TResultatRow r = ResultatRowOf(t, 12);
  EXPECT_EQ(r.Dz, 0);
  EXPECT_EQ(r.SummVse, 10);
  EXPECT_EQ(r.SummVseSNds, 12);
  EXPECT_EQ(r.ObZ, 3);
}

INSTANTIATE_TEST_SUITE_P(Modes, StoredResults, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
