#include "users/settings_profile_services.h"

#include <gtest/gtest.h>

#include "db/tests/db_test_support.h"
#include "model/profile/user_profile.h"
#include "platform/fb/fb_database.h"
#include "users/installation.h"
#include "users/settings_base_schema.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

// The profile of a user lives in the installation's settings database: the
// interface language chosen in one session is the next session's, and
// another user's profile is his own.
TEST(SettingsProfileServices, TheLanguageChosenIsTheNextSessionsLanguage) {
  std::string pattern = (fs::temp_directory_path() / "orven_profile_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  TInstallationParams p;
  p.root = dir / "SERVER";
  p.admin_password = "Секрет-1";
  p.engine_config_folder = db_test::Engine().root / "conf";
  p.engine_lock_folder = db_test::Engine().root / "lock";
  const TInstallationResult r = CreateInstallation(p);
  FbConnectParams c;
  c.location = r.settings_database.string();
  FbDatabase db = FbDatabase::Attach(c);
  {
    TSettingsProfileServices services([&db]() -> FbDatabase& { return db; });
    TProfileServicesScope scope(services);
    TUserProfile first;
    LoadUserProfile(kAdministratorUserId, first);
    first.InterfaceLang = 0;
    SaveUserFace(kAdministratorUserId, first);

    TUserProfile again;
    again.InterfaceLang = 1;
    LoadUserProfile(kAdministratorUserId, again);
    EXPECT_EQ(again.InterfaceLang, 0);
    TUserProfile other;
    LoadUserProfile("СМЕТЧИК", other);
    EXPECT_EQ(other.InterfaceLang, 1) << "another user keeps the default";
    EXPECT_EQ(services.ReadUserDisplayName(kAdministratorUserId).value_or("-"), "Администратор");
    EXPECT_FALSE(services.ReadUserDisplayName("НІХТО").has_value());
  }
  db.Detach();
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace orven
