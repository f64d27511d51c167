// An estimate's rate item filled again from its rate in the base: what the
// rate now holds comes in, what the user set on the line stays.

#include "normbase/rate/rate_item_from_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_services.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/region_type.h"
#include "normbase/rate/ib_rascenka.h"

namespace orven {
namespace {

TIBResurs Item(const char* code, std::uint8_t resourceClass, double quantity) {
  TIBResurs r;
  r.code = code;
  r.type = kResFromBase;
  r.resource_class = resourceClass;
  r.quantity = quantity;
  r.name = std::string("<ru value=\"рес ") + code + "\"/><ua value=\"рес ua " + code + "\"/>";
  return r;
}

void FillRate(TIBRascenka& rate) {
  rate.catalog_id = 0;
  rate.SetCode("15-3-7");
  rate.name = "<ru value=\"Кладка стен\"/><ua value=\"Мурування стін\"/>";
  rate.unit = "м3";
  rate.work_text = "1. Подача раствора.";
  rate.book_type = 5;
  rate.definition = 3;
  rate.mass = 1.25;
  rate.SetCommentText(1, "з бази");
  rate.Items().push_back(Item("1-100-2", 1, 0.75));
  rate.Items().push_back(Item("С2-1", 2, 0.5));
}

std::unique_ptr<TKvResursFull> Res(const char* code, std::uint8_t kind, double norma) {
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode(code);
  r->TipR = kind;
  r->Norma = norma;
  r->Region.FRegion = 89900229;
  r->Region.FIDBase = "899000";
  return r;
}

// A line of an estimate as the user left it.
struct TLine {
  TKvRascenka item;
  TLine() {
    item.Obosnov = "15-3-6";
    item.FGUIDRASC = "LINE-GUID";
    item.Num = 4;
    item.VolumeT = "2*6";
    item.VolumeUser = 12;
    item.VipUser = 3;
    item.VarName = "V1";
    item.PopravkaOB = "своя<стара>";
    item.Region.FRegion = 89900229;
    item.Region.FIDBase = "899000";
    auto replaced = Res("1-100-2", 1, 0.7);
    replaced->ChangeType = 2;
    item.AddResource(std::move(replaced), false);
    auto replacing = Res("С999-9", 1, 0.7);
    replacing->ChangedCode = "1-100-2";
    item.AddResource(std::move(replacing), false);
    auto gone = Res("С5-5", 1, 1);
    gone->ChangeType = 2;
    item.AddResource(std::move(gone), false);
    auto goneReplacing = Res("С6-6", 1, 1);
    goneReplacing->ChangedCode = "С5-5";
    item.AddResource(std::move(goneReplacing), false);
    auto machine = Res("С2-1", 2, 0.4);
    machine->Customer = true;
    item.AddResource(std::move(machine), false);
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    for (const auto& r : item.Resources()) out.emplace_back(r->Obosnov.view());
    return out;
  }
};

TEST(RateItemFromBase, ARebuildKeepsReplacementsOfResourcesTheRateStillHolds) {
  TIBRascenka rate;
  FillRate(rate);
  TLine line;
  const std::uint16_t kept = RefreshFromNormBase(
      line.item, rate, {.rebuild = true, .keepStates = true, .keepUnpriced = true, .language = 1});
  EXPECT_EQ(line.Codes(), (std::vector<std::string>{"С999-9", "1-100-2", "С2-1"}));
  EXPECT_EQ(kept, 1u << 1);
  const TKvResursFull& replaced = *line.item.GetResource(1);
  EXPECT_EQ(replaced.ChangeType, 2);
  EXPECT_EQ(replaced.Norma, 0.75);
  EXPECT_EQ(replaced.Name, "рес ua 1-100-2");
  EXPECT_EQ(replaced.Region.FRegion, 89900229);
  EXPECT_TRUE(line.item.GetResource(2)->IsCustomerSupplied());
  EXPECT_TRUE(line.item.HasIndividualNorm());
  EXPECT_EQ(line.item.Obosnov, "15-3-7");
  EXPECT_EQ(line.item.Name, "Мурування стін");
  EXPECT_EQ(line.item.Sostav, "1. Подача раствора.");
  EXPECT_EQ(line.item.Massa, 1.25);
  EXPECT_EQ(line.item.PopravkaOB, "своя<з бази>");
}

TEST(RateItemFromBase, WithoutKeepingStatesEveryResourceComesFresh) {
  TIBRascenka rate;
  FillRate(rate);
  TLine line;
  EXPECT_EQ(RefreshFromNormBase(line.item, rate, {.rebuild = true, .keepUnpriced = true}), 0);
  EXPECT_EQ(line.Codes(), (std::vector<std::string>{"1-100-2", "С2-1"}));
  EXPECT_EQ(line.item.GetResource(0)->ChangeType, 0);
  EXPECT_FALSE(line.item.HasIndividualNorm());
}

// Clearing the line as it stands would drop the volume the user entered,
// its formula, number and identity.
TEST(RateItemFromBase, ARebuildKeepsTheUsersVolumesNumberAndIdentity) {
  TIBRascenka rate;
  FillRate(rate);
  TLine line;
  RefreshFromNormBase(line.item, rate, {.rebuild = true});
  EXPECT_EQ(line.item.FGUIDRASC, "LINE-GUID");
  EXPECT_EQ(line.item.Num, 4);
  EXPECT_EQ(line.item.VolumeT, "2*6");
  EXPECT_EQ(line.item.VolumeUser, 12);
  EXPECT_EQ(line.item.VipUser, 3);
  EXPECT_EQ(line.item.VarName, "V1");
  EXPECT_EQ(line.item.Region.FRegion, 89900229);
}

TEST(RateItemFromBase, AResourcePricedOutsideTheBaseKeepsItsPriceWithTheNewQuantity) {
  TIBRascenka rate;
  FillRate(rate);
  TLine line;
  TKvResursFull& machine = *line.item.GetResource(4);
  machine.Region.Clear();
  machine.PriceR = {44, 40, 0, 0, 0};
  const std::uint16_t kept = RefreshFromNormBase(line.item, rate, {.rebuild = true});
  const TKvResursFull& again = *line.item.GetResource(1);
  EXPECT_EQ(again.Obosnov, "С2-1");
  EXPECT_EQ(again.PriceR[tprAll], 44);
  EXPECT_EQ(again.Norma, 0.5);
  EXPECT_EQ(kept, 1u << 2);
}

TEST(RateItemFromBase, AFreightRateMakesAFreightLineByTheCodeFlag) {
  TIBRascenka rate;
  FillRate(rate);
  rate.definition = 8412;
  rate.components[0] = 12.5;
  rate.components[1] = 30;
  TLine line;
  line.item.Options = 0x3F;
  RefreshFromNormBase(line.item, rate, {.code = true});
  EXPECT_EQ(line.item.TipRasc, kRascLorry);
  EXPECT_EQ(line.item.BookType, 30);
  EXPECT_EQ(line.item.Price, (TPriceBlock{12.5, 12.5, 30, 0, 1.0}));
  EXPECT_EQ(line.item.Options & 0x3F, 0x10u);
  EXPECT_EQ(line.item.Obosnov, "15-3-7");
  // Names and resources were not asked for.
  EXPECT_EQ(line.item.ResourceCount(), 5);
  EXPECT_TRUE(line.item.Name.empty());
}

TEST(RateItemFromBase, NamesAndResourcesByTheirFlags) {
  TIBRascenka rate;
  FillRate(rate);
  TLine line;
  RefreshFromNormBase(line.item, rate, {.names = true, .resources = true, .keepStates = true});
  EXPECT_EQ(line.item.Name, "Кладка стен");
  EXPECT_EQ(line.Codes(), (std::vector<std::string>{"С999-9", "1-100-2", "С2-1"}));
  EXPECT_EQ(line.item.VolumeUser, 12);
}

// Counts the overhead-norm calculations and sees the definition they had.
struct TOverheadSpy : TRascenkaServices {
  int calls = 0;
  std::int32_t definition = -1;
  void CalcOverheadNorms(TKvRascenka& item) override {
    ++calls;
    definition = item.FDefinition;
  }
};

struct KindCase {
  const char* name;
  TNormRefreshOptions options;
  bool follows;  // the book's identity and the overhead norms follow the rate
};
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class RateItemFromBaseKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(RateItemFromBaseKind, TheBooksIdentityAndTheParametersRulesFollowTheRate) {
  const KindCase& c = GetParam();
  TOverheadSpy spy;
  TRascenkaServicesScope scope(spy);
  TIBRascenka rate;
  FillRate(rate);
  TLine line;
  line.item.LineKey = "old";
  line.item.FDefinition = 3;
  RefreshFromNormBase(line.item, rate, c.options);
  if (c.follows) {
    EXPECT_EQ(line.item.LineKey, rate.GetBookCode());
    EXPECT_EQ(spy.calls, 1);
    EXPECT_EQ(spy.definition, 3);  // after the rate's definition came in
  } else {
    EXPECT_EQ(line.item.LineKey, "old");
    EXPECT_EQ(spy.calls, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, RateItemFromBaseKind,
    ::testing::Values(KindCase{"rebuild", {.rebuild = true}, true}, KindCase{"kinds", {.kinds = true}, true},
                      KindCase{"names", {.names = true}, false}, KindCase{"code", {.code = true}, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// A rate of a user catalog: its resources found in the catalog are priced
// from that catalog, named after it; its built-in lines take no region.
TEST(RateItemFromBase, ResourcesOfAUserCatalogRateArePricedFromItsCatalog) {
  TIBRascenka rate;
  rate.catalog_id = 401;
  rate.SetCode("МІЙ-1");
  rate.book_type = 5;
  rate.Items().push_back(Item("МАТ-7", 1, 2));
  TIBResurs labour = Item("1", 0, 3);
  labour.type = kResBuiltin;
  rate.Items().push_back(labour);
  std::vector<std::int32_t> asked;
  TNormRefreshOptions o{.rebuild = true};
  o.userCatalogRegion = [&asked](std::int32_t catalog, _TRegionType& region) {
    asked.push_back(catalog);
    region.FIDBase = "UC";
    region.FRegion = 40100000;
    region.RegionName = "Матеріали";
    return true;
  };
  TLine line;
  RefreshFromNormBase(line.item, rate, o);
  EXPECT_EQ(asked, (std::vector<std::int32_t>{401}));
  const TKvResursFull* material = line.item.FindResourceByCode("МАТ-7");
  ASSERT_NE(material, nullptr);
  EXPECT_EQ(material->Region.FRegion, 40100000);
  EXPECT_EQ(std::string(material->Region.RegionName), "Матеріали");
  const TKvResursFull* builtIn = line.item.FindResourceByCode("1");
  ASSERT_NE(builtIn, nullptr);
  EXPECT_EQ(builtIn->Region.FRegion, 89900229);  // the line's own region

  // A catalog the base does not know prices nothing.
  o.userCatalogRegion = [](std::int32_t, _TRegionType&) { return false; };
  TLine other;
  RefreshFromNormBase(other.item, rate, o);
  EXPECT_EQ(other.item.FindResourceByCode("МАТ-7")->Region.FRegion, 89900229);
}

}  // namespace
}  // namespace orven
