#pragma once
// What material and equipment pricing needs beyond the resource and its
// material calculation: figures of the calculation parameters and the freight
// tariff, the vehicle transport model and the price variants, whose classes
// belong to other areas. The calculation engine fills it from its parameters;
// every hook may stay empty, which means no tariff, no vehicle model and no
// variants.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/records/kv_resurs_full.h"

namespace orven {

// A cargo group of the freight tariff.
struct TCargoGroup {
  std::string NumGrp;      // label
  double Prinyato = 0;     // accepted distance, km
  double TnKm = 0;         // fee per tonne at that distance, loading and packaging included
  double Pogr = 0;         // loading surcharge per tonne
  double Tara = 0;         // packaging surcharge per tonne
  std::int32_t Nomer = 0;  // the group's number in its tariff
};

// The vehicle model calculated for one cargo.
struct TVehicleModelResult {
  double TransportCost = 0;
  std::string ResultText;
  std::string VehicleKey;
  std::string VehicleName;
  double WorkTime = 0;  // hours
  double Distance = 0;  // km
};

// What pricing reads of a stored vehicle model without recalculating it.
struct TVehicleModelInfo {
  bool Fixed = false;  // the user fixed its figures
  double TransportCost = 0;
  double Distance = 0;  // km
};

// The averaged local price of a resource's variants and its customer parts,
// each in the tprAll ... tprZag order.
struct TAveragedVariantPrice {
  TPriceBlock Local{};
  TPriceBlock Customer{};
};

struct TMaterialPricing {
  int PartDigits = 2;                    // digits of material price parts
  bool PreciseRounding = false;          // transport and procurement to 6 digits
  bool CustomerVolume = false;           // transport of the customer's volume
  double DefaultDistance = 0;            // km
  double TransportShare = 0;             // of the release price when the mass is 0
  std::array<double, 2> StorageRates{};  // percent, first and second basis
  int Language = 0;                      // 1 Ukrainian

  std::function<std::optional<TCargoGroup>(std::int32_t group)> FindCargoGroup;
  // The carriage fee per tonne of the group at a distance by the tariff's
  // bands, without the loading and packaging parts unless asked.
  std::function<double(const TCargoGroup&, double km, bool withLoading, bool withPackaging)> CarriageFee;
  // Calculates a vehicle model (its stored form) for a quantity and a unit
  // mass; none when it cannot.
  std::function<std::optional<TVehicleModelResult>(const std::string& model, double quantity, double mass,
                                                   bool precise)>
      CalculateVehicleModel;
  std::function<std::optional<TVehicleModelInfo>(const std::string& model)> VehicleModelInfo;
  std::function<std::optional<TAveragedVariantPrice>(const std::string& variants)> AverageVariants;

  // Digits of transport and procurement in the material calculation.
  int TransportDigits() const { return PreciseRounding ? 6 : PartDigits; }
};

// Typed and stored formulas longer than this (windows-1251 characters) are
// refused: they evaluate to 0.
inline constexpr std::size_t kMaxFormulaLength = 2000;

// The arithmetic value of a typed number or expression (both separators
// accepted); 0 when it does not evaluate.
double EvaluatePriceText(std::string_view text);

// A formula over the pricing variables ("ОТП", "ТРАНС", ...); the variables
// not given count 0, and so does a formula that does not evaluate.
struct TFormulaVariable {
  std::string_view Name;
  double Value;
};
double EvaluatePriceFormula(std::string_view formula, std::initializer_list<TFormulaVariable> variables);

}  // namespace orven
