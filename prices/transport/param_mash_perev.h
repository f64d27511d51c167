#pragma once
// The parameter record of one road vehicle (TParamMashPerev): 73 numbered
// parameters П1..П73 and the total П74, inputs and the cost parts of one
// machine-hour at the reduced speed of 25 km/h, twelve energy slots, the
// explicit-cost mode and the price region. Callers fill it in three steps:
// SetEnergyPrices, SetDriverWageRate, Calculate.
//
// Stored forms: five tagged blocks (block 4 the region's own run), and the
// XML node "PRMAuto". Readers parse into a fresh record and replace this one
// only when the whole form was read.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "core/stream/stream.h"
#include "model/records/region_type.h"

namespace orven {

class TRazriad;

inline constexpr int kVehicleSlotCount = 12;
inline constexpr int kVehicleParamCount = 73;

struct TVehicleSlot {
  double val = 0;
  double cena = 0;
  double stoim = 0;
};

class TParamMashPerev {
 public:
  TParamMashPerev() = default;

  void Clear() { *this = TParamMashPerev(); }
  // By a stream round trip: the hour uses are not copied.
  void Assign(const TParamMashPerev& source);
  // 0 for identical stream forms; otherwise by length, then by the first
  // differing 32-bit word and the trailing bytes, as signed numbers.
  int Compare(const TParamMashPerev& other) const;

  // Parameter П<number> for 1..73; other numbers are ignored. The grade (8)
  // is taken only inside (0.99, 8.00001); switching the fuel method (36) to
  // or from 2 clears П32..П35 first.
  void SetValue(int number, double value);
  // П<number> for 1..74; 0 for any other number.
  double GetValue(int number) const;
  // Label ("П" and the number, "ВСЕГО" for 74, "?" for any other number)
  // and the value under its display mask with the user's separators.
  std::pair<std::string, std::string> GetValueText(int number) const;
  // Caption of П1..П74 and of 1000, 1001 (the lubricant and energy costs of
  // transport work); 4..6 follow the depreciation method, 32..35 the fuel
  // method. Empty for any other number.
  std::string GetParamCaption(int number, bool ukrainian) const;
  // The formula of a computed part (3, 7, 11, 15, 22, 23, 37, 43, 48, 54, 59,
  // 74) in symbols, a line feed and the same with the record's values; empty
  // for any other number. Reads the stored values; calculate first.
  std::string GetFormulaText(int number) const;
  // П9 := the rate of grade П8 in the table.
  void SetDriverWageRate(const TRazriad& grades);
  // Prices of slots 1..8 (4 decimals); slots 9..12 take those of 1..4.
  void SetEnergyPrices(const std::array<double, 8>& prices);
  void Calculate();

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run or a block is cut short; the record is
  // then left as it was.
  void LoadFromStream(TStream& stream);
  // Adds "PRMAuto" to `parent`.
  void SaveToXml(pugi::xml_node parent) const;
  // Nothing when `parent` has no "PRMAuto". Throws EInvalid when a number
  // attribute is no number; the record is then left as it was.
  void LoadFromXml(const pugi::xml_node& parent);

  TVehicleSlot& Slot(int n) { return Slots[static_cast<std::size_t>(n - 1)]; }
  const TVehicleSlot& Slot(int n) const { return Slots[static_cast<std::size_t>(n - 1)]; }
  double HourUse(int n) const { return HourUses[static_cast<std::size_t>(n - 1)]; }

  std::int32_t fTip = 1;
  std::int32_t FTipAmort = 0;
  double Razriad = 3.0;       // П8
  double ZpTarif = 0;         // П9
  double Kzp = 1.0;           // П10
  double Gruzopod = 0;        // П1
  double Balans = 0;          // П4
  double NormaAmort = 25.0;   // П5
  double Narabotka = 1750.0;  // П6
  double GodovNalog = 800.0;  // П55
  double NalogZemlya = 0;     // П56
  double NalogGruaz = 0;      // П57
  double NalogGAI = 0;        // П58
  std::array<TVehicleSlot, kVehicleSlotCount> Slots{};
  std::array<double, kVehicleSlotCount> HourUses{};   // never stored
  double KZZ = 0;                                     // П24
  double KVD = 5.0;                                   // П25
  double KIN = 0;                                     // П26
  double PZZ = 1.03;                                  // П27
  double KiZ = 1.815;                                 // П23
  double KEZ = 1.0;                                   // П53
  double Toe = 0;                                     // П16
  double To1 = 0;                                     // П17
  double Tpo1 = 4000;                                 // П18
  double To2 = 0;                                     // П19
  double Tpo2 = 16000;                                // П20
  double T1000 = 0;                                   // П21
  double TVod = 1.0;                                  // П14
  double VVpz = 0.38;                                 // П13
  double Tsm = 8.0;                                   // П12
  double Gpr = 0;                                     // П2
  double KPZ = 1.0;                                   // П38
  double HW1 = 2.0, HW2 = 1.3, HW3 = 2.0, HW4 = 2.0;  // П32..П35
  double ShinaPrice = 0;                              // П44
  double KolShin = 0;                                 // П45
  double NormaShin = 0;                               // П46
  double KEkspl = 0.85;                               // П47
  double Zapchast = 0;                                // П49
  double KZapchast = 0;                               // П50
  double Material = 0;                                // П51
  double KMaterial = 0;                               // П52
  double IsSamosval = 0;                              // П36
  double Proch1 = 0;                                  // П60
  double Proch2 = 0;                                  // П61
  double All = 0;                                     // П74
  double AllZp = 0;                                   // П7
  double AllTrud = 0;                                 // П11
  double AllEnergo = 0;                               // П22
  double AllShina = 0;                                // П43
  double AllMaslo = 0;                                // П37
  double AllAmort = 0;                                // П3
  double AllNalogi = 0;                               // П54
  double AllRemont = 0;                               // П48
  double TrudRemont = 0;                              // П15
  double AllProch = 0;                                // П59
  double MainToplivo = 0;                             // X
  bool FABSBool = false;
  bool FABSShina = false;
  bool FABSRemont = false;
  double FABSAll = 0;
  double FABSOzp = 0;
  double FABSTrud = 0;
  std::int32_t usecoef = -1;
  double FABSRemontValue = 0;
  double FABSShinaValue = 0;
  _TRegionType Region;
};

}  // namespace orven
