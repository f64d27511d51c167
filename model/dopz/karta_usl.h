#pragma once
// The working-conditions card of works in the summer heat: the weather list
// (groups of working days with their outside temperature) and the card that
// derives from it the weighted share of breaks, the exposure coefficient,
// the harmful-factor points, the surcharges and the weighted labour
// coefficient, each with the formula text that produced it. The project
// options keep both as their stored runs (block 19), written back unchanged;
// these classes read and write those runs and their XML forms.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/stream/stream.h"
#include "model/dopz/opaque_run.h"

namespace pugi {
class xml_node;
}

namespace orven {

struct TMeteoLine {
  std::int32_t Dney = 0;
  double Ntemper = 0;
  double Ultra = 0;
  double Infra = 0;
  double Yarkost = 0;
  bool operator==(const TMeteoLine&) const = default;
};

class TListItemMeteo {
 public:
  std::vector<TMeteoLine> Items;
  std::int32_t TotalDays = 22;
  std::int32_t ShiftMinutes = 480;

  void Reset() { *this = TListItemMeteo{}; }
  void Assign(const TListItemMeteo& source) { *this = source; }

  // Block 1: the line count and each line as its 40-byte record.
  void SaveToStream(TStream& stream) const;
  // Reads the lines (TotalDays and ShiftMinutes are not stored and stay).
  // Throws EReadError when a block or the run is cut short or the count
  // promises more lines than the block holds.
  void LoadFromStream(TStream& stream);
  // One child "ItemM" per line (Infra is not written).
  void WriteXml(pugi::xml_node& node) const;
  // Every child element is a line.
  void ReadXml(const pugi::xml_node& node);

  bool operator==(const TListItemMeteo&) const = default;
};

struct TKartaEntry {
  std::int32_t Dney = 0;
  double Value = 0;
  double CSHG = 0;  // points of the hygiene class of the value
  bool operator==(const TKartaEntry&) const = default;
};

// One harmful factor of the card.
class TItemKarta {
 public:
  std::vector<TKartaEntry> Items;
  double Vred = 0;
  std::string VredT;

  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);
  bool operator==(const TItemKarta&) const = default;
};

struct TKartaShare {
  std::int32_t Dney = 0;
  std::string Formula;
  double Value = 0;  // the line's share of the month
  bool operator==(const TKartaShare&) const = default;
};

class TKartaUsl {
 public:
  TItemKarta Vozduh;  // air temperature, the only factor computed
  TItemKarta Ulta;
  TItemKarta Infra;
  TItemKarta Yarkost;
  std::vector<TKartaShare> ItemKS;
  std::string KSFormula;
  double KSValue = 0;
  double KTermin = 0;
  double SummaFactorov = 0;
  double Doplata = 0;
  double Doplata2 = 0;
  double Dolya = 40.0;
  double KTrud = 0;
  std::string KTrudT;
  std::string KTerminT;
  std::int32_t VsegoDney = 0;

  void Reset() { *this = TKartaUsl{}; }
  void Assign(const TKartaUsl& source) { *this = source; }

  // Every result again from the weather list and Dolya; `ukrainian` picks
  // the wording of the exposure text.
  void Calculate(const TListItemMeteo& meteo, bool ukrainian);

  // Blocks 1 (factors and results) and 2 (Doplata2, Dolya).
  void SaveToStream(TStream& stream) const;
  // Resets, then reads. Throws EReadError for a cut block or run.
  void LoadFromStream(TStream& stream);
  void WriteXml(pugi::xml_node& node) const;
  void ReadXml(const pugi::xml_node& node);

  bool operator==(const TKartaUsl&) const = default;
};

// Points of the hygiene class of an air temperature; 0 in no row.
double HygienePoints(double temperature);

// The options' stored runs and back. Reading an empty run gives the reset
// forms; a damaged run throws EReadError.
TListItemMeteo MeteoOfRun(const TOpaqueRun& run);
TOpaqueRun RunOfMeteo(const TListItemMeteo& meteo);
TKartaUsl KartaOfRun(const TOpaqueRun& run);
TOpaqueRun RunOfKarta(const TKartaUsl& card);

}  // namespace orven
