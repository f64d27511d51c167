#pragma once
// The result of one transport calculation of the newer road-freight method
// (TResultatPerevozki): the cost of carrying one tonne over the loaded run
// Sван, its parts per vehicle load and per tonne, and one row per quantity
// with its symbol, names, units, formula with the numbers filled in, and
// value. Row codes group the rows: the hundreds are the block (1 initial
// data, 2 calculation, 3 labour, 4 fuel, 5 energy, 6 lubricants, 7 wages,
// 8 depreciation, 9 tyres, 10 trailer tyres, 11 repair, 12 other direct,
// 13 direct costs, 14..19 the taxes and fees, 20 taxes, 21 total, 22 cost
// and 23 labour per unit of measure); a code ending in 00 is a result, one
// ending in 01 or 02 an input or detail of it.
//
// Only SZp is stored (stream block 1, XML attribute "SZp"); the rest is
// recomputed by Calculate, which reports nothing: every division has a
// stand-in value.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

class TAvtomobil;
class TGruzAndUsl;
class TMarshrut;
class TOrganizaciya;

// One result row; a blank unit is kept as "-".
struct TTipOfResult {
  std::string Symbol, NameRu, NameUa, UnitRu, UnitUa, Formula, Value;
  std::int32_t Code = 0;
};

struct TResultCarrierUse {
  double Quantity = 0;
  double Cost = 0;
  double Price = 0;
};

struct TResultOptions {
  // The explicit machine-hour cost scaled by the operating speed over 25.
  bool SpeedCorrection = false;
  // The route's harmonic loaded-run speed (else the distance-weighted one).
  bool Harmonic = true;
  // Mass of one unit of measure of the cargo, t; 0: no per-unit rows.
  double UnitMass = 0;
};

class TResultatPerevozki {
 public:
  TResultatPerevozki() = default;
  // Every value 0 but Ve 25 and RoadCoefficients 1; no rows.
  void Clear() { *this = TResultatPerevozki(); }
  void ResetValues() { Clear(); }

  // Changes the result, the route's computed fields (and, harmonic, its
  // zero leg speeds) and a zero yearly running time of the vehicle.
  void Calculate(TAvtomobil& vehicle, const TGruzAndUsl& cargo, const TResultOptions& options,
                 TMarshrut& route, const TOrganizaciya& organisation);

  void AddResultRow(const std::string& nameRu, const std::string& nameUa, const std::string& unitRu,
                    std::int32_t code, const std::string& formula, const std::string& value,
                    const std::string& symbol, const std::string& unitUa);
  // The first row of the code with the symbol; null when none.
  const TTipOfResult* FindRow(std::int32_t code, const std::string& symbol) const;

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run is cut short; SZp is then left as it was.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node node) const;
  // Keeps SZp when the attribute is missing.
  void LoadFromXml(const pugi::xml_node& node);

  double Tnr = 0, Qa = 0, Ve = 25, Kreis = 0, Pzm = 0, S = 0, Snp = 0, Ki = 0;
  std::array<double, 4> PerTripAddOn{}, TransportWorkAddOn{}, FuelCost{};
  std::array<double, 12> CarrierQuantity{};
  double SZp = 0;
  double Energy = 0, Lubricants = 0, Depreciation = 0, Tyres = 0;
  double RoadCoefficients = 1;
  double SparePartsCost = 0, MaterialsCost = 0, Repair = 0, OtherDirect = 0;
  double TechInspection = 0, LandTax = 0, Insurance = 0, WaterFee = 0, PollutionFee = 0, OwnerTax = 0;
  double Direct = 0, Taxes = 0, TotalPerTonne = 0;
  std::array<TResultCarrierUse, 8> CarrierUse{};
  double WorkTimePerTonne = 0, LabourPerTonne = 0, MaintenanceLabour = 0, DriverLabour = 0;
  double EnergyPerTonne = 0, LubricantsPerTonne = 0, WagesPerTonne = 0, DepreciationPerTonne = 0;
  double TyresPerTonne = 0, RepairPerTonne = 0, OtherDirectPerTonne = 0, TransportWorkEnergyPerTonne = 0;
  double DirectPerTonne = 0, TaxesPerTonne = 0;
  std::vector<TTipOfResult> Rows;
};

}  // namespace orven
