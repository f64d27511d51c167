#pragma once
// The demo bases of a new installation made in a test's folder and opened
// by a controller, as the program opens them after the log-in.

#include <filesystem>
#include <functional>
#include <memory>

#include "db/prg_services.h"
#include "db/tests/db_test_support.h"
#include "normbase/controller/db_controller.h"
#include "normbase/demo/demo_bases.h"

namespace orven::basewindow_test {

struct TDemoBasesOpened {
  std::unique_ptr<TMemoryBaseRegistry> registry;
  std::unique_ptr<TDBcontroller> controller;  // default base "801000"
};

// Makes the bases under `folder` (NORM and USER) and opens them. `connect`
// gives a database file's connection (embedded or server), `settings` the
// account.
TDemoBasesOpened OpenDemoBases(const std::filesystem::path& folder,
                               std::function<FbConnectParams(const std::filesystem::path&)> connect,
                               const TPrgConnectSettings& settings);

class DemoBasesFixture : public db_test::PrgDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TMemoryBaseRegistry> registry_;
  std::unique_ptr<TDBcontroller> controller_;
};

}  // namespace orven::basewindow_test
