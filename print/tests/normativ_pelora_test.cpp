// The customer's cost-breakdown table: its figures from the workshop norms,
// its cells, and the norms read from a real reference database.
#include "print/builders/normativ_pelora.h"

#include <gtest/gtest.h>

#include "core/number/locale_state.h"
#include "db/tests/db_test_support.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "platform/fb/fb_transaction.h"
#include "users/reference_database.h"

namespace orven {
namespace {

TNormativ WorkedNorms() {
  TNormativ n;
  n.ID = "W1";
  n.HUMANHOUR = 50.5;
  n.DOPZP = 10;
  n.SOCIAL = 22;
  n.ZVV = 30;
  n.TRANSPORT = 5;
  return n;
}

class NormativPeloraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLocaleSeparators(".", ",", ".");
    TProjectOptions& po = project_.Options();
    po.RounderVartistVsego = 2;
    po.RounderTrudVsegoR = 2;
    po.PricesDate = EncodeDate(2024, 5, 1);
    po.FLanguage = 1;
    TKvDocument& root = project_.Root();
    TDocumentChangeScope scope(root);
    TZatratNakop& acc = root.EditTotals(scope);
    acc.Blocks[0][nakop::TRUD] = 100;
    acc.Blocks[0][nakop::MT] = 1000;
  }
  void TearDown() override { ResetLocaleSeparators(); }

  TProject project_;
};

TEST_F(NormativPeloraTest, TheWorkedExampleRowByRow) {
  TNormativPelora table;
  TDateTime asked = 0;
  table.Fill(&project_.Root(), &project_.Root(), [&](const TKvDocument&, TDateTime date, TNormativ& n) {
    asked = date;
    n = WorkedNorms();
  });
  EXPECT_EQ(asked, EncodeDate(2024, 5, 1)) << "norms valid at the price date";
  EXPECT_DOUBLE_EQ(table.Wages, 5050.00);
  EXPECT_DOUBLE_EQ(table.AddWages, 505.00);
  EXPECT_DOUBLE_EQ(table.Social, 1222.10);
  EXPECT_DOUBLE_EQ(table.Overheads, 1515.00);
  EXPECT_DOUBLE_EQ(table.Total, 8292.10);
  EXPECT_DOUBLE_EQ(table.HourAddWages, 5.05);
  EXPECT_DOUBLE_EQ(table.HourSocial, 12.22);
  EXPECT_DOUBLE_EQ(table.HourOverheads, 15.15);
  EXPECT_DOUBLE_EQ(table.HourTotal, 82.92);

  const std::vector<std::vector<std::string>> rows = {
      {"Найменування витрат", "Одиниця виміру", "Вартість", "Всього", "H"},
      {"Всього трудомісткість", "люд/год", "", "100.00", ""},
      {"Заробітна плата", "грн", "50.500000", "5,050.00", ""},
      {"Додаткова заробітна плата - 10.000000% від ЗП", "грн", "5.05", "505.00", ""},
      {"Відрахування на соц.страхування - 22.000000% від ЗП+Дод.ЗП", "грн", "12.22", "1,222.10", ""},
      {"Загальновиробничі витрати - 30.000000% від ЗП", "грн", "15.15", "1,515.00", ""},
      {"Разом", "грн", "82.92", "8,292.10", "I"},
      {"Матерiали", "грн", "", "1,000.00", ""},
      {"Транспортно-заготівельні - 5.000000% від вартості матеріалів", "грн", "", "50.00", ""},
      {"Матеріали з ТЗВ", "грн", "", "1,050.00", ""},
      {"Разом з матеріалами", "грн", "", "9,342.10", "I"},
  };
  for (int r = 0; r <= 10; ++r)
    for (int c = 1; c <= 5; ++c)
      EXPECT_EQ(table.GetCellText(r, c), rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c - 1)])
          << r << "," << c;
  EXPECT_EQ(table.GetCellText(11, 1), "");
}

TEST_F(NormativPeloraTest, WithoutNormsOrBefore2000EveryCellIsEmpty) {
  const auto norms = [](const TKvDocument&, TDateTime, TNormativ& n) { n = WorkedNorms(); };
  const auto none = [](const TKvDocument&, TDateTime, TNormativ&) {};
  TNormativPelora empty;
  empty.Fill(&project_.Root(), &project_.Root(), none);
  EXPECT_EQ(empty.GetCellText(0, 1), "");

  project_.Options().PricesDate = EncodeDate(1999, 12, 31);
  TNormativPelora old;
  old.Fill(&project_.Root(), &project_.Root(), norms);
  EXPECT_EQ(old.GetCellText(2, 4), "");
  EXPECT_TRUE(old.NormsId().empty());

  TNormativPelora missing;
  missing.Fill(nullptr, &project_.Root(), norms);
  EXPECT_EQ(missing.GetCellText(0, 5), "");
}

class WorkshopNorms : public db_test::PrgDbTest {};

TEST_P(WorkshopNorms, TheLatestRowNotAfterTheDateOfTheCompany) {
  FbDatabase db = FbDatabase::Create(Params("reference.fdb"));
  {
    FbTransaction tr(db);
    CreateReferenceSchema(tr);
    tr.Commit();
  }
  db_test::Exec(
      db, {"INSERT INTO WORKSHOP (ID, COMPANY, PERIOD, HUMANHOUR, DOPZP, ZVV, TRANSPORT, SOCIAL, PRIM) "
           "VALUES ('A', 'C1', '2023-01-01', 40, 8, 25, 4, 22, 'old')",
           "INSERT INTO WORKSHOP (ID, COMPANY, PERIOD, HUMANHOUR, DOPZP, ZVV, TRANSPORT, SOCIAL) "
           "VALUES ('B', 'C1', '2024-01-01', 50.5, 10, 30, 5, 22)",
           "INSERT INTO WORKSHOP (ID, COMPANY, PERIOD, HUMANHOUR) VALUES ('C', 'C1', '2025-01-01', 60)",
           "INSERT INTO WORKSHOP (ID, COMPANY, PERIOD, HUMANHOUR) VALUES ('D', 'C2', '2024-01-01', 70)"});
  TNormativ n;
  ReadWorkshopNorms(db, "C1", EncodeDate(2024, 6, 1), n);
  EXPECT_EQ(n.ID, "B");
  EXPECT_DOUBLE_EQ(n.HUMANHOUR, 50.5);
  EXPECT_DOUBLE_EQ(n.PERIOD, EncodeDate(2024, 1, 1));
  ReadWorkshopNorms(db, "C1", EncodeDate(2023, 3, 1), n);
  EXPECT_EQ(n.ID, "A");
  EXPECT_EQ(n.PRIM, "old");
  ReadWorkshopNorms(db, "C1", EncodeDate(2022, 3, 1), n);
  EXPECT_EQ(n.ID, "") << "no row valid yet";
  ReadWorkshopNorms(db, "' OR ''='", EncodeDate(2024, 6, 1), n);
  EXPECT_EQ(n.ID, "") << "the company is a value, not SQL";

  // A base without the table (made before it existed) reads as no norms.
  db_test::Exec(db, {"DROP TABLE WORKSHOP"});
  ReadWorkshopNorms(db, "C1", EncodeDate(2024, 6, 1), n);
  EXPECT_EQ(n.ID, "");
  db.Drop();
}

INSTANTIATE_TEST_SUITE_P(Modes, WorkshopNorms,
                         ::testing::Values(db_test::DbMode::kEmbedded, db_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
