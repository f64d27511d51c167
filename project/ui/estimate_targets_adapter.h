#pragma once
// The project windows of the main window as the normative-base window's
// estimate targets: it asks them the open document's kind and caption,
// hands them rates one at a time (AddNormFromBase) and sends them the
// paste and insert messages.

#include <QPointer>
#include <memory>
#include <vector>

#include "normbase/basewindow/estimate_targets.h"

namespace orven {

class TMainForm;
class TfmProjects;

class TProjectEstimateTarget : public TEstimateTarget {
 public:
  TProjectEstimateTarget(TMainForm& main, TfmProjects& window);
  int GetCurrentDocumentKind() const override;
  std::string GetCaptionText() const override;
  int AddNormFromBase(const TAddNormRequest& request, std::int32_t& itemId) override;
  std::intptr_t Send(int message, std::intptr_t wparam, std::intptr_t lparam) override;
  void Activate() override;

 private:
  TMainForm& main_;
  QPointer<TfmProjects> window_;
};

// The targets of the main window's project windows, in window order. The
// pointers stay valid until the next call.
class TProjectEstimateTargets {
 public:
  explicit TProjectEstimateTargets(TMainForm& main) : main_(main) {}
  std::vector<TEstimateTarget*> Windows();

 private:
  TMainForm& main_;
  std::vector<std::unique_ptr<TProjectEstimateTarget>> targets_;
};

}  // namespace orven
