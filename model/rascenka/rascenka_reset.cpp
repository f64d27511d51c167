// The price reset of a rate item before a whole-tree recalculation.

#include "model/rascenka/rascenka_reset.h"

#include <optional>
#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

void ClearItemResults(TKvRascenka& item, bool keepUnitAmounts) {
  item.TechReport.Clear();
  item.CostLines.Clear();
  item.CostLinePairs.Clear();
  item.DerivedAmounts.fill(0);
  item.PensionLevy = item.SoilVolume = item.SoilMass = 0;
  item.GroupALabour = item.GroupAWages = item.GroupBLabour = item.GroupBWages = 0;
  item.K1Nk = item.K2Nk = 0;
  item.SummaObTransport = 0;
  item.PriceFactor = 0;
  item.Vsego.fill(0);
  if (!keepUnitAmounts) {
    item.UnitCost.fill(0);
    item.UnitCostAlt.fill(0);
  }
  item.ObosnovPrice.clear();
  item.AuxText4.clear();
  item.ChangeMarks = static_cast<std::uint8_t>(item.ChangeMarks & ~kMarkResourceGap);
}

TMaterialSwitches MaterialSwitchesOf(const TCalckMaterial& calc) {
  return {calc.chLoad,    calc.chTara,     calc.chCustZgh, calc.chCustTr,
          calc.chCustOpt, calc.VatFreeZag, calc.VatFreeOpt};
}

void SetMaterialSwitches(TCalckMaterial& calc, const TMaterialSwitches& s) {
  calc.chLoad = s[0];
  calc.chTara = s[1];
  calc.chCustZgh = s[2];
  calc.chCustTr = s[3];
  calc.chCustOpt = s[4];
  calc.VatFreeZag = s[5];
  calc.VatFreeOpt = s[6];
}

namespace {

// What a material calculation leaves behind when it is freed.
struct TKeptMaterial {
  TMaterialSwitches switches{};
  bool ownDistance = false;
  double distance = 0;

  bool AnyOn() const {
    if (ownDistance) return true;
    for (bool b : switches)
      if (b) return true;
    return false;
  }
};

// A calculation stored damaged is dropped: nothing of it can be kept.
std::optional<TCalckMaterial> ReadRun(const std::string& run) {
  TCalckMaterial calc;
  if (run.empty()) return calc;
  try {
    TMemoryStream s(run);
    calc.LoadFromStream(s);
  } catch (const EReadError&) {
    return std::nullopt;
  }
  return calc;
}

TKeptMaterial Keep(const std::optional<TCalckMaterial>& calc, bool ownDistanceOption) {
  TKeptMaterial k;
  if (!calc) return k;  // without a calculation the own distance counts as off
  k.switches = MaterialSwitchesOf(*calc);
  k.ownDistance = ownDistanceOption;
  if (k.ownDistance) k.distance = calc->LocDist;
  return k;
}

TCalckMaterial Rebuilt(const TKeptMaterial& k) {
  TCalckMaterial calc;
  SetMaterialSwitches(calc, k.switches);
  calc.LocDist = k.distance;
  return calc;
}

std::string RunOf(const TCalckMaterial& calc) {
  TMemoryStream s;
  calc.SaveToStream(s);
  return s.ToString();
}

template <typename Stored>
void ResetMachine(Stored& stored) {
  if (!stored) return;
  const auto& reset = KvResursServices().ResetMachineParams;
  if (reset) stored = reset(std::string_view(*stored));
}

void ClearRegionTexts(_TRegionType& region) {
  region.RegionName.clear();
  region.FZonaName.clear();
}

constexpr std::uint32_t kLowOptionBits = 0xF;

void ResetResource(TKvRascenka& item, TKvResursFull& r) {
  const bool customer = r.Customer;
  const std::uint32_t kept = r.Options & (resopt::GeneralContractorSupply | resopt::MainResource |
                                          resopt::ContractorCrew | resopt::SeparateLine);
  std::optional<TCalckMaterial> calc;
  if (r.HasMaterial) calc = ReadRun(std::string(r.MaterialStored));
  const TKeptMaterial k = Keep(calc, r.HasOwnDistance());
  r.SetExplicitPrice(false);
  r.PriceR = {};
  r.HasMaterial = false;
  r.MaterialStored.clear();
  if ((r.TipR == 1 || r.TipR == 4) && k.AnyOn()) StoreMaterial(r, Rebuilt(k));
  ResetMachine(r.ParamMashStored);
  r.PriceC = r.PriceR;
  r.Marker = 32;
  r.Note.clear();
  r.Note2.clear();
  ClearRegionTexts(r.Region);
  r.SetRentedMachine(false);
  item.Options &= kLowOptionBits;
  r.SetOwnDistance(k.ownDistance);
  r.Customer = customer;
  r.Options |= kept;
}

void ResetLine(TKvRascenka& item) {
  const bool customer = item.IsCustomerSupplied();
  const std::uint32_t kept =
      item.Options & (rascopt::GeneralContractorSupply | rascopt::MainResource | rascopt::ContractorCrew);
  const bool transport = item.TipRasc == kRascTransport;
  item.SetExplicitPrice(false);
  item.Price[tprAll] = item.Price[tprOpt] = item.Price[tprTara] = 0;
  if (item.TipRasc != kRascLorry) item.Price[tprTr] = item.Price[tprZag] = 0;

  std::optional<TCalckMaterial> calc;
  if (item.MaterialCalc) calc = ReadRun(*item.MaterialCalc);
  const TKeptMaterial k = Keep(calc, item.HasOwnTransportDistance());
  item.MaterialCalc.reset();
  const bool materialKind = item.TipRasc == kRascMaterial || item.TipRasc == kRascEquipment;
  if ((materialKind || transport) && k.AnyOn()) item.MaterialCalc = RunOf(Rebuilt(k));

  ResetMachine(item.MachineParams);
  item.PopravkaOB.clear();
  item.AuxText8.clear();
  ClearRegionTexts(item.Region);
  if (transport) {
    item.Options &= kLowOptionBits;
    item.SetTransportModel(false);
    item.SetIndividualNorm(false);
  }
  item.Options = k.ownDistance ? (item.Options | rascopt::OwnTransportDistance)
                               : (item.Options & ~rascopt::OwnTransportDistance);
  item.SetCustomerSupplied(customer);
  item.Options |= kept;
}

}  // namespace

void ResetForRecalculation(TKvRascenka& item) {
  ClearItemResults(item, false);
  if (item.AuxObject) return;
  item.Edinica = item.UnitCost;
  item.UnitCostAlt = item.UnitCost;
  item.MatVStr.clear();
  switch (item.TipRasc) {
    case kRascNorm:
      for (const auto& r : item.Resources()) ResetResource(item, *r);
      break;
    case kRascMaterial:
    case kRascMachine:
    case kRascLorry:
    case kRascEquipment:
    case kRascMachine2:
    case kRascTransport:
      ResetLine(item);
      break;
    default:
      break;
  }
}

}  // namespace orven
