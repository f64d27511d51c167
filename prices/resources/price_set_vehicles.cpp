#include "prices/resources/price_set_vehicles.h"

#include <cstring>
#include <optional>
#include <sstream>

#include "core/ids/new_id.h"
#include "core/number/rounding.h"
#include "model/records/calck_material.h"
#include "prices/resources/machine_price.h"
#include "prices/transport/stoim_perevoz.h"

namespace orven {

namespace {

// What a transport model carries after its own fields: the kind of its
// vehicle (1 a machine resource, 2 an automatically priced vehicle), then
// the vehicle's stream.
constexpr std::int32_t kCarriedMachine = 1;
constexpr std::int32_t kCarriedVehicle = 2;

std::string ElementText(const pugi::xml_node& e) {
  std::ostringstream out;
  e.print(out, "", pugi::format_raw);
  return out.str();
}

}  // namespace

std::int32_t TPriceSetVehicles::IndexOfAuto(const TKvResursFullAuto& v) const {
  std::int32_t low = 0;
  std::int32_t high = static_cast<std::int32_t>(AvtoA.size()) - 1;
  while (low <= high) {
    const std::int32_t middle = (low + high) / 2;
    const int c = TKvResursFullAuto::Compare(AvtoA[static_cast<std::size_t>(middle)], v);
    if (c < 0)
      low = middle + 1;
    else if (c > 0)
      high = middle - 1;
    else
      return middle;
  }
  return -low - 1;
}

TPriceSetVehicles TPriceSetVehicles::FromSet(const TPriceNabor& set) {
  TPriceSetVehicles out;
  for (const std::string& text : set.AvtoAXml) {
    pugi::xml_document doc;
    if (!doc.load_string(text.c_str(), pugi::parse_default)) continue;
    const pugi::xml_node e = doc.document_element();
    if (std::string_view(e.name()) != "PricesAuto") continue;
    TKvResursFullAuto v;
    v.LoadFromXml(e);
    const std::int32_t at = out.IndexOfAuto(v);
    // One entry per distinct vehicle, as the merges keep it.
    if (at < 0) out.AvtoA.insert(out.AvtoA.begin() + (-at - 1), std::move(v));
  }
  return out;
}

void TPriceSetVehicles::ToSet(TPriceNabor& set) const {
  set.AvtoAXml.clear();
  for (const TKvResursFullAuto& v : AvtoA) {
    pugi::xml_document doc;
    v.SaveToXml(doc);
    set.AvtoAXml.push_back(ElementText(doc.document_element()));
  }
}

std::string MergeAuto(TPriceNabor& set, TPriceSetVehicles& vehicles, const TKvResursFullAuto& vehicle,
                      const TStoimPerevoz& model) {
  std::int32_t at = vehicles.IndexOfAuto(vehicle);
  if (at < 0) {
    TKvResursFullAuto fresh;
    fresh.Assign(vehicle);
    ++set.AddedCount;
    fresh.Id = GetNewId();
    at = -at - 1;
    vehicles.AvtoA.insert(vehicles.AvtoA.begin() + at, std::move(fresh));
  }
  TKvResursFullAuto& entry = vehicles.AvtoA[static_cast<std::size_t>(at)];
  entry.Accumulated.Add(model);
  return entry.Id;
}

namespace {

// The vehicle model a resource's material calculation holds, if any.
std::optional<TStoimPerevoz> ModelOf(const TKvResursFull& r) {
  if (!r.HasMaterial || r.MaterialStored.empty()) return std::nullopt;
  const TCalckMaterial calc = MaterialOf(r);
  if (!calc.TransportStored || calc.TransportStored->empty()) return std::nullopt;
  TStoimPerevoz model;
  TMemoryView bytes(calc.TransportStored->data(), calc.TransportStored->size());
  model.LoadFromStream(bytes);
  return model;
}

}  // namespace

void SettleTransportModel(std::any& settled, const TKvResursFull& entry, const TKvResursFull& r, int digits) {
  if (auto* sum = std::any_cast<TStoimPerevoz>(&settled)) {
    if (const auto model = ModelOf(r)) AddTransportCostTotals(*sum, *model, digits);
    return;
  }
  auto own = ModelOf(entry);
  const auto from = ModelOf(r);
  if (!own || !from) return;
  TStoimPerevoz& s = *own;
  const auto R = [digits](double x) { return RoundToDecimals(digits, x); };
  s.SumTRabot = s.GetWorkTime();
  s.SumAll = R(s.All);
  s.SumAllTrud = R(s.AllTrud);
  s.SumAllZp = R(s.AllZp);
  s.CarrierUse = from->CarrierUse;
  s.MachineCarrierUse = from->MachineCarrierUse;
  s.SumFactor = from->SumFactor;
  s.SumAllEnergo = from->AllEnergo;
  s.SumAllMaslo = from->AllMaslo;
  s.SumAllShina = from->AllShina;
  s.SumAllAmor = from->AllAmor;
  s.SumAllRemont = from->AllRemont;
  s.SumAllNalog = from->AllNalog;
  s.SumAllOther = from->AllOther;
  const auto addAll = [](TCarrierTotalsByPrice& to, const TCarrierTotalsByPrice& add) {
    for (const auto& [price, e] : add.ByPrice) {
      auto& x = to.ByPrice[price];
      x.Quantity += e.Quantity;
      x.Cost += e.Cost;
    }
  };
  for (std::size_t j = 0; j < s.CarrierTotals.size(); ++j) addAll(s.CarrierTotals[j], from->CarrierTotals[j]);
  for (std::size_t j = 0; j < s.MachineCarrierTotals.size(); ++j)
    addAll(s.MachineCarrierTotals[j], from->MachineCarrierTotals[j]);
  settled = std::move(s);
}

const TStoimPerevoz* SettledTransportOf(const TPriceNabor& set, std::string_view entryId) {
  const auto it = set.SettledTransport.find(entryId);
  return it == set.SettledTransport.end() ? nullptr : std::any_cast<TStoimPerevoz>(&it->second);
}

TTransportWork TransportWorkOf(const TStoimPerevoz& m) {
  return {.WorkTime = m.GetWorkTime(),
          .Cost = m.All,
          .Labour = m.AllTrud,
          .Wages = m.AllZp,
          .Factor = m.SumFactor};
}

void RecalcTransportCosts(TPriceNabor& set, TPriceSetVehicles& vehicles, const TTransportRecalc& args) {
  vehicles.AvtoA.clear();
  set.AvtoG.clear();
  for (TKvResursFull& r : set.Resources) {
    r.TransportText.clear();
    if (!(r.TipR == 1 || r.TipR == 4 || r.TipR == 9) || !r.HasTransportCalculation()) continue;
    if (!r.HasMaterial || r.MaterialStored.empty()) continue;
    const TCalckMaterial calc = MaterialOf(r);
    if (!calc.TransportStored || calc.TransportStored->empty()) continue;
    TStoimPerevoz model;
    TMemoryView modelBytes(calc.TransportStored->data(), calc.TransportStored->size());
    model.LoadFromStream(modelBytes);
    std::int32_t kind = 0;
    if (model.ResourceStored.size() >= 4) std::memcpy(&kind, model.ResourceStored.data(), 4);
    if (kind != kCarriedMachine && kind != kCarriedVehicle) continue;
    TMemoryView carried(model.ResourceStored.data() + 4, model.ResourceStored.size() - 4);
    model.KolGruza = RoundToDecimals(6, r.Norma) == 0 ? 1.0 : r.Norma;
    model.MassaEdin = r.TipR == 9 ? 1.0 : r.Massa;
    if (kind == kCarriedVehicle) {
      TKvResursFullAuto vehicle;
      vehicle.LoadFromStream(carried);
      if (args.DriverGrades != nullptr) vehicle.Params.SetDriverWageRate(*args.DriverGrades);
      vehicle.Params.Calculate();
      model.CalculateFor(&vehicle.Params, nullptr, args.Exact);
      r.TransportText = MergeAuto(set, vehicles, vehicle, model);
    } else {
      TKvResursFull machine(kForReading);
      machine.LoadFromStream(carried);
      if (args.Machines != nullptr) ApplyPriceCoefficients(machine, *args.Machines, TMachineCoefficients{});
      model.CalculateFor(nullptr, &machine, args.Exact);
      r.TransportText = set.MergeLorry(machine, TransportWorkOf(model));
    }
  }
  vehicles.ToSet(set);
}

}  // namespace orven
