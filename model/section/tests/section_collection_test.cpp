#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/section/collection_rasc.h"
#include "model/section/user_list.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

TKvRascenka* AddRate(TCollectionRasc& s, std::uint8_t kind = kRascNorm, const std::string& code = "Е1-1") {
  auto r = std::make_unique<TKvRascenka>();
  r->TipRasc = kind;
  r->Obosnov = code;
  r->BookType = 1;
  r->Volume = 1;
  TKvRascenka* p = r.get();
  s.AddItem(std::move(r));
  return p;
}

TCollectionRasc* AddSection(TCollectionRasc& s, const std::string& name = "") {
  auto n = std::make_unique<TCollectionRasc>();
  n->mName = name;
  TCollectionRasc* p = n.get();
  s.AddItem(std::move(n));
  return p;
}

void NumberTree(TCollectionRasc& root) {
  std::int32_t sections = 1;
  std::int32_t items = 1;
  root.NumberItems("", sections, {.numberThis = true, .skipThis = true}, items);
}

TEST(SectionNumbering, NestedSectionsAndItemsInWalkOrder) {
  TCollectionRasc root;
  TCollectionRasc* s1 = AddSection(root, "1");
  TCollectionRasc* s2 = AddSection(root, "2");
  TKvRascenka* a1 = AddRate(*s1);
  TKvRascenka* noCost = AddRate(*s1, kRascNoCost);
  TKvRascenka* a2 = AddRate(*s1);
  TCollectionRasc* sa = AddSection(*s2, "A");
  TCollectionRasc* sb = AddSection(*s2, "B");
  TKvRascenka* removed = AddRate(*sa, kRascRemovedOutright);
  TKvRascenka* b1 = AddRate(*sa);
  TKvRascenka* excluded = AddRate(*sb);
  excluded->SetIncluded(false);
  TKvRascenka* b2 = AddRate(*sb);
  NumberTree(root);

  struct Case {
    const TCollectionRasc* section;
    const char* printNum;
  };
  for (const Case& c : std::vector<Case>{{&root, ""}, {s1, "1"}, {s2, "2"}, {sa, "2.1"}, {sb, "2.2"}}) {
    EXPECT_EQ(c.section->PrintNum, c.printNum) << c.section->mName;
  }
  struct ItemCase {
    const TKvRascenka* item;
    int num;
  };
  for (const ItemCase& c :
       std::vector<ItemCase>{{a1, 1}, {noCost, 0}, {a2, 2}, {removed, 0}, {b1, 3}, {excluded, 0}, {b2, 4}}) {
    EXPECT_EQ(c.item->Num, c.num);
  }
}

TEST(SectionNumbering, DeletedSectionLosesNumberExcludedSectionExcludesContent) {
  TCollectionRasc root;
  TCollectionRasc* deleted = AddSection(root);
  AddRate(*deleted);
  deleted->SetDeleted(true);
  TCollectionRasc* excluded = AddSection(root);
  TCollectionRasc* inner = AddSection(*excluded);
  TKvRascenka* item = AddRate(*inner);
  excluded->State |= kSectionExcluded;  // the section only; numbering spreads it
  TCollectionRasc* kept = AddSection(root);
  TKvRascenka* counted = AddRate(*kept);
  NumberTree(root);
  EXPECT_EQ(deleted->PrintNum, "");
  EXPECT_EQ(excluded->PrintNum, "");
  EXPECT_FALSE(inner->IsIncluded());
  EXPECT_FALSE(item->IsIncluded());
  EXPECT_EQ(item->Num, 0);
  EXPECT_EQ(kept->PrintNum, "1");
  EXPECT_EQ(counted->Num, 1);
}

TEST(SectionNumbering, FixedNumbersAndFragmentsNumberedAsPositions) {
  TCollectionRasc root;
  TCollectionRasc* s1 = AddSection(root);
  TKvRascenka* item = AddRate(*s1);
  TCollectionRasc* frag = AddSection(root);
  frag->StdFragment = std::string("\xFF\xFF", 2);
  frag->FNadzem = kSectionNumberedAsPosition;
  TCollectionRasc* commissioning = AddSection(root);
  commissioning->Commissioning = TParamPNRASU();
  std::int32_t sections = 1, items = 1;
  root.NumberItems("", sections, {.fixNumbers = true, .numberThis = true, .skipThis = true}, items);
  EXPECT_EQ(s1->NumFixedMark, "1");
  EXPECT_EQ(item->NumFixed, 1);
  EXPECT_EQ(frag->PrintNum, "2");  // the next position number
  EXPECT_EQ(commissioning->PrintNum, "");
  EXPECT_EQ(items, 3);
}

TEST(SectionUniqueNumbers, GivenOnceUniqueAndNeverChanged) {
  TCollectionRasc root;
  TCollectionRasc* s1 = AddSection(root);
  AddRate(*s1);
  AddRate(root);
  std::int32_t counter = 0;
  int numbered = 0;
  root.AssignNumbers(counter, [&](TEntryRef) { ++numbered; });
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(numbered, 4);
  EXPECT_EQ(root.FUnicode, 1);
  EXPECT_EQ(s1->FUnicode, 2);
  EXPECT_EQ(s1->ItemAt(0)->FUnicode, 3);
  EXPECT_EQ(root.ItemAt(1)->FUnicode, 4);
  numbered = 0;
  root.AssignNumbers(counter, [&](TEntryRef) { ++numbered; });
  EXPECT_EQ(counter, 4);
  EXPECT_EQ(numbered, 0);
  // A new entry gets the next number; the others keep theirs.
  TKvRascenka* late = AddRate(*s1);
  root.AssignNumbers(counter);
  EXPECT_EQ(late->FUnicode, 5);
  EXPECT_EQ(s1->FUnicode, 2);
  EXPECT_EQ(root.CountNodes(), 5);
}

TEST(SectionSearch, FindsByIdNumberAndUnique) {
  TCollectionRasc root;
  TCollectionRasc* s1 = AddSection(root);
  TKvRascenka* r = AddRate(*s1);
  r->Num = 7;
  r->NumFixed = 70;
  std::int32_t counter = 0;
  root.AssignNumbers(counter);
  EXPECT_EQ(root.FindItemById(r->FGUIDRASC), r);
  EXPECT_EQ(root.FindItemByNumber(7), r);
  EXPECT_EQ(root.FindItemByFixedNumber(70), r);
  EXPECT_EQ(root.FindItemById("none"), nullptr);
  EXPECT_EQ(root.FindSectionById(root.FGUIDCOLLECT), &root);
  EXPECT_EQ(root.FindSectionById(s1->FGUIDCOLLECT), s1);
  EXPECT_EQ(root.FindSectionByUnique(1, false), &root);
  EXPECT_EQ(root.FindSectionByUnique(1, true), nullptr);
  EXPECT_EQ(root.FindSectionByUnique(2, true), s1);
  auto hit = root.FindByUnique(3, true);
  ASSERT_TRUE(hit);
  EXPECT_EQ(std::get<TKvRascenka*>(*hit), r);
  EXPECT_FALSE(root.FindByUnique(99, false));
  s1->PrintNum = "1";
  EXPECT_EQ(root.FindSectionByPrintNum("1"), s1);
  // An inactive section is not searched for active items.
  EXPECT_EQ(root.FindActiveItemById(r->FGUIDRASC), r);
  s1->SetIncluded(false);
  EXPECT_EQ(root.FindActiveItemById(r->FGUIDRASC), nullptr);
}

TEST(SectionDeletion, MarkThenRemoveKindThirteenAtOnce) {
  TCollectionRasc root;
  TCollectionRasc* s1 = AddSection(root);
  TKvRascenka* r = AddRate(*s1);
  TKvRascenka* outright = AddRate(*s1, kRascRemovedOutright);
  EXPECT_EQ(root.DeleteEntry(r, false), 2);
  EXPECT_TRUE(r->IsDeleted());
  EXPECT_GT(r->ShowAttrib.DateOfDeleted, 0);
  EXPECT_EQ(root.DeleteEntry(r, false), 1);
  EXPECT_EQ(root.DeleteEntry(outright, false), 1);
  EXPECT_EQ(s1->Count(), 0);
  EXPECT_EQ(root.DeleteEntry(r, false), 0);
  TKvRascenka* again = AddRate(*s1);
  EXPECT_EQ(root.DeleteEntry(s1, false), 2);
  EXPECT_TRUE(again->IsDeleted());
  EXPECT_TRUE(root.UndeleteEntry(s1));
  EXPECT_FALSE(s1->IsDeleted());
  EXPECT_TRUE(again->IsDeleted());  // the section only
  EXPECT_EQ(root.DeleteEntry(s1, true), 1);
  EXPECT_EQ(root.Count(), 0);
}

TEST(SectionDeletion, ReplaceAndDetach) {
  TCollectionRasc root;
  TKvRascenka* old = AddRate(root);
  AddRate(root);
  auto fresh = std::make_unique<TKvRascenka>();
  TKvRascenka* freshPtr = fresh.get();
  EXPECT_TRUE(root.ReplaceEntry(old, std::move(fresh)));
  EXPECT_EQ(root.ItemAt(1), freshPtr);
  EXPECT_EQ(freshPtr->Owner, &root);
  EXPECT_TRUE(old->IsDeleted());
  auto taken = root.DetachEntry(freshPtr);
  ASSERT_TRUE(taken);
  EXPECT_EQ(EntryAddress(*taken), freshPtr);
  EXPECT_EQ(root.Count(), 2);
  EXPECT_FALSE(root.DetachEntry(freshPtr));
}

TEST(SectionPurge, PurgeDeletedDropsEmptiedSections) {
  TCollectionRasc root;
  TCollectionRasc* s1 = AddSection(root);
  AddRate(*s1)->SetDeleted(true);
  TCollectionRasc* s2 = AddSection(root);
  AddRate(*s2);
  AddRate(*s2)->SetDeleted(true);
  root.PurgeDeleted();
  ASSERT_EQ(root.Count(), 1);
  EXPECT_EQ(root.SectionAt(0), s2);
  EXPECT_EQ(s2->Count(), 1);
}

TEST(SectionPurge, ExpiredByKeepingTime) {
  const double now = Now();
  struct Case {
    int days;
    double deletedDaysAgo;
    bool removed;
  };
  for (const Case& c :
       std::vector<Case>{{-1, 1000, false}, {0, 0.001, true}, {30, 31, true}, {30, 29, false}}) {
    TCollectionRasc root;
    TCollectionRasc* s = AddSection(root);
    TKvRascenka* r = AddRate(*s);
    r->SetDeleted(true);
    r->ShowAttrib.DateOfDeleted = now - c.deletedDaysAgo;
    TCollectionRasc* ds = AddSection(root);
    ds->SetDeleted(true);
    ds->ShowAttrib.DateOfDeleted = now - c.deletedDaysAgo;
    EXPECT_EQ(root.PurgeExpiredDeleted(c.days, now), c.removed) << c.days << " " << c.deletedDaysAgo;
    EXPECT_EQ(s->Count(), c.removed ? 0 : 1);
    EXPECT_EQ(root.Count(), c.removed ? 1 : 2);
  }
}

class FixedUsers : public TUserList {
 public:
  FixedUsers(bool roles, int days) : roles_(roles), days_(days) {}
  bool UsesUsersAndRoles() const override { return roles_; }
  int GlobalSaveDeletedMax() const override { return days_; }

 private:
  bool roles_;
  int days_;
};

TEST(SectionPurge, KeepingTimeIsTheSharedSettingOnlyWithRoles) {
  FixedUsers without(false, 5), with(true, 5);
  {
    TUserListScope scope(without);
    EXPECT_EQ(DeletedKeepingDays(), 30);
    TUserListScope inner(with);
    EXPECT_EQ(DeletedKeepingDays(), 5);
  }
  EXPECT_EQ(DeletedKeepingDays(), 30);
}

TEST(SectionCostItems, WhichItemsCount) {
  struct Case {
    std::uint8_t kind;
    const char* code;
    double volume;
    int definition;
    int vid;
    bool active;
    bool counts;
  };
  for (const Case& c : std::vector<Case>{
           {0, "Е1", 1, 0, 0, true, true},
           {0, " ", 1, 0, 0, true, false},    // blank code
           {0, "Е1", 0, 0, 0, true, false},   // zero volume
           {0, "Е1", 1, 0, 0, false, false},  // inactive
           {4, "Е1", 1, 0, 0, true, false},   // equipment
           {6, "", 1, 0, 1, true, true},      // special needs no code
           {6, "", 1, 40, 1, true, false},
           {6, "", 1, 0, 7, true, false},
           {7, "", 0, 0, 0, true, false},
           {9, "Т", 2, 0, 0, true, true},
       }) {
    TCollectionRasc root;
    TCollectionRasc* s = AddSection(root);
    TKvRascenka* r = AddRate(*s, c.kind, c.code);
    r->Volume = c.volume;
    r->FDefinition = c.definition;
    r->VidZatrat = static_cast<std::uint8_t>(c.vid);
    if (!c.active) r->SetDeleted(true);
    EXPECT_EQ(root.HasCostItems(false), c.counts) << int(c.kind) << " " << c.code;
  }
  TCollectionRasc grouped;
  AddRate(grouped);
  EXPECT_TRUE(grouped.HasCostItems(false));
  grouped.Grouping = std::make_unique<_TGrouppedRasc>();
  EXPECT_FALSE(grouped.HasCostItems(false));
}

TEST(SectionInheritance, ItemsGetOwnersAndCoefficients) {
  TCollectionRasc root;
  root.Coefficients.SetCoefficient(4, "1.5", {.changed = true}, 1.5);
  TCollectionRasc* s = AddSection(root);
  TKvRascenka* r = AddRate(*s);
  root.InheritCoefficients(static_cast<TCollectionRasc*>(nullptr));
  TCollectionRasc top;
  top.Coefficients.SetCoefficient(4, "2", {.changed = true}, 2);
  root.InheritCoefficients(&top);
  EXPECT_EQ(r->Owner, s);
  EXPECT_DOUBLE_EQ(s->Coefficients.Item(4).Value, r->Coefficients.Item(4).Value);
  EXPECT_EQ(std::get<TCollectionRasc*>(s->Owner), &root);
  EXPECT_EQ(std::get<TCollectionRasc*>(root.Owner), &top);
}

TEST(SectionWalks, InheritCoefficientsTreeReachesEveryItem) {
  TCollectionRasc root;
  TCollectionRasc* s = AddSection(root);
  TKvRascenka* r = AddRate(*s);
  THProperties source;
  source.SetCoefficient(4, "1.7", {.changed = true}, 1.7);
  root.InheritCoefficientsTree(&source, true, 0);
  EXPECT_DOUBLE_EQ(root.Coefficients.Item(4).Value, 1.7);
  EXPECT_DOUBLE_EQ(s->Coefficients.Item(4).Value, 1.7);
  EXPECT_DOUBLE_EQ(r->Coefficients.Item(4).Value, 1.7);
}

TEST(SectionWalks, IdentityAndFixedMarks) {
  TCollectionRasc root;
  TCollectionRasc* s = AddSection(root);
  TKvRascenka* r = AddRate(*s);
  std::int32_t counter = 0;
  root.AssignNumbers(counter);
  const std::string oldId = s->FGUIDCOLLECT;
  root.NewIdentityTree();
  EXPECT_EQ(s->FUnicode, 0);
  EXPECT_EQ(r->FUnicode, 0);
  EXPECT_NE(s->FGUIDCOLLECT, oldId);
  root.SetFixedNumberMark("");
  EXPECT_EQ(r->NumFixed, 0);
  root.SetFixedNumberMark("*");
  EXPECT_EQ(r->NumFixed, -1);
  EXPECT_EQ(s->NumFixedMark, "*");
  s->VipUser = 2;
  s->Ostatok = 3;
  root.CarryPerformedIntoVolumeTree(nullptr);
  EXPECT_DOUBLE_EQ(s->VolumeUser, 5);
  EXPECT_DOUBLE_EQ(s->VipUser, 0);
}

}  // namespace
}  // namespace orven
