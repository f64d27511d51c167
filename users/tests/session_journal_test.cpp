// The session journal on real projects databases: the computer's JURNAL row
// opened and closed, the JURNAL2 rows of one program run closed, the
// stored form of keys and names. The clock moves one day per reading, so
// each time written is told apart.

#include "users/session_journal.h"

#include <gtest/gtest.h>

#include "db/dm_prg.h"
#include "db/tests/db_test_support.h"

namespace orven {
namespace {

using db_test::ConnectedPrgTest;
using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

class SessionJournal : public ConnectedPrgTest {
 protected:
  void AdjustServices(TPrgServices& services) override {
    services.now = [this] { return 45000.0 + static_cast<double>(++clock_); };
  }
  // The connection reads the clock too: each test counts from here.
  void SetUp() override {
    ConnectedPrgTest::SetUp();
    clock_ = 0;
  }
  FbDatabase& Db() { return dm_->dbProjects(); }
  // "computer|DOSTUP|OPENS|CLOSES|user" per row, the times as day numbers.
  std::string Journal() {
    return Scalar(Db(),
                  "SELECT COALESCE(LIST(R, ' ; '), '') FROM (SELECT NAMEUSER || '|' || DOSTUP || '|' || "
                  "CAST(OPENS - CAST('30.12.1899' AS DATE) AS INTEGER) || '|' || "
                  "CAST(CLOSES - CAST('30.12.1899' AS DATE) AS INTEGER) || '|' || NAMECU AS R FROM JURNAL "
                  "ORDER BY NAMEUSER, PGUID)");
  }
  // "project@computer/run:DOSTUP" per row.
  std::string Projects() {
    return Scalar(Db(),
                  "SELECT COALESCE(LIST(R, ' '), '') FROM (SELECT TRIM(PGUID) || '@' || NAMECOMP || '/' || "
                  "SESSIONID || ':' || COALESCE(DOSTUP, 'null') AS R FROM JURNAL2 ORDER BY PGUID, NAMECOMP, "
                  "SESSIONID)");
  }
  void AddProjectRow(const char* project, const char* computer, const char* run, const char* dostup) {
    Exec(Db(), {std::string("INSERT INTO JURNAL2 (PGUID, NAMECOMP, SESSIONID, DOSTUP) VALUES ('") + project +
                "', '" + computer + "', '" + run + "', " + dostup + ")"});
  }
  int clock_ = 0;
};

TEST_P(SessionJournal, TheFirstSessionInsertsTheRowAndLaterOnesReopenIt) {
  OpenJournalSession(*dm_, "PC1", "Сметчик");
  EXPECT_EQ(Journal(), "PC1|1|45001|45001|Сметчик");
  EXPECT_EQ(Scalar(Db(), "SELECT PGUID || '|' || PRIM || '|' FROM JURNAL"),
            std::string(kJournalSessionGuid) + "| |");
  CloseJournalSession(*dm_, "PC1");
  EXPECT_EQ(Journal(), "PC1|3|45001|45002|Сметчик");
  OpenJournalSession(*dm_, "PC1", "Іванов");
  EXPECT_EQ(Journal(), "PC1|1|45003|45003|Іванов") << "one row per computer";

  // A reopening updates the rows where they stand: a note kept in PRIM stays,
  // and a computer with two rows (an older program's) has both reopened.
  const std::string twin = "INSERT INTO JURNAL (PGUID, NAMEUSER, DOSTUP, PRIM) VALUES ('" +
                           std::string(kJournalSessionGuid) + "', 'PC1', 3, 'twin')";
  Exec(Db(), {"UPDATE JURNAL SET PRIM = 'note', DOSTUP = 3", twin});
  OpenJournalSession(*dm_, "PC1", "Сметчик");
  EXPECT_EQ(
      Scalar(Db(), "SELECT LIST(DOSTUP || PRIM, ',') FROM (SELECT DOSTUP, PRIM FROM JURNAL ORDER BY PRIM)"),
      "1note,1twin");
}

TEST_P(SessionJournal, ApostrophesAreStoredAndComparedAsBackquotes) {
  OpenJournalSession(*dm_, "O'Neil PC", "д'Артаньян");
  EXPECT_EQ(Journal(), "O`Neil PC|1|45001|45001|д`Артаньян");
  CloseJournalSession(*dm_, "O'Neil PC");
  EXPECT_EQ(Journal(), "O`Neil PC|3|45001|45002|д`Артаньян");
  AddProjectRow("P1", "O`Neil PC", "RUN1", "1");
  CloseProjectSession(*dm_, "P1", "O'Neil PC", "RUN1");
  EXPECT_EQ(Projects(), "P1@O`Neil PC/RUN1:3");
}

TEST_P(SessionJournal, ClosingWithoutARowChangesNothingAndAClosedRowMovesItsTime) {
  CloseJournalSession(*dm_, "PC1");
  EXPECT_EQ(Journal(), "");
  OpenJournalSession(*dm_, "PC1", "U");
  CloseJournalSession(*dm_, "PC1");
  CloseJournalSession(*dm_, "PC1");
  EXPECT_EQ(Journal(), "PC1|3|45002|45004|U") << "the first close read the clock too";
}

TEST_P(SessionJournal, ClosingAProjectLeavesOtherRunsAndComputersOpen) {
  AddProjectRow("P1", "PC1", "RUN1", "1");
  AddProjectRow("P1", "PC1", "RUN2", "1");
  AddProjectRow("P1", "PC2", "RUN1", "1");
  AddProjectRow("P2", "PC1", "RUN1", "1");
  CloseProjectSession(*dm_, "P1", "PC1", "RUN1");
  EXPECT_EQ(Projects(), "P1@PC1/RUN1:3 P1@PC1/RUN2:1 P1@PC2/RUN1:1 P2@PC1/RUN1:1");
}

struct TCloseAllCase {
  const char* name;
  const char* run;
  const char* projects_after;
};

// A row with no DOSTUP counts as open: only 3 is closed.
const TCloseAllCase kCloseAll[] = {
    {"OneRun", "RUN1", "P1@PC1/RUN1:3 P1@PC2/RUN1:1 P2@PC1/RUN1:3 P2@PC1/RUN2:2 P3@PC1/RUN2:3"},
    {"EveryRun", "*", "P1@PC1/RUN1:3 P1@PC2/RUN1:1 P2@PC1/RUN1:3 P2@PC1/RUN2:3 P3@PC1/RUN2:3"},
};

TEST_P(SessionJournal, ClosingEverythingOfAComputer) {
  for (const TCloseAllCase& c : kCloseAll) {
    SCOPED_TRACE(c.name);
    Exec(Db(), {"DELETE FROM JURNAL", "DELETE FROM JURNAL2"});
    clock_ = 0;
    OpenJournalSession(*dm_, "PC1", "U");  // 45001
    OpenJournalSession(*dm_, "PC2", "V");  // 45002
    CloseJournalSession(*dm_, "PC2");      // 45003
    // A session row of another edition of the program, already closed.
    Exec(Db(), {"INSERT INTO JURNAL (PGUID, NAMEUSER, DOSTUP, OPENS, CLOSES, NAMECU) VALUES "
                "('OTHER', 'PC1', 3, '01.01.2020', '02.01.2020', 'W')"});
    AddProjectRow("P1", "PC1", "RUN1", "1");
    AddProjectRow("P1", "PC2", "RUN1", "1");
    AddProjectRow("P2", "PC1", "RUN1", "NULL");
    AddProjectRow("P2", "PC1", "RUN2", "2");
    AddProjectRow("P3", "PC1", "RUN2", "3");
    CloseAllSessions(*dm_, "PC1", c.run);  // 45004
    EXPECT_EQ(Journal(), "PC1|3|45001|45004|U ; PC1|3|43831|43832|W ; PC2|3|45002|45003|V");
    EXPECT_EQ(Projects(), c.projects_after);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, SessionJournal, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
