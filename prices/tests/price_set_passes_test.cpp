// Passes over a filled price set: customer-supply blocks, the energy of its
// machines and the lines made of it, the resource-statement totals.

#include "prices/resources/price_set_passes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/stream/tagged.h"
#include "model/document/kv_document.h"
#include "model/records/calck_material.h"
#include "model/records/variant_of_resurses.h"

namespace orven {
namespace {

struct TSlot {
  int n;
  double norm, price;
};

TKvResursFull Machine(std::uint8_t kind, const std::vector<TSlot>& slots) {
  TKvResursFull r;
  r.TipR = kind;
  r.SetCode("С1-1");
  TParamMash p;
  p.RazriadC = 4;
  for (const TSlot& s : slots) {
    p.Slot(s.n).val = s.norm;
    p.Slot(s.n).cena = s.price;
  }
  TMemoryStream out;
  p.SaveToStream(out);
  r.ParamMashStored = out.ToString();
  return r;
}

TKvResursFull Material(std::uint8_t kind, const TPriceBlock& price, double norma) {
  TKvResursFull r;
  r.TipR = kind;
  r.SetCode(kind == 4 ? "О1" : "С111-1");
  r.PriceR = price;
  r.Norma = norma;
  return r;
}

TEST(PriceSetPasses, CustomerSupplyBlocks) {
  struct TCase {
    const char* what;
    std::uint8_t kind;
    bool withEquipment, explicitPrice, formula;
    TPriceBlock expected;
  };
  const TCase cases[] = {
      {"material, release price alone supplied", 1, false, false, false, {100, 100, 0, 0, 0}},
      {"material with an explicit estimate price", 1, false, true, false, {120, 0, 0, 0, 0}},
      {"equipment left out", 4, false, false, false, {0, 0, 0, 0, 0}},
      {"equipment taken in", 4, true, false, false, {100, 100, 0, 0, 0}},
      {"machine: the whole price", 2, false, false, false, {120, 100, 0, 15, 5}},
      {"formula-priced material left alone", 1, false, false, true, {0, 0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    TPriceNabor set;
    TKvResursFull r = Material(c.kind, {120, 100, 0, 15, 5}, 2);
    r.Customer = true;
    r.HasPriceFormula = c.formula;
    TCalckMaterial m;
    m.chCustOpt = true;
    m.HasExplicitPrice = c.explicitPrice;
    if (c.kind != 2) StoreMaterial(r, m);
    if (c.kind == 2) r.HasMaterial = false;
    set.Resources.push_back(r);
    ApplyCustomerSupplyPrices(set, c.withEquipment);
    ASSERT_TRUE(set.Resources[0].HasMaterial) << c.what;
    EXPECT_EQ(MaterialOf(set.Resources[0]).PriceCustomer, c.expected) << c.what;
  }
}

TEST(PriceSetPasses, AllEquipmentCustomerSupplied) {
  TPriceNabor set;
  EXPECT_TRUE(IsAllEquipmentCustomerSupplied(set));
  TKvResursFull e = Material(4, {10, 10, 0, 0, 0}, 1);
  TCalckMaterial m;
  m.chCustOpt = m.chCustTr = true;
  StoreMaterial(e, m);
  set.Resources.push_back(e);
  EXPECT_FALSE(IsAllEquipmentCustomerSupplied(set));
  m.chCustZgh = true;
  StoreMaterial(set.Resources[0], m);
  EXPECT_TRUE(IsAllEquipmentCustomerSupplied(set));
}

TEST(PriceSetPasses, MachineEnergy) {
  TPriceSetEnergy e;
  TKvResursFull priced = Machine(5, {});
  priced.SetExplicitPrice(true);
  priced.PriceR[tprAll] = 10;
  AccumulateMachineCosts(e, priced, {}, 3);
  EXPECT_DOUBLE_EQ(e.Slot5(3).Cost, 30) << "an explicit price counts whole as power";
  EXPECT_DOUBLE_EQ(e.Slot5(3).Quantity, 0);

  const TKvResursFull kind5 = Machine(5, {{1, 2, 1.5}, {3, 4, 0.5}, {4, 1, 0.2}, {9, 1, 7}});
  TMachineEnergySwitches sw;
  sw.Power = false;
  sw.Slot9 = false;
  sw.TotalA = true;
  AccumulateMachineCosts(e, kind5, sw, 10);
  EXPECT_DOUBLE_EQ(e.Slot5(1).Quantity, 20);
  EXPECT_DOUBLE_EQ(e.Slot5(1).Cost, 30);
  EXPECT_DOUBLE_EQ(e.Slot5(3).Cost, 30) << "power left out";
  EXPECT_DOUBLE_EQ(e.Slot5(9).Cost, 0);
  EXPECT_DOUBLE_EQ(e.TotalA, 32);
  sw = {};
  sw.AirOnly = true;
  AccumulateMachineCosts(e, kind5, sw, 5);
  EXPECT_DOUBLE_EQ(e.Slot5(4).Quantity, 15);
  EXPECT_DOUBLE_EQ(e.Slot5(1).Quantity, 20) << "air only";

  const TKvResursFull kind2 = Machine(2, {{4, 3, 0.2}, {1, 5, 1}});
  AccumulateMachineEnergy(e, kind2, {}, 10);
  EXPECT_DOUBLE_EQ(e.Slot2(4).Quantity, 30);
  EXPECT_DOUBLE_EQ(e.Slot2(1).Quantity, 0) << "only the machine's own carrier";
}

TEST(PriceSetPasses, EnergyLines) {
  TPriceSetEnergy e;
  e.Slot5(4).Quantity = 10;
  e.Slot5(4).Cost = 2;
  e.Slot5(4).AddAmount(2, 0.2, 10);
  e.Slot2(4).Quantity = 30;
  e.Slot2(4).Cost = 6;
  // One price for all the petrol: the line's price is that price exactly.
  for (double q : {0.7, 0.2}) {
    e.Slot5(1).Quantity += q;
    e.Slot5(1).Cost += q * 0.1;
    e.Slot5(1).AddAmount(q * 0.1, 0.1, q);
  }
  // Two prices of diesel: the average.
  e.Slot5(2).Quantity = 4;
  e.Slot5(2).Cost = 10;
  e.Slot5(2).AddAmount(4, 1, 2);
  e.Slot5(2).AddAmount(6, 3, 2);
  e.Slot5(7).Quantity = 0.0000005;
  e.Slot5(7).Cost = 1;

  TPriceNabor target;
  AddEnergyLines(e, false, 1, target, 1);
  ASSERT_EQ(target.Resources.size(), 3u);
  const TKvResursFull* air = &target.Resources[static_cast<std::size_t>(target.IndexOfCode("С1999-9010и"))];
  EXPECT_EQ(air->Name, "Стиснене повiтря");
  EXPECT_DOUBLE_EQ(air->Norma, 40) << "the compressors' air and the other machines' in one line";
  EXPECT_DOUBLE_EQ(air->PriceC[tprAll], 8);
  EXPECT_EQ(air->PriceR[tprAll], 0.2);
  EXPECT_EQ(target.Resources[static_cast<std::size_t>(target.IndexOfCode("С1999-9003и"))].PriceR[tprAll],
            0.1);
  EXPECT_DOUBLE_EQ(
      target.Resources[static_cast<std::size_t>(target.IndexOfCode("С1999-9004и"))].PriceR[tprAll], 2.5);
  EXPECT_LT(target.IndexOfCode("С1999-9007и"), 0) << "no line for a trace";

  TPriceNabor scaled;
  AddEnergyLines(e, true, 0, scaled, 0.5);
  const TKvResursFull& a = scaled.Resources[static_cast<std::size_t>(scaled.IndexOfCode("С1999-9010и"))];
  EXPECT_EQ(a.Name, "Сжатый воздух");
  EXPECT_DOUBLE_EQ(a.Norma, 40);
  EXPECT_DOUBLE_EQ(a.CustomerVolume, 20);
  EXPECT_DOUBLE_EQ(a.PriceC[tprAll], 4);
}

TEST(PriceSetPasses, StatementTotals) {
  TPriceNabor set;
  TKvResursFull m = Material(1, {10.005, 10, 0, 0, 0}, 3);
  m.WorkTotals4 = {1, 0, 0, 0};  // a further quantity left out of the statement
  m.WorkTotals9[0] = 1.0000000004;
  set.Resources.push_back(m);
  TKvResursFull formula = Material(1, {99, 99, 0, 0, 0}, 1);
  formula.HasPriceFormula = true;
  set.Resources.push_back(formula);
  TKvResursFull machine = Machine(2, {});
  machine.PriceR = {7.5, 7.5, 2, 1, 4};
  machine.Norma = 2;
  set.Resources.push_back(machine);
  TKvResursFull rented = machine;
  rented.SetRentedMachine(true);
  rented.PriceR[tprAll] = 1.005;
  rented.Norma = 1;
  set.Resources.push_back(rented);
  TKvResursFull equipment = Material(4, {100, 100, 0, 0, 0}, 1);
  equipment.CustomerVolume = 1.5;
  set.Resources.push_back(equipment);
  TKvResursFull freight = Material(9, {4, 4, 0, 0, 0}, 2);
  set.Resources.push_back(freight);

  TPriceSetEnergy energy;
  energy.Slot5(1).Cost = 30;
  energy.Slot2(4).Cost = 6;
  energy.TotalA = 6;
  const TStatementTotals t = CalcStatementTotals(set, energy, 2);
  EXPECT_DOUBLE_EQ(t.Materials, 50.01) << "2 x 10.005 and the machines' energy less the further total";
  EXPECT_DOUBLE_EQ(t.Machines, 24.01) << "15 + rented 1.01 + freight 8";
  EXPECT_DOUBLE_EQ(t.Equipment, 150);
  EXPECT_DOUBLE_EQ(set.Resources[0].WorkTotals9[0], 1) << "rounded in place to 9 decimals";
}

TSupplyTotals Supply(std::vector<TKvResursFull> entries, const TPriceSetEnergy& energy = {},
                     bool volumeSwitch = false) {
  TPriceNabor set;
  set.Resources = std::move(entries);
  return CalcSupplyTotals(set, energy, true, volumeSwitch);
}

TKvResursFull WithCalc(TKvResursFull r, void (*set)(TCalckMaterial&)) {
  TCalckMaterial m;
  set(m);
  StoreMaterial(r, m);
  return r;
}

TEST(PriceSetSupplyTotals, CustomerSuppliedReleasePriceOnly) {
  TPriceNabor set;
  TKvResursFull r =
      WithCalc(Material(1, {120, 100, 0, 15, 5}, 2), [](TCalckMaterial& m) { m.chCustOpt = true; });
  r.Customer = true;
  r.WorkTotals9[3] = 2;
  set.Resources.push_back(r);
  TSupplyTotals t = CalcSupplyTotals(set, {}, true, false);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА"].Value, 200);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА"].Parts[3], 200);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА.ОТП"].Value, 200);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА.ТР"].Value, 0);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА.ЗГ"].Value, 0);
  EXPECT_DOUBLE_EQ(t["МТ_ПОДРЯДЧИКА"].Value, 0);
  EXPECT_EQ(MaterialOf(set.Resources[0]).PriceCustomer, (TPriceBlock{100, 100, 0, 0, 0}));
}

// A material bought half by the customer through its price variants: the
// customer's and the contractor's totals take the variants' parts, where
// before the entry counted in neither.
TEST(PriceSetSupplyTotals, VariantsSplitCustomerAndContractor) {
  TCalckMaterialServices services;
  AddPriceVariantServices(services);
  TCalckMaterialServicesScope scope{services};
  const auto withVariants = [](bool customer) {
    TVariantOfResurses v;
    TItemTMC item;
    item.KVol = 1;
    item.Price.Opt = 100;
    item.Price.Trans = 10;
    item.Price.Zagot = 2;
    TItemTMC* added = v.AddVariant(item, false, 0);
    added->Volume = 10;
    added->Price.OptC = 50;
    added->Price.TransC = 5;
    added->Price.ZagotC = 1;
    v.SetActive(true);
    v.Average(2, 10);
    TCalckMaterial m;
    m.VatFreeTr = true;
    m.PriceCustomer = {56, 50, 0, 5, 1};
    StoreVariants(m, v);
    TKvResursFull r = Material(1, {112, 100, 0, 10, 2}, 10);
    r.Customer = customer;
    r.WorkTotals9[0] = 10;
    StoreMaterial(r, m);
    return r;
  };
  TSupplyTotals t = Supply({withVariants(true)});
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА"].Value, 560);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА.ОТП"].Value, 500);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА.ТР"].Value, 50);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА.ЗГ"].Value, 10);
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА"].Parts[0], 560);
  EXPECT_DOUBLE_EQ(t["МТ_БЕЗНДС_ЗАК"].Value, 50) << "the exempt transport of the customer's part";
  EXPECT_DOUBLE_EQ(t["МТ_ПОДРЯДЧИКА"].Value, 560);
  EXPECT_DOUBLE_EQ(t["МТ_ПОДРЯДЧИКА.ОТП"].Value, 500);
  EXPECT_DOUBLE_EQ(t["МТ_ПОДРЯДЧИКА"].Parts[0], 560);

  t = Supply({withVariants(false)});
  EXPECT_DOUBLE_EQ(t["МТ_ЗАКАЗЧИКА"].Value, 0);
  EXPECT_DOUBLE_EQ(t["МТ_ПОДРЯДЧИКА"].Value, 560);
  EXPECT_DOUBLE_EQ(t["МТ_ПОДРЯДЧИКА"].Parts[0], 560);
}

TEST(PriceSetSupplyTotals, ExemptProcurementOfTheContractor) {
  const TKvResursFull own =
      WithCalc(Material(1, {120, 100, 0, 15, 5}, 2), [](TCalckMaterial& m) { m.VatFreeZag = true; });
  TSupplyTotals t = Supply({own});
  EXPECT_DOUBLE_EQ(t["МТ_З_БЕЗНДС"].Value, 10);
  EXPECT_DOUBLE_EQ(t["МТ_З_БЕЗНДС_ПОДР"].Value, 10);
  EXPECT_DOUBLE_EQ(t["МТ_БЕЗНДС"].Value, 10);
  EXPECT_DOUBLE_EQ(t["МТ_ПОДРЯДЧИКА"].Value, 240);
  const TKvResursFull supplied = WithCalc(Material(1, {120, 100, 0, 15, 5}, 2), [](TCalckMaterial& m) {
    m.VatFreeZag = true;
    m.chCustZgh = true;
  });
  t = Supply({supplied});
  EXPECT_DOUBLE_EQ(t["МТ_З_БЕЗНДС"].Value, 10);
  EXPECT_DOUBLE_EQ(t["МТ_З_БЕЗНДС_ПОДР"].Value, 0);
}

TEST(PriceSetSupplyTotals, QuantitiesEquipmentMachinesAndEnergy) {
  TKvResursFull material = Material(1, {10, 10, 0, 0, 0}, 2);
  material.CustomerVolume = 0;
  EXPECT_DOUBLE_EQ(Supply({material}, {}, true)["МТ_ПОДРЯДЧИКА"].Value, 20) << "no customer volume: Norma";
  material.CustomerVolume = 3;
  EXPECT_DOUBLE_EQ(Supply({material}, {}, true)["МТ_ПОДРЯДЧИКА"].Value, 30);

  const TKvResursFull free = WithCalc(Material(4, {0, 0, 0, 0, 0}, 2), [](TCalckMaterial& m) {
    m.Technological = m.NonMounted = m.VatReduced = true;
  });
  TKvResursFull reduced = WithCalc(Material(4, {50, 40, 0, 6, 4}, 2),
                                   [](TCalckMaterial& m) { m.Technological = m.VatReduced = true; });
  reduced.Customer = true;
  TSupplyTotals t = Supply({free, reduced});
  EXPECT_DOUBLE_EQ(t["ОБ_ТЕХ"].Value, 100) << "nothing for an equipment amount of 0";
  EXPECT_DOUBLE_EQ(t["ОБ_НЕМ"].Value, 0);
  EXPECT_DOUBLE_EQ(t["ОБ_О_7НДС"].Value, 80);
  EXPECT_DOUBLE_EQ(t["ОБ_7НДС"].Value, 80);
  EXPECT_DOUBLE_EQ(t["ОБ_7_ЗАК"].Value, 0) << "the customer supplies no release price";
  EXPECT_DOUBLE_EQ(t["ОБ_ЗАКАЗЧИКА"].Value, 0);

  TKvResursFull machine = Machine(2, {{3, 2, 1.5}});
  machine.PriceR = {20, 20, 8, 1, 4};
  machine.Norma = 3;
  TKvResursFull customerMachine = machine;
  customerMachine.Customer = true;
  TPriceSetEnergy energy;
  energy.Slot5(4).Cost = 7;
  energy.Slot5(3).Cost = 1;
  t = Supply({machine, customerMachine}, energy);
  EXPECT_DOUBLE_EQ(t["МАШ_ПОДРЯДЧИКА"].Value, 60);
  EXPECT_DOUBLE_EQ(t["МАШ_ПОДРЯДЧИКА_ЗП"].Value, 24);
  EXPECT_DOUBLE_EQ(t["МАШ_ЗАКАЗЧИКА"].Value, 60);
  EXPECT_DOUBLE_EQ(t["МАШ_ЗАКАЗЧИКА_МТ"].Value, 36);
  EXPECT_DOUBLE_EQ(t["МАШ_ЗАКАЗЧИКА_ТРУД"].Value, 0);
  EXPECT_DOUBLE_EQ(t["ПОДР_ВОЗДУХ"].Value, 7) << "air of the machines without a kind-2 compressor";
  EXPECT_DOUBLE_EQ(t["ОБ_Т_7НДС"].Value + t["ОБ_З_7НДС"].Value, 0);
}

// The base check: user catalogs always differ, service codes never, the
// others by their price parts against the base's; freight by its fee.
TEST(PriceSetPasses, PricesComparedWithTheBase) {
  const TPriceBlock basePrice{110, 100, 0, 6, 4};
  TBasePriceCheck base;
  base.FindInBase = [&](const TKvResursFull& r) -> std::optional<TKvResursFull> {
    if (r.Obosnov == "С999-9") return std::nullopt;
    TKvResursFull b = r;
    b.PriceR = basePrice;
    return b;
  };
  TMaterialPricing pricing;
  pricing.FindCargoGroup = [](std::int32_t) {
    TCargoGroup g;
    g.Prinyato = 30;
    return std::optional<TCargoGroup>(g);
  };
  pricing.CarriageFee = [](const TCargoGroup&, double km, bool, bool) { return km * 2; };
  struct TCase {
    const char* name;
    std::uint8_t kind;
    const char* code;
    TPriceBlock price;
    std::int32_t region;
    bool differs;
  };
  const TCase cases[] = {
      {"same parts", 1, "С111-1", {999, 100, 0, 6, 4}, 0, false},
      {"other transport", 1, "С111-1", {110, 100, 0, 7, 4}, 0, true},
      {"packaging not compared", 1, "С111-1", {110, 100, 5, 6, 4}, 0, false},
      {"machine wage part compared", 2, "С111-1", {110, 100, 1, 6, 4}, 0, true},
      {"not in the base", 1, "С999-9", basePrice, 0, true},
      {"user catalog", 1, "С111-1", basePrice, 40100001, true},
      {"service code", 1, "713", {1, 1, 1, 1, 1}, 0, false},
      {"service code 5", 2, "5", {1, 1, 1, 1, 1}, 0, false},
      {"other kinds", 12, "С111-1", {1, 1, 1, 1, 1}, 0, false},
      {"freight at its fee", 9, "С311-1", {60, 0, 0, 0, 0}, 0, false},
      {"freight off its fee", 9, "С311-1", {61, 0, 0, 0, 0}, 0, true},
  };
  std::vector<TKvResursFull> list;
  for (const TCase& c : cases) {
    TKvResursFull r = Material(c.kind, c.price, 1);
    r.SetCode(c.code);
    r.Region.FRegion = c.region;
    r.StateFlags = c.differs ? 0 : kPriceDiffersFromBase;  // every bit is set or cleared
    list.push_back(r);
  }
  ComparePricesWithBase(list, base, pricing);
  for (std::size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ((list[i].StateFlags & kPriceDiffersFromBase) != 0, cases[i].differs) << cases[i].name;

  std::vector<TKvResursFull> unchecked{list[0]};
  unchecked[0].StateFlags = 0x8;
  ComparePricesWithBase(unchecked, TBasePriceCheck{}, pricing);
  EXPECT_EQ(unchecked[0].StateFlags, 0x8) << "no base, no check";
}

// Entries without work flags leave the set even when the statement does not
// know them; the documents of the others' uses are listed once each.
TEST(PriceSetPasses, ChangedDocumentsOfFlaggedEntries) {
  TKvDocument first, second;
  first.SetId("D1");
  second.SetId("D2");
  TNaborResurses statement;
  const auto use = [&](const TKvDocument& d) {
    auto description = std::make_unique<_TOpisRasc>();
    description->Document = &d;
    TNaborResurses::TUse u;
    u.Description = statement.Keep(std::move(description));
    return u;
  };
  statement.AddUse("E1", "С1", use(second));
  statement.AddUse("E1", "С1", use(second));
  statement.AddUse("E1", "С1", use(first));
  statement.AddUse("E2", "С2", use(first));
  statement.AddUse("E3", "С3", use(first));
  TPriceNabor set;
  for (const char* id : {"E1", "E2", "E3", "E4"}) {
    TKvResursFull e = Material(1, {}, 1);
    e.EntryId = id;
    e.WorkFlags = std::string(id) == "E3" || std::string(id) == "E4" ? 0 : 1;
    set.Resources.push_back(e);
  }
  std::vector<std::string> ids;
  CollectChangedDocuments(set, statement, true, ids);
  EXPECT_EQ(ids, (std::vector<std::string>{"D1", "D2"}));  // from the last entry to the first
  ASSERT_EQ(set.Resources.size(), 2u);
  ids.clear();
  CollectChangedDocuments(set, statement, false, ids);
  EXPECT_TRUE(ids.empty()) << "the uses name no rate items";
}

// Stock lines booked by active variants: one record per key, a key booked
// twice adds its quantities; inactive variants and lines without a key
// give nothing.
TEST(PriceSetPasses, StockItemsOnePerKey) {
  const auto stocked = [](bool active, std::vector<std::pair<const char*, const char*>> lines) {
    TVariantOfResurses v;
    for (const auto& [plant, volume] : lines) {
      TItemTMC item;
      item.StockData.Zavod = plant;
      item.StockData.VolumeText = volume;
      v.AddVariant(item, false, 0);
    }
    v.SetActive(active);
    TKvResursFull r = Material(1, {}, 1);
    TCalckMaterial calc;
    StoreVariants(calc, v);
    StoreMaterial(r, calc);
    return r;
  };
  TPriceNabor set;
  set.Resources.push_back(stocked(true, {{"Z1", "2"}, {"", "7"}, {"Z2", "1.5"}}));
  set.Resources.push_back(stocked(false, {{"Z3", "4"}}));
  set.Resources.push_back(stocked(true, {{"z1", "3"}}));
  set.Resources.push_back(Material(1, {}, 1));
  std::vector<TStockData> stock;
  CollectStockItems(set, stock);
  ASSERT_EQ(stock.size(), 2u);
  EXPECT_EQ(stock[0].Zavod, "Z1");
  EXPECT_DOUBLE_EQ(std::stod(stock[0].VolumeText), 5);
  EXPECT_EQ(stock[1].Zavod, "Z2");
  EXPECT_EQ(stock[1].VolumeText, "1.5");
}

// A supply list keeps one line per key with amounts; the customer volume
// counts once either side has one.
TEST(PriceSetPasses, SupplyLinesHoldAmounts) {
  std::vector<TKvResursFull> lines;
  TKvResursFull a = Material(1, {10, 8, 0, 1, 1}, 2);
  AddOrMergeSupplyLine(lines, a);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Obosnov, "С111-1");
  EXPECT_EQ(lines[0].PriceR, (TPriceBlock{20, 16, 0, 2, 2}));

  TKvResursFull b = a;
  b.Norma = 3;
  b.CustomerVolume = 1;  // the customer's volume counts for the amounts
  AddOrMergeSupplyLine(lines, b);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_DOUBLE_EQ(lines[0].Norma, 5);
  EXPECT_DOUBLE_EQ(lines[0].CustomerVolume, 3);  // the line's own 2 and 1
  EXPECT_EQ(lines[0].PriceR, (TPriceBlock{30, 24, 0, 3, 3}));

  TKvResursFull c = a;
  c.Norma = 4;
  AddOrMergeSupplyLine(lines, c);
  EXPECT_DOUBLE_EQ(lines[0].CustomerVolume, 7);
  EXPECT_EQ(lines[0].PriceR, (TPriceBlock{70, 56, 0, 7, 7}));

  TKvResursFull heavier = a;
  heavier.Massa = 2;
  TKvResursFull other = a;
  other.SetCode("С1-1");
  AddOrMergeSupplyLine(lines, heavier);
  AddOrMergeSupplyLine(lines, other);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Obosnov, "С1-1");
  EXPECT_DOUBLE_EQ(lines[2].Massa, 2);
  EXPECT_EQ(IndexOfSupplyLine(lines, heavier), 2);
  TKvResursFull missing = a;
  missing.Customer = true;
  EXPECT_LT(IndexOfSupplyLine(lines, missing), 0);
}

}  // namespace
}  // namespace orven
