#pragma once
// The machine-hour price of a machine or vehicle resource (kinds 2, 3 and 5)
// from its operating-cost record: the record's own calculations, the wage
// part by the grade tables, the project's machine coefficients, the rent
// payment of a rented machine, the record of a code read from the
// normative base, and the values of the printed calculation.
//
// The record travels in the resource as its stored form; every operation
// here reads it, works on it and writes it back, and creates a cleared one
// when the resource has none. Each price operation ends with tprAll equal to
// tprOpt. They throw EReadError when the stored record is damaged, leaving
// the resource as it was.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/records/kv_resurs_full.h"
#include "prices/machines/param_mash.h"

namespace orven {

class TWageGrades;

// The contributions percentage of the rent payment unless a setting says
// otherwise.
inline constexpr double kDefaultRentContributionsPercent = 22;

// Tariff kind of the machinists' wage table.
inline constexpr int kMachinistWageTable = 16;

// What machine pricing needs of the calculation parameters and the
// normative base. Empty hooks mean no base: no record is found.
struct TMachinePricing {
  // The wage-grade tables; none keeps the stored hourly rates.
  const _uTCollectionRaz* Grades = nullptr;
  double Class1Coefficient = 1;  // codes С226 / СН226
  double Class2Coefficient = 1;  // codes С227 / СН227
  int PricingMethod = 0;         // 2: the rent payment is the price alone
  // First and second factor of the definition record of kind 1.
  double DefinitionFactor1 = 0;
  double DefinitionFactor2 = 0;
  // The rent factors and the third percentage of the rent breakdown.
  double RentFactor1 = 0;
  double RentFactor2 = 0;
  double RentPercent3 = 0;
  double ContributionsPercent = kDefaultRentContributionsPercent;
  // The two machine regions of the parameters.
  std::int32_t MachineRegion1 = 0;
  std::int32_t MachineRegion2 = 0;
  // Energy prices of the price set by slot (index = slot - 1), taken when
  // the switch is on.
  bool EnergyPricesFromSet = false;
  std::array<double, kCarrierSlotCount> EnergyPrices{};

  // The deciphered stored record of a code in a region's machine table;
  // none when the base has no such row or its blob is empty.
  std::function<std::optional<std::string>(std::int32_t region, std::string_view code)> ReadMachineRecord;
  // The base's own-prices region and its top region code.
  std::function<std::int32_t()> OwnPriceRegion;
  std::function<std::int32_t()> TopRegionCode;
};

// 1 for the С226 / СН226 machines, 2 for С227 / СН227 except
// "СН227-1000-РЗ", 0 otherwise; leading zeros of the number do not count.
int MachineCodeClass(std::string_view code);

// Sums of the record's crews (0 without a record); the grade is RazriadC,
// or 3 without a record.
struct TMachineCrewSums {
  double MachinistLabour = 0;
  double MachinistWages = 0;
  double RaisedLabour = 0;
  double RaisedWages = 0;
  double AuxLabour = 0;
  double AuxWages = 0;
  double MachinistGrade = 3;
};
TMachineCrewSums GetMachineCrewSums(const TKvResursFull& r);
// False for an explicit price; else the record exists and holds no
// machine-hour cost.
bool IsZeroCostMachine(const TKvResursFull& r);

void CalcMachinePrice(TKvResursFull& r, const TMachinePricing& p, double class2Coefficient,
                      double class1Coefficient);
// True when the power slot's norm was cleared.
bool CalcMachinePriceByGrades(TKvResursFull& r, const TMachinePricing& p, bool includePower, bool dropPower);

// The coefficients a project applies to its machines.
struct TMachineCoefficients {
  bool IncludePower = true;
  bool DropPower = false;
  double Class0 = 1;
  double K1 = 1;  // auxiliary workers' rate
  double K2 = 1;  // raised-grade rate
  double K3 = 1;  // main rate
  double Class2 = 1;
  double Class1 = 1;
  double Labour = 1;
};
// True when the power slot's norm was cleared. Kind 5 is never changed.
bool ApplyPriceCoefficients(TKvResursFull& r, const TMachinePricing& p, const TMachineCoefficients& k);

// A raise of the machinists' wages: w the raise factor (0: none), g the
// raise multiplier.
struct TWageRaise {
  double Factor = 0;
  double Multiplier = 1;
};
// As ApplyPriceCoefficients, but an explicit price takes the coefficients
// of `explicitK` and a rented machine is priced as any other; then, with a
// raise factor w, (w + 1) x (g - 1) x the wage part / w is added to the
// price and to the wage part. True when the power slot's norm was cleared.
bool ApplyPriceCoefficientsWithRaise(TKvResursFull& r, const TMachinePricing& p,
                                     const TMachineCoefficients& k, const TMachineCoefficients& explicitK,
                                     const TWageRaise& raise);

void SetWagePartByRate(TKvResursFull& r, double hourlyRate);
void ApplyWageRate(TKvResursFull& r, const TWageGrades& grades, int tariffKind = kMachinistWageTable);
void RecalcMachinistWages(TKvResursFull& r, const TMachinePricing& p, double k1, double k2, double k3);

// The pieces of a rent payment.
struct TRentBreakdown {
  double HourCost = 0;
  double Contributions = 0;  // A
  double Labour = 0;         // L
  double Other1 = 0;         // O
  double Other2 = 0;         // M
  double Rate1 = 0, Rate2 = 0, Rate3 = 0;
  double Percent3Amount = 0;
  double Payment = 0;
};
TRentBreakdown CalcRentBreakdownFromValues(const TMachinePricing& p, int limitMode, double wages,
                                           double labour, double price);
double CalcRentPayment(const TMachinePricing& p, int limitMode, double wages, double labour, double price);
// Hour costs by grades and the calculation with the class coefficient on the
// record with rent mode off, then the payment from those figures.
TRentBreakdown CalcRentBreakdown(std::string_view code, const TMachinePricing& p, TParamMash& record,
                                 int limitMode);
TRentBreakdown CalcRentBreakdownOnCopy(std::string_view code, const TMachinePricing& p,
                                       const TParamMash& record, int limitMode);

// Reads the record of a code from the normative base's machine table of the
// region the code's kind chooses; false (record unchanged) when none.
bool LoadMachineParamsFromBase(std::string_view code, const TMachinePricing& p, TParamMash& record);
// The region LoadMachineParamsFromBase reads.
std::int32_t MachineRecordRegion(std::string_view code, const TMachinePricing& p);
// Loads the record and calculates its hour cost; false when no record.
bool CalcMachineHourCost(std::string_view code, const TMachinePricing& p, TParamMash& record);
TRentBreakdown CalcMachineHourBreakdown(std::string_view code, const TMachinePricing& p, int limitMode);

void CalcRentedMachinePrice(TKvResursFull& r, const TMachinePricing& p);

// The value and label of an item of the printed calculation; label "?" and
// an empty value for an item not listed.
struct TMachineCalcValue {
  std::string Value;
  std::string Label = "?";
};
TMachineCalcValue GetMachineCalcValue(const TKvResursFull& r, int item);

}  // namespace orven
