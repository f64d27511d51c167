// Enlarged totals of sections: the roll-up of items and nested sections, a
// leaf section priced as one line from its unit cost or an entered price,
// and performed volumes following a changed quantity. Figures worked by
// hand beside each case.

#include "model/document/enlarged_totals.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace orven {
namespace {

TKvRascenka* AddRate(TCollectionRasc& s, double volume, double unitCost) {
  auto r = std::make_unique<TKvRascenka>();
  r->VolumeUser = volume;
  r->EnlargedUnitCost = unitCost;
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

TSvodColumnSums Sums(double a0) {
  TSvodColumnSums s;
  s.A[0] = a0;
  return s;
}

// Without rescale every item counts by its unit cost: 2 × 10.005 = 20.01,
// the entered price 7 for 1 (its sums cleared), the nested section's 4 × 1;
// the equipment 3 × 5 = 15 goes to the equipment total.
TEST(EnlargedTotals, ItemsAndNestedSectionsRollUp) {
  TCollectionRasc root;
  TKvRascenka* plain = AddRate(root, 2, 10.005);
  TKvRascenka* equipment = AddRate(root, 3, 5);
  equipment->TipRasc = kRascEquipment;
  TKvRascenka* entered = AddRate(root, 1, 3.5);
  entered->EnteredPriceInForce = 1;
  entered->EnteredUnitPrice = 7;
  TCollectionRasc* nested = AddSection(root);
  TKvRascenka* inner = AddRate(*nested, 4, 1);

  TEnlargedSums sums;
  for (TKvRascenka* r : {plain, equipment, entered, inner}) sums.itemSums[r] = Sums(1);
  double equipmentTotal = 100;
  CalculateEnlargedTotals(root, {.moneyDigits = 2}, sums, equipmentTotal);

  EXPECT_DOUBLE_EQ(plain->EnlargedTotal, 20.01);
  EXPECT_DOUBLE_EQ(entered->EnlargedUnitCost, 7);
  EXPECT_DOUBLE_EQ(entered->EnlargedTotal, 7);
  EXPECT_DOUBLE_EQ(equipment->EnlargedTotal, 15);
  EXPECT_DOUBLE_EQ(nested->EnlargedTotal, 4);
  EXPECT_DOUBLE_EQ(root.EnlargedTotal, 31.01);
  EXPECT_DOUBLE_EQ(equipmentTotal, 115);
  EXPECT_DOUBLE_EQ(root.Totals().DocAmount, 31.01);
  EXPECT_DOUBLE_EQ(root.Totals().Blocks[0][nakop::ALLP], 31.01);
  EXPECT_DOUBLE_EQ(root.Totals().EquipmentTotal[nakop::ALLOB], 15);
  // 2 + 3 + 0 (cleared) + 4.
  EXPECT_DOUBLE_EQ(sums.sectionSums[&root].A[0], 9);
  EXPECT_DOUBLE_EQ(sums.itemSums[entered].A[0], 0);
}

// With rescale a leaf section is one line: unit cost 100 / 4 = 25, the
// entered 30 makes k = 1.2 and the total 30 × 4 = 120; its accumulator is
// scaled by q × k / factor = 1.2 and its sums are U × 4.8. Its changed
// quantity first sets the performed volumes to the share 2 / 4.
TEST(EnlargedTotals, RescaledLeafSectionIsOneLine) {
  TCollectionRasc root;
  TCollectionRasc* leaf = AddSection(root);
  leaf->VolumeUser = 4;
  leaf->VipUser = 2;
  leaf->UnstoredAmount = 100;
  leaf->EnteredPriceInForce = 1;
  leaf->EnteredUnitPrice = 30;
  TKvRascenka* inLeaf = AddRate(*leaf, 6, 9);
  TKvRascenka* top = AddRate(root, 5, 2);  // the root holds a section: a top item

  TEnlargedSums sums;
  sums.sectionUnitSums[leaf] = Sums(10);
  std::vector<double> scaled;
  const TEnlargedTotalsParams params{
      .moneyDigits = 2, .priceDigits = 2, .rescale = true, .scaleTotals = [&](TCollectionRasc& s, double f) {
        EXPECT_EQ(&s, leaf);
        scaled.push_back(f);
      }};
  double equipmentTotal = 0;
  CalculateEnlargedTotals(root, params, sums, equipmentTotal);

  EXPECT_DOUBLE_EQ(leaf->Factor, 4);
  EXPECT_DOUBLE_EQ(leaf->FactorCopy, 4);
  EXPECT_DOUBLE_EQ(inLeaf->VipUser, 3);
  EXPECT_DOUBLE_EQ(leaf->EnlargedUnitCost, 30);
  EXPECT_DOUBLE_EQ(leaf->EnlargedTotal, 120);
  EXPECT_EQ(scaled, std::vector<double>{1.2});
  EXPECT_DOUBLE_EQ(leaf->Totals().DocAmount, 120);
  EXPECT_DOUBLE_EQ(sums.sectionSums[leaf].A[0], 48);
  EXPECT_DOUBLE_EQ(sums.sectionSums[leaf].C[0], 120);
  EXPECT_DOUBLE_EQ(sums.sectionSums[leaf].C[1], 120);
  EXPECT_DOUBLE_EQ(top->EnlargedTotal, 10);
  EXPECT_DOUBLE_EQ(root.EnlargedTotal, 130);
  EXPECT_DOUBLE_EQ(root.UnstoredAmount, 0);
  EXPECT_DOUBLE_EQ(sums.sectionSums[&root].A[0], 48);
  EXPECT_DOUBLE_EQ(equipmentTotal, 0);

  // The same quantity again: the performed volumes stay as the user left them.
  inLeaf->VipUser = 1;
  CalculateEnlargedTotals(root, params, sums, equipmentTotal);
  EXPECT_DOUBLE_EQ(inLeaf->VipUser, 1);
}

}  // namespace
}  // namespace orven
