#include "prices/resources/resource_services.h"

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/records/calck_material.h"
#include "model/records/variant_of_resurses.h"
#include "model/services/shell_services.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"

namespace orven {

namespace {

// Most resources carry a cleared calculation: nothing to parse then.
bool HasStoredCalculation(const TKvResursFull& r) { return r.HasMaterial && !r.MaterialStored.empty(); }

}  // namespace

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
  s.ResetMachineParams = ResetMachineRecord;
  s.TranslateUiText = [](const std::string& text) { return T(text); };
  return s;
}

}  // namespace orven
