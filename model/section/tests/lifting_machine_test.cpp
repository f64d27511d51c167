// The leading lifting machine replaced by hand labour through a correction.

#include "model/section/lifting_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

TKvRascenka* AddNorm(TCollectionRasc& s) {
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = "Е1-1-1";
  auto crane = std::make_unique<TKvResursFull>();
  crane->SetCode("021141");
  crane->TipR = 2;
  crane->Norma = 0.5;
  item->AddResource(std::move(crane), false);
  TKvRascenka* p = item.get();
  s.AddItem(std::move(item));
  return p;
}

int CountOf(const TKvRascenka& item, const char* code) {
  int n = 0;
  for (int i = 0; i < item.Corrections->Count(); ++i) n += item.Corrections->Item(i)->Obosnov == code ? 1 : 0;
  return n;
}

TEST(LiftingMachine, TwiceLeavesOneCorrectionWithTheLastFactor) {
  TCollectionRasc root;
  TKvRascenka* item = AddNorm(root);
  EXPECT_FALSE(ReplaceLiftingMachine(root, "021141", {.factor = 1.5}));
  EXPECT_FALSE(ReplaceLiftingMachine(*item, "021141", {.factor = 2}));
  ASSERT_TRUE(item->Corrections);
  EXPECT_EQ(CountOf(*item, "Заміна"), 1);
  const _TPoprItem& p = *item->Corrections->Item(item->Corrections->Count() - 1);
  EXPECT_EQ(p.PoprRes, "У021141");
  EXPECT_EQ(p.PoprK, "2=2.0; ");
  EXPECT_EQ(p.PopOb, "#тех.часть#п.2.4#к=2.0; ");
  EXPECT_EQ(p.PopObUa, "#тех.част.#п.2.4#к=2.0; ");
  EXPECT_EQ(p.CommentUa, "Заміна провідного вантажопідйомного засобу");

  ReplaceLiftingMachine(*item, "021141", {.factor = 1.25});
  EXPECT_EQ(item->Corrections->Item(item->Corrections->Count() - 1)->PoprK, "2=1.25; ");
}

TEST(LiftingMachine, NothingWithoutTheResourceInForce) {
  TCollectionRasc root;
  TKvRascenka* item = AddNorm(root);
  ReplaceLiftingMachine(*item, "999999", {.factor = 2});
  EXPECT_FALSE(item->Corrections && item->Corrections->Count() > 0);
  item->GetResource(0)->ChangeType = 1;
  ReplaceLiftingMachine(*item, "021141", {.factor = 2});
  EXPECT_FALSE(item->Corrections && item->Corrections->Count() > 0);
  item->GetResource(0)->ChangeType = 0;
  item->SetIncluded(false);
  ReplaceLiftingMachine(*item, "021141", {.factor = 2});
  EXPECT_FALSE(item->Corrections && item->Corrections->Count() > 0);
}

}  // namespace
}  // namespace orven
