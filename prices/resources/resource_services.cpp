#include "prices/resources/resource_services.h"

#include <cmath>
#include <cstring>

#include "core/errors.h"
#include "core/number/number_format.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/params/cur_param.h"
#include "model/records/calck_material.h"
#include "model/records/variant_of_resurses.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/params/price_parts.h"
#include "prices/resources/machine_price.h"
#include "prices/resources/material_calc.h"
#include "prices/resources/params_pricing.h"
#include "prices/resources/price_set_vehicles.h"
#include "prices/resources/resource_material_price.h"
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

// Reading prices: the parameters' tariffs and figures when given, the
// resource's own figures and formulas, its vehicle model at the transport
// cost it was stored with.
TMaterialPricing ReadingPricing(double storedTransport, const TCurParam* params) {
  TMaterialPricing p = params != nullptr ? MaterialPricingOf(*params) : TMaterialPricing{};
  // Stored variant prices are read as stored, not averaged again.
  p.AverageVariants = nullptr;
  p.VehicleModelInfo = [storedTransport](const std::string&) {
    return std::optional<TVehicleModelInfo>(
        TVehicleModelInfo{.Fixed = true, .TransportCost = storedTransport});
  };
  return p;
}

// Equipment read for calculation (not as stored) is priced from its norms.
void CalculateEquipment(TKvResursFull& r, const TCurParam* params) {
  TCalckMaterial calc = MaterialOf(r);
  const TMaterialCalcInput input{.Factor = 1.0,
                                 .UseTransportModel = r.HasTransportCalculation(),
                                 .NormaZagot = calc.NormaZagotOb,
                                 .TransportPerTonne = calc.TransportPerTonne,
                                 .NormaTrans = calc.NormaTransOb,
                                 .ReleasePrice = r.PriceR[tprOpt],
                                 .Mass = r.Massa};
  TPriceBlock price = r.PriceR;
  bool customer = r.Customer;
  CalculateMaterial(calc, customer, price, r, input, ReadingPricing(r.PriceR[tprTr], params));
  r.PriceR = price;
  r.Customer = customer;
  StoreMaterial(r, calc);
}

// A material's stored transport and procurement parts survive reading: a
// part the calculation would give otherwise becomes its formula. The price
// is then calculated again, so the resource keeps the parts it was stored
// with. An explicit price is never recalculated.
void KeepStoredMaterialParts(TKvResursFull& r, const TCurParam* params) {
  if (r.IsExplicitPrice()) return;
  const TPriceBlock stored = r.PriceR;
  const TMaterialPricing pricing = ReadingPricing(stored[tprTr], params);
  CalcMaterialPrice(r, pricing, {});
  TCalckMaterial calc = MaterialOf(r);
  bool fixed = false;
  if (std::fabs(r.PriceR[tprTr] - stored[tprTr]) > 0.01) {
    calc.Calc1 = FormatFloatPoint("#0.00", stored[tprTr]);
    fixed = true;
  }
  if (std::fabs(r.PriceR[tprZag] - stored[tprZag]) > 0.01) {
    calc.Calc2 = FormatFloatPoint("#0.00", stored[tprZag]);
    fixed = true;
  }
  if (!fixed) return;
  StoreMaterial(r, calc);
  CalcMaterialPrice(r, pricing, {});
}

// A machinist's wage part that the machinists' table does not give but the
// base table does was priced by the base table; any other is the user's.
void CheckMachinistWageTable(TKvResursFull& r, const TWageGrades& grades) {
  const double wage = r.PriceR[tprTara];
  const double grade = r.PriceR[tprZag];
  const double labour = r.PriceR[tprTr];
  if (std::fabs(wage - grades.RateForGrade(kMachinistWageTable, grade) * labour) <= 0.01) return;
  if (std::fabs(wage - grades.RateForGrade(1, grade) * labour) <= 0.01) {
    r.WageTable = 1;
  } else {
    r.SetExplicitPrice(true);
  }
}

}  // namespace

bool TakeVehicleFromSet(TStoimPerevoz& model, const TPriceNabor& set) {
  const std::string key = TrimText(model.ObMash);
  if (key.empty()) return false;
  if (const std::int32_t at = set.IndexOfLorryByCode(key); at >= 0) {
    TKvResursFull lorry(kForReading);
    lorry.AssignPrices(set.AvtoG[static_cast<std::size_t>(at)], {.keepChange = false, .withBuildUp = true});
    lorry.SetCode(CutAtHash(lorry.Obosnov));
    model.ObMash = lorry.Obosnov;
    model.ResourceStored = CarriedRun(kCarriedMachine, lorry);
    return true;
  }
  const TPriceSetVehicles vehicles = TPriceSetVehicles::FromSet(set);
  for (const TKvResursFullAuto& v : vehicles.AvtoA) {
    if (CompareTextCp1251(v.Obosnov, key) != 0) continue;
    TKvResursFullAuto copy;
    copy.Assign(v);
    copy.Obosnov = CutAtHash(copy.Obosnov);
    model.ObMash = copy.Obosnov;
    model.ResourceStored = CarriedRun(kCarriedVehicle, copy);
    return true;
  }
  return false;
}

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

void ReadResourceXmlExtras(TKvResursFull& r, const pugi::xml_node& element, const TCurParam* params,
                           bool asStored) {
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
  if (r.TipR == 4 && !asStored) CalculateEquipment(r, params);
  if (const pugi::xml_node parm = element.child("PARM")) {
    TParamMash record;
    record.LoadFromXml(parm);
    TMemoryStream out;
    record.SaveToStream(out);
    r.ParamMashStored = out.ToString();
  }
  if (r.TipR == 1) {
    // The model flag follows the model before the material is priced.
    if (!MaterialOf(r).TransportStored) r.SetTransportCalculation(false);
    KeepStoredMaterialParts(r, params);
  }
  if (r.TipR == 3 && params != nullptr) {
    if (const _uTCollectionRaz* grades = GradesOf(*params)) CheckMachinistWageTable(r, *grades);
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

int ResourceRentSetting(const TKvResursFull& r) {
  TParamMash record;
  return ReadMachineRecord(r, record) ? record.FLLimitDSTU : 0;
}

void PriceRentedResource(TKvResursFull& r, const TCurParam* params) {
  CalcRentedMachinePrice(r, params != nullptr ? MachinePricingOf(*params) : TMachinePricing{});
}

std::string ResetMachineRecord(std::string_view stored) {
  TParamMash record;
  try {
    TMemoryView view(stored.data(), stored.size());
    record.LoadFromStream(view);
  } catch (const EReadError&) {
    // A record that does not read is reset all the same: the defaults of a
    // fresh one.
    record = TParamMash();
  }
  record.Clear();
  TMemoryStream out;
  record.SaveToStream(out);
  return out.ToString();
}

TKvResursServices ResourceRecordServices() {
  TKvResursServices s;
  s.HasActivePriceVariants = ResourceHasActiveVariants;
  s.HasExplicitEstimatePrice = ResourceHasExplicitEstimatePrice;
  s.VatRateText = ResourceVatRateText;
  s.EnsureRentModeParams = EnsureResourceRentMode;
  s.RentSetting = ResourceRentSetting;
  s.PriceRentedMachine = PriceRentedResource;
  s.ResetMachineParams = ResetMachineRecord;
  s.WriteXmlExtras = WriteResourceXmlExtras;
  s.ReadXmlExtras = [](TKvResursFull& r, const pugi::xml_node& element, const TCurParam* params,
                       bool asStored, std::uint32_t) { ReadResourceXmlExtras(r, element, params, asStored); };
  s.TranslateUiText = [](const std::string& text) { return T(text); };
  return s;
}

}  // namespace orven
