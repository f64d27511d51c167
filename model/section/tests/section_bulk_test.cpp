// The per-collection steps of the bulk changes.

#include "model/section/section_bulk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "model/section/resource_replacements.h"

namespace orven {
namespace {

TKvRascenka* AddItem(TCollectionRasc& s, std::uint8_t kind, double volume, double performed = 0,
                     double done = 0) {
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = "Е1-1-1";
  item->TipRasc = kind;
  item->VolumeUser = volume;
  item->VipUser = performed;
  item->Ostatok = done;
  TKvRascenka* p = item.get();
  s.AddItem(std::move(item));
  return p;
}

TCollectionRasc* AddSection(TCollectionRasc& s) {
  auto n = std::make_unique<TCollectionRasc>();
  TCollectionRasc* p = n.get();
  s.AddItem(std::move(n));
  return p;
}

TEST(SectionBulk, ClearNotesOfTheGivenKinds) {
  TCollectionRasc root;
  TKvRascenka* norm = AddItem(root, kRascNorm, 1);
  TKvRascenka* material = AddItem(*AddSection(root), kRascMaterial, 1);
  norm->Primechanie = "a";
  material->Primechanie = "b";
  TPositionKinds kinds;
  kinds.set(kRascMaterial);
  EXPECT_TRUE(ClearNotes(root, kinds));
  EXPECT_EQ(norm->Primechanie, "a");
  EXPECT_EQ(material->Primechanie, "");
  EXPECT_FALSE(ClearNotes(root, kinds));
}

struct TPerformedCase {
  const char* label;
  bool fromRemainder;
  double share;
  double volume;
  double done;
  double want;
};

class PerformedShare : public ::testing::TestWithParam<TPerformedCase> {};

TEST_P(PerformedShare, Table) {
  const TPerformedCase& c = GetParam();
  TCollectionRasc root;
  TKvRascenka* item = AddItem(root, kRascNorm, c.volume, 0, c.done);
  item->VipT = "5";
  EXPECT_EQ(SetPerformedVolumes(root, {.fromRemainder = c.fromRemainder, .share = c.share}, nullptr),
            c.want != 0);
  EXPECT_DOUBLE_EQ(item->VipUser, c.want);
  EXPECT_EQ(item->VipT, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PerformedShare,
    ::testing::Values(TPerformedCase{"NothingDoneTakesTheWholeVolume", true, 0.3, 10, 0, 10},
                      TPerformedCase{"FromRemainderTakesWhatIsLeft", true, 0.3, 10, 4, 6},
                      TPerformedCase{"AShareOfTheWhole", false, 0.3, 10, 4, 3},
                      TPerformedCase{"AShareCappedByWhatIsLeft", false, 0.5, 10, 8, 2}),
    [](const ::testing::TestParamInfo<TPerformedCase>& i) { return std::string(i.param.label); });

TEST(SectionBulk, RemainingVolumesRewriteFormulasAndDropWhatIsDone) {
  TCollectionRasc root;
  TKvRascenka* squared = AddItem(root, kRascNorm, 9, 1, 0.5);
  squared->VolumeT = "( 2 + 1 )^2";
  TKvRascenka* plain = AddItem(root, kRascNorm, 5, 1, 0);
  plain->VolumeT = "2+3";
  TKvRascenka* kept = AddItem(root, kRascSpecial, 5, 5, 0);
  TCollectionRasc* emptied = AddSection(root);
  AddItem(*emptied, kRascNorm, 2, 2, 0);
  TKvRascenka* overdone = AddItem(root, kRascNorm, 2, 3, 0);
  (void)overdone;
  EXPECT_TRUE(ConvertToRemainingVolumes(root, false));
  EXPECT_DOUBLE_EQ(squared->VolumeUser, 7.5);
  EXPECT_EQ(squared->VolumeT, "(2+1 - 1.5)^2");
  EXPECT_DOUBLE_EQ(plain->VolumeUser, 4);
  EXPECT_EQ(plain->VolumeT, "2+3 - 1.0");
  EXPECT_DOUBLE_EQ(kept->VolumeUser, 5);
  // The emptied section and the item done past its volume are gone.
  ASSERT_EQ(root.Count(), 3);
}

TEST(SectionBulk, RemainingVolumesFromPerformed) {
  TCollectionRasc root;
  TKvRascenka* item = AddItem(root, kRascSpecial, 9, 4, 0);
  AddItem(root, kRascNorm, 9, 0, 0);
  EXPECT_TRUE(ConvertToRemainingVolumes(root, true));
  EXPECT_DOUBLE_EQ(item->VolumeUser, 4);
  EXPECT_EQ(root.Count(), 1);
}

_TRegionType UserCatalog(std::int32_t code) {
  _TRegionType r;
  r.FRegion = code;
  r.RegionName = "каталог " + std::to_string(code / 100000);
  return r;
}

TEST(SectionBulk, RepointOnlyCodesTheTargetHolds) {
  TCatalogLookupServices lookup;
  std::vector<std::string> asked;
  lookup.CodeInCatalog = [&](const _TRegionType& target, std::string_view code) {
    asked.push_back(std::to_string(target.FRegion / 100000) + ":" + std::string(code));
    return code == "С1";
  };
  TCatalogLookupServicesScope scope(lookup);
  TCollectionRasc root;
  TKvRascenka* item = AddItem(root, kRascNorm, 1);
  for (const char* code : {"С1", "С2"}) {
    auto r = std::make_unique<TKvResursFull>();
    r->SetCode(code);
    r->TipR = 1;
    r->Region = UserCatalog(40012345);
    item->AddResource(std::move(r), false);
  }
  TKvRascenka* line = AddItem(root, kRascEquipment, 1);
  line->Obosnov = "С1";
  line->Region = UserCatalog(40012345);
  TCatalogTargets targets;
  targets.materials = {.apply = true, .region = UserCatalog(50000000)};
  targets.equipment = {.apply = false, .region = UserCatalog(60000000)};
  EXPECT_TRUE(RepointCatalogs(root, targets));
  EXPECT_EQ(item->GetResource(0)->Region.FRegion, 50012345);
  EXPECT_EQ(item->GetResource(0)->Region.RegionName, "каталог 500");
  EXPECT_EQ(item->GetResource(1)->Region.FRegion, 40012345);
  EXPECT_EQ(line->Region.FRegion, 40012345);
  EXPECT_EQ(asked, (std::vector<std::string>{"500:С1", "500:С2"}));
}

TEST(SectionBulk, ReloadNormsKeepsVolumesAndCorrections) {
  TResourceReplacementServices base;
  base.FreshItem = [](std::string_view code, const _TRegionType& region, const TCurParam*) {
    auto item = std::make_unique<TKvRascenka>();
    item->Obosnov = std::string(code);
    item->Name = "з бази " + std::to_string(region.FRegion);
    item->VolumeUser = 100;
    return item;
  };
  TResourceReplacementServicesScope scope(base);
  TCollectionRasc root;
  TKvRascenka* norm = AddItem(root, kRascNorm, 3);
  norm->VolumeT = "1+2";
  norm->PopravkaOB = "П1";
  TKvRascenka* line = AddItem(root, kRascMaterial, 3);
  line->Name = "лінія";
  std::vector<TRegionEntry> regions{{.kind = 1, .region = UserCatalog(40000000)},
                                    {.kind = 0, .region = UserCatalog(40012345)}};
  EXPECT_TRUE(ReloadNorms(root, regions, nullptr));
  EXPECT_EQ(norm->Name, "з бази 40000000");
  EXPECT_EQ(norm->VolumeT, "1+2");
  EXPECT_DOUBLE_EQ(norm->VolumeUser, 3);
  EXPECT_EQ(norm->PopravkaOB, "П1");
  EXPECT_EQ(line->Name, "лінія");
}

TEST(SectionBulk, NewSeriesLeavesSpecialPositionsAndAsksTheBase) {
  TSeriesServices base;
  std::vector<std::string> asked;
  base.ConvertWithBase = [&](TKvRascenka& item, std::string_view from, std::string_view to,
                             const TCurParam*) {
    asked.push_back(std::string(from) + ">" + std::string(to));
    item.Name = "нова назва";
  };
  TSeriesServicesScope scope(base);
  TCollectionRasc root;
  TKvRascenka* old = AddItem(*AddSection(root), kRascNorm, 1);
  old->Obosnov = "Е30-3-5";
  TKvRascenka* special = AddItem(root, kRascSpecial, 1);
  special->Obosnov = "Е1-1-1";
  TKvRascenka* current = AddItem(root, kRascNorm, 1);
  current->Obosnov = "КБ1-1-1";
  EXPECT_TRUE(ConvertToNewSeries(root, nullptr));
  EXPECT_EQ(old->Obosnov, "КБ30-1-5");
  EXPECT_EQ(old->DisplayCode, "КБ30-1-5");
  EXPECT_EQ(old->Name, "нова назва");
  EXPECT_EQ(special->Obosnov, "Е1-1-1");
  EXPECT_EQ(asked, (std::vector<std::string>{"Е30-3-5>КБ30-1-5"}));
  EXPECT_FALSE(ConvertToNewSeries(root, nullptr));
}

}  // namespace
}  // namespace orven
