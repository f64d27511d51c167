// Walks over the rate items of a document tree: season switches, excluding
// resources and items by id, clearing act volumes; changes reach the stored
// form of every collection walked.

#include <gtest/gtest.h>

#include <memory>
#include <string>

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

}  // namespace
}  // namespace orven
