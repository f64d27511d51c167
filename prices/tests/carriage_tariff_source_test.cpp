#include "prices/transport/carriage_tariff_source.h"

#include <gtest/gtest.h>

#include <map>

#include "core/errors.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "prices/tests/region_base_test_support.h"

namespace orven {
namespace {

class RowStore final : public TCarriageTariffStore {
 public:
  std::optional<TCarriageTariffRow> ReadTariff(int code) override {
    const auto it = rows.find(code);
    return it == rows.end() ? std::nullopt : std::optional(it->second);
  }
  bool WriteParam4(int, std::string_view) override { return false; }
  std::map<int, TCarriageTariffRow> rows;
};

std::filesystem::path DemoSource() {
  return std::filesystem::path(ORVEN_TEST_DATA_DIR) / ".." / ".." / ".." / "data" / "demo" /
         "carriage_tariffs.json";
}

double Fee(const TTarifGruza& set, int group, double distance) {
  const TTransGrup* g = set.FindGroup(group);
  if (!g) return -1;
  return CarriageFeeForDistance(*g, set.Edition, LimitDistanceForTariff(group, set.Edition, distance));
}

TEST(DemoCarriageTariffs, EveryEditionRuleRunsFromTheRegionRows) {
  RowStore store;
  for (const TCarriageTariffEdition& e : ReadCarriageTariffSourceFile(DemoSource())) {
    EXPECT_NE(e.Comment.find("придуманы"), std::string::npos) << e.Set.Edition;
    EXPECT_NE(e.CommentUa.find("вигадані"), std::string::npos) << e.Set.Edition;
    store.rows[e.Set.Edition] = CarriageTariffRowOf(e, [] { return std::uint16_t{0x1234}; });
  }
  ASSERT_EQ(store.rows.size(), 3u);
  TTarifGruza first, below18, recent;
  ASSERT_TRUE(LoadCarriageTariffs(first, store, 1, 0));
  ASSERT_TRUE(LoadCarriageTariffs(below18, store, 15, 1));
  ASSERT_TRUE(LoadCarriageTariffs(recent, store, 20, 0));
  EXPECT_EQ(below18.Comment, "Демо: тарифи 15-ї редакції (вигадані)");
  struct Case {
    const TTarifGruza* set;
    int group;
    double distance, fee;
  };
  const Case kCases[] = {
      {&first, 1, 50, 18},                       // the first edition's own bands
      {&below18, 53, 80, Fee(below18, 53, 50)},  // capped at 50 km
      {&recent, 1, 5, 6},
      {&recent, 1, 70, 22},
      {&recent, 1, 100, 25},
      {&recent, 1, 500, 48},
      {&recent, 1, 1000, 94},
  };
  for (const Case& c : kCases)
    EXPECT_DOUBLE_EQ(Fee(*c.set, c.group, c.distance), c.fee) << c.set->Edition << " at " << c.distance;
  EXPECT_NE(Fee(below18, 53, 80), Fee(below18, 1, 80));
}

TEST(DemoCarriageTariffs, ADamagedSourceIsNamed) {
  EXPECT_THROW(
      ReadCarriageTariffSource("{\"editions\": [{\"code\": 1, \"groups\": [{\"nomer\": 1, \"v\": [1]}]}]}"),
      EInvalid);
  EXPECT_THROW(ReadCarriageTariffSource("not json"), EInvalid);
}

class SeededRegionBase : public prices_test::RegionBaseTest {
 protected:
  int Rows() {
    FbTransaction tr(db());
    FbStatement q(tr, "SELECT COUNT(*) FROM TARIFTR");
    q.Execute();
    const int n = q.Fetch() ? q.Column(0).AsInt32() : -1;
    q.Close();
    tr.Commit();
    return n;
  }
};

TEST_P(SeededRegionBase, TheDemoEditionsAreAddedOnceAndPriceFreight) {
  {
    // The user's own edition 15 is there first and stays.
    FbTransaction tr(db());
    FbStatement q(tr, "INSERT INTO TARIFTR (FCODE, LCODE, COMMENT) VALUES (15, 0, :C)");
    q.Param("C").SetString("своя");
    q.Execute();
    tr.Commit();
  }
  const std::filesystem::path dataDir = DemoSource().parent_path().parent_path();
  EXPECT_EQ(SeedDemoCarriageTariffs(db(), dataDir), 2);
  const TRandomWord random = [] { return std::uint16_t{0x1234}; };
  EXPECT_EQ(SeedCarriageTariffs(db(), ReadCarriageTariffSourceFile(DemoSource()), random), 0);
  EXPECT_EQ(Rows(), 3);
  TFbCarriageTariffStore store(db());
  TTarifGruza newest;
  ASSERT_TRUE(LoadCarriageTariffs(newest, store, 0, 0));
  EXPECT_EQ(newest.Edition, 20);
  EXPECT_DOUBLE_EQ(Fee(newest, 1, 70), 22);
  TTarifGruza own;
  EXPECT_FALSE(LoadCarriageTariffs(own, store, 15, 0));  // no tariffs of its own yet
  EXPECT_EQ(store.ReadTariff(15)->Comment, "своя");
}

INSTANTIATE_TEST_SUITE_P(Modes, SeededRegionBase,
                         ::testing::Values(db_test::DbMode::kEmbedded, db_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
