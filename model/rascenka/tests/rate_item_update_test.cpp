// An estimate's rate item refreshed from another item: its resources
// replaced or repriced, its prices following the source's unless the kind
// set leaves it out, and what the user set on it kept.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/stream/tagged.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_services.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"

namespace orven {
namespace {

std::unique_ptr<TKvResursFull> Res(const char* code, std::uint8_t kind, double norma, double price) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = kind;
  r->Name = std::string("Ресурс ") + code;
  r->Norma = norma;
  r->PriceR = {price, price, 0, 0, 0};
  return r;
}

std::string Stored(const TCalckMaterial& c) {
  TMemoryStream out;
  c.SaveToStream(out);
  return out.ToString();
}

// A transport model's run with no blocks.
std::string ModelRun() {
  TMemoryStream out;
  WriteTaggedEndMark(out);
  return out.ToString();
}

TCalckMaterial Read(const std::string& run) {
  TCalckMaterial c;
  TMemoryStream in(run);
  c.LoadFromStream(in);
  return c;
}

// The item as the estimate holds it and the fresh copy from the base.
struct TRefreshPair {
  TKvRascenka item;
  TKvRascenka source;
  TRefreshPair() {
    item.Obosnov = "С111-1";
    item.Name = "старе";
    item.TipRasc = kRascMaterial;
    item.PopravkaOB = "своя <з бази>";
    item.Price = {10, 8, 0, 1, 1};
    item.Region.FRegion = 89900229;
    item.Region.FIDBase = "899000";
    auto customer = Res("С9", 1, 2, 10);
    customer->Customer = true;
    TCalckMaterial own;
    own.chLoad = false;
    own.chCustOpt = true;
    own.Calc1 = "7";
    own.Calc2 = "3";
    StoreMaterial(*customer, own);
    item.AddResource(std::move(customer), false);
    item.AddResource(Res("С7", 1, 1, 5), false);
    TCalckMaterial itemOwn;
    itemOwn.chTara = false;
    itemOwn.Calc1 = "2*2";
    itemOwn.LocDist = 15;
    itemOwn.TransportStored = ModelRun();
    item.MaterialCalc = Stored(itemOwn);

    source.Obosnov = "С111-2";
    source.Name = "нове";
    source.Size = "т";
    source.TipRasc = kRascMaterial;
    source.BookType = 11;
    source.PopravkaOB = "<п>";
    source.Price = {20, 16, 0, 2, 2};
    source.Edinica[costrow::Materials] = 16;
    source.Region.FRegion = 89900239;
    source.Region.FIDBase = "899000";
    source.DerivedAmounts[3] = 7;
    source.K1Nk = 1.5;
    auto fresh = Res("С9", 1, 4, 30);
    TCalckMaterial theirs;
    theirs.NormaTransOb = 5;
    theirs.Calc1 = "1";
    StoreMaterial(*fresh, theirs);
    source.AddResource(std::move(fresh), false);
    source.AddResource(Res("С8", 1, 0, 6), false);
    TCalckMaterial sourceCalc;
    sourceCalc.NormaTransOb = 4;
    sourceCalc.LocDist = 90;
    source.MaterialCalc = Stored(sourceCalc);
  }
};

// Counts the transport refreshes asked of the program.
struct TTransportSpy {
  int refreshed = 0;
  int leftRent = 0;
  TRateItemRefreshServices services;
  TTransportSpy() {
    services.RefreshTransportModel = [this](TKvRascenka&, const TCurParam*, unsigned flags, bool) {
      EXPECT_NE(flags & transportrefresh::Reload, 0u);
      ++refreshed;
    };
    services.LeaveRentMode = [this](std::string& run) {
      run = "out of rent";
      ++leftRent;
    };
  }
};

TEST(RateItemUpdate, AFullRefreshReplacesTheResourcesAndKeepsWhatTheCustomerSupplies) {
  TRefreshPair p;
  UpdateResourcesFrom(p.item, p.source, false, {});
  EXPECT_EQ(p.item.Obosnov, "С111-2");
  EXPECT_EQ(p.item.Name, "нове");
  EXPECT_EQ(p.item.BookType, 11);
  EXPECT_EQ(p.item.PopravkaOB, "своя");  // the base's tagged part goes
  EXPECT_EQ(p.item.K1Nk, 1.5);
  EXPECT_EQ(p.item.DerivedAmounts[3], 7);
  ASSERT_EQ(p.item.ResourceCount(), 2);  // "С7" the source lacks is gone
  const TKvResursFull& c9 = *p.item.GetResource(0);
  EXPECT_EQ(c9.Obosnov, "С9");
  EXPECT_EQ(c9.Norma, 4);
  EXPECT_EQ(c9.PriceR[tprAll], 30);
  EXPECT_TRUE(c9.IsCustomerSupplied());
  const TCalckMaterial m = MaterialOf(c9);
  EXPECT_FALSE(m.chLoad);
  EXPECT_TRUE(m.chCustOpt);
  EXPECT_EQ(m.Calc2, "3");
  EXPECT_EQ(m.Calc1, "7");
  EXPECT_EQ(m.NormaTransOb, 5);
  EXPECT_FALSE(p.item.GetResource(1)->IsCustomerSupplied());
  // "С8" has no quantity: the item shows the gap.
  EXPECT_NE(p.item.ChangeMarks & kMarkResourceGap, 0);
  // Owned parts are copies.
  EXPECT_NE(p.item.GetResource(1), p.source.GetResource(1));
}

TEST(RateItemUpdate, TheItemsPricesFollowWithItsOwnTransportSettings) {
  TRefreshPair p;
  TTransportSpy spy;
  TRateItemRefreshServicesScope scope(spy.services);
  UpdateResourcesFrom(p.item, p.source, false, {});
  EXPECT_EQ(p.item.Price[tprAll], 20);
  EXPECT_EQ(p.item.Edinica[costrow::Materials], 16);
  EXPECT_EQ(p.item.Region.FRegion, 89900239);
  ASSERT_TRUE(p.item.MaterialCalc.has_value());
  const TCalckMaterial m = Read(*p.item.MaterialCalc);
  EXPECT_EQ(m.NormaTransOb, 4);
  EXPECT_FALSE(m.chTara);
  EXPECT_EQ(m.Calc1, "2*2");
  EXPECT_EQ(m.LocDist, 15);
  // No transport refresh asked: the source's calculation comes without a
  // model, and nothing is calculated.
  EXPECT_FALSE(m.TransportStored.has_value());
  EXPECT_EQ(spy.refreshed, 0);
}

TEST(RateItemUpdate, AskedForTransportTheItemKeepsItsModelAndCalculatesIt) {
  for (const bool resourcesOnly : {false, true}) {
    SCOPED_TRACE(resourcesOnly);
    TRefreshPair p;
    TTransportSpy spy;
    TRateItemRefreshServicesScope scope(spy.services);
    UpdateResourcesFrom(p.item, p.source, resourcesOnly, {.kinds = 0, .transport = !resourcesOnly});
    const TCalckMaterial m = Read(*p.item.MaterialCalc);
    ASSERT_TRUE(m.TransportStored.has_value());
    EXPECT_EQ(*m.TransportStored, ModelRun());
    EXPECT_EQ(spy.refreshed, 1);
  }
}

struct KindSetCase {
  const char* name;
  unsigned kinds;
  bool userCatalog;
  bool pricesFollow;
};
void PrintTo(const KindSetCase& c, std::ostream* os) { *os << c.name; }

class KindSetCases : public ::testing::TestWithParam<KindSetCase> {};

TEST_P(KindSetCases, DecideWhetherTheItemsPricesFollow) {
  const KindSetCase& c = GetParam();
  TRefreshPair p;
  if (c.userCatalog) {
    p.item.Region.FRegion = 40100001;
    p.item.Region.FIDBase = "401000";
  }
  UpdateResourcesFrom(p.item, p.source, true, {.kinds = c.kinds});
  EXPECT_EQ(p.item.Price[tprAll], c.pricesFollow ? 20 : 10);
  // The resources take their prices whatever the item's kind.
  EXPECT_EQ(p.item.GetResource(0)->PriceR[tprAll], c.kinds == (1u << kRascMachine) ? 10 : 30);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindSetCases,
    ::testing::Values(KindSetCase{"EveryKind", 0, false, true},
                      KindSetCase{"MaterialsHoldTheItem", 1u << kRascMaterial, false, true},
                      KindSetCase{"MachinesLeaveAMaterialOut", 1u << kRascMachine, false, false},
                      KindSetCase{"UserCatalogsOnlyLeaveOthersOut", kRefreshUserCatalogs, false, false},
                      KindSetCase{"UserCatalogsTakeTheirLines", kRefreshUserCatalogs, true, true}),
    [](const ::testing::TestParamInfo<KindSetCase>& info) { return std::string(info.param.name); });

TEST(RateItemUpdate, AUserCatalogWithoutANumberIsNotTakenOver) {
  TRefreshPair p;
  p.source.Region.FRegion = 40100000;
  p.source.Region.FIDBase = "401000";
  UpdateResourcesFrom(p.item, p.source, false, {});
  EXPECT_EQ(p.item.Region.FRegion, 89900229);
}

TEST(RateItemUpdate, AMachineLineLeavesRentMode) {
  TRefreshPair p;
  TTransportSpy spy;
  TRateItemRefreshServicesScope scope(spy.services);
  p.source.TipRasc = kRascMachine;
  p.item.TipRasc = kRascMachine;
  p.item.SetRentedMachine(true);
  p.item.MachineParams = std::string("rented");
  // Left out by the kind set, the machine parameters are not the source's.
  UpdateResourcesFrom(p.item, p.source, false, {.kinds = 1u << kRascMaterial});
  EXPECT_FALSE(p.item.GetResourceLineFlag());
  EXPECT_EQ(spy.leftRent, 1);
  EXPECT_EQ(p.item.MachineParams, std::string("out of rent"));
}

TEST(RateItemUpdate, AMachineKindFollowsTheSourcesMachineKind) {
  TRefreshPair p;
  p.item.TipRasc = kRascMachine;
  p.source.TipRasc = kRascMachine2;
  UpdateResourcesFrom(p.item, p.source, true, {});
  EXPECT_EQ(p.item.TipRasc, kRascMachine2);
}

// The item's own resources against the source's, for UpdateFromItem.
struct TItemPair {
  TKvRascenka item;
  TKvRascenka source;
  TItemPair() {
    item.Name = "своє";
    item.FDefinition = 3;
    auto own = Res("С9", 1, 2, 10);
    own->ChangeType = 2;
    own->ChangedCode = "С99";
    item.AddResource(std::move(own), false);
    auto machine = Res("М1", 2, 1, 50);
    item.AddResource(std::move(machine), false);
    item.AddResource(Res("С5", 1, 1, 1), false);  // the source has none
    item.AddResource(Res("М5", 2, 1, 1), false);  // the source has none
    source.Name = "нове";
    source.FDefinition = 9;
    source.K2Nk = 4;
    source.ObosnovPrice = "ціна";
    source.AddResource(Res("С9", 1, 4, 30), false);
    source.AddResource(Res("М1", 2, 3, 70), false);
    source.AddResource(Res("С6", 1, 1, 6), false);
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    for (const auto& r : item.Resources()) out.emplace_back(r->Obosnov.view());
    return out;
  }
};

TEST(RateItemUpdateFromItem, TheChoicesPickWhatFollows) {
  TItemPair p;
  UpdateFromItem(p.item, p.source, {});
  EXPECT_EQ(p.item.ObosnovPrice, "ціна");  // always
  EXPECT_EQ(p.item.Name, "своє");
  EXPECT_EQ(p.item.FDefinition, 3);
  EXPECT_EQ(p.item.GetResource(0)->PriceR[tprAll], 10);

  UpdateFromItem(p.item, p.source, {.overhead = true, .texts = true});
  EXPECT_EQ(p.item.Name, "нове");
  EXPECT_EQ(p.item.FDefinition, 9);
  EXPECT_EQ(p.item.K2Nk, 4);
  EXPECT_EQ(p.item.ResourceCount(), 4);
}

TEST(RateItemUpdateFromItem, OverheadNormsAreRecomputedForTheCollection) {
  struct TNorms : TRascenkaServices {
    std::string repairCollection;
    int calculated = 0;
    std::string NormCollectionCode(const TKvRascenka&) const override { return "ТР1"; }
    void SetRepairWorkNorms(TKvRascenka&, const std::string& code, int method) override {
      repairCollection = code + "/" + std::to_string(method);
    }
    void CalcOverheadNorms(TKvRascenka&) override { ++calculated; }
  } norms;
  TRascenkaServicesScope scope(norms);
  TItemPair p;
  UpdateFromItem(p.item, p.source, {.overhead = true, .pricingMethod = 2});
  EXPECT_EQ(norms.calculated, 1);
  EXPECT_EQ(norms.repairCollection, "ТР1/2");
}

TEST(RateItemUpdateFromItem, ResourcesAreRebuiltWithinTheKindSet) {
  TItemPair p;
  UpdateFromItem(p.item, p.source, {.kinds = 1u << 1, .resources = true});
  // Materials follow the source ("С5" goes, "С6" comes); machines stay as
  // they were, the unmatched one too.
  EXPECT_EQ(p.Codes(), (std::vector<std::string>{"С9", "М1", "С6", "М5"}));
  const TKvResursFull& c9 = *p.item.GetResource(0);
  EXPECT_EQ(c9.Norma, 4);
  EXPECT_EQ(c9.PriceR[tprAll], 10);  // the item's own price stays
  EXPECT_EQ(c9.ChangeType, 0);       // its replacement is gone
  EXPECT_TRUE(c9.ChangedCode.empty());
  EXPECT_EQ(p.item.GetResource(1)->Norma, 1);
  EXPECT_EQ(p.item.GetResource(1)->PriceR[tprAll], 50);
}

TEST(RateItemUpdateFromItem, KeepingPricesKeepsTheCustomerMarkAndTakesTheSourcesPrices) {
  TItemPair p;
  p.item.GetResource(0)->Customer = true;
  UpdateFromItem(p.item, p.source, {.resources = true, .keepPrices = true});
  EXPECT_EQ(p.Codes(), (std::vector<std::string>{"С9", "М1", "С6"}));
  EXPECT_TRUE(p.item.GetResource(0)->IsCustomerSupplied());
  EXPECT_EQ(p.item.GetResource(0)->PriceR[tprAll], 30);
}

TEST(RateItemUpdateFromItem, PricesOnlySkipResourcesWithTheirOwnPriceRecord) {
  TItemPair p;
  p.item.GetResource(1)->NoCatalogPrice = true;
  UpdateFromItem(p.item, p.source, {.keepPrices = true});
  EXPECT_EQ(p.item.GetResource(0)->PriceR[tprAll], 30);
  EXPECT_EQ(p.item.GetResource(0)->Norma, 2);
  EXPECT_EQ(p.item.GetResource(1)->PriceR[tprAll], 50);
  EXPECT_EQ(p.item.ResourceCount(), 4);
}

}  // namespace
}  // namespace orven
