#pragma once
// Derived formulas: after a first calculation pass, the fixed amounts of an
// additional-cost list become shares of a running total of the summary (or
// of one of its columns), so that the next pass follows the estimate; items
// the second pass must not count are switched off, chosen amounts frozen
// into constant formulas, and the contract-total formulas rebuilt from the
// list's contract settings. Also the test whether a list needs that second
// pass at all.

#include <array>
#include <string>
#include <string_view>

#include "calc/dopz/summary_kind.h"
#include "core/expr/parametr.h"
#include "model/dopz/dop_zatrat.h"
#include "model/dopz/dop_zatrat_list.h"

namespace orven {

class TKvDocument;

// What the derivations ask of the document: its summary kind (chapter
// ranges and running-total names), the level of its additional-cost rules
// and whether it uses the new pricing rules.
struct TDeriveContext {
  const TTipSvCom& kind;
  int optionsVersion = 0;
  bool usesNewMethod = false;

  int LastEstimateChapter() const { return kind.ObjectChapters; }
  int FirstExtraChapter() const { return kind.AdditionalCostsPosition; }
  int LastExtraChapter() const { return kind.LastPosition; }
  // The running total up to chapter n; empty when the kind has none.
  std::string RunningTotal(int n) const { return kind.GetRunningTotalName(n); }
};

// The sums of the items placed in the estimate chapters (below the first
// extra chapter): 26 columns, three further columns and the total.
struct TEarlySums {
  std::array<double, kSvodColumnCount> columns{};
  std::array<double, kDopColumnCount - kSvodColumnCount> further{};
  double total = 0;
};
TEarlySums EarlyChapterSums(const DopZatratList& list, const TDeriveContext& context);

// Every character a blank, non-breaking blank, digit or one of ()*+,-./.
bool IsConstantText(std::string_view text);
// Whether the item's cost columns come from constants (see the header of
// the file); `strict`: an item without statements has none.
bool HasFixedAmounts(const TDopZatrat& item, bool strict);
bool IsWholeCostInOther(const TDopZatrat& item);
bool IsFreightCode(std::string_view code);
bool IsLabourShareCode(std::string_view code, bool adminOnly);

// The item's amounts as shares of the base's columns; false (and the item
// unchanged but for an empty Expr) when the base lacks a column the item
// has. With an early-sums object the base is reduced by it.
bool DeriveShareFormula(const Parametr& variables, TDopZatrat& item, const std::string& base, bool adminOnly,
                        const TEarlySums* subtract);
// Every column as a share of the same column of the base (ПР of the bare base).
bool DeriveColumnShareFormula(const Parametr& variables, TDopZatrat& item, const std::string& base,
                              const TEarlySums* subtract);

bool DeriveFormulasOldMethod(DopZatratList& list, const Parametr& variables, const TDeriveContext& context,
                             int mode, bool keepMarked);
bool DeriveFormulasWithWinterSummer(DopZatratList& list, const Parametr& variables,
                                    const TDeriveContext& context, int mode, bool keepMarked);
bool DeriveFormulasByChapters(DopZatratList& list, const Parametr& variables, const TDeriveContext& context,
                              bool keepEarly, bool adminOnly, bool keepMarked);
bool DeriveFormulasFromEstimates(DopZatratList& list, const Parametr& variables,
                                 const TDeriveContext& context, bool keepEarly, bool adminOnly,
                                 bool keepMarked);
bool DeriveChapterShareFormulas(DopZatratList& list, const Parametr& variables,
                                const TDeriveContext& context);
void SwitchOffMarkedAndEstimateItems(DopZatratList& list, const Parametr& variables,
                                     const TDeriveContext& context);
void FreezeAmountsAsFormulas(DopZatratList& list);
void BuildContractTotalFormulas(DopZatratList& list, const Parametr& variables);
// The older method below rules level 3, else (freezing first under the new
// pricing rules) the chapter method; the contract totals once more.
bool DeriveFormulas(DopZatratList& list, const Parametr& variables, const TDeriveContext& context,
                    bool keepEarly, bool keepMarked, int mode);

// Whether the project calculation runs twice with derived formulas between.
bool NeedsRecalculation(const DopZatratList& list, const TDeriveContext& context);

}  // namespace orven
