#include "app/program_start.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>

#include "app/cli_texts.h"
#include "app/interface_language.h"
#include "app/norm_bases.h"
#include "app/program_folders.h"
#include "app/session_bases.h"
#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/net/service_link.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "db/prg_user_options.h"
#include "model/profile/user_profile.h"
#include "model/profile/user_settings_file.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "prices/transport/carriage_tariff_source.h"
#include "users/installation.h"
#include "users/session_journal.h"
#include "users/settings_base_registry.h"
#include "users/settings_profile_services.h"
#include "users/user_store.h"

namespace orven {
namespace fs = std::filesystem;

namespace {

constexpr int kEditionCode = 40000;

std::string ComputerName() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

// A location with a server part ("host:path", "host/port:path") is the
// network edition's; a plain path is a file of the embedded engine.
bool IsPlainPath(std::string_view location) { return location.find(':') == std::string_view::npos; }

}  // namespace

fs::path ProjectsDatabaseOfDataFolder(const fs::path& data) {
  const fs::path root = ServiceRootOfDataFolder(data);
  if (InstallationExists(root)) return root / "DATA" / "PROJECT" / "PROJECT1.GDP";
  return root / "PROJECTS.GDB";
}

TEditionCheck CheckProjectsEdition(FbDatabase& projects, int edition, std::string_view date) {
  TEditionCheck check;
  FbTransaction tr(projects);
  {
    FbStatement st = FbStatement::Reused(
        tr, "SELECT VALUEI, VALUESTR FROM OPTIONS2 WHERE COED = :COED AND USERNAME = :USER");
    st.Param("COED").SetInt32(kEditionCode);
    st.Param("USER").SetString(kAdministratorUserId);
    st.Execute();
    if (st.Fetch()) {
      check.stored = st.Column(0).AsInt32();
      check.stored_date = st.Column(1).AsString();
    }
    st.Close();
  }
  if (check.stored > edition) {
    check.allowed = false;
    tr.Commit();
    return check;
  }
  if (check.stored < edition) {
    FbStatement st = FbStatement::Reused(
        tr,
        "UPDATE OR INSERT INTO OPTIONS2 (USERNAME, COED, VALUEI, VALUESTR) VALUES (:USER, :COED, "
        ":EDITION, :DATE) MATCHING (COED, USERNAME)");
    st.Param("USER").SetString(kAdministratorUserId);
    st.Param("COED").SetInt32(kEditionCode);
    st.Param("EDITION").SetInt32(edition);
    st.Param("DATE").SetString(date);
    st.Execute();
  }
  tr.Commit();
  return check;
}

void RecordRunningProgram(FbDatabase& settings, const TRunningProgram& program) {
  FbTransaction tr(settings);
  {
    FbStatement st(tr, "DELETE FROM WHOIS WHERE IPADDR = :ADDR");
    st.Param("ADDR").SetString(program.Address);
    st.Execute();
  }
  {
    FbStatement st(
        tr, "INSERT INTO WHOIS (USERID, COMPNAME, IPADDR, LISTENPORT) VALUES (:USER, :COMP, :ADDR, :PORT)");
    st.Param("USER").SetString(program.UserId);
    st.Param("COMP").SetString(program.ComputerName);
    st.Param("ADDR").SetString(program.Address);
    st.Param("PORT").SetInt32(program.ListenerPort);
    st.Execute();
  }
  tr.Commit();
}

TProgramStart::TProgramStart(fs::path data_folder) : data_(std::move(data_folder)) {}

TProgramStart::~TProgramStart() {
  CloseSession();
  DisconnectSettings();
  profile_scope_.reset();
}

fs::path TProgramStart::ServiceRoot() const { return ServiceRootOfDataFolder(data_); }

void TProgramStart::PrepareFolders() {
  PrepareDataFolder(data_);
  PrepareEngineFolders(data_);
}

bool TProgramStart::HasInstallation() const { return InstallationExists(ServiceRoot()); }

void TProgramStart::CreateInstallation(const std::string& admin_password,
                                       const std::string& admin_system_login) {
  TInstallationParams params;
  params.root = ServiceRoot();
  params.admin_password = admin_password;
  params.admin_system_login = admin_system_login;
  params.mode = TInstallMode::kEmbedded;
  // The engine's folders the program prepared: the service it starts and
  // every later start share them.
  params.engine_config_folder = fs::absolute(data_ / "firebird");
  params.engine_lock_folder = fs::absolute(data_ / "lock");
  // The demo bases are made and registered with the installation, as the
  // command line's start makes them.
  const fs::path program_data = ProgramDataFolder();
  params.demo_bases_source = DemoBasesSource(program_data);
  params.seed_region_base = [program_data](FbDatabase& db) { SeedDemoCarriageTariffs(db, program_data); };
  orven::CreateInstallation(params);
}

void TProgramStart::LinkToService(const TLocalServiceOptions& options) {
  CompleteInstallation(ServiceRoot());
  const TLocalService service = StartLocalService(data_, options);
  started_service_ = service.started;
  TServiceLinkSettings s;
  s.host = service.host;
  s.port = service.port;
  s.protocol_key = service.protocol_key;
  s.computer_name = ComputerName();
  s.process_session_id = GetNewId();
  link_ = std::make_unique<TServiceLink>(s);
  if (!link_->CheckServerHandshake())
    throw EInvalid(CliFormat("Не удалось подключиться к службе %1",
                             {service.host + ":" + std::to_string(service.port)}));
}

void TProgramStart::StartupExchange() {
  if (!link_) throw EInvalid(CliText("Нет связи со службой"));
  const TStartupAnswer answer = link_->Startup(link_->MakeStartupRequest());
  switch (answer.result) {
    case TStartupResult::kServiceTooOld:
      throw EInvalid(CliText("Необходимо установить обновление службы до редакции от") + " " +
                     std::string(kNeededServiceEdition));
    case TStartupResult::kMaintenance:
      throw EInvalid(
          CliText("Служба находится в режиме обслуживания баз данных. Повторите запуск через "
                  "несколько минут."));
    case TStartupResult::kForeign:
      throw EInvalid(CliText("Служба ответила на чужой запрос"));
    case TStartupResult::kReady:
      break;
  }
  settings_location_ = answer.settings_location;
  settings_user_ = answer.user.empty() ? std::string("SYSDBA") : answer.user;
  settings_password_ = answer.password;
  user_.MultiUserMode = true;
  // The profile is read and saved where every start of the installation
  // finds it.
  profile_scope_.reset();
  profile_ =
      std::make_unique<TSettingsProfileServices>([this]() -> FbDatabase& { return SettingsDatabase(); });
  profile_scope_ = std::make_unique<TProfileServicesScope>(*profile_);
  try {
    SettingsDatabase();
  } catch (const EFbError& e) {
    throw EInvalid(CliText("Не удалось подключить базу настроек") + " (" + e.StatusText() + ").\n" +
                   CliText("Строка подключения:") + " \"" + settings_location_ + "\"");
  }
}

FbDatabase& TProgramStart::SettingsDatabase() {
  if (settings_location_.empty()) throw EInvalid(CliText("Нет связи со службой"));
  if (!settings_ || !settings_->IsAttached()) {
    FbConnectParams p;
    p.location = settings_location_;
    p.user = settings_user_;
    p.password = settings_password_;
    settings_ = std::make_unique<FbDatabase>(FbDatabase::Attach(p));
    users_ = std::make_unique<TUserStore>(*settings_);
  }
  return *settings_;
}

TUserStore& TProgramStart::Users() {
  SettingsDatabase();
  return *users_;
}

void TProgramStart::DisconnectSettings() noexcept {
  users_.reset();
  if (settings_) {
    try {
      settings_->Detach();
    } catch (const std::exception&) {
      // A settings database gone already needs no detaching.
    }
    settings_.reset();
  }
}

TLoginChoice TProgramStart::LoginWith(std::string_view login, std::string_view password) {
  TUserStore& store = Users();
  const std::string id = store.FindUserByLogin(login);
  if (id.empty()) throw EInvalid(CliFormat("Пользователь \"%1\" не зарегистрирован в программе", {login}));
  TLoginContext context;
  context.LastUser = std::string(login);
  TGetPasswordWindow logic(store, context);
  logic.PrepareLogin();
  int index = -1;
  for (std::size_t i = 0; i < logic.Users().size(); ++i)
    if (logic.Users()[i].Id == id) index = static_cast<int>(i);
  if (index < 0 || !logic.SelectUser(index))
    throw EInvalid(CliFormat("Пользователь \"%1\" не зарегистрирован в программе", {login}));
  if (!logic.CanApply())
    throw EInvalid(CliFormat("Пользователю \"%1\" не предоставлен доступ к базе проектов", {login}));
  const std::optional<TLoginChoice> choice = logic.Apply(std::string(password));
  if (!choice) throw EInvalid(WrongPasswordText(ShellServices().InterfaceLanguage()));
  return *choice;
}

std::string TProgramStart::ClientIdentity() const { return link_ ? link_->ClientIdentity() : ComputerName(); }

std::string TProgramStart::ProcessSessionId() const {
  return link_ ? link_->Settings().process_session_id : std::string();
}

void TProgramStart::StartSession(const TLoginChoice& choice, int listener_port) {
  CloseSession(TSessionEnd::NextLogin);
  TUserStore& store = Users();
  if (link_) link_->SetSessionUser(choice.UserName);
  store.SetCurrentUser(user_, database_users_, choice.UserId, choice.DatabaseId);
  try {
    LoadUserProfile(choice.UserId);
  } catch (const EInvalid& e) {
    // A damaged row: the rest of the profile is applied and the session
    // goes on; the person is told which row.
    ShellServices().ShowMessage(e.what());
  }
  SetInterfaceLanguage(UserProfile().InterfaceLang == kLangRussian ? kLangRussian : kLangUkrainian);

  TDatabasePathContext context;
  context.Embedded = IsPlainPath(settings_location_);
  context.ServiceHost = link_ ? link_->Settings().host : std::string("127.0.0.1");
  const std::string path = store.GetDatabasePath(choice.DatabaseId, context);
  if (path.empty())
    throw EInvalid(CliFormat("База проектов \"%1\" не зарегистрирована", {choice.DatabaseName}));
  const std::string right = store.GetGroupRight(choice.DatabaseId, user_.GroupId);

  TPrgServices services;
  const std::string user = settings_user_;
  const std::string password = settings_password_;
  // A reconnection closes what this run left open in the journal.
  services.close_journal_sessions = [client = ClientIdentity(), run = ProcessSessionId()](TdmPrg& prg) {
    CloseAllSessions(prg, client, run);
  };
  services.connect_settings = [user, password, options = options_] {
    TPrgConnectSettings s;
    s.user_name = user;
    s.password = password;
    s.attempts = std::max(options.Attempts, 1);
    s.pause_ms = std::max(options.PauseMs, 0);
    return s;
  };
  // The module's own failure texts go to the shell; the start says which
  // database did not open.
  projects_ = std::make_unique<TdmPrg>(services);
  projects_->Connect(path, false);
  if (!projects_->IsConnected()) {
    projects_.reset();
    throw EInvalid(CliFormat("Не удалось подключить базу проектов \"%1\": %2", {choice.DatabaseName, path}));
  }
  projects_->SetReadOnlySession(right != "w");
  dmPrg = projects_.get();

  const TEditionCheck check =
      CheckProjectsEdition(projects_->dbProjects(), options_.Edition, kProgramEditionDate);
  if (!check.allowed) {
    dmPrg = nullptr;
    projects_.reset();
    throw EInvalid(CliText("Требуется обновить программу до редакции от") + " " + check.stored_date);
  }
  OpenJournalSession(*projects_, ClientIdentity(), choice.UserName);

  used_files_ = LoadUsedFiles(projects_->dbProjects(), choice.UserId);

  TRunningProgram running;
  running.UserId = choice.UserId;
  running.ComputerName = link_ ? link_->Settings().computer_name : ComputerName();
  running.Address = link_ && !link_->LocalAddress().empty() ? link_->LocalAddress() : "127.0.0.1";
  running.ListenerPort = listener_port;
  RecordRunningProgram(SettingsDatabase(), running);
  SaveLastUser(choice.UserName);
  choice_ = choice;
  in_session_ = true;
  OpenSessionBases();
}

void TProgramStart::OpenSessionBases() {
  TSessionBasesParams params;
  try {
    params.demo_bases = PrepareDemoBases(data_, ProgramDataFolder()).bases;
  } catch (const std::exception& e) {
    // The registered bases still open; the person learns why the demo
    // bases are missing.
    ShellServices().ShowMessage(e.what());
  }
  std::optional<TSettingsBaseRegistry> registry;
  if (settings_ && settings_->IsAttached()) params.registry = &registry.emplace(*settings_);
  const std::string user = settings_user_;
  const std::string password = settings_password_;
  const bool network = !IsPlainPath(settings_location_);
  params.services.connect_settings = [user, password, network] {
    TNormConnectSettings s;
    s.user_name = user;
    s.password = password;
    s.network_mode = network;
    return s;
  };
  params.services.user_group_id = [group = user_.GroupId] { return group; };
  TRightsUser rights;
  rights.key = user_.UserName;
  rights.name = user_.UserName;
  rights.has_role = !user_.RoleName.empty();
  rights.role_grants_read = user_.HasRoleCode("8rd");
  rights.is_administrator = user_.IsAdministrator();
  params.services.current_user = [rights] { return rights; };
  bases_ = std::make_unique<TSessionBases>(std::move(params));
}

void TProgramStart::SaveInterfaceLanguage(int language) {
  UserProfile().InterfaceLang = language;
  if (in_session_) SaveUserFace(user_.UserId);
}

TdmPrg& TProgramStart::Projects() {
  if (!projects_) throw EInvalid(CliText("Сеанс не начат"));
  return *projects_;
}

std::string TProgramStart::WindowTitle() const {
  std::string title = ProgramNameAndVersion();
  if (!in_session_) return title;
  title += "  " + CliText("сеанс") + " \"" + choice_.UserName + "\"  " + CliText("домен") + " \"" +
           choice_.DatabaseName + "\"";
  if (!user_.RoleName.empty()) title += " " + CliText("роль") + " \"" + user_.RoleName + "\"";
  return title;
}

void TProgramStart::CloseSession(TSessionEnd end) noexcept {
  // The bases' services go with the bases, before anything else of the
  // session.
  bases_.reset();
  if (!in_session_ && !projects_) return;
  // Each step is reported and the rest goes on: the session ends all the
  // same, and what a step could not write stays as it was.
  auto step = [](auto&& work) {
    try {
      work();
    } catch (const EFbError& e) {
      ShellServices().ShowMessage(CliText("Ошибка базы данных") + ": " + e.StatusText());
    } catch (const std::exception& e) {
      ShellServices().ShowMessage(e.what());
    }
  };
  if (in_session_ && projects_ && projects_->IsConnected()) {
    if (end == TSessionEnd::NextLogin)
      (void)SetUserOption(*projects_, kUserOptionUsersList, TrimText(user_.UserId), 0, "", 0);
    step([&] { SaveUsedFiles(projects_->dbProjects(), user_.UserId, used_files_); });
    step([&] {
      if (end == TSessionEnd::NextLogin)
        CloseAllSessions(*projects_, ClientIdentity(), ProcessSessionId());
      else
        CloseJournalSession(*projects_, ClientIdentity());
    });
  }
  if (in_session_ && !user_.UserId.empty()) step([&] { SaveUserFace(user_.UserId); });
  used_files_.clear();
  if (link_) link_->Logout();
  if (dmPrg == projects_.get()) dmPrg = nullptr;
  // The module disconnects as it goes.
  projects_.reset();
  in_session_ = false;
}

void TProgramStart::StopStartedService(int wait_ms) noexcept {
  if (!started_service_) return;
  std::ifstream in(ServiceRoot() / "kvbsvczrx.pid");
  long pid = 0;
  if (!(in >> pid) || pid <= 1) return;
  if (::kill(static_cast<pid_t>(pid), SIGTERM) != 0) return;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
  while (std::chrono::steady_clock::now() < deadline) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  started_service_ = false;
}

}  // namespace orven
