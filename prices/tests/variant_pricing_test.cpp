#include "prices/resources/variant_pricing.h"

#include <gtest/gtest.h>

#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/variant_of_resurses.h"
#include "prices/resources/resource_material_price.h"

namespace orven {
namespace {

// A material bought in two packages at two prices, the second partly
// supplied by the customer.
TVariantOfResurses Variants(bool active) {
  TVariantOfResurses v;
  TItemTMC item;
  item.Volume = 10;
  item.Price.Opt = 100;
  v.AddVariant(item, false, 0)->Volume = 10;
  item.KVol = 2;
  item.Price.Opt = 210;
  item.Price.OptC = 50;
  TItemTMC* second = v.AddVariant(item, false, 0);
  second->Volume = 5;
  second->StockData.Zavod = "Z1";
  v.SetActive(active);
  v.Average(2, 20);
  return v;
}

TKvResursFull WithVariants(bool active) {
  TKvResursFull r;
  r.TipR = 1;
  r.Norma = 20;
  r.PriceR = {300, 250, 0, 30, 20};
  TCalckMaterial calc;
  StoreVariants(calc, Variants(active));
  StoreMaterial(r, calc);
  return r;
}

class VariantPricing : public ::testing::Test {
 protected:
  VariantPricing() { AddPriceVariantServices(services_); }

 private:
  TCalckMaterialServices services_;
  TCalckMaterialServicesScope scope_{services_};
};

TEST_F(VariantPricing, MaterialPriceTakesTheAveragedPrice) {
  TKvResursFull r = WithVariants(true);
  TMaterialPricing pricing;
  InstallVariantPricing(pricing);
  CalcMaterialPrice(r, pricing, {});
  EXPECT_DOUBLE_EQ(r.PriceR[tprOpt], 102.5);
  EXPECT_DOUBLE_EQ(r.PriceR[tprAll], 102.5);
  EXPECT_TRUE(r.Customer);
  const TCalckMaterial calc = MaterialOf(r);
  EXPECT_DOUBLE_EQ(calc.PriceCustomer[tprOpt], 12.5);  // 5 x 50 / 20
  EXPECT_TRUE(calc.chCustOpt);
  EXPECT_FALSE(calc.chCustTr);
}

TEST_F(VariantPricing, InactiveVariantsLeaveThePriceToTheCalculation) {
  TCalckMaterial calc;
  StoreVariants(calc, Variants(false));
  EXPECT_FALSE(AverageStoredVariants(*calc.VariantsStored));
  StoreVariants(calc, Variants(true));
  EXPECT_TRUE(AverageStoredVariants(*calc.VariantsStored));
  const TKvResursFull r = WithVariants(false);
  EXPECT_FALSE(r.HasMaterial && MaterialOf(r).HasPriceVariants());
}

TEST_F(VariantPricing, VolumeMismatchAndStockData) {
  struct Case {
    const char* name;
    bool active;
    double norma;
    bool mismatch, stock;
  } cases[] = {{"covered", true, 20, false, true},
               {"short", true, 25, true, true},
               {"not in force", false, 25, false, false}};
  for (const auto& c : cases) {
    TKvResursFull r = WithVariants(c.active);
    r.Norma = c.norma;
    EXPECT_EQ(VariantVolumeMismatch(r), c.mismatch) << c.name;
    EXPECT_EQ(HasStockData(r), c.stock) << c.name;
  }
}

}  // namespace
}  // namespace orven
