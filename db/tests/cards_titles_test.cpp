#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "db/dm_prg.h"
#include "db/prg_base_schema.h"
#include "db/prg_cards.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {
namespace {

using db_test::DbMode;
using db_test::Exec;

class CardsDb : public db_test::ConnectedPrgTest {
 protected:
  // A DOGOVOR row; dates as 'dd.mm.yyyy' literals or NULL.
  void Row(const std::string& values) {
    Exec(dm_->dbProjects(),
         {"INSERT INTO DOGOVOR (ID, ID_PARENT, D_TYPE, NUMBER, NUMBER_DOPS, STARTDATE, DOPDATE, "
          "ID_STATUS, DELETED, TIPDC, SUBJECT, CREATE_USERID, CREATE_USERNAME) VALUES (" +
          values + ", 'U', 'U')"});
  }
};

class ContractTitles : public CardsDb {
 protected:
  void SetUp() override {
    CardsDb::SetUp();
    if (IsSkipped()) return;
    Row("'K', NULL, 1, ' 15 ', NULL, '10.01.2024', NULL, 105, 0, NULL, ' Ремонт покрівлі '");
    Row("'S', 'K', 11, '15', ' 2 ', '10.01.2024', '05.03.2024', 105, 0, NULL, NULL");
    Row("'H', NULL, 2, '7', NULL, '01.06.2023', NULL, 105, 0, NULL, NULL");
    Row("'A1', 'K', 21, '3', NULL, '01.02.2024', NULL, 105, 0, 100, NULL");
    Row("'A2', 'H', 21, '1', NULL, '30.06.2023', NULL, 105, 0, NULL, NULL");
    Row("'A3', 'S', 21, '4', NULL, '01.04.2024', NULL, 105, 0, NULL, NULL");
    Row("'X', NULL, 5, '9', NULL, '01.01.2024', NULL, 105, 0, NULL, 'Предмет'");
  }
};

TEST_P(ContractTitles, ByTypeAndLanguage) {
  struct Case {
    const char* id;
    int language;
    const char* title;
  };
  const Case cases[] = {
      {"K", 0, "Договор №15 от 10.01.2024"},
      {"K", 1, "Договір №15 від 10.01.2024"},
      {"K", 7, "Договор №15 от 10.01.2024"},  // any other index is Russian
      {"S", 1, "Додаткова угода №2 від 05.03.2024\n до договору №15 від 10.01.2024"},
      {"S", 0, "Допсоглашение №2 от 05.03.2024\n к договору №15 от 10.01.2024"},
      {"H", 0, "Договор(хозспособ) №7 от 01.06.2023"},
      {"H", 1, "Договір(госпспосіб) №7 від 01.06.2023"},
      {"A1", 1, "Акт №3 від 01.02.2024 \nДоговір №15 від 10.01.2024"},
      // An own-force parent still gets the works-contract line.
      {"A2", 0, "Акт №1 от 30.06.2023 \nДоговор №7 от 01.06.2023"},
      {"A3", 0, "Акт №4 от 01.04.2024 \nДопсоглашение №2 от 05.03.2024\n к договору №15 от 10.01.2024"},
      {"X", 1, ""},
      {"missing", 1, ""},
      {"  ", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + "/" + std::to_string(c.language));
    EXPECT_EQ(GetContractTitle(*dm_, c.id, c.language).title, c.title);
  }
  EXPECT_EQ(GetContractTitle(*dm_, "K", 1).subject, "Ремонт покрівлі");
  EXPECT_EQ(GetContractTitle(*dm_, "X", 1).subject, "Предмет");
}

TEST_P(ContractTitles, Numbers) {
  const TContractNumbers s = GetContractNumbers(*dm_, "S");
  EXPECT_EQ(s.number, "15");
  EXPECT_EQ(s.number_dops, "2");
  EXPECT_EQ(s.start_date, "10.01.2024");
  EXPECT_EQ(s.dop_date, "05.03.2024");
  const TContractNumbers k = GetContractNumbers(*dm_, "K");
  EXPECT_EQ(k.number, "15");
  EXPECT_EQ(k.dop_date, "");  // no date stored
  const TContractNumbers none = GetContractNumbers(*dm_, "");
  EXPECT_EQ(none.number + none.number_dops + none.start_date + none.dop_date, "");
}

class ActLists : public CardsDb {
 protected:
  void SetUp() override {
    CardsDb::SetUp();
    if (IsSkipped()) return;
    Row("'K', NULL, 1, '15', NULL, '10.01.2024', NULL, 105, 0, NULL, NULL");
    Row("'A1', 'K', 21, '1', NULL, '15.01.2024', NULL, 105, 0, NULL, NULL");
    Row("'A2', 'K', 21, '2', NULL, '15.02.2024', NULL, 102, 0, NULL, NULL");  // not signed
    Row("'A3', 'K', 21, '3', NULL, '15.03.2024', NULL, 105, 0, 200, NULL");   // write-off act
    Row("'A4', 'K', 21, '4', NULL, '20.03.2024', NULL, 105, 1, NULL, NULL");  // in the bin
    Row("'A5', 'K', 21, '5', NULL, '01.04.2024', NULL, 102, 0, 200, NULL");
    Exec(dm_->dbProjects(),
         {"INSERT INTO T_OBJ_MARKERS VALUES ('A2', 'M1')", "INSERT INTO T_OBJ_MARKERS VALUES ('A3', 'M2')",
          "INSERT INTO T_OBJ_MARKERS VALUES ('A4', 'M1')"});
  }
};

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

TEST_P(ActLists, ByMarkers) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Sorted(ListContractsByMarkers(*dm_, "K", false, {})), (V{"A1", "A3"}));
  EXPECT_EQ(Sorted(ListContractsByMarkers(*dm_, "K", true, {})), (V{"A1"}));
  // An unsigned act carrying a marker is listed; one in the bin is not.
  EXPECT_EQ(Sorted(ListContractsByMarkers(*dm_, "K", false, {"M1"})), (V{"A2"}));
  EXPECT_EQ(Sorted(ListContractsByMarkers(*dm_, "K", false, {"M1", "M2"})), (V{"A2", "A3"}));
  EXPECT_EQ(Sorted(ListContractsByMarkers(*dm_, "K", true, {"M1", "M2"})), (V{"A2"}));
  EXPECT_EQ(ListContractsByMarkers(*dm_, "K", false, {"M' OR 1=1 --"}), V{});
}

TEST_P(ActLists, WriteOffActs) {
  EXPECT_TRUE(HasSignedActTipDc200(*dm_, "K"));
  EXPECT_EQ(GetActTipDc200(*dm_, "K").substr(0, 1), "A");
  EXPECT_FALSE(HasSignedActTipDc200(*dm_, "A1"));
  EXPECT_EQ(GetActTipDc200(*dm_, "none"), "");
  Exec(dm_->dbProjects(), {"UPDATE DOGOVOR SET ID_STATUS = 102 WHERE ID = 'A3'"});
  EXPECT_FALSE(HasSignedActTipDc200(*dm_, "K"));
  EXPECT_FALSE(GetActTipDc200(*dm_, "K").empty());  // whatever its status
}

TEST_P(ActLists, SignedActsOfAPeriod) {
  const TDateTime jan1 = EncodeDate(2024, 1, 1), jan15 = EncodeDate(2024, 1, 15),
                  mar31 = EncodeDate(2024, 3, 31);
  EXPECT_TRUE(HasSignedActInPeriod(*dm_, "K", false, jan15, jan15));  // both ends included
  EXPECT_FALSE(HasSignedActInPeriod(*dm_, "K", false, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29)));
  EXPECT_TRUE(HasSignedActInPeriod(*dm_, "K", false, EncodeDate(2024, 3, 1), mar31));
  EXPECT_FALSE(HasSignedActInPeriod(*dm_, "K", true, EncodeDate(2024, 3, 1), mar31));
  EXPECT_EQ(Sorted(ListSignedActs(*dm_, "K", jan1, mar31)), (std::vector<std::string>{"A1", "A3"}));
  Exec(dm_->dbProjects(), {"UPDATE DOGOVOR SET DELETED = NULL WHERE ID = 'A1'"});
  EXPECT_EQ(ListSignedActs(*dm_, "K", jan1, jan15), (std::vector<std::string>{"A1"}));
}

TEST_P(CardsDb, SupplementsOfTheNewestMonth) {
  Row("'K', NULL, 1, '15', NULL, '10.01.2024', NULL, 105, 0, NULL, NULL");
  Row("'S1', 'K', 11, '15', '1', '28.04.2024', NULL, 105, 0, NULL, NULL");
  Row("'S2', 'K', 11, '15', '2', '02.05.2024', NULL, 105, 0, NULL, NULL");
  Row("'S3', 'K', 11, '15', '3', '20.05.2024', NULL, 102, 0, NULL, NULL");
  Row("'S4', 'K', 11, '15', '4', '30.05.2024', NULL, 105, 0, 100, NULL");   // kind 100 never counts
  Row("'S5', 'K', 11, '15', '5', '31.05.2024', NULL, 105, 1, NULL, NULL");  // in the bin
  using V = std::vector<std::string>;
  TSupplementList all = ListSupplements(*dm_, "K", "", false);
  EXPECT_EQ(all.first_id, "S3");
  EXPECT_EQ(all.ids, (V{"S3", "S2"}));
  TSupplementList signedOnly = ListSupplements(*dm_, "K", "", true);
  EXPECT_EQ(signedOnly.first_id, "S2");
  EXPECT_EQ(signedOnly.ids, (V{"S2"}));
  TSupplementList excluded = ListSupplements(*dm_, "K", "S3", false);
  EXPECT_EQ(excluded.ids, (V{"S2"}));
  TSupplementList none = ListSupplements(*dm_, "S1", "", false);
  EXPECT_EQ(none.first_id, "S1");
  EXPECT_EQ(none.ids, (V{"S1"}));
}

// Stored results with an additional-cost list: negative kind-4 items other
// than the returnable ones correct the direct costs and the equipment.
TEST_P(CardsDb, ResultCostSums) {
  const std::string list =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><LISTDOPZ><SOSTAVR>"
      // СР -10, МР -5, ОБ -7: direct +15, equipment +7.
      "<DPZ Def=\"П1\" TipZt=\"4\" Calculate=\"1\" Itogo=\"-10#-5#-7#\"/>"
      // Positive amounts correct nothing.
      "<DPZ Def=\"П2\" TipZt=\"4\" Calculate=\"1\" Itogo=\"50#0#3#\"/>"
      // Returnable, switched off, another kind: left out.
      "<DPZ Def=\"ВОЗВРАТСМР\" TipZt=\"4\" Calculate=\"1\" Itogo=\"-100#\"/>"
      "<DPZ Def=\"П3\" TipZt=\"4\" Itogo=\"-100#\"/>"
      "<DPZ Def=\"П4\" TipZt=\"2\" Calculate=\"1\" Itogo=\"-100#\"/>"
      "</SOSTAVR></LISTDOPZ>";
  const auto put = [&](const std::string& id, const char* dopz) {
    FbTransaction tr(dm_->dbProjects());
    FbStatement st(
        tr, "INSERT INTO RESULTAT (ID, SUMM_PR_ZATRAT, SUMM_NR, SUMM_OB, DOPZ) VALUES (?, 1000, 80, 200, ?)");
    st.Param(0).SetString(id);
    if (dopz)
      st.Param(1).SetString(dopz);
    else
      st.Param(1).SetNull();
    st.Execute();
    tr.Commit();
  };
  put("D1", list.c_str());
  put("D2", "<LISTDOPZ><SOSTAVR><DPZ");  // damaged list
  put("D3", nullptr);

  const TResultCostSums d1 = ReadResultCostSums(*dm_, "D1");
  EXPECT_DOUBLE_EQ(d1.direct, 1015);
  EXPECT_DOUBLE_EQ(d1.overheads, 80);
  EXPECT_DOUBLE_EQ(d1.equipment, 207);
  EXPECT_NE(d1.list_text.find("LISTDOPZ"), std::string::npos);
  // A damaged list still shows the stored figures.
  const TResultCostSums d2 = ReadResultCostSums(*dm_, "D2");
  EXPECT_DOUBLE_EQ(d2.direct, 1000);
  EXPECT_DOUBLE_EQ(d2.equipment, 200);
  const TResultCostSums d3 = ReadResultCostSums(*dm_, "D3");
  EXPECT_DOUBLE_EQ(d3.direct, 1000);
  const TResultCostSums none = ReadResultCostSums(*dm_, "nothing");
  EXPECT_DOUBLE_EQ(none.direct, 0);
  EXPECT_TRUE(none.list_text.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, CardsDb, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, ContractTitles, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, ActLists, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
