#pragma once
// The user profile's rows in the settings database: model/profile's
// TProfileServices over USERSF (the profile texts by NAMEU and VERSION, the
// contact rows by NAMEU) and USERS (display name, password hash). Installed
// by the program for its session, so that the profile (the interface
// language among it) is read at login and saved where every start finds it.

#include <functional>

#include "model/profile/profile_services.h"

namespace orven {

class FbDatabase;

class TSettingsProfileServices : public TProfileServices {
 public:
  // `settings` gives the settings database, connected (again) when asked.
  explicit TSettingsProfileServices(std::function<FbDatabase&()> settings) : settings_(std::move(settings)) {}

  bool HasSettingsDatabase() const override { return true; }
  std::optional<std::string> ReadUserFaceRow(std::string_view key, int version) override;
  // One transaction: the row is there whole or as it was.
  void WriteUserFaceRow(std::string_view key, int version, std::string_view text) override;
  std::optional<std::string> ReadContactRow(std::string_view key) override;
  void WriteContactRow(std::string_view key, std::string_view text) override;
  std::optional<std::string> ReadUserDisplayName(std::string_view nameu) override;
  void UpdateUserRow(std::string_view nameu, std::string_view namev,
                     const std::string* password_hash) override;

 private:
  std::function<FbDatabase&()> settings_;
};

}  // namespace orven
