// Rates handed to a project window, against a fake that records what it is
// sent.

#include "normbase/basewindow/estimate_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "normbase/basewindow/tests/fake_estimate.h"

namespace orven {
namespace {

TEST(EstimateTargets, OpenEstimatesAndTheirCommands) {
  FakeEstimate tree(0, "Проект 1"), local(10, "Проект 2: Локальная смета на земляные работы второй очереди"),
      act(12, "Акт");
  const std::vector<TEstimateTarget*> all = {&tree, &local, &act};
  const auto open = OpenEstimates(all);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_EQ(open[0], &local);

  const TAddCommands none = AddToEstimateCommands({}, true, true);
  EXPECT_TRUE(none.singleVisible);
  EXPECT_FALSE(none.singleEnabled);
  EXPECT_FALSE(none.dropDownVisible);
  const TAddCommands one = AddToEstimateCommands({&local}, false, false);
  EXPECT_TRUE(one.singleEnabled);
  EXPECT_FALSE(AddToEstimateCommands({&local}, false, true).singleEnabled);  // a menu needs a rate
  EXPECT_EQ(one.singleCaption, "Добавить в смету");

  // Two estimates: the single command hides, the drop-down lists both.
  const TAddCommands two = AddToEstimateCommands(open, true, true);
  EXPECT_FALSE(two.singleVisible);
  EXPECT_TRUE(two.dropDownVisible);
  EXPECT_TRUE(two.dropDownEnabled);
  ASSERT_EQ(two.items.size(), 2u);
  EXPECT_LE(two.items[0].caption.size(), local.caption_.size());
  EXPECT_TRUE(local.caption_.starts_with(two.items[0].caption));
  EXPECT_EQ(two.items[0].image, -1);
  EXPECT_EQ(two.items[1].caption, "Акт");
  EXPECT_EQ(two.items[1].image, 47);
}

TEST(EstimateTargets, PasteSendsBothMessages) {
  FakeEstimate local(11, "Смета");
  EXPECT_EQ(PasteClipboardIntoEstimate(local), 2);
  using Sent = std::tuple<int, std::intptr_t, std::intptr_t>;
  EXPECT_EQ(local.sent, (std::vector<Sent>{{1131, 1, 0}, {1176, 20, 0}}));
  EXPECT_EQ(local.activations, 1);
  // Nothing pasted: the messages go, the tab stays where it is.
  FakeEstimate empty(10, "Смета");
  empty.pasteAnswer = 0;
  EXPECT_EQ(PasteClipboardIntoEstimate(empty), 0);
  EXPECT_EQ(empty.sent.size(), 2u);
  EXPECT_EQ(empty.activations, 0);
  // A window that shows no estimate is left alone.
  FakeEstimate tree(1, "Проект");
  EXPECT_EQ(PasteClipboardIntoEstimate(tree), 0);
  EXPECT_TRUE(tree.sent.empty());
}

}  // namespace
}  // namespace orven
