#include "prices/resources/price_set_passes.h"

#include <cmath>
#include <string>

#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "model/records/calck_material.h"
#include "prices/resources/resource_material_price.h"

namespace orven {

namespace {

constexpr int kPowerSlot = 3;
constexpr int kAirSlot = 4;
constexpr int kFirewoodSlot = 9;
constexpr int kEnergyLineSlots = 13;

double R2(double v) { return RoundToDecimals(2, v); }

TParamMash RecordOf(const TKvResursFull& r) {
  TParamMash record;
  TMemoryView stored(r.ParamMashStored->data(), r.ParamMashStored->size());
  record.LoadFromStream(stored);
  return record;
}

// In rent mode a machine counts only the carriers its record marks used.
bool CountsSlot(const TParamMash& p, int n) { return !p.IsRentMode() || p.Mark(n); }

void AddUse(TPriceSetEnergy& e, TEnergyCarrierUse& use, const TParamMash& p, int n, double hours,
            const TMachineEnergySwitches& sw) {
  const double quantity = hours * p.Slot(n).val;
  const double amount = quantity * p.Slot(n).cena;
  use.Quantity += quantity;
  use.Cost += amount;
  use.AddAmount(amount, p.Slot(n).cena, quantity);
  if (sw.TotalA) e.TotalA += amount;
  if (sw.TotalB) e.TotalB += amount;
}

struct TEnergyLineText {
  const char* Code;
  const char* Name[2];
  const char* Unit[2];
};

// Names and units as stored, the Latin "i" of some Ukrainian words included.
constexpr TEnergyLineText kEnergyLines[kEnergyLineSlots] = {
    {"С1999-9003и", {"Бензин", "Бензин"}, {"кг", "кг"}},
    {"С1999-9004и", {"Дизельное топливо", "Дизельне паливо"}, {"кг", "кг"}},
    {"С1999-9001и", {"Электроэнергия", "Електроенергiя"}, {"квт.ч.", "квт.г."}},
    {"С1999-9010и", {"Сжатый воздух", "Стиснене повiтря"}, {"м3", "м3"}},
    {"С1999-9005и", {"Смазочные материалы", "Мастильні матерiали"}, {"кг", "кг"}},
    {"С1999-9006и", {"Гидравлическая жидкость", "Гiдравлічна рiдина"}, {"кг", "кг"}},
    {"С1999-9007и", {"Мазут", "Мазут"}, {"кг", "кг"}},
    {"С1999-9008и", {"Смесь керосина и моторного топлива", "Суміш гасу та моторного палива"}, {"кг", "кг"}},
    {"С1999-9009и", {"Дрова", "Дрова"}, {"м3", "м3"}},
    {"С1999-9013и", {"Сжатый газ", "Стиснутий газ"}, {"м3", "м3"}},
    {"С1999-9012и", {"Сжиженный газ", "Скраплений газ"}, {"л", "л"}},
    {"С1999-9011и", {"Тосол", "Тосол"}, {"кг", "кг"}},
    {"С1999-9014и", {"Вода", "Вода"}, {"м3", "м3"}},
};

// The customer block of a calculation: only the parts the customer supplies,
// its total their sum; with an explicit estimate price the whole price.
void PrepareCustomerBlock(const TKvResursFull& r, TCalckMaterial& m) {
  TPriceBlock& c = m.PriceCustomer;
  if (m.HasExplicitPrice) {
    c[tprAll] = r.PriceR[tprAll];
    c[tprTr] = c[tprZag] = c[tprOpt] = 0;
    return;
  }
  if (r.HasPriceVariants()) return;
  c = r.PriceR;
  const std::pair<bool, int> parts[] = {{m.chCustZgh, tprZag}, {m.chCustTr, tprTr}, {m.chCustOpt, tprOpt}};
  for (const auto& [supplied, part] : parts) {
    if (supplied) continue;
    c[tprAll] -= c[static_cast<std::size_t>(part)];
    c[static_cast<std::size_t>(part)] = 0;
  }
}

void RoundWorkTotals(TKvResursFull& r) {
  for (double& t : r.WorkTotals9) t = RoundToDecimals(9, t);
}

}  // namespace

void TEnergyCarrierUse::AddAmount(double amount, double price, double quantity) {
  for (TEnergyPriceShare& s : Distribution) {
    if (s.Price == price) {
      s.Amount += amount;
      s.Quantity += quantity;
      return;
    }
  }
  if (std::fabs(quantity) > kEnergyQuantityEpsilon) Distribution.push_back({amount, price, quantity});
}

int TEnergyCarrierUse::CountNonZero() const {
  int n = 0;
  for (const TEnergyPriceShare& s : Distribution)
    if (std::fabs(s.Quantity) > kEnergyQuantityEpsilon) ++n;
  return n;
}

void AccumulateMachineCosts(TPriceSetEnergy& e, const TKvResursFull& r, const TMachineEnergySwitches& sw,
                            double hours) {
  if (r.TipR != 5 || !r.ParamMashStored) return;
  if (r.IsExplicitPrice()) {
    e.Slot5(kPowerSlot).Cost += hours * r.PriceR[tprAll];
    return;
  }
  const TParamMash p = RecordOf(r);
  if (sw.AirOnly) {
    if (sw.Air && CountsSlot(p, kAirSlot)) AddUse(e, e.Slot5(kAirSlot), p, kAirSlot, hours, sw);
    return;
  }
  for (int n = 1; n <= kCarrierSlotCount; ++n) {
    if (!CountsSlot(p, n)) continue;
    if ((n == kPowerSlot && !sw.Power) || (n == kAirSlot && !sw.Air) || (n == kFirewoodSlot && !sw.Slot9))
      continue;
    AddUse(e, e.Slot5(n), p, n, hours, sw);
  }
}

void AccumulateMachineEnergy(TPriceSetEnergy& e, const TKvResursFull& r, const TMachineEnergySwitches& sw,
                             double hours) {
  if (r.TipR != 2 || !r.ParamMashStored || r.IsExplicitPrice()) return;
  const TParamMash p = RecordOf(r);
  const int own = p.AirSlot;
  if (!sw.Air || !CountsSlot(p, own)) return;
  AddUse(e, e.Slot2(own), p, own, hours, sw);
}

void AddEnergyLines(const TPriceSetEnergy& e, bool scale, int language, TPriceNabor& target, double factor) {
  const int lang = language == 1 ? 1 : 0;
  for (int n = 1; n <= kEnergyLineSlots; ++n) {
    const TEnergyCarrierUse& use = e.Slot5(n);
    double cost = use.Cost;
    double quantity = use.Quantity;
    if (n == kAirSlot) {
      cost += e.Slot2(n).Cost;
      quantity += e.Slot2(n).Quantity;
    }
    if (std::fabs(quantity) <= kEnergyLineEpsilon) continue;
    // All of it bought at one price: that price, not an average.
    const double price = use.CountNonZero() == 1 ? use.Distribution.front().Price : cost / quantity;
    const TEnergyLineText& text = kEnergyLines[n - 1];
    TKvResursFull line;
    line.TipR = 1;
    line.SetCode(text.Code);
    line.Name = text.Name[lang];
    line.Size = text.Unit[lang];
    line.Norma = quantity;
    line.CustomerVolume = scale ? quantity * factor : quantity;
    line.SourceKind = 1;
    line.PriceC[tprAll] = scale ? cost * factor : cost;
    line.PriceR[tprAll] = price;
    target.MergeTotals(line);
  }
}

void ApplyCustomerSupplyPrices(TPriceNabor& set, bool withEquipment) {
  for (TKvResursFull& r : set.Resources) {
    if (r.HasPriceFormula || !r.Customer) continue;
    const bool machine = r.TipR == 2 || r.TipR == 3;
    const bool material = r.TipR == 1 || (r.TipR == 4 && withEquipment);
    if (!machine && !material) continue;
    if (!r.HasMaterial) {
      r.HasMaterial = true;
      r.MaterialStored.clear();
    }
    TCalckMaterial m = MaterialOf(r);
    if (machine)
      m.PriceCustomer = r.PriceR;
    else
      PrepareCustomerBlock(r, m);
    StoreMaterial(r, m);
  }
}

bool IsAllEquipmentCustomerSupplied(const TPriceNabor& set) {
  for (const TKvResursFull& r : set.Resources) {
    if (r.TipR != 4) continue;
    if (!r.HasMaterial) return false;
    const TCalckMaterial m = MaterialOf(r);
    if (!m.chCustZgh || !m.chCustOpt || !m.chCustTr) return false;
  }
  return true;
}

TStatementTotals CalcStatementTotals(TPriceNabor& set, const TPriceSetEnergy& energy, int digits) {
  TStatementTotals t;
  for (TKvResursFull& r : set.Resources) {
    const auto& f = r.WorkTotals4;  // F1..F4
    const double q = r.CustomerVolume != 0 ? r.CustomerVolume - f[1] - f[3] : r.Norma - f[0] - f[2];
    switch (r.TipR) {
      case 1:
        if (r.HasPriceFormula) break;
        RoundWorkTotals(r);
        t.Materials += q * r.PriceR[tprAll];
        break;
      case 2:
      case 3:
        RoundWorkTotals(r);
        if (r.IsRentedMachine())
          t.Machines += R2(q * r.PriceR[tprAll]);
        else if (!r.Customer)
          t.Machines += q * r.PriceR[tprAll];
        else
          t.Machines += R2(GetCustomerPriceComponents(r)[tprAll] * q);
        break;
      case 4:
        RoundWorkTotals(r);
        t.Equipment = RoundToDecimals(digits, t.Equipment + q * r.PriceR[tprAll]);
        break;
      case 9:
        t.Machines += (r.Norma - f[0] - f[2]) * r.PriceR[tprAll];
        break;
      default:
        break;
    }
  }
  double energyCost = 0;
  for (int n = 1; n <= kCarrierSlotCount; ++n) energyCost += energy.Slot2(n).Cost + energy.Slot5(n).Cost;
  t.Materials = RoundToDecimals(digits, t.Materials + energyCost - energy.TotalA - energy.TotalB);
  t.Equipment = RoundToDecimals(digits, t.Equipment);
  t.Machines = RoundToDecimals(digits, t.Machines);
  return t;
}

}  // namespace orven
