#include "normbase/rights/catalog_rights.h"

#include <gtest/gtest.h>

#include "db/tests/db_test_support.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_statement.h"

namespace orven {
namespace {

using db_test::DbMode;

class CatalogRightsTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    {
      FbDatabase db = CreateNormBaseDatabase(Params("user.fdb"), 30);
      db.ExecuteImmediate("INSERT INTO PRICECATALOG (ID, NAMEU, DELETED_ON) VALUES (45000000, 'Петров', 0)");
      db.ExecuteImmediate("INSERT INTO PRICECATALOG (ID, NAMEU, DELETED_ON) VALUES (45100000, 'Петров', 1)");
      db.ExecuteImmediate("INSERT INTO PRICECATALOG (ID, NAMEU, DELETED_ON) VALUES (45200000, 'Петров', 0)");
    }
    const FbConnectParams p = Params("user.fdb");
    base.database_name = p.location;
    base.user_name = p.user;
    base.password = p.password;
    base.kind = 30;
    base.SetWritable(true);
    base.Connect();
  }

  std::string Stored(std::int32_t cat, const std::string& user) {
    FbTransaction tr(base.Database());
    FbStatement st(tr, "SELECT CRIGHTS FROM PRICECATALOG_ACC WHERE ID_CAT = :C AND ID_USER = :U");
    st.Param("C").SetInt32(cat);
    st.Param("U").SetString(user);
    st.Execute();
    return st.Fetch() ? st.Column(0).AsString() : std::string("<none>");
  }

  TdmNDI base;
};

TEST_P(CatalogRightsTest, WhoMayReadACatalog) {
  TRightsUser creator{"петров", "петров"};
  TRightsUser other{"Сидоров", "Сидоров"};
  TRightsUser admin{"Админ", "Админ", false, false, true};
  TRightsUser role_without_read{"Админ", "Админ", true, false, true};
  std::string rights;
  // The per-kind catalogs are open to everybody.
  EXPECT_EQ(CheckCatalogRights(base, 40100000, other, rights), TCatalogAccess::kGranted);
  EXPECT_EQ(rights, "RWSCP");
  // Without rows: full rights for the creator (any letter case), RW else.
  EXPECT_EQ(CheckCatalogRights(base, 45001100, creator, rights), TCatalogAccess::kGranted);
  EXPECT_EQ(rights, "RWSCP");
  EXPECT_EQ(CheckCatalogRights(base, 450, other, rights), TCatalogAccess::kGranted);
  EXPECT_EQ(rights, "RW");
  EXPECT_EQ(CheckCatalogRights(base, 45100000, creator, rights), TCatalogAccess::kDeleted);
  EXPECT_EQ(CheckCatalogRights(base, 45300000, creator, rights), TCatalogAccess::kUnknown);
  EXPECT_EQ(CheckCatalogRights(base, 45000000, role_without_read, rights), TCatalogAccess::kNoRead);
  EXPECT_EQ(CheckCatalogRights(base, 45000000, admin, rights), TCatalogAccess::kGranted);

  // Once rows exist, a user without one has no access.
  SetCatalogRights(base, 45000000, "Петров", "RWSP");
  EXPECT_FALSE(CatalogHasNoRights(base, 45000000));
  EXPECT_EQ(CheckCatalogRights(base, 45000000, other, rights), TCatalogAccess::kNoRead);
  SetCatalogRights(base, 45000000, "Сидоров", "W");
  EXPECT_EQ(CheckCatalogRights(base, 45000000, other, rights), TCatalogAccess::kNoRead);
  SetCatalogRights(base, 45000000, "Сидоров", "RW");
  EXPECT_EQ(CheckCatalogRights(base, 45000000, other, rights), TCatalogAccess::kGranted);
  EXPECT_EQ(rights, "RW");
}

TEST_P(CatalogRightsTest, OneProprietorAndTheOwnRow) {
  SetCatalogOwnRights(base, 45200000, " RWSCP ");
  SetCatalogRights(base, 45200000, "Петров", "RWSP");
  SetCatalogRights(base, 45200000, "Сидоров", "RWP");
  EXPECT_EQ(Stored(45200000, "Петров"), "RWS");
  EXPECT_EQ(Stored(45200000, "Сидоров"), "RWP");
  EXPECT_EQ(Stored(45200000, "45200000"), "RWSCP");  // the own row keeps its P
  TRightsUser admin{"Админ", "Админ", false, false, true};
  EXPECT_EQ(GetCatalogRights(base, 45200000, "45200000", admin), "RWSCP");
  EXPECT_EQ(GetCatalogRights(base, 45200000, "Кто-то", admin), "RWSCP");

  EXPECT_TRUE(DeleteCatalogRights(base, 45200000, {"Сидоров"}));
  EXPECT_EQ(Stored(45200000, "Сидоров"), "<none>");
  ClearCatalogRights(base, 45200000, true);
  EXPECT_EQ(Stored(45200000, "Петров"), "<none>");
  EXPECT_EQ(Stored(45200000, "45200000"), "RWSCP");
  ClearCatalogRights(base, 45200000, false);
  EXPECT_TRUE(CatalogHasNoRights(base, 45200000));
}

TEST_P(CatalogRightsTest, AFailedEditChangesNothing) {
  SetCatalogRights(base, 45200000, "Петров", "RWSP");
  // A user key longer than its column fails after P was taken from Петров
  // in the same transaction: nothing of it lands.
  EXPECT_ANY_THROW(SetCatalogRights(base, 45200000, std::string(100, 'x'), "RWP"));
  EXPECT_EQ(Stored(45200000, "Петров"), "RWSP");
  EXPECT_FALSE(DeleteCatalogRights(base, 45200000, {"Петров", std::string(100, 'y')}));
  EXPECT_EQ(Stored(45200000, "Петров"), "RWSP");
}

INSTANTIATE_TEST_SUITE_P(Modes, CatalogRightsTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
