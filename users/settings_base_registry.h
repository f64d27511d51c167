#pragma once
// The registered databases of the settings database as the normative-base
// controller reads them (TBaseRegistry): the DOMENF rows of the register's
// generation 5 that are not deleted, the rights letters of HOSTS and the
// installation's interface settings in USERSF.

#include "normbase/controller/base_registry.h"

namespace orven {

class FbDatabase;

class TSettingsBaseRegistry : public TBaseRegistry {
 public:
  // The database is not owned and stays attached while the registry is used.
  explicit TSettingsBaseRegistry(FbDatabase& settings) : db_(settings) {}
  // Throws EFbError when the register cannot be read.
  std::vector<TRegisteredBase> ListBases(std::initializer_list<int> dmn_types) override;
  std::string HostRights(std::string_view group_id, std::string_view base_code) override;
  std::string ReadUserFace(std::string_view key) override;

 private:
  FbDatabase& db_;
};

}  // namespace orven
