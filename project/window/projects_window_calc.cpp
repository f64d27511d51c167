// The project window's recalculations: the open estimate alone, or the
// whole project with its summary.
#include "calc/document/document_calc.h"
#include "calc/engine/calc_params.h"
#include "calc/engine/cur_param_bridge.h"
#include "calc/summary/road_norms.h"
#include "calc/summary/summary_calc.h"
#include "core/expr/parametr.h"
#include "model/document/document_services.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/dopz/avto_dor.h"
#include "model/params/cur_param.h"
#include "model/profile/user_profile.h"
#include "prices/params/price_parts.h"
#include "project/window/projects_window.h"

namespace orven {

bool TProjectsWindow::RecalculatesWholeProject() const {
  // With the project's totals under the estimate, an edit recalculates the
  // project, unless the program runs without calculation.
  return UserProfile().ShowFooterNew && !DocumentServices().UnloadCollections;
}

void TProjectsWindow::RecalculateProject(bool full) {
  if (!FProject) return;
  // The road-works, special-regime, classifier and act routes are not built
  // yet: every project takes the summary route.
  RecalculateDocuments(full);
}

void TProjectsWindow::RecalculateDocuments(bool full) {
  if (!FProject) return;
  if (!full && !UserProfile().AutoClc) return;
  TKvDocument& root = FProject->Root();
  TProjectOptions& options = FProject->Options();
  TCalcParams engine;
  FillCalcParams(engine, *FCurParam, GradesOf(*FCurParam));
  engine.Prices = PriceServicesOf(*FCurParam);
  TDocumentCalcRun run;
  run.Engine = &engine;
  run.Context.KeepNumbering = true;
  // The summary's generated lines go into a working copy of the list.
  options.WorkDopZatrat.Assign(options.DopZatrat);
  Parametr table;
  TSummaryRun summary;
  summary.Document = &root;
  summary.List = &options.WorkDopZatrat;
  summary.Table = &table;
  summary.Params = FCurParam.get();
  summary.IncludeEquipment = options.IncOborud;
  summary.CalculateDocuments = [this, &run](TKvDocument& d) { CalculateDocument(d, *FCurParam, run); };
  if (FCurParam->RoadRepair) {
    TAvtoDor norms;
    norms.LoadFromRun(options.AvtoDor);
    summary.RoadNormTable = RoadNormTableOf(norms);
  }
  CalculateSummary(summary);
  FSummaryLines = SummaryTotalLines(options.WorkDopZatrat);
}

void TProjectsWindow::Calculate() {
  if (FViewMode == kViewEstimate)
    RecalculateCurrentDocument();
  else if (FViewMode == kViewDocumentTree)
    RecalculateProject(true);
}

}  // namespace orven
