#include "prices/transport/tarif_gruza.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <pugixml.hpp>
#include <vector>

#include "core/errors.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "prices/tests/region_base_test_support.h"
#include "prices/transport/carriage_tariff_store.h"

namespace orven {
namespace {

TTransGrup SampleGroup(int nomer = 1, const char* code = "П1") {
  TTransGrup g;
  g.Nomer = nomer;
  g.NumGrp = code;
  g.Name = "Грунт";
  g.Tara = 0.5;
  g.Pogr = 1.5;
  g.V1 = 10;
  g.V2 = 12;
  g.V3 = 14;
  g.V4 = 16;
  g.V5 = 18;
  g.V6 = 20;
  g.V7 = 22;
  g.Adding71 = 1;
  g.Adding101 = 0.8;
  g.Adding201 = 0.5;
  g.CopyBaseColumns();
  return g;
}

TTarifGruza SampleSet(int edition) {
  TTarifGruza set;
  set.Edition = edition;
  set.Comment = "демо";
  set.Groups = {SampleGroup(1, "П1"), SampleGroup(53, "П39"), SampleGroup(63, "П34.1")};
  set.Groups[1].V1 = 11;
  set.Groups[1].KIspV = 0.9;
  set.Groups[1].ObAuto = "С311-1";
  set.Groups[1].CopyBaseColumns();
  return set;
}

std::string Bytes(const TTarifGruza& set) {
  TMemoryStream s;
  set.SaveToStream(s);
  return s.ToString();
}

TEST(CarriageFee, FeesByDistance) {
  const TTransGrup g = SampleGroup();
  struct Case {
    int edition;
    bool loading, tare;
    double distance, fee;
  };
  const Case kCases[] = {
      {20, true, true, 5, 6.00},    {20, true, true, 70, 22.00},   {20, true, true, 100, 25.00},
      {20, true, true, 500, 48.00}, {20, true, true, 1000, 94.00}, {20, true, true, 200, 33.00},
      {20, true, true, 65, 21.00},  {20, true, true, 0, 0},        {20, false, false, 0, 0},
      {20, false, false, 5, 4.00},  {20, false, true, 5, 4.50},    {1, true, true, 50, 18},
      {1, true, true, 60, 19},      {1, true, true, 45, 17},       {1, true, true, 100, 23},
      {0, true, true, 100, 25.00},  {150, true, true, 85, 23.50},
  };
  for (const auto& c : kCases)
    EXPECT_DOUBLE_EQ(CarriageFeeForDistance(g, c.edition, c.distance, {.Loading = c.loading, .Tare = c.tare}),
                     c.fee)
        << c.edition << " at " << c.distance << " km";
}

TEST(CarriageFee, BandsOfEveryDistanceAsTheDivisionGivesThem) {
  // The band of a distance is taken without dividing it by 10: at every
  // band boundary, its neighbours to the last bit and a fine grid, the fee
  // is the one of the band trunc(s / 10), to the bit, under both rules.
  TTransGrup g = SampleGroup();
  g.V3 = 14.37;
  g.V6 = 21.11;
  const double v[] = {0, g.V1, g.V2, g.V3, g.V4, g.V5, g.V6, g.V7};
  const auto byDivision = [&](double s) {
    const int k = static_cast<int>(std::trunc(s / 10));
    return RoundToDecimals(2, v[k] + (v[k + 1] - v[k]) / 10 * (s - 10 * k));
  };
  std::vector<double> distances;
  for (int m = 1; m <= 7; ++m) {
    double below = 10.0 * m, above = 10.0 * m;
    for (int step = 0; step < 8; ++step) {
      below = std::nextafter(below, 0.0);
      distances.push_back(below);
      distances.push_back(above);
      above = std::nextafter(above, 100.0);
    }
  }
  for (int i = 1000; i < 7000; ++i) distances.push_back(i / 100.0);
  for (double s : distances) {
    if (s < 10 || s >= 70) continue;
    EXPECT_EQ(CarriageFeeForDistance(g, 20, s), byDivision(s)) << s;
    if (s < 50) {
      EXPECT_EQ(CarriageFeeForDistance(g, 1, s), byDivision(s)) << s;
    }
  }
}

// The fee of a set as the tariff rules state it, step by step: the group's
// cap for the edition, then the fee of the capped distance with its loading
// and tare parts, rounded to 2 decimals.
double FeeByTheRules(const TTransGrup& g, int edition, double s) {
  const auto in = [&](std::initializer_list<int> list) {
    return std::find(list.begin(), list.end(), g.Nomer) != list.end();
  };
  double cap = 0;
  if (edition == 1) {
  } else if (edition >= 2 && edition <= 11) {
    if (in({53, 54})) cap = 50;
  } else if (edition == 12 || edition >= 100) {
    if (in({49, 53, 54, 66})) cap = 50;
    if (g.Nomer == 63) cap = 70;
  } else if (edition == 13) {
    if (in({53, 54})) cap = 50;
    if (in({49, 55, 63, 66})) cap = 100;
  } else if (edition >= 15 && edition <= 99) {
    if (g.Nomer == 53) cap = 50;
    if (in({49, 55, 63, 66})) cap = 100;
  } else {
    if (in({53, 54})) cap = 50;
  }
  if (cap > 0 && s > cap) s = cap;
  if (s == 0) return 0;
  const double l = g.Tara + g.Pogr;
  const double v[] = {0, g.V1, g.V2, g.V3, g.V4, g.V5, g.V6, g.V7};
  const auto band = [&](double d) {
    const int k = static_cast<int>(std::trunc(d / 10));
    return v[k] + (v[k + 1] - v[k]) / 10 * (d - 10 * k);
  };
  double fee = 0;
  if (s < 10) {
    fee = l + s * (g.V1 - l) / 10;
  } else if (edition == 1) {
    fee = s < 50 ? band(s) : g.V5 + (s - 50) / 10 * g.Adding71;
  } else if (s < 70) {
    fee = band(s);
  } else if (s == 70) {
    fee = g.V7;
  } else if (s <= 100) {
    fee = g.V7 + (s - 70) / 10 * g.Adding71;
  } else if (s <= 200) {
    fee = g.V7 + 3 * g.Adding71 + (s - 100) / 10 * g.Adding101;
  } else if (s <= 500) {
    fee = g.V7 + 3 * g.Adding71 + 10 * g.Adding101 + (s - 200) / 10 * g.Adding201;
  } else {
    const double f500 = g.V7 + 3 * g.Adding71 + 10 * g.Adding101 + 30 * g.Adding201;
    fee = l + s * (f500 - l) / 500;
  }
  return RoundToDecimals(2, fee);
}

TEST(CarriageFee, EveryEditionGroupAndDistanceAsTheRulesStateIt) {
  // The set's one-routine fee against the rules taken step by step, to the
  // bit: every edition rule, the groups with caps and others, and distances
  // at each bound of a band, a cap or a rule and their neighbours to the
  // last bit, and a grid between them.
  TTarifGruza set;
  for (int n : {1, 7, 48, 49, 50, 53, 54, 55, 56, 62, 63, 64, 66, 67, 1023, 1024, 5000, -2}) {
    TTransGrup& g = set.Groups.emplace_back(SampleGroup(n));
    const double f = 1 + (n % 13) / 7.0;
    g.Tara = 0.37 * f;
    g.Pogr = 1.13 * f;
    double* cols[] = {&g.V1, &g.V2, &g.V3, &g.V4, &g.V5, &g.V6, &g.V7};
    for (int c = 0; c < 7; ++c) *cols[c] = 9.71 * f + 2.03 * c * f;
    g.Adding71 = 1.01 * f;
    g.Adding101 = 0.77 * f;
    g.Adding201 = 0.49 * f;
  }
  set.IndexGroups();
  std::vector<double> distances;
  for (double bound : {0.0, 10.0, 20.0, 30.0, 40.0, 50.0, 60.0, 70.0, 100.0, 200.0, 500.0, 1000.0}) {
    double below = bound, above = bound;
    for (int step = 0; step < 6; ++step) {
      distances.push_back(below);
      distances.push_back(above);
      below = std::nextafter(below, -1.0);
      above = std::nextafter(above, 2000.0);
    }
  }
  for (int i = 1; i < 1500; ++i) distances.push_back(i * 0.07);
  distances.insert(distances.end(), {-5.0, -0.0, 1e6});
  for (int i = 0; i < 800; ++i) distances.push_back(105 + i * 1.37);
  int compared = 0;
  for (int edition : {-3, 0, 1, 2, 5, 11, 12, 13, 14, 15, 18, 19, 20, 99, 100, 150}) {
    set.Edition = edition;
    for (const TTransGrup& g : set.Groups) {
      for (double s : distances) {
        const double fee = set.CarriageFee(g.Nomer, s), expected = FeeByTheRules(g, edition, s);
        ASSERT_EQ(std::bit_cast<std::uint64_t>(fee), std::bit_cast<std::uint64_t>(expected))
            << "group " << g.Nomer << " under " << edition << " at " << s << ": " << fee << " / " << expected;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 500000);
  EXPECT_EQ(set.CarriageFee(2, 50), 0);  // no such group
}

TEST(CarriageFee, DistanceCapsByEdition) {
  struct Case {
    int group, edition;
    double distance, accepted;
  };
  constexpr Case kCases[] = {
      {53, 15, 80, 50},  {53, 15, 50, 50},   {63, 12, 90, 70}, {63, 150, 90, 70},  {63, 14, 90, 90},
      {63, 13, 90, 90},  {63, 13, 130, 100}, {54, 5, 60, 50},  {54, 15, 60, 60},   {49, 100, 60, 50},
      {53, 1, 300, 300}, {53, 0, 80, 50},    {53, -3, 80, 50}, {66, 20, 120, 100}, {1, 20, 900, 900},
  };
  for (const auto& c : kCases)
    EXPECT_DOUBLE_EQ(LimitDistanceForTariff(c.group, c.edition, c.distance), c.accepted)
        << c.group << " under " << c.edition << " at " << c.distance;
}

TEST(CarriageFee, GroupFeeRoundsExceptUnderEditionOne) {
  TTransGrup g = SampleGroup(53);
  g.CalcFee(15, 80);
  EXPECT_DOUBLE_EQ(g.Prinyato, 50);
  EXPECT_DOUBLE_EQ(g.TnKm, 18);
  g.V1 = 10.003;
  g.CalcFee(1, 5);
  EXPECT_DOUBLE_EQ(g.Prinyato, 5);
  EXPECT_DOUBLE_EQ(g.TnKm, 2 + 5 * (10.003 - 2) / 10);
  g.CalcFee(20, 5);
  EXPECT_DOUBLE_EQ(g.TnKm, 6);
}

TEST(CarriageTariffSet, WageLevelByEdition) {
  TTarifGruza set = SampleSet(17);
  set.Groups[0].V1M = 99;
  const std::string before = Bytes(set);
  set.ApplyWageLevel(2, 5000);
  EXPECT_EQ(Bytes(set), before);

  TTarifGruza e20 = SampleSet(20);
  e20.LevelZp = 7;
  e20.Groups[0].V1M = 99;
  e20.ApplyWageLevel(2, 5000);
  EXPECT_DOUBLE_EQ(e20.LevelZp, 7);
  EXPECT_DOUBLE_EQ(e20.Groups[0].V1M, 10);

  TTarifGruza e18 = SampleSet(18);
  e18.LevelZpC = 4000;
  e18.LevelZPM = 6000;
  for (TTransGrup& g : e18.Groups) {
    g.V7M = 32;
    g.V1M = 20;
  }
  e18.ApplyWageLevel(2, 5000);
  EXPECT_DOUBLE_EQ(e18.LevelZp, 5000);
  EXPECT_DOUBLE_EQ(e18.Groups[0].V7, 27);
  EXPECT_DOUBLE_EQ(e18.Groups[0].V1, 15);
  e18.ApplyWageLevel(1, 0);
  EXPECT_DOUBLE_EQ(e18.Groups[0].V7, 32);
  EXPECT_DOUBLE_EQ(e18.LevelZp, 5000);
  e18.ApplyWageLevel(2, 8000);  // beyond the M level: the same straight line
  EXPECT_DOUBLE_EQ(e18.Groups[0].V7, 42);
  e18.ApplyWageLevel(2, 4000.00005);
  EXPECT_DOUBLE_EQ(e18.Groups[0].V7, 22);
}

TEST(CarriageTariffSet, LookupsAndCopies) {
  TTarifGruza set = SampleSet(19);
  EXPECT_EQ(set.FindGroupByCode("  П39 ")->Nomer, 53);
  EXPECT_EQ(set.FindGroupByCode("   "), nullptr);
  EXPECT_EQ(set.FindGroupByCode("п39"), nullptr);
  EXPECT_EQ(set.FindGroup(63)->NumGrp, "П34.1");
  EXPECT_EQ(set.FindGroup(7), nullptr);
  set.FindGroupByCode("П39")->V6M = 288.81;
  TTarifGruza copy;
  copy.Assign(set);
  EXPECT_DOUBLE_EQ(copy.FindGroupByCode("П39")->V6M, 20);  // the copy's M columns are its base columns
  set.FindGroupByCode("П39")->V6M = 20;
  EXPECT_TRUE(copy.IsEqual(set));

  TTarifGruza other = SampleSet(20);
  other.CalcFeesForDistance(100);
  set.ApplyFeesFrom(other);
  EXPECT_DOUBLE_EQ(set.Groups[0].Prinyato, 100);
  EXPECT_DOUBLE_EQ(set.Groups[1].Prinyato, 50);  // group 53 is capped under edition 19
  set.ClearValues();
  EXPECT_EQ(set.Edition, 0);
  EXPECT_DOUBLE_EQ(set.Groups[0].V7, 0);
  EXPECT_DOUBLE_EQ(set.Groups[0].Prinyato, 100);
}

TEST(CarriageTariffSet, GroupsAreFoundByNumberAfterTheListChanges) {
  // The readers index the groups by number; a list changed afterwards is
  // still searched right: each step below must find what a walk through
  // the list finds.
  TTarifGruza set;
  set.Groups = {SampleGroup(5, "a"), SampleGroup(3, "b"), SampleGroup(7, "c"), SampleGroup(3, "d")};
  set.IndexGroups();
  const auto walk = [&](int n) -> const TTransGrup* {
    for (const TTransGrup& g : set.Groups)
      if (g.Nomer == n) return &g;
    return nullptr;
  };
  const struct {
    const char* step;
    std::function<void()> change;
  } kSteps[] = {
      {"indexed", [] {}},
      {"a number changed", [&] { set.Groups[0].Nomer = 9; }},
      {"the first of two removed", [&] { set.Groups.erase(set.Groups.begin() + 1); }},
      {"a number beyond the index added", [&] { set.Groups.push_back(SampleGroup(5000, "e")); }},
      {"a negative number added", [&] { set.Groups.push_back(SampleGroup(-2, "f")); }},
      {"copied through its stream", [&] { set.Assign(TTarifGruza(set)); }},
      {"cleared", [&] { set.Clear(); }},
  };
  for (const auto& step : kSteps) {
    step.change();
    for (int n : {-2, 0, 3, 5, 7, 9, 5000, 5001}) {
      const TTransGrup* want = walk(n);
      EXPECT_EQ(set.FindGroup(n), want) << step.step << ", group " << n;
    }
  }
}

TEST(CarriageTariffSet, StreamAndXmlRoundTrips) {
  TTarifGruza set = SampleSet(20);
  set.LevelZp = 1.5;
  set.CalcFeesForDistance(35);
  TMemoryStream s;
  set.SaveToStream(s);
  s.SetPosition(0);
  TTarifGruza back;
  back.LoadFromStream(s);
  EXPECT_EQ(Bytes(back), Bytes(set));

  pugi::xml_document doc;
  set.SaveToXml(doc.append_child("GRUZ"));
  EXPECT_STREQ(doc.child("GRUZ").child("TR1").attribute("NumGrp").value(), "П39");
  TTarifGruza fromXml;
  ASSERT_TRUE(fromXml.LoadFromXml(doc.child("GRUZ")));
  EXPECT_TRUE(fromXml.IsEqual(set));
  doc.child("GRUZ").attribute("COMMENT").set_value("");
  fromXml.LoadFromXml(doc.child("GRUZ"));
  EXPECT_EQ(fromXml.Comment, "на 1.03.2019 г. (вып №3 за 2019г.)");
  EXPECT_FALSE(fromXml.LoadFromXml(pugi::xml_node()));
  EXPECT_TRUE(fromXml.Groups.empty());
}

TEST(CarriageTariffSet, DamagedFormsLeaveTheSetAsItWas) {
  const std::string bytes = Bytes(SampleSet(20));
  std::string hugeCount = bytes;
  hugeCount[10] = '\x7F';  // block 1: 2 tag + 4 length + 4 edition, then the count's first byte
  hugeCount[11] = '\x7F';
  hugeCount[12] = '\x7F';
  hugeCount[13] = '\x00';
  for (const std::string& damaged : {bytes.substr(0, 300), bytes.substr(0, bytes.size() - 1), hugeCount}) {
    TTarifGruza set = SampleSet(5);
    const std::string before = Bytes(set);
    TMemoryStream s(damaged);
    EXPECT_THROW(set.LoadFromStream(s), EReadError);
    EXPECT_EQ(Bytes(set), before);
  }
  pugi::xml_document doc;
  SampleSet(20).SaveToXml(doc.append_child("GRUZ"));
  doc.child("GRUZ").child("TR2").attribute("V3").set_value("x");
  TTarifGruza set = SampleSet(5);
  const std::string before = Bytes(set);
  EXPECT_THROW(set.LoadFromXml(doc.child("GRUZ")), EInvalid);
  EXPECT_EQ(Bytes(set), before);
}

// --- The region base's rows -------------------------------------------------------

class MemoryTariffStore final : public TCarriageTariffStore {
 public:
  std::optional<TCarriageTariffRow> ReadTariff(int code) override {
    if (code <= 0) return rows.empty() ? std::nullopt : std::optional(rows.rbegin()->second);
    const auto it = rows.find(code);
    return it == rows.end() ? std::nullopt : std::optional(it->second);
  }
  bool WriteParam4(int code, std::string_view blob) override {
    const auto it = rows.find(code);
    if (it == rows.end()) return false;
    it->second.Param4 = blob;
    return true;
  }
  std::map<int, TCarriageTariffRow> rows;
};

TEST(CarriageTariffRows, SaveMasksTheHeaderWithTheInjectedWord) {
  MemoryTariffStore store;
  store.rows[20] = {20, "", "ru", "ua"};
  SaveCarriageTariffs(SampleSet(20), store, [] { return std::uint16_t{0xBEEF}; });
  const std::string& blob = store.rows[20].Param4;
  ASSERT_GT(blob.size(), 20u);
  EXPECT_EQ(static_cast<unsigned char>(blob[0]), 0xEF);
  EXPECT_EQ(static_cast<unsigned char>(blob[1]), 0xBE);
  std::string plain = blob;
  RestoreZlibHeader(plain);
  EXPECT_EQ(ZlibInflate(plain, kMaxTariffSetBytes), Bytes(SampleSet(20)));

  TTarifGruza set;
  ASSERT_TRUE(LoadCarriageTariffs(set, store, 20, 1));
  EXPECT_EQ(set.Comment, "ua");
  EXPECT_EQ(set.Groups.size(), 3u);
}

TEST(CarriageTariffRows, MissingRowOnSaveIsReported) {
  MemoryTariffStore store;
  EXPECT_THROW(SaveCarriageTariffs(SampleSet(20), store, [] { return std::uint16_t{1}; }), EInvalid);
}

TEST(CarriageTariffRows, LoadTakesTheNewestAndKeepsTheSetOnShortOrDamagedBlobs) {
  MemoryTariffStore store;
  store.rows[18] = {18, "", "e18", ""};
  store.rows[19] = {19, "", "e19", ""};
  SaveCarriageTariffs(SampleSet(18), store, [] { return std::uint16_t{7}; });
  SaveCarriageTariffs(SampleSet(19), store, [] { return std::uint16_t{7}; });
  TTarifGruza set;
  ASSERT_TRUE(LoadCarriageTariffs(set, store, 0, 0));
  EXPECT_EQ(set.Edition, 19);
  EXPECT_DOUBLE_EQ(set.FindGroupByCode("П39")->V6M, 288.81);
  EXPECT_FALSE(LoadCarriageTariffs(set, store, 5, 0));

  const std::string before = Bytes(set);
  store.rows[18].Param4 = std::string(20, 'x');
  EXPECT_FALSE(LoadCarriageTariffs(set, store, 18, 0));
  EXPECT_EQ(Bytes(set), before);
  store.rows[18].Param4 = std::string(64, 'x');
  EXPECT_THROW(LoadCarriageTariffs(set, store, 18, 0), EInvalid);
  EXPECT_EQ(Bytes(set), before);
  // A whole zlib stream whose content is no tariff set.
  std::string garbage(200, '\x05');
  for (std::size_t i = 2; i < garbage.size(); ++i) garbage[i] = static_cast<char>(i * 37 % 251);
  store.rows[18].Param4 = ZlibCompressBest(garbage);
  ASSERT_GT(store.rows[18].Param4.size(), 20u);
  EXPECT_THROW(LoadCarriageTariffs(set, store, 18, 0), EInvalid);
  EXPECT_EQ(Bytes(set), before);
  // A stream that would inflate past the cap.
  EXPECT_THROW(ZlibInflate(ZlibCompressBest(std::string(5000, 'a')), 1000), EInvalid);
}

class FbTariffRows : public prices_test::RegionBaseTest {
 protected:
  void SetUp() override {
    RegionBaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (auto [code, current] : {std::pair{1, 1}, std::pair{17, 1}, std::pair{20, 1}, std::pair{21, 0}}) {
      FbTransaction tr(db());
      FbStatement q(tr, "INSERT INTO TARIFTR (FCODE, LCODE, COMMENT, COMMENTUA) VALUES (:C, :L, :R, :U)");
      q.Param("C").SetInt32(code);
      q.Param("L").SetInt32(current);
      q.Param("R").SetString("редакция " + std::to_string(code));
      q.Param("U").SetString("редакція " + std::to_string(code));
      q.Execute();
      tr.Commit();
    }
  }
};

TEST_P(FbTariffRows, SavedAndLoadedByCodeAndNewest) {
  TFbCarriageTariffStore store(db());
  for (int code : {1, 17, 20, 21}) {
    TTarifGruza set = SampleSet(code);
    SaveCarriageTariffs(set, store, [] { return std::uint16_t{0x1234}; });
  }
  TTarifGruza set;
  ASSERT_TRUE(LoadCarriageTariffs(set, store, 0, 1));
  EXPECT_EQ(set.Edition, 20);  // 21 is not current
  EXPECT_EQ(set.Comment, "редакція 20");
  // Every group comes back as it was saved, and is found by its number.
  TTarifGruza saved = SampleSet(20);
  saved.Comment = set.Comment;
  EXPECT_EQ(Bytes(set), Bytes(saved));
  ASSERT_NE(set.FindGroup(53), nullptr);
  EXPECT_DOUBLE_EQ(set.FindGroup(53)->V1, 11);
  ASSERT_TRUE(LoadCarriageTariffs(set, store, 21, 0));
  EXPECT_EQ(set.Edition, 21);
  EXPECT_EQ(set.Comment, "редакция 21");
  EXPECT_FALSE(LoadCarriageTariffs(set, store, 99, 0));
  const std::optional<TCarriageTariffRow> row = store.ReadTariff(17);
  ASSERT_TRUE(row);
  EXPECT_EQ(static_cast<unsigned char>(row->Param4[0]), 0x34);
  EXPECT_EQ(static_cast<unsigned char>(row->Param4[1]), 0x12);
  set.Edition = 30;
  EXPECT_THROW(SaveCarriageTariffs(set, store, [] { return std::uint16_t{1}; }), EInvalid);
}

INSTANTIATE_TEST_SUITE_P(Modes, FbTariffRows,
                         ::testing::Values(db_test::DbMode::kEmbedded, db_test::DbMode::kServer),
                         db_test::ModeName);

}  // namespace
}  // namespace orven
