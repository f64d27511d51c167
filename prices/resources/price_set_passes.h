#pragma once
// Passes over a filled price set: the energy its machines consume (per
// energy-carrier slot of the machine parameters, with the prices it was
// bought at) and the material lines made of it, the customer-supply blocks
// of its entries, and the resource-statement totals the summary reads.
//
// The energy is kept beside the set by whoever fills it, one TPriceSetEnergy
// per set.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "model/records/price_nabor.h"
#include "model/records/resource_uses.h"
#include "model/records/variant_of_resurses.h"
#include "prices/machines/param_mash.h"
#include "prices/resources/material_pricing.h"

namespace orven {

// Consumption beyond this counts in a price distribution and makes a line.
inline constexpr double kEnergyQuantityEpsilon = 1e-7;
inline constexpr double kEnergyLineEpsilon = 1e-6;

// Consumption of one carrier at one price.
struct TEnergyPriceShare {
  double Amount = 0;
  double Price = 0;
  double Quantity = 0;
};

struct TEnergyCarrierUse {
  double Quantity = 0;
  double Cost = 0;
  std::vector<TEnergyPriceShare> Distribution;  // one share per price

  // Adds to the share of the price; a new share only for a quantity beyond
  // kEnergyQuantityEpsilon.
  void AddAmount(double amount, double price, double quantity);
  int CountNonZero() const;
};

struct TPriceSetEnergy {
  std::array<TEnergyCarrierUse, kCarrierSlotCount> Kind5{};  // machines without a stored hour cost
  std::array<TEnergyCarrierUse, kCarrierSlotCount> Kind2{};  // a machine's own carrier
  double TotalA = 0;
  double TotalB = 0;
  TEnergyCarrierUse& Slot5(int n) { return Kind5[static_cast<std::size_t>(n - 1)]; }
  TEnergyCarrierUse& Slot2(int n) { return Kind2[static_cast<std::size_t>(n - 1)]; }
  const TEnergyCarrierUse& Slot5(int n) const { return Kind5[static_cast<std::size_t>(n - 1)]; }
  const TEnergyCarrierUse& Slot2(int n) const { return Kind2[static_cast<std::size_t>(n - 1)]; }
};

// Which carriers a machine line counts, decided per rate item (a compressor
// or power work item does not count air or power again).
struct TMachineEnergySwitches {
  bool Air = true;
  bool Slot9 = true;
  bool Power = true;
  bool AirOnly = false;
  bool TotalA = false;
  bool TotalB = false;
};

// The energy of a kind-5 machine over `hours` machine-hours; an explicit
// price counts whole as electric power. Throws EReadError when the stored
// record is damaged, the energy then unchanged.
void AccumulateMachineCosts(TPriceSetEnergy& energy, const TKvResursFull& machine,
                            const TMachineEnergySwitches& sw, double hours);
// The own carrier of a kind-2 machine (`sw.Air` stands for it).
void AccumulateMachineEnergy(TPriceSetEnergy& energy, const TKvResursFull& machine,
                             const TMachineEnergySwitches& sw, double hours);

// Merges a material line per carrier 1..13 that was consumed into `target`
// (TPriceNabor::MergeTotals). Language 0 Russian, 1 Ukrainian; with `scale`
// the customer volume and the cost are multiplied by `factor`.
void AddEnergyLines(const TPriceSetEnergy& energy, bool scale, int language, TPriceNabor& target,
                    double factor);

// Moves the customer-supplied parts of each customer-supplied entry without
// a price formula into its material calculation's customer block (kinds 1,
// 2, 3, and 4 with `withEquipment`), creating the calculation when missing.
void ApplyCustomerSupplyPrices(TPriceNabor& set, bool withEquipment);
// True when every equipment entry's release, transport and procurement are
// customer-supplied (and for a set without equipment).
bool IsAllEquipmentCustomerSupplied(const TPriceNabor& set);

// State bit of a resource whose price differs from the normative base's or
// cannot be checked; the printed statements mark such lines.
inline constexpr std::uint16_t kPriceDiffersFromBase = 0x1000;

// The normative base the prices are checked against: the resource as the
// base prices it; none when the base does not hold its code.
struct TBasePriceCheck {
  std::function<std::optional<TKvResursFull>(const TKvResursFull&)> FindInBase;
};
// Sets or clears kPriceDiffersFromBase on each resource: user catalogs are
// never checked, service codes always pass, freight lines are checked
// against their carriage fee by the tariff. Nothing without a base.
// Throws EReadError when a stored record is damaged.
void ComparePricesWithBase(std::vector<TKvResursFull>& list, const TBasePriceCheck& base,
                           const TMaterialPricing& pricing);

// Before changed prices are written back: deletes the entries without work
// flags, and adds to `documentIds` (once each) the documents whose rate
// items used the other entries, as the statement recorded them. With
// `byDescriptions` the uses' descriptions name the documents, else their
// rate items' sections do.
void CollectChangedDocuments(TPriceNabor& set, const TNaborResurses& statement, bool byDescriptions,
                             std::vector<std::string>& documentIds);

// Every stock line booked by the active price variants of the set's
// entries, one per stock key (compared as bytes, first match): the
// quantities of a key booked twice are added into its first record.
void CollectStockItems(const TPriceNabor& set, std::vector<TStockData>& stock);

// A supply statement's own list of lines in ComparePriceSetKey order, whose
// price components hold amounts (component x quantity). The index of the
// resource's line, else -(insertion point) - 1.
std::int32_t IndexOfSupplyLine(const std::vector<TKvResursFull>& lines, const TKvResursFull& r);
// Adds the resource's amounts to its line (the customer volume counted
// when either side has one), or inserts a new line at its place.
void AddOrMergeSupplyLine(std::vector<TKvResursFull>& lines, const TKvResursFull& r);

// The resource-statement totals of a filled set.
struct TStatementTotals {
  double Materials = 0;  // ВЕДРЕСМТ, with the energy of the machines
  double Machines = 0;   // ВЕДРЕСМАШ
  double Equipment = 0;  // ВЕДРЕСОБ
};
// Rounds the work-category totals of the counted entries to 9 decimals in
// place; `digits` are the project's rounding digits of amounts.
TStatementTotals CalcStatementTotals(TPriceNabor& set, const TPriceSetEnergy& energy, int digits);

// One supply total of the summary: its value and, for the totals kept per
// work category, the nine parts.
struct TSupplyTotal {
  double Value = 0;
  std::array<double, 9> Parts{};
};
// By the formula variable's name ("МТ_ЗАКАЗЧИКА", "МТ_ЗАКАЗЧИКА.ОТП", ...);
// every variable of the summary is present, 0 when nothing counted.
using TSupplyTotals = std::map<std::string, TSupplyTotal>;

// The supply, VAT-exempt, machine and energy totals of a filled set. The
// customer blocks of customer-supplied entries are prepared in place and a
// missing calculation of a customer-supplied machine is created. Entries
// with price variants in force count only where their variants are not
// needed, their variants' customer and contractor parts in their place.
// Throws EReadError when a stored record is damaged.
// How price variants count in the supply totals: the digits of variant
// amounts and the variant-volume switch (ResourceVolumeForVariants).
struct TVariantSupply {
  int Digits = 2;
  bool VolumeSwitch = false;
};
TSupplyTotals CalcSupplyTotals(TPriceNabor& set, const TPriceSetEnergy& energy, bool withEquipment,
                               bool customerVolumeSwitch, const TVariantSupply& variants = {});

}  // namespace orven
