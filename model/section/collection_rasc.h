#pragma once
// A section of a local estimate: an ordered list of rate items and nested
// sections. The collection a local estimate holds is itself the root section.
// A section carries its identity and numbering, name and unit, a volume, the
// coefficient set its items inherit, cost accumulators the calculation fills
// and the switches that decide whether it counts. Deleted entries stay in the
// tree, stamped with their deletion date, until they are purged or a stream
// writer leaves them out once their keeping time has run out.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/stream/stream.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/object_budget.h"
#include "model/rascenka/show_attrib.h"
#include "model/records/h_properties.h"
#include "model/records/param_pnr_asu.h"
#include "model/records/zatrat_nakop.h"

namespace orven {

class TCollectionRasc;
class TKvDocument;
class TCurParam;
class TSectionOwner;

// Section state bits.
inline constexpr std::int32_t kSectionExcluded = 1;
inline constexpr std::int32_t kSectionDeleted = 2;
// FNadzem bits.
inline constexpr std::int32_t kSectionNotCounted = 4;
inline constexpr std::int32_t kSectionNumberedAsPosition = 8;

// Stream entry markers.
inline constexpr std::int32_t kEntrySection = 0;
inline constexpr std::int32_t kEntryItem = 100;
inline constexpr std::int32_t kEntryLeftOut = 200;
inline constexpr std::int32_t kNumEscape = -150000;

// Nesting of sections a stream or XML reader accepts; deeper input is refused
// before it can exhaust the stack.
inline constexpr int kMaxSectionDepth = 32;

// Grouped-position record of a section.
struct _TGrouppedRasc {
  std::string GUID;
  std::string Obosnov;
  double VipUser = 0;
};

// One entry of a section: a rate item or a nested section, owned.
using TSectionEntry = std::variant<std::unique_ptr<TKvRascenka>, std::unique_ptr<TCollectionRasc>>;
// Either kind of entry, not owned; null-free variant of pointers.
using TEntryRef = std::variant<TKvRascenka*, TCollectionRasc*>;

// Rate items of a section's XML form are read by the exchange layer's reader
// (TSectionServices::RascenkaXmlReader, section_services.h).

class TCollectionRasc {
 public:
  TCollectionRasc();
  ~TCollectionRasc();
  TCollectionRasc(const TCollectionRasc&) = delete;
  TCollectionRasc& operator=(const TCollectionRasc&) = delete;

  // ---- fields (stream tags in brackets) -------------------------------------
  std::int16_t KindMarker = 5;
  std::string FGUIDCOLLECT;   // [7] GUID text without braces
  THProperties Coefficients;  // [1]
  // The document or section holding the section; not owned. A document is
  // reached through DocumentOwner().
  std::variant<std::monostate, TKvDocument*, TCollectionRasc*> Owner;
  // The document that holds the section, as sections see it; null when the
  // owner is a section or there is none.
  TSectionOwner* DocumentOwner() const { return ownerDocument_; }
  // The section's four cost accumulators (0 its totals, which the
  // calculation passes fill). Each is made when it is first written; one
  // never written reads as zeros and is not made by reading.
  static constexpr int kAccumulatorCount = 4;
  const TZatratNakop& Accumulator(int which) const { return accumulators_.at(which).Get(); }
  TZatratNakop& EditAccumulator(int which) { return accumulators_.at(which).Edit(); }
  bool IsAccumulatorMade(int which) const { return accumulators_.at(which).IsMade(); }
  const TZatratNakop& Totals() const { return accumulators_[0].Get(); }
  TZatratNakop& EditTotals() { return accumulators_[0].Edit(); }
  std::int32_t State = 0;                    // [3] kSectionExcluded, kSectionDeleted
  _TclShowAttrib ShowAttrib;                 // [4] holds the deletion date
  std::unique_ptr<_TGrouppedRasc> Grouping;  // XML only
  std::string AuxText1;                      // [8]
  std::string AuxText2;                      // [10]
  double EnteredUnitPrice = 0;               // [14] entered in the project window
  std::int32_t EnteredPriceInForce = 0;      // [14] above 0: EnteredUnitPrice in force
  // [6] The user comments' stored run, kept as read until the comment list
  // lives here.
  std::string CommentsStored;
  std::string PrintNum;            // [1] dotted printed number
  std::string mSize;               // [1]
  std::string mName;               // [1]
  std::string NumFixedMark = "*";  // [9] "*" = not fixed
  std::string AuxText3;            // [11]
  std::string AuxText4;            // [13]
  std::int32_t Num = 0;            // [1]
  std::int32_t NUMADA = 0;         // [1]
  double Factor = 0;
  double VolumeUser = 0;  // [1]
  double FactorCopy = 0;
  std::int32_t FNadzem = 0;  // [1] kSectionNotCounted, kSectionNumberedAsPosition
  bool Expanded = true;      // [1]
  std::uint8_t AuxFlag = 0;
  std::int32_t FUnicode = 0;  // [1] unique within the local estimate; 0 = not given
  // [1] The standard fragment's stored run, kept as read; [5] the
  // commissioning parameters, calculated as they are read. None when the
  // section has none.
  std::optional<std::string> StdFragment;
  std::optional<TParamPNRASU> Commissioning;
  bool Zakladka = false;  // [2]
  // False for a document's collection whose stored form was not read whole
  // (its blob damaged, over its budget or not fetched): it holds less than
  // the blob, so it is read again rather than used and never stored over the
  // blob (model/document/collection_store.h).
  bool ReadWhole = true;
  double FirstItemRatio = 1.0;
  bool OwnVolumes = false;
  double EnlargedUnitCost = 0;  // [12] set by the enlarged-totals calculation
  double EnlargedTotal = 0;     // [12] construction total, likewise
  double PerformedFactor = 0;   // [12]
  double VipUser = 0;           // [12]
  double Ostatok = 0;           // [12]
  double UnstoredAmount = 0;

  // ---- list -------------------------------------------------------------------
  int Count() const { return static_cast<int>(entries_.size()); }
  bool HasEntries() const { return !entries_.empty(); }
  const std::vector<TSectionEntry>& Entries() const { return entries_; }
  // Null when the index is outside 0..Count()-1 or the entry is of the other kind.
  TKvRascenka* ItemAt(int index) const;
  TCollectionRasc* SectionAt(int index) const;
  // Appends the entry: a nested section inherits this section's
  // coefficients, a rate item gets this section as owner. Returns the index.
  int AddItem(TSectionEntry entry);
  // The same, inserted right after `after` (at 0 when `after` is null or not
  // in this list). Returns the index used.
  int InsertItem(TSectionEntry entry, const void* after);
  // Appends without inheritance (the stream reader).
  void AppendRaw(TSectionEntry entry) { entries_.push_back(std::move(entry)); }
  void ClearEntries() { entries_.clear(); }

  // ---- inheritance ------------------------------------------------------------
  // From a document: its coefficient set with the individual norms; from a
  // section: its set without them. Then the subtree inherits from this
  // section and every rate item gets its owner. Owner := owner.
  void InheritCoefficients(TSectionOwner* owner);
  void InheritCoefficients(TCollectionRasc* owner);
  void SetFactor(double value) { Factor = value; }
  bool IsNotCounted() const { return (FNadzem & kSectionNotCounted) != 0; }
  bool SectionCoefficientFlag1() const { return Coefficients.HasFirstKindOn(); }
  bool SectionCoefficientFlag2() const { return Coefficients.HasSecondKindOn(); }
  void SetCoefficientFlag1Tree(bool on);
  void SetCoefficientFlag2Tree(bool on);

  // ---- state ------------------------------------------------------------------
  bool IsActive() const { return (State & (kSectionExcluded | kSectionDeleted)) == 0; }
  bool IsDeleted() const { return (State & kSectionDeleted) != 0; }
  bool IsIncluded() const { return (State & kSectionExcluded) == 0; }
  // Sets or clears the deleted bit and the deletion date, for the section and
  // everything in it.
  void SetDeleted(bool on);
  // Clears the deleted bit of this section only.
  void ClearDeleted();
  // Sets or clears the excluded bit, for the section and everything in it.
  void SetIncluded(bool on);

  // ---- numbering --------------------------------------------------------------
  // Gives FUnicode (counter + 1, counter advanced) to this section and every
  // entry of the tree that has none; numbers once given never change.
  // `onNumbered`, when given, is called for each entry numbered now (the
  // comments of that number are stored by the caller).
  void AssignNumbers(std::int32_t& counter, const std::function<void(TEntryRef)>& onNumbered = {});
  struct TNumberingRules {
    bool fixNumbers = false;  // the numbers given become the fixed ones where none is fixed
    bool numberThis = true;   // off: the section and its entries keep their numbers
    bool skipThis = false;    // the section itself takes no printed number (the root)
  };
  // Printed numbers of sections (dotted) and running numbers of positions.
  void NumberItems(const std::string& parentNumber, std::int32_t& sectionCounter,
                   const TNumberingRules& rules, std::int32_t& itemCounter);
  // 1 for the section plus one per rate item and per node of nested sections.
  int CountNodes() const;
  bool HasCostItems(bool byPerformed) const;

  // ---- searches (depth first, first hit; null when nothing matches) ---------
  TKvRascenka* FindItemById(std::string_view id) const;
  TKvRascenka* FindActiveItemById(std::string_view id) const;
  TKvRascenka* FindItemByNumber(std::int32_t n) const;
  TKvRascenka* FindItemByFixedNumber(std::int32_t n) const;
  TCollectionRasc* FindSectionById(std::string_view id);
  TCollectionRasc* FindSectionByPrintNum(std::string_view text);
  TCollectionRasc* FindSectionByUnique(std::int32_t n, bool skipSelf);
  // A section or rate item; std::monostate-free: null pointers when none.
  std::optional<TEntryRef> FindByUnique(std::int32_t n, bool skipSelf);
  // The section whose list holds the entry, and its index there.
  TCollectionRasc* FindParentOf(const void* entry, int* index = nullptr);

  // ---- removal and deletion -----------------------------------------------------
  // 0 not found, 1 removed and freed, 2 marked deleted.
  int DeleteEntry(const void* entry, bool force);
  // Inserts `newEntry` right after the entry in its section, then deletes the
  // entry (not forced). False when the entry is not found (newEntry freed).
  bool ReplaceEntry(const void* entry, TSectionEntry newEntry);
  bool UndeleteEntry(const void* entry);
  // Takes the entry out of its list without freeing it; empty when not found.
  std::optional<TSectionEntry> DetachEntry(const void* entry);
  // Frees every deleted rate item and every nested section left empty by its
  // own purge, recursively.
  void PurgeDeleted();
  // Frees deleted entries whose keeping time (DeletedKeepingDays) has run
  // out; nothing when the setting is negative. True when something went.
  bool PurgeExpiredDeleted();
  bool PurgeExpiredDeleted(int days, double now);

  // ---- walks over every rate item ---------------------------------------------
  bool ClearActualByKeyTree(std::string_view key);
  void CarryPerformedIntoVolumeTree(Parametr* actVariables);
  void AddPerformedToRemainingTree(bool fill, Parametr* actVariables);
  void ResetActVolumesTree(const TActVolumeReset& reset);
  void ResetOverheadNormsTree(int overheadMethod, int pricingMethod);
  void SetFixedNumberMark(const std::string& mark);
  // The section's set takes over `source` (with the individual norms when
  // `withNorms`; nothing taken without a source) and passes itself down;
  // each item's set takes over its section's with the norms, and an item
  // with corrections has its resources rebuilt (`rebuild` passed on).
  void InheritCoefficientsTree(const THProperties* source, bool withNorms, int rebuild);
  void NewIdentityTree();

  // ---- stream form ------------------------------------------------------------
  // Appends the section's run; deleted entries are left out with
  // `dropDeleted` or once their keeping time has run out, and items without
  // a norm source (BookType 0) always.
  void SaveToStream(TStream& dest, bool dropDeleted) const;
  void SaveToStream(TStream& dest, bool dropDeleted, int keepingDays, double now) const;
  // Rebuilds the section from the run at the stream's position; entries get
  // no owners here; a marker other than 0 and 100 stands for a left-out
  // entry. Every section, rate item and resource made is charged to the
  // read's memory budget (model/rascenka/object_budget.h): the one installed
  // on the thread, else one for the bytes left in `source`. Throws
  // EReadError when the run is cut short, a count exceeds the bytes left or
  // sections nest deeper than kMaxSectionDepth; EObjectBudgetExceeded (a
  // read error) when the budget runs out; EInvalid as the rate-item reader
  // does. The section is left as far as it was read.
  void LoadFromStream(TStream& source, int flag = 0);

  // ---- XML form -----------------------------------------------------------------
  // Reads the section element into this section (entries are appended).
  // `keepPercents` is the normative-base setting of the parameters the
  // coefficient set's reader takes. Sections and rate items made are charged
  // to a memory budget for the element's XML text (kXmlBudgetRate);
  // the installed rate-item reader charges what it makes inside an item with
  // ChargeObjectBudget. Throws EInvalid when a number attribute holds no
  // number, a position is met and no rate-item reader is installed, sections
  // nest deeper than kMaxSectionDepth or the budget runs out.
  void LoadFromXml(const pugi::xml_node& node, const TCurParam* parameters, int mode,
                   const THProperties* parentCoefficients, int flag, bool keepPercents = false);
  // Writes the section into `node` in the form LoadFromXml reads: its
  // attributes, the coefficient set in full, the display attributes (left
  // out when they write nothing), the grouped-position record, and every
  // entry as an "items" child (Class "RAZDEL" for a section, "POSITION" for
  // a rate item written by TSectionServices::RascenkaXmlWriter). Throws
  // EInvalid when the section holds a rate item and no writer is installed,
  // or sections nest deeper than kMaxSectionDepth.
  void SaveToXml(pugi::xml_node node) const;

 private:
  void LoadFromStreamAt(TStream& source, int flag, int depth);
  // Tag 1 from a view or, streamed, from a block reader.
  template <typename TSource>
  void ReadMainBlockFrom(TSource& b, int flag, int depth);
  void ReadOtherBlock(std::int16_t tag, TMemoryView& b, int flag, int depth);
  void SaveToXmlAt(pugi::xml_node node, int depth) const;
  void LoadFromXmlAt(const pugi::xml_node& node, const TCurParam* parameters, int mode,
                     const THProperties* parentCoefficients, int flag, bool keepPercents, int depth);
  void PassDown();
  template <typename Fn>
  void ForEachItem(Fn&& fn);

  std::vector<TSectionEntry> entries_;
  TSectionOwner* ownerDocument_ = nullptr;
  std::array<TLazyZatratNakop, kAccumulatorCount> accumulators_;
};

// What an entry made by a reader costs the read's memory budget: the object,
// its coefficient set and its place in the list (which may have doubled).
inline constexpr std::int64_t kSectionEntryBytes =
    sizeof(TCollectionRasc) + kCoefficientSetHeapBytes + 2 * sizeof(TSectionEntry);
inline constexpr std::int64_t kItemEntryBytes =
    sizeof(TKvRascenka) + kCoefficientSetHeapBytes + 2 * sizeof(TSectionEntry);

// The raw address of an entry, for the removal operations.
const void* EntryAddress(const TSectionEntry& entry);

}  // namespace orven
