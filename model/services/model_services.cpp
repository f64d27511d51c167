// The installed services of the higher areas and their headless defaults.

#include <atomic>
#include <utility>

#include "model/services/classifiers.h"
#include "model/services/printed_forms.h"
#include "model/services/projects_services.h"
#include "model/services/settings_services.h"
#include "model/services/shell_services.h"

namespace orven {
namespace {

// Installed once at start-up on the main thread; read from collection
// workers too, hence atomic.
template <typename T>
T& Installed(const std::atomic<T*>& slot) {
  static T fallback;
  T* p = slot.load(std::memory_order_acquire);
  return p != nullptr ? *p : fallback;
}

std::atomic<TShellServices*> gShell{nullptr};
std::atomic<TSettingsServices*> gSettings{nullptr};
std::atomic<TProjectsDataServices*> gProjects{nullptr};
std::atomic<TClassifierServices*> gClassifiers{nullptr};

TPrintedFormsFactory& PrintedFormsFactorySlot() {
  static TPrintedFormsFactory factory;
  return factory;
}

}  // namespace

TShellServices& ShellServices() { return Installed(gShell); }
void SetShellServices(TShellServices* services) { gShell.store(services, std::memory_order_release); }

TSettingsServices& SettingsServices() { return Installed(gSettings); }
void SetSettingsServices(TSettingsServices* services) {
  gSettings.store(services, std::memory_order_release);
}

TProjectsDataServices& ProjectsDataServices() { return Installed(gProjects); }
void SetProjectsDataServices(TProjectsDataServices* services) {
  gProjects.store(services, std::memory_order_release);
}

TClassifierServices& ClassifierServices() { return Installed(gClassifiers); }
void SetClassifierServices(TClassifierServices* services) {
  gClassifiers.store(services, std::memory_order_release);
}

std::unique_ptr<TPrintedForms> CreatePrintedForms() {
  const auto& factory = PrintedFormsFactorySlot();
  if (factory) {
    if (auto made = factory()) return made;
  }
  return std::make_unique<TPrintedForms>();
}

void SetPrintedFormsFactory(TPrintedFormsFactory factory) { PrintedFormsFactorySlot() = std::move(factory); }

}  // namespace orven
