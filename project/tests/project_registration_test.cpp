// Registration of a project before its window opens: every branch on a
// real projects database, derivation through a recording hook.

#include "project/registration/project_registration.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/tests/db_test_support.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "platform/fb/fb_database.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;
using db_test::Scalar;

constexpr const char* kId = "11111111-2222-3333-4444-555555555555";
constexpr const char* kParent = "AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE";

enum class Before { kNothing, kParent, kStaleRow, kStaleRowAndParent, kRegistered };

enum class Outcome { kExists, kEmpty, kDerived, kRefused };

struct RegistrationCase {
  const char* name;
  Before before;
  int type;
  TRegistrationFlags flags;
  Outcome outcome;
  TDeriveRequest derived{};  // kDerived: the request the hook got
};

TDeriveRequest Request(int type, int mode, bool merge = false, bool carry = false) {
  return TDeriveRequest{kId, kParent, type, mode, merge, carry};
}

class RegistrationBase : public db_test::ConnectedPrgTest {
 protected:
  FbDatabase& db() { return dm_->dbProjects(); }
  void Register(const char* id, int type) {
    Exec(db(), {std::string("INSERT INTO PROJECTS (GUID, TYPEPRG, UNIQNUM) VALUES ('") + id + "', " +
                std::to_string(type) + ", " + std::to_string(++number_) + ")"});
  }
  void AddDocument(const char* id) {
    Exec(db(), {std::string("INSERT INTO DOCUMENTS (SVOI, PROJECTID) VALUES ('") + id + "', '" + id + "')"});
  }
  void Prepare(Before before) {
    if (before == Before::kParent || before == Before::kStaleRowAndParent) {
      Register(kParent, 1);
      AddDocument(kParent);
    }
    if (before == Before::kStaleRow || before == Before::kStaleRowAndParent || before == Before::kRegistered)
      Register(kId, 9);
    if (before == Before::kRegistered) AddDocument(kId);
  }
  TRegistrationServices Recording() {
    TRegistrationServices s;
    s.derive = [this](TdmPrg&, const TDeriveRequest& r, std::string&) {
      derived_.push_back(r);
      return true;
    };
    s.rebuild_search_index = [this](TdmPrg&, std::string_view id) { indexed_.emplace_back(id); };
    return s;
  }
  std::string Row(const char* id) {
    // EDITDATE is today, without a time of day.
    return Scalar(db(),
                  std::string("SELECT TYPEPRG || ':' || COALESCE(TRIM(PARENTPRG), '') || ':' || "
                              "COALESCE(EXTRACT(DAY FROM EDITDATE) || '.' || EXTRACT(MONTH FROM EDITDATE) "
                              "|| '.' || EXTRACT(YEAR FROM EDITDATE) || ' ' || EXTRACT(HOUR FROM EDITDATE), "
                              "'NULL') FROM PROJECTS WHERE GUID = '") +
                      id + "'");
  }
  std::string Documents(const char* id) {
    return Scalar(db(), std::string("SELECT COUNT(*) FROM DOCUMENTS WHERE PROJECTID = '") + id + "'");
  }
  int number_ = 100;
  std::vector<TDeriveRequest> derived_;
  std::vector<std::string> indexed_;
};

class Registration : public RegistrationBase {};

const RegistrationCase kCases[] = {
    {"RegisteredStaysAsItIs", Before::kRegistered, 3, {}, Outcome::kExists},
    {"AbsentParentGivesAnEmptyProject", Before::kNothing, 2, {}, Outcome::kEmpty},
    {"StaleRowIsMadeAgain", Before::kStaleRow, 1, {}, Outcome::kEmpty},
    {"EmptyFlagWinsOverAParent", Before::kParent, 2, {.emptyProject = true}, Outcome::kEmpty},
    {"ContractPriceRemovesRemainders",
     Before::kParent,
     2,
     {.carry = true},
     Outcome::kDerived,
     Request(2, 0, false, true)},
    {"ActCarriesByMethodWithTheCopyFlag",
     Before::kStaleRowAndParent,
     3,
     {.merge = true, .carry = false, .copy = true},
     Outcome::kDerived,
     Request(3, 1, true, true)},
    {"ActFlagCarriesContractRemainders",
     Before::kParent,
     3,
     {.merge = true, .act = true},
     Outcome::kDerived,
     Request(3, 2, true)},
    {"ActFlagMergesOnlyActs",
     Before::kParent,
     2,
     {.merge = true, .act = true},
     Outcome::kDerived,
     Request(2, 2, false)},
    {"InvestorWithContractPriceFlag",
     Before::kParent,
     1,
     {.contractPrice = true},
     Outcome::kDerived,
     Request(1, 0)},
    {"InvestorWithoutFlagsIsEmpty", Before::kParent, 1, {}, Outcome::kEmpty},
    {"DerivationFlagOnAContractPrice",
     Before::kParent,
     2,
     {.derive = true},
     Outcome::kDerived,
     Request(2, 3)},
    {"DerivationFlagOnAnActIsRefused", Before::kParent, 3, {.derive = true}, Outcome::kRefused},
};

class Branches : public RegistrationBase {};

TEST_P(Branches, EveryBranch) {
  for (const RegistrationCase& c : kCases) {
    SCOPED_TRACE(c.name);
    Exec(db(), {"DELETE FROM DOCUMENTS", "DELETE FROM PROJECTS"});
    derived_.clear();
    indexed_.clear();
    Prepare(c.before);
    std::string error = "left over";
    const bool ok = EnsureProjectRegistered(*dm_, kId, c.type, kParent, c.flags, error, Recording());
    EXPECT_EQ(ok, c.outcome != Outcome::kRefused);
    switch (c.outcome) {
      case Outcome::kExists:
        EXPECT_EQ(error, "");
        EXPECT_EQ(Row(kId), "9::NULL");
        EXPECT_TRUE(derived_.empty());
        break;
      case Outcome::kEmpty:
        EXPECT_EQ(error, "");
        EXPECT_EQ(Row(kId), std::to_string(c.type) + ":" + kParent + ":15.3.2023 0");
        EXPECT_EQ(Documents(kId), "1");
        EXPECT_EQ(Scalar(db(), std::string("SELECT TRIM(PARENT) FROM DOCUMENTS WHERE SVOI = '") + kId + "'"),
                  "00000000-0000-0000-0000-000000000000");
        EXPECT_TRUE(derived_.empty());
        EXPECT_EQ(indexed_, std::vector<std::string>{kId});
        break;
      case Outcome::kDerived:
        ASSERT_EQ(derived_.size(), 1u);
        EXPECT_EQ(derived_[0], c.derived);
        // The stale row is gone; the derivation writes its own.
        EXPECT_EQ(Row(kId), "");
        break;
      case Outcome::kRefused:
        EXPECT_NE(error, "");
        EXPECT_TRUE(derived_.empty());
        EXPECT_EQ(Row(kId), "");
        break;
    }
  }
}

TEST_P(Registration, DerivationWithoutItsAreaIsRefusedWithAText) {
  Prepare(Before::kParent);
  std::string error;
  EXPECT_FALSE(EnsureProjectRegistered(*dm_, kId, 2, kParent, {}, error));
  EXPECT_EQ(error, "Создание производного проекта пока недоступно");
  EXPECT_EQ(Row(kId), "");
}

TEST_P(Registration, BlankParentIsStoredAsTheZeroId) {
  std::string error;
  EXPECT_TRUE(EnsureProjectRegistered(*dm_, kId, 1, "   ", {}, error, Recording()));
  EXPECT_EQ(Row(kId), "1:00000000-0000-0000-0000-000000000000:15.3.2023 0");
  EXPECT_EQ(Scalar(db(), std::string("SELECT PASSW FROM PROJECTS WHERE GUID = '") + kId + "'"), "");
}

// A document row that cannot be written takes the registry row with it:
// nobody may see a registered project without documents.
TEST_P(Registration, FailedDocumentSaveLeavesNoRow) {
  Exec(db(), {"CREATE EXCEPTION E_REFUSED 'refused'",
              "CREATE TRIGGER DOCS_REFUSE FOR DOCUMENTS ACTIVE BEFORE INSERT POSITION 0 AS "
              "BEGIN EXCEPTION E_REFUSED; END"});
  const std::string before = db_test::DataSnapshot(db());
  std::string error;
  EXPECT_FALSE(EnsureProjectRegistered(*dm_, kId, 1, "", {}, error, Recording()));
  EXPECT_NE(error.find("Не удалось создать проект"), std::string::npos) << error;
  EXPECT_NE(error.find("refused"), std::string::npos) << error;
  EXPECT_EQ(db_test::DataSnapshot(db()), before);
  EXPECT_TRUE(indexed_.empty());
}

TEST_P(Registration, RefusedWriteGivesTheReason) {
  Prepare(Before::kStaleRow);
  const std::string before = db_test::DataSnapshot(db());
  dm_->SetReadOnlySession(true);
  std::string error;
  EXPECT_FALSE(EnsureProjectRegistered(*dm_, kId, 1, "", {}, error, Recording()));
  EXPECT_NE(error, "");
  EXPECT_EQ(db_test::DataSnapshot(db()), before);
}

TEST_P(Registration, BadIdsAreRefused) {
  for (const std::string& id : {std::string(), std::string(37, 'X')}) {
    std::string error;
    EXPECT_FALSE(EnsureProjectRegistered(*dm_, id, 1, "", {}, error, Recording()));
    EXPECT_NE(error.find("Неверный идентификатор проекта"), std::string::npos) << error;
  }
  EXPECT_EQ(Scalar(db(), "SELECT COUNT(*) FROM PROJECTS"), "0");
}

TEST_P(Registration, IndexFailureKeepsTheProjectAndSaysWhy) {
  TRegistrationServices s = Recording();
  s.rebuild_search_index = [](TdmPrg&, std::string_view) { throw EInvalid("index down"); };
  std::string error;
  EXPECT_TRUE(CreateEmptyProjectRegistered(*dm_, kId, 1, kParent, error, s));
  EXPECT_NE(error.find("index down"), std::string::npos) << error;
  EXPECT_EQ(Documents(kId), "1");
}

TEST_P(Registration, EmptyProjectTakesItsDefaultsAndTheCompletion) {
  TProject project;
  TRegistrationServices s;
  int completed = 0;
  s.complete_empty_project = [&](TProject& p) {
    ++completed;
    EXPECT_EQ(p.Root().Id, kId);
  };
  BuildEmptyProject(project, kId, 3, s);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(project.Root().Kind, 3);
  EXPECT_EQ(project.Options().PricingMethod, 1);
  EXPECT_EQ(project.Options().Calck, 2);
  EXPECT_TRUE(project.Options().GuidelineOption);
  EXPECT_EQ(project.Options().GetPriceVariant(), 13);
  for (const auto& region : project.Options().BaseRegions) EXPECT_TRUE(region.IsAveragedIndicators());
  TProject investor;
  BuildEmptyProject(investor, kId, 1, {});
  EXPECT_EQ(investor.Options().Calck, 1);
}

// Two registrations of one project: the second finds the first.
TEST_P(Registration, SecondCallFindsTheFirst) {
  std::string error;
  ASSERT_TRUE(EnsureProjectRegistered(*dm_, kId, 1, "", {}, error, Recording()));
  const std::string number = Scalar(db(), "SELECT UNIQNUM FROM PROJECTS");
  ASSERT_TRUE(EnsureProjectRegistered(*dm_, kId, 1, "", {}, error, Recording()));
  EXPECT_EQ(Scalar(db(), "SELECT COUNT(*) || ':' || MAX(UNIQNUM) FROM PROJECTS"), "1:" + number);
}

INSTANTIATE_TEST_SUITE_P(Modes, Branches, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, Registration, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
