// Inclusion up the owner chain, volume scaling, coefficients through a
// subtree, general contractor's supply, applicable coefficients of sections
// and the search test of rate items.

#include "model/section/section_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace orven {
namespace {

TKvRascenka* AddRate(TCollectionRasc& s, const std::string& name = "Работа") {
  auto r = std::make_unique<TKvRascenka>();
  r->Obosnov = "Е1-1-1";
  r->Name = name;
  TKvRascenka* p = r.get();
  s.AddItem(std::move(r));
  return p;
}

TCollectionRasc* AddSection(TCollectionRasc& s) {
  auto n = std::make_unique<TCollectionRasc>();
  TCollectionRasc* p = n.get();
  s.AddItem(std::move(n));
  return p;
}

TEST(SectionState, IncludedUpwardsReachesEveryEnclosingSection) {
  TCollectionRasc root;
  TCollectionRasc* a = AddSection(root);
  TCollectionRasc* b = AddSection(*a);
  TCollectionRasc* c = AddSection(*b);
  for (TCollectionRasc* s : {&root, a, b, c}) s->State = kSectionExcluded | kSectionDeleted;
  SetIncludedUpwards(*c, true);
  for (TCollectionRasc* s : {&root, a, b, c}) EXPECT_EQ(s->State, kSectionDeleted);
  SetIncludedUpwards(*c, false);
  EXPECT_EQ(c->State, kSectionExcluded | kSectionDeleted);
  for (TCollectionRasc* s : {&root, a, b}) EXPECT_EQ(s->State, kSectionDeleted);
}

TEST(SectionState, ScaleVolumesAsFormulaOrValue) {
  TCollectionRasc root;
  TKvRascenka* product = AddRate(root);
  product->VolumeT = "2*3";
  product->VolumeUser = 6;
  TKvRascenka* plain = AddRate(*AddSection(root));
  plain->VolumeUser = 1.5;
  ScaleVolumes(root, true, 2);
  EXPECT_EQ(product->VolumeT, "(2*3)*2.0");
  EXPECT_DOUBLE_EQ(product->VolumeUser, 6);
  EXPECT_EQ(plain->VolumeT, "1.5 * 2.0");
  EXPECT_DOUBLE_EQ(plain->VolumeUser, 1.5);

  product->VolumeT = "V*4";
  plain->VolumeT.clear();
  ScaleVolumes(root, false, 0.5);
  EXPECT_DOUBLE_EQ(product->VolumeUser, 2);
  EXPECT_EQ(product->VolumeT, "");
  EXPECT_DOUBLE_EQ(plain->VolumeUser, 0.75);
}

TEST(SectionState, PerformedShareLeavesEquipmentAlone) {
  TCollectionRasc root;
  TCollectionRasc* nested = AddSection(root);
  nested->VolumeUser = 10;
  TKvRascenka* work = AddRate(*nested);
  work->VolumeUser = 3;
  work->VipT = "1+1";
  TKvRascenka* equipment = AddRate(root);
  equipment->TipRasc = kRascEquipment;
  equipment->VolumeUser = 5;
  TKvRascenka* kind7 = AddRate(root);
  kind7->VidZatrat = 7;
  kind7->VolumeUser = 5;
  SetPerformedShare(root, 0.4);
  EXPECT_DOUBLE_EQ(nested->VipUser, 4);
  EXPECT_DOUBLE_EQ(work->VipUser, 1.2);
  EXPECT_EQ(work->VipT, "");
  EXPECT_DOUBLE_EQ(equipment->VipUser, 0);
  EXPECT_DOUBLE_EQ(kind7->VipUser, 0);
}

TEST(SectionState, CoefficientInTreeSetsBelowNotInForce) {
  TCollectionRasc root;
  TCollectionRasc* nested = AddSection(root);
  TKvRascenka* item = AddRate(*nested);
  EXPECT_FALSE(SetCoefficientInTree(root, {.number = 31, .valueText = "1.5", .inForce = true, .value = 1.5}));
  EXPECT_TRUE(root.Coefficients.Item(31).Changed);
  EXPECT_EQ(root.Coefficients.Item(31).ValueText, "1.5");
  EXPECT_DOUBLE_EQ(root.Coefficients.Koef(99), 1.5);
  for (const THProperties* set : {&nested->Coefficients, &item->Coefficients}) {
    EXPECT_FALSE(set->Item(31).Changed);
    EXPECT_EQ(set->Item(31).ValueText, "");
    EXPECT_DOUBLE_EQ(set->Item(31).InheritedValue, 1.5);
    EXPECT_DOUBLE_EQ(set->Item(99).InheritedValue, 1.5);
  }
  item->Coefficients.Item(7).Changed = true;
  EXPECT_TRUE(SetCoefficientInTree(root, {.number = 7, .inForce = false, .value = 1.0}));
  EXPECT_FALSE(item->Coefficients.Item(7).Changed);
}

TEST(SectionState, GeneralContractorSupply) {
  TCollectionRasc root;
  TKvRascenka* item = AddRate(*AddSection(root));
  EXPECT_FALSE(HasGeneralContractorSupply(root));
  auto r = std::make_unique<TKvResursFull>();
  r->SetGeneralContractorSupply(true);
  r->ChangeType = 1;  // excluded: does not count
  TKvResursFull* res = r.get();
  item->AddResource(std::move(r), false);
  EXPECT_FALSE(HasGeneralContractorSupply(root));
  res->ChangeType = 6;
  EXPECT_TRUE(HasGeneralContractorSupply(root));
  root.State = kSectionExcluded;
  EXPECT_FALSE(HasGeneralContractorSupply(root));
}

TEST(SectionApplicableCoefficients, GroupedPositionIsOnly147) {
  TCollectionRasc s;
  s.Grouping = std::make_unique<_TGrouppedRasc>();
  const TKoeffSet160 set = GetApplicableCoefficients(s, {.dropX = true, .overheadMethod = 250});
  EXPECT_EQ(set.count(), 1u);
  EXPECT_TRUE(set.test(147));
}

TEST(SectionApplicableCoefficients, RegimeAndKindSets) {
  TCollectionRasc s;
  const TKoeffSet160 low = GetApplicableCoefficients(s, {.regime = 0});
  EXPECT_TRUE(low.test(7) && low.test(72) && low.test(148) && low.test(154));
  EXPECT_FALSE(low.test(32) || low.test(93) || low.test(147) || low.test(76));
  const TKoeffSet160 high = GetApplicableCoefficients(s, {.regime = 3, .with147 = true});
  for (int n : {7, 31, 33, 34, 35, 63, 64, 65, 68, 72, 91, 92})
    EXPECT_FALSE(high.test(static_cast<std::size_t>(n))) << n;
  EXPECT_TRUE(high.test(147));
  s.Coefficients.SetSecondKindOn(true);
  EXPECT_TRUE(GetApplicableCoefficients(s, {.regime = 3}).test(76));
  s.AuxFlag = 1;
  const TKoeffSet160 g = GetApplicableCoefficients(s, {.regime = 3});
  EXPECT_EQ(g, koeffsets::G());
}

TEST(RateItemSearch, NameByWholeWordsAndResources) {
  TKvRascenka item;
  item.Name = "Кладка стен";
  auto r = std::make_unique<TKvResursFull>();
  r->Obosnov = "С101-1";
  r->Name = "Раствор цементный";
  item.AddResource(std::move(r), false);
  std::string found;
  struct Case {
    std::vector<std::string> texts;
    bool whole;
    bool all;
    bool result;
    std::string found;
  };
  for (const Case& c : std::vector<Case>{{{"стен"}, true, false, true, ""},
                                         {{"сте"}, true, false, false, ""},
                                         {{"сте"}, false, false, true, ""},
                                         {{"ладка"}, true, false, false, ""},
                                         {{"цемент"}, false, false, true, "С101-1"},
                                         {{"кладка", "бетон"}, false, true, false, ""},
                                         {{"бетон", "кладка"}, false, false, true, ""}}) {
    const bool result =
        MatchesSearch(item, {.texts = c.texts, .mode = 1, .wholeWords = c.whole, .allTexts = c.all}, found);
    EXPECT_EQ(result, c.result) << c.texts.front();
    EXPECT_EQ(found, c.found) << c.texts.front();
  }
  EXPECT_TRUE(MatchesSearch(item, {.texts = {"С101"}, .mode = 0}, found));
  EXPECT_EQ(found, "С101-1");
  item.State = kRascDeleted;
  EXPECT_FALSE(MatchesSearch(item, {.texts = {"Кладка"}, .mode = 1}, found));
  EXPECT_TRUE(MatchesSearch(item, {.texts = {"Кладка"}, .mode = 1, .includeInactive = true}, found));
}

}  // namespace
}  // namespace orven
