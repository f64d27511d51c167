#pragma once
// A region base's carriage-tariff table in a database of its own, on the
// embedded engine and on the private server of db's fixtures: the tests of
// the tariff rows run once in each mode.

#include <gtest/gtest.h>

#include <optional>

#include "db/tests/db_test_support.h"
#include "platform/fb/fb_database.h"

namespace orven::prices_test {

class RegionBaseTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    db_.emplace(FbDatabase::Create(Params("region.fdb")));
    // The table as the normative bases create and upgrade it.
    db_->ExecuteImmediate(
        "CREATE TABLE TARIFTR (FCODE INTEGER, LCODE INTEGER, PARAM BLOB SUB_TYPE 0, PARAM2 BLOB SUB_TYPE 0, "
        "PARAM3 BLOB SUB_TYPE 0, PARAM4 BLOB SUB_TYPE 0, PARAM5 BLOB SUB_TYPE 0, COMMENT VARCHAR(254), "
        "COMMENTUA VARCHAR(254))");
  }
  void TearDown() override {
    db_.reset();
    PrgDbTest::TearDown();
  }
  FbDatabase& db() { return *db_; }

 private:
  std::optional<FbDatabase> db_;
};

}  // namespace orven::prices_test
