#pragma once
// The register of the databases an edition serves: DOMENF rows in its
// service database, with every group's access to each in HOSTS. The
// service fills it; the program reads it to list and open databases.

#include <filesystem>
#include <string>

#include "platform/fb/fb_database.h"
#include "platform/fb/fb_services.h"
#include "platform/fb/fb_transaction.h"
#include "service/service_settings.h"

namespace orven {

// The register's generation the service reads and writes.
inline constexpr int kRegisterVersion = 5;

// Kinds (TIP) and domain types (DMNTYPE) the service writes or selects.
enum TDatabaseKind : int {
  kKindProjects = 0,
  kKindNorms = 17,
  kKindUsers = 18,
  kKindUserNorms = 30,
  kKindCompany = 40
};
enum TDomainType : int {
  kDomainNorms = 1,
  kDomainProjects = 2,
  kDomainUserNorms = 12,
  kDomainCompany = 16,
  kDomainPrices = 17,
  kDomainUsers = 18,
};

// How the service opens a database file of its own server: the plain path
// on the embedded engine; "127.0.0.1/port:path" under the service's own
// user on a network edition's server.
FbConnectParams ServiceConnectParams(const TServiceSettings& settings, const std::filesystem::path& file);
// The service manager the same way.
FbServiceParams ServiceManagerParams(const TServiceSettings& settings);

struct TRegistration {
  std::string key;   // NAMEU
  std::string name;  // NAMEW
  std::filesystem::path file;
  int domain_type = kDomainProjects;
  int kind = kKindProjects;
  // Register even when the stored file still exists.
  bool overwrite = false;
};

// Enters the database into the register of the service database (a new
// VERSION 5 row: FLREADON 0, FLDELETED A, no server, the table's defaults
// for the rest), or points an existing key's rows at the new file, keeping
// their other columns; then gives every group w on it, in place of its
// earlier HOSTS rows. A key whose stored file still exists is left alone
// unless overwrite is set. Returns false when nothing was changed; never
// throws: what was committed before a failure stays.
bool RegisterDatabase(const TServiceSettings& settings, const std::filesystem::path& service_database,
                      const TRegistration& registration);

// Brings an older service database up to the current columns (NAMEWU with
// the other Ukrainian texts, FSCHED set to A in every row, USERSF.USERFACE,
// PORTIP), each step committed at once. Stops quietly at the first failing
// step; the next start tries the rest again.
void UpgradeServiceDatabase(FbTransaction& tr);

// The transaction parameters of the service's own work on its databases.
FbTxParams ServiceTxParams();

}  // namespace orven
