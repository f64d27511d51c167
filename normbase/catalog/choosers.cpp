#include "normbase/catalog/choosers.h"

#include "model/profile/user_profile.h"
#include "normbase/catalog/catalog_lookups.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"

namespace orven {

TServiceSlot<TChooserServices>& ChooserServicesSlot() {
  static TServiceSlot<TChooserServices> slot;
  return slot;
}

int UserCatalogKind(std::int32_t catalogId, std::int32_t typeId) {
  switch (catalogId) {
    case 40100000:
      return 1;
    case 40200000:
      return 4;
    case 40300000:
      return 2;
    default:
      break;
  }
  switch (typeId) {
    case 1:
      return 0;
    case 11:
      return 1;
    case 20:
      return 4;
    case 21:
      return 2;
    default:
      return -1;
  }
}

namespace {

// The region record of a chosen user catalog.
void TakeUserCatalog(TdmNDI& userBase, _TRegionType& region, const TCatalogPick& pick) {
  region.FIDBase = userBase.code;
  region.FRegion = pick.CatalogId;
  region.RegionName = pick.Name;
  region.CatalogGuid = pick.Guid;
}

bool PickUserCatalog(TDBcontroller& controller, _TRegionType& region, bool newTabBox, bool newTab,
                     bool mayChangeTab, TCatalogPick& pick) {
  TdmNDI* userBase = controller.GetUserCatalogBase();
  if (userBase == nullptr) return false;
  if (!ChooserServices().PickUserCatalog(*userBase, newTabBox, newTab, mayChangeTab, pick)) return false;
  TakeUserCatalog(*userBase, region, pick);
  return true;
}

int PickPriceCatalog(TDBcontroller& controller, _TRegionType& region, bool baseMode, bool registerFlag,
                     bool& confirmed) {
  TdmNDI& regionBase = controller.RegionBase();
  if (!regionBase.Connected()) return -1;
  TCatalogPick pick;
  if (!ChooserServices().PickPriceCatalog(regionBase, region, baseMode, registerFlag, pick)) return -1;
  region.FRegion = pick.CatalogId;
  region.RegionName = pick.Name;
  region.FZonaName = std::string();
  confirmed = pick.Confirmed;
  return 0;
}

}  // namespace

int ShowUserNormsRegister(TDBcontroller& controller, _TRegionType& region) {
  TCatalogPick pick;
  if (!PickUserCatalog(controller, region, false, false, false, pick)) return -1;
  return UserCatalogKind(pick.CatalogId, pick.TypeId);
}

bool SelectUserCatalog(TDBcontroller& controller, _TRegionType& region, bool newTab, bool mayChangeTab,
                       std::string& guid, std::string& rights, bool& openedInNewTab) {
  TCatalogPick pick;
  if (!PickUserCatalog(controller, region, true, newTab, mayChangeTab, pick)) return false;
  guid = pick.Guid;
  rights = pick.Rights;
  openedInNewTab = pick.NewTab;
  return true;
}

int SelectPriceCatalog(TDBcontroller& controller, _TRegionType& region, const TPriceCatalogChoice& choice,
                       bool& confirmed) {
  if (choice.byZone) {
    TdmNDI& regionBase = controller.RegionBase();
    if (!regionBase.Connected()) return -1;
    return ChooserServices().PickZoneCatalog(region, &regionBase, true, choice.zoneParameter, true);
  }
  return PickPriceCatalog(controller, region, false, choice.registerFlag, confirmed);
}

int SelectPriceCatalogOfBase(TDBcontroller& controller, _TRegionType& region, bool& confirmed) {
  return PickPriceCatalog(controller, region, true, false, confirmed);
}

std::string ChooseNormBase(std::string_view currentBase, int mode, int windowParameter) {
  return ChooserServices().ChooseNormBase(currentBase, mode, windowParameter);
}

bool SelectRegionInNormBase(TDBcontroller& controller, _TRegionType& region,
                            const TRegionInBaseChoice& choice) {
  const std::int32_t previous = region.FRegion;
  const std::string chosen =
      ChooseNormBase(std::string(region.FIDBase.view()), choice.allKinds ? 3 : 7, choice.windowParameter);
  if (chosen.empty()) return false;
  // FindBase answers another connected base for a code it does not list.
  TdmNDI* base = controller.FindBase(chosen, true);
  if (base == nullptr || base->code != chosen || base->IsUserCatalogBase()) return false;
  const TUserProfile& profile = UserProfile();
  FillRegionType(*base, region, profile.DefaultLanguage);
  // A base without catalogs keeps the default region it gave.
  const std::int32_t catalog =
      base->ListBase().empty() ? CatalogOfRegionCode(region.FRegion) : base->ListBase().front().code;
  if (!base->ListBase().empty()) region.FRegion = DefaultRegionCodeOfCatalog(catalog, profile.DefZone);
  if (region.FRegionZonesMax > 1) {
    if (CatalogOfRegionCode(previous) == catalog) region.FRegion = previous;
    if (ChooserServices().PickZoneCatalog(region, base, choice.zoneMode, -100, false) != 0) return false;
  }
  region.FZonaName = base->GetRegionName(region.FRegion, 1);
  return true;
}

bool SelectRateInNormBase(const _TRegionType& region, std::string_view code, int kinds,
                          std::string& chosenCode, int language, std::string_view selectCaption,
                          bool modeFlag) {
  std::string picked = ChooserServices().PickRate(region, code, kinds, language, selectCaption, modeFlag);
  if (picked.empty()) return false;
  chosenCode = std::move(picked);
  return true;
}

}  // namespace orven
