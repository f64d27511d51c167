#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_documents.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

class DocumentRows : public db_test::ConnectedPrgTest {
 protected:
  // A row of project "PRJ" under `parent`.
  void Row(const std::string& id, const std::string& parent, int chapter, int order, int flopt = 1) {
    Exec(db(), {"INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT) VALUES ('" + id +
                "', '" + parent + "', 'PRJ', " + std::to_string(order) + ", " + std::to_string(chapter) +
                ", " + std::to_string(flopt) + ")"});
  }
  // The rows of a parent and chapter by position: "A1 B2 X10#" (# in the bin).
  std::string Chapter(const std::string& parent, int chapter) {
    FbTransaction tr(db());
    FbStatement st(tr,
                   "SELECT TRIM(SVOI), PORIADOK, FLOPT FROM DOCUMENTS WHERE PARENT = :P AND CHAPTER = :C "
                   "ORDER BY PORIADOK, SVOI");
    st.Param("P").SetString(parent);
    st.Param("C").SetInt32(chapter);
    st.Execute();
    std::string out;
    while (st.Fetch()) {
      if (!out.empty()) out += ' ';
      out += st.Column(0).AsString() + std::to_string(st.Column(1).AsInt32()) +
             (st.Column(2).AsInt32() == kDocumentInBin ? "#" : "");
    }
    tr.Commit();
    return out;
  }
  std::string Column(const std::string& id, const char* column) {
    return Scalar(db(), std::string("SELECT ") + column + " FROM DOCUMENTS WHERE SVOI = '" + id + "'");
  }
  FbDatabase& db() { return dm_->dbProjects(); }
};

TEST_P(DocumentRows, PlacingFirstShiftsTheChapter) {
  Row("A", "P", 1, 1);
  Row("B", "P", 1, 2);
  Row("C", "P", 1, 3);
  Row("Z", "P", 2, 1);
  GetNextDocumentOrder(*dm_, "P", "D", "PRJ", kPlaceFirst, 1);
  EXPECT_EQ(Chapter("P", 1), "D1 A2 B3 C4");
  EXPECT_EQ(Chapter("P", 2), "Z1");
  // A new row is present, of the project given, without bodies.
  EXPECT_EQ(Column("D", "FLOPT"), "1");
  EXPECT_EQ(Column("D", "TRIM(PROJECTID)"), "PRJ");
  EXPECT_EQ(Column("D", "OPTIONS"), "<null>");
}

TEST_P(DocumentRows, PlacingAfterASibling) {
  struct Case {
    const char* after;
    const char* expected;
  };
  // A sibling in the bin or missing gives the first place; so does one of
  // another parent.
  for (const Case& c : {Case{"B", "A1 B2 D3 C4 X11#"}, Case{"X", "D1 A2 B3 C4 X11#"},
                        Case{"NONE", "D1 A2 B3 C4 X11#"}, Case{"Q", "D1 A2 B3 C4 X11#"}}) {
    SCOPED_TRACE(c.after);
    Exec(db(), {"DELETE FROM DOCUMENTS"});
    Row("A", "P", 1, 1);
    Row("B", "P", 1, 2);
    Row("C", "P", 1, 3);
    Row("X", "P", 1, 10, kDocumentInBin);
    Row("Q", "OTHER", 1, 7);
    GetNextDocumentOrder(*dm_, "P", "D", "PRJ", c.after, 1);
    EXPECT_EQ(Chapter("P", 1), c.expected);
  }
}

TEST_P(DocumentRows, PlacingLastLooksAtPresentRowsOnly) {
  GetNextDocumentOrder(*dm_, "P", "A", "PRJ", "", 3);
  EXPECT_EQ(Chapter("P", 3), "A1");
  Exec(db(), {"DELETE FROM DOCUMENTS"});
  for (int i = 1; i <= 4; ++i) Row(std::string(1, static_cast<char>('A' + i - 1)), "P", 1, i);
  Row("X", "P", 1, 9, kDocumentInBin);
  GetNextDocumentOrder(*dm_, "P", "E", "PRJ", "", 1);
  EXPECT_EQ(Chapter("P", 1), "A1 B2 C3 D4 E5 X10#");
}

TEST_P(DocumentRows, PlacingAnExistingRowMovesItKeepingProjectAndBinFlag) {
  Exec(db(), {"INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT) "
              "VALUES ('M', 'OLD', 'OTHERPRJ', 4, 7, 100)"});
  Row("A", "P", 2, 1);
  GetNextDocumentOrder(*dm_, "P", "M", "PRJ", "*", 2);
  EXPECT_EQ(Chapter("P", 2), "M1# A2");
  EXPECT_EQ(Column("M", "TRIM(PROJECTID)"), "OTHERPRJ");
  EXPECT_EQ(Scalar(db(), "SELECT COUNT(*) FROM DOCUMENTS WHERE SVOI = 'M'"), "1");
}

TEST_P(DocumentRows, MovingDownKeepsPositionsDense) {
  Row("A", "P", 1, 1);
  Row("B", "P", 1, 2);
  Row("C", "P", 1, 3);
  Row("D", "P", 1, 4);
  RenumberDocumentsAfterDelete(*dm_, "A");
  GetNextDocumentOrder(*dm_, "P", "A", "PRJ", "C", 1);
  EXPECT_EQ(Chapter("P", 1), "B1 C2 A3 D4");
  // Moving to another parent closes the old gap and opens a new one.
  Row("Y", "Q", 1, 1);
  RenumberDocumentsAfterDelete(*dm_, "C");
  GetNextDocumentOrder(*dm_, "Q", "C", "PRJ", "*", 1);
  EXPECT_EQ(Chapter("P", 1), "B1 A2 D3");
  EXPECT_EQ(Chapter("Q", 1), "C1 Y2");
  // A missing row: nothing happens.
  const std::string before = db_test::DataSnapshot(db());
  RenumberDocumentsAfterDelete(*dm_, "NOPE");
  EXPECT_EQ(db_test::DataSnapshot(db()), before);
}

TEST_P(DocumentRows, BinAndRestore) {
  Row("A", "P", 1, 1);
  Row("B", "P", 1, 2);
  Row("C", "P", 1, 3);
  Exec(db(), {"INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED) VALUES ('BLD', 'B', 0)",
              "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED) VALUES ('BLD', 'A', 0)"});
  MarkDocumentDeleted(*dm_, "B", "Кошторисник");
  EXPECT_EQ(Chapter("P", 1), "A1 B1# C2");
  EXPECT_EQ(Column("B", "USERNAME"), "Кошторисник");
  EXPECT_EQ(Column("B", "MDEDIT"),
            Scalar(db(), "SELECT CAST('2023-03-15 12:00:00' AS TIMESTAMP) FROM RDB$DATABASE"));
  EXPECT_EQ(Scalar(db(), "SELECT DELETED FROM SEARCH_BLD WHERE ID_DOC = 'B'"), "1");
  EXPECT_EQ(Scalar(db(), "SELECT DELETED FROM SEARCH_BLD WHERE ID_DOC = 'A'"), "0");

  // Marking again changes nothing.
  const std::string marked = db_test::DataSnapshot(db());
  MarkDocumentDeleted(*dm_, "B", "Інший");
  MarkDocumentDeleted(*dm_, "NOPE", "Інший");
  EXPECT_EQ(db_test::DataSnapshot(db()), marked);

  RestoreDocument(*dm_, "B", "Відновлювач");
  EXPECT_EQ(Chapter("P", 1), "A1 C2 B3");
  EXPECT_EQ(Column("B", "USERNAME"), "Відновлювач");
  EXPECT_EQ(Scalar(db(), "SELECT DELETED FROM SEARCH_BLD WHERE ID_DOC = 'B'"), "0");

  // A present document restored becomes last; its old place stays open.
  // The name's limit counts windows-1251 bytes.
  const std::string longest = std::string(63, 'a') + "ж";
  RestoreDocument(*dm_, "A", longest);
  EXPECT_EQ(Chapter("P", 1), "C2 B3 A4");
  EXPECT_EQ(Column("A", "USERNAME"), longest);
}

TEST_P(DocumentRows, DeletingRowsLeavesChildrenAndSiblings) {
  Row("A", "P", 1, 1);
  Row("B", "P", 1, 2);
  Row("C", "P", 1, 3);
  Row("B1", "B", 1, 1);
  Exec(db(), {"INSERT INTO OPTDOCSV2 (FGUID) VALUES ('B')", "INSERT INTO OPTDOCSV2 (FGUID) VALUES ('A')",
              "INSERT INTO OPTPRGF (PGUID) VALUES ('B')",
              "INSERT INTO COMMENTUSR (IDPROJECT, IDDOCUMENT, IDCOMMENT) VALUES ('PRJ', 'B', 'K1')",
              "INSERT INTO COMMENTUSR (IDPROJECT, IDDOCUMENT, IDCOMMENT) VALUES ('PRJ', 'C', 'K2')"});
  DeleteDocumentRows(*dm_, "B");
  EXPECT_EQ(Chapter("P", 1), "A1 C3");
  EXPECT_EQ(Chapter("B", 1), "B11");
  EXPECT_EQ(Scalar(db(), "SELECT LIST(TRIM(FGUID)) FROM OPTDOCSV2"), "A");
  EXPECT_EQ(Scalar(db(), "SELECT COUNT(*) FROM OPTPRGF"), "0");
  EXPECT_EQ(Scalar(db(), "SELECT LIST(TRIM(IDCOMMENT)) FROM COMMENTUSR"), "K2");
}

TEST_P(DocumentRows, SetChapterMatchesTheProject) {
  Row("A", "P", 1, 1);
  SetDocumentChapter(*dm_, "A", "OTHERPRJ", 5);
  EXPECT_EQ(Column("A", "CHAPTER"), "1");
  SetDocumentChapter(*dm_, "A", "PRJ", 5);
  EXPECT_EQ(Column("A", "CHAPTER"), "5");
}

TEST_P(DocumentRows, RefusedWritesChangeNothing) {
  Row("A", "P", 1, 1);
  Row("B", "P", 1, 2, kDocumentInBin);
  const std::string before = db_test::DataSnapshot(db());
  const std::string long_id(37, 'X');
  struct Case {
    const char* name;
    bool read_only;
    bool may_write;
    std::function<void()> call;
  };
  const std::vector<Case> cases = {
      {"place read-only", true, true, [&] { GetNextDocumentOrder(*dm_, "P", "D", "PRJ", "*", 1); }},
      {"place no rights", false, false, [&] { GetNextDocumentOrder(*dm_, "P", "D", "PRJ", "*", 1); }},
      {"renumber", true, true, [&] { RenumberDocumentsAfterDelete(*dm_, "A"); }},
      {"mark", false, false, [&] { MarkDocumentDeleted(*dm_, "A", "u"); }},
      {"restore", true, true, [&] { RestoreDocument(*dm_, "B", "u"); }},
      {"delete", false, false, [&] { DeleteDocumentRows(*dm_, "A"); }},
      {"chapter", true, true, [&] { SetDocumentChapter(*dm_, "A", "PRJ", 2); }},
      {"long id", false, true, [&] { GetNextDocumentOrder(*dm_, "P", long_id, "PRJ", "", 1); }},
      {"long after", false, true, [&] { GetNextDocumentOrder(*dm_, "P", "D", "PRJ", long_id, 1); }},
      {"long user", false, true, [&] { MarkDocumentDeleted(*dm_, "A", std::string(65, 'u')); }},
      {"long cyrillic user", false, true, [&] { RestoreDocument(*dm_, "B", std::string(64, 'a') + "ж"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dm_->SetReadOnlySession(c.read_only);
    may_write_ = c.may_write;
    EXPECT_THROW(c.call(), EInvalid);
    EXPECT_EQ(db_test::DataSnapshot(db()), before);
  }
}

TEST_P(DocumentRows, AFailedPlacementLeavesNoHalfMove) {
  Row("A", "P", 1, 1);
  Row("B", "P", 1, 2);
  Exec(db(), {"CREATE EXCEPTION E_NO_INSERT 'no insert'",
              "CREATE TRIGGER T_NO_INSERT FOR DOCUMENTS BEFORE INSERT AS BEGIN EXCEPTION E_NO_INSERT; END"});
  EXPECT_THROW(GetNextDocumentOrder(*dm_, "P", "D", "PRJ", "*", 1), EFbError);
  // The shift of the siblings is undone, also for the next commit of the
  // shared transaction.
  SetDocumentChapter(*dm_, "ZZZ", "PRJ", 1);
  EXPECT_EQ(Chapter("P", 1), "A1 B2");
  // A search-row failure of a mark leaves the document in the bin.
  Exec(db(), {"CREATE EXCEPTION E_NO_SEARCH 'no search'",
              "CREATE TRIGGER T_NO_SEARCH FOR SEARCH_BLD BEFORE UPDATE AS BEGIN EXCEPTION E_NO_SEARCH; END",
              "INSERT INTO SEARCH_BLD (ID_BLD, ID_DOC, DELETED) VALUES ('BLD', 'A', 0)"});
  EXPECT_THROW(MarkDocumentDeleted(*dm_, "A", "u"), EFbError);
  SetDocumentChapter(*dm_, "ZZZ", "PRJ", 1);
  EXPECT_EQ(Chapter("P", 1), "A0# B1");
  EXPECT_EQ(Scalar(db(), "SELECT DELETED FROM SEARCH_BLD WHERE ID_DOC = 'A'"), "0");
}

TEST_P(DocumentRows, LoadingAProjectsRows) {
  Exec(db(), {"INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT, OPTIONS) "
              "VALUES ('PRJ', 'BLD', 'PRJ', 1, 0, 1, 'opts')"});
  Row("C", "PRJ", 2, 1);
  Row("B", "PRJ", 1, 2, kDocumentInBin);
  Row("A", "PRJ", 1, 1);
  Exec(db(), {"INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, PORIADOK, CHAPTER, FLOPT) "
              "VALUES ('OTHER', 'PRJ2', 'PRJ2', 1, 1, 1)"});
  const std::vector<TDocumentRow> rows = LoadProjectDocumentRows(*dm_, "PRJ", true);
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[0].id, "PRJ");
  EXPECT_EQ(rows[0].options, "opts");
  EXPECT_EQ(rows[1].id, "A");
  EXPECT_EQ(rows[2].id, "B");
  EXPECT_EQ(rows[2].flopt, kDocumentInBin);
  EXPECT_EQ(rows[3].id, "C");
  EXPECT_EQ(rows[3].chapter, 2);
  EXPECT_TRUE(rows[3].edited_null);
  EXPECT_TRUE(LoadProjectDocumentRows(*dm_, "PRJ", false)[0].options.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, DocumentRows, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
