#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_cards.h"
#include "db/tests/db_test_support.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;

class ObjectCard : public db_test::ConnectedPrgTest {
 protected:
  void SetUp() override {
    db_test::ConnectedPrgTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    Node("'R', 'R', NULL, 1, ' R-01 ', ' Школа '");
    Node("'G', 'R', 'R', 2, 'G-01', 'Корпус'");
    Node("'D', 'R', 'G', 3, 'D-01', 'Кошторисна документація'");
    Node("'E', 'R', 'R', 3, 'E-01', 'Зовнішні мережі'");
  }
  void Node(const std::string& values) {
    Exec(dm_->dbProjects(), {"INSERT INTO BUILDING (ID, ID_PARENT_ROOT, ID_PARENT, B_TYPE, SHIFR, NAME, "
                             "CREATE_USERID, CREATE_USERNAME, DELETED) VALUES (" +
                             values + ", 'user-1', ' Петренко ', 0)"});
  }
};

// Amounts as SQL values of BUILDING, and the card's figures.
struct AmountCase {
  const char* name;
  const char* contract;
  const char* act;
  const char* spis;
  double remainder;
  double completion;
};

TEST_P(ObjectCard, RemainderAndCompletion) {
  const AmountCase cases[] = {
      {"worked figures", "1000", "250", "200", 550, 31.25},
      {"all written off", "1000", "250", "1000", -250, 0},
      {"no contract amount", "NULL", "250", "200", 0, 0},
      {"no act nor write-off", "1000", "NULL", "NULL", 0, 0},
      {"write-off alone", "1000", "NULL", "200", 800, 0},
      {"zero contract", "0", "100", "0", -100, 0},
      {"rounded", "300", "100", "0", 200, 33.33},
  };
  for (const AmountCase& c : cases) {
    SCOPED_TRACE(c.name);
    Exec(dm_->dbProjects(), {std::string("UPDATE BUILDING SET SUMM_CONTRACT = ") + c.contract +
                             ", SUMM_ACT = " + c.act + ", SUMM_SPIS = " + c.spis + " WHERE ID = 'D'"});
    TObjectCard card;
    ASSERT_TRUE(LoadObjectCard(*dm_, "D", card));
    EXPECT_DOUBLE_EQ(card.remainder, c.remainder);
    EXPECT_DOUBLE_EQ(card.completion, c.completion);
  }
}

TEST_P(ObjectCard, LabourCompletion) {
  struct Case {
    const char* contract;
    const char* act;
    const char* spis;
    double completion;
  };
  const Case cases[] = {
      {"400", "100", "0", 25}, {"400", "100", "NULL", 25}, {"400", "100", "200", 50},
      {"400", "NULL", "0", 0}, {"NULL", "100", "0", 0},    {"400", "100", "400", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.contract) + "/" + c.act + "/" + c.spis);
    Exec(dm_->dbProjects(),
         {std::string("UPDATE BUILDING SET SUMM_CONTRACT_LABOR = ") + c.contract +
          ", SUMM_ACT_LABOR = " + c.act + ", SUMM_SPIS_LABOR = " + c.spis + " WHERE ID = 'D'"});
    TObjectCard card;
    ASSERT_TRUE(LoadObjectCard(*dm_, "D", card));
    EXPECT_DOUBLE_EQ(card.labour_completion, c.completion);
  }
}

TEST_P(ObjectCard, ParentsAndTexts) {
  struct Case {
    const char* id;
    const char* parent_id;
    const char* parent_code;
    const char* parent_name;
  };
  const Case cases[] = {
      {"D", "G", "G-01", "Корпус"},  // inside a group: the group
      {"E", "", "", ""},             // type 3 directly under the root: none
      {"G", "G", "G-01", "Корпус"},  // a group directly under the root: itself
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    TObjectCard card;
    ASSERT_TRUE(LoadObjectCard(*dm_, c.id, card));
    EXPECT_EQ(card.parent_id, c.parent_id);
    EXPECT_EQ(card.parent_code, c.parent_code);
    EXPECT_EQ(card.parent_name, c.parent_name);
    EXPECT_EQ(card.root_id, "R");
    EXPECT_EQ(card.root_code, "R-01");
    EXPECT_EQ(card.root_name, "Школа");
    EXPECT_EQ(card.creator_name, "Петренко");
    EXPECT_EQ(card.creator_user_id, "user-1");
  }
}

TEST_P(ObjectCard, InvestmentByStage) {
  Exec(dm_->dbProjects(), {"UPDATE BUILDING SET SUMM_INVEST = 900, SUMM_INVESTP = 90, STADY = 1, "
                           "CREATE_DATE = '05.03.2024' WHERE ID = 'D'"});
  TObjectCard card;
  ASSERT_TRUE(LoadObjectCard(*dm_, "D", card));
  EXPECT_DOUBLE_EQ(card.investment, 90);
  EXPECT_DOUBLE_EQ(card.created, EncodeDate(2024, 3, 5));
  Exec(dm_->dbProjects(), {"UPDATE BUILDING SET STADY = 0 WHERE ID = 'D'"});
  ASSERT_TRUE(LoadObjectCard(*dm_, "D", card));
  EXPECT_DOUBLE_EQ(card.investment, 900);
}

TEST_P(ObjectCard, MissingObject) {
  TObjectCard card;
  card.name = "stale";
  EXPECT_FALSE(LoadObjectCard(*dm_, "nope", card));
  EXPECT_EQ(card.name, "");
  EXPECT_DOUBLE_EQ(card.created, 45000.5);  // the module's clock
  EXPECT_FALSE(LoadObjectCard(*dm_, " ", card));
}

INSTANTIATE_TEST_SUITE_P(Modes, ObjectCard, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
