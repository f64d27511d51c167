#include "app/machine_records.h"

#include <exception>
#include <vector>

#include "app/base_services.h"
#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/params/cur_param.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/region_type.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/prices/machine_calc.h"
#include "normbase/prices/price_breakdown.h"
#include "normbase/prices/pricing_run.h"
#include "prices/machines/param_mash.h"

namespace orven {

namespace {

// The company of a price the user saves from an estimate.
constexpr const char* kNoCompany = "00000000-0000-0000-0000-000000000000";

// The project's two machine regions (edSalesMS1, edSalesMS2).
constexpr std::size_t kMachineRegion1 = 4;
constexpr std::size_t kMachineRegion2 = 5;

bool HasMachineForm(int kind) { return kind == 2 || kind == 3 || kind == 5 || kind == 11; }

}  // namespace

TMachineRecordRead MachineRecordReader(TdmNDI& base) {
  return [&base](std::int32_t region, std::string_view code) -> std::optional<std::string> {
    std::string run;
    bool catalogWide = false;
    if (!LoadMachineCalc(base, region, code, run, catalogWide)) return std::nullopt;
    return run;
  };
}

bool LoadResourceMachineCalc(std::int32_t region, TKvResursFull& resource, TdmNDI& base) {
  TParamMash record;
  record.Clear();
  const std::optional<std::string> run = MachineRecordReader(base)(region, resource.GetBaseCode());
  if (run) {
    TMemoryView stored(run->data(), run->size());
    record.LoadFromStream(stored);  // throws before the resource changes
  }
  const bool explicitPrice = record.ExplicitCost;
  record.ExplicitCost = false;
  TMemoryStream out;
  record.SaveToStream(out);
  resource.ParamMashStored = out.ToString();
  if (!run) return false;
  resource.SetExplicitPrice(explicitPrice);
  if (explicitPrice) {
    resource.PriceR[tprAll] = resource.PriceR[tprOpt];
  } else {
    resource.PriceR[tprAll] = record.VAll;
    resource.PriceR[tprOpt] = record.VAll;
    resource.PriceR[tprTara] = record.VZp;
    resource.PriceR[tprTr] = record.VTrud;
    resource.PriceR[tprZag] = record.GetCrewGrade();
  }
  return true;
}

void SaveResourceMachineCalc(const TKvResursFull& resource, TdmNDI& userCatalogBase) {
  const std::int32_t region = resource.Region.FRegion;
  const std::string code = resource.GetBaseCode();
  const TPriceBlock& p = resource.PriceR;
  // The record is made first: one that does not read stops the save before
  // anything is written.
  std::optional<std::string> run;
  if (resource.TipR == 2 || resource.TipR == 5) {
    TParamMash record;
    record.Clear();
    if (resource.ParamMashStored) {
      TMemoryView stored(resource.ParamMashStored->data(), resource.ParamMashStored->size());
      record.LoadFromStream(stored);
    }
    record.ExplicitCost = resource.IsExplicitPrice();
    TMemoryStream out;
    record.SaveToStream(out);
    run = out.ToString();
  }
  TPriceBreakdown price;
  price.release = p[tprOpt];
  price.estimate = p[tprAll];
  int form = 2;
  if (HasMachineForm(resource.TipR)) {
    price.packaging = p[tprTara];
    price.transport = p[tprTr];
    price.procurement = p[tprZag];
    form = 4;
  } else {
    price.packaging = p[tprTr];
    price.transport = p[tprZag];
  }
  TPriceRowWrite row;
  row.breakdown = FormatPriceBreakdown(price, form);
  row.company = kNoCompany;
  SavePriceToCatalog(userCatalogBase, code, region, row);
  if (run) SaveMachineCalc(userCatalogBase, region, code, *run);
}

bool SaveResourceMachineCalc(const TKvResursFull& resource, TDBcontroller& bases) {
  TdmNDI* base = bases.GetUserCatalogBase();
  if (base == nullptr || !base->Connected()) return false;
  SaveResourceMachineCalc(resource, *base);
  return true;
}

namespace {

TdmNDI* BaseOfPriceRegion(TDBcontroller& bases, std::int32_t region) {
  _TRegionType r;
  r.FRegion = region;
  return BaseOfRegion(bases, r);
}

}  // namespace

TTransportRefresh TransportRefreshWithBases(const TCurParam& params, TDBcontroller& bases) {
  TTransportRefresh how = TransportRefreshOf(params);
  how.LoadVehicleCalc = [&bases](std::int32_t region, std::string_view code, std::string& run) {
    try {
      TdmNDI* base = BaseOfPriceRegion(bases, region);
      if (base == nullptr) return false;
      const std::vector<TdmNDI*> connected = ConnectedBases(bases);
      const TPricingRunScope pricing(connected);
      return LoadTransportMachineCalc(*base, region, code, run);
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception&) {
      // A base that cannot answer now leaves the vehicle its calculation,
      // as a session without bases does.
      return false;
    }
  };
  how.ReloadPrice = [&params, &bases](TKvResursFull& r) {
    if (r.TipR != 2 && r.TipR != 5) return;
    try {
      const std::vector<TdmNDI*> connected = ConnectedBases(bases);
      const TPricingRunScope pricing(connected);
      for (const std::size_t slot : {kMachineRegion1, kMachineRegion2}) {
        const std::int32_t region = params.SalesRegions[slot].FRegion;
        if (region == 0) continue;
        TdmNDI* base = BaseOfPriceRegion(bases, region);
        // Asked first (the run keeps the answer), so that a machine no
        // region keeps a calculation for keeps its own record.
        if (base != nullptr && MachineRecordReader(*base)(region, r.GetBaseCode())) {
          LoadResourceMachineCalc(region, r, *base);
          return;
        }
      }
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception&) {
      // As above: the machine keeps its price.
    }
  };
  return how;
}

TRateItemRefreshServices RateItemRefreshServicesWithBases(TDBcontroller& bases) {
  TRateItemRefreshServices s = RateItemRefreshServicesOfPrices();
  s.RefreshTransportModel = [&bases](TKvRascenka& item, const TCurParam* params, unsigned flags,
                                     bool reload) {
    if (params != nullptr)
      RefreshTransportModel(item, TransportRefreshWithBases(*params, bases), flags, reload);
  };
  return s;
}

}  // namespace orven
