#include "project/ui/estimate_targets_adapter.h"

#include <QCoreApplication>

#include "app/ui/main_form.h"
#include "project/ui/fm_projects.h"

namespace orven {

TProjectEstimateTarget::TProjectEstimateTarget(TMainForm& main, TfmProjects& window)
    : main_(main), window_(&window) {}

int TProjectEstimateTarget::GetCurrentDocumentKind() const {
  return window_ ? window_->Window().GetCurrentDocumentKind() : 0;
}

std::string TProjectEstimateTarget::GetCaptionText() const {
  return window_ ? window_->Window().GetCaptionText() : std::string();
}

int TProjectEstimateTarget::AddNormFromBase(const TAddNormRequest& request, std::int32_t& itemId) {
  if (!window_) return 0;
  TNormToInsert norm;
  norm.Code = request.code;
  norm.Name = request.name;
  norm.Unit = request.unit;
  norm.Region = request.region;
  norm.Kind = request.rowKind;
  const int added = window_->Window().AddNormFromBase(norm, itemId);
  if (added > 0) window_->RefreshView();
  return added;
}

std::intptr_t TProjectEstimateTarget::Send(int message, std::intptr_t wparam, std::intptr_t lparam) {
  if (!window_) return 0;
  TWindowMessageEvent event(message, wparam, lparam);
  QCoreApplication::sendEvent(window_.data(), &event);
  return event.Result;
}

void TProjectEstimateTarget::Activate() {
  if (window_) main_.ActivateWindow(window_.data());
}

std::vector<TEstimateTarget*> TProjectEstimateTargets::Windows() {
  targets_.clear();
  std::vector<TEstimateTarget*> windows;
  for (int i = 0; i < main_.WindowCount(); ++i) {
    auto* project = qobject_cast<TfmProjects*>(main_.WindowByIndex(i));
    if (project == nullptr) continue;
    targets_.push_back(std::make_unique<TProjectEstimateTarget>(main_, *project));
    windows.push_back(targets_.back().get());
  }
  return windows;
}

}  // namespace orven
