// The main-resources list: indices, inflation amounts, order, look-ups and
// its stored form.

#include "model/document/main_resurs_list.h"

#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "model/document/project_options.h"

namespace orven {
namespace {

uTmainResursItem Item(const std::string& code, double price, double current, double weight) {
  uTmainResursItem i;
  i.Code = code;
  i.Name = "Матеріал " + code;
  i.Unit = "т";
  i.Price = price;
  i.CurrentPrice = current;
  i.Weight = weight;
  return i;
}

uTmainResursList Sample() {
  uTmainResursList l;
  l.Period = "01.2026";
  l.AddItem(Item("A", 100, 110, 0.4));
  uTmainResursItem grouped = Item("B", 0, 0, 0.3);
  for (auto [p, c] : {std::pair{50.0, 60.0}, std::pair{50.0, 70.0}}) {
    auto s = std::make_unique<uTmainResursItem>(Item("B1", p, c, 0));
    grouped.SubItems.push_back(std::move(s));
  }
  l.AddItem(grouped);
  l.AddItem(Item("C", 0, 15, 0.25));
  l.WorksAmount = 1000;
  l.EquipmentAmount = 500;
  l.OwnWorksIndex = 0.2;
  l.OwnEquipmentIndex = 0.05;
  return l;
}

TEST(MainResursList, CalculateIndicesAndInflation) {
  uTmainResursList l = Sample();
  l.Calculate(2);
  // A: (110/100 - 1) x 0.4; B takes its sub-items' sums 100 and 130:
  // 0.3 x 0.3; C has no price.
  EXPECT_DOUBLE_EQ(l.Find("Матеріал A", "a", "Т")->Index, 0.04);
  EXPECT_DOUBLE_EQ(l.Find("Матеріал B", "B", "т")->Index, 0.09);
  EXPECT_DOUBLE_EQ(l.Find("Матеріал B", "B", "т")->Price, 100);
  EXPECT_DOUBLE_EQ(l.Find("Матеріал C", "C", "т")->Index, 0);
  EXPECT_DOUBLE_EQ(l.CompositeIndex, 0.13);
  EXPECT_DOUBLE_EQ(l.WeightSum, 0.95);
  EXPECT_DOUBLE_EQ(l.WorksInflationAmount, 130);
  EXPECT_DOUBLE_EQ(l.EquipmentInflationAmount, 65);

  l.UseOwnWorksIndex = true;
  l.UseOwnEquipmentIndex = true;
  l.Calculate(2);
  EXPECT_DOUBLE_EQ(l.WorksInflationAmount, 200);
  EXPECT_DOUBLE_EQ(l.EquipmentInflationAmount, 25);
  EXPECT_TRUE(l.HasPricedItems());
}

TEST(MainResursList, SortedByWeightAndNoSecondCopy) {
  uTmainResursList l = Sample();
  ASSERT_EQ(l.Count(), 3);
  EXPECT_EQ(l.Item(0)->Code, "C");
  EXPECT_EQ(l.Item(2)->Code, "A");
  uTmainResursItem same = Item("a", 1, 1, 0.01);
  same.Name = "МАТЕРІАЛ A";
  same.Unit = "Т";
  l.AddItem(same);
  EXPECT_EQ(l.Count(), 3);
  EXPECT_EQ(l.IndexOfItem(l.Item(1)), 1);
  EXPECT_EQ(l.IndexOfItem(&same), -1);
  EXPECT_EQ(l.FindIndex("x", "y", "z"), -1);
}

std::string Bytes(const uTmainResursList& l) {
  TMemoryStream m;
  l.SaveToStream(m);
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

TEST(MainResursList, StreamRoundTripAndDamage) {
  uTmainResursList l = Sample();
  l.UseOwnWorksIndex = true;
  l.Item(0)->ManualPrice = true;
  l.Calculate(2);
  const std::string bytes = Bytes(l);
  TMemoryStream m;
  m.WriteBuffer(bytes.data(), bytes.size());
  m.SetPosition(0);
  uTmainResursList back;
  back.LoadFromStream(m);
  EXPECT_EQ(Bytes(back), bytes);
  EXPECT_EQ(back.Item(1)->SubItems.size(), 2u);
  EXPECT_TRUE(back.Item(0)->ManualPrice);
  EXPECT_TRUE(back.UseOwnWorksIndex);

  uTmainResursList copy;
  copy.Assign(l);
  EXPECT_EQ(Bytes(copy), bytes);

  for (std::size_t cut = 0; cut < bytes.size(); cut += 3) {
    TMemoryStream part;
    part.WriteBuffer(bytes.data(), cut);
    part.SetPosition(0);
    uTmainResursList kept = Sample();
    const std::string before = Bytes(kept);
    EXPECT_THROW(kept.LoadFromStream(part), EReadError) << cut;
    EXPECT_EQ(Bytes(kept), before) << cut;
  }
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

TEST(MainResursList, TheProjectOptionsKeepTheList) {
  TProjectOptions options;
  EXPECT_EQ(ProjectMainResources(options).Count(), 0);
  uTmainResursList l = Sample();
  SetProjectMainResources(options, l);
  EXPECT_EQ(Bytes(ProjectMainResources(options)), Bytes(l));
}

}  // namespace
}  // namespace orven
