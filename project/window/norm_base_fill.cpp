// The rate item of a norm filled from the normative bases.
#include "project/window/norm_base_fill.h"

#include <string>
#include <utility>

#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/region_type.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/rate/ib_rascenka.h"
#include "normbase/rate/rate_item_from_base.h"
#include "normbase/rate/rate_resources.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

// Resource kinds whose price row is a material's breakdown.
constexpr std::uint8_t kResourceMaterial = 1;
constexpr std::uint8_t kResourceEquipment = 4;
// Line groups: the norm's summary lines (the built-in resources) and the
// priced resources.
constexpr std::uint8_t kGroupSummary = 0;
constexpr std::uint8_t kGroupPriced = 1;

TdmNDI* BaseOfNorm(TDBcontroller& bases, const TNormToInsert& norm) {
  if (!TrimText(norm.Base).empty())
    if (TdmNDI* base = bases.FindConnectedBase(TrimText(norm.Base))) return base;
  if (TdmNDI* base = bases.DefaultBase(); base && base->Connected()) return base;
  return bases.FirstConnectedBase();
}

// The region whose price rows price the line: the first of the project's
// supplier region and the norm's region that the region base keeps in
// force, else the base's default region.
_TRegionType PriceRegion(TDBcontroller& bases, const TNormToInsert& norm, const TCurParam& params) {
  TdmNDI& regionBase = bases.RegionBase();
  _TRegionType region;
  region.FIDBase = regionBase.code;
  for (const std::int32_t code : {params.SupplierRegion.FRegion, norm.Region})
    if (code != 0 && regionBase.IsRegionDeleted(code) == 0) {
      region.FRegion = code;
      return region;
    }
  region.FRegion = regionBase.GetDefaultRegion();
  return region;
}

// The calculation prices only the lines of the priced groups: the rate's
// resources join them, its built-in lines stay summary lines.
void PriceResources(TKvRascenka& item, TDBcontroller& bases, _TRegionType region) {
  TdmNDI& regionBase = bases.RegionBase();
  const bool prices = regionBase.Connected() && region.HasCode();
  for (int i = 0; i < item.ResourceCount(); ++i) {
    TKvResursFull& r = *item.GetResource(i);
    const std::string code = r.GetNormBaseCode(false);
    if (bases.FindStandardResource(code)) {
      r.SourceKind = kGroupSummary;
      continue;
    }
    r.SourceKind = kGroupPriced;
    TPriceBreakdown price;
    if (!prices || !LookupResourcePrice(regionBase, code, price, region)) continue;
    r.SetRegion(region);
    r.PriceR[tprAll] = price.estimate;
    // Other kinds keep their own meaning of the further parts (a machine's
    // drivers' wages and labour).
    if (r.TipR != kResourceMaterial && r.TipR != kResourceEquipment) continue;
    r.PriceR[tprOpt] = price.release;
    r.PriceR[tprTara] = price.packaging;
    r.PriceR[tprTr] = price.transport;
    r.PriceR[tprZag] = price.procurement;
  }
}

}  // namespace

std::unique_ptr<TKvRascenka> FillRateItemFromBases(TDBcontroller& bases, const TNormToInsert& norm,
                                                   const TCurParam& params, int language) {
  TdmNDI* base = BaseOfNorm(bases, norm);
  if (!base) return nullptr;
  const bool user = base->IsUserCatalogBase();
  std::int32_t catalog = 0;
  if (user) {
    catalog = CatalogIdOfRegion(norm.Region);
    if (!IsUserCatalogId(catalog)) return nullptr;
  } else {
    if (base->ListBase().empty()) return nullptr;
    catalog = CatalogIdOfRegion(base->ListBase().front().code);
  }
  const std::string code38 = NormalizeCode(norm.Code, false, user);
  std::string body;
  {
    FbTransaction tr(base->Database(), base->TxParams());
    // The table comes from a range-checked catalog number, the code is a
    // parameter.
    FbStatement st(tr, "SELECT RS FROM " + RateTableName(catalog) + " WHERE OBOSNOV = :CODE");
    st.Param("CODE").SetString(code38);
    st.Execute();
    if (!st.Fetch()) return nullptr;
    body = st.Column(0).AsBytes();
  }
  TIBRascenka rate;
  rate.catalog_id = catalog;
  rate.book_type = GetBookType(*base, catalog, ExtractBookCode(code38));
  rate.SetCode(FormatRateCode(code38, user));
  TMemoryStream stream{std::move(body)};
  rate.LoadFromStream(stream, {});
  TdmNDI* resources = bases.FindBase802000();
  ReloadResources(rate, resources && resources->Connected() ? *resources : *base, bases.StandardResources());

  auto item = std::make_unique<TKvRascenka>();
  TNormRefreshOptions options;
  options.rebuild = true;
  options.language = language;
  options.pricingMethod = params.PricingMethod;
  // The line remembers where it came from, for its refreshes.
  item->Region.FRegion = norm.Region;
  item->Region.FIDBase = base->code;
  RefreshFromNormBase(*item, rate, options);
  const bool regionBase = bases.RegionBase().Connected();
  PriceResources(*item, bases, regionBase ? PriceRegion(bases, norm, params) : _TRegionType());
  return item;
}

decltype(TProjectsWindowServices::fill_norm) MakeNormBaseFill(std::function<TDBcontroller*()> bases) {
  return [bases = std::move(bases)](const TNormToInsert& norm, const TCurParam& params,
                                    int language) -> std::unique_ptr<TKvRascenka> {
    TDBcontroller* controller = bases ? bases() : nullptr;
    if (!controller) return nullptr;
    return FillRateItemFromBases(*controller, norm, params, language);
  };
}

}  // namespace orven
