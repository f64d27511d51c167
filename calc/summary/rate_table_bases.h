#pragma once
// The bases of the norm tables a summary chapter's formulas read (profit,
// administrative costs, temporary buildings, winter and summer rises),
// taken from the named totals built so far, and the step that hands them
// to the tables before the chapter's items are evaluated. The tables
// compute and publish their own variables (ПРИБЫЛЬ6, АДМИН6, ВРЕМ6,
// ВРЕМ6СМ, ЗИМА6, ЛЕТО6); the summary reaches them through
// TChapterRateTables, whose defaults publish nothing.

#include <array>
#include <string>

#include "calc/dopz/summary_kind.h"
#include "core/expr/parametr.h"
#include "model/dopz/dop_zatrat_list.h"
#include "model/params/cur_param.h"

namespace orven {

struct TProfitTableBase {
  double TotalLabour = 0;
  std::array<double, 4> KindLabour{};  // construction, installation, mining, commissioning
  double DesignLabour = 0;
  double WorksLabour = 0;
  double WorksCommissioningLabour = 0;
  double WorksCost = 0;
  bool operator==(const TProfitTableBase&) const = default;
};

struct TAdminTableBase {
  double TotalLabour = 0;
  double WorksLabour = 0;
  double WorksCommissioningLabour = 0;
  bool operator==(const TAdminTableBase&) const = default;
};

// A running total without equipment and other costs, its mining-face
// amounts and the direct labour ПРЯМЫЕ_ТРУДС, ПРЯМЫЕ_ТРУДМ, ПРЯМЫЕ_ТРУДГ,
// ПРЯМЫЕ_ТРУДП, ПРЯМЫЕ_ЗАБОЙ_ТРУДГ.
struct TRiseTableBase {
  std::array<double, 26> Columns{};
  std::array<double, 3> Mining{};
  std::array<double, 5> DirectLabour{};
  bool operator==(const TRiseTableBase&) const = default;
};

// Work kinds 0..3 whose bit is set in `leftOut` (the works done by the
// customer's own forces) stay out of the labour.
TProfitTableBase ProfitTableBase(const Parametr& variables, const TTipSvCom& kind, std::uint32_t leftOut);
TAdminTableBase AdminTableBase(const Parametr& variables, const TTipSvCom& kind, std::uint32_t leftOut);
TRiseTableBase RiseTableBase(const Parametr& variables, const std::string& runningTotal);

// The norm tables of one summary calculation.
class TChapterRateTables {
 public:
  virtual ~TChapterRateTables() = default;
  // `profitItem` is the list's ПРИБ item (nullptr without one).
  virtual void CalcProfit(const TProfitTableBase&, const TDopZatrat* /*profitItem*/, int /*digits*/,
                          Parametr&) {}
  virtual void CalcAdmin(const TAdminTableBase&, int /*digits*/, Parametr&) {}
  struct TRisesOn {
    bool Temporary = false;
    bool Winter = false;
    bool Summer = false;
  };
  // Marks the documents whose subtrees share one set of individual rates.
  virtual void MarkCommonRateDocuments(TRisesOn) {}
  virtual void CalcTemporaryBuildings(const TRiseTableBase&, int /*digits*/, Parametr&) {}
  virtual void CalcWinterAndSummer(const TRiseTableBase&, int /*winterDigits*/, int /*summerDigits*/,
                                   Parametr&) {}
};

struct TRateTablesStep {
  int Chapter = 0;
  int DefaultDigits = 2;
  bool NoProfitAndAdmin = false;
  // Some document of the summed subtree that is calculated is an estimate
  // of temporary buildings.
  bool HasTemporaryBuildingsEstimate = false;
};
struct TRateTablesDigits {
  int Digits = 2;
  int SummerDigits = 2;
};

// Before the totals chapter the profit and administrative bases, before
// the temporary-buildings chapter its base (when an item or an estimate
// needs it, or without a list), before the chapter of other works the
// winter and summer base. `list` may be nullptr (every item absent).
TRateTablesDigits PrepareChapterRateTables(const TRateTablesStep& step, const TTipSvCom& kind,
                                           const TCurParam& params, const DopZatratList* list,
                                           Parametr& variables, TChapterRateTables& tables);

}  // namespace orven
