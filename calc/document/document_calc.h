#pragma once
// The document calculation driver: recalculates a document and its subtree.
// Local estimates are priced through the section passes (winter, summer,
// main) of their rate-item collections; the accumulators are rolled up from
// the leaves to the given document and turned into the summary values the
// options keep (cost-line table, column totals, kind values). Documents whose
// costs are set by hand take them from their explicit cost table. The summary
// estimate with its additional-cost list is not part of this driver; the
// summary calculation uses CalculateWithCollection for its local estimates.
//
// DocumentCalculation(), installed with TDocumentCalcHookScope, makes the
// model's Calculate, RefreshCostLineTable and RecalcUserTotals reach this
// driver.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "calc/section/section_calc.h"
#include "calc/summary/road_norms.h"
#include "model/document/document_calc_hook.h"

namespace orven {

class TKvDocument;
class TCollectionRasc;
class TCurParam;
class THProperties;
struct TCalcParams;
class TZatratNakop;
class TItogoUserInputPred;

// A document of the subtree that could not be read or calculated (a damaged
// collection blob, a failing service). It keeps what it had reached and its
// parent rolled that up, so its totals and those of every document above it
// are incomplete.
struct TDocumentCalcFailure {
  TKvDocument* Document = nullptr;
  std::string Error;
};

// A calculation of a subtree: the model's context plus what only callers in
// this area hand in.
struct TDocumentCalcRun {
  TDocumentCalcContext Context;
  // Gathers the resources of the passes when given.
  TResourceSink* PriceSet = nullptr;
  // 0 main pass only, 1 winter only, 2 summer only, 3 all three.
  int PriceSetPasses = 0;
  // Handed unchanged to the gathering routines and to the section passes.
  TGatherOptions Gathering;
  TSectionCalcContext Section;
  // The engine's parameters (wage grades, definition norms) when the caller
  // has them filled; otherwise they are made from TCurParam without grade
  // tables.
  const TCalcParams* Engine = nullptr;
  // Called for every local estimate whose rate items the run priced, after
  // its passes and before its collection may be freed, with the engine's
  // parameters of the run: a caller pours the items into a price set of its
  // own (the estimate's resource statement). What it throws ends the
  // estimate as a failure of the run.
  std::function<void(TKvDocument& estimate, TCollectionRasc& collection, const TCalcParams& engine)>
      EstimateCalculated;
  // Filled by CalculateDocument (emptied at its start) with the documents
  // below the given one that failed, in the order they were met. A caller
  // that stores results stores none of this calculation unless it is empty.
  std::vector<TDocumentCalcFailure> Failures;
  // Set by CalculateDocument when the job (Context.Job) was cancelled: the
  // documents not reached were left as they were and their parents rolled
  // up without them, so nothing of this calculation may be stored either.
  bool Cancelled = false;
};

// One line per failure: "Документ не рассчитан: <number> <name> (<id>):
// <error>" (texts through T()).
std::string DocumentCalcFailureText(const std::vector<TDocumentCalcFailure>& failures);

// What the driver asks of subsystems that are not part of the calculation
// proper. The defaults stand for a project without road norms, classifier
// filters or formula texts.
class TDocumentCalcServices {
 public:
  virtual ~TDocumentCalcServices() = default;
  // The two road-works norms for the labour and direct costs of an
  // estimate (LookupAvtoDorNorms over the parameters' norm table). Default:
  // false, no table, so no road-norm quick total is run.
  virtual bool RoadNorms(const TCurParam& /*params*/, double /*labour*/, double /*directCost*/,
                         double& /*norm1*/, double& /*norm2*/) const {
    return false;
  }
  // The share of the document in the classifier filter: mode 1 its
  // ClassifierSet in the first filter set, mode 2 its ClassifierSetEdit in
  // the second. Default 1.
  virtual double ClassifierShare(TKvDocument& /*doc*/, int /*mode*/, const TCurParam& /*params*/) const {
    return 1.0;
  }
  // The text of the first item of the first filter set ("*", "**", ...);
  // empty when there is none.
  virtual std::string FirstFilterItem(const TCurParam& /*params*/) const { return {}; }
  // The explanation texts of an accumulator with a coefficient set.
  // Default: none are built.
  virtual void BuildFormulaTexts(TZatratNakop& /*totals*/, const THProperties& /*coefficients*/,
                                 const TCurParam& /*params*/) const {}
};

TServiceSlot<TDocumentCalcServices>& DocumentCalcServicesSlot();
// Installed services or the defaults.
inline TDocumentCalcServices& DocumentCalcServices() { return DocumentCalcServicesSlot().Get(); }
using TDocumentCalcServicesScope = TServiceScope<TDocumentCalcServices, &DocumentCalcServicesSlot>;

// The driver behind the model's TDocumentCalcHook; install it with
// TDocumentCalcHookScope. It keeps no state, so one serves every thread.
TDocumentCalcHook& DocumentCalculation();

// Recalculates the document and its subtree. A failure of the document
// itself (a damaged collection blob: EReadError; a failing service) passes
// to the caller. A failure of a child does not stop the others: the child
// keeps what it had reached (so that the other documents can still be
// shown), the failure goes into run.Failures, and the failed documents are
// named to the job's message sink (Context.Job) once the walk ends. A job
// cancelled between documents ends the walk early (run.Cancelled).
// In a project's tree the run raises one change event for the document,
// whole subtree (model/document/project.h), also when it fails.
void CalculateDocument(TKvDocument& doc, const TCurParam& params, TDocumentCalcRun& run);
inline void CalculateDocument(TKvDocument& doc, const TCurParam& params,
                              const TDocumentCalcContext& context) {
  TDocumentCalcRun run;
  run.Context = context;
  CalculateDocument(doc, params, run);
}

// A local estimate whose collection the caller has at hand (the summary
// calculation): the three passes on that collection with the caller's
// proportional switch, no renumbering, no filters, no children, nothing
// freed. Throws what the passes throw.
struct TCollectionCalcArgs {
  TIndividualTablesBuilder* Tables = nullptr;
  std::int32_t ChapterLimit = 9;
  _TCollectionOfDouble* RoadNormShares = nullptr;
  bool WithEquipmentColumn = true;
  bool WithOverheadColumns = false;
  TResourceSink* PriceSet = nullptr;
  TGatherOptions Gathering;
  TSectionCalcContext Section;  // Proportional is taken from below
  bool Proportional = false;
  const TCalcParams* Engine = nullptr;  // as TDocumentCalcRun::Engine
};
void CalculateWithCollection(TKvDocument& doc, TCollectionRasc& collection, const TCurParam& params,
                             const TCollectionCalcArgs& args);

// The cost-line table refreshed from Totals, for a document included in
// calculation, not deleted and with Calculated on; nothing without
// parameters.
void RefreshCostLineTableNow(TKvDocument& doc, const TCurParam* params);
// The previous-period input of the subtree recomputed.
void RecalcUserTotalsNow(TKvDocument& doc, const TCurParam& params);

// ---- pieces with their own tests ------------------------------------------

// The value v of block b of the accumulator read as one array of doubles
// (567 per block): blocks 0-8 are the work kinds; block 9 value 2.. holds the
// equipment rows, value 44.. the totals block; block 11 value 52 is the
// equipment total's ALLOBV. Throws std::out_of_range for a place that holds
// no amount.
double& NakopValue(TZatratNakop& totals, int block, int value);
double NakopValue(const TZatratNakop& totals, int block, int value);

// The work-kind block of a cost line of the options (-1 for lines 2, 7 and
// 10, which have none).
int CostLineBlock(int line);

// The previous-period results: entered values times the row coefficients
// (each coefficient text evaluated, 4 decimals), columns 2, 5 and 9 rounded
// to the labour digits, the others to the cost digits.
void ComputePreviousPeriod(TItogoUserInputPred& input, int costDigits, int labourDigits);
// A child's results added into the parent's, each sum rounded the same way.
void AddPreviousPeriod(TItogoUserInputPred& target, const TItogoUserInputPred& source, int costDigits,
                       int labourDigits);

// Corrects three rounded parts so that they add up to the rounded sum: the
// difference goes to the part largest in absolute value (the first of
// equals).
void SpreadRoundingRemainder(double& a, double& b, double& c, double roundedSum);

}  // namespace orven
