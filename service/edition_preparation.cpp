#include "service/edition_preparation.h"

#include <vector>

#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "service/base_serviced.h"
#include "service/database_registry.h"
#include "service/service_core.h"
#include "service/service_utils.h"

namespace orven {
namespace fs = std::filesystem;

namespace {

std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

// The file name of a stored path, written with either kind of delimiter
// (registrations made on Windows keep theirs).
std::string BaseName(const std::string& path) {
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void RegisterDefaultDatabases(const TServiceSettings& settings, const fs::path& service_database) {
  const TDataFolders f = TKVBServiceZRX::GetDataFolders(service_database);
  struct Default {
    fs::path file;
    std::string key;
    std::string name;
    int kind;
    int domain;
  };
  const Default defaults[] = {
      {f.projects / "PROJECT1.GDP", "ПРОЕКТЫ", "ПРОЕКТЫ", kKindProjects, kDomainProjects},
      {f.user / "USERBASE1.GDU", "ПОЛЬЗОВАТЕЛЬСКИЕ НОРМЫ", "ПОЛЬЗОВАТЕЛЬСКИЕ НОРМЫ", kKindUserNorms,
       kDomainUserNorms},
      {f.user / "COMPBASE1.GDU", "КОМПАНИЯ", "КОМПАНИЯ", kKindCompany, kDomainCompany},
      {service_database, service_database.stem().string(), "БАЗА ПОЛЬЗОВАТЕЛЕЙ", kKindUsers, kDomainUsers},
  };
  for (const Default& d : defaults) {
    std::error_code ec;
    if (!fs::is_regular_file(d.file, ec)) continue;
    RegisterDatabase(settings, service_database, {d.key, d.name, d.file, d.domain, d.kind, false});
  }
}

void UpgradeDatabaseStructure(const TServiceSettings& settings, const fs::path& file) {
  try {
    {
      FbDatabase db = FbDatabase::Attach(ServiceConnectParams(settings, file));
      if (db.OdsVersion() >= 112) return;
    }
    TClassBaseServiced s(settings);
    s.database_file = file;
    s.archive_file = fs::path(file).replace_extension(".ba1");
    s.task_mask = kTaskPack;
    s.copies_to_keep = 1;
    TStrErrorRec errors;
    s.RunTasks(errors);
    std::string ignored;
    s.BringDatabaseOnline(ignored);
  } catch (const std::exception&) {
    // A structure that cannot be read or converted stays as it is; the
    // database is served in it all the same.
  }
}

void PrepareEdition(const TServiceSettings& settings, const fs::path& service_database) {
  const TDataFolders folders = TKVBServiceZRX::GetDataFolders(service_database);
  RegisterDefaultDatabases(settings, service_database);
  const fs::path prices = folders.norms / "899000.GDN";
  std::error_code ec;
  if (fs::is_regular_file(prices, ec))
    RegisterDatabase(settings, service_database,
                     {"899000", "СМЕТНЫЕ ЦЕНЫ", prices, kDomainPrices, kKindNorms, false});
  UpgradeDatabaseStructure(settings, service_database);
  try {
    FbDatabase db = FbDatabase::Attach(ServiceConnectParams(settings, service_database));
    FbTransaction tr(db, ServiceTxParams());
    UpgradeServiceDatabase(tr);
    struct Row {
      std::string name, file, key;
      int kind, domain;
    };
    std::vector<Row> rows;
    {
      FbStatement st(tr,
                     "SELECT NAMEW, TIP, FILENAME, SERVERIP, NAMEU, DMNTYPE FROM DOMENF "
                     "WHERE TIP IN (0, 17, 30, 40) AND VERSION = :VERSION AND FLDELETED = :FLDELETED");
      st.Param("VERSION").SetInt32(kRegisterVersion);
      st.Param("FLDELETED").SetString("A");
      st.Execute();
      while (st.Fetch()) {
        if (!Trim(st.Column(3).AsString()).empty()) continue;  // on another server
        rows.push_back({st.Column(0).AsString(), Trim(st.Column(2).AsString()), st.Column(4).AsString(),
                        st.Column(1).AsInt32(), st.Column(5).AsInt32()});
      }
    }
    tr.Commit();
    db.Detach();
    for (const Row& r : rows) {
      const fs::path folder = r.kind == kKindProjects ? folders.projects
                              : r.kind == kKindNorms  ? folders.norms
                                                      : folders.user;
      const fs::path here = folder / BaseName(r.file);
      if (BaseName(r.file).empty() || !fs::is_regular_file(here, ec)) continue;
      RegisterDatabase(settings, service_database, {r.key, r.name, here, r.domain, r.kind, false});
    }
  } catch (const std::exception&) {
    // A service database that cannot be opened or read ends this edition's
    // preparation; the next edition is prepared all the same.
  }
}

}  // namespace orven
