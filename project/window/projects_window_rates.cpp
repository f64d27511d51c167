// The cells of the rate-item tree: texts, captions, what may be edited and
// how an accepted edit lands in the open estimate.
#include <exception>

#include "core/expr/evaluate_formula.h"
#include "core/text/text_util.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/profile/user_profile.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"
#include "model/services/shell_services.h"
#include "platform/text/format_float.h"
#include "project/window/projects_window.h"

namespace orven {

namespace {

// Summary lines are made by the calculation; nothing of them is typed.
constexpr std::uint8_t kPositionSummary = 7;
// The message window's warning icon.
constexpr int kWarningIcon = 0x30;

void Warn(const std::string& text) {
  ShellServices().ShowMessageBox(text, ShellServices().MessageCaption(), kWarningIcon);
}

}  // namespace

TRateItemFilter TProjectsWindow::RateItemContext() const {
  TRateItemFilter filter;
  filter.Words = FilterWords(FEstimateFilter);
  filter.ShowDeleted = FShowDeletedItems;
  if (FProject) {
    filter.Language = FProject->Options().FLanguage;
    filter.UnitCostDigits = FProject->Options().RounderVartistEdinica;
  }
  filter.LeadToUnit = UserProfile().Privedenie;
  return filter;
}

std::string TProjectsWindow::RateItemCellText(const TRateItemRow& row, int column) const {
  return orven::RateItemCellText(row, column, RateItemContext());
}

std::string TProjectsWindow::RateItemEditText(const TRateItemRow& row, int column) const {
  if (row.Item && column == kRascColVolume && !TrimText(row.Item->VolumeT).empty()) return row.Item->VolumeT;
  return RateItemCellText(row, column);
}

std::string TProjectsWindow::RateItemColumnCaption(int column) const {
  TRateItemCaptionContext context;
  if (const TKvDocument* root = ProjectRoot()) {
    context.act = root->Kind == kDocAct;
    context.contractType = FProject->Options().TipDogovornoy;
  }
  context.interfaceLanguage = ShellServices().InterfaceLanguage() == 0 ? 0 : 1;
  return orven::RateItemColumnCaption(column, context);
}

bool TProjectsWindow::CanEditRateCell(const TRateItemRow& row, int column) const {
  if (FReadOnly || !FCurrentDocument) return false;
  if (!row.Item || row.Item->IsDeleted()) return false;
  if (row.Item->TipRasc == kPositionSummary) return false;
  return column == kRascColVolume;
}

bool TProjectsWindow::dxTreeRascEditing(const TRateItemRow& row, int column) const {
  if (CanEditRateCell(row, column)) return true;
  if (FReadOnly) Warn(T("Редактирование запрещено"));
  return false;
}

bool TProjectsWindow::dxTreeRascEdited(const TRateItemRow& row, int column, const std::string& text) {
  if (!dxTreeRascEditing(row, column)) return false;
  TKvRascenka* item = row.Item;
  if (!SetRateItemVolume(*item, text)) return false;
  RecalculateCurrentDocument();
  FRateFocus = {nullptr, item};
  return true;
}

bool TProjectsWindow::SetRateItemVolume(TKvRascenka& item, std::string_view text) {
  if (FReadOnly || !FCurrentDocument) return false;
  double typed = 0;
  std::string error;
  bool plain = false;
  Parametr variables;
  if (Parametr* globals = DocumentGlobals(*FCurrentDocument); globals && globals->Count() > 0)
    variables.Assign(*globals);
  variables.SetValue("V", 1);
  if (!EvaluateFormula(text, variables, typed, error, plain)) {
    // The volume stays as it was; the user learns why.
    Warn(T("Ошибка в формуле объёма") + ": " + std::string(text) + "\n" + error);
    return false;
  }
  const bool lead = UserProfile().Privedenie;
  const double stored = StoredVolume(typed, item.Size, lead);
  // A formula is kept only where it gives the stored volume itself: one
  // typed in the unit's multiples would be evaluated again without the
  // division.
  const bool converted = StoredVolume(1.0, item.Size, lead) != 1.0;
  const std::string formula = plain || converted ? std::string() : std::string(TrimText(text));
  if (stored == item.VolumeUser && formula == item.VolumeT) return true;
  item.VolumeUser = stored;
  item.VolumeT = formula;
  FCurrentDocument->MarkListChanged();
  return true;
}

}  // namespace orven
