#include "prices/wages/tariff_grids.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "calc/engine/tariff_code.h"
#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "prices/wages/razriad_ids.h"
#include "prices/wages/work_kinds.h"

namespace orven {
namespace {

// A set whose tables each answer a rate of their own, so that a lookup
// shows which table it read.
_uTCollectionRaz MarkedSet() {
  _uTCollectionRaz set;
  set.Pnr.ApplyParameters({{2000, 3.8, 100}, {3000, 3.8, 100}, {4000, 3.8, 100}, {}}, {.Flat = true});
  set.Pnr.SetTariffValue("ТСП1-117", 1, 51);
  set.Pnr.SetTariffValue("ТСП1-117", 2, 52);
  set.Pnr.SetTariffValue("ТСП1-117", 3, 53);
  set.Pnr.FillMissingTariffs();  // a stored set is always complete
  double rate = 10;
  for (TRazriad* t : {&set.GridBase,
                      &set.GridMinProm,
                      &set.GridMinPromVred,
                      &set.GridVerho,
                      &set.GridVodolazy,
                      &set.GridShahtPod0,
                      &set.GridShahtPod1,
                      &set.GridShahtPod2,
                      &set.GridShahtPov,
                      &set.GridShahtStvol,
                      &set.Grid260543,
                      &set.Grid260519,
                      &set.GridMachinists,
                      &set.GridLvov,
                      &set.GridLift,
                      &set.GridServiceSurface,
                      &set.GridServiceUnderground,
                      &set.GridDutySurface,
                      &set.GridDutyUnderground,
                      &set.GridDutyOpenPit,
                      &set.GridUranPov,
                      &set.GridUranPod,
                      &set.Pnr.MiningGrids[0],
                      &set.Pnr.MiningGrids[1],
                      &set.Pnr.MiningGrids[2]}) {
    t->ApplyAverageWage(true, rate * 100, 3.8, 100);
    rate += 1;
  }
  return set;
}

TEST(TariffGrids, TariffCodesReadTheirGrids) {
  const _uTCollectionRaz set = MarkedSet();
  struct Case {
    const char* code;
    int ctx;
    double rate;
  };
  const Case kCases[] = {
      {"ТС1-3-8", 0, 12},  // GridMinPromVred
      {"ТСО-4", 0, 10},    {"ТС1-3-O", 0, 12},  {"ТС7", 0, 10},      {"ТС32-4", 0, 11},   {"ТС2-2", 0, 13},
      {"ТС3-2", 0, 14},    {"ТС8-4", 0, 15},    {"ТС10-4", 0, 17},   {"ТС6-4", 0, 18},    {"ТС7-4", 0, 19},
      {"ТС5-4", 0, 20},    {"ТС11-4", 0, 21},   {"ТС13-4", 0, 23},   {"ТС12-4", 0, 24},   {"ТС27-4", 0, 29},
      {"ТС70-4", 0, 30},   {"ТС72-4", 0, 31},   {"ТС41-4", 0, 32},   {"ТС43-4", 0, 34},   {"ТСП4-800", 0, 10},
      {"ТСП1-117", 0, 20}, {"ТСП1-117", 1, 51}, {"ТСП1-117", 3, 53}, {"ТСП1-130", 2, 20}, {"ТСП2-211", 0, 30},
      {"ТСП3-305", 0, 40}, {"ТСП3-999", 0, 20}, {"ТС99-4", 0, 10},
  };
  for (const auto& c : kCases)
    EXPECT_DOUBLE_EQ(set.RateForTariffCode(c.code, c.ctx), c.rate) << c.code << " " << c.ctx;
}

TEST(TariffGrids, CodeKindsOfCommissioningCodes) {
  const _uTCollectionRaz set;
  EXPECT_EQ(set.KindOfTariffCode("ТСП1-117", 1), 28);
  EXPECT_EQ(set.KindOfTariffCode("ТСП1-117", 0), 7);
  for (int ctx : {0, 1, 2, 3}) EXPECT_EQ(set.KindOfTariffCode("ТСП1-130", ctx), 8);
}

TEST(TariffGrids, WorkKindsReadTheirGrids) {
  const _uTCollectionRaz set = MarkedSet();
  struct Case {
    int kind;
    double rate;
  };
  const Case kCases[] = {{1, 10},  {2, 11},  {32, 11}, {3, 12},  {4, 13},  {6, 14},  {10, 18}, {11, 18},
                         {12, 19}, {13, 15}, {16, 22}, {17, 22}, {18, 21}, {20, 24}, {21, 23}, {23, 25},
                         {27, 29}, {70, 30}, {72, 31}, {99, 10}, {19, 30}, {22, 40}, {33, 51}, {34, 52}};
  for (const auto& c : kCases) EXPECT_DOUBLE_EQ(set.RateForGrade(c.kind, 5.0), c.rate) << c.kind;
  EXPECT_EQ(WorkKindToCodeKind(33), 31);
  EXPECT_EQ(WorkKindToCodeKind(32), 2);
  EXPECT_TRUE(WorkKindName(10, 0).empty());
  EXPECT_EQ(TariffGridPhrase(10, 1), TariffGridPhrase(1, 1));
}

TEST(TariffGrids, CommissioningStaffByTrialWage) {
  _uTCollectionRaz set;
  set.Pnr.ApplyParameters({{23812.34, 3.8, 166.83}, {}, {}, {}}, {});
  const TRazriad before = set.GridBase;
  EXPECT_DOUBLE_EQ(set.RateForGrade(9, 3.8), 142.73);
  EXPECT_DOUBLE_EQ(set.RateForGrade(9, 9.0), set.Pnr.FindTariff("ТСП1-109", 0)->Rate);
  EXPECT_TRUE(set.GridBase.Equals(before));
  EXPECT_DOUBLE_EQ(set.RateForGrade(19, 3), 0);  // the "ТСП2" group had no hours
  EXPECT_DOUBLE_EQ(_uTCollectionRaz().RateForGrade(19, 3), 0);
}

TEST(TariffGrids, BasisTexts) {
  _uTCollectionRaz set;
  set.Pnr.Groups.Mining[2] = {5060.18, 3.8, 166.83};
  EXPECT_EQ(set.GetBasisText(30, 0), set.Pnr.BasisTextRu(0, 3));
  EXPECT_EQ(set.GetBasisText(18, 1), set.Grid260519.BasisTextUa());
  EXPECT_EQ(set.GetBasisText(99, 0), set.GridBase.BasisTextRu());
  EXPECT_EQ(set.BasisTextForCode("ТС1-3-8"), set.GridMinPromVred.BasisTextRu());
  EXPECT_EQ(set.BasisHtmlRow(1, "ТС2-3", -1).rfind("<td align=left>&nbsp;Верхолазні роботи</td>", 0), 0u);
  EXPECT_EQ(set.BasisHtmlRow(0, "", 4).rfind("<td align=center>", 0), 0u);
}

TEST(TariffGrids, XmlRoundTripGivesAnEqualSet) {
  _uTCollectionRaz set = MarkedSet();
  set.StvolK = 1.5;
  set.MCOMMINE = 99;
  set.GridLvov.Comment = "note";
  pugi::xml_document doc;
  set.SaveToXml(doc.append_child("SOSTAV"));
  const pugi::xml_node tarifs = doc.child("SOSTAV").child("TARIFS");
  EXPECT_STREQ(tarifs.attribute("VredK").value(), "1.12");
  EXPECT_STREQ(tarifs.first_child().name(), std::string(kIdRazriadGos[0]).c_str());
  _uTCollectionRaz back;
  ASSERT_TRUE(back.LoadFromXml(doc.child("SOSTAV"), false));
  EXPECT_TRUE(back.Equals(set));
  EXPECT_FALSE(back.Equals(_uTCollectionRaz()));

  pugi::xml_document stored;  // the grades text of a document: SOSTAV under the root
  set.SaveToXml(stored.append_child("PROPERTY1").append_child("SOSTAV"));
  const std::string bytes = SaveXmlToBytes(stored, TXmlEncoding::kWindows1251);
  _uTCollectionRaz fromText;
  EXPECT_TRUE(fromText.LoadFromXmlText(bytes));
  EXPECT_TRUE(fromText.Equals(set));
  EXPECT_FALSE(fromText.LoadFromXmlText(""));
}

TEST(TariffGrids, OnlyTheBaseGridDerivesItsRepairGrids) {
  _uTCollectionRaz source;
  source.GridBase.ApplyAverageWage(false, 30000, 3.8, 166.83);
  pugi::xml_document doc;
  pugi::xml_node tarifs = doc.append_child("S").append_child("TARIFS");
  source.GridBase.SaveToXml(tarifs.append_child(source.GridBase.IdText.c_str()));
  _uTCollectionRaz set;
  const _uTCollectionRaz before;
  ASSERT_TRUE(set.LoadFromXml(doc.child("S"), false));
  EXPECT_TRUE(set.GridBase.Equals(source.GridBase));
  EXPECT_EQ(set.GridMinProm.Rates, source.GridBase.Rates);
  EXPECT_DOUBLE_EQ(set.GridMinPromVred.MonthlyWage, 33600);
  EXPECT_TRUE(set.GridVerho.Equals(before.GridVerho));
  EXPECT_TRUE(set.GridUranPov.Equals(before.GridUranPov));
  EXPECT_DOUBLE_EQ(set.StvolK, 0);      // missing: 0
  EXPECT_DOUBLE_EQ(set.MCOMMINE, 120);  // missing: kept
  _uTCollectionRaz untouched;
  EXPECT_TRUE(untouched.LoadFromXml(doc.child("S").child("TARIFS"), false));  // no TARIFS inside
  EXPECT_TRUE(untouched.Equals(before));
  EXPECT_FALSE(untouched.LoadFromXml(pugi::xml_node(), false));
}

TEST(TariffGrids, FailedLoadLeavesTheSetAsItWas) {
  _uTCollectionRaz source = MarkedSet();
  pugi::xml_document doc;
  source.SaveToXml(doc.append_child("S"));
  // A bad number in a late table: the tables before it must not change.
  doc.child("S")
      .child("TARIFS")
      .child(std::string(kIdRazriadUranPod).c_str())
      .attribute("ZP")
      .set_value("1O0");
  _uTCollectionRaz set;
  const _uTCollectionRaz before;
  EXPECT_THROW(set.LoadFromXml(doc.child("S"), false), EInvalid);
  EXPECT_TRUE(set.Equals(before));
  EXPECT_THROW(set.LoadFromXmlText("<A><SOSTAV>"), EInvalid);
  EXPECT_TRUE(set.Equals(before));
}

TEST(TariffGrids, AssignAndApplyAverageWage) {
  _uTCollectionRaz set;
  set.ApplyAverageWage(true, 16000, 3.8, 160);
  EXPECT_DOUBLE_EQ(set.RateForTariffCode("ТС8-2", 0), 100);
  EXPECT_DOUBLE_EQ(set.RateForTariffCode("ТСП2-211", 0), 100);
  EXPECT_DOUBLE_EQ(set.RateForTariffCode("ТС72-5", 0), 100);
  _uTCollectionRaz copy;
  copy.Assign(set);
  EXPECT_TRUE(copy.Equals(set));
  copy.Podzem2K += 0.001;
  EXPECT_FALSE(copy.Equals(set));
}

}  // namespace
}  // namespace orven
