#pragma once
// The normative bases of a session: the registered bases of the settings
// database and the demo bases, opened through one controller after the login
// and closed at the session's end. While it lives the controller is the
// session's (SessionBaseController) and the normative-base services of the
// rate items and the bulk changes answer from it; they are removed before
// the controller goes, so nothing is left pointing at a closed base.

#include <map>
#include <string>
#include <vector>

#include "app/base_services.h"
#include "normbase/controller/base_registry.h"
#include "normbase/controller/db_controller.h"
#include "normbase/controller/session_controller.h"

namespace orven {

// The registered bases read once at the session's start (the settings
// database is disconnected while the session runs): the registry's rows and
// the group's rights, then the bases of `extra` whose code it does not list.
// A registry that cannot be read is reported through the shell, and the
// extra bases alone are listed.
class TSessionBaseRegistry : public TBaseRegistry {
 public:
  TSessionBaseRegistry(TBaseRegistry* registry, const std::string& group_id,
                       const std::vector<TRegisteredBase>& extra);
  std::vector<TRegisteredBase> ListBases(std::initializer_list<int> dmn_types) override;
  // The group's letter read at the start; "r" for a base read without one.
  std::string HostRights(std::string_view group_id, std::string_view base_code) override;

 private:
  std::vector<TRegisteredBase> bases_;
  std::map<std::string, std::string, std::less<>> rights_;
};

struct TSessionBasesParams {
  // The settings database's registry (not owned, read in the constructor
  // only); nullptr: the extra bases alone.
  TBaseRegistry* registry = nullptr;
  std::vector<TRegisteredBase> demo_bases;
  // Connection settings, the user's group and rights.
  TNormBaseServices services;
};

class TSessionBases {
 public:
  // Opens the bases (TDBcontroller::OpenDatabases: a base that does not
  // open is reported and left out) and installs the services. Never throws
  // but std::bad_alloc.
  explicit TSessionBases(TSessionBasesParams params);
  // The services and the accessor first, then the bases close.
  ~TSessionBases() = default;
  TSessionBases(const TSessionBases&) = delete;
  TSessionBases& operator=(const TSessionBases&) = delete;

  TDBcontroller& Controller() { return controller_; }

 private:
  TSessionBaseRegistry registry_;
  TDBcontroller controller_;
  // Made after the controller and gone before it (members end in reverse).
  TSessionControllerScope accessor_{controller_};
  TCatalogLookupServices catalog_;
  TCatalogLookupServicesScope catalogScope_{catalog_};
  TRateItemRefreshServices refresh_;
  TRateItemRefreshServicesScope refreshScope_{refresh_};
  TResourceReplacementServices replacements_;
  TResourceReplacementServicesScope replacementsScope_{replacements_};
  TSeriesServices series_;
  TSeriesServicesScope seriesScope_{series_};
  TBaseCorrectionServices corrections_{controller_};
  TCorrectionBaseServicesScope correctionsScope_{corrections_};
};

}  // namespace orven
