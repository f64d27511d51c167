#include "service/database_registry.h"

#include "platform/fb/fb_error.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "service/service_utils.h"

namespace orven {
namespace fs = std::filesystem;

FbConnectParams ServiceConnectParams(const TServiceSettings& settings, const fs::path& file) {
  FbConnectParams p;
  if (settings.mode == TFirebirdMode::kServer) {
    p.location = "127.0.0.1/" + settings.firebird_port + ":" + file.string();
    p.user = settings.firebird_user;
    p.password = settings.firebird_password;
  } else {
    p.location = file.string();
    p.user = "SYSDBA";
  }
  return p;
}

FbServiceParams ServiceManagerParams(const TServiceSettings& settings) {
  FbServiceParams p;
  if (settings.mode == TFirebirdMode::kServer) {
    p.server = "127.0.0.1/" + settings.firebird_port;
    p.user = settings.firebird_user;
    p.password = settings.firebird_password;
  }
  return p;
}

FbTxParams ServiceTxParams() { return FbTxParams::FromNames({"read_committed", "rec_version", "nowait"}); }

namespace {

std::string Trim(std::string text) {
  const auto b = text.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = text.find_last_not_of(" \t\r\n");
  return text.substr(b, e - b + 1);
}

}  // namespace

bool RegisterDatabase(const TServiceSettings& settings, const fs::path& service_database,
                      const TRegistration& r) {
  try {
    FbDatabase db = FbDatabase::Attach(ServiceConnectParams(settings, service_database));
    FbTransaction tr(db, ServiceTxParams());
    std::string stored;
    {
      FbStatement st(tr, "SELECT FILENAME FROM DOMENF WHERE NAMEU = :NAMEU AND VERSION = :VERSION");
      st.Param("NAMEU").SetString(r.key);
      st.Param("VERSION").SetInt32(kRegisterVersion);
      st.Execute();
      if (st.Fetch()) stored = Trim(st.Column(0).AsString());
      st.Close();
    }
    std::error_code ec;
    if (!r.overwrite && !stored.empty() && fs::exists(stored, ec)) return false;
    std::int64_t rows = 0;
    {
      FbStatement st(tr, "SELECT COUNT(*) FROM DOMENF WHERE NAMEU = :NAMEU AND VERSION = :VERSION");
      st.Param("NAMEU").SetString(r.key);
      st.Param("VERSION").SetInt32(kRegisterVersion);
      st.Execute();
      if (st.Fetch()) rows = st.Column(0).AsInt64();
      st.Close();
    }
    if (rows == 0) {
      FbStatement st(tr,
                     "INSERT INTO DOMENF (NAMEW, VERSION, FILENAME, FLREADON, SERVERIP, SERVERNM, NAMEU, "
                     "FLDELETED, DMNTYPE, TIP) VALUES (:NAMEW, :VERSION, :FILENAME, 0, NULL, NULL, :NAMEU, "
                     "'A', :DMNTYPE, :TIP)");
      st.Param("NAMEW").SetString(r.name);
      st.Param("VERSION").SetInt32(kRegisterVersion);
      st.Param("FILENAME").SetString(r.file.string());
      st.Param("NAMEU").SetString(r.key);
      st.Param("DMNTYPE").SetInt32(r.domain_type);
      st.Param("TIP").SetInt32(r.kind);
      st.Execute();
    } else {
      FbStatement st(tr,
                     "UPDATE DOMENF SET FILENAME = :FILENAME WHERE NAMEU = :NAMEU AND VERSION = :VERSION");
      st.Param("FILENAME").SetString(r.file.string());
      st.Param("NAMEU").SetString(r.key);
      st.Param("VERSION").SetInt32(kRegisterVersion);
      st.Execute();
    }
    tr.CommitRetaining();
    {
      FbStatement st(tr, "DELETE FROM HOSTS WHERE NAMEW = :NAMEW");
      st.Param("NAMEW").SetString(r.key);
      st.Execute();
    }
    tr.CommitRetaining();
    {
      FbStatement insert(
          tr, "INSERT INTO HOSTS (NAMEW, NAMEU, ACCESSMASK, PRAVA) VALUES (:NAMEW, :NAMEU, 65535, 'w')");
      FbStatement groups(tr, "SELECT NAMEU FROM GROUPS");
      groups.Execute();
      while (groups.Fetch()) {
        insert.Param("NAMEW").SetString(r.key);
        insert.Param("NAMEU").SetString(groups.Column(0).AsString());
        insert.Execute();
      }
    }
    tr.Commit();
    return true;
  } catch (const std::exception&) {
    // Registration reports nothing: an unreachable service database or a
    // failed statement leaves what was committed, and the next start of
    // the work registers again.
    return false;
  }
}

void UpgradeServiceDatabase(FbTransaction& tr) {
  try {
    if (!FieldExists(tr, "DOMENF", "NAMEWU")) {
      ExecSqlAndCommit(tr, "ALTER TABLE DOMENF ADD NAMEWU TCNAME");
      ExecSqlAndCommit(tr, "ALTER TABLE DOMENF ADD ALIASU TCNAME");
      ExecSqlAndCommit(tr, "ALTER TABLE DOMENF ADD COMMENT1U BLOB SUB_TYPE 1 SEGMENT SIZE 4096");
      ExecSqlAndCommit(tr, "ALTER TABLE DOMENF ADD COMMENT2U BLOB SUB_TYPE 1 SEGMENT SIZE 4096");
      ExecSqlAndCommit(tr, "ALTER TABLE DOMENF ADD COMMENT3U BLOB SUB_TYPE 1 SEGMENT SIZE 4096");
    }
    if (!FieldExists(tr, "DOMENF", "FSCHED")) {
      ExecSqlAndCommit(tr, "ALTER TABLE DOMENF ADD FSCHED CHAR(1) CHARACTER SET NONE DEFAULT \"A\"");
      ExecSqlAndCommit(tr, "UPDATE DOMENF SET FSCHED = 'A'");
    }
    if (!FieldExists(tr, "USERSF", "USERFACE"))
      ExecSqlAndCommit(tr, "ALTER TABLE USERSF ADD USERFACE BLOB SUB_TYPE 1 SEGMENT SIZE 4096");
    if (!FieldExists(tr, "DOMENF", "PORTIP"))
      ExecSqlAndCommit(tr, "ALTER TABLE DOMENF ADD PORTIP VARCHAR(5)");
  } catch (const std::exception&) {
    // The steps after a failing one are left for the next start, when
    // their checks run again.
  }
}

}  // namespace orven
