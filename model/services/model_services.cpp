// The slots of the services the model is handed from the areas above it.

#include <memory>

#include "model/services/classifiers.h"
#include "model/services/document_list_source.h"
#include "model/services/job_context.h"
#include "model/services/printed_forms.h"
#include "model/services/projects_services.h"
#include "model/services/settings_services.h"
#include "model/services/shell_services.h"

namespace orven {

TServiceSlot<TShellServices>& ShellServicesSlot() {
  static TServiceSlot<TShellServices> slot;
  return slot;
}

TServiceSlot<TSettingsServices>& SettingsServicesSlot() {
  static TServiceSlot<TSettingsServices> slot;
  return slot;
}

TServiceSlot<TProjectsDataServices>& ProjectsDataServicesSlot() {
  static TServiceSlot<TProjectsDataServices> slot;
  return slot;
}

TServiceSlot<TClassifierServices>& ClassifierServicesSlot() {
  static TServiceSlot<TClassifierServices> slot;
  return slot;
}

TServiceSlot<TDocumentListSource>& DocumentListSourceSlot() {
  static TServiceSlot<TDocumentListSource> slot;
  return slot;
}

TServiceSlot<TPrintedFormsServices>& PrintedFormsServicesSlot() {
  static TServiceSlot<TPrintedFormsServices> slot;
  return slot;
}

std::unique_ptr<TPrintedForms> CreatePrintedForms() {
  if (auto made = PrintedFormsServicesSlot().Get().Create()) return made;
  return std::make_unique<TPrintedForms>();
}

TJobContext& NoJob() noexcept {
  // Stateless: every method is a no-op, so one instance serves every thread.
  static TJobContext none;
  return none;
}

}  // namespace orven
