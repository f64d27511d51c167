#include "users/installation.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "core/errors.h"
#include "core/net/protocol.h"
#include "core/net/protocol_cipher.h"
#include "core/net/service_settings_names.h"
#include "core/text/text_util.h"
#include "core/util/ini_file.h"
#include "db/creation_lock.h"
#include "db/prg_base_schema.h"
#include "db/prg_first_start.h"
#include "model/profile/profile_secret.h"
#include "model/services/shell_services.h"
#include "normbase/demo/demo_bases.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/file/atomic_file.h"
#include "users/reference_database.h"
#include "users/settings_base_schema.h"

namespace orven {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSettingsDatabaseName = "KvSVCUA.GDB";
constexpr std::string_view kOldProjectsName = "PROJECTS.GDB";
// The access code of program kind 6 is 17 characters.
constexpr std::size_t kAccessCodeLength = 17;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void MakeFolder(const fs::path& folder) {
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec))
    throw EInvalid(T("Не удалось создать папку") + " " + folder.string() + ": " + ec.message());
}

void SyncPath(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string ServerLocation(const TInstallationParams& p, const fs::path& file) {
  return "127.0.0.1/" + std::to_string(p.firebird_port) + ":" + file.string();
}

// Keeps what an earlier, unfinished --init wrote (its secrets among it),
// and fills in what is missing.
std::string SettingsBytes(const TInstallationParams& p, const std::string& old_bytes,
                          std::string& service_password) {
  using namespace svc_ini;
  const TIniFile old = TIniFile::FromBytes(old_bytes);
  std::string b = old_bytes;
  const auto keep_or_set = [&](std::string_view section, std::string_view key, const std::string& value) {
    if (old.ReadString(section, key).empty()) b = SetIniValue(b, section, key, value);
  };
  keep_or_set(kProtocol, kKey, NewProtocolKey());
  keep_or_set(kProtocol, kAccessCode, NewSecretText(kAccessCodeLength));
  b = SetIniValue(b, kProtocol, kNtServer, "1");
  b = SetIniValue(b, kProtocol, kEditions, p.editions);
  if (p.mode == TInstallMode::kEmbedded) {
    b = SetIniValue(b, kFirebird, kMode, kModeEmbedded);
    b = SetIniValue(b, kFirebird, kConfigFolder, p.engine_config_folder.string());
    b = SetIniValue(b, kFirebird, kLockFolder, p.engine_lock_folder.string());
  } else {
    b = SetIniValue(b, kFirebird, kMode, kModeServer);
    b = SetIniValue(b, kFirebird, kUserName, p.service_user);
    service_password = old.ReadString(kFirebird, kPassword);
    if (service_password.empty() || old.ReadString(kFirebird, kUserName) != p.service_user) {
      service_password = NewSecretText(24);
      b = SetIniValue(b, kFirebird, kPassword, service_password);
    }
    b = SetIniValue(b, kFirebird, kPort, std::to_string(p.firebird_port));
  }
  return b;
}

// The service's user on the server, made (or given its new password)
// through a short-lived database of its own: user management needs an
// attachment, and the service's databases are to be the user's own.
void MakeServiceUser(const TInstallationParams& p, const std::string& password) {
  for (char c : p.service_user + password)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
      throw EInvalid(T("Имя пользователя службы может содержать только латинские буквы, цифры и _"));
  const fs::path scratch = p.root / ".kvbsvczrx-init.fdb";
  std::error_code ec;
  fs::remove(scratch, ec);
  FbConnectParams sysdba;
  sysdba.location = ServerLocation(p, scratch);
  sysdba.user = "SYSDBA";
  sysdba.password = p.sysdba_password;
  FbDatabase db = FbDatabase::Create(sysdba);
  // Names and password are checked above: letters, digits and _ only, so
  // they may stand in the statement, where user management takes no
  // parameters.
  db.ExecuteImmediate("CREATE OR ALTER USER " + p.service_user + " PASSWORD '" + password + "'");
  // A user of its own may create no database unless granted so: the
  // service's databases are made under it.
  db.ExecuteImmediate("GRANT CREATE DATABASE TO USER " + p.service_user);
  db.Drop();
}

FbConnectParams ConnectParams(const TInstallationParams& p, const fs::path& file,
                              const std::string& password) {
  FbConnectParams c;
  if (p.mode == TInstallMode::kEmbedded) {
    c.location = file.string();
    c.user = "SYSDBA";
  } else {
    c.location = ServerLocation(p, file);
    c.user = p.service_user;
    c.password = password;
  }
  return c;
}

// Register rows of databases, with write access for both groups.
struct TRow {
  std::string key;
  std::string name;
  fs::path file;
  int tip;
  int type;
};

void RegisterRows(FbTransaction& tr, const std::vector<TRow>& rows) {
  FbStatement reg(tr,
                  "INSERT INTO DOMENF (NAMEU, NAMEW, VERSION, FILENAME, FLREADON, FLDELETED, DMNTYPE, TIP) "
                  "VALUES (:KEY, :NAME, 5, :FILE, 0, 'A', :TYPE, :TIP)");
  FbStatement host(tr, "INSERT INTO HOSTS (NAMEW, NAMEU, ACCESSMASK, PRAVA) VALUES (:KEY, :GRP, 65535, 'w')");
  for (const auto& r : rows) {
    reg.Param("KEY").SetString(r.key);
    reg.Param("NAME").SetString(r.name);
    reg.Param("FILE").SetString(r.file.string());
    reg.Param("TYPE").SetInt32(r.type);
    reg.Param("TIP").SetInt32(r.tip);
    reg.Execute();
    for (std::string_view group : {kAdministratorsGroupId, kEstimatorsGroupId}) {
      host.Param("KEY").SetString(r.key);
      host.Param("GRP").SetString(group);
      host.Execute();
    }
  }
}

void Seed(FbTransaction& tr, const TInstallationParams& p, const fs::path& settings_db,
          const fs::path& projects_db, const std::vector<TRegisteredBase>& demo_bases) {
  {
    FbStatement st(tr, "INSERT INTO GROUPS (NAMEU, NAMEV, FLDELETED) VALUES (:ID, :NAME, 'A')");
    st.Param("ID").SetString(kAdministratorsGroupId);
    st.Param("NAME").SetString(kAdministratorsGroupId);
    st.Execute();
    st.Param("ID").SetString(kEstimatorsGroupId);
    st.Param("NAME").SetString(kEstimatorsGroupName);
    st.Execute();
  }
  {
    FbStatement st(
        tr,
        "INSERT INTO USERS (NAMEU, NAMEV, PARENTID, PSW, FLDELETED) VALUES (:ID, :NAME, :GRP, :PSW, 'A')");
    st.Param("ID").SetString(kAdministratorUserId);
    const std::string tied = TrimText(p.admin_system_login);
    st.Param("NAME").SetString(tied.empty() ? std::string(kAdministratorUserName) : tied);
    st.Param("GRP").SetString(kAdministratorsGroupId);
    st.Param("PSW").SetString(HashUserPassword(p.admin_password));
    st.Execute();
  }
  {
    FbStatement st(tr, "INSERT INTO GLOBALTBL (CODE, PARAMETRSC) VALUES (:CODE, 'Y')");
    st.Param("CODE").SetInt32(kGlobalSelfRegistrationOff);
    st.Execute();
    if (!TrimText(p.admin_system_login).empty()) {
      st.Param("CODE").SetInt32(kGlobalSystemLogin);
      st.Execute();
    }
  }
  {
    FbStatement st(tr, "INSERT INTO USERSF (NAMEU, VERSION, USERFACE) VALUES (:KEY, 5, :XML)");
    st.Param("KEY").SetString(kCommonSettingsKey);
    st.Param("XML").SetString(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<USERFACE><SOSTAV LV=\"1\" "
        "FGlobalSaveDeletedMax=\"" +
        std::to_string(kDefaultPurgeDays) + "\"/></USERFACE>\n");
    st.Execute();
  }
  // The register of the two databases, with write access for every group,
  // as the service's registration gives it.
  std::vector<TRow> rows = {
      {std::string(kProjectsDatabaseKey), std::string(kProjectsDatabaseKey), projects_db, 0, 2},
      {settings_db.stem().string(), std::string(kUsersBaseName), settings_db, 18, 18},
  };
  for (const TRegisteredBase& b : demo_bases)
    rows.push_back({b.code, b.name, fs::path(b.file_name), b.kind, b.dmn_type});
  RegisterRows(tr, rows);
}

}  // namespace

bool InstallationExists(const fs::path& root) {
  std::error_code ec;
  return fs::exists(root / kSettingsDatabaseName, ec);
}

TInstallationResult CreateInstallation(const TInstallationParams& p) {
  // The login trims what is typed: a hash of the untrimmed password would
  // never match, and one of blanks only would be no password at all.
  if (TrimText(p.admin_password).empty()) throw EInvalid(T("Пароль администратора не может быть пустым"));
  if (p.root.empty()) throw EInvalid(T("Не задана папка службы"));
  const fs::path root = fs::absolute(p.root);
  TInstallationParams params = p;
  params.root = root;
  params.admin_password = TrimText(p.admin_password);
  if (params.engine_config_folder.empty()) params.engine_config_folder = root / "firebird";
  if (params.engine_lock_folder.empty()) params.engine_lock_folder = root / "lock";
  if (InstallationExists(root))
    throw EInvalid(T("Служба уже установлена в папке") + " " + root.string() + ": " +
                   std::string(kSettingsDatabaseName));

  TInstallationResult result;
  result.settings_database = root / kSettingsDatabaseName;
  result.projects_database = root / "DATA" / "PROJECT" / "PROJECT1.GDP";
  for (const fs::path& folder : {root, root / "Des", root / "DATA" / "PROJECT", root / "DATA" / "NORM",
                                 root / "DATA" / "USER", root / "DATA" / "BASE_LOG"})
    MakeFolder(folder);

  // The settings first: an unfinished installation keeps its secrets for
  // the next attempt.
  const fs::path settings_file = root / kServiceSettingsFileName;
  std::string service_password;
  const std::string settings = SettingsBytes(params, ReadBytes(settings_file), service_password);
  WriteFileAtomically(settings_file, settings, 0600);
  if (!params.client_settings_file.empty()) {
    const std::string key = TIniFile::FromBytes(settings).ReadString(svc_ini::kProtocol, svc_ini::kKey);
    WriteFileAtomically(
        params.client_settings_file,
        SetIniValue(ReadBytes(params.client_settings_file), svc_ini::kProtocol, svc_ini::kKey, key), 0600);
  }
  if (params.mode == TInstallMode::kServer) MakeServiceUser(params, service_password);

  // The projects: those of an earlier version, or a new empty database.
  std::error_code ec;
  const fs::path old_projects = root / kOldProjectsName;
  if (!fs::exists(result.projects_database, ec) && fs::is_regular_file(old_projects, ec)) {
    fs::rename(old_projects, result.projects_database, ec);
    if (ec)
      throw EInvalid(T("Не удалось перенести базу проектов") + " " + old_projects.string() + " -> " +
                     result.projects_database.string() + ": " + ec.message());
    SyncPath(result.projects_database.parent_path());
    SyncPath(root);
    result.moved_projects = true;
  } else if (params.mode == TInstallMode::kEmbedded) {
    TProjectsDatabaseParams first_start;
    first_start.connect = ConnectParams(params, result.projects_database, service_password);
    EnsureProjectsDatabase(result.projects_database, first_start);
  } else if (!fs::exists(result.projects_database, ec)) {
    const fs::path temp = ProjectsDatabaseTempPath(result.projects_database);
    fs::remove(temp, ec);
    CreateProjectsDatabase(ConnectParams(params, temp, service_password)).Detach();
    RenameIntoPlace(temp, result.projects_database);
  }

  // The demo bases before the settings database that registers them.
  std::vector<TRegisteredBase> demo_bases;
  if (!params.demo_bases_source.empty()) {
    TDemoBasesParams demo;
    demo.source = params.demo_bases_source;
    demo.norm_folder = root / "DATA" / "NORM";
    demo.user_folder = root / "DATA" / "USER";
    demo.connect = [&](const fs::path& file) { return ConnectParams(params, file, service_password); };
    demo.seed_region_base = params.seed_region_base;
    demo_bases = EnsureDemoBases(demo).bases;
    for (const auto& b : demo_bases) result.demo_bases.push_back(b.code);
    demo_bases.push_back(EnsureDemoReferenceDatabase(demo.norm_folder, demo.connect));
  }

  // The settings database last, under a temporary name until it is whole.
  const fs::path temp = fs::path(result.settings_database.string() + ".new");
  fs::remove(temp, ec);
  {
    FbDatabase db = FbDatabase::Create(ConnectParams(params, temp, service_password));
    FillOrDrop(db, [&](FbDatabase&) {
      FbTransaction tr(db);
      CreateSettingsBaseSchema(tr);
      Seed(tr, params, result.settings_database, result.projects_database, demo_bases);
      tr.Commit();
      db.Detach();
    });
  }
  RenameIntoPlace(temp, result.settings_database);
  SyncPath(root);
  return result;
}

bool CompleteInstallation(const fs::path& root_folder) {
  if (!InstallationExists(root_folder)) return false;
  const fs::path root = fs::absolute(root_folder);
  // How the installation reaches its databases, from its own settings.
  const TIniFile ini = TIniFile::FromBytes(ReadBytes(root / kServiceSettingsFileName));
  TInstallationParams params;
  params.root = root;
  params.mode = ini.ReadString(svc_ini::kFirebird, svc_ini::kMode) == svc_ini::kModeServer
                    ? TInstallMode::kServer
                    : TInstallMode::kEmbedded;
  params.firebird_port = ini.ReadInteger(svc_ini::kFirebird, svc_ini::kPort, params.firebird_port);
  params.service_user = ini.ReadString(svc_ini::kFirebird, svc_ini::kUserName);
  const std::string password = ini.ReadString(svc_ini::kFirebird, svc_ini::kPassword);
  const auto connect = [&](const fs::path& file) { return ConnectParams(params, file, password); };

  FbDatabase settings = FbDatabase::Attach(connect(root / kSettingsDatabaseName));
  const auto registered = [&settings] {
    // A registration the user deleted counts: it is not made again.
    FbTransaction tr(settings);
    FbStatement st(tr, "SELECT COUNT(*) FROM DOMENF WHERE VERSION = 5 AND DMNTYPE = :TYPE");
    st.Param("TYPE").SetInt32(kDmnReference);
    st.Execute();
    return st.Fetch() && st.Column(0).AsInt64() > 0;
  };
  if (registered()) return false;
  const fs::path folder = root / "DATA" / "NORM";
  MakeFolder(folder);
  const TCreationLock lock(
      folder / "DEMO-REFERENCE.lock", std::chrono::seconds(30),
      {.cannotOpen = "Не удалось открыть файл блокировки",
       .cannotLock = "Демонстрационные базы создаются другим запуском программы. Файл блокировки:",
       .busy = "Демонстрационные базы создаются другим запуском программы. Файл блокировки:"});
  // Another start may have registered it while this one waited.
  if (registered()) return false;
  const TRegisteredBase reference = EnsureDemoReferenceDatabase(folder, connect);
  FbTransaction tr(settings);
  RegisterRows(tr, {{reference.code, reference.name, fs::path(reference.file_name), reference.kind,
                     reference.dmn_type}});
  tr.Commit();
  return true;
}

}  // namespace orven
