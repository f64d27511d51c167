// New project rows: every creator takes its number from the project
// sequence, so creators on connections of their own, at once, never share
// a number.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "db/dm_prg.h"
#include "db/prg_new_project.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Scalar;

class NewProjectRows : public db_test::ConnectedPrgTest {};

TEST_P(NewProjectRows, ConcurrentCreatorsTakeDistinctNumbers) {
  constexpr int kCreators = 4;
  constexpr int kEach = 8;
  std::vector<std::vector<std::int64_t>> numbers(kCreators);
  std::vector<std::string> errors(kCreators);
  std::vector<std::thread> creators;
  for (int c = 0; c < kCreators; ++c) {
    creators.emplace_back([&, c] {
      try {
        FbDatabase db = FbDatabase::Attach(Params());
        for (int i = 0; i < kEach; ++i) {
          FbTransaction tr(db);
          numbers[c].push_back(InsertNewProjectRow(*dm_, tr, GetNewId(), 1, 45000));
          tr.Commit();
        }
      } catch (const std::exception& e) {
        errors[c] = e.what();
      }
    });
  }
  for (std::thread& t : creators) t.join();
  for (const std::string& e : errors) EXPECT_EQ(e, "");
  std::set<std::int64_t> distinct;
  for (const auto& list : numbers) distinct.insert(list.begin(), list.end());
  EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kCreators * kEach));
  EXPECT_EQ(Scalar(dm_->dbProjects(), "SELECT COUNT(DISTINCT UNIQNUM) FROM PROJECTS"),
            std::to_string(kCreators * kEach));
}

TEST_P(NewProjectRows, RowCarriesTheNumberAndRefusesWhatItMust) {
  FbTransaction tr(dm_->dbProjects());
  const std::int64_t first = InsertNewProjectRow(*dm_, tr, "P1", 3, 45000.25);
  EXPECT_EQ(InsertNewProjectRow(*dm_, tr, "P2", 1, 45000), first + 1);
  EXPECT_THROW(InsertNewProjectRow(*dm_, tr, "", 1, 45000), EInvalid);
  EXPECT_THROW(InsertNewProjectRow(*dm_, tr, std::string(37, 'X'), 1, 45000), EInvalid);
  tr.Commit();
  EXPECT_EQ(Scalar(dm_->dbProjects(), "SELECT TYPEPRG || ':' || UNIQNUM FROM PROJECTS WHERE GUID = 'P1'"),
            "3:" + std::to_string(first));
  dm_->SetReadOnlySession(true);
  FbTransaction refused(dm_->dbProjects());
  EXPECT_THROW(InsertNewProjectRow(*dm_, refused, "P3", 1, 45000), EInvalid);
  refused.Commit();
  EXPECT_EQ(Scalar(dm_->dbProjects(), "SELECT COUNT(*) FROM PROJECTS"), "2");
}

INSTANTIATE_TEST_SUITE_P(Modes, NewProjectRows, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
