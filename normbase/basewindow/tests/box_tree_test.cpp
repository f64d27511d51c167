// The book-type drop-down's filter and tree.

#include "normbase/basewindow/box_tree.h"

#include <gtest/gtest.h>

#include <vector>

namespace orven {
namespace {

std::vector<int> Listed(std::uint16_t filter) {
  std::vector<int> types;
  const TBoxTypeFlags f = BoxFlagsFromFilter(filter);
  for (int t = 0; t <= 255; ++t)
    if (BoxListsBookType(f, t)) types.push_back(t);
  return types;
}

TEST(BoxTree, FilterBitsListTheirBookTypes) {
  struct Case {
    std::uint16_t filter;
    std::vector<int> types;
  };
  const Case cases[] = {
      {0x2, {11, 14, 15, 20}},
      {0x10, {20}},
      {0x4, {21, 23, 30}},
      {0x20, {21, 23, 30}},
      {0x8, {22, 30}},
      {0x200, {22, 30}},
      {0x800, {22, 30}},
      {0x1000, {60}},
      {0x400, {22}},
      {0x1, {}},
      {0x2 | 0x1000, {11, 14, 15, 20, 60}},
  };
  for (const Case& c : cases) EXPECT_EQ(Listed(c.filter), c.types) << "filter " << c.filter;
  EXPECT_EQ(Listed(0).size(), 256u);  // no filter: every type
}

TEST(BoxTree, RowsChoiceAndLookUp) {
  const std::vector<TBoxBase> bases = {{802, "Ресурсы"}, {801, "Нормы"}, {803, "Пустой"}};
  const std::vector<TBoxBookType> types = {
      {801, 1, "Сборники"},      {802, 11, "Материалы"}, {802, 12, "Прочие"}, {802, 15, "Изделия"},
      {802, 20, "Оборудование"}, {802, 21, "Машины"},    {900, 1, "Чужие"}};
  auto code = [](int base, int type) { return std::to_string(base) + ":" + std::to_string(type); };
  const auto all = BuildBoxTree(bases, types, BoxFlagsFromFilter(0), code);
  ASSERT_EQ(all.size(), 3u);
  std::vector<int> order;
  for (const TBoxItem& c : all[0].children) order.push_back(c.bookType);
  EXPECT_EQ(order, (std::vector<int>{11, 20, 15, 21, 12}));  // the resources order
  EXPECT_EQ(all[0].children[0].bookCode, "802:11");
  EXPECT_EQ(all[1].children.size(), 1u);
  EXPECT_EQ(FirstChoice(all), &all[0].children[0]);
  EXPECT_EQ(FindBookRow(all, 802, 15)->text, "Изделия");
  EXPECT_EQ(FindBookRow(all, 801, 15), &all[1]);
  EXPECT_EQ(FindBookRow(all, 999, 1), nullptr);
  EXPECT_FALSE(CanChooseBoxRow(all[0], true));
  EXPECT_TRUE(CanChooseBoxRow(all[0].children[0], false));
  EXPECT_FALSE(CanChooseBoxRow(all[2], false));
  EXPECT_TRUE(CanChooseBoxRow(all[2], true));

  const auto bit2 = BuildBoxTree(bases, types, BoxFlagsFromFilter(0x2), code);
  order.clear();
  for (const TBoxItem& c : bit2[0].children) order.push_back(c.bookType);
  EXPECT_EQ(order, (std::vector<int>{11, 20, 15}));
  EXPECT_TRUE(bit2[1].children.empty());
}

}  // namespace
}  // namespace orven
