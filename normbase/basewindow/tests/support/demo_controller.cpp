#include "normbase/basewindow/tests/support/demo_controller.h"

#include <filesystem>

namespace orven::basewindow_test {

namespace fs = std::filesystem;

void DemoBasesFixture::SetUp() {
  PrgDbTest::SetUp();
  if (IsSkipped()) return;
  const fs::path norm(FilePath("NORM")), user(FilePath("USER"));
  fs::create_directories(norm);
  fs::create_directories(user);
  TDemoBasesParams p;
  p.source = fs::path(ORVEN_DEMO_NORMS);
  p.norm_folder = norm;
  p.user_folder = user;
  p.connect = [this](const fs::path& file) {
    return Params(fs::relative(file, fs::path(FilePath("x")).parent_path()).string());
  };
  registry_ = std::make_unique<TMemoryBaseRegistry>(EnsureDemoBases(p).bases);
  TNormBaseServices services;
  services.connect_settings = [this] {
    TNormConnectSettings s;
    const auto prg = Settings();
    s.user_name = prg.user_name;
    s.password = prg.password;
    s.network_mode = prg.network_mode;
    s.server_address = prg.server_address;
    s.server_name = prg.server_name;
    s.database_port = prg.database_port;
    s.default_base = "801000";
    return s;
  };
  controller_ = std::make_unique<TDBcontroller>(services, *registry_);
  controller_->OpenDatabases();
}

void DemoBasesFixture::TearDown() {
  controller_.reset();
  registry_.reset();
  PrgDbTest::TearDown();
}

}  // namespace orven::basewindow_test
