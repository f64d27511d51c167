#include "prices/transport/rate_item_transport.h"

#include <cstring>
#include <optional>
#include <pugixml.hpp>

#include "core/codes/norm_codes.h"
#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/price_nabor.h"
#include "prices/machines/param_mash.h"
#include "prices/params/price_parts.h"
#include "prices/resources/kv_resurs_full_auto.h"
#include "prices/resources/resource_services.h"
#include "prices/transport/param_mash_perev.h"
#include "prices/transport/stoim_perevoz.h"
#include "prices/wages/tariff_grids.h"

namespace orven {

namespace {

// The kinds of what a model carries (its block 12).
constexpr std::int32_t kCarriedMachine = 1;
constexpr std::int32_t kCarriedVehicle = 2;

template <typename T>
std::string StoredRun(const T& record) {
  TMemoryStream out;
  record.SaveToStream(out);
  return out.ToString();
}

std::string Carried(std::int32_t kind, const std::string& run) {
  std::string bytes(4, '\0');
  std::memcpy(bytes.data(), &kind, 4);
  return bytes + run;
}

// The vehicle's calculation from the first region that keeps one.
bool ReloadVehicle(TKvResursFullAuto& vehicle, const TTransportRefresh& how, bool reload) {
  if (!how.LoadVehicleCalc) return false;
  for (const std::int32_t region : {how.FirstRegion, how.SecondRegion}) {
    std::string run;
    if (region == 0 || !how.LoadVehicleCalc(region, vehicle.Obosnov, run)) continue;
    TParamMashPerev loaded;
    TMemoryStream in(run);
    loaded.LoadFromStream(in);
    if (reload) {
      vehicle.Params.Balans = loaded.Balans;
      vehicle.Params.ZpTarif = loaded.ZpTarif;
    } else {
      vehicle.Params = loaded;
    }
    vehicle.RegionCode = region;
    return true;
  }
  return false;
}

}  // namespace

bool RefreshTransportModel(TKvRascenka& item, const TTransportRefresh& how, unsigned flags, bool reload) {
  if ((flags & (transportrefresh::Reload | transportrefresh::KeepLoaded)) == 0) return false;
  if ((item.Options & rascopt::TransportModel) == 0 || !item.MaterialCalc) return false;
  const bool keepLoaded = (flags & transportrefresh::KeepLoaded) != 0;
  try {
    TCalckMaterial calc;
    {
      TMemoryStream in(*item.MaterialCalc);
      calc.LoadFromStream(in);
    }
    if (!calc.TransportStored || calc.TransportStored->empty()) return false;
    TStoimPerevoz model;
    {
      TMemoryView bytes(calc.TransportStored->data(), calc.TransportStored->size());
      model.LoadFromStream(bytes);
    }
    std::int32_t kind = 0;
    if (model.ResourceStored.size() >= 4) std::memcpy(&kind, model.ResourceStored.data(), 4);
    if (kind != kCarriedMachine && kind != kCarriedVehicle) return false;
    TMemoryView carried(model.ResourceStored.data() + 4, model.ResourceStored.size() - 4);
    if (how.TransportMode >= 0) model.FTipPerevozki = how.TransportMode;
    if (kind == kCarriedVehicle) {
      TKvResursFullAuto vehicle;
      vehicle.LoadFromStream(carried);
      if (!keepLoaded) ReloadVehicle(vehicle, how, reload);
      vehicle.Params.SetEnergyPrices(how.EnergyPrices);
      if (how.DriverGrades != nullptr) vehicle.Params.SetDriverWageRate(*how.DriverGrades);
      vehicle.Params.Calculate();
      model.CalculateFor(&vehicle.Params, nullptr, how.Exact);
      model.ResourceStored = Carried(kind, StoredRun(vehicle));
    } else {
      TKvResursFull machine(kForReading);
      machine.LoadFromStream(carried);
      if (!keepLoaded && how.ReloadPrice) how.ReloadPrice(machine);
      if (how.PrepareAndPrice) how.PrepareAndPrice(machine);
      model.CalculateFor(nullptr, &machine, how.Exact);
      model.ResourceStored = Carried(kind, StoredRun(machine));
    }
    calc.TransportStored = StoredRun(model);
    item.MaterialCalc = StoredRun(calc);
    return true;
  } catch (const EReadError&) {
    // A damaged stored model is shown and written back as it is.
    return false;
  }
}

void ReadRateItemTransportModelXml(TKvRascenka& item, const pugi::xml_node& stoimp, const TCurParam* params) {
  TStoimPerevoz model;
  model.LoadFromXml(stoimp);
  if (params != nullptr && !TakeVehicleFromSet(model, params->Prices)) {
    // Not a vehicle of the set: a resource of the set is carried instead.
    const std::int32_t at = params->Prices.IndexOfCode(model.ObMash);
    if (at >= 0 && static_cast<std::size_t>(at) < params->Prices.Resources.size()) {
      TKvResursFull carried(params->Prices.Resources[static_cast<std::size_t>(at)]);
      carried.Obosnov = CutAtHash(carried.Obosnov);
      carried.DisplayCode = carried.Obosnov;
      model.ObMash = std::string(carried.Obosnov);
      model.ResourceStored = Carried(kCarriedMachine, StoredRun(carried));
    }
  }
  TCalckMaterial calc;
  if (item.MaterialCalc) {
    TMemoryStream in(*item.MaterialCalc);
    calc.LoadFromStream(in);
  }
  calc.TransportStored = StoredRun(model);
  item.MaterialCalc = StoredRun(calc);
  item.Options |= rascopt::TransportModel;
}

TTransportRefresh TransportRefreshOf(const TCurParam& params) {
  TTransportRefresh how;
  how.FirstRegion = params.SupplierRegion.FRegion;
  how.SecondRegion = params.SecondRegion.FRegion;
  how.EnergyPrices = params.Prices.Energos;
  if (const _uTCollectionRaz* grades = GradesOf(params)) how.DriverGrades = &grades->GridOfCodeKind(1);
  how.PrepareAndPrice = [&params](TKvResursFull& r) { params.PrepareMaterialResource(r, nullptr); };
  return how;
}

TRateItemRefreshServices RateItemRefreshServicesOfPrices() {
  TRateItemRefreshServices s;
  s.RefreshTransportModel = [](TKvRascenka& item, const TCurParam* params, unsigned flags, bool reload) {
    if (params != nullptr) RefreshTransportModel(item, TransportRefreshOf(*params), flags, reload);
  };
  s.LeaveRentMode = [](std::string& run) { LeaveRentMode(run); };
  s.ReadTransportModelXml = [](TKvRascenka& item, const pugi::xml_node& stoimp, const TCurParam* params) {
    ReadRateItemTransportModelXml(item, stoimp, params);
  };
  return s;
}

void LeaveRentMode(std::string& machineParams) {
  TParamMash params;
  try {
    TMemoryStream in(machineParams);
    params.LoadFromStream(in);
  } catch (const EReadError&) {
    return;
  }
  params.FLCheckArenda = false;
  params.ArendnaPlata = 0;
  params.ClearCarrierFlags();
  machineParams = StoredRun(params);
}

}  // namespace orven
