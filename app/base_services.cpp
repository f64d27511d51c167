#include "app/base_services.h"

#include <exception>
#include <string>

#include "app/machine_records.h"
#include "core/errors.h"
#include "core/text/text_util.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/region_type.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/machine_calc.h"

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

void AddBaseLookups(TTransportRefresh& how, TDBcontroller& controller) {
  how.LoadVehicleCalc = [&controller](std::int32_t region, std::string_view code, std::string& run) {
    _TRegionType r;
    r.FRegion = region;
    try {
      TdmNDI* base = BaseOfRegion(controller, r);
      return base != nullptr && LoadTransportMachineCalc(*base, region, code, run);
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception&) {
      // A base that cannot answer now leaves the vehicle its calculation,
      // as a session without bases does.
      return false;
    }
  };
  how.ReloadPrice = [&controller](TKvResursFull& machine) {
    try {
      TdmNDI* base = BaseOfRegion(controller, machine.Region);
      if (base == nullptr) return;
      // The record is applied to a copy: a code the base lacks keeps the
      // machine's own parameters and prices.
      TKvResursFull reloaded = machine;
      if (LoadResourceMachineCalc(machine.Region.FRegion, reloaded, *base)) machine = reloaded;
    } catch (const EReadError&) {
      throw;
    } catch (const std::exception&) {
      // As above: the machine keeps its price.
    }
  };
}

TRateItemRefreshServices RateItemRefreshServicesOf(TDBcontroller& controller) {
  TRateItemRefreshServices s = RateItemRefreshServicesOfPrices();
  s.RefreshTransportModel = [&controller](TKvRascenka& item, const TCurParam* params, unsigned flags,
                                          bool reload) {
    if (params == nullptr) return;
    TTransportRefresh how = TransportRefreshOf(*params);
    AddBaseLookups(how, controller);
    RefreshTransportModel(item, how, flags, reload);
  };
  return s;
}

}  // namespace orven
