#pragma once
// The calculation passes of a section of a local estimate: each prices the
// rate items of the section tree and sums them, section by section, into
// the sections' accumulators (Totals); and the walks that hand the items to
// a statement's price set (resource gathering).
//
// Walks: entries in list order, nested sections where they stand. An
// inactive (deleted or excluded) section is still walked so that its items
// are priced (to zero) and, when it is excluded, excluded with it, but its
// accumulator stays clear and it adds nothing to its parent; inactive items
// add nothing. A section with FNadzem value 4 adds only its returnable part.
//
// The passes keep their scratch accumulators (one per section being
// calculated) between calls and allocate nothing per item.

#include <cstdint>
#include <functional>
#include <string>

namespace orven {

class Parametr;
class TCollectionRasc;
class TCurParam;
struct TCalcParams;
class TKvRascenka;
class TZatratNakop;
class _TKvTechReportColl;

// What every pass hands through to the item cost routine; the same for a
// whole calculation.
struct TSectionCalcContext {
  int Mode = 0;                   // the item routine's mode (-100: items of the first flag only)
  bool Proportional = false;      // quantities in proportion to the section's first item
  bool ReuseUnitAmounts = false;  // keep the unit amounts of an earlier pass
  bool AllowZero = false;
  int VolumeMode = 0;             // 2 remaining work, 3 work done and before, other: planned
  Parametr* Variables = nullptr;  // the document's global formula variables, or none
  bool ForceReturnRule = false;
};

// The four context values of the quick pass (the overhead taken per volume
// with the road-works norms given explicitly) and the project's further
// surcharge coefficient (in percent; it takes the place of coefficient 93).
struct TQuickContext {
  bool PerVolume = false;
  bool UseExplicitNorms = false;
  double ExplicitNorm1 = 0;
  double ExplicitNorm2 = 0;
  double FurtherCoefficient = 0;
};

// Chooses the items the quick pass prices; empty: every item.
using TItemPredicate = std::function<bool(const TKvRascenka&)>;

// The full calculation: every item priced (TKvRascenka.ComputeCost) and
// added into its section's accumulator, each section's accumulator finished
// and added into its parent's. `techReport` (optional) receives the items'
// technical reports. Returns the or of the item results. Never throws for
// odd amounts; exceptions of the installed services pass through.
int CalculateTotals(TCollectionRasc& section, const TCurParam& params, const TSectionCalcContext& ctx,
                    _TKvTechReportColl* techReport = nullptr);
// The summer pass: the items' first local-estimate pass; no technical report.
int CalculateTotalsPass1(TCollectionRasc& section, const TCurParam& params, const TSectionCalcContext& ctx);
// The winter pass: the items' second local-estimate pass.
int CalculateTotalsPass2(TCollectionRasc& section, const TCurParam& params, const TSectionCalcContext& ctx);
// The quick total over the items `only` accepts; nothing (0) when the
// commercial-index switch of the parameters is on.
int CalculateTotalsQuick(TCollectionRasc& section, const TCurParam& params, const TSectionCalcContext& ctx,
                         const TQuickContext& quick, const TItemPredicate& only = {});

// The same passes with the engine's parameters already filled. The forms
// above fill them once per call from TCurParam without wage grade tables or
// services; a caller that has those (the document driver) fills a
// TCalcParams once and calls these.
int CalculateTotals(TCollectionRasc& section, const TCalcParams& params, const TSectionCalcContext& ctx,
                    _TKvTechReportColl* techReport = nullptr);
int CalculateTotalsPass1(TCollectionRasc& section, const TCalcParams& params, const TSectionCalcContext& ctx);
int CalculateTotalsPass2(TCollectionRasc& section, const TCalcParams& params, const TSectionCalcContext& ctx);
int CalculateTotalsQuick(TCollectionRasc& section, const TCalcParams& params, const TSectionCalcContext& ctx,
                         const TQuickContext& quick, const TItemPredicate& only = {});

// ---- resource gathering ---------------------------------------------------

// One merged line of an estimate comparison: consecutive lines of a position.
struct TComparisonRecord {
  std::string Obosnov, Name, Size, DisplayCode, Guid, DocumentText;
  double Volume = 0, VolumePerformed = 0, Ostatok = 0;
  double Vsego[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  double UnitCost[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
  std::int32_t Num = 0;
  bool NegativeQuantity = false;
};

// Where gathering puts what it finds. The price set is not built yet: the
// driver hands one of these (the default keeps nothing).
class TResourceSink {
 public:
  virtual ~TResourceSink() = default;
  // The item's resources for a statement (GatherResources).
  virtual void AddItemResources(const TKvRascenka& /*item*/, const TCurParam& /*params*/) {}
  // The item's materials; `alt` for the winter material list.
  virtual void AddItemMaterials(const TKvRascenka& /*item*/, const TCurParam& /*params*/, bool /*alt*/) {}
  // A copy of the item's transport model is wanted (name and code with it).
  virtual void AddTransportModel(const TKvRascenka& /*item*/) {}
  // A closed comparison record.
  virtual void AddComparisonRecord(const TComparisonRecord& /*record*/) {}
};

struct TGatherOptions {
  int StatementMode = 0;       // modes other than 0, 1 and 4 build comparison records
  bool WithEquipment = false;  // comparison records include equipment kinds of works
  int ComparisonMode = 0;      // 1: mark records of negative quantity
  bool ByPerformed = false;    // the quantity a comparison record tests
  std::string DocumentText;    // the document's text on each comparison record
};

// Every rate item of an active section tree (inactive sections are skipped
// with their content) goes to the sink; nested sections with FNadzem value 4
// too. Comparison records as the statement mode asks.
void GatherResources(const TCollectionRasc& section, TResourceSink& sink, const TCurParam& params,
                     const TGatherOptions& options = {});
// Materials of an active section tree whose FNadzem value 4 is clear (summer
// list; GatherMaterialsAlt the winter list); items whose material option
// holds give their transport model.
void GatherMaterials(const TCollectionRasc& section, TResourceSink& sink, const TCurParam& params);
void GatherMaterialsAlt(const TCollectionRasc& section, TResourceSink& sink, const TCurParam& params);

// ---- rounded section totals ----------------------------------------------

// The cost base of a section's accumulator in the summary of volumes and
// costs (its all wages: cells 0, 4, 7, 10 and 266 of the totals block), and
// the rounded amount stored in the accumulator (the five-day payment with
// its contribution, cell 556 of the totals block).
double SectionCostBase(const TZatratNakop& totals);
double& SectionRoundedAmount(TZatratNakop& totals);
// Rounds the amount of every nested section and spreads the difference to
// this section's own amount over them.
void SectionRoundedTotal(TCollectionRasc& section, const TCurParam& params);
void SectionRoundedTotal(TCollectionRasc& section, int moneyDigits);
void ClearSectionRoundedTotals(TCollectionRasc& section);

}  // namespace orven
