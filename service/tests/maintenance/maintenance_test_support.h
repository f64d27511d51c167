#pragma once
// The service's database work on real databases, each test twice: on the
// embedded engine and on the private Firebird server of db/'s fixture. A
// settings database with the base schema (the service database of edition
// S) in the test's folder, the settings the service would read for the
// mode, and small query helpers.

#include <gtest/gtest.h>

#include <string>

#include "db/tests/db_test_support.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "service/database_registry.h"
#include "service/service_settings.h"
#include "users/settings_base_schema.h"

namespace orven::svc_test {

using db_test::DbMode;

class ServiceDbTest : public db_test::PrgDbTest {
 protected:
  void SetUp() override {
    PrgDbTest::SetUp();
    if (IsSkipped()) return;
    settings_.exists = true;
    if (Server()) {
      settings_.mode = TFirebirdMode::kServer;
      settings_.firebird_user = "SYSDBA";
      settings_.firebird_password = db_test::PrivateServer::Instance().Password();
      settings_.firebird_port = std::to_string(db_test::PrivateServer::Instance().Port());
    }
  }

  std::filesystem::path Dir() const { return std::filesystem::path(FilePath("")).parent_path(); }
  std::filesystem::path ServiceDb() const { return FilePath("KvSVCUA.GDB"); }

  // The settings database of a new installation, without rows.
  void MakeServiceDb() {
    FbDatabase db = FbDatabase::Create(Params("KvSVCUA.GDB"));
    FbTransaction tr(db);
    CreateSettingsBaseSchema(tr);
    tr.Commit();
  }

  FbDatabase Open(const std::filesystem::path& file) {
    return FbDatabase::Attach(ServiceConnectParams(settings_, file));
  }

  TServiceSettings settings_;
};

// The first column of the first row, as text ("" when no row).
inline std::string Scalar(FbDatabase& db, const std::string& sql) {
  FbTransaction tr(db);
  FbStatement st(tr, sql);
  st.Execute();
  std::string value = st.Fetch() ? st.Column(0).AsString() : std::string();
  st.Close();
  tr.Commit();
  return value;
}

// Every row of a query, columns joined by "|", rows by ";".
inline std::string Rows(FbDatabase& db, const std::string& sql) {
  FbTransaction tr(db);
  FbStatement st(tr, sql);
  st.Execute();
  std::string out;
  while (st.Fetch()) {
    if (!out.empty()) out += ";";
    for (std::size_t i = 0; i < st.ColumnCount(); ++i) {
      if (i > 0) out += "|";
      out += st.Column(i).IsNull() ? "null" : st.Column(i).AsString();
    }
  }
  tr.Commit();
  return out;
}

inline void Exec(FbDatabase& db, const std::string& sql) {
  FbTransaction tr(db);
  tr.ExecuteImmediate(sql);
  tr.Commit();
}

}  // namespace orven::svc_test
