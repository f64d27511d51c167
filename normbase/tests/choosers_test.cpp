// The base choosers: the kind of a chosen user catalog, nothing chosen by
// default or without the base a chooser needs, and what a window's answer
// puts into the region record.

#include "normbase/catalog/choosers.h"

#include <gtest/gtest.h>

#include <string>

#include "normbase/controller/db_controller.h"

namespace orven {
namespace {

class NoRegistry : public TBaseRegistry {
 public:
  std::vector<TRegisteredBase> ListBases(std::initializer_list<int>) override { return {}; }
  std::string HostRights(std::string_view, std::string_view) override { return "r"; }
};

TEST(Choosers, UserCatalogKindByIdThenByBookType) {
  struct Case {
    std::int32_t id, type;
    int kind;
  };
  const Case cases[] = {{40100000, 21, 1}, {40200000, 1, 4},  {40300000, 1, 2},  {45000000, 1, 0},
                        {45000000, 11, 1}, {45000000, 20, 4}, {45000000, 21, 2}, {45000000, 7, -1}};
  for (const Case& c : cases) EXPECT_EQ(UserCatalogKind(c.id, c.type), c.kind) << c.id << " " << c.type;
}

// A window that always picks, to show the choosers still answer "nothing"
// when the base they need is missing.
class PickingWindows : public TChooserServices {
 public:
  bool PickUserCatalog(TdmNDI&, bool, bool, bool, TCatalogPick& out) override {
    out.CatalogId = 45000000;
    return true;
  }
  bool PickPriceCatalog(TdmNDI&, const _TRegionType&, bool, bool, TCatalogPick& out) override {
    out.CatalogId = 40100000;
    return true;
  }
  int PickZoneCatalog(_TRegionType&, TdmNDI*, bool, int, bool) override { return 0; }
  std::string ChooseNormBase(std::string_view, int, int) override { return "801000"; }
  std::string PickRate(const _TRegionType&, std::string_view, int, int, std::string_view, bool) override {
    return "1-1-1";
  }
};

TEST(Choosers, NothingIsChosenByDefaultOrWithoutTheirBase) {
  NoRegistry registry;
  TDBcontroller controller{TNormBaseServices{}, registry};
  _TRegionType region;
  region.FRegion = 80101001;
  std::string guid, rights, code;
  bool tab = false, confirmed = false;

  EXPECT_EQ(ChooseNormBase("801000", 3, 0), "");
  EXPECT_FALSE(SelectRateInNormBase(region, "1-1-1", 0, code, 0, "", false));

  PickingWindows windows;
  TChooserServicesScope scope(windows);
  EXPECT_EQ(ShowUserNormsRegister(controller, region), -1);  // no user-catalog base
  EXPECT_FALSE(SelectUserCatalog(controller, region, true, true, guid, rights, tab));
  EXPECT_EQ(SelectPriceCatalog(controller, region, {}, confirmed), -1);  // no region base
  EXPECT_EQ(SelectPriceCatalog(controller, region, {.byZone = true}, confirmed), -1);
  EXPECT_EQ(SelectPriceCatalogOfBase(controller, region, confirmed), -1);
  EXPECT_EQ(region.FRegion, 80101001);  // untouched

  EXPECT_EQ(ChooseNormBase("", 7, 0), "801000");
  EXPECT_TRUE(SelectRateInNormBase(region, "1-1-1", 0, code, 0, "", false));
  EXPECT_EQ(code, "1-1-1");
}

}  // namespace
}  // namespace orven
