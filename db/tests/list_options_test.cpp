#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

class ListOptions : public db_test::ConnectedPrgTest {
 protected:
  std::string Count(const char* where) {
    return Scalar(dm_->dbProjects(), std::string("SELECT COUNT(*) FROM LISTOPTIONS WHERE ") + where);
  }
};

TEST_P(ListOptions, MissingKeyGivesTheDefault) {
  EXPECT_EQ(dm_->GetListOption("ALL", "P1", 2, "C?"), "C?");
  EXPECT_EQ(dm_->GetListOption("ALL", "P1", 2, ""), "");
  // A project never calculated reads as the default its readers pass.
  EXPECT_EQ(dm_->GetListOption("ALL", "P1", 9, "*"), "*");
}

TEST_P(ListOptions, EmptyValueIsNotTheDefault) {
  dm_->SetListOption("ALL", "P1", "", 3);
  EXPECT_EQ(dm_->GetListOption("ALL", "P1", 3, "dflt"), "");
  dm_->IBTransaction1().ExecuteImmediate("INSERT INTO LISTOPTIONS VALUES ('ALL', 'P2', 3, NULL)");
  dm_->IBTransaction1().CommitRetaining();
  EXPECT_EQ(dm_->GetListOption("ALL", "P2", 3, "dflt"), "");
}

TEST_P(ListOptions, WritingAKeyTwiceKeepsOneRow) {
  dm_->SetListOption("ALL", "P1", "N", 2);
  dm_->SetListOption("ALL", "P1", "C", 2);
  EXPECT_EQ(dm_->GetListOption("ALL", "P1", 2, ""), "C");
  EXPECT_EQ(Count("USERID = 'ALL' AND PROJID = 'P1' AND TIPID = 2"), "1");
  // Other kinds and users are other keys.
  dm_->SetListOption("ALL", "P1", "<xml/>", 1);
  dm_->SetListOption("СМЕТЧИК", "СМЕТЧИК", "a,b,c", 6);
  EXPECT_EQ(dm_->GetListOption("ALL", "P1", 2, ""), "C");
  EXPECT_EQ(dm_->GetListOption("СМЕТЧИК", "СМЕТЧИК", 6, ""), "a,b,c");
}

TEST_P(ListOptions, SearchIndexVersionRoundTrip) {
  dm_->SetListOption("ALL", "ALL", "0008", 10);
  EXPECT_EQ(dm_->GetListOption("ALL", "ALL", 10, "0001"), "0008");
}

TEST_P(ListOptions, TextsKeepEveryCharacter) {
  std::string big = "<PRICE name=\"Цемент ґатунку М400 — «Ї»\">";
  while (big.size() < 200000) big += "рядок ";
  dm_->SetListOption("Користувач", "HYSTORY", big, 5);
  EXPECT_EQ(dm_->GetListOption("Користувач", "HYSTORY", 5, ""), big);
}

TEST_P(ListOptions, TheKeyIsUnique) {
  dm_->SetListOption("ALL", "P1", "N", 2);
  FbTransaction tr(dm_->dbProjects());
  try {
    tr.ExecuteImmediate("INSERT INTO LISTOPTIONS VALUES ('ALL', 'P1', 2, 'dup')");
    ADD_FAILURE() << "a second row with one key was stored";
  } catch (const EFbError& e) {
    EXPECT_TRUE(e.HasGdsCode(fb_gds::kNoDuplicates) || e.HasGdsCode(fb_gds::kUniqueKeyViolation)) << e.what();
  }
}

TEST_P(ListOptions, RefusedWriteChangesNothing) {
  dm_->SetListOption("ALL", "P1", "N", 2);
  dm_->SetReadOnlySession(true);
  EXPECT_THROW(dm_->SetListOption("ALL", "P1", "C", 2), EInvalid);
  EXPECT_THROW(dm_->SetListOption("ALL", "P9", "C", 2), EInvalid);
  dm_->SetReadOnlySession(false);
  may_write_ = false;
  EXPECT_THROW(dm_->SetListOption("ALL", "P1", "C", 2), EInvalid);
  EXPECT_EQ(dm_->GetListOption("ALL", "P1", 2, ""), "N");
  EXPECT_EQ(Count("PROJID = 'P9'"), "0");
}

TEST_P(ListOptions, KeysLongerThanTheColumn) {
  const std::string long_key(37, 'K');
  EXPECT_THROW(dm_->SetListOption(long_key, "P1", "v", 2), EInvalid);
  EXPECT_EQ(dm_->GetListOption(long_key, "P1", 2, "dflt"), "dflt");
  // 36 characters of Cyrillic are 36 bytes of windows-1251 and fit.
  std::string name;
  for (int i = 0; i < 36; ++i) name += "Ж";
  dm_->SetListOption(name, name, "v", 13);
  EXPECT_EQ(dm_->GetListOption(name, name, 13, ""), "v");
}

TEST_P(ListOptions, DisconnectedModuleRefuses) {
  TdmPrg other(Services());
  EXPECT_THROW(other.GetListOption("ALL", "ALL", 10, ""), EInvalid);
  EXPECT_THROW(other.SetListOption("ALL", "ALL", "0008", 10), EInvalid);
}

INSTANTIATE_TEST_SUITE_P(Modes, ListOptions, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
