#include "prices/wages/tarif_pnr.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "calc/engine/tariff_code.h"
#include "core/errors.h"

namespace orven {
namespace {

const TWageGroupFigures kBase{23812.34, 3.8, 166.83};

double RateOf(const TTarifPnr& p, const char* code, int list = 0) {
  const TDefTarif1* e = p.FindTariff(code, list);
  return e ? e->Rate : -1;
}

TTarifPnr Built(bool flat, TPnrGroups groups = {kBase, kBase, kBase, {kBase, kBase, kBase}}) {
  TTarifPnr p;
  p.ApplyParameters(groups, {.Flat = flat});
  return p;
}

TEST(TarifPnr, RepresentativeNumbers) {
  struct Case {
    int family;
    double grade;
    int number;
  };
  constexpr Case kCases[] = {{0, 1, 109}, {0, 2, 127},   {0, 5, 117},  {0, 7, 128}, {0, 8, 128},
                             {0, 9, 109}, {1, 1, 203},   {1, 2, 204},  {1, 4, 211}, {1, 6, 201},
                             {2, 3, 306}, {2, 7, 317},   {2, 0, 303},  {4, 5, 117}, {6, 2, 127},
                             {3, 5, 109}, {0, 2.5, 127}, {0, 3.5, 118}};
  for (const auto& c : kCases)
    EXPECT_EQ(TariffNumberForGrade(c.family, c.grade), c.number) << c.family << " " << c.grade;
}

TEST(TarifPnr, NewTariffsAreEmptyWithTheirMiningGrids) {
  const TTarifPnr p;
  EXPECT_TRUE(p.MainList.empty());
  EXPECT_EQ(p.FindTariff("ТСП1-117", 0), nullptr);
  EXPECT_DOUBLE_EQ(p.MiningGrids[1].MonthlyWage, 11639.17);
  EXPECT_DOUBLE_EQ(p.MiningGrids[1].MonthHours, 125.5);
  EXPECT_DOUBLE_EQ(p.MiningGrids[0].Rate(38), 36.31);  // 6057.43 / 166.83
}

TEST(TarifPnr, RebuildFromWagesByGrade) {
  const TTarifPnr p = Built(false);
  const TRazriad base = MakeRazriadGos(0);
  TRazriad r260543(TRazriadKind::R260543);
  r260543.ApplyAverageWage(false, kBase.Wage, kBase.Grade, kBase.Hours);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-117"), base.RateForGrade(5.0));
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-128"), base.RateForGrade(7.0));
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-130"), r260543.RateForGrade(6.0));
  EXPECT_EQ(p.MainList.size(), 22u + 54u + 72u);
  EXPECT_EQ(p.MiningLists[2].size(), 21u);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП3-999"), RateOf(p, "ТСП1-109"));  // falls back
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-130", 1), RateOf(p, "ТСП1-109"));
}

TEST(TarifPnr, FlatRebuildGivesOneRatePerGroupAndSkipsZeroHours) {
  TPnrGroups groups{kBase, {10000, 3, 100}, kBase, {kBase, TWageGroupFigures{5000, 3.8, 0}, kBase}};
  const TTarifPnr p = Built(true, groups);
  for (int n = 201; n <= 254; ++n) EXPECT_DOUBLE_EQ(RateOf(p, ("ТСП2-" + std::to_string(n)).c_str()), 100);
  EXPECT_TRUE(p.MiningLists[1].empty());
  EXPECT_DOUBLE_EQ(p.Groups.Mining[1].Wage, 0);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-130"), 142.73);
}

TEST(TarifPnr, OldFilesGetPrefixesAndMissingCodes) {
  pugi::xml_document doc;
  pugi::xml_node n = doc.append_child("P");
  int i = 0;
  const auto add = [&](const char* prefix, const char* ti, const char* rate) {
    pugi::xml_node row = n.append_child((std::string(prefix) + std::to_string(i++)).c_str());
    row.append_attribute("TI").set_value(ti);
    row.append_attribute("TS").set_value(rate);
  };
  add("TR", "211", "40");
  add("TR", "204", "22");
  add("TR", "400", "7");
  add("TR", "109", "30");
  add("POV", "127", "55");
  TTarifPnr p;
  ASSERT_TRUE(p.LoadFromXml(n, true));
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП2-211"), 40);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-400"), 7);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП2-209"), 22);  // grade 2: the rate of ТСП2-204
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП2-218"), 22);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-127", 1), 55);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-118", 1), 30);            // its own representative is missing: ТСП1-109
  EXPECT_EQ(p.FindTariff("ТСП1-130", 0)->Code, "ТСП1-109");  // 130 is never added
  EXPECT_FALSE(p.FillMissingTariffs());
}

TEST(TarifPnr, CopyPartTouchesOnlyItsPart) {
  TTarifPnr target = Built(false);
  TTarifPnr source = Built(true, {{1000, 3.8, 10}, {2000, 3.8, 10}, {3000, 3.8, 10}, {kBase, kBase, kBase}});
  source.CommentE = "E";
  const TTarifPnr before = target;
  target.CopyPart(source, 2);
  EXPECT_DOUBLE_EQ(RateOf(target, "ТСП2-211"), 200);
  EXPECT_DOUBLE_EQ(RateOf(target, "ТСП1-117"), RateOf(before, "ТСП1-117"));
  EXPECT_DOUBLE_EQ(RateOf(target, "ТСП3-305"), RateOf(before, "ТСП3-305"));
  EXPECT_EQ(target.MiningLists[0].size(), before.MiningLists[0].size());
  EXPECT_DOUBLE_EQ(target.Groups.E.Wage, 2000);
  EXPECT_DOUBLE_EQ(target.Groups.Main.Wage, kBase.Wage);
  EXPECT_EQ(target.CommentE, "E");

  TTarifPnr whole;
  whole.CopyPart(source, 0);
  EXPECT_TRUE(whole.Equals(source));
  TTarifPnr part;
  part.ApplyParametersToPart({{1000, 3.8, 10}, {2000, 3.8, 10}, {3000, 3.8, 10}, {}}, {.Flat = true}, 3);
  EXPECT_DOUBLE_EQ(RateOf(part, "ТСП3-305"), 300);
  EXPECT_EQ(part.FindTariff("ТСП2-211", 0), nullptr);
}

TEST(TarifPnr, SettersAndMiningRebuild) {
  TTarifPnr p = Built(false);
  p.SetTariffValue("ТСП2-211", 0, 12.5);
  p.SetTariffValue("ТСП1-200", 2, 3);
  p.SetRate130(77);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП2-211"), 12.5);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-200", 2), 3);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-130"), 77);
  EXPECT_EQ(p.IndexOfTariff("ТСП1-109"), 0);
  p.MiningGrids[2].ApplyAverageWage(false, 9000, 3.8, 150);
  p.RebuildMiningList(3);
  EXPECT_DOUBLE_EQ(p.Groups.Mining[2].Wage, 9000);
  EXPECT_DOUBLE_EQ(RateOf(p, "ТСП1-117", 3), p.MiningGrids[2].RateForGrade(5));
}

TEST(TarifPnr, XmlRoundTripAndFailedLoad) {
  TTarifPnr p = Built(false);
  p.Comment = "main";
  p.CommentOut = "out";
  p.MainList[3].Coefficient = 1.5;
  pugi::xml_document doc;
  p.SaveToXml(doc.append_child("P"));
  TTarifPnr back;
  ASSERT_TRUE(back.LoadFromXml(doc.child("P"), false));
  EXPECT_TRUE(back.Equals(p));

  doc.child("P").child("TR5").attribute("TS").set_value("x1");
  TTarifPnr kept = Built(true);
  const TTarifPnr before = kept;
  EXPECT_THROW(kept.LoadFromXml(doc.child("P"), false), EInvalid);
  EXPECT_TRUE(kept.Equals(before));
}

}  // namespace
}  // namespace orven
