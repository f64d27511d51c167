#pragma once
// The commissioning tariffs (TTarifPnr): the hourly rate of every tariff
// code "ТСП1-109".."ТСП1-130", "ТСП2-201".."ТСП2-254", "ТСП3-300".."ТСП3-371"
// (each number is a worker category of a fixed grade), the wage figures the
// rates were derived from, and three mining variants of the "ТСП1" list with
// their own wage grade tables. Lives inside the set of tariff grids.
//
// Stored forms: the XML element named by kIdTarifPnr inside "TARIFS"
// (attributes "ZP".."ChasGOUT", children "TR<i>", "POV<i>", "POD<i>", "OUT<i>"
// with "TI", "TS", "TM", and "RZPOV", "RZPOD", "RZOUT" holding the grids);
// a byte form of eight tagged blocks used only to compare.

#include <array>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "prices/wages/razriad.h"
#include "prices/wages/razriad_ids.h"

namespace orven {

struct TDefTarif1 {
  std::string Code;
  double Rate = 0;
  double Coefficient = 0;  // carried, stored and compared; never computed with
};

// Monthly wage, grade and hours a group's rates follow from.
struct TWageGroupFigures {
  double Wage = 0;
  double Grade = 0;
  double Hours = 0;
};

// The six groups in the order the rebuild takes them.
struct TPnrGroups {
  TWageGroupFigures Main, E, Ges;
  std::array<TWageGroupFigures, 3> Mining;
};

// How the tariffs are rebuilt from their groups' figures.
struct TPnrRebuild {
  bool BaseIs8 = true;     // the base grid runs on scale kind 8 (else table 1)
  bool AltTables = false;  // the mining grids take their alternative tables
  bool Flat = false;       // every tariff gets wage / hours of its group
};

// Representative tariff number of a grade in a family (0 "ТСП1-", 1 "ТСП2-",
// 2 "ТСП3-", 4..6 like 0); another family answers 109.
int TariffNumberForGrade(int family, double grade);

class TTarifPnr {
 public:
  TTarifPnr();

  // The entry of `code` in list 1..3 (mining) or the main list (any other
  // number); not found: the main list's last "ТСП1-109" entry, or nullptr.
  const TDefTarif1* FindTariff(std::string_view code, int list) const;
  // Index in MainList of the entry with the code or its alias; -1 if none.
  int IndexOfTariff(std::string_view code) const;
  void SetTariffValue(std::string_view code, int list, double rate);
  void SetRate130(double rate);

  void ApplyParameters(const TPnrGroups& groups, const TPnrRebuild& how);
  // Rebuilds on a copy and takes over only `part` (see CopyPart).
  void ApplyParametersToPart(const TPnrGroups& groups, const TPnrRebuild& how, int part);
  // Part 0 everything; 1 "ТСП1", 2 "ТСП2", 3 "ТСП3" entries with their group
  // and comment; 4..6 one mining list, group, grid and comment; 7 all mining.
  void CopyPart(const TTarifPnr& source, int part);
  // Appends every missing code of each list with the rate of its grade's
  // representative code; true when something was added.
  bool FillMissingTariffs();
  // Mining group k (1..3) and its list from that group's grid.
  void RebuildMiningList(int k);

  // Group selector: type 1 "ТСП2", type 2 "ТСП3", type 0 with kind 1..3 a
  // mining group, anything else the main group.
  std::string BasisTextRu(int type, int kind) const;
  std::string BasisTextUa(int type, int kind) const;
  std::string BasisHtmlCells(int language, int type, int kind, int mode, std::string_view name = {}) const;

  void WriteToStream(TStream& stream) const;
  bool Equals(const TTarifPnr& other) const;
  void SaveToXml(pugi::xml_node node) const;
  // False for a null node. With `addPrefix` bare tariff numbers get their
  // family prefix. Throws EInvalid when a number attribute is no number;
  // the tariffs are then left as they were.
  bool LoadFromXml(const pugi::xml_node& node, bool addPrefix);

  const TWageGroupFigures& Group(int type, int kind) const;

  std::string IdText{kIdTarifPnr};
  std::string Comment, CommentE, CommentG, CommentL, CommentPov, CommentPod, CommentOut;
  TPnrGroups Groups;
  std::vector<TDefTarif1> MainList;
  std::array<std::vector<TDefTarif1>, 3> MiningLists;
  std::array<TRazriad, 3> MiningGrids;
  // Link to an estimated-wage calculation; memory only.
  std::string CalcName, CalcId;
  double CalcDate = 0;
  double CalcWage = 0;
  int CalcFlags = 0;

 private:
  void ResetGrids();
  void SwitchGridTables(bool altTables);
};

}  // namespace orven
