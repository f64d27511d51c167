#pragma once
// The modal choosers through which windows let the user pick a user
// catalog, a price catalog, a normative base with a region, or a rate of a
// base. The windows themselves (registers of catalogs, the base chooser,
// the normative-base and user-norms windows) belong to other areas and
// answer through TChooserServices, installed with TChooserServicesScope;
// its defaults choose nothing, so headless callers and tests get the
// results for nothing chosen. Every chooser answers at once with that
// result when the base it needs is missing.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/util/service_slot.h"
#include "model/records/region_type.h"

namespace orven {

class TDBcontroller;
class TdmNDI;

// What a catalog register answers.
struct TCatalogPick {
  std::int32_t CatalogId = 0;  // the catalog number times 100000
  std::string Name;            // in the interface language
  std::int32_t TypeId = 0;     // the catalog's book type
  std::string Guid;            // IDUID
  std::string Rights;          // the user's rights letters on it
  bool NewTab = false;         // "open on a separate tab" was ticked
  bool Confirmed = false;      // the register's own flag on confirmation
};

struct TChooserServices {
  virtual ~TChooserServices() = default;
  // The register of user norms and catalogs over the user-catalog base;
  // `newTabBox` shows its check box "open on a separate tab" with that
  // state. False: cancelled or nothing selected.
  virtual bool PickUserCatalog(TdmNDI& /*userBase*/, bool /*newTabBox*/, bool /*newTab*/,
                               bool /*mayChangeTab*/, TCatalogPick& /*out*/) {
    return false;
  }
  // The price-catalog register over the region base, the region's code
  // preselected; `baseMode` is its other mode with "Применить". False:
  // cancelled.
  virtual bool PickPriceCatalog(TdmNDI& /*regionBase*/, const _TRegionType& /*region*/, bool /*baseMode*/,
                                bool /*registerFlag*/, TCatalogPick& /*out*/) {
    return false;
  }
  // The chooser of catalogs of zones of concentrated construction; its
  // result, -1 when cancelled.
  virtual int PickZoneCatalog(_TRegionType& /*region*/, TdmNDI* /*regionBase*/, bool /*first*/,
                              int /*parameter*/, bool /*second*/) {
    return -1;
  }
  // The base chooser: the Id of the chosen base; empty when cancelled or a
  // group was chosen.
  virtual std::string ChooseNormBase(std::string_view /*currentBase*/, int /*mode*/,
                                     int /*windowParameter*/) {
    return {};
  }
  // The normative-base or user-norms window at a code, for the user to pick
  // a rate or resource: its code, empty when nothing was picked.
  virtual std::string PickRate(const _TRegionType& /*region*/, std::string_view /*code*/, int /*kinds*/,
                               int /*language*/, std::string_view /*selectCaption*/, bool /*modeFlag*/) {
    return {};
  }
};
TServiceSlot<TChooserServices>& ChooserServicesSlot();
inline TChooserServices& ChooserServices() { return ChooserServicesSlot().Get(); }
using TChooserServicesScope = TServiceScope<TChooserServices, ChooserServicesSlot>;

// The catalog kind of a chosen user catalog: 1 for 40100000, 4 for
// 40200000, 2 for 40300000, else by its book type (1 → 0, 11 → 1, 20 → 4,
// 21 → 2), -1 for any other.
int UserCatalogKind(std::int32_t catalogId, std::int32_t typeId);

// The register of user norms: the region takes the chosen catalog; the
// result is its kind (UserCatalogKind), -1 when nothing was chosen or there
// is no user-catalog base.
int ShowUserNormsRegister(TDBcontroller& controller, _TRegionType& region);
// The same with the "separate tab" box; fills the catalog's id, the rights
// letters and the box's state. False when nothing was chosen.
bool SelectUserCatalog(TDBcontroller& controller, _TRegionType& region, bool newTab, bool mayChangeTab,
                       std::string& guid, std::string& rights, bool& openedInNewTab);
// The price-catalog register (or, by zone, the zone chooser): 0 when the
// region took the chosen catalog, -1 when cancelled or there is no region
// base.
struct TPriceCatalogChoice {
  bool byZone = false;        // the zone chooser instead of the register
  bool registerFlag = false;  // handed to the register
  int zoneParameter = 0;      // handed to the zone chooser
};
int SelectPriceCatalog(TDBcontroller& controller, _TRegionType& region, const TPriceCatalogChoice& choice,
                       bool& confirmed);
int SelectPriceCatalogOfBase(TDBcontroller& controller, _TRegionType& region, bool& confirmed);
// The base chooser; empty when nothing was chosen.
std::string ChooseNormBase(std::string_view currentBase, int mode, int windowParameter);
// A normative base and a region in it picked by the user: the region is
// filled from the chosen base with the user's default region of its first
// catalog; a base of several regions asks the zone chooser too. False when
// nothing was chosen, the base is missing or is the user-catalog base, or
// the zone chooser was cancelled.
struct TRegionInBaseChoice {
  bool allKinds = false;  // every kind of base in the chooser
  bool zoneMode = false;  // handed to the zone chooser
  int windowParameter = 0;
};
bool SelectRegionInNormBase(TDBcontroller& controller, _TRegionType& region,
                            const TRegionInBaseChoice& choice);
// A rate or resource of a base picked at `code`: true with its code.
bool SelectRateInNormBase(const _TRegionType& region, std::string_view code, int kinds,
                          std::string& chosenCode, int language, std::string_view selectCaption,
                          bool modeFlag);

}  // namespace orven
