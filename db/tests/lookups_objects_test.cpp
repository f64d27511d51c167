#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_lookups.h"
#include "db/tests/db_test_support.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

TEST(ContractTypeLabels, ByContractType) {
  const struct {
    int type;
    const char* label;
  } cases[] = {{1, "ДП"}, {2, "ХС"}, {11, "ДС"}, {21, "Акт"}, {0, ""}, {3, ""}, {12, ""}, {-1, ""}};
  for (const auto& c : cases) EXPECT_EQ(ContractTypeLabel(c.type), c.label) << c.type;
}

TEST(OnlineBuildingNumber, FifteenDigits) {
  EXPECT_EQ(FormatOnlineBuildingNumber(42), "000000000000042");
  EXPECT_EQ(FormatOnlineBuildingNumber(0), "000000000000000");
  EXPECT_EQ(FormatOnlineBuildingNumber(123456789012345), "123456789012345");
}

TEST(LookupMinimumDate, IsFirstJanuaryOfYear100) {
  EXPECT_DOUBLE_EQ(MinimumDate(), EncodeDate(100, 1, 1));
  EXPECT_DOUBLE_EQ(MinimumDate(), -657434.0);
}

class LookupDb : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    db_test::ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Folders 0 > F1 > F2; root object R in F2 with a section S and a
    // documentation E; contract C with agreement A and act T; own-force
    // contract H with act HT.
    Exec(Db(),
         {
             "INSERT INTO BUILD_DIRECTORY (ID, ID_PARENT, ID_PARENT_ROOT, NAME, EDIT_DATE, CREATE_DATE, "
             "CREATE_USERID, CREATE_USERNAME, ID_BUILDING) VALUES ('F1', '0', '0', 'Верхня', 'NOW', 'NOW', "
             "'u', 'u', NULL)",
             "INSERT INTO BUILD_DIRECTORY (ID, ID_PARENT, ID_PARENT_ROOT, NAME, EDIT_DATE, CREATE_DATE, "
             "CREATE_USERID, CREATE_USERNAME, ID_BUILDING) VALUES ('F2', 'F1', '0', 'Нижня', 'NOW', 'NOW', "
             "'u', 'u', 'R')",
             "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, SHIFR, ID_DIRECTORY, "
             "ID_ZAKAZ, "
             "NAME_ZAKAZ, ID_INVESTOR, ID_GENPODR, ADR, CREATE_USERID, CREATE_USERNAME) VALUES ('R', NULL, "
             "'R', 1, "
             "' Школа ', ' 12 ', ' F2 ', 'Z0', 'Старий', 'I0', 'G0', 'адреса', 'u', 'u')",
             "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, SHIFR, ID_DIRECTORY, "
             "ID_GENPODR, "
             "ID_ZAKAZ, CREATE_USERID, CREATE_USERNAME) VALUES ('S', 'R', 'R', 2, 'Розділ', 'S-1', 'F2', "
             "'G0', 'Z0', 'u', 'u')",
             "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, SHIFR, ID_GENPODR, "
             "CREATE_USERID, "
             "CREATE_USERNAME) VALUES ('S2', 'R', 'R', 2, 'Розділ 2', 'S-2', 'G9', 'u', 'u')",
             "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, SHIFR, ID_GENPODR, "
             "CREATE_USERID, "
             "CREATE_USERNAME) VALUES ('E', 'S', 'R', 3, 'Кошторис', 'E-1', 'G0', 'u', 'u')",
             "INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, NAME, CREATE_USERID, "
             "CREATE_USERNAME) "
             "VALUES ('OTHER', NULL, 'OTHER', 1, 'Інша', 'u', 'u')",
             "INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, NUMBER, NUMBER_DOPS, STARTDATE, DOPDATE, "
             "SUMM_CONTRACT, "
             "SUBJECT, ID_BUILDING, ID_BUILD_ROOT, ID_BUILD_SECTION, ID_DIRECTORY, ID_ZAKAZ, ID_PODRYAD, "
             "CITY, DELETED, "
             "CREATE_DATE, CREATE_USERID, CREATE_USERNAME) VALUES ('C', NULL, 1, ' 7/24 ', ' 1 ', "
             "'2024-02-01', "
             "'2024-03-01', 1200.5, ' Ремонт ', 'S', 'R', 'S', ' F2 ', ' Z0 ', ' P0 ', ' Київ ', 0, "
             "'2024-01-10', 'u', "
             "' Іван ')",
             "INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, NUMBER, STARTDATE, PERIODSTART, PERIODEND, "
             "CODOPERACII, "
             "VIDDEYATELNOSTI, ACTNDS, SUMM_ACT, ID_BUILDING, ID_BUILD_ROOT, DELETED, CREATE_USERID, "
             "CREATE_USERNAME) "
             "VALUES ('T', 'C', 21, ' 3 ', '2024-04-30', '2024-04-01', '2024-04-30', ' 01 ', ' будівництво "
             "', 1, 300.25, "
             "'E', 'R', 1, 'u', 'u')",
             "INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, ID_BUILD_ROOT, CREATE_USERID, CREATE_USERNAME) "
             "VALUES ('A', 'C', 11, 'R', 'u', 'u')",
             "INSERT INTO DOGOVOR (ID, D_TYPE, ID_BUILD_ROOT, CREATE_USERID, CREATE_USERNAME) "
             "VALUES ('H', 2, 'OTHER', 'u', 'u')",
             "INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, ID_BUILD_ROOT, CREATE_USERID, CREATE_USERNAME) "
             "VALUES ('HT', 'H', 21, 'OTHER', 'u', 'u')",
             "INSERT INTO RESULTAT (ID, SUMM_VSE_S_NDS, SUMM_VSE) VALUES ('A', 1200, 1000)",
         });
  }
  FbDatabase& Db() { return dm_->dbProjects(); }
};

TEST_P(LookupDb, ObjectReads) {
  EXPECT_EQ(ReadBuildingName(*dm_, "R"), " Школа ");
  EXPECT_EQ(ReadBuildingCode(*dm_, "R"), " 12 ");
  EXPECT_EQ(ReadBuildingName(*dm_, "NONE"), "");
  EXPECT_EQ(ReadBuildingType(*dm_, "S"), 2);
  EXPECT_EQ(ReadBuildingType(*dm_, "NONE"), 0);
  EXPECT_EQ(ReadBuildingType(*dm_, std::string(37, 'x')), 0);

  const struct {
    const char* id;
    int filter;
    const char* code;
    const char* name;
  } filters[] = {
      {"S", 3, "", ""},        {"S", 0, "S-1", "Розділ"}, {"S", 2, "S-1", "Розділ"}, {"S", -1, "", ""},
      {"R", 0, "12", "Школа"}, {" ", 0, "", ""},          {"NONE", 0, "", ""},
  };
  for (const auto& f : filters) {
    std::string code = "x", name = "y";
    ReadBuildingCodeAndName(*dm_, f.id, f.filter, code, name);
    EXPECT_EQ(code, f.code) << f.id << " " << f.filter;
    EXPECT_EQ(name, f.name) << f.id << " " << f.filter;
  }

  std::string code = "x", name = "y";
  int type = -5;
  ReadBuildingCodeNameType(*dm_, "NONE", code, name, type);
  EXPECT_EQ(code + name, "");
  EXPECT_EQ(type, -5);
  ReadBuildingCodeNameType(*dm_, "R", code, name, type);
  EXPECT_EQ(code, "12");
  EXPECT_EQ(name, "Школа");
  EXPECT_EQ(type, 1);

  std::string root = "x", dir = "y";
  GetObjectRootAndDirectory(*dm_, "R", root, dir);
  EXPECT_EQ(root, "R");
  EXPECT_EQ(dir, "F2");
  GetObjectRootAndDirectory(*dm_, "NONE", root, dir);
  EXPECT_EQ(root + dir, "");

  std::string building = "keep";
  GetDirectoryBuilding(*dm_, "NONE", building);
  EXPECT_EQ(building, "keep");
  GetDirectoryBuilding(*dm_, "F2", building);
  EXPECT_EQ(building, "R");

  EXPECT_EQ(GetObjectDirectory(*dm_, "R"), "F2");
  EXPECT_EQ(GetObjectDirectory(*dm_, "C"), "F2");  // the contract's root object
  EXPECT_EQ(GetObjectDirectory(*dm_, "NONE"), "0");
  EXPECT_EQ(GetContractDirectory(*dm_, "C"), "F2");
  EXPECT_EQ(GetContractDirectory(*dm_, "NONE"), "0");

  EXPECT_EQ(GetRootObjectId(*dm_, "E", 1), "R");
  EXPECT_EQ(GetRootObjectId(*dm_, "H", 2), "OTHER");

  TObjectParentIds ids = GetObjectParentIds(*dm_, "E", 1);
  EXPECT_EQ(ids.root, "R");
  EXPECT_EQ(ids.object, "S");
  EXPECT_EQ(ids.parent + ids.section, "");
  ids = GetObjectParentIds(*dm_, "C", 2);
  EXPECT_EQ(ids.root, "R");
  EXPECT_EQ(ids.object, "S");
  EXPECT_EQ(ids.parent, "C");  // no parent: the contract itself
  EXPECT_EQ(ids.section, "S");
  ids = GetObjectParentIds(*dm_, "T", 3);
  EXPECT_EQ(ids.parent, "C");
}

TEST_P(LookupDb, ContractReads) {
  EXPECT_EQ(GetSubject(*dm_, "C", 2), " Ремонт ");
  EXPECT_EQ(GetSubject(*dm_, "C", 1), "");
  EXPECT_EQ(GetParentContract(*dm_, "T"), "C");
  EXPECT_EQ(GetParentContract(*dm_, "C"), "");
  EXPECT_EQ(GetContractBuilding(*dm_, "T"), "E");
  EXPECT_EQ(GetContractBuilding(*dm_, ""), "");

  TContractParties p;
  p.city = "kept";
  EXPECT_FALSE(GetContractParties(*dm_, "NONE", p));
  EXPECT_EQ(p.city, "kept");
  EXPECT_EQ(p.customer, "");
  ASSERT_TRUE(GetContractParties(*dm_, "C", p));
  EXPECT_EQ(p.customer, "Z0");
  EXPECT_EQ(p.contractor, "P0");
  EXPECT_EQ(p.subject, "Ремонт");
  EXPECT_EQ(p.root, "R");
  EXPECT_EQ(p.section, "S");
  EXPECT_EQ(p.object, "S");
  EXPECT_EQ(p.city, "Київ");
  EXPECT_EQ(p.contract_id, "C");

  std::string user = "x";
  TDateTime date = 0;
  EXPECT_TRUE(GetContractCreator(*dm_, "C", user, date));
  EXPECT_EQ(user, "Іван");
  EXPECT_DOUBLE_EQ(date, EncodeDate(2024, 1, 10));
  EXPECT_FALSE(GetContractCreator(*dm_, "NONE", user, date));
  EXPECT_EQ(user, "");
  EXPECT_DOUBLE_EQ(date, 45000.5);  // the test clock

  TContractLinks links;
  ASSERT_TRUE(LoadContractLinks(*dm_, "T", links));
  EXPECT_EQ(links.type, 21);
  EXPECT_EQ(links.deleted, 1);
  EXPECT_EQ(links.parent, "C");
  EXPECT_EQ(links.building, "E");
  EXPECT_EQ(links.root, "R");
  EXPECT_FALSE(LoadContractLinks(*dm_, "NONE", links));
  EXPECT_EQ(links.type, 0);
  EXPECT_EQ(links.parent, "");
}

TEST_P(LookupDb, ParentContractInfoAndDates) {
  // The agreement: its contract's numbers and dates, VAT from its own totals.
  TParentContractInfo info = GetParentContractInfo(*dm_, "A", 3);
  EXPECT_EQ(info.parent_id, "C");
  EXPECT_EQ(info.number, "7/24");
  EXPECT_EQ(info.supplement_number, "1");
  EXPECT_DOUBLE_EQ(info.start_date, EncodeDate(2024, 2, 1));
  EXPECT_DOUBLE_EQ(info.supplement_date, EncodeDate(2024, 3, 1));
  EXPECT_DOUBLE_EQ(info.contract_amount, 1200.5);
  EXPECT_DOUBLE_EQ(info.vat_amount, 200);
  // The act: its contract has no totals row.
  info = GetParentContractInfo(*dm_, "T", 3);
  EXPECT_EQ(info.number, "7/24");
  EXPECT_DOUBLE_EQ(info.vat_amount, 0);
  info = GetParentContractInfo(*dm_, "C", 2);
  EXPECT_EQ(info.parent_id, "");
  EXPECT_EQ(info.number, "7/24");
  info = GetParentContractInfo(*dm_, "NONE", 3);
  EXPECT_EQ(info.number, "");
  EXPECT_DOUBLE_EQ(info.start_date, MinimumDate());
  EXPECT_DOUBLE_EQ(info.supplement_date, MinimumDate());

  TContractDates d = GetContractDates(*dm_, "T", 3);
  EXPECT_EQ(d.id, "T");
  EXPECT_EQ(d.number, "3");
  EXPECT_DOUBLE_EQ(d.start_date, EncodeDate(2024, 4, 30));
  EXPECT_DOUBLE_EQ(d.period_start, EncodeDate(2024, 4, 1));
  EXPECT_DOUBLE_EQ(d.period_end, EncodeDate(2024, 4, 30));
  EXPECT_EQ(d.operation_code, "01");
  EXPECT_EQ(d.activity_kind, "будівництво");
  EXPECT_EQ(d.act_nds, 1);
  EXPECT_DOUBLE_EQ(d.act_amount, 300.25);
  d = GetContractDates(*dm_, "T", 2);
  EXPECT_EQ(d.id + d.number, "");
  EXPECT_DOUBLE_EQ(d.period_end, MinimumDate());

  const struct {
    const char* id;
    int kind;
    const char* label;
  } labels[] = {{"HT", 3, "ХС"}, {"HT", 1, ""},  {"C", 2, "ДП"}, {"A", 2, "ДС"},
                {"T", 2, "Акт"}, {"T", 3, "ДП"}, {"H", 3, ""},   {"NONE", 2, ""}};
  for (const auto& l : labels) EXPECT_EQ(GetContractTypeLabel(*dm_, l.id, l.kind), l.label) << l.id << l.kind;
}

TEST_P(LookupDb, TopDirectoryName) {
  EXPECT_EQ(GetContractTopDirectoryName(*dm_, "C", "HOST1"), "Верхня");
  EXPECT_EQ(GetContractTopDirectoryName(*dm_, "NONE", "HOST1"), "");
  // A root object straight in the root folder gives the host name.
  Exec(Db(), {"UPDATE BUILDING SET ID_DIRECTORY = '0' WHERE ID = 'OTHER'"});
  EXPECT_EQ(GetContractTopDirectoryName(*dm_, "H", "HOST1"), "HOST1");
  // A folder whose parent is gone ends the walk there.
  Exec(Db(), {"UPDATE BUILD_DIRECTORY SET ID_PARENT = 'GONE' WHERE ID = 'F1'"});
  EXPECT_EQ(GetContractTopDirectoryName(*dm_, "C", "HOST1"), "Верхня");
  // A loop of folders does not hang.
  Exec(Db(), {"UPDATE BUILD_DIRECTORY SET ID_PARENT = 'F2' WHERE ID = 'F1'"});
  EXPECT_EQ(GetContractTopDirectoryName(*dm_, "C", "HOST1"), "Верхня");
}

TEST_P(LookupDb, PropagationsAlongTheTree) {
  PropagateCustomer(*dm_, "R", "Z1", "Новий", "ignored", 3);
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM BUILDING WHERE ID_ZAKAZ = 'Z1'"), "0");
  PropagateCustomer(*dm_, "R", "Z1", "Новий", "ignored", 1);
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM BUILDING WHERE ID_ZAKAZ = 'Z1' AND NAME_ZAKAZ = 'Новий'"),
            "4");
  PropagateContractCustomer(*dm_, "R", "Z1", "ignored", 2);
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM DOGOVOR WHERE ID_ZAKAZ = 'Z1'"), "0");
  PropagateContractCustomer(*dm_, "R", "Z1", "ignored", 1);
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM DOGOVOR WHERE ID_ZAKAZ = 'Z1'"), "3");
  PropagateGeneralContractor(*dm_, "R", "G1", "G0", 1);
  EXPECT_EQ(Scalar(Db(), "SELECT TRIM(ID_GENPODR) FROM BUILDING WHERE ID = 'S'"), "G1");
  EXPECT_EQ(Scalar(Db(), "SELECT TRIM(ID_GENPODR) FROM BUILDING WHERE ID = 'S2'"),
            "G9");  // another one: kept
  EXPECT_EQ(Scalar(Db(), "SELECT TRIM(ID_GENPODR) FROM BUILDING WHERE ID = 'E'"),
            "G0");  // not a child section
  EXPECT_EQ(Scalar(Db(), "SELECT TRIM(ID_GENPODR) FROM BUILDING WHERE ID = 'R'"), "G0");
  PropagateInvestor(*dm_, "R", "I1");
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM BUILDING WHERE ID_INVESTOR = 'I1'"), "4");
  PropagateAddress(*dm_, "R", "вул. Нова, 1");
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM BUILDING WHERE ADR = 'вул. Нова, 1'"), "4");
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM BUILDING WHERE ID = 'OTHER' AND ADR IS NULL"), "1");
}

TEST_P(LookupDb, RefusedPropagationsChangeNothing) {
  const std::string before = db_test::DataSnapshot(Db());
  for (int way = 0; way < 2; ++way) {
    dm_->SetReadOnlySession(way == 0);
    may_write_ = way == 0;
    EXPECT_THROW(PropagateCustomer(*dm_, "R", "Z1", "N", "", 1), EInvalid);
    EXPECT_THROW(PropagateContractCustomer(*dm_, "R", "Z1", "", 1), EInvalid);
    EXPECT_THROW(PropagateGeneralContractor(*dm_, "R", "G1", "G0", 1), EInvalid);
    EXPECT_THROW(PropagateInvestor(*dm_, "R", "I1"), EInvalid);
    EXPECT_THROW(PropagateAddress(*dm_, "R", "A"), EInvalid);
    // Refused even where the type would make it a no-op.
    EXPECT_THROW(PropagateCustomer(*dm_, "R", "Z1", "N", "", 3), EInvalid);
    dm_->IBTransaction1().CommitRetaining();
    EXPECT_EQ(db_test::DataSnapshot(Db()), before);
  }
}

TEST_P(LookupDb, OnlineNumberAndConnection) {
  Exec(Db(), {"CREATE SEQUENCE G_BUILD_ONLINE"});
  Exec(Db(), {"SET GENERATOR G_BUILD_ONLINE TO 41"});
  EXPECT_EQ(NewOnlineBuildingNumber(Db()), "000000000000042");
  EXPECT_EQ(NewOnlineBuildingNumber(Db()), "000000000000043");
  EXPECT_FALSE(IsDisconnected(*dm_));
  TdmPrg idle(Services());
  EXPECT_TRUE(IsDisconnected(idle));
}

INSTANTIATE_TEST_SUITE_P(Modes, LookupDb, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
