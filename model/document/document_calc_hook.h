#pragma once
// How a document reaches the calculation: Calculate recalculates a document
// and its subtree into its cost accumulators and summary values,
// RefreshCostLineTable brings the cost-line table of the options in step with
// Totals, RecalcUserTotals recomputes the previous-period input of a
// subtree. The calculation area installs its driver at start-up; until then
// (headless tools, model tests) the default changes nothing.
//
// The context carries what stays the same for a whole recursion; the side
// products (component records, road-norm shares, the profit, administrative
// and individual tables) belong to the caller and are only appended to.

#include <cstdint>
#include <string>

#include "core/util/service_slot.h"
#include "model/services/job_context.h"

namespace orven {

class TKvDocument;
class TCollectionRasc;
class TCurParam;
class _TKvCollectionRascCompSuper;
class _TCollectionOfDouble;

// The profit, administrative and individual additional-cost tables of a
// summary (the additional-cost subsystem fills them). The driver says when
// an item is made, merged or appended; the default keeps nothing, so a
// calculation without that subsystem only leaves the tables out.
class TIndividualTablesBuilder {
 public:
  virtual ~TIndividualTablesBuilder() = default;
  // A profit and an administrative item of a local estimate made from its
  // collection and appended to their lists.
  virtual void AppendFromCollection(TKvDocument& /*doc*/, TCollectionRasc& /*collection*/,
                                    const TCurParam& /*params*/) {}
  // A parent's individual item (flagged when its chapter equals the limit)
  // is started; it collects its children's items.
  virtual void StartIndividualItem(TKvDocument& /*doc*/, bool /*flagged*/) {}
  // A parent's profit and administrative items are started.
  virtual void StartProfitItems(TKvDocument& /*doc*/) {}
  // The child's profit and administrative entries merged into the parent's.
  virtual void MergeProfitItems(TKvDocument& /*parent*/, TKvDocument& /*child*/) {}
  // The child's individual entry merged into the parent's item.
  virtual void MergeIndividualItem(TKvDocument& /*parent*/, TKvDocument& /*child*/) {}
  // The parent's started items appended to their lists.
  virtual void AppendProfitItems(TKvDocument& /*doc*/) {}
  virtual void AppendIndividualItem(TKvDocument& /*doc*/) {}
  // A profit and an administrative item made from the document's individual
  // norms and its accumulator (costs set by hand), appended.
  virtual void AppendFromNorms(TKvDocument& /*doc*/, const TCurParam& /*params*/) {}
  // An individual item made from the document's options and accumulator
  // with the cost digits, appended.
  virtual void AppendFromDocument(TKvDocument& /*doc*/, int /*costDigits*/, bool /*flagged*/) {}
};

// The values that stay the same for a whole calculation of a subtree.
struct TDocumentCalcContext {
  // Launch complex; 0 = all, otherwise only documents of that complex are
  // calculated from their rate items.
  std::int32_t ComplexFilter = 0;
  // With EcologyOnly and not EcologyAll only documents whose ecology mark
  // is above 0 pass.
  bool EcologyOnly = false;
  bool EcologyAll = false;
  // Estimates for the purchase of equipment (kind 12) are calculated only
  // with this on.
  bool WithEquipmentEstimates = true;
  // The rate items are not renumbered before the calculation.
  bool KeepNumbering = false;
  // With UnloadCollections on, collections loaded by this calculation are
  // freed afterwards.
  bool FreeLoadedCollections = false;
  // The job's own context: the driver shows each document's text, advances
  // once per document, stops before the next document once the job is
  // cancelled and names the documents that failed to its message sink.
  // None = NoJob().
  TJobContext* Job = nullptr;
  // Chapter bound of the individual additional-cost items and of the
  // roll-up of children into parents.
  std::int32_t ChapterLimitSurcharges = 9;
  // Chapter bound of the profit and administrative items.
  std::int32_t ChapterLimitProfit = 9;
  TIndividualTablesBuilder* IndividualTables = nullptr;
  // Receives component records (collection 1) when given.
  _TKvCollectionRascCompSuper* Components = nullptr;
  // Receives the two road-norm values of every calculated local estimate
  // under its Id (winter "ZIMA", summer "LETO" appended).
  _TCollectionOfDouble* RoadNormShares = nullptr;
  // The equipment column (ОБ) of the column totals is filled.
  bool WithEquipmentColumn = true;
  // The overhead columns are filled for every document, not only above the
  // summary kind's chapter limit.
  bool WithOverheadColumns = false;
};

class TDocumentCalcHook {
 public:
  virtual ~TDocumentCalcHook() = default;
  // Default: nothing is calculated.
  virtual void Calculate(TKvDocument& /*doc*/, const TCurParam& /*params*/,
                         const TDocumentCalcContext& /*context*/) {}
  virtual void RefreshCostLineTable(TKvDocument& /*doc*/, const TCurParam* /*params*/) {}
  virtual void RecalcUserTotals(TKvDocument& /*doc*/, const TCurParam& /*params*/) {}
};

TServiceSlot<TDocumentCalcHook>& DocumentCalcHookSlot();
// The installed hook, or the default. Never throws.
inline TDocumentCalcHook& DocumentCalcHook() { return DocumentCalcHookSlot().Get(); }
// Installs the calculation driver (calc's DocumentCalculation()).
using TDocumentCalcHookScope = TServiceScope<TDocumentCalcHook, &DocumentCalcHookSlot>;

// TKvDocument.Calculate: the document and its subtree recalculated. A
// failure in the document itself passes to the caller; failures of
// children are kept inside the calculation.
void Calculate(TKvDocument& doc, const TCurParam& params, const TDocumentCalcContext& context);
// TKvDocument.RefreshCostLineTable: nothing without parameters.
void RefreshCostLineTable(TKvDocument& doc, const TCurParam* params);
// TKvDocument.RecalcUserTotals.
void RecalcUserTotals(TKvDocument& doc, const TCurParam& params);

}  // namespace orven
