#include "normbase/basewindow/tests/support/demo_controller.h"

namespace orven::basewindow_test {

namespace fs = std::filesystem;

TDemoBasesOpened OpenDemoBases(const fs::path& folder,
                               std::function<FbConnectParams(const fs::path&)> connect,
                               const TPrgConnectSettings& prg) {
  const fs::path norm = folder / "NORM", user = folder / "USER";
  fs::create_directories(norm);
  fs::create_directories(user);
  TDemoBasesParams p;
  p.source = fs::path(ORVEN_DEMO_NORMS);
  p.norm_folder = norm;
  p.user_folder = user;
  p.connect = std::move(connect);
  TDemoBasesOpened opened;
  opened.registry = std::make_unique<TMemoryBaseRegistry>(EnsureDemoBases(p).bases);
  TNormBaseServices services;
  services.connect_settings = [prg] {
    TNormConnectSettings s;
    s.user_name = prg.user_name;
    s.password = prg.password;
    s.network_mode = prg.network_mode;
    s.server_address = prg.server_address;
    s.server_name = prg.server_name;
    s.database_port = prg.database_port;
    s.default_base = "801000";
    return s;
  };
  opened.controller = std::make_unique<TDBcontroller>(services, *opened.registry);
  opened.controller->OpenDatabases();
  return opened;
}

void DemoBasesFixture::SetUp() {
  PrgDbTest::SetUp();
  if (IsSkipped()) return;
  const fs::path folder = fs::path(FilePath("x")).parent_path();
  TDemoBasesOpened opened = OpenDemoBases(
      folder, [this, folder](const fs::path& file) { return Params(fs::relative(file, folder).string()); },
      Settings());
  registry_ = std::move(opened.registry);
  controller_ = std::move(opened.controller);
}

void DemoBasesFixture::TearDown() {
  controller_.reset();
  registry_.reset();
  PrgDbTest::TearDown();
}

}  // namespace orven::basewindow_test
