#include "prices/resources/estimate_statement.h"

#include <gtest/gtest.h>

#include <memory>

#include "calc/engine/rascenka_calc.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/variant_of_resurses.h"
#include "model/section/collection_rasc.h"
#include "prices/machines/param_mash.h"
#include "prices/price_services.h"
#include "prices/tests/carried_material.h"

namespace orven {
namespace {

std::string Stored(const auto& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return s.ToString();
}

std::unique_ptr<TKvResursFull> Resource(const char* code, std::uint8_t kind, double quantity, double price) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = kind;
  r->SourceKind = 1;
  r->Norma = quantity;
  r->PriceR[tprAll] = price;
  return r;
}

// 20 units of a material whose variants average to 102.50 (the carried
// price is 300.00).
std::unique_ptr<TKvResursFull> MaterialWithVariants() {
  auto r = Resource("С111-7", 1, 20, 300);
  TVariantOfResurses v;
  TItemTMC item;
  item.Price.Opt = 100;
  v.AddVariant(item, false, 0)->Volume = 10;
  item.KVol = 2;
  item.Price.Opt = 210;
  v.AddVariant(item, false, 0)->Volume = 5;
  v.SetActive(true);
  v.Average(2, 20);
  TCalckMaterial calc;
  StoreVariants(calc, v);
  StoreMaterial(*r, calc);
  return r;
}

// Two hours of a mechanised tool drawing 10 kWh an hour at 2.00.
std::unique_ptr<TKvResursFull> PoweredTool() {
  auto r = Resource("С300-1", 5, 2, 0);
  TParamMash record;
  record.Slot(3) = {10, 2, 0};
  r->ParamMashStored = Stored(record);
  return r;
}

TKvRascenka& AddRate(TCollectionRasc& section, const char* code) {
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = code;
  item->VolumeUser = 1;
  TKvRascenka& added = *item;
  section.AddItem(std::move(item));
  for (int n = 0; n < kKoeffCount; ++n) added.Coefficients.Item(n).Value = 1.0;
  return added;
}

// A local estimate's rate items go into its statement as the calculation
// priced them: the material at its variants' average, the machine at its
// price, the tool's electricity among the materials; an excluded section
// adds nothing.
TEST(EstimateStatement, TotalsOfTheItemsInForceWithVariantsAndEnergy) {
  const TProjectPriceServices services(nullptr);
  TCalcParams params;
  params.Prices = &services;
  params.OverheadMethod = 100;

  TCollectionRasc estimate;
  TKvRascenka& rate = AddRate(estimate, "Е1-1-1");
  rate.AddResource(MaterialWithVariants(), false);
  rate.AddResource(Resource("С200-1", 2, 2, 500), false);
  rate.AddResource(PoweredTool(), false);
  auto excluded = std::make_unique<TCollectionRasc>();
  excluded->State = kSectionExcluded;
  TKvRascenka& left = AddRate(*excluded, "Е1-1-2");
  left.AddResource(Resource("С111-9", 1, 1, 1000), false);
  estimate.AddItem(std::move(excluded));
  ComputeCost(rate, params, TComputeCostArgs{});
  ComputeCost(left, params, TComputeCostArgs{});

  TEstimateStatement statement;
  statement.Pour(estimate, params, "DOC");
  const TStatementTotals totals = statement.Totals(2);
  EXPECT_DOUBLE_EQ(totals.Materials, 2090);  // 20 x 102.50 + 2 x 10 x 2.00
  EXPECT_DOUBLE_EQ(totals.Machines, 1000);   // 2 x 500.00
  EXPECT_DOUBLE_EQ(totals.Equipment, 0);
}

// A material carried by a vehicle model brings its vehicle into the
// statement's lorry list, with the transport work of its quantity.
TEST(EstimateStatement, MaterialsCarriedByAVehicleModelBringTheirVehicle) {
  const TProjectPriceServices services(nullptr);
  TCalcParams params;
  params.Prices = &services;
  TCollectionRasc estimate;
  TKvRascenka& rate = AddRate(estimate, "Е1-1-1");
  rate.AddResource(std::make_unique<TKvResursFull>(testing_prices::CarriedMaterial("С111-1", 20)), false);
  ComputeCost(rate, params, TComputeCostArgs{});

  TEstimateStatement statement;
  statement.Pour(estimate, params, "DOC");
  ASSERT_EQ(statement.Set.AvtoG.size(), 1u);
  EXPECT_GT(statement.Set.AvtoG[0].DocTotals[0], 0);
  ASSERT_EQ(statement.Set.Resources.size(), 1u);
  EXPECT_EQ(statement.Set.Resources[0].TransportText, statement.Set.AvtoG[0].EntryId);
}

}  // namespace
}  // namespace orven
