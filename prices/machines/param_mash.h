#pragma once
// The operating-cost record of one machine (TParamMash): norms and prices of
// up to 24 energy carriers, three crews (machinists, surface and
// underground service staff), depreciation, repair, quick-wear parts,
// relocation, annual amounts, rent switches, and the three results other
// areas read: the machine-hour cost VAll, its wage part VZp and labour VTrud.
//
// Stored forms, each read into a fresh record that replaces this one only
// when the whole form was read:
// - the tagged-block form (blocks 1..9 and the end mark): resources, price
//   records, estimate documents and the "CALC" column of "PRMASH";
// - the norm form (one block of 37 doubles): norm rows of user catalogs;
// - the XML element "PARM" (attributes; "iteme" children for the slots);
// - the "#"-separated norm text of another estimating program.
// Readers take every length from the stream and never read past a block.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

class _uTCollectionRaz;

inline constexpr int kCarrierSlotCount = 24;
inline constexpr int kMainCarrierCount = 13;
inline constexpr int kFirstExtraCarrier = 22;
inline constexpr int kLastExtraCarrier = 24;

// What a machine-hour calculation hands back: the cost, its wage part, the
// crews' labour and the crew grade (the first non-zero of the three crews').
struct THourCosts {
  double Cost = 0;
  double Wages = 0;
  double Labour = 0;
  double Grade = 0;
};

// The machine-hour figures with the two formula texts of the energy: the
// fuel terms (norm*coefficient*price) and the other carriers (norm*price).
struct THourCostTexts {
  THourCosts Costs;
  std::string FuelText;
  std::string OtherEnergyText;
};

// The coefficients a machine's parts are scaled by before its cost is
// recalculated.
struct TMachinePartFactors {
  double Depreciation = 1;
  double Relocation = 1;
  double Repair = 1;
  double QuickWear = 1;
};

// Which carriers an energy cost counts besides the plain ones.
struct TEnergyCostScope {
  bool Air = false;          // slot 4, compressed air
  bool Slot9 = false;        // firewood
  bool Electricity = false;  // slot 3
};

// The twelve totals a caller accumulates machine parts into.
struct TMachineCostTotals {
  double Total = 0;
  double DepreciationOrRent = 0;
  double Wages = 0;
  double Labour = 0;
  double CallerPart1 = 0;
  double QuickWear = 0;
  double Repair = 0;
  double Relocation = 0;
  double Taxes = 0;
  double CallerPart2 = 0;
  double Fuel = 0;
  double OtherEnergy = 0;
};

struct TCarrierSlot {
  double val = 0;    // norm per machine-hour in the slot's unit
  double cena = 0;   // price per unit
  double stoim = 0;  // cost per machine-hour
};

// One explanation row of a calculation line: caption, unit and value.
struct TStrValMashClc {
  std::string Caption;
  std::string Unit;
  std::string Value;
};

// The display texts of one machine-hour calculation line; an empty text is
// not shown.
struct TCalculationLineTexts {
  std::string Name, Unit, Quantity, Price, Cost, Formula;
};

class TParamMash {
 public:
  TParamMash() = default;

  // Every field to its default; LegacyFlag keeps its value.
  void Clear();
  // Resets prices and results, keeps the norm figures, crews' labour and
  // grades, rent switches and rent rate.
  void ClearKeepingNorms();
  // The 13 rent switches and the 24 marks.
  void ClearCarrierFlags();
  // Every stored field and ExplicitCost; not the slot numbers or LegacyFlag.
  void Assign(const TParamMash& source);
  // Three-way order: 1 when a orders after b, -1 before, 0 equal. With
  // `rounded` the results and crew figures are compared to 2 decimals and
  // nothing after them.
  static int Compare(const TParamMash& a, const TParamMash& b, bool rounded);

  // ---- slots (numbers 1..24; the accessors do not check them) ---------------
  TCarrierSlot& Slot(int n) { return Slots[static_cast<std::size_t>(n - 1)]; }
  const TCarrierSlot& Slot(int n) const { return Slots[static_cast<std::size_t>(n - 1)]; }
  bool& Mark(int n) { return Marks[static_cast<std::size_t>(n - 1)]; }
  bool Mark(int n) const { return Marks[static_cast<std::size_t>(n - 1)]; }
  bool IsLubricantSlot(int n) const { return n == LubricantSlot; }
  static bool IsFuelSlot(int n);
  static std::string GetCarrierCode(int n);
  // Language 0 Russian, 1 Ukrainian; empty for slots 14..21.
  static void GetCarrierName(int n, int language, std::string& name, std::string& unit);
  static void GetCarrierCostCaption(int n, int language, std::string& caption, std::string& unit);
  static bool IsMachineCarrierCode(std::string_view code);
  // Rent mode is off, or the slot is marked.
  bool IsSlotInUse(int n) const;
  double GetCarrierNorm(int n) const;
  double GetCarrierPrice(int n) const;
  void SetCarrierPrice(int n, double price);
  bool HasAirNorm() const;
  bool HasFirewoodNorm() const;
  // Petrol norm := diesel norm x percent / 100 (4 decimals); false and no
  // change when the diesel norm is 0.
  bool SetStartingPetrolPercent(int setting, double percent);
  bool IsRentMode() const { return FLCheckArenda; }

  // ---- machine-hour cost (param_mash_calc.cpp) --------------------------------
  // The full calculation of VAll, VZp and VTrud. With `keepRates` the
  // stored hourly rates are used, otherwise they come from `grades` (which
  // must then be given); `coefficient` multiplies the machinists' rate.
  void Calculate(const _uTCollectionRaz* grades, bool keepRates, double coefficient);
  THourCosts GetHourCosts(bool keepRates, double coefficient, const _uTCollectionRaz* grades);
  // Rates always from the grade tables; a machine without crew counts all
  // 13 main slots and no rent rate.
  void CalculateByGrades(const _uTCollectionRaz& grades, double coefficient);
  THourCosts GetHourCostsByGrades(double coefficient, const _uTCollectionRaz& grades);
  // The slot costs and results from the stored parts, without grade tables.
  THourCosts CalcEnergyCarrierCosts(bool includeElectricity);
  // The wages re-priced with the grade tables, by crew coefficients
  // (underground, surface, machinists); VTrud stays.
  THourCosts CalcWithParams(double underground, double surface, double machinists,
                            const _uTCollectionRaz& grades);
  // Multiplies the fuel norms by `coefficient` in the record, costs the
  // carriers and totals the hour as CalcEnergyCarrierCosts does with a crew
  // (electricity counted, air left out), with the texts of the energy.
  THourCostTexts BuildCalculationText(double coefficient);
  THourCosts ScaleAndGetHourCosts(const _uTCollectionRaz& grades, const TMachinePartFactors& factors);
  // Adds `other`'s parts, weighted, into this record.
  void AddWeighted(const TParamMash& other, double weight);
  // Sum over slots in use of hours x norm x price, unrounded.
  double EnergyCostPerHour(const TEnergyCostScope& scope, double hours) const;
  double AirCostForHours(double hours) const;
  double SumFuelCosts() const;
  double SumOtherEnergyCosts() const;
  // Adds this machine's parts for `hours` to the caller's totals (not the
  // total and the caller's own parts).
  void AccumulateCostParts(TMachineCostTotals& totals, double hours) const;
  // Annual hours per machine.
  double GetUnitRate() const;
  void SetAnnualHours(double hours);
  bool HasNoCrewGrade() const;
  double GetCrewGrade() const;

  // ---- calculation lines (param_mash_lines.cpp) --------------------------------
  // Lines 0..26: the crews' wages and grades (0..5), depreciation (6),
  // quick-wear parts (7), the 13 main carriers (8..20, slot = line - 7),
  // repair (21, 22), relocation (23, 24), taxes (25) and rent (26). A part
  // not in use in rent mode gives an empty line. `language` 0 Russian, 1
  // Ukrainian; `digits` the decimals of the carrier norms; `shortPrice`
  // the shorter carrier price mask. `explanation` is emptied first, then
  // given the input figures behind the formula.
  TCalculationLineTexts GetCalculationLine(int line, int language, int digits, bool shortPrice,
                                           std::vector<TStrValMashClc>& explanation) const;
  static constexpr int LineCount() { return 26; }
  static constexpr bool IsCarrierLine(int line) { return line >= 8 && line <= 20; }
  // Hours x one part (0 labour, 1 wages, 2 rent or depreciation, 3 quick-
  // wear parts, 4 fuel, 5 other energy, 6 repair, 7 relocation, 8 taxes) in
  // the money format; empty for another kind or a part not in use.
  std::string FormatCostPart(int kind, double hours) const;

  // ---- stored forms --------------------------------------------------------
  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the stream ends inside a block or a block is
  // shorter than its fields; the record is then left as it was.
  void LoadFromStream(TStream& stream);
  void SaveNormsToStream(TStream& stream) const;
  void LoadNormsFromStream(TStream& stream);
  // Adds a child "PARM" to `parent`.
  void SaveToXml(pugi::xml_node parent) const;
  // `element` is the "PARM" element. Numbers that are no numbers read as 0.
  void LoadFromXml(const pugi::xml_node& element);
  void LoadFromNormText(std::string_view text);

  // ---- fields ----------------------------------------------------------------
  int AirSlot = 4;        // never stored
  int LubricantSlot = 5;  // never stored
  double VAll = 0, VZp = 0, VTrud = 0;
  double RazriadC = 0, TrudMash = 0, ZpMash = 0, ZpTarif = 0;
  double RemontMt = 0, RemontZp = 0, TrudRem = 0, SredGodRem = 0;
  double BazaMt = 0, BazaZp = 0, TrudBaza = 0;
  double KolReis = 0, Dist = 0, PriceTyagach = 0, Vsred = 0, TOzid = 0, PricePricep = 0, TPogruzki = 0;
  double PriceSopr = 0, Sbor = 0, TEkspl = 0;
  double Amort = 0, SBalans = 0, SKol = 0, AmorKoeff = 0, STimePred = 2040;
  int FTipAmort = 0;
  double Osnastka = 0, PriseOsnast = 0, ResurOsnast = 0, Nalogi = 0;
  std::array<TCarrierSlot, kCarrierSlotCount> Slots{};
  int CheckProcentPusk = 0;
  double Procent = 0;
  int flPrm = 0;
  double uRemont = 0, uBustro = 0, uNalogVlad = 0, uNalogZemlya = 0, uSreda = 0, uGAI = 0, uAmorDom = 0,
         uEksplDom = 0, uOtherus = 0, uBaza = 0;
  bool flRemont = false, flBustro = false, flNalogVlad = false, flNalogZemlya = false, flSreda = false,
       flGAI = false, flAmorDom = false, flEksplDom = false, flOtherus = false, flBaza = false;
  double RazriadPov = 0, ZpTarifPov = 0, TrudMashPov = 0, ZpMashPov = 0, TrudRemPov = 0, RemontZpPov = 0,
         TrudBazaPov = 0, BazaZpPov = 0;
  double RazriadPod = 0, ZpTarifPod = 0, TrudMashPod = 0, ZpMashPod = 0, TrudRemPod = 0, RemontZpPod = 0,
         TrudBazaPod = 0, BazaZpPod = 0;
  int FSetkaGos = 17;
  bool ExplicitCost = false;
  bool LegacyFlag = false;
  bool FlCheckArendaTrudM = false, FlCheckArendaTrudR = false, FlCheckArendaTrudB = false;
  bool FlCheckArendaTrudMP = false, FlCheckArendaTrudRP = false, FlCheckArendaTrudBP = false;
  bool FlCheckArendaTrudMPV = false, FlCheckArendaTrudRPV = false, FlCheckArendaTrudBPV = false;
  bool FlCheckArendaOsnastka = false, FlCheckArendaRemont = false, FlCheckArendaBasa = false,
       FlCheckArendaNalogi = false;
  std::array<bool, kCarrierSlotCount> Marks{};
  double ArendnaPlata = 0;
  bool FLCheckArenda = false;
  int FLLimitDSTU = 0;
};

}  // namespace orven
