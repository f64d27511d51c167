// Walks over the rate items of a document tree: season switches, excluding
// resources and items by id, clearing act volumes; changes reach the stored
// form of every collection walked.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "calc/document/tree_walks.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

class TreeWalks : public ::testing::Test {
 protected:
  TreeWalks() {
    root.Kind = kDocProject;
    root.Id = "P";
    for (const char* id : {"L1", "L2"}) {
      auto d = std::make_unique<TKvDocument>();
      d->Kind = kDocLocalEstimate;
      d->Id = id;
      TKvDocument* doc = root.AddChild(std::move(d));
      doc->Collection = std::make_unique<TCollectionRasc>();
      auto nested = std::make_unique<TCollectionRasc>();
      for (std::uint8_t kind : {kRascNorm, kRascLorry}) {
        auto item = std::make_unique<TKvRascenka>();
        item->TipRasc = kind;
        item->Obosnov = "С1-1";
        item->FGUIDRASC = std::string(id) + "-" + std::to_string(kind);
        item->VipUser = 3;
        item->Ostatok = 2;
        auto r = std::make_unique<TKvResursFull>();
        r->SetCode("С111-1");
        r->SourceKind = 1;
        r->Norma = 1;
        r->CustomerVolume = 5;
        r->StateFlags = 1;
        item->AddResource(std::move(r), false);
        nested->AddItem(std::move(item));
      }
      doc->Collection->AddItem(std::move(nested));
      docs.push_back(doc);
    }
  }

  TKvRascenka& Item(int doc, int index) {
    auto& nested = std::get<std::unique_ptr<TCollectionRasc>>(docs[doc]->Collection->Entries().front());
    return *nested->ItemAt(index);
  }

  TKvDocument root;
  std::vector<TKvDocument*> docs;
};

TEST_F(TreeWalks, SeasonSwitchesReachEveryItemButFreightStaysOffInSummer) {
  SetFirstKindInTree(root, true);
  SetSecondKindInTree(root, true);
  for (int d : {0, 1}) {
    EXPECT_TRUE(docs[d]->Coefficients.HasFirstKindOn());
    EXPECT_TRUE(Item(d, 0).CoefficientFlag1());
    EXPECT_FALSE(Item(d, 1).CoefficientFlag1());  // a transport line
    EXPECT_TRUE(Item(d, 1).CoefficientFlag2());
    EXPECT_EQ(docs[d]->ChangeState(), kDocChanged);
    EXPECT_GT(docs[d]->RawList.Size(), 0);  // stored back
  }
  SetSecondKindInTree(root, false);
  EXPECT_FALSE(Item(1, 1).CoefficientFlag2());
}

TEST_F(TreeWalks, ResetClearsPricesOfEveryItemAndTheHandSetAmounts) {
  for (int d : {0, 1}) {
    Item(d, 0).GetResource(0)->PriceR = {1, 2, 3, 4, 5};
    Item(d, 1).Price = {1, 2, 3, 4, 5};
    Item(d, 1).Vsego.fill(7);
  }
  auto hand = std::make_unique<TKvDocument>();
  hand->Kind = kDocObjectEstimate;
  TKvDocument* byHand = root.AddChild(std::move(hand));
  byHand->ChangeOptions([](TOptions& o) {
    o.Calculated = false;
    for (auto& row : o.InputP) row.fill(9);
    for (auto& row : o.VolumeShares) row.fill(9);
  });
  ResetRateItemsInTree(root);
  for (int d : {0, 1}) {
    EXPECT_EQ(Item(d, 0).GetResource(0)->PriceR, TPriceBlock{});
    // A lorry keeps its transport and procurement.
    EXPECT_EQ(Item(d, 1).Price, (TPriceBlock{0, 0, 0, 4, 5}));
    EXPECT_EQ(Item(d, 1).Vsego, TCostRow{});
    EXPECT_GT(docs[d]->RawList.Size(), 0);  // stored back
  }
  for (std::size_t row = 0; row < kCostLineCount; ++row) {
    const auto& p = byHand->Options().InputP[row];
    for (std::size_t c = 0; c < p.size(); ++c)
      EXPECT_DOUBLE_EQ(p[c], c == 2 || c == 5 || c == 9 ? 9 : 0) << row << "/" << c;
    EXPECT_EQ(byHand->Options().VolumeShares[row], (TOptions::TRow<6>{}));
  }
}

TEST_F(TreeWalks, ExcludeTakesTheResourceOrTheItemItself) {
  EXPECT_TRUE(ExcludeResourceInTree(root, "С111-1", "L2-0", "-1"));
  EXPECT_EQ(Item(1, 0).GetResource(0)->ChangeType, 1);
  EXPECT_EQ(Item(0, 0).GetResource(0)->ChangeType, 0);  // another item
  EXPECT_TRUE(IncludeResourceInTree(root, "С111-1", "L2-0", "-1"));
  EXPECT_EQ(Item(1, 0).GetResource(0)->ChangeType, 0);

  EXPECT_TRUE(ExcludeResourceInTree(root, "С1-1", "L1-3", "-1"));  // the item's own code
  EXPECT_TRUE(Item(0, 1).IsDeleted());
  EXPECT_EQ(Item(0, 1).GetResource(0)->ChangeType, 0);
  EXPECT_TRUE(IncludeResourceInTree(root, "С1-1", "L1-3", "-1"));
  EXPECT_FALSE(Item(0, 1).IsDeleted());

  SetUpOptions(*docs[1], [](TOptions& o) { o.FCalculateDoc = 1; });
  EXPECT_FALSE(ExcludeResourceInTree(root, "С111-1", "L2-0", "-1"));  // not walked
}

TEST_F(TreeWalks, ItemMarksClearActVolumes) {
  SetItemMarksInTree(root, {.ClearCurrent = true, .ClearPrevious = false});
  EXPECT_EQ(Item(0, 0).VipUser, 0);
  EXPECT_EQ(Item(0, 0).Ostatok, 2);
  EXPECT_EQ(Item(1, 1).GetResource(0)->CustomerVolume, 0);
  EXPECT_EQ(Item(1, 1).GetResource(0)->StateFlags & 1, 0);
  SetItemMarksInTree(root, {.ClearCurrent = false, .ClearPrevious = true});
  EXPECT_EQ(Item(1, 0).Ostatok, 0);
}

TEST_F(TreeWalks, ItemMarksFreeOrFixTheNumbers) {
  SetItemMarksInTree(root, {.MarkMode = 2});
  EXPECT_EQ(Item(0, 1).NumFixed, 0);
  auto& section = std::get<std::unique_ptr<TCollectionRasc>>(docs[1]->Collection->Entries().front());
  EXPECT_EQ(section->NumFixedMark, "");
  SetItemMarksInTree(root, {.MarkMode = 1});
  EXPECT_EQ(Item(0, 1).NumFixed, -1);
  EXPECT_EQ(section->NumFixedMark, "*");
}

TEST_F(TreeWalks, CarryingAnActMovesItsVolumesIntoThoseDoneBefore) {
  struct Case {
    const char* name;
    bool continueActs;
    double before, now;
    double expectBefore, expectNow;
    const char* expectText;
  };
  // Planned 10 with the text "2*5".
  const Case cases[] = {
      {"continued", true, 2, 3, 5, 5, ""},
      {"continued, nothing before", true, 0, 3, 3, 10, "2*5"},
      {"closed", false, 2, 3, 5, 0, ""},
  };
  for (const Case& c : cases) {
    TKvRascenka& item = Item(0, 0);
    item.VolumeUser = 10;
    item.VolumeT = "2*5";
    item.VipT = "3";
    item.Ostatok = c.before;
    item.VipUser = c.now;
    CarryCompletedVolumesInTree(root, c.continueActs);
    EXPECT_EQ(item.Ostatok, c.expectBefore) << c.name;
    EXPECT_EQ(item.VipUser, c.expectNow) << c.name;
    EXPECT_EQ(item.VipT, c.expectText) << c.name;
  }
}

TEST_F(TreeWalks, VolumesMadeFromTheCompletedOnesDropWhatWasNeverDone) {
  Item(0, 0).VolumeT = "7";
  Item(0, 0).VipT = "1+2";
  Item(0, 1).Ostatok = 0;  // nothing done at all: the item goes
  Item(0, 1).VipUser = 0;
  for (int i : {0, 1}) {
    Item(1, i).Ostatok = 0;
    Item(1, i).VipUser = 0;
  }
  MakeVolumesFromCompletedInTree(root);
  ASSERT_EQ(docs[0]->Collection->Entries().size(), 1u);
  auto& nested = std::get<std::unique_ptr<TCollectionRasc>>(docs[0]->Collection->Entries().front());
  ASSERT_EQ(nested->Entries().size(), 1u);
  const TKvRascenka& kept = *nested->ItemAt(0);
  EXPECT_EQ(kept.VolumeUser, 5);  // 2 done before and 1 + 2 now
  EXPECT_TRUE(kept.VolumeT.empty());
  EXPECT_TRUE(kept.VipT.empty());
  EXPECT_EQ(kept.VipUser, 0);
  EXPECT_EQ(kept.GetResource(0)->CustomerVolume, 0);
  EXPECT_EQ(kept.GetResource(0)->StateFlags & 1, 0);
  // Every item of the second estimate went, and its section with them.
  EXPECT_TRUE(docs[1]->Collection->Entries().empty());
  EXPECT_GT(docs[1]->RawList.Size(), 0);  // stored back
}

TEST_F(TreeWalks, VolumesOfAnEstimateWithCostsSetByHandStay) {
  docs[1]->ChangeOptions([](TOptions& o) { o.Calculated = false; });
  MakeVolumesFromCompletedInTree(root);
  EXPECT_EQ(Item(1, 0).VipUser, 3);
  EXPECT_EQ(Item(1, 0).VolumeUser, 0);
}

TEST_F(TreeWalks, FixedAmountsOfOneStatementKeyAreCleared) {
  Item(0, 0).GetResource(0)->EntryId = "K1";
  Item(1, 0).GetResource(0)->EntryId = "K2";
  EXPECT_TRUE(ClearResourceFixedAmountInTree(root, "K1"));
  EXPECT_EQ(Item(0, 0).GetResource(0)->CustomerVolume, 0);
  EXPECT_EQ(Item(0, 0).GetResource(0)->StateFlags & 1, 0);
  EXPECT_EQ(Item(1, 0).GetResource(0)->CustomerVolume, 5);
  EXPECT_FALSE(ClearResourceFixedAmountInTree(root, "K1"));
}

TEST_F(TreeWalks, ZeroOverheadNormsFollowCoefficient36) {
  struct Case {
    const char* name;
    THProperties* set;
    double c36;
    bool on;
    bool zeroed;
  };
  const Case cases[] = {
      {"document switched on", &docs[0]->Coefficients, 0, true, true},
      {"document switched off", &docs[1]->Coefficients, 0, false, false},
      {"item switched off", &Item(0, 0).Coefficients, 0.00005, false, true},
      {"item not zero", &Item(1, 0).Coefficients, 1, true, false},
  };
  for (const Case& c : cases) {
    c.set->Item(36).Value = c.c36;
    c.set->Item(36).Changed = c.on;
    c.set->Item(37).Value = c.set->Item(38).Value = 2;
  }
  ZeroOverheadNormOverridesInTree(root);
  for (const Case& c : cases) {
    EXPECT_EQ(c.set->Item(37).Value, c.zeroed ? 0 : 2) << c.name;
    EXPECT_EQ(c.set->Item(38).Value, c.zeroed ? 0 : 2) << c.name;
    if (c.zeroed) {
      EXPECT_EQ(c.set->Item(37).ValueText, "0") << c.name;
      EXPECT_TRUE(c.set->Item(38).Changed) << c.name;
    }
  }
}

TEST_F(TreeWalks, ChapterMarkAndDocumentSwitches) {
  SetUpOptions(*docs[0], [](TOptions& o) { o.GLAVA = 9; });
  ApplyChapterMarkInTree(root, 8);
  EXPECT_EQ(docs[0]->Options().TipSmetu, 1);
  EXPECT_EQ(docs[1]->Options().TipSmetu, 0);

  docs[0]->Coefficients.SetFirstKindOn(true);
  docs[1]->Coefficients.SetSecondKindOn(true);
  EXPECT_TRUE(HasCoefficientsFirstKind(*docs[0]));
  EXPECT_TRUE(HasCoefficientsSecondKind(*docs[1]));
  SetUpOptions(*docs[0], [](TOptions& o) { o.Calculated = false; });
  EXPECT_FALSE(HasCoefficientsFirstKind(*docs[0]));  // costs set by hand
}

TEST_F(TreeWalks, UnloadedEstimatesAreCollectedAndLoadedOnesFreed) {
  std::vector<TKvDocument*> list;
  CollectUnloadedLocalEstimates(root, list, false);
  EXPECT_TRUE(list.empty());
  FreeCollectionsInTree(*docs[1]);
  CollectUnloadedLocalEstimates(root, list, false);
  EXPECT_EQ(list, std::vector<TKvDocument*>{docs[1]});
  list.clear();
  CollectUnloadedLocalEstimates(*docs[0], list, true);
  EXPECT_EQ(list, std::vector<TKvDocument*>{docs[0]});
}

TEST_F(TreeWalks, AnItemRebuiltFromAResourceKeepsItsVolumesScaledByTheFactor) {
  TKvResursFull lorry;
  lorry.SetCode("С311-1");
  lorry.TipR = 3;
  lorry.Name = "Перевозка";
  lorry.PriceR[tprAll] = 7;
  Item(1, 0).VolumeUser = 1.5;
  Item(1, 0).VolumeT = "1+0.5";
  EXPECT_TRUE(ReplaceRateItemFromResourceInTree(root, "С1-1", "L2-0", lorry, 2));
  FreeCollectionsInTree(*docs[1]);
  LoadCollection(*docs[1], false);  // what was stored back
  const TKvRascenka& item = Item(1, 0);
  EXPECT_EQ(item.Obosnov, "С311-1");
  EXPECT_EQ(item.TipRasc, 3);
  EXPECT_EQ(item.Price[tprAll], 7);
  EXPECT_EQ(item.VolumeUser, 1.5);  // the text rules it
  EXPECT_EQ(item.VolumeT, "(1+0.5) * 2.0");
  EXPECT_EQ(item.VipUser, 6);
  EXPECT_EQ(item.VipT, "");
  EXPECT_EQ(Item(0, 0).Obosnov, "С1-1");  // another id
}

TEST_F(TreeWalks, AResourceOfAnotherCodeIsReplacedWithTheFactor) {
  TKvResursFull other;
  other.SetCode("С111-9");
  other.TipR = 1;
  other.Norma = 3;
  EXPECT_TRUE(ReplaceRateItemFromResourceInTree(root, "С111-1", "L1-0", other, 2));
  EXPECT_EQ(Item(0, 0).Obosnov, "С1-1");
  EXPECT_NE(Item(0, 0).FindResourceByCode("С111-9"), nullptr);
  EXPECT_FALSE(ReplaceRateItemFromResourceInTree(root, "С999-9", "L1-0", other, 2));
}

TEST_F(TreeWalks, OverheadNormsResetOnlyWhereCostsAreCalculated) {
  for (int d : {0, 1}) {
    TParamKoefItem& k = Item(d, 0).Coefficients.Item(37);
    k.Value = 5;
    k.ValueText = "5";
    k.Changed = true;
    Item(d, 0).FDefinition = 1005;
    Item(d, 0).SavedDefinition = 12;
  }
  SetUpOptions(*docs[1], [](TOptions& o) { o.Calculated = false; });
  RecalcOverheadNormsInTree(root, 1, 1);
  EXPECT_EQ(Item(0, 0).Coefficients.Item(37).Value, 0);
  EXPECT_FALSE(Item(0, 0).Coefficients.Item(37).Changed);
  EXPECT_EQ(Item(0, 0).FDefinition, 12);
  EXPECT_EQ(Item(0, 0).SavedDefinition, 0);
  EXPECT_EQ(Item(1, 0).Coefficients.Item(37).Value, 5);  // costs set by hand
  EXPECT_EQ(Item(1, 0).FDefinition, 1005);
  // Methods that keep the item's own norms leave 37 and 38 alone.
  Item(0, 0).Coefficients.Item(37).Value = 4;
  Item(0, 0).Coefficients.Item(37).Changed = true;
  RecalcOverheadNormsInTree(root, 2, 1);
  EXPECT_EQ(Item(0, 0).Coefficients.Item(37).Value, 4);
}

}  // namespace
}  // namespace orven
