#pragma once
// The demo bases of a new installation made in a test's folder and opened
// by a controller, as the program opens them after the log-in.

#include <memory>

#include "db/tests/db_test_support.h"
#include "normbase/controller/db_controller.h"
#include "normbase/demo/demo_bases.h"

namespace orven::basewindow_test {

class DemoBasesFixture : public db_test::PrgDbTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::unique_ptr<TMemoryBaseRegistry> registry_;
  std::unique_ptr<TDBcontroller> controller_;
};

}  // namespace orven::basewindow_test
