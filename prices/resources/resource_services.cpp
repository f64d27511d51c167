#include "prices/resources/resource_services.h"

#include <cstring>

#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "model/params/cur_param.h"
#include "model/records/calck_material.h"
#include "model/records/variant_of_resurses.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/resources/price_set_vehicles.h"
#include "prices/transport/stoim_perevoz.h"

namespace orven {

namespace {

// Most resources carry a cleared calculation: nothing to parse then.
bool HasStoredCalculation(const TKvResursFull& r) { return r.HasMaterial && !r.MaterialStored.empty(); }

// What a transport model carries after its own fields: the kind of its
// vehicle (1 a machine resource, 2 an automatically priced vehicle), then
// the vehicle's stream.
constexpr std::int32_t kCarriedMachine = 1;
constexpr std::int32_t kCarriedVehicle = 2;

std::string CutAtHash(std::string_view code) { return std::string(code.substr(0, code.find('#'))); }

template <typename Vehicle>
std::string CarriedRun(std::int32_t kind, const Vehicle& vehicle) {
  TMemoryStream out;
  out.WriteValue<std::int32_t>(kind);
  vehicle.SaveToStream(out);
  return out.ToString();
}

// The model's vehicle, by its key, from the price set of the parameters:
// a priced vehicle first, then an automatically priced one. The copy's code
// loses its variant suffix and becomes the model's key.
void TakeVehicleFromSet(TStoimPerevoz& model, const TPriceNabor& set) {
  const std::string key = TrimText(model.ObMash);
  if (key.empty()) return;
  if (const std::int32_t at = set.IndexOfLorryByCode(key); at >= 0) {
    TKvResursFull lorry(kForReading);
    lorry.AssignPrices(set.AvtoG[static_cast<std::size_t>(at)], {.keepChange = false, .withBuildUp = true});
    lorry.SetCode(CutAtHash(lorry.Obosnov));
    model.ObMash = lorry.Obosnov;
    model.ResourceStored = CarriedRun(kCarriedMachine, lorry);
    return;
  }
  const TPriceSetVehicles vehicles = TPriceSetVehicles::FromSet(set);
  for (const TKvResursFullAuto& v : vehicles.AvtoA) {
    if (CompareTextCp1251(v.Obosnov, key) != 0) continue;
    TKvResursFullAuto copy;
    copy.Assign(v);
    copy.Obosnov = CutAtHash(copy.Obosnov);
    model.ObMash = copy.Obosnov;
    model.ResourceStored = CarriedRun(kCarriedVehicle, copy);
    return;
  }
}

}  // namespace

void WriteResourceXmlExtras(const TKvResursFull& r, pugi::xml_node prices, const TCurParam* params) {
  if (params != nullptr && HasStoredCalculation(r)) {
    const TCalckMaterial calc = MaterialOf(r);
    if (calc.TransportStored && !calc.TransportStored->empty()) {
      TStoimPerevoz model;
      TMemoryView bytes(calc.TransportStored->data(), calc.TransportStored->size());
      model.LoadFromStream(bytes);
      model.SaveToXml(prices);
    }
  }
  TParamMash record;
  if (ReadMachineRecord(r, record)) record.SaveToXml(prices);
}

void ReadResourceXmlExtras(TKvResursFull& r, const pugi::xml_node& element, const TCurParam* params) {
  if (const pugi::xml_node stoimp = element.child("STOIMP")) {
    TStoimPerevoz model;
    model.LoadFromXml(stoimp);
    if (params != nullptr) TakeVehicleFromSet(model, params->Prices);
    TMemoryStream out;
    model.SaveToStream(out);
    TCalckMaterial calc = MaterialOf(r);
    calc.TransportStored = out.ToString();
    StoreMaterial(r, calc);
  }
  if (const pugi::xml_node parm = element.child("PARM")) {
    TParamMash record;
    record.LoadFromXml(parm);
    TMemoryStream out;
    record.SaveToStream(out);
    r.ParamMashStored = out.ToString();
  }
}

bool ResourceHasActiveVariants(const TKvResursFull& r) {
  if (!HasStoredCalculation(r)) return false;
  const TCalckMaterial calc = MaterialOf(r);
  return calc.VariantsStored && VariantsOf(calc).IsActive();
}

bool ResourceHasExplicitEstimatePrice(const TKvResursFull& r) {
  return HasStoredCalculation(r) && MaterialOf(r).HasExplicitPrice;
}

std::string ResourceVatRateText(const TKvResursFull& r) {
  if (!HasStoredCalculation(r)) return "20";
  const TCalckMaterial calc = MaterialOf(r);
  if (calc.VatFreeOpt || calc.VatFreeTr || calc.VatFreeZag) return " - ";
  if (calc.VatReduced) return " 7";
  return "20";
}

void EnsureResourceRentMode(TKvResursFull& r, bool clearWages) {
  TParamMash record;
  const bool had = ReadMachineRecord(r, record);
  bool changed = !had;
  if (!had || !record.IsRentMode()) {
    record.FLCheckArenda = true;
    if (!r.IsExplicitPrice()) record.ArendnaPlata = r.PriceR[tprAll];
    changed = true;
  }
  if (clearWages) {
    for (double* wage : {&record.VZp, &record.ZpMash, &record.RemontZp, &record.BazaZp, &record.ZpMashPov,
                         &record.RemontZpPov, &record.BazaZpPov, &record.ZpMashPod, &record.RemontZpPod,
                         &record.BazaZpPod}) {
      changed = changed || *wage != 0;
      *wage = 0;
    }
  }
  // A record already in rent mode with nothing to clear keeps its stored bytes.
  if (!changed) return;
  TMemoryStream out;
  record.SaveToStream(out);
  r.ParamMashStored = out.ToString();
}

TKvResursServices ResourceRecordServices() {
  TKvResursServices s;
  s.HasActivePriceVariants = ResourceHasActiveVariants;
  s.HasExplicitEstimatePrice = ResourceHasExplicitEstimatePrice;
  s.VatRateText = ResourceVatRateText;
  s.EnsureRentModeParams = EnsureResourceRentMode;
  s.WriteXmlExtras = WriteResourceXmlExtras;
  s.ReadXmlExtras = [](TKvResursFull& r, const pugi::xml_node& element, const TCurParam* params, bool,
                       std::uint32_t) { ReadResourceXmlExtras(r, element, params); };
  s.TranslateUiText = [](const std::string& text) { return T(text); };
  return s;
}

}  // namespace orven
