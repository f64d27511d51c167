#include "app/session_bases.h"

#include <algorithm>
#include <exception>

#include "app/machine_records.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "normbase/catalog/catalog_repoint.h"

namespace orven {

TSessionBaseRegistry::TSessionBaseRegistry(TBaseRegistry* registry, const std::string& group_id,
                                           const std::vector<TRegisteredBase>& extra) {
  if (registry != nullptr) {
    try {
      bases_ = registry->ListBases({kDmnNormBase, kDmnNormBaseAlt, kDmnReference, kDmnRegion});
      for (const TRegisteredBase& b : bases_) rights_[b.code] = registry->HostRights(group_id, b.code);
    } catch (const std::exception& e) {
      bases_.clear();
      rights_.clear();
      ShellServices().ShowMessage(T("Не удалось прочитать список баз") + ": " + e.what());
    }
  }
  for (const TRegisteredBase& b : extra) {
    const bool listed = std::any_of(bases_.begin(), bases_.end(),
                                    [&b](const TRegisteredBase& r) { return r.code == b.code; });
    if (!listed) bases_.push_back(b);
  }
}

std::vector<TRegisteredBase> TSessionBaseRegistry::ListBases(std::initializer_list<int> dmn_types) {
  std::vector<TRegisteredBase> rows;
  for (const TRegisteredBase& b : bases_)
    if (std::find(dmn_types.begin(), dmn_types.end(), b.dmn_type) != dmn_types.end()) rows.push_back(b);
  return rows;
}

std::string TSessionBaseRegistry::HostRights(std::string_view /*group_id*/, std::string_view base_code) {
  const auto it = rights_.find(base_code);
  return it == rights_.end() ? std::string("r") : it->second;
}

TSessionBases::TSessionBases(TSessionBasesParams params)
    : registry_(params.registry, params.services.WithDefaults().user_group_id(), params.demo_bases),
      controller_(params.services, registry_),
      catalog_(CatalogLookupServicesFor(controller_)),
      refresh_(RateItemRefreshServicesWithBases(controller_)),
      replacements_(ResourceReplacementServicesOf(controller_)),
      series_(SeriesServicesOf(controller_)) {
  controller_.OpenDatabases();
}

}  // namespace orven
