#pragma once
// The options of one document: its number and names, chapter, calculation
// and status words, launch complex and stage, the explicitly set costs of its
// eleven cost lines, its totals by the 26 summary columns and its four
// individual rate tables, the users' comments on it and its work sections;
// also builds the document's information table. Stored as a run of tagged blocks 1 to 19 inside the
// document stream and the OPTIONS blob.
//
// The blocks that belong to records not held here yet (signers 2, defect
// names 4, global variables 7) are kept as the payloads read and written back
// unchanged; a new object writes none of them, and a reader then keeps their
// reset state. Comments (6) and work sections (12) are always written.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "model/document/user_comments.h"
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

// Most work sections a stored list may hold; a larger count is damage.
inline constexpr std::int32_t kMaxWorkSections = 100000;

// One work section of the options' list.
class TItemAdaRazdel {
 public:
  void Clear() { *this = TItemAdaRazdel{}; }
  // Block 1: texts Name and Size, int32 Number; block 2: text NameDudez; end
  // mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads blocks to the end mark; other tags are passed over.
  // Throws EReadError when the run or a block ends early.
  void LoadFromStream(TStream& stream);

  bool operator==(const TItemAdaRazdel&) const = default;

  std::string Name;
  std::string Size;
  std::int32_t Number = 0;
  std::string NameDudez;  // estimate name
};

// Rate codes of the information table, in its order.
inline constexpr int kInfoRateCount = 6;
enum TInfoRate { kInfoRateVrem, kInfoRateZima, kInfoRateLeto, kInfoRateAdmin, kInfoRatePrib, kInfoRateRisk };

// What the information table of a document takes from the document, the
// project options and the rate tables; the caller (the project window)
// gathers it.
struct TDocumentInfoContext {
  bool Deleted = false;  // change state "deleted"
  int Kind = 0;          // document kind
  std::string Title;     // the document's title
  std::string Name;      // number and name without the building name
  bool ShowChapter = false;
  std::string ChapterText;  // the chapter's text of the summary-estimate kind
  bool Editable = false;
  std::string WageIndicators;      // shown for kinds 1 to 3
  bool DocumentUkrainian = false;  // the project's document language
  int PricingMethod = 0;
  bool WinterBySwitch = false;  // the project computes the winter rise itself
  bool SummerBySwitch = false;  // the same for the summer rise
  // Per rate: the additional-cost mode (0 off or missing, 1 rate from another
  // source, 2 the document's individual table) and, for mode 2, the table's
  // rate line.
  std::array<int, kInfoRateCount> RateModes{};
  std::array<std::string, kInfoRateCount> RateLines{};
  // Coefficients 76, 77 (winter) and 53, 54 (summer) of the document's set.
  double K76 = 0, K77 = 0, K53 = 0, K54 = 0;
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
  // Throws EReadError when the run or a block ends early or a count is
  // negative, exceeds the bytes of its block or the list limits
  // (kMaxWorkSections, kMaxCommentsInList); the fields read so far stay.
  void LoadFromStream(TStream& stream);

  // Brings the four individual tables in line with those of `other` (the
  // parent's): a table not marked as the document's own takes the other's;
  // afterwards a table is marked own exactly when it differs. True when
  // anything changed.
  bool SyncIndividualTables(const TOptions& other);

  bool IsExcludedFromCalculation() const { return (FCalculateDoc & 1) != 0; }

  // The initial choice of the resource method in the property dialog and the
  // switch the project pane hands to the project options' description.
  bool OptionAlwaysOn() const { return true; }

  // Replaces the comment list with every comment of the document. Store
  // failures propagate (the list is then empty).
  void LoadComments(std::string_view documentId, TCommentStore& store);
  // Replaces the document's comments in the store by the list; every comment
  // gets a new id. Store failures propagate.
  void SaveComments(std::string_view documentId, std::string_view projectId, TCommentStore& store);

  // The HTML information table shown beside the document tree: only the
  // deleted notice for a deleted document, else the table (its title and
  // name rows always present). Labels pass through T().
  std::string GetInfoHtml(const TDocumentInfoContext& context) const;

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

  TKeptBlock Signers;                        // block 2
  TKeptBlock DefectNames;                    // block 4
  UTListOfComments Comments;                 // block 6
  TKeptBlock GlobalVariables;                // block 7
  std::vector<TItemAdaRazdel> WorkSections;  // block 12
};

}  // namespace orven
