// Performed volumes of acts over a real projects database: the rows of a
// tree saved in one transaction that a failure takes back whole, and the
// volumes of other acts summed into the sections and rate items.

#include "model/document/performed_volumes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_performed_volumes.h"
#include "db/tests/db_test_support.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "platform/fb/fb_error.h"

namespace orven {
namespace {

using db_test::DataSnapshot;
using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

constexpr const char* kProject = "A0000000-0000-0000-0000-000000000001";

// Project > act L (a section S with items I1 performed 2.5 and I2 not
// performed) > act N, not marked calculated, with a performed item.
class PerformedVolumes : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    auto root = std::make_unique<TKvDocument>();
    root->SetId(kProject);
    root->Kind = kDocProject;
    project_ = std::make_unique<TProject>(std::move(root));
    l_ = AddAct("L", true);
    n_ = AddAct("N", false);
    store_ = std::make_unique<TPrgPerformedVolumeStore>(*dm_);
  }
  TKvDocument* AddAct(const std::string& id, bool calculated) {
    auto d = std::make_unique<TKvDocument>();
    d->SetId(id);
    d->Kind = kDocLocalEstimate;
    SetUpOptions(*d, [&](TOptions& o) {
      o.Calculated = calculated;
      o.UIDSRC = "SRC";
    });
    TKvDocument* doc = project_->Root().AddChild(std::move(d));
    doc->Collection = std::make_unique<TCollectionRasc>();
    auto section = std::make_unique<TCollectionRasc>();
    section->FGUIDCOLLECT = id + "-S";
    section->NumFixedMark = "1.2";
    section->VipUser = 1;
    for (int k = 1; k <= 2; ++k) {
      auto item = std::make_unique<TKvRascenka>();
      item->FGUIDRASC = id + "-I" + std::to_string(k);
      item->NumFixed = 10 + k;
      item->VipUser = k == 1 ? 2.5 : 0;
      section->AddItem(std::move(item));
    }
    doc->Collection->AddItem(std::move(section));
    return doc;
  }
  FbDatabase& db() { return dm_->dbProjects(); }
  std::string Rows() {
    return Scalar(db(),
                  "SELECT LIST(TRIM(OBJ_ID) || '=' || TRIM(NUMBERT) || ':' || KT_VOL_T, ';') FROM "
                  "(SELECT * FROM PROJ_VIPOL ORDER BY OBJ_ID)");
  }
  TKvRascenka& Item(TKvDocument& doc, int index) {
    auto& section = *std::get<std::unique_ptr<TCollectionRasc>>(doc.Collection->Entries()[0]);
    return *std::get<std::unique_ptr<TKvRascenka>>(section.Entries()[static_cast<std::size_t>(index)]);
  }

  std::unique_ptr<TProject> project_;
  TKvDocument* l_ = nullptr;
  TKvDocument* n_ = nullptr;
  std::unique_ptr<TPrgPerformedVolumeStore> store_;
};

TEST_P(PerformedVolumes, OnlyPerformedObjectsOfCalculatedActsAreWritten) {
  SavePerformedVolumes(project_->Root(), kProject, *store_);
  EXPECT_EQ(Rows(), "L-I1=11:2.5;L-S=1.2:1");
  Item(*l_, 0).VipUser = 0.125;
  SavePerformedVolumes(project_->Root(), kProject, *store_);
  EXPECT_EQ(Rows(), "L-I1=11:0.125;L-S=1.2:1");
}

// The second row refuses: the first is taken back and the rows saved before
// stay as they were.
TEST_P(PerformedVolumes, AFailedSaveLeavesTheOldRows) {
  SavePerformedVolumes(project_->Root(), kProject, *store_);
  Exec(db(), {"CREATE EXCEPTION E_REFUSED 'refused'",
              "CREATE TRIGGER VIPOL_REFUSE FOR PROJ_VIPOL ACTIVE BEFORE INSERT POSITION 0 AS "
              "BEGIN IF (NEW.OBJ_ID = 'L-I1') THEN EXCEPTION E_REFUSED; END"});
  const std::string withTrigger = DataSnapshot(db());
  Item(*l_, 0).VipUser = 7;
  EXPECT_THROW(SavePerformedVolumes(project_->Root(), kProject, *store_), EFbError);
  EXPECT_EQ(DataSnapshot(db()), withTrigger);
  EXPECT_EQ(Rows(), "L-I1=11:2.5;L-S=1.2:1");
}

TEST_P(PerformedVolumes, OtherActsVolumesAreSummed) {
  SavePerformedVolumes(project_->Root(), kProject, *store_);
  Exec(db(), {"INSERT INTO PROJ_VIPOL (PR_ID, DOC_ID, OBJ_ID, IS_ID, NUMBERT, KT_VOL_T) VALUES "
              "('B0000000-0000-0000-0000-000000000002', 'L', 'L-I1', 'SRC', '11', '1.25')",
              "INSERT INTO PROJ_VIPOL (PR_ID, DOC_ID, OBJ_ID, IS_ID, NUMBERT, KT_VOL_T) VALUES "
              "('B0000000-0000-0000-0000-000000000002', 'L', 'L-I2', 'OTHER', '12', '9')"});
  LoadPerformedVolumes(project_->Root(), {kProject, "B0000000-0000-0000-0000-000000000002"}, *store_);
  EXPECT_DOUBLE_EQ(Item(*l_, 0).Ostatok, 3.75);
  EXPECT_DOUBLE_EQ(Item(*l_, 1).Ostatok, 0);  // another estimate's acts
  EXPECT_TRUE(l_->ListDirty());

  l_->SetDirtyFlags(false, kAllDirtyFlags);
  LoadPerformedVolumes(project_->Root(), {}, *store_);
  EXPECT_DOUBLE_EQ(Item(*l_, 0).Ostatok, 0);
  EXPECT_FALSE(l_->ListDirty());
}

TEST_P(PerformedVolumes, AStoredVolumeThatIsNoNumberIsNamed) {
  Exec(db(), {"INSERT INTO PROJ_VIPOL (PR_ID, DOC_ID, OBJ_ID, IS_ID, NUMBERT, KT_VOL_T) VALUES "
              "('A0000000-0000-0000-0000-000000000001', 'L', 'L-I1', 'SRC', '11', 'x1')"});
  try {
    LoadPerformedVolumes(project_->Root(), {kProject}, *store_);
    FAIL() << "no error";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("L-I1"), std::string::npos) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, PerformedVolumes, ::testing::Values(DbMode::kEmbedded), db_test::ModeName);

}  // namespace
}  // namespace orven
