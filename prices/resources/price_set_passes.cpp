#include "prices/resources/price_set_passes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "model/document/kv_document.h"
#include "model/records/calck_material.h"
#include "model/records/resource_orders.h"
#include "model/section/section_services.h"
#include "prices/resources/material_pricing.h"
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
  if (m.HasPriceVariants()) return;
  c = r.PriceR;
  const std::pair<bool, int> parts[] = {{m.chCustZgh, tprZag}, {m.chCustTr, tprTr}, {m.chCustOpt, tprOpt}};
  for (const auto& [supplied, part] : parts) {
    if (supplied) continue;
    c[tprAll] -= c[static_cast<std::size_t>(part)];
    c[static_cast<std::size_t>(part)] = 0;
  }
}

// A value that is the double nearest a number of nine decimals, which
// rounding to nine decimals gives back unchanged. Below 1e5 a double is
// within a twentieth of the tenth decimal of that number, so its text with
// ten decimals ends in 0.
bool OnNineDecimals(double v) {
  if (!(std::fabs(v) < 1e5)) return false;
  return std::nearbyint(v * 1e9) / 1e9 == v;
}

void RoundWorkTotals(TKvResursFull& r) {
  // Zeros stay zeros, and so do values already rounded; rounding to nine
  // decimals goes the text's way and is dear. An entry without totals gets
  // no block made for them.
  if (!r.WorkTotals9.IsMade()) return;
  for (double& t : r.WorkTotals9)
    if (t != 0 && !OnNineDecimals(t)) t = RoundToDecimals(9, t);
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
    const bool had = r.HasMaterial;
    if (!had) {
      r.HasMaterial = true;
      r.MaterialStored.clear();
    }
    TCalckMaterial m = MaterialOf(r);
    const TPriceBlock before = m.PriceCustomer;
    if (machine)
      m.PriceCustomer = r.PriceR;
    else
      PrepareCustomerBlock(r, m);
    // A block already prepared is not written again.
    if (!had || m.PriceCustomer != before) StoreMaterial(r, m);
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

namespace orven {

namespace {

constexpr const char* kSupplyNames[] = {
    "ВОЗВРАТНЫЕБЕЗНДС",
    "МТ_О_БЕЗНДС",
    "МТ_Т_БЕЗНДС",
    "МТ_З_БЕЗНДС",
    "МТ_БЕЗНДС",
    "МТ_О_БЕЗНДС_ПОДР",
    "МТ_Т_БЕЗНДС_ПОДР",
    "МТ_З_БЕЗНДС_ПОДР",
    "МТ_БЕЗНДС_ПОДР",
    "МТ_БЕЗНДС_ЗАК",
    "ОБ_О_БЕЗНДС",
    "ОБ_Т_БЕЗНДС",
    "ОБ_З_БЕЗНДС",
    "ОБ_БЕЗНДС",
    "ОБ_О_7НДС",
    "ОБ_Т_7НДС",
    "ОБ_З_7НДС",
    "ОБ_7НДС",
    "ОБ_ТЕХ",
    "ОБ_НЕМ",
    "ОБ__БЕЗНДС_ЗАК",
    "ОБ_7_ЗАК",
    "ОБ_ЗАКАЗЧИКА",
    "ОБ_ПОДРЯДЧИКА",
    "МТ_ЗАКАЗЧИКА",
    "МТ_ЗАКАЗЧИКА.ОТП",
    "МТ_ЗАКАЗЧИКА.ТР",
    "МТ_ЗАКАЗЧИКА.ЗГ",
    "МТ_ПОДРЯДЧИКА",
    "МТ_ПОДРЯДЧИКА.ОТП",
    "МТ_ПОДРЯДЧИКА.ТР",
    "МТ_ПОДРЯДЧИКА.ЗГ",
    "МАШ_ЗАКАЗЧИКА",
    "МАШ_ЗАКАЗЧИКА_МТ",
    "МАШ_ЗАКАЗЧИКА_ЗП",
    "МАШ_ЗАКАЗЧИКА_АМОР",
    "МАШ_ЗАКАЗЧИКА_ТРУД",
    "МАШ_ПОДРЯДЧИКА",
    "МАШ_ПОДРЯДЧИКА_ЗП",
    "МАШ_ПОДРЯДЧИКА_АМОР",
    "МАШ_АРЕНДА",
    "МАШ_АРЕНДА_ТРУД",
    "МАШ_АМОРТИЗАЦИЯ",
    "ПОДР_ЭЛЕКТРО",
    "ПОДР_ВОЗДУХ",
};

// A formula-priced entry's unit price.
double FormulaPrice(const TKvResursFull& r) {
  if (r.PriceFormula.find_first_not_of(' ') == std::string::npos) return R2(r.PriceR[tprOpt] * r.PriceFactor);
  return EvaluatePriceFormula(r.PriceFormula, {{"ОТП", r.PriceR[tprOpt]},
                                               {"ТРАНС", r.PriceR[tprTr]},
                                               {"ЗАГОТ", r.PriceR[tprZag]},
                                               {"СМТМ", r.PriceR[tprAll]},
                                               {"ССМ", r.PriceR[tprAll]}});
}

struct TSupplyPass {
  TSupplyTotals& t;
  bool withEquipment;
  bool volumeSwitch;
  TVariantSupply variantSupply;

  // The total of a name, found in the map once per name: every entry adds
  // to several, and a look-up by a Cyrillic name allocates its key.
  // The names are literals: their addresses key a small open table.
  static constexpr std::size_t kSlots = 256;
  std::array<std::pair<const char*, TSupplyTotal*>, kSlots> slots{};
  std::size_t used = 0;
  TSupplyTotal& At(const char* name) {
    if (used == kSlots - 1) return t[name];  // full: never, with the names of this file
    std::size_t i = (reinterpret_cast<std::uintptr_t>(name) >> 3) % kSlots;
    for (;;) {
      auto& [key, total] = slots[i];
      if (key == name) return *total;
      if (key == nullptr) {
        key = name;
        total = &t[name];
        ++used;
        return *total;
      }
      i = (i + 1) % kSlots;
    }
  }

  double Rd(double v) const { return RoundToDecimals(variantSupply.Digits, v); }
  void VariantParts(const char* name, double unit, const TKvResursFull& r, double share) {
    auto& p = At(name).Parts;
    // A category without quantity adds a rounded 0: skipped, rounding is dear.
    for (std::size_t i = 0; i < p.size(); ++i)
      if (r.WorkTotals9[i] != 0) p[i] += Rd(unit * r.WorkTotals9[i] * share);
  }
  // The variants' contractor part into the four contractor totals; with
  // `share` the arrays take the covered share of the quantity.
  void ContractorVariants(TVariantOfResurses& v, const TKvResursFull& r, double q, bool withShare) {
    TPriceBlock a{};
    const double base = ResourceVolumeForVariants(variantSupply.VolumeSwitch, &r);
    const double covered = v.ContractorPartCost(variantSupply.Digits, q, base, a);
    V("МТ_ПОДРЯДЧИКА") += a[tprAll];
    V("МТ_ПОДРЯДЧИКА.ОТП") += a[tprOpt];
    V("МТ_ПОДРЯДЧИКА.ТР") += a[tprTr];
    V("МТ_ПОДРЯДЧИКА.ЗГ") += a[tprZag];
    const double share = !withShare || q == 0 ? 1.0 : covered / q;
    VariantParts("МТ_ПОДРЯДЧИКА", v.Price.AllP, r, share);
    VariantParts("МТ_ПОДРЯДЧИКА.ОТП", v.Price.OptP, r, share);
    VariantParts("МТ_ПОДРЯДЧИКА.ТР", v.Price.TransP, r, share);
    VariantParts("МТ_ПОДРЯДЧИКА.ЗГ", v.Price.ZagotP, r, share);
  }
  void CustomerVariants(const TCalckMaterial& m, const TKvResursFull& r, double q) {
    TVariantOfResurses v = VariantsOf(m);
    TPriceBlock a{};
    const double base = ResourceVolumeForVariants(variantSupply.VolumeSwitch, &r);
    const double covered = v.CustomerPartCost(variantSupply.Digits, variantSupply.Digits, q, base,
                                              m.PriceCustomer[tprAll], q, a);
    V("МТ_ЗАКАЗЧИКА") += a[tprAll];
    V("МТ_ЗАКАЗЧИКА.ОТП") += a[tprOpt];
    V("МТ_ЗАКАЗЧИКА.ТР") += a[tprTr];
    V("МТ_ЗАКАЗЧИКА.ЗГ") += a[tprZag];
    VariantParts("МТ_ЗАКАЗЧИКА", v.Price.AllC, r, q == 0 ? 1.0 : covered / q);
    V("МТ_БЕЗНДС_ЗАК") +=
        R2((m.VatFreeOpt ? a[tprOpt] : 0) + (m.VatFreeTr ? a[tprTr] : 0) + (m.VatFreeZag ? a[tprZag] : 0));
    ContractorVariants(v, r, q, true);
  }

  double& V(const char* name) { return At(name).Value; }
  void Parts(const char* name, double unit, const TKvResursFull& r) {
    auto& p = At(name).Parts;
    for (std::size_t i = 0; i < p.size(); ++i)
      if (r.WorkTotals9[i] != 0) p[i] += R2(unit * r.WorkTotals9[i]);
  }
  double Q(const TKvResursFull& r) const {
    return volumeSwitch && r.CustomerVolume != 0 ? r.CustomerVolume : r.Norma;
  }

  void Entry(TKvResursFull& r) {
    const bool hasCalc = r.HasMaterial;
    // What the totals read of the calculation; the whole is read only to
    // store it again in an older form.
    TCalckMaterial m = hasCalc ? SupplyFieldsOf(r) : TCalckMaterial();
    const TPriceBlock customerBefore = m.PriceCustomer;
    const bool fullyExempt = hasCalc && m.VatFreeOpt && m.VatFreeTr && m.VatFreeZag;
    // The calculation's own look-up: the record's hook is not installed
    // everywhere the passes run.
    const bool variants = hasCalc && m.HasPriceVariants();
    const TPriceBlock& p = r.PriceR;
    std::optional<TParamMash> record;
    if ((r.TipR == 2) && r.ParamMashStored) record = RecordOf(r);
    const double amort = record ? record->Amort : 0;
    bool calcChanged = false;

    if (r.HasPriceFormula && fullyExempt) {
      const double q = Q(r);
      V("ВОЗВРАТНЫЕБЕЗНДС") += m.HasExplicitPrice ? R2(p[tprAll] * q) : R2(FormulaPrice(r) * q);
    }
    if (!r.HasPriceFormula && r.TipR == 1 && hasCalc) {
      const double q = Q(r);
      if (!m.HasExplicitPrice) {
        double exempt = 0, contractor = 0;
        const struct {
          bool free, supplied;
          int part;
          const char *name, *own;
        } parts[] = {{m.VatFreeOpt, m.chCustOpt, tprOpt, "МТ_О_БЕЗНДС", "МТ_О_БЕЗНДС_ПОДР"},
                     {m.VatFreeTr, m.chCustTr, tprTr, "МТ_Т_БЕЗНДС", "МТ_Т_БЕЗНДС_ПОДР"},
                     {m.VatFreeZag, m.chCustZgh, tprZag, "МТ_З_БЕЗНДС", "МТ_З_БЕЗНДС_ПОДР"}};
        for (const auto& x : parts) {
          if (!x.free) continue;
          const double unit = p[static_cast<std::size_t>(x.part)];
          V(x.name) += R2(unit * q);
          exempt += unit;
          if (!x.supplied) {
            V(x.own) += R2(unit * q);
            contractor += unit;
          }
        }
        V("МТ_БЕЗНДС") += R2(exempt * q);
        V("МТ_БЕЗНДС_ПОДР") += R2(contractor * q);
      } else if (fullyExempt) {
        V("МТ_БЕЗНДС") += R2(q * p[tprAll]);
        if (!r.Customer) V("МТ_БЕЗНДС_ПОДР") += R2(p[tprAll] * q);
      }
    }
    if (!r.HasPriceFormula && r.TipR == 4 && withEquipment && hasCalc) {
      const double q = r.Norma;
      const double x = R2(p[tprAll] * q);
      if (m.Technological && x > 0) V("ОБ_ТЕХ") += x;
      if (m.NonMounted && x > 0) V("ОБ_НЕМ") += x;
      if (m.HasExplicitPrice) {
        if (fullyExempt) V("ОБ_О_БЕЗНДС") += R2(q * p[tprAll]);
        if (m.VatReduced) V("ОБ_О_7НДС") += R2(p[tprAll] * q);
      } else {
        if (m.VatFreeOpt)
          V("ОБ_О_БЕЗНДС") += R2(p[tprOpt] * q);
        else if (m.VatReduced)
          V("ОБ_О_7НДС") += R2(p[tprOpt] * q);
        if (m.VatFreeTr) V("ОБ_Т_БЕЗНДС") += R2(p[tprTr] * q);
        if (m.VatFreeZag) V("ОБ_З_БЕЗНДС") += R2(p[tprZag] * q);
      }
    }

    if (r.Customer) {
      if (r.TipR == 1 && !m.HasExplicitPrice && variants) {
        CustomerVariants(m, r, Q(r));
      } else if (r.TipR == 1 && hasCalc) {
        const double q = Q(r);
        PrepareCustomerBlock(r, m);
        calcChanged = true;
        const TPriceBlock& c = m.PriceCustomer;
        V("МТ_ЗАКАЗЧИКА") += R2(c[tprAll] * q);
        V("МТ_ЗАКАЗЧИКА.ОТП") += R2(c[tprOpt] * q);
        V("МТ_ЗАКАЗЧИКА.ТР") += R2(c[tprTr] * q);
        V("МТ_ЗАКАЗЧИКА.ЗГ") += R2(c[tprZag] * q);
        Parts("МТ_ЗАКАЗЧИКА", c[tprAll], r);
        if (m.HasExplicitPrice) {
          if (fullyExempt) V("МТ_БЕЗНДС_ЗАК") += R2(c[tprAll] * q);
        } else {
          const double exempt =
              (m.VatFreeOpt ? c[tprOpt] : 0) + (m.VatFreeTr ? c[tprTr] : 0) + (m.VatFreeZag ? c[tprZag] : 0);
          V("МТ_БЕЗНДС_ЗАК") += R2(exempt * q);
        }
      } else if (r.TipR == 2 || r.TipR == 3) {
        m.PriceCustomer = p;
        calcChanged = true;
        const double q = Q(r);
        const double w = p[tprAll] - p[tprTara];
        Parts("МАШ_ЗАКАЗЧИКА", p[tprAll], r);
        Parts("МАШ_ЗАКАЗЧИКА_МТ", w, r);
        if (record) Parts("МАШ_АМОРТИЗАЦИЯ", amort, r);
        V("МАШ_ЗАКАЗЧИКА") += r.HasContractorCrew() ? R2(q * w) : R2(p[tprAll] * q);
        V("МАШ_ЗАКАЗЧИКА_МТ") += R2(w * q);
        if (record) V("МАШ_ЗАКАЗЧИКА_АМОР") += R2(amort * q);
      } else if (r.TipR == 4 && withEquipment && hasCalc) {
        const double q = r.Norma;
        double y = 0;
        if (m.HasExplicitPrice) {
          PrepareCustomerBlock(r, m);
          y = R2(m.PriceCustomer[tprAll] * q);
        } else if (!variants) {
          PrepareCustomerBlock(r, m);
          y = R2((m.PriceCustomer[tprOpt] + m.PriceCustomer[tprTr] + m.PriceCustomer[tprZag]) * q);
        }
        calcChanged = true;
        V("ОБ_ЗАКАЗЧИКА") += y;
        const TPriceBlock& c = m.PriceCustomer;
        if (m.HasExplicitPrice) {
          if (fullyExempt) V("ОБ__БЕЗНДС_ЗАК") += R2(q * p[tprAll]);
          if (m.VatReduced) V("ОБ_7_ЗАК") += R2(p[tprAll] * q);
        } else {
          if (m.VatFreeOpt)
            V("ОБ__БЕЗНДС_ЗАК") += R2(c[tprOpt] * q);
          else if (m.VatReduced)
            V("ОБ_7_ЗАК") += R2(c[tprOpt] * q);
          if (m.VatFreeTr) V("ОБ__БЕЗНДС_ЗАК") += R2(c[tprTr] * q);
          if (m.VatFreeZag) V("ОБ__БЕЗНДС_ЗАК") += R2(c[tprZag] * q);
        }
      } else if (r.TipR == 9) {
        const double q = r.Norma;
        V("МАШ_ЗАКАЗЧИКА") += R2(p[tprAll] * q);
        V("МАШ_ЗАКАЗЧИКА_МТ") += R2((p[tprAll] - p[tprTara]) * q);
        V("МАШ_ЗАКАЗЧИКА_ЗП") += R2(p[tprTara] * q);
        Parts("МАШ_ЗАКАЗЧИКА", p[tprAll], r);
        Parts("МАШ_ЗАКАЗЧИКА_МТ", p[tprAll] - p[tprTara], r);
      }
    } else {
      if (r.TipR == 1 && variants) {
        TVariantOfResurses v = VariantsOf(m);
        ContractorVariants(v, r, Q(r), false);
      } else if (r.TipR == 1) {
        const double q = Q(r);
        V("МТ_ПОДРЯДЧИКА") += R2(q * p[tprAll]);
        V("МТ_ПОДРЯДЧИКА.ОТП") += R2(p[tprOpt] * q);
        V("МТ_ПОДРЯДЧИКА.ТР") += R2(p[tprTr] * q);
        V("МТ_ПОДРЯДЧИКА.ЗГ") += R2(p[tprZag] * q);
        Parts("МТ_ПОДРЯДЧИКА", p[tprAll], r);
        Parts("МТ_ПОДРЯДЧИКА.ОТП", p[tprOpt], r);
        Parts("МТ_ПОДРЯДЧИКА.ТР", p[tprTr], r);
        Parts("МТ_ПОДРЯДЧИКА.ЗГ", p[tprZag], r);
      } else if (r.TipR == 2 || r.TipR == 3) {
        const double q = Q(r);
        V("МАШ_ПОДРЯДЧИКА") += R2(p[tprAll] * q);
        V("МАШ_ПОДРЯДЧИКА_ЗП") += R2(p[tprTara] * q);
        if (record) {
          V("МАШ_ПОДРЯДЧИКА_АМОР") += R2(amort * q);
          Parts("МАШ_АМОРТИЗАЦИЯ", amort, r);
        }
      } else if (r.TipR == 4 && withEquipment && variants) {
        TVariantOfResurses v = VariantsOf(m);
        TPriceBlock a{};
        v.ContractorPartCost(variantSupply.Digits, r.Norma,
                             ResourceVolumeForVariants(variantSupply.VolumeSwitch, &r), a);
        V("ОБ_ПОДРЯДЧИКА") += R2(a[tprAll]);
      } else if (r.TipR == 4 && withEquipment) {
        V("ОБ_ПОДРЯДЧИКА") += R2(p[tprOpt] * r.Norma + r.ExtraQuantity);
      } else if (r.TipR == 9) {
        V("МАШ_ПОДРЯДЧИКА") += R2(p[tprAll] * r.Norma);
        V("МАШ_ПОДРЯДЧИКА_ЗП") += R2(p[tprTara] * r.Norma);
      }
    }
    if (r.IsRentedMachine()) {
      const double q = Q(r);
      V("МАШ_АРЕНДА") += R2(p[tprAll] * q);
      V("МАШ_АРЕНДА_ТРУД") += R2(p[tprTr] * q);
      Parts("МАШ_АРЕНДА", p[tprAll], r);
    }
    if (record && !r.Customer && !r.IsRentedMachine()) V("МАШ_АМОРТИЗАЦИЯ") += R2(amort * Q(r));
    if (record && !r.Customer && !r.IsExplicitPrice())
      V("ПОДР_ЭЛЕКТРО") += record->Slot(kPowerSlot).stoim * Q(r);

    // Only the customer block changes here: a calculation that keeps it is
    // not written again, and one that does not has its four prices written
    // over their place in the stored run.
    if (calcChanged && (m.PriceCustomer != customerBefore || !r.HasMaterial)) {
      if (!r.HasMaterial) {
        r.HasMaterial = true;
        r.MaterialStored.clear();
      }
      if (!StoreCustomerPrices(r, m.PriceCustomer)) {
        TCalckMaterial whole = MaterialOf(r);
        whole.PriceCustomer = m.PriceCustomer;
        StoreMaterial(r, whole);
      }
    }
  }
};

}  // namespace

TSupplyTotals CalcSupplyTotals(TPriceNabor& set, const TPriceSetEnergy& energy, bool withEquipment,
                               bool customerVolumeSwitch, const TVariantSupply& variants) {
  TSupplyTotals t;
  for (const char* name : kSupplyNames) t[name];
  TSupplyPass pass{t, withEquipment, customerVolumeSwitch, variants, {}};
  for (TKvResursFull& r : set.Resources) pass.Entry(r);
  t["ПОДР_ВОЗДУХ"].Value = energy.Slot5(kAirSlot).Cost + energy.Slot2(kAirSlot).Cost;
  t["ПОДР_ЭЛЕКТРО"].Value += energy.Slot5(kPowerSlot).Cost;
  t["ОБ_7НДС"].Value = t["ОБ_О_7НДС"].Value + t["ОБ_Т_7НДС"].Value + t["ОБ_З_7НДС"].Value;
  t["ОБ_БЕЗНДС"].Value = t["ОБ_О_БЕЗНДС"].Value + t["ОБ_Т_БЕЗНДС"].Value + t["ОБ_З_БЕЗНДС"].Value;
  return t;
}

}  // namespace orven

namespace orven {

namespace {

bool Near(double a, double b, double within) { return std::fabs(a - b) <= within; }

bool SameParts(const TKvResursFull& a, const TKvResursFull& b, bool withWages) {
  for (int part : {tprOpt, tprTr, tprZag})
    if (!Near(a.PriceR[part], b.PriceR[part], 1e-6)) return false;
  return !withWages || Near(a.PriceR[tprTara], b.PriceR[tprTara], 1e-6);
}

double EnergyPerHour(const TKvResursFull& r) {
  TParamMash m;
  TMemoryView stored(r.ParamMashStored->data(), r.ParamMashStored->size());
  m.LoadFromStream(stored);
  return m.EnergyCostPerHour({.Air = true, .Slot9 = true, .Electricity = true}, 1);
}

// Whether the price differs from the base's; none when the bit is to stay
// clear.
bool DiffersFromBase(const TKvResursFull& r, const TKvResursFull& b) {
  switch (r.TipR) {
    case 1:
    case 4:
      if (r.HasMaterial && MaterialOf(r).HasExplicitPrice)
        return !Near(r.PriceR[tprAll], b.PriceR[tprAll], 1e-6);
      return !SameParts(r, b, false);
    case 2:
    case 3:
      return !SameParts(r, b, true);
    case 5:
      if (!r.ParamMashStored || !b.ParamMashStored) return true;
      return !Near(EnergyPerHour(r), EnergyPerHour(b), 1e-5);
    default:
      return false;
  }
}

bool FreightDiffersFromFee(const TKvResursFull& r, const TMaterialPricing& pricing) {
  if (r.IsExplicitPrice() || r.HasTransportCalculation()) return true;
  const std::optional<TCargoGroup> group =
      pricing.FindCargoGroup ? pricing.FindCargoGroup(r.GruppaTr) : std::nullopt;
  double fee = 0;
  if (group && pricing.CarriageFee) {
    const double km = r.HasOwnDistance() && r.HasMaterial ? MaterialOf(r).LocDist : group->Prinyato;
    fee = pricing.CarriageFee(*group, km, true, true);
  }
  return !Near(r.PriceR[tprAll], fee, 1e-5);
}

}  // namespace

void ComparePricesWithBase(std::vector<TKvResursFull>& list, const TBasePriceCheck& base,
                           const TMaterialPricing& pricing) {
  if (!base.FindInBase) return;
  static const std::string kServiceCodes = "%5%6%7%9%10%11%6238%713%6237%712%";
  for (TKvResursFull& r : list) {
    bool differs = false;
    if (r.Region.IsUserCatalog()) {
      differs = true;
    } else if (kServiceCodes.find("%" + std::string(r.Obosnov) + "%") != std::string::npos) {
      differs = false;
    } else if (r.TipR == 9) {
      differs = FreightDiffersFromFee(r, pricing);
    } else {
      const std::optional<TKvResursFull> found = base.FindInBase(r);
      differs = !found || DiffersFromBase(r, *found);
    }
    r.StateFlags = static_cast<std::uint16_t>(differs ? (r.StateFlags | kPriceDiffersFromBase)
                                                      : (r.StateFlags & ~kPriceDiffersFromBase));
  }
}

void CollectChangedDocuments(TPriceNabor& set, const TNaborResurses& statement, bool byDescriptions,
                             std::vector<std::string>& documentIds) {
  for (std::size_t i = set.Resources.size(); i-- > 0;) {
    const TKvResursFull& e = set.Resources[i];
    if (e.WorkFlags == 0) {
      set.Resources.erase(set.Resources.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    const TNaborResursesItem* item = statement.Find(std::string(e.EntryId));
    if (!item) continue;
    const TKvDocument* previous = nullptr;
    for (const TNaborResursesItemOB& use : item->Uses) {
      const TKvDocument* document = nullptr;
      if (byDescriptions) {
        document = use.Description ? use.Description->Document : nullptr;
      } else if (use.RateItem) {
        document = GetDocument(*use.RateItem);
      }
      if (document && document != previous &&
          std::find(documentIds.begin(), documentIds.end(), document->Id) == documentIds.end())
        documentIds.push_back(document->Id);
      previous = document;
    }
  }
}

void CollectStockItems(const TPriceNabor& set, std::vector<TStockData>& stock) {
  for (const TKvResursFull& e : set.Resources) {
    if (!e.HasMaterial) continue;
    const TVariantOfResurses variants = VariantsOf(MaterialOf(e));
    if (!variants.IsActive()) continue;
    for (const auto& item : variants.Items) {
      const std::string key = item->StockData.GetKey();
      if (key.empty()) continue;
      auto same =
          std::find_if(stock.begin(), stock.end(), [&key](const TStockData& s) { return s.GetKey() == key; });
      if (same != stock.end()) {
        TStockData::AddVolumeText(*same, item->StockData.VolumeText);
      } else {
        stock.push_back(item->StockData);
      }
    }
  }
}

std::int32_t IndexOfSupplyLine(const std::vector<TKvResursFull>& lines, const TKvResursFull& r) {
  const auto at = std::lower_bound(
      lines.begin(), lines.end(), r,
      [](const TKvResursFull& a, const TKvResursFull& b) { return ComparePriceSetKey(a, b) < 0; });
  const auto index = static_cast<std::int32_t>(at - lines.begin());
  if (at != lines.end() && ComparePriceSetKey(*at, r) == 0) return index;
  return -index - 1;
}

void AddOrMergeSupplyLine(std::vector<TKvResursFull>& lines, const TKvResursFull& r) {
  const std::int32_t index = IndexOfSupplyLine(lines, r);
  double q = 0;
  TKvResursFull* line = nullptr;
  if (index < 0) {
    TKvResursFull fresh;
    fresh.AssignPrices(r, {.keepChange = false, .withBuildUp = true});
    fresh.Norma = r.Norma;
    fresh.CustomerVolume = r.CustomerVolume;
    fresh.ExtraQuantity = r.ExtraQuantity;
    fresh.PriceR = {};
    line = &*lines.insert(lines.begin() + (-index - 1), std::move(fresh));
    q = r.CustomerVolume != 0 ? r.CustomerVolume : r.Norma;
  } else {
    line = &lines[static_cast<std::size_t>(index)];
    if (line->CustomerVolume != 0) {
      q = r.CustomerVolume != 0 ? r.CustomerVolume : r.Norma;
      line->CustomerVolume += q;
    } else if (r.CustomerVolume != 0) {
      line->CustomerVolume = line->Norma + r.CustomerVolume;
      q = r.CustomerVolume;
    } else {
      q = r.Norma;
    }
    line->Norma += r.Norma;
    line->ExtraQuantity += r.ExtraQuantity;
  }
  for (std::size_t i = 0; i < r.PriceR.size(); ++i) line->PriceR[i] += q * r.PriceR[i];
}

}  // namespace orven
