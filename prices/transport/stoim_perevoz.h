#pragma once
// The cost of carrying a quantity of cargo with one road vehicle
// (TStoimPerevoz): trips, machine shifts, working time and operating speed,
// and the direct costs of the carriage in total and per unit of measure.
// Mode 0 is the basic method, mode 1 the per-tonne method of the road
// agency, mode 2 the national standard's transport model (TNewPerevozka),
// which only a lorry can be calculated by.
//
// The vehicle is either a lorry's road-vehicle record (TParamMashPerev) or a
// machine resource (its explicit machine-hour price, or its machine
// parameters: empty ones when it carries no record, for the calculation
// and the texts alike). Results are plain fields recomputed by CalculateFor.
//
// Stored forms: tagged blocks 1..10 and 12 (the transport model's own run in
// block 10, the resource of block 12 carried as its bytes), the XML element
// "STOIMP" (the model in its child "ptDSTU"), and that element
// Base64-encoded inside "U800".

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "core/stream/stream.h"
#include "prices/transport/new_perevozka.h"

namespace orven {

class TKvResursFull;
class TParamMashPerev;

// Consumption of one energy carrier over the whole job.
struct TCarrierUse {
  double Quantity = 0;
  double Cost = 0;
  double Price = 0;
};

// Quantity and cost summed per distinct price (the price with 4 decimals).
struct TCarrierTotalsByPrice {
  struct TEntry {
    double Quantity = 0;
    double Cost = 0;
  };
  std::map<std::string, TEntry> ByPrice;
  // A use whose quantity is within 1e-7 of 0 adds nothing.
  void Add(const TCarrierUse& use);
};

class TStoimPerevoz {
 public:
  TStoimPerevoz();

  // Every field to its default; the stored model and resource dropped.
  void Clear();
  // By a stream round trip: use records and totals come out cleared.
  void Assign(const TStoimPerevoz& source);

  // Clears the results and calculates by FTipPerevozki for the vehicle when
  // given, else for the machine resource when given (mode 2 then computes
  // nothing). `exact` is the calculation parameters' switch of exact
  // figures: mode 2 keeps 11 decimals of the per-unit parts with it, 2
  // without, and it decides the speed correction of a lorry whose record
  // has not (usecoef below 0).
  void CalculateFor(const TParamMashPerev* vehicle, const TKvResursFull* machine, bool exact = false);
  double GetWorkTime() const { return TRabot; }

  // Numbered parameter 1..24, 33..40, 53..58; other numbers are ignored.
  void SetValue(int number, double value);
  // Numbered parameter 1..58 (0 for the numbers without a field).
  double GetValue(int number) const;
  // Caption of parameter 1..58 (empty for a number without one).
  static std::string GetParamCaption(int number, bool ukrainian);
  // Symbol ("Г" and the number; "?" for a number the mode does not use)
  // and the value under its display mask with the user's separators.
  std::pair<std::string, std::string> GetValueText(int number) const;
  // Formula text of parameter 6..53: "Гn = " and the formula in symbols, a
  // line break (" = " in the one-line form of `compact`, a lorry's only) and
  // "Гn = " with the values put in. The lorry's record is used when given,
  // else the machine resource (its explicit price fields, or its record's
  // machine-hour figures and energy texts). Empty for a number without a
  // formula and with neither. Throws EReadError when the machine's stored
  // record is damaged.
  std::string GetFormulaText(int number, const TParamMashPerev* vehicle, const TKvResursFull* machine,
                             bool compact) const;
  // Tractor (10, 20, 15, 11) or lorry (25, 49, 37, 28) speeds; in mode 2
  // the model's road kinds instead, nothing else.
  void SetDefaultSpeeds(bool tractor);

  // -1, 0, 1 by the first difference of the compared fields (quantities,
  // working time and cost totals take no part; the transport model only in
  // mode 2).
  int Compare(const TStoimPerevoz& other) const;

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run is cut short; the object is then left as
  // it was.
  void LoadFromStream(TStream& stream);
  // Adds "STOIMP" to `parent` and returns it.
  pugi::xml_node SaveToXml(pugi::xml_node parent) const;
  // `element` is "STOIMP"; nothing for a null node. Missing floats read 0.
  void LoadFromXml(const pugi::xml_node& element);
  // The "U800" document with the "STOIMP" element, windows-1251, Base64
  // with a CR LF after every 76 characters.
  std::string SaveToXmlText() const;

  std::array<TCarrierUse, 8> CarrierUse{};
  std::array<TCarrierUse, 24> MachineCarrierUse{};
  std::array<TCarrierTotalsByPrice, 8> CarrierTotals{};
  std::array<TCarrierTotalsByPrice, 24> MachineCarrierTotals{};
  std::string ObMash, Obosnov, LineCaption;
  double KIspGruza = 0.9, KolGruza = 0, MassaEdin = 0, FGruzopod = 10;
  double FAvtodorTsm = 8, FAvtodorVVpz = 0.38, FAvtodorKZ = 0, FAvtodorKVD = 0, FAvtodorKIN = 0;
  double FAvtodorP = 1, FAvtodorKi = 1;
  double DistCommon = 0, DistNull = 1, VSred = 25, VsredNul = 25;
  // [road kind 0..3][0 distance, 1 speed]
  std::array<std::array<double, 2>, 4> RSC{}, RSZ{};
  double TProstoya = 0;
  std::int32_t FRoundReis = 0;
  double kolReis = 0, Tperev = 0, Tprost = 0, MashSm = 0, PrivNull = 0, TRabot = 0, VeZ = 0, Kpopr = 0;
  double AllTrud = 0, AllZp = 0, AllEnergo = 0, AllMaslo = 0, All = 0, TrudE = 0, ZpE = 0, AllE = 0;
  double AmortE = 0, EnergoE = 0, MasloE = 0, AllEnergoTransportWork = 0, AllMasloTransportWork = 0;
  double AllShina = 0, AllAmor = 0, AllRemont = 0, AllNalog = 0, AllOther = 0;
  double SumTRabot = 0, SumAll = 0, SumAllTrud = 0, SumAllZp = 0, SumFactor = 1;
  double SumAllEnergo = 0, SumAllMaslo = 0, SumAllShina = 0, SumAllAmor = 0, SumAllRemont = 0;
  double SumAllNalog = 0, SumAllOther = 0, SumAllEnergoTransportWork = 0, SumAllMasloTransportWork = 0;
  std::int32_t FTipPerevozki = 0;
  double FAvtodorLo = 0, FAvtodorP1 = 0, FAvtodorP2 = 0, FAvtodorNReisYavno = 0, FAvtodorTr = 0;
  double FAvtodorB = 0.5;
  // The transport model of mode 2 (block 10) and the carried resource
  // (block 12: kind, then its stream, as stored).
  TNewPerevozka Perevozka;
  std::string ResourceStored;

 private:
  void ClearResults();
  void RoadAverages();
  void MachineMode0(const TKvResursFull& machine);
  void MachineMode1(const TKvResursFull& machine);
  void VehicleMode0(const TParamMashPerev& v);
  void VehicleMode1(const TParamMashPerev& v);
  void VehicleMode2(const TParamMashPerev& v, bool exact);
};

// Adds a source transport cost into the price-set totals and carrier
// figures of the target, the sums rounded to `decimals`.
void AddTransportCostTotals(TStoimPerevoz& target, const TStoimPerevoz& source, int decimals);

}  // namespace orven
