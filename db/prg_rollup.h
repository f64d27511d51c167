#pragma once
// Roll-up of the stored sums of a building tree: act and write-off amounts
// of contracts from their acts, the contract amounts of every node from its
// contracts, sections from their estimate documentations and the root from
// everything below it. Only rows in a summable status count.
//
// Every operation checks TdmPrg::CheckWriteAllowed before it touches the
// database (a refused roll-up changes nothing) and passes status ids and row
// ids as statement parameters. A roll-up is one transaction: it first locks
// the root's row, then computes each sum from the rows below it and stores
// the final value (nothing is added to what a row held), and commits at the
// end, so a failure half-way leaves every sum as it was and a second roll-up
// of the same tree waits for the first and stores the same figures. A
// conflict with another transaction is tried again for a few seconds before
// it is thrown. Errors (EFbError) reach the caller.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class FbDatabase;
class FbTransaction;
class TdmPrg;

// The status id of a written-off contract: its write-offs are the contract
// amounts not covered by acts.
inline constexpr int kStatusWrittenOff = 107;
inline constexpr int kStatusSigned = 105;
inline constexpr int kStatusUnderSignature = 102;

// Which statuses count in stored sums. The reference database decides (its
// STATUS_B rows with SUMMABLE above 0); a source is asked once per roll-up.
class TSummableStatuses {
 public:
  virtual ~TSummableStatuses() = default;
  // The summable status ids. Throws what its source throws (EFbError).
  virtual std::vector<int> SummableStatusIds() const = 0;
};

// Until the reference database is at hand: signed (105), under signature
// (102) and written off (107) count.
const TSummableStatuses& DefaultSummableStatuses();

// The STATUS_B table of a reference database, read on every call.
class TStatusTableSummable final : public TSummableStatuses {
 public:
  explicit TStatusTableSummable(FbDatabase& db) : db_(db) {}
  std::vector<int> SummableStatusIds() const override;

 private:
  FbDatabase& db_;
};

// The summable ids of a source (ListSummableStatuses): the ids for the IN
// lists of the steps below. An empty list matches no status.
std::vector<int> ListSummableStatuses(const TSummableStatuses& source);

// The whole tree of the root: contracts' acts, estimate documentations,
// sections, then the root. Nothing happens for an empty or blank root id or
// without a source. Throws EInvalid when the write is refused or the module
// is disconnected, EFbError.
void RecalcTreeSums(TdmPrg& prg, std::string_view rootId, const TSummableStatuses* source);

// Only what one change can affect: the contract (when given), the object
// (when given), the node when given and other than the root, then the root.
// Nothing happens for an empty root id or without a source. Throws as
// RecalcTreeSums.
void RecalcTreeSumsFor(TdmPrg& prg, std::string_view rootId, std::string_view nodeId,
                       std::string_view objectId, std::string_view contractId,
                       const TSummableStatuses* source);

// The same inside the caller's transaction (read committed, writable),
// which it neither commits nor tries again: for a caller whose own change
// must land together with the roll-up (see InRollUpTransaction). The ids
// are trimmed and not empty. Throws EFbError.
void RecalcTreeSums(FbTransaction& tr, std::string_view rootId, const std::vector<int>& statuses);
void RecalcTreeSumsFor(FbTransaction& tr, std::string_view rootId, std::string_view nodeId,
                       std::string_view objectId, std::string_view contractId,
                       const std::vector<int>& statuses);

// Locks the root's row for the transaction (the first thing a roll-up
// does; a caller that writes rows of the tree before its roll-up calls it
// first, so that two such callers take turns instead of conflicting).
// Throws EFbError (a lock conflict while another transaction holds it).
void LockTreeRoot(FbTransaction& tr, std::string_view rootId);

// Runs `work` in one transaction of the module and commits it. A conflict
// with another transaction (IsLockConflict) rolls all of it back and runs it
// again, for a few seconds; then, and on any other error, the error is
// thrown and nothing of the work lands.
void InRollUpTransaction(TdmPrg& prg, const std::function<void(FbTransaction&)>& work);

// The steps on their own, each one transaction. Throw as RecalcTreeSums.
//
// Act and write-off amounts of one contract from its summable acts; the
// write-offs of a summable contract in status 107 are the amounts its acts
// do not cover, limited toward zero by the sign of the contract amount.
void RecalcContractActSums(TdmPrg& prg, std::string_view contractId, const std::vector<int>& statuses);
// The nine contract amounts of one node from its own summable contracts.
void RecalcObjectContractSums(TdmPrg& prg, std::string_view nodeId, const std::vector<int>& statuses);
// A section: its own contracts, the investment of its summable estimate
// documentations and the contract amounts of all its estimate
// documentations.
void RollUpSectionSums(TdmPrg& prg, std::string_view sectionId, const std::vector<int>& statuses);
// The root (its row locked first): its own and its sections' contracts, the
// investment of every summable estimate documentation of the tree and the
// contract amounts of all of them.
void RollUpRootSums(TdmPrg& prg, std::string_view rootId, const std::vector<int>& statuses);

// "<column> IN (?, ?, ...)" with one parameter per status, or a condition
// that matches nothing for an empty list. Only the count enters the text.
std::string StatusInCondition(std::string_view column, std::size_t count);

}  // namespace orven
