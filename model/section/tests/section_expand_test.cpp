// The display level of sections and rate items in the project window's tree.

#include "model/section/section_expand.h"

#include <gtest/gtest.h>

#include <memory>

namespace orven {
namespace {

TKvRascenka* AddRate(TCollectionRasc& s, double performed, std::int32_t state = 0) {
  auto r = std::make_unique<TKvRascenka>();
  r->VolumePerformed = performed;
  r->State = state;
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

// root > [worked item, idle item, deleted item with work, section a > [item
// with work below the threshold], section b > [section c > [worked item]]].
struct Tree {
  Tree() {
    worked = AddRate(root, 2.5);
    idle = AddRate(root, 0);
    deletedWorked = AddRate(root, 3, kRascDeleted);
    a = AddSection(root);
    tiny = AddRate(*a, 1e-7);
    b = AddSection(root);
    c = AddSection(*b);
    deep = AddRate(*c, -1);
    for (_TclShowAttrib* s : All()) s->AuxValue3 = 9;
  }
  std::vector<_TclShowAttrib*> All() {
    return {&root.ShowAttrib, &worked->ShowAttrib, &idle->ShowAttrib, &deletedWorked->ShowAttrib,
            &a->ShowAttrib,   &tiny->ShowAttrib,   &b->ShowAttrib,    &c->ShowAttrib,
            &deep->ShowAttrib};
  }
  TCollectionRasc root;
  TKvRascenka *worked, *idle, *deletedWorked, *tiny, *deep;
  TCollectionRasc *a, *b, *c;
};

TEST(SectionExpandLevel, PositiveLevelGoesOnlyWhereWorkWasDone) {
  Tree t;
  EXPECT_TRUE(SetExpandLevel(t.root, 2));
  EXPECT_EQ(DisplayLevel(t.root.ShowAttrib), 2);
  EXPECT_EQ(DisplayLevel(t.worked->ShowAttrib), 2);
  EXPECT_EQ(DisplayLevel(t.idle->ShowAttrib), 0);
  EXPECT_EQ(DisplayLevel(t.deletedWorked->ShowAttrib), 0);
  EXPECT_EQ(DisplayLevel(t.a->ShowAttrib), 0);
  EXPECT_EQ(DisplayLevel(t.tiny->ShowAttrib), 0);
  EXPECT_EQ(DisplayLevel(t.b->ShowAttrib), 2);
  EXPECT_EQ(DisplayLevel(t.c->ShowAttrib), 2);
  EXPECT_EQ(DisplayLevel(t.deep->ShowAttrib), 2);

  // A section with no work at all does not take the level.
  EXPECT_FALSE(SetExpandLevel(*t.a, 3));
  EXPECT_EQ(DisplayLevel(t.a->ShowAttrib), 0);
}

TEST(SectionExpandLevel, ZeroOrBelowGoesEverywhereAndAnswersFalse) {
  for (const std::int32_t level : {0, -1}) {
    SCOPED_TRACE(level);
    Tree t;
    EXPECT_FALSE(SetExpandLevel(t.root, level));
    for (_TclShowAttrib* s : t.All()) EXPECT_EQ(DisplayLevel(*s), level);
  }
}

}  // namespace
}  // namespace orven
