#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_status.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

TEST(ObjectStatusSets, AnswerForTheirIdsOnly) {
  const std::set<int> locked = {5, 6, 102, 105, 106, 107, 202, 301, 302, 303, 305, 405, 406};
  const std::set<int> closed = {3, 5, 6, 102, 105, 107};
  const std::set<int> signed_ = {105, 107};
  for (int s = -1; s <= 1000; ++s) {
    EXPECT_EQ(IsLockedStatus(s), locked.count(s) == 1) << s;
    EXPECT_EQ(IsRootLockingStatus(s), locked.count(s) == 1 && s != 5 && s != 6) << s;
    EXPECT_EQ(IsClosedStatus(s), closed.count(s) == 1) << s;
    EXPECT_EQ(IsSignedStatus(s), signed_.count(s) == 1) << s;
  }
}

TEST(BuildingCodeNormalizing, MakesLatinLookAlikesCyrillic) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"KM  C-1", "КМ С-1"},
      {"  yYoOpPiICcMmBkKeEHxXT  ", "уУоОрРіІСсМмВкКеЕНхХТ"},
      {"АБ   12  3", "АБ 12 3"},
      {"zQ-7", "zQ-7"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeBuildingCode(c.in), c.out) << c.in;
}

// The busy cursor as the shell sees it.
class TCursorShell : public TShellServices {
 public:
  void SetBusyCursor(bool on) override { cursor.push_back(on ? '+' : '-'); }
  std::string cursor;
};

class StatusDb : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    db_test::ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    cursor_.clear();  // the connect's own
  }
  FbDatabase& Db() { return dm_->dbProjects(); }
  // A BUILDING row; values are the test's own literals.
  void Building(const std::string& id, const std::string& parent, const std::string& root, int type,
                int status, int deleted = 0, const std::string& extra_cols = "",
                const std::string& extra_vals = "") {
    db_test::Exec(Db(),
                  {"INSERT INTO BUILDING (ID, ID_PARENT, ID_PARENT_ROOT, B_TYPE, ID_STATUS, DELETED, "
                   "CREATE_USERID, CREATE_USERNAME" +
                   extra_cols + ") VALUES ('" + id + "', " + (parent.empty() ? "NULL" : "'" + parent + "'") +
                   ", '" + root + "', " + std::to_string(type) + ", " + std::to_string(status) + ", " +
                   std::to_string(deleted) + ", 'u', 'u'" + extra_vals + ")"});
  }
  void Contract(const std::string& id, const std::string& root, int status, int deleted = 0,
                const std::string& extra_cols = "", const std::string& extra_vals = "") {
    db_test::Exec(Db(), {"INSERT INTO DOGOVOR (ID, ID_BUILD_ROOT, ID_STATUS, DELETED, CREATE_USERID, "
                         "CREATE_USERNAME" +
                         extra_cols + ") VALUES ('" + id + "', '" + root + "', " + std::to_string(status) +
                         ", " + std::to_string(deleted) + ", 'u', 'u'" + extra_vals + ")"});
  }

  TCursorShell shell_;
  TShellServicesScope shellScope_{shell_};
  std::string& cursor_ = shell_.cursor;
};

TEST_P(StatusDb, LockFollowsOwnStatusDeletionAndLockingRoot) {
  Building("R102", "", "R102", 1, 102);
  Building("R5", "", "R5", 1, 5);
  Building("S1", "R102", "R102", 2, 3);
  Contract("ACT", "R5", 105);
  Contract("ACTDEL", "R5", 105, 1);
  Contract("C102", "R102", 3);
  Contract("C5", "R5", 3);
  Contract("CNOROOT", "", 0);
  const struct {
    const char* id;
    int kind;
    bool locked;
    int code;
  } cases[] = {
      {"ACT", 3, true, 105},    {"ACTDEL", 3, true, kLockDeleted},
      {"C102", 2, true, 102},   {"C5", 2, false, 3},
      {"R5", 1, true, 5},       {"S1", 1, true, 102},
      {"CNOROOT", 2, false, 0}, {"NONE", 2, false, 0},
      {"NONE", 1, false, 0},
  };
  for (const auto& c : cases) {
    int code = -7;
    EXPECT_EQ(GetObjectLock(*dm_, c.id, c.kind, code), c.locked) << c.id;
    EXPECT_EQ(code, c.code) << c.id;
  }
}

TEST_P(StatusDb, StatusReadsAndWrites) {
  Building("B", "", "B", 1, 3, 0, ", SHIFR, NAME, STEPS, STADY", ", ' 12-K ', '  Школа ', 4, 2");
  Contract("B", "B", 105);  // the same id in both tables
  Contract("D", "B", 102, 0, ", ID_BUILDING", ", 'B'");
  Contract("X", "B", 107, 1);
  int deleted = -1;
  EXPECT_EQ(GetObjectStatus(*dm_, "X", 2, deleted), 107);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(GetObjectStatus(*dm_, "NONE", 1, deleted), 0);
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(GetLiveStatus(*dm_, "B"), 3);  // the building wins
  EXPECT_EQ(GetLiveStatus(*dm_, "D"), 102);
  EXPECT_EQ(GetLiveStatus(*dm_, "X"), 0);
  EXPECT_EQ(GetLiveStatus(*dm_, "NONE"), 0);

  SetObjectStatus(*dm_, "D", 2, 105);
  SetObjectStatus(*dm_, "B", 1, 6);
  EXPECT_EQ(Scalar(Db(), "SELECT ID_STATUS FROM DOGOVOR WHERE ID = 'D'"), "105");
  EXPECT_EQ(Scalar(Db(), "SELECT ID_STATUS FROM BUILDING WHERE ID = 'B'"), "6");
  EXPECT_EQ(Scalar(Db(), "SELECT ID_STATUS FROM DOGOVOR WHERE ID = 'B'"), "105");

  int status = -1;
  std::string title = "old";
  GetBuildingStatusAndTitle(*dm_, "B", status, title);
  EXPECT_EQ(status, 6);
  EXPECT_EQ(title, "12-K Школа");
  GetBuildingStatusAndTitle(*dm_, "NONE", status, title);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(title, "");

  EXPECT_EQ(GetBuildingName(*dm_, "B", 1), "Школа");
  EXPECT_EQ(GetBuildingName(*dm_, "D", 2), "Школа");
  EXPECT_EQ(GetBuildingCode(*dm_, "D", 3), "12-K");
  EXPECT_EQ(GetBuildingCode(*dm_, "X", 2), "");
  EXPECT_EQ(GetBuildingSteps(*dm_, "D", 2), 4);
  EXPECT_EQ(GetBuildingSteps(*dm_, "NONE", 1), 0);
  EXPECT_EQ(GetBuildingStage(*dm_, "B"), 2);
  EXPECT_EQ(GetBuildingStage(*dm_, "NONE"), 0);
}

TEST_P(StatusDb, TitleWithoutCodeHasNoBlank) {
  Building("B", "", "B", 1, 0, 0, ", NAME", ", 'Школа'");
  int status = -1;
  std::string title;
  GetBuildingStatusAndTitle(*dm_, "B", status, title);
  EXPECT_EQ(title, "Школа");
}

TEST_P(StatusDb, BuildingNameIsCutAndApostrophesReplaced) {
  Building("B", "", "B", 1, 0);
  // 2000 Cyrillic letters (two UTF-8 bytes each, one in the database), then
  // 1000 apostrophes: 2047 characters are kept.
  std::string name;
  for (int i = 0; i < 2000; ++i) name += "ж";
  name += std::string(1000, '\'');
  SetBuildingName(*dm_, "B", name);
  std::string expected;
  for (int i = 0; i < 2000; ++i) expected += "ж";
  expected += std::string(47, '`');
  EXPECT_EQ(Scalar(Db(), "SELECT NAME FROM BUILDING WHERE ID = 'B'"), expected);
}

TEST_P(StatusDb, RootInfoAndParties) {
  Building("R", "", "R", 1, 0, 0, ", ADR, NAME, ID_INVESTOR, ID_ZAKAZ, ID_GENPODR, ID_PROJECTOR",
           ", ' вул. Сонячна 1 ', ' Школа ', 'INV', 'CUS', 'GP', 'DES'");
  Building("S", "R", "R", 2, 0, 0, ", ID_ZAKAZ, ID_GENPODR, ID_PROJECTOR", ", 'CUS2', '', 'DES2'");
  Building("E", "S", "R", 3, 0, 0, ", ID_PROJECTOR", ", 'DES3'");
  Contract("C", "R", 0, 0, ", ID_BUILDING, ID_ZAKAZ, ID_PODRYAD", ", 'E', ' Z ', 'P'");

  TRootBuildingInfo info = GetRootBuildingInfo(*dm_, "C", 2);
  EXPECT_EQ(info.address, " вул. Сонячна 1 ");
  EXPECT_EQ(info.root_id, "R");
  EXPECT_EQ(info.name, " Школа ");
  info = GetRootBuildingInfo(*dm_, "NONE", 1);
  EXPECT_EQ(info.address + info.root_id + info.name, "");

  TObjectParties p = GetObjectParties(*dm_, "R", 1);
  EXPECT_EQ(p.investor, "INV");
  EXPECT_EQ(p.designer, "DES");
  EXPECT_EQ(p.customer + p.general_contractor + p.contractor, "");

  p = GetObjectParties(*dm_, "E", 1);
  EXPECT_EQ(p.investor, "INV");
  EXPECT_EQ(p.customer, "CUS2");
  EXPECT_EQ(p.general_contractor, "");
  EXPECT_EQ(p.designer, "DES3");

  p = GetObjectParties(*dm_, "C", 2);
  EXPECT_EQ(p.customer, "Z");
  EXPECT_EQ(p.contractor, "P");
  EXPECT_EQ(p.investor, "INV");
  EXPECT_EQ(p.designer, "DES3");
  // Documentation and section carry none: the walk reaches the building.
  EXPECT_EQ(p.general_contractor, "GP");

  p = GetObjectParties(*dm_, "NONE", 2);
  EXPECT_EQ(p.customer + p.contractor + p.investor + p.designer + p.general_contractor, "");
}

TEST_P(StatusDb, GeneralContractorWalk) {
  Building("R", "", "R", 1, 0, 0, ", ID_GENPODR", ", 'GP'");
  Building("S", "R", "R", 2, 0, 0, ", ID_GENPODR", ", 'GPS'");
  Building("E", "S", "R", 3, 0);
  Building("Q", "R", "R", 7, 0, 0, ", ID_GENPODR", ", 'GPQ'");
  Building("L1", "L2", "R", 2, 0);  // a loop ends after six steps
  Building("L2", "L1", "R", 2, 0);
  EXPECT_EQ(GetGeneralContractor(*dm_, "E"), "GPS");
  EXPECT_EQ(GetGeneralContractor(*dm_, "R"), "GP");
  EXPECT_EQ(GetGeneralContractor(*dm_, "Q"), "");  // another type never moves
  EXPECT_EQ(GetGeneralContractor(*dm_, "L1"), "");
  EXPECT_EQ(GetGeneralContractor(*dm_, "NONE"), "");
}

TEST_P(StatusDb, SmallFieldReads) {
  Building("B", "", "B", 1, 0);
  db_test::Exec(Db(), {"UPDATE BUILDING SET CREATE_DATE = '2024-03-05' WHERE ID = 'B'",
                       "INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('P1', 77)"});
  Contract("C", "B", 0, 0, ", ID_PARENT", ", ' K '");
  EXPECT_EQ(GetContractParentId(*dm_, "C"), "K");
  EXPECT_EQ(GetContractParentId(*dm_, "  "), "");
  EXPECT_EQ(GetContractParentId(*dm_, "NONE"), "");
  EXPECT_DOUBLE_EQ(GetBuildingCreateDate(*dm_, "B"), EncodeDate(2024, 3, 5));
  EXPECT_DOUBLE_EQ(GetBuildingCreateDate(*dm_, "NONE"), EncodeDate(2000, 1, 1));
  EXPECT_EQ(GetProjectNumber(*dm_, "P1"), 77);
  EXPECT_EQ(GetProjectNumber(*dm_, "P2"), -1);
  // An id longer than the key finds nothing instead of failing.
  EXPECT_EQ(GetProjectNumber(*dm_, std::string(40, 'a')), -1);
}

TEST_P(StatusDb, DocumentCommonName) {
  FbTransaction tr(Db());
  FbStatement st(tr, "INSERT INTO DOCUMENTS (SVOI, COMMONO) VALUES (?, ?)");
  const struct {
    const char* id;
    std::string blob;
  } rows[] = {
      // "Кошторис" in windows-1251 behind one byte and its 16-bit length.
      {"GOOD", std::string("\x07\x08\x00\xCA\xEE\xF8\xF2\xEE\xF0\xE8\xF1", 11)},
      {"LONG", std::string("\x07\xFF\x00\xCA\xEE", 5)},
      {"SHORT", std::string("\x07\x01", 2)},
      {"EMPTY", std::string()},
  };
  for (const auto& r : rows) {
    st.Param(0).SetString(r.id);
    st.Param(1).SetBytes(r.blob);
    st.Execute();
  }
  tr.Commit();
  EXPECT_EQ(GetDocumentCommonName(*dm_, "GOOD"), "Кошторис");
  EXPECT_EQ(GetDocumentCommonName(*dm_, "LONG"), "");
  EXPECT_EQ(GetDocumentCommonName(*dm_, "SHORT"), "");
  EXPECT_EQ(GetDocumentCommonName(*dm_, "EMPTY"), "");
  EXPECT_EQ(GetDocumentCommonName(*dm_, "NONE"), "");
}

TEST_P(StatusDb, StampAndNormalize) {
  Building("B", "", "B", 1, 0, 0, ", SHIFR", ", 'KM  C'");
  Building("E", "B", "B", 3, 0, 0, ", SHIFR", ", '   '");
  Contract("B", "B", 0);
  StampObjectChange(*dm_, "B", {"U7", "Петро"});
  EXPECT_EQ(Scalar(Db(), "SELECT TRIM(CREATE_USERID) || '/' || CREATE_USERNAME FROM BUILDING WHERE ID = 'B'"),
            "U7/Петро");
  EXPECT_EQ(Scalar(Db(), "SELECT TRIM(CREATE_USERID) || '/' || CREATE_USERNAME FROM DOGOVOR WHERE ID = 'B'"),
            "U7/Петро");
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM DOGOVOR WHERE ID = 'B' AND CREATE_DATE = '2023-03-15 12:00'"),
            "1");
  EXPECT_EQ(NormalizeBuildingCodes(*dm_), 1);
  EXPECT_EQ(Scalar(Db(), "SELECT SHIFR FROM BUILDING WHERE ID = 'B'"), "КМ С");
  EXPECT_EQ(cursor_, "+-");
}

TEST_P(StatusDb, NormalizeCommitsEveryTwoHundredRows) {
  FbTransaction tr(Db());
  FbStatement st(tr,
                 "INSERT INTO BUILDING (ID, ID_PARENT_ROOT, B_TYPE, SHIFR, CREATE_USERID, CREATE_USERNAME) "
                 "VALUES (?, 'R', 3, 'K  1', 'u', 'u')");
  for (int i = 0; i < 450; ++i) {
    st.Param(0).SetString("ID" + std::to_string(i));
    st.Execute();
  }
  tr.Commit();
  EXPECT_EQ(NormalizeBuildingCodes(*dm_), 450);
  EXPECT_EQ(Scalar(Db(), "SELECT COUNT(*) FROM BUILDING WHERE SHIFR = 'К 1'"), "450");
}

TEST_P(StatusDb, RefusedWritesChangeNothing) {
  Building("B", "", "B", 1, 3, 0, ", SHIFR, NAME", ", 'K  1', 'Школа'");
  Contract("B", "B", 3);
  const std::string before = db_test::DataSnapshot(Db());
  for (int way = 0; way < 2; ++way) {
    dm_->SetReadOnlySession(way == 0);
    may_write_ = way != 0 ? false : true;
    EXPECT_THROW(SetObjectStatus(*dm_, "B", 1, 105), EInvalid);
    EXPECT_THROW(SetObjectStatus(*dm_, "B", 2, 105), EInvalid);
    EXPECT_THROW(SetBuildingName(*dm_, "B", "Нова"), EInvalid);
    EXPECT_THROW(StampObjectChange(*dm_, "B", {"U", "N"}), EInvalid);
    EXPECT_THROW(NormalizeBuildingCodes(*dm_), EInvalid);
    dm_->IBTransaction1().CommitRetaining();
    EXPECT_EQ(db_test::DataSnapshot(Db()), before);
  }
  EXPECT_EQ(cursor_, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, StatusDb, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
