#include "db/tests/db_test_support.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "db/prg_base_schema.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

extern char** environ;

namespace orven::db_test {

namespace fs = std::filesystem;

EngineFolders::EngineFolders() {
  std::string pattern = (fs::temp_directory_path() / "orven_db_XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root = pattern;
  FbEngine::PrepareEmbeddedEngine(root / "conf", root / "lock");
}

EngineFolders::~EngineFolders() {
  std::error_code ec;
  fs::remove_all(root, ec);
}

const EngineFolders& Engine() {
  static const EngineFolders folders;
  return folders;
}

// --- The private server ------------------------------------------------------

namespace {

constexpr const char* kServerProgram = "/usr/sbin/firebird";
constexpr const char* kIsql = "/usr/bin/isql-fb";

fs::path InstalledRoot() {
  for (const char* candidate : {"/usr/lib/x86_64-linux-gnu/firebird/3.0",
                                "/usr/lib/aarch64-linux-gnu/firebird/3.0", "/usr/lib/firebird/3.0"}) {
    std::error_code ec;
    if (fs::exists(fs::path(candidate) / "plugins", ec) && fs::exists(fs::path(candidate) / "intl", ec)) {
      return candidate;
    }
  }
  return {};
}

// The environment of the test program with the server's own root.
std::vector<std::string> ServerEnvironment(const fs::path& root) {
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (entry.starts_with("FIREBIRD=") || entry.starts_with("FIREBIRD_LOCK=")) continue;
    env.push_back(entry);
  }
  env.push_back("FIREBIRD=" + root.string());
  env.push_back("FIREBIRD_LOCK=" + (root / "lock").string());
  return env;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> p;
  p.reserve(texts.size() + 1);
  for (std::string& t : texts) p.push_back(t.data());
  p.push_back(nullptr);
  return p;
}

// Starts a program with the environment; its standard input reads `input`
// when given, its output goes to `log`. Returns the child's pid.
int Spawn(std::vector<std::string> argv, std::vector<std::string> env, const fs::path& log,
          const std::string* input, bool die_with_parent) {
  int in_pipe[2] = {-1, -1};
  if (input != nullptr && ::pipe(in_pipe) != 0) return -1;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (die_with_parent) {
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      if (::getppid() != parent) ::_exit(1);
    }
    if (input != nullptr) {
      ::dup2(in_pipe[0], 0);
      ::close(in_pipe[0]);
      ::close(in_pipe[1]);
    } else {
      const int null_fd = ::open("/dev/null", O_RDONLY);
      if (null_fd >= 0) ::dup2(null_fd, 0);
    }
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (out >= 0) {
      ::dup2(out, 1);
      ::dup2(out, 2);
    }
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  if (input != nullptr) {
    ::close(in_pipe[0]);
    std::size_t done = 0;
    while (done < input->size()) {
      const ssize_t n = ::write(in_pipe[1], input->data() + done, input->size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(in_pipe[1]);
  }
  return pid;
}

int WaitExit(int pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return 0;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

bool PortAnswers(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

std::string RandomPassword() {
  static constexpr char kChars[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device rd;
  std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof kChars) - 2);
  std::string p;
  for (int i = 0; i < 16; ++i) p += kChars[pick(rd)];
  return p;
}

void CopyFile(const fs::path& from, const fs::path& to) {
  // Real copies: the engine refuses a symlinked character-set library.
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
}

}  // namespace

PrivateServer& PrivateServer::Instance() {
  static PrivateServer server;
  return server;
}

PrivateServer::PrivateServer() {
  if (!Start() && pid_ > 0) {
    ::kill(pid_, SIGTERM);
    WaitExit(pid_);
    pid_ = -1;
  }
}

PrivateServer::~PrivateServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      WaitExit(pid_);
    }
  }
  std::error_code ec;
  if (!root_.empty()) fs::remove_all(root_, ec);
}

bool PrivateServer::Start() {
  std::error_code ec;
  if (!fs::exists(kServerProgram, ec)) {
    why_ = std::string(kServerProgram) + " is not installed (package firebird3.0-server)";
    return false;
  }
  if (!fs::exists(kIsql, ec)) {
    why_ = std::string(kIsql) + " is not installed (package firebird3.0-utils)";
    return false;
  }
  const fs::path installed = InstalledRoot();
  if (installed.empty()) {
    why_ = "the Firebird 3 plugins and intl folders were not found";
    return false;
  }
  root_ = Engine().root / "server";
  fs::create_directories(root_ / "intl");
  fs::create_directories(root_ / "lock");
  CopyFile(installed / "intl" / "libfbintl.so", root_ / "intl" / "libfbintl.so");
  CopyFile(installed / "intl" / "fbintl.conf", root_ / "intl" / "fbintl.conf");
  CopyFile(installed / "firebird.msg", root_ / "firebird.msg");
  if (fs::exists(installed / "plugins.conf", ec))
    CopyFile(installed / "plugins.conf", root_ / "plugins.conf");
  fs::create_directory_symlink(installed / "plugins", root_ / "plugins", ec);
  password_ = RandomPassword();
  const fs::path security = root_ / "security3.fdb";
  const fs::path log = root_ / "server.log";

  for (int attempt = 0; attempt < 3; ++attempt) {
    port_ = FreePort();
    if (port_ == 0) {
      why_ = "no free loop-back port";
      return false;
    }
    {
      std::ofstream conf(root_ / "firebird.conf", std::ios::trunc);
      conf << "RemoteServicePort = " << port_ << "\n"
           << "RemoteBindAddress = 127.0.0.1\n"
           << "SecurityDatabase = " << security.string() << "\n";
    }
    if (!fs::exists(security, ec)) {
      // The account lives in the server's own security database; isql-fb
      // makes it through the embedded engine of that root.
      const std::string script = "create database '" + security.string() +
                                 "';\ncreate user SYSDBA password '" + password_ + "';\ncommit;\nquit;\n";
      const int isql = Spawn({kIsql, "-q", "-user", "SYSDBA"}, ServerEnvironment(root_), log, &script, false);
      if (isql < 0 || WaitExit(isql) != 0 || !fs::exists(security, ec)) {
        why_ = "isql-fb could not create the security database (see " + log.string() + ")";
        return false;
      }
    }
    pid_ = Spawn({kServerProgram}, ServerEnvironment(root_), log, nullptr, true);
    if (pid_ < 0) {
      why_ = "the server program could not be started";
      return false;
    }
    for (int i = 0; i < 100; ++i) {
      if (PortAnswers(port_)) return true;
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      WaitExit(pid_);
      pid_ = -1;
    }
  }
  why_ = "the server did not answer on its port (see " + log.string() + ")";
  return false;
}

std::string ModeName(const ::testing::TestParamInfo<DbMode>& info) {
  return info.param == DbMode::kEmbedded ? "Embedded" : "Server";
}

// --- The fixture -----------------------------------------------------------------

void PrgDbTest::SetUp() {
  Engine();
  if (Server() && !PrivateServer::Instance().Available()) {
    GTEST_SKIP() << "No private Firebird server: " << PrivateServer::Instance().Why();
  }
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::replace(name.begin(), name.end(), '/', '_');
  dir_ = Engine().root / name;
  fs::remove_all(dir_);
  fs::create_directories(dir_);
}

void PrgDbTest::TearDown() {
  std::error_code ec;
  if (!dir_.empty()) fs::remove_all(dir_, ec);
}

void ConnectedPrgTest::SetUp() {
  PrgDbTest::SetUp();
  if (IsSkipped()) return;
  CreateProjectsDatabase(Params());
  TPrgServices services = Services();
  services.may_write = [this] { return may_write_; };
  AdjustServices(services);
  dm_ = std::make_unique<TdmPrg>(services);
  dm_->Connect(FilePath(), false);
  ASSERT_TRUE(dm_->IsConnected());
}

void ConnectedPrgTest::TearDown() {
  dm_.reset();
  PrgDbTest::TearDown();
}

std::string PrgDbTest::FilePath(const std::string& name) const { return (dir_ / name).string(); }

FbConnectParams PrgDbTest::Params(const std::string& name) const {
  FbConnectParams p;
  if (Server()) {
    const PrivateServer& server = PrivateServer::Instance();
    p.location = "127.0.0.1/" + std::to_string(server.Port()) + ":" + FilePath(name);
    p.user = "SYSDBA";
    p.password = server.Password();
  } else {
    p.location = FilePath(name);
    p.user = "SYSDBA";
  }
  return p;
}

TPrgConnectSettings PrgDbTest::Settings() const {
  if (use_override) return settings_override;
  TPrgConnectSettings s;
  s.user_name = "SYSDBA";
  s.pause_ms = 25;
  if (Server()) {
    const PrivateServer& server = PrivateServer::Instance();
    s.network_mode = true;
    s.server_address = "127.0.0.1";
    s.server_name = "loopback";
    s.database_port = std::to_string(server.Port());
    s.password = server.Password();
  }
  return s;
}

TPrgServices PrgDbTest::Services() {
  TPrgServices s;
  s.connect_settings = [this] { return Settings(); };
  s.show_message = [this](const std::string& text, const std::string& caption, int flags) {
    rec.messages.push_back({text, caption, flags});
  };
  s.message_caption = [] { return std::string("OrvenUA8 test"); };
  s.show_progress = [this](const std::string& status, int parts) {
    rec.progress.push_back("show:" + status + ":" + std::to_string(parts));
  };
  s.advance_progress = [this](int n) { rec.progress.push_back("advance:" + std::to_string(n)); };
  s.hide_progress = [this](bool force) {
    rec.progress.push_back(std::string("hide:") + (force ? "1" : "0"));
  };
  s.sleep = [this](int ms) { rec.pauses.push_back(ms); };
  s.rebuild_search_index = [this](TdmPrg&) { ++rec.rebuilds; };
  s.complete_search_index = [this](TdmPrg&) { ++rec.completions; };
  s.close_journal_sessions = [this](TdmPrg&) { ++rec.journal_closes; };
  s.now = [] { return 45000.5; };
  return s;
}

// --- Snapshots -------------------------------------------------------------------

namespace {

std::string Collapse(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    const bool ws = c == ' ' || c == '\n' || c == '\r' || c == '\t';
    if (ws) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

std::vector<std::string> Rows(FbTransaction& tr, std::string_view sql) {
  std::vector<std::string> rows;
  FbStatement st(tr, sql);
  st.Execute();
  while (st.Fetch()) {
    std::string row;
    for (std::size_t i = 0; i < st.ColumnCount(); ++i) {
      if (i) row += " | ";
      row += st.Column(i).IsNull() ? "<null>" : Collapse(st.Column(i).AsString());
    }
    rows.push_back(row);
  }
  return rows;
}

}  // namespace

std::string SchemaSnapshot(FbDatabase& db, const std::vector<std::string>& skip_triggers) {
  FbTransaction tr(db);
  std::ostringstream out;
  const auto section = [&](const char* title, std::vector<std::string> rows, bool sort) {
    if (sort) std::sort(rows.begin(), rows.end());
    out << "== " << title << "\n";
    for (const std::string& r : rows) out << r << "\n";
  };
  section(
      "fields",
      Rows(tr,
           "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
           "COALESCE(F.RDB$FIELD_SUB_TYPE, 0), F.RDB$FIELD_LENGTH, F.RDB$CHARACTER_LENGTH, "
           "F.RDB$FIELD_PRECISION, F.RDB$FIELD_SCALE, F.RDB$CHARACTER_SET_ID, "
           "COALESCE(RF.RDB$NULL_FLAG, F.RDB$NULL_FLAG, 0), "
           "COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE), "
           "IIF(RF.RDB$FIELD_SOURCE STARTING WITH 'RDB$', '-', TRIM(RF.RDB$FIELD_SOURCE)), "
           "RF.RDB$DESCRIPTION, F.RDB$SEGMENT_LENGTH "
           "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
           "WHERE COALESCE(RF.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RF.RDB$RELATION_NAME, RF.RDB$FIELD_POSITION"),
      false);
  section("indices",
          Rows(tr,
               "SELECT TRIM(I.RDB$INDEX_NAME), TRIM(I.RDB$RELATION_NAME), COALESCE(I.RDB$UNIQUE_FLAG, 0), "
               "COALESCE(I.RDB$INDEX_INACTIVE, 0), COALESCE(I.RDB$INDEX_TYPE, 0), "
               "(SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT S2.RDB$FIELD_NAME FROM "
               "RDB$INDEX_SEGMENTS S2 "
               "WHERE S2.RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY S2.RDB$FIELD_POSITION) S) "
               "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0"),
          true);
  section("constraints",
          Rows(tr,
               "SELECT TRIM(RDB$CONSTRAINT_NAME), TRIM(RDB$CONSTRAINT_TYPE), TRIM(RDB$RELATION_NAME), "
               "TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_TYPE <> 'NOT NULL'"),
          true);
  std::vector<std::string> triggers =
      Rows(tr,
           "SELECT TRIM(RDB$TRIGGER_NAME), TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, "
           "RDB$TRIGGER_SEQUENCE, COALESCE(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE "
           "FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0");
  std::erase_if(triggers, [&](const std::string& row) {
    for (const std::string& skip : skip_triggers) {
      if (row.starts_with(skip + " |")) return true;
    }
    return false;
  });
  section("triggers", triggers, true);
  section("domains",
          Rows(tr,
               "SELECT TRIM(RDB$FIELD_NAME), RDB$FIELD_TYPE, RDB$FIELD_LENGTH, RDB$CHARACTER_LENGTH, "
               "RDB$CHARACTER_SET_ID, COALESCE(RDB$NULL_FLAG, 0), RDB$DEFAULT_SOURCE FROM RDB$FIELDS "
               "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$FIELD_NAME NOT STARTING WITH 'RDB$'"),
          true);
  section(
      "sequences",
      Rows(tr, "SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"),
      true);
  tr.Commit();
  return out.str();
}

std::string DataSnapshot(FbDatabase& db) {
  FbTransaction tr(db);
  std::vector<std::string> tables =
      Rows(tr,
           "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
           "ORDER BY RDB$RELATION_NAME");
  std::ostringstream out;
  for (const std::string& t : tables) {
    // The names come from the system tables of a test database.
    std::vector<std::string> rows = Rows(tr, "SELECT * FROM " + t);
    std::sort(rows.begin(), rows.end());
    out << "== " << t << "\n";
    for (const std::string& r : rows) out << r << "\n";
  }
  tr.Commit();
  return out.str();
}

void Exec(FbDatabase& db, std::initializer_list<std::string_view> sql) {
  for (std::string_view s : sql) {
    FbTransaction tr(db);
    tr.ExecuteImmediate(s);
    tr.Commit();
  }
}

std::string Scalar(FbDatabase& db, std::string_view sql) {
  FbTransaction tr(db);
  FbStatement st(tr, sql);
  st.Execute();
  std::string value;
  if (st.Fetch()) value = st.Column(0).IsNull() ? "<null>" : st.Column(0).AsString();
  st.Close();
  tr.Commit();
  return value;
}

}  // namespace orven::db_test
