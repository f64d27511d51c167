#include "app/base_services.h"

#include <cmath>
#include <exception>
#include <string>
#include <vector>

#include "app/machine_records.h"
#include "core/codes/resource_code_map.h"
#include "core/errors.h"
#include "core/text/text_util.h"
#include "model/params/cur_param.h"
#include "model/rascenka/build_resources.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/norm_code_series.h"
#include "model/rascenka/popr_collect.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_lookups.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/machine_calc.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/rate/rate_item_from_base.h"
#include "normbase/rate/rate_resources.h"
#include "normbase/search/search_rows.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

TdmNDI* BaseOfRegion(TDBcontroller& controller, const _TRegionType& region) {
  if (region.IsUserCatalog()) {
    const std::string code = controller.GetUserCatalogBaseCode();
    return code.empty() ? nullptr : controller.FindConnectedBase(code);
  }
  std::string code = TrimText(region.FIDBase.view());
  if (code.empty()) {
    if (!region.HasCode()) return nullptr;
    code = std::to_string(CatalogOfRegionCode(region.FRegion)) + "000";
  }
  TdmNDI& regionBase = controller.RegionBase();
  if (regionBase.code == code) return regionBase.Connected() ? &regionBase : nullptr;
  return controller.FindConnectedBase(code);
}

TdmNDI* OpenNormBase(TDBcontroller& controller) {
  TdmNDI* base = controller.DefaultBase();
  if (base != nullptr && base->Connected()) return base;
  return controller.FirstConnectedBase();
}

std::string RegisteredBaseOfBook(TDBcontroller& controller, std::string_view code) {
  return TrimText(controller.RegisteredBooks().LookupCode(NormalizeBookCode(TrimText(code))));
}

namespace {

int LanguageOf(const TCurParam* parameters) {
  return parameters != nullptr ? parameters->DocumentLanguage : 0;
}

bool HasNoCatalogText(const _TRegionType& region) {
  return TrimText(region.FIDBase.view()).empty() || region.HasNoCatalogCode();
}

// The catalog text registered for the code's book, else for the book of its
// mapped code; the region's code follows the catalog. `code` becomes the
// mapped code when the mapping was needed, as the series conversion asks.
void TakeRegisteredCatalog(TDBcontroller& controller, _TRegionType& region, std::string& code,
                           bool mapTwice) {
  std::string catalog = RegisteredBaseOfBook(controller, code);
  if (catalog.empty()) {
    const std::string mapped = MapResourceCode(code);
    catalog = RegisteredBaseOfBook(controller, mapTwice ? MapResourceCode(mapped) : mapped);
    if (mapTwice) code = mapped;
  }
  if (catalog.empty()) return;
  region.FIDBase = catalog;
  region.SetCodeFromCatalogCode();
}

std::unique_ptr<TKvRascenka> LineOfRate(TIBRascenka& rate, const _TRegionType& region, int language) {
  auto item = std::make_unique<TKvRascenka>();
  item->Region = region;
  TNormRefreshOptions options;
  options.rebuild = true;
  options.language = language;
  RefreshFromNormBase(*item, rate, options);
  return item;
}

bool SameSearchText(std::string_view text, TIBRascenka& rate, bool unit) {
  const std::string own = NormalizeNameForSearch(text);
  for (const int language : {0, 1})
    if (own == NormalizeNameForSearch(unit ? rate.GetUnitText(language) : rate.GetNameText(language)))
      return true;
  return false;
}

// The item's resources are the old norm's own: as many, each of component
// kind 0 and found by code in the old line with the same quantity and kind.
bool ResourcesAreTheNorms(const TKvRascenka& item, const TKvRascenka& oldLine) {
  if (oldLine.ResourceCount() != item.ResourceCount()) return false;
  for (const auto& r : item.Resources()) {
    if (r->SourceKind != 0) return false;
    const TKvResursFull* match = nullptr;
    for (const auto& o : oldLine.Resources())
      if (o->Obosnov == r->Obosnov) {
        match = o.get();
        break;
      }
    if (match == nullptr || match->SourceKind != 0 || std::abs(match->Norma - r->Norma) > 1e-9) return false;
  }
  return true;
}

void TakeResourcesOf(TKvRascenka& item, const TKvRascenka& newLine) {
  std::vector<TKvResursFull> kept;
  for (const auto& r : item.Resources()) kept.push_back(*r);
  item.FreeResources();
  for (const auto& r : newLine.Resources()) {
    auto copy = std::make_unique<TKvResursFull>(*r);
    // Only the price data comes back: the whole record's copy would put
    // the old norm's quantities and names over the new norm's.
    for (const TKvResursFull& k : kept)
      if (k.Obosnov == copy->Obosnov) {
        copy->AssignPriceData(k);
        break;
      }
    item.AddResource(std::move(copy), false);
  }
}

void ReadCorrectionsAgain(TKvRascenka& item, const TCurParam* parameters) {
  if (!item.Corrections || item.Corrections->Count() == 0) return;
  for (int i = 0; i < item.Corrections->Count(); ++i) {
    _TPoprItem* correction = item.Corrections->Item(i);
    const std::string mapped = MapCorrectionCode(correction->Obosnov);
    if (mapped == correction->Obosnov) continue;
    try {
      _TPoprItem read = *correction;
      if (LoadCorrectionFromNormBase(read, mapped)) {
        read.Obosnov = mapped;
        *correction = std::move(read);
      }
    } catch (const std::exception&) {
      // A correction the base cannot give keeps its old record; the
      // conversion goes on.
    }
  }
  try {
    item.Corrections->Recalc(true);
    TBuildResourcesParams build;
    build.rebuildResources = false;
    build.applyCoefficients = false;
    build.keepInForceFlags = false;
    build.parameters = parameters;
    BuildResources(item, build);
  } catch (const EInvalid&) {
    // A coefficient text that does not evaluate leaves the item's
    // coefficients as they were (BuildResources changes nothing then).
  }
}

}  // namespace

TdmNDI* LoadRateOfRegion(TDBcontroller& controller, std::string_view code, const _TRegionType& region,
                         TIBRascenka& rate) {
  TdmNDI* base = BaseOfRegion(controller, region);
  if (base == nullptr) return nullptr;
  const std::int32_t catalog = region.IsUserCatalog() ? CatalogIdOfRegion(region.FRegion) : 0;
  if (!LoadRateOfCode(*base, catalog, code, rate)) return nullptr;
  ReloadResources(rate, *base, controller.StandardResources());
  return base;
}

std::unique_ptr<TKvRascenka> RateItemFromBase(TDBcontroller& controller, std::string_view code,
                                              const _TRegionType& region, int language) {
  TIBRascenka rate;
  if (LoadRateOfRegion(controller, code, region, rate) == nullptr) return nullptr;
  return LineOfRate(rate, region, language);
}

TResourceReplacementServices ResourceReplacementServicesOf(TDBcontroller& controller) {
  TResourceReplacementServices s;
  s.PrepareRegion = [&controller](_TRegionType& region, std::string_view newCode, const TCurParam*) {
    if (region.IsUserCatalog()) {
      region.AssignKnownCatalogGuid();
      const std::string guid = TrimText(region.CatalogGuid.view());
      if (guid.empty()) return;
      TdmNDI* base = BaseOfRegion(controller, region);
      if (base != nullptr) (void)FindCatalogByGuid(*base, guid, region);
      return;
    }
    if (!HasNoCatalogText(region) && !region.IsAveragedIndicators()) return;
    std::string code(newCode);
    TakeRegisteredCatalog(controller, region, code, false);
  };
  s.FreshItem = [&controller](std::string_view code, const _TRegionType& region,
                              const TCurParam* parameters) {
    return RateItemFromBase(controller, code, region, LanguageOf(parameters));
  };
  return s;
}

TSeriesServices SeriesServicesOf(TDBcontroller& controller) {
  TSeriesServices s;
  s.ConvertWithBase = [&controller](TKvRascenka& item, std::string_view oldCode, std::string_view newCode,
                                    const TCurParam* parameters) {
    // Each item's own region decides (the working region is made anew for
    // every item): an item priced from a user catalog keeps its texts,
    // region and resources, and only its code changes.
    if (item.Region.IsUserCatalog()) return;
    const int language = LanguageOf(parameters);
    _TRegionType working = item.Region;
    std::string old(oldCode);
    if (HasNoCatalogText(working) || working.IsAveragedIndicators())
      TakeRegisteredCatalog(controller, working, old, true);
    const _TRegionType oldRegion = working;

    TIBRascenka oldRate;
    bool baseName = false;
    bool baseUnit = false;
    const bool oldFound = LoadRateOfRegion(controller, old, oldRegion, oldRate) != nullptr;
    if (oldFound) {
      baseName = SameSearchText(item.Name, oldRate, false);
      baseUnit = SameSearchText(item.Size, oldRate, true);
    }
    if (const std::string catalog = RegisteredBaseOfBook(controller, newCode); !catalog.empty()) {
      working.FIDBase = catalog;
      working.SetCodeFromCatalogCode();
    }
    TIBRascenka newRate;
    const bool newFound = LoadRateOfRegion(controller, newCode, working, newRate) != nullptr;
    if (newFound) {
      if (baseName) item.Name = newRate.GetNameText(1);
      if (baseUnit) item.Size = newRate.GetUnitText(1);
    }
    if (TdmNDI* base = controller.FindConnectedBase(TrimText(working.FIDBase.view())); base != nullptr)
      FillRegionType(*base, item.Region, 1);

    if (item.TipRasc == kRascNorm && oldFound && newFound) {
      const std::unique_ptr<TKvRascenka> newLine = LineOfRate(newRate, working, language);
      const std::unique_ptr<TKvRascenka> oldLine = LineOfRate(oldRate, oldRegion, language);
      if (ResourcesAreTheNorms(item, *oldLine)) TakeResourcesOf(item, *newLine);
    }
    if (OpenNormBase(controller) != nullptr) ReadCorrectionsAgain(item, parameters);
  };
  return s;
}

bool TBaseCorrectionServices::IsOpen() const { return OpenNormBase(controller_) != nullptr; }

std::string TBaseCorrectionServices::MapCorrectionCode(std::string_view code) const {
  return orven::MapCorrectionCode(code);
}

std::string TBaseCorrectionServices::NormalizeCode(std::string_view code) const {
  return orven::NormalizeCode(code);
}

std::string TBaseCorrectionServices::FormatRateCode(std::string_view code38) const {
  return orven::FormatRateCode(code38);
}

std::string TBaseCorrectionServices::FormatResourceCode(std::string_view code38) const {
  return orven::FormatResourceCode(code38);
}

bool TBaseCorrectionServices::FindCorrection(std::string_view code38, std::string& obosnov,
                                             std::string& popr) {
  TdmNDI* base = OpenNormBase(controller_);
  if (base == nullptr) return false;
  FbTransaction tr(base->Database(), base->TxParams());
  FbStatement st(tr, "SELECT OBOSNOV, POPR FROM POPRAVKI WHERE OBOSNOV = :CODE");
  st.Param("CODE").SetString(code38);
  st.Execute();
  if (!st.Fetch()) return false;
  obosnov = st.Column(0).AsString();
  popr = st.Column(1).AsBytes();
  return true;
}

}  // namespace orven
