#pragma once
// The options of one document: its number and names, chapter, calculation
// and status words, launch complex and stage, the explicitly set costs of its
// eleven cost lines, its totals by the 26 summary columns and its four
// individual rate tables. Stored as a run of tagged blocks 1 to 19 inside the
// document stream and the OPTIONS blob.
//
// The blocks that belong to records not held here yet (signers 2, defect
// names 4, comments 6, global variables 7, work sections 12) are kept as the
// payloads read and written back unchanged; a new object writes none of
// them, and a reader then keeps their reset state.

#include <array>
#include <cstdint>
#include <string>

#include "core/stream/stream.h"
#include "model/dopz/itogo_user_input_pred.h"
#include "model/rascenka/show_attrib.h"
#include "model/records/individual.h"

namespace orven {

inline constexpr int kCostLineCount = 11;
inline constexpr int kSummaryColumnCount = 26;

// The payload of a block kept as read.
struct TKeptBlock {
  bool Present = false;
  std::string Payload;
};

class TOptions {
 public:
  template <int N>
  using TRow = std::array<double, N>;

  TOptions() { Reset(); }

  // Every field back to its default. VolumeShares and SpareTable are left as
  // they are (a new object holds zeros; every stream carries both).
  void Reset();

  // Appends blocks 1 to 19 (the kept ones when present) and the end mark.
  void SaveToStream(TStream& stream) const;
  // Resets, then reads blocks to the end mark; unknown tags are passed over.
  // Throws EReadError when the run or a block ends early or a count exceeds
  // the bytes of its block; the fields read so far stay.
  void LoadFromStream(TStream& stream);

  // Brings the four individual tables in line with those of `other` (the
  // parent's): a table not marked as the document's own takes the other's;
  // afterwards a table is marked own exactly when it differs. True when
  // anything changed.
  bool SyncIndividualTables(const TOptions& other);

  bool IsExcludedFromCalculation() const { return (FCalculateDoc & 1) != 0; }

  std::int32_t FormatVersion = 1;
  std::int32_t FCalculateDoc = 0;  // bit 0: excluded from calculation and totals
  std::int32_t FStatus = 0;        // bit 0: totals fixed; bit 1: actual consumption
  std::string SpareText1;
  std::int32_t Priznak = 0;
  std::string Number;
  std::string ArhivNumber;
  std::string SavedNumber;
  std::int32_t IspolCode = 1;
  std::int32_t Complecs = 0;
  std::int32_t Step = 0;
  bool OwnComplecs = false;
  bool RiskShares = false;
  double RiskShareWorks = 0;
  double RiskShareEquipment = 0;
  std::string SpareText2;
  std::string Obosnov;
  std::string IzmEdSize;
  double IzmEdVol = 0;
  std::string VarName;
  std::int32_t GLAVA = 2;
  std::string ObjectName;
  std::string Act2Name;
  bool Calculated = true;
  std::int32_t CalcMethod = -1;
  std::int32_t PriceLevel = 0;
  std::string UniqMash;
  std::string CoeffReplaceText;
  std::string PrintFormsChoice;
  std::string UIDSRC;
  std::array<double, kSummaryColumnCount> ColumnTotals{};
  std::array<TRow<6>, kCostLineCount> VolumeShares{};
  std::array<TRow<6>, kCostLineCount> SpareTable{};
  std::array<TRow<13>, kCostLineCount> InputP{};
  std::array<_RecordKUserInput2, kCostLineCount> InputK{};
  std::array<double, 3> MiningFaceTotals{};
  std::array<TRow<12>, kCostLineCount> KindValues{};
  std::int32_t TipSmetu = 0;  // not stored
  std::int32_t PriznakEkologii = 0;
  std::string PrintParamsXml;
  TIndividualVrem TempBuildingsTable;
  TIndividualZima WinterTable;
  TIndividualLeto SummerTable;
  TIndividualRisk RiskTable;
  // Expansion level of the document in the project tree; not stored.
  std::int32_t ExpandLevel = 0;

  _TclShowAttrib ShowAttrib;
  TItogoUserInputPred PreviousPeriod;  // user-entered totals of earlier periods

  TKeptBlock Signers;          // block 2
  TKeptBlock DefectNames;      // block 4
  TKeptBlock Comments;         // block 6
  TKeptBlock GlobalVariables;  // block 7
  TKeptBlock WorkSections;     // block 12
};

}  // namespace orven
