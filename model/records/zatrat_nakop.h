#pragma once
// The cost accumulator: every calculated amount of a section of a local
// estimate, of a whole document, of a comparison column or of a printed
// form, split by kind of work into nine work-item blocks, with equipment
// rows, work-kind lists, the technical-report list and their totals.
//
// Blocks: 0 construction, 1 installation, 2 other, 3 commissioning, 4 design
// and survey, 5 unused, 6 mining with mine-wide costs (always 7 + 8),
// 7 mining, 8 mine-wide costs. The totals block is the sum of blocks 0-6;
// the summing getters add blocks 0-5 and 7.

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <memory>
#include <pugixml.hpp>
#include <string>

#include "core/collections/collection_of_integer.h"
#include "core/stream/stream.h"
#include "model/records/kv_tech_report.h"
#include "model/records/po_vidam_rabot.h"
#include "model/records/zatrat_nakop_work_item.h"

namespace orven {

class TZatratNakop {
 public:
  static constexpr int kBlockCount = 9;
  static constexpr int kEquipmentRows = 4;
  static constexpr int kTextCount = 6;
  // Part numbers of WriteXmlRow and GetSummaryText besides blocks 0-8.
  static constexpr int kPartTotals = -1;
  static constexpr int kPartEquipment = -2;
  static constexpr int kPartKind8Equipment = -3;

  TZatratNakop() = default;
  // Copies go through the stored form, as CopyFrom does: only what is
  // stored survives a copy.
  TZatratNakop(const TZatratNakop& other) { CopyFrom(other); }
  TZatratNakop& operator=(const TZatratNakop& other);
  TZatratNakop(TZatratNakop&&) = default;
  TZatratNakop& operator=(TZatratNakop&&) = default;

  std::array<TZatratNakopWorkItem, kBlockCount> Blocks;
  double DocAmount = 0;                                   // the stored document amount
  TCollectionPoVidamRabot PoVidam;                        // by overhead definition
  TCollectionPoVidamRabot PoVidam2;                       // merged by Add only
  std::array<TEquipmentRow, kEquipmentRows> Equipment{};  // 0 kinds 4 and 8, 1 kind 7
  double DocAmount2 = 0;
  double DocAmount3 = 0;
  TZatratNakopWorkItem Totals;
  TZatratNakopWorkItem Totals2;  // second totals block
  TEquipmentRow EquipmentTotal{};
  TEquipmentRow Equipment2{};  // second equipment row
  std::array<double, kBlockCount> BlockAmounts{};
  _TCollectionOfInteger Integers1;
  _TCollectionOfInteger Integers2;
  std::array<std::string, kTextCount> Texts;
  double DebrisMass = 0;
  double MaterialMass = 0;
  double DocAmount4 = 0;
  std::uint16_t KindsPresent = 0;       // bit k: a rate item of kind k was added
  std::bitset<160> DefinitionsPresent;  // overhead-definition numbers and flags
  double ALLNO = 0;                     // non-installed equipment, furniture and inventory (kind 8)
  double NNO = 0;                       // percent for their assembly and placement (coefficient 44)
  double ALLNOV = 0;                    // the amount at that percent
  double ItemAmount1 = 0;
  double ItemAmount2 = 0;
  // a and b collect items whose overhead is computed per group; c and d
  // keep copies of a section's a and b.
  std::array<OverheadCalcRow, 4> OverheadRows{};
  _TKvTechReportColl TechReports;

  // Every amount zero, every list and text empty.
  void Clear();
  // A cleared accumulator shared by every reader of one never written.
  static const TZatratNakop& Empty();

  // --- combining ---------------------------------------------------------
  void Add(const TZatratNakop& other, int moneyDigits, bool withEquipment);
  void AddWithOverheadRows(const TZatratNakop& other, int moneyDigits);
  void AddReturnablesOnly(const TZatratNakop& other);
  // Block 6 := block 7 + block 8, then RebuildTotals.
  void RebuildCombinedBlock(int moneyDigits);
  // Totals := blocks 0-6; equipment total := the four equipment rows.
  void RebuildTotals(int moneyDigits);
  // Cells 6, 15, 23 and 32 of every block and both totals blocks rounded.
  void RoundOverheads(int moneyDigits);
  // The block of a rate item of the kind of work (-1 for the equipment
  // kinds 4, 7 and 8), and the block of a by-code getter (-1 for none).
  static int BlockOfItemKind(int kind);
  static int BlockOfGetterCode(int code);

  // --- summing getters (blocks 0-5 and 7) -----------------------------------
  double GetDirectCostTotal() const;
  double GetWagesTotal() const;
  double GetMaterialsTotal() const;
  double GetMachinesTotal() const;
  double GetDriversWagesTotal() const;
  double GetDriversWagesTotalFull() const;
  double GetLabourTotal() const;
  double GetDriversLabourTotal() const;
  double GetDriversLabourTotalFull() const;
  double GetSecondDirectCostTotal() const;
  double GetKindsAmountWithExtra(bool withEquipment) const;
  double GetAllWages() const;
  double GetAllLabour() const;
  // --- totals getters ----------------------------------------------------
  double GetCostWithOverhead() const;
  double GetTotalWithEquipment() const;
  double GetTotalCost(bool withEquipment) const;
  double GetEquipmentCost() const;
  double GetOverheadLabour() const;
  double GetOverheadWages() const;
  double GetOverhead5dTotal() const;
  double GetOverheadSocialTotal() const;
  double GetLabourWithDrivers(bool withOverhead) const;
  double GetWagesWithDrivers(bool withOverhead) const;
  double GetTotalLabourParts() const;
  double GetTotalWageParts() const;
  double GetSecondTotalWithOverhead(bool withEquipment) const;
  double GetSecondTotalWageParts() const;
  double GetSecondWages() const;          // second totals cell 0
  double GetSecondLabour() const;         // cell 1
  double GetSecondMachines() const;       // cells 3 + 9
  double GetSecondDriversWages() const;   // cells 4 + 10
  double GetSecondDriversLabour() const;  // cells 5 + 11
  // ALLP + OPRA of a block by index (0 out of range).
  double GetBlockAll(int block) const;
  bool HasSeveralKinds() const;
  double GetGridLabourWorkers() const;
  double GetGridLabourOther() const;
  // The definitions set with bits 16, 17, 18, 19 for kinds 0, 1, 2, 6.
  std::bitset<160> GetKindFlags() const;

  // --- by-code getters (0 for a code without a block) ------------------------
  double GetKindWages(int code) const;                   // OZP
  double GetKindLabour(int code) const;                  // TRUD
  double GetKindMaterials(int code) const;               // MT
  double GetKindMachines(int code) const;                // EMM + LOGIS
  double GetKindLogis(int code) const;                   // LOGIS
  double GetKindTransportWages(int code) const;          // cell 10
  double GetKindTransportLabour(int code) const;         // cell 11
  double GetKindGridDriversLabour(int code) const;       // cell 261
  double GetKindGridDriversWages(int code) const;        // cell 266
  double GetKindDriversWagesFull(int code) const;        // 4 + 10 + 266
  double GetKindDriversLabourFull(int code) const;       // 5 + 11 + 261
  double GetKindOverheadWages(int code) const;           // OPRZP
  double GetKindOverheadLabour(int code) const;          // OPRTR
  double GetKindOverheadSocial(int code) const;          // OPRFSS
  double GetKindOverheadSocial5d(int code) const;        // OPRFSS + OPR5D
  double GetKindOverheadOther(int code) const;           // OPTOTH
  double GetKindPensionLevy(int code) const;             // cell 113
  double GetKindFiveDay(int code) const;                 // cell 556
  double GetKindDisabilityContribution(int code) const;  // cell 557
  double GetKindSocialAll(int code) const;               // 111 + 557 + 556
  double GetKindOverhead5d(int code) const;              // 15 + 14
  // ALLP; codes 4, 7 and 8 give ALLOBV of the equipment total.
  double GetKindDirectCost(int code) const;

  // --- stored forms ------------------------------------------------------
  // Tags 1, 2, 3, 4, 5 and 7, then the end mark.
  void SaveToStream(TStream& stream) const;
  // Clears, then reads. A stream under 6 bytes or one that begins with
  // "<?XML" leaves the accumulator clear. Throws EReadError when a block
  // or a count runs past the bytes there are; what was read stays.
  void LoadFromStream(TStream& stream);
  void CopyFrom(const TZatratNakop& other);
  // Sets the attributes of one part on `element`; true when worth keeping.
  bool WriteXmlRow(pugi::xml_node element, int part, int digits) const;
  // Fifteen values of the totals (-1) or a block, each followed by "#".
  std::string GetSummaryText(int part, int digits) const;

 private:
  double Summed(int cell) const;
  const TZatratNakopWorkItem* ByCode(int code) const;
  double CellByCode(int code, int cell) const;
};

// An accumulator made when it is first written. Sections and documents hold
// several, each about 52 KB, and most are never written (a loaded project
// that is not recalculated, the passes a project does not use), so one
// never written costs a pointer and reads as zeros without being made.
//
// A stored form (a document's RASCHET blob) can be taken as it is: it is
// read once to prove it sound, kept as bytes, and made into the accumulator
// on the first read or write, since a loaded tree seldom asks for the
// totals of most of its documents. Reads of one accumulator from several
// threads are safe; a write, Clear, Release or LoadStored needs the
// accumulator to itself.
class TLazyZatratNakop {
 public:
  TLazyZatratNakop() = default;
  TLazyZatratNakop(TLazyZatratNakop&& other) noexcept;
  TLazyZatratNakop& operator=(TLazyZatratNakop&& other) noexcept;
  TLazyZatratNakop(const TLazyZatratNakop&) = delete;
  TLazyZatratNakop& operator=(const TLazyZatratNakop&) = delete;

  const TZatratNakop& Get() const {
    if (const TZatratNakop* made = ready_.load(std::memory_order_acquire)) return *made;
    return stored_.empty() ? TZatratNakop::Empty() : MakeFromStored();
  }
  // Makes the accumulator on the first call: from the stored form when one
  // was taken, else cleared.
  TZatratNakop& Edit();
  // Made, or holding a stored form that reads as it.
  bool IsMade() const { return ready_.load(std::memory_order_acquire) != nullptr || !stored_.empty(); }
  // Zeros again; a made accumulator is kept for the next write.
  void Clear();
  // Zeros again, and the memory given back.
  void Release();
  // Takes a stored form (TZatratNakop::SaveToStream's bytes, read from the
  // start) in place of what it held. Throws as TZatratNakop::LoadFromStream
  // does, the accumulator then left as it was.
  void LoadStored(std::string bytes);

 private:
  const TZatratNakop& MakeFromStored() const;
  void Adopt(std::unique_ptr<TZatratNakop> made) const;

  mutable std::unique_ptr<TZatratNakop> made_;
  // made_ as readers see it, set once made_ is whole.
  mutable std::atomic<const TZatratNakop*> ready_{nullptr};
  std::string stored_;  // a stored form not yet made, kept while made_ is null
};

}  // namespace orven
