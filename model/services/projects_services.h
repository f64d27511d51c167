#pragma once
// What the model asks of the projects database module: the per-user list
// options kept in LISTOPTIONS. The default behaves as an empty database.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/util/service_slot.h"

namespace orven {

// List option kinds used by the model.
inline constexpr std::int32_t kListOptionPrintedForms = 9;

class TProjectsDataServices {
 public:
  virtual ~TProjectsDataServices() = default;

  // DANO of the user, project and kind; `defaultText` when there is no row.
  // Database failures propagate to the caller.
  virtual std::string GetListOption(std::string_view /*user*/, std::string_view /*projectId*/,
                                    std::string_view defaultText, std::int32_t /*kind*/) {
    return std::string(defaultText);
  }
  // Writes DANO (update or insert). The default stores nothing.
  virtual void SetListOption(std::string_view /*user*/, std::string_view /*projectId*/, std::int32_t /*kind*/,
                             std::string_view /*text*/) {}
};

TServiceSlot<TProjectsDataServices>& ProjectsDataServicesSlot();
inline TProjectsDataServices& ProjectsDataServices() { return ProjectsDataServicesSlot().Get(); }
using TProjectsDataServicesScope = TServiceScope<TProjectsDataServices, &ProjectsDataServicesSlot>;

}  // namespace orven
