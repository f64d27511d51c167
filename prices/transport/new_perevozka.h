#pragma once
// The transport model of the newer road-freight method (TNewPerevozka): a
// vehicle with an optional trailer (TAvtomobil), the cargo and its loading
// conditions (TGruzAndUsl), the carrier with its taxes and fees of the last
// period (TOrganizaciya), a route of four legs (TMarshrut of
// TDistanceCollection) and the result (TResultatPerevozki).
//
// Distances are in km, speeds in km/h, times in hours unless minutes are
// named. Road kinds 1..5: outside towns on improved, hard and other
// surfaces, within towns, and within towns for a load capacity over 10 t;
// kinds 4 and 5 are the same town distance, counted as kind 4 for a vehicle
// of at most 10 t and as kind 5 above ("heavy").
//
// Stored forms: each class writes a run of tagged blocks (a nested object as
// its own run inside a block) and attributes of a given XML node. Readers
// parse into a fresh object and replace this one only when the whole form
// was read; a run cut short throws EReadError and leaves the object as it
// was. Counts in the stream (kinds, slots, norms) are bounded by the model's
// own and by the bytes left; surplus pairs are read and dropped.

#include <array>
#include <cstdint>
#include <pugixml.hpp>
#include <string>

#include "core/stream/stream.h"
#include "prices/transport/resultat_perevozki.h"

namespace orven {

class TParamMashPerev;

inline constexpr int kRoadKindCount = 5;

// The road-kind speed table; lorry: 49, 37, 28, 25, 24 (25 for any other
// kind), tractor: 20, 15, 11, 10, 10 (10 for any other kind).
double DefaultTechnicalSpeed(bool tractor, int kind);

// How a route is reckoned: the town kind of a vehicle over 10 t, and the
// harmonic loaded-run speed with its formula text rather than the older
// distance-weighted one.
struct TRouteMode {
  bool Heavy = false;
  bool Harmonic = true;
};

// One leg of a route.
class TDistanceCollection {
 public:
  TDistanceCollection() { Clear(); }
  void Clear();
  bool Equals(const TDistanceCollection& o) const;

  // DVM[k] := the table's speed for every kind.
  void SetDefaultSpeeds(bool tractor);
  // Total and TownDistance only.
  void CalcDistances(bool heavy);
  // Total, TownDistance, AvgSpeed and, harmonic, the speed formula VMN. In
  // harmonic mode a zero speed on a kind becomes 25 in the leg itself.
  void Calculate(TRouteMode mode);

  double& Distance(int kind) { return DST[static_cast<std::size_t>(kind - 1)]; }
  double Distance(int kind) const { return DST[static_cast<std::size_t>(kind - 1)]; }
  double& Speed(int kind) { return DVM[static_cast<std::size_t>(kind - 1)]; }
  double Speed(int kind) const { return DVM[static_cast<std::size_t>(kind - 1)]; }

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run or a block is cut short.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node node) const;
  // A null node clears the leg. Throws EInvalid for a number attribute that
  // is no number.
  void LoadFromXml(const pugi::xml_node& node);

  std::array<double, kRoadKindCount> DST{};
  std::array<double, kRoadKindCount> DVM{};
  double AvgSpeed = 25;
  double KSH11 = 1, KSH12 = 1, KSH13 = 1;
  double Total = 0;
  double TownDistance = 0;
  std::string VMN;
};

class TMarshrut {
 public:
  TMarshrut() { Clear(); }
  // Legs cleared, the interface-language name of a new route, a new id,
  // the conditions 0, the coefficients 1, the results cleared.
  void Clear();
  void ClearResults();
  void Assign(const TMarshrut& source);
  // Every stored field alike (the computed ones take no part).
  bool Equals(const TMarshrut& o) const;

  void Calculate(TRouteMode mode);
  // К6 by the share of town run in the loaded run.
  void CalcK6(bool heavy);
  void SetDefaultSpeeds(bool tractor);

  void SaveToStream(TStream& stream) const;
  // A short block leaves its unread fields cleared; a short leg throws
  // EReadError and leaves the route as it was.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node node) const;
  void LoadFromXml(const pugi::xml_node& node);

  TDistanceCollection BPG;   // base to the first loading point
  TDistanceCollection PGRG;  // loaded run
  TDistanceCollection RGPG;  // idle run back to loading
  TDistanceCollection RGB;   // last unloading point to the base
  double KVD = 0, KVD1 = 0, KVD2 = 0, KIN = 0;
  double KKK11 = 1, KKK12 = 1, KKK13 = 1, KKK6 = 1, KSC = 1;
  std::string COM, UID, FVM;
  // Computed.
  double RouteRun = 0, LoadedRun = 0, ZeroRun = 0, IdleRun = 0, Vm = 0;
  double LoadedSpeed = 0, ZeroSpeed = 0, IdleSpeed = 0;
};

class TGruzAndUsl {
 public:
  void Clear() { *this = TGruzAndUsl(); }
  bool Equals(const TGruzAndUsl& o) const;
  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run or its block is cut short.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node node) const;
  void LoadFromXml(const pugi::xml_node& node);

  double GKq = 1;
  double Tpogr = 0, TRazgr = 0;  // minutes
  std::string UIDpogr, UIDRazgr;
  double GKz = 0;
  double KReisov = 1;
  bool CLCKR = true;  // trips calculated rather than given
  double GK4 = 1, K4P = 1;
};

class TOrganizaciya {
 public:
  TOrganizaciya() { Clear(); }
  void Clear();
  void Assign(const TOrganizaciya& source);
  bool Equals(const TOrganizaciya& o) const;
  void SaveToStream(TStream& stream) const;
  // A short block leaves its unread fields cleared.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node node) const;
  // Does not clear: missing numbers read 0, missing texts keep theirs.
  void LoadFromXml(const pugi::xml_node& node);

  double GodovNalog = 0, NalogZemlya = 0, NalogGruaz = 0, NalogGAI = 0, NalogStrah = 0, NalogVoda = 0;
  double AmotZdaniy = 0, SoderZdaniy = 0, GodovObTransportWork = 0;
  std::int32_t CountAvto = 1;
  double GodovNarabotka = 0, StavkaVoda = 0;
  bool FNalogGruazYavno = false;
  double NalogGruazNsbB = 0, NalogGruazNsbD = 0, NalogGruazNsbGs = 0, NalogGruazNsbGz = 0;
  double Knas = 1, Kf00 = 1;
  std::string Comment, UID;
};

struct TAvtoSlot {
  double volume = 0;
  double cena = 0;
  double stoim = 0;
  bool operator==(const TAvtoSlot&) const = default;
};

inline constexpr int kAvtoSlotCount = 12;
inline constexpr int kAvtoFuelCount = 4;

class TAvtomobil {
 public:
  // Everything to its default except Obosnov, the HOB norms, Tzm, VVpz and
  // the explicit-cost flags and values, which the stream form does not
  // carry (Obosnov excepted) and a stream read therefore keeps.
  void Clear();
  bool Equals(const TAvtomobil& o) const;

  // Fills the vehicle from a lorry's road-vehicle record; `code` is the
  // lorry resource's code. The trailer, KP00, Ke00, K2, K3, K5 and the HOB
  // norms keep their values.
  void AssignFromVehicle(const std::string& code, const TParamMashPerev& v);
  // The trailer's six maintenance figures by trailer kind and capacity.
  void SetTrailerNorms();

  TAvtoSlot& Slot(int n) { return Slots[static_cast<std::size_t>(n - 1)]; }
  const TAvtoSlot& Slot(int n) const { return Slots[static_cast<std::size_t>(n - 1)]; }

  void SaveToStream(TStream& stream) const;
  // A short block leaves its unread fields cleared.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node node) const;
  void LoadFromXml(const pugi::xml_node& node);

  std::string Obosnov;
  std::int32_t FIsUsePricep = 0;  // 0 none, 1 single-axle, 2 two-axle, 3 semi-trailer
  double Gpr = 0, G00 = 0, Ga00 = 0;
  std::int32_t FIsSamosval = 0;  // 0 dump truck, 1 flatbed, 2 special equipment
  std::array<TAvtoSlot, kAvtoSlotCount> Slots{};
  std::array<double, kAvtoFuelCount> HW{}, HG{}, HOB{};
  double KP00 = 1, Razriad = 3, TarifZp = 0, Ke00 = 1;
  double Nzch = 0, Kzch = 1, Nm00 = 0, Km00 = 1;
  double K200 = 1, K300 = 1, K500 = 1;
  double ShinaPrice = 0, ShinaNorma = 0, ShinaPriceP = 0, ShinaNormaP = 0;
  std::int32_t ShinaKol = 4, ShinaKolP = 0;
  double Toe = 0, To1 = 0, Tpo1 = 4000, To2 = 0, Tpo2 = 16000, T1000 = 0, TVod = 0;
  double Toep = 0, To1p = 0, Tpo1p = 4000, To2p = 0, Tpo2p = 16000, T1000p = 0;
  double Np00 = 0, Narabotka = 1750;
  std::string NpString;
  double Tzm = 0, VVpz = 0;
  bool FABSBool = false, FABSShina = false, FABSRemont = false;
  double FABSAll = 0, FABSOzp = 0, FABSTrud = 0, FABSRemontValue = 0, FABSShinaValue = 0;
};

class TNewPerevozka {
 public:
  TNewPerevozka() { Clear(); }
  // FVM 1, every part cleared.
  void Clear();
  void Assign(const TNewPerevozka& source);
  // Every stored field of every part alike.
  bool Equals(const TNewPerevozka& o) const;

  // The result of the vehicle, cargo, route and carrier (harmonic speed
  // when FVM is 1); unitMass is the mass of one unit of the cargo, t.
  void Calculate(bool speedCorrection, double unitMass);

  // Indicators 1..38 of the window's grids. SetIndicator marks the
  // calculation edited (FVM := 1) whatever the number; a number outside
  // 1..38 stores nothing and gives an empty text.
  std::string GetIndicatorText(int n) const;
  void SetIndicator(int n, double value);
  void MarkEdited() { FVM = 1; }

  // К4 of the cargo (and the trailer's) by the load-capacity use.
  void CalcK4();
  void CalcK6() { Marshrut.CalcK6(Avtomobil.Ga00 > 10); }
  void SetDefaultSpeeds(bool tractor) { Marshrut.SetDefaultSpeeds(tractor); }

  void SaveToStream(TStream& stream) const;
  // Throws EReadError when the run is cut short; the model is then left as
  // it was. A run without block 2 reads FVM 0.
  void LoadFromStream(TStream& stream);
  void SaveToXml(pugi::xml_node node) const;
  // A null node clears the model; "FVM" reads 0 when missing.
  void LoadFromXml(const pugi::xml_node& node);

  TAvtomobil Avtomobil;
  TGruzAndUsl Gruz;
  TOrganizaciya Organizaciya;
  TMarshrut Marshrut;
  TResultatPerevozki Result;
  std::int32_t FVM = 1;  // 1: harmonic loaded-run speed with its texts
};

}  // namespace orven
