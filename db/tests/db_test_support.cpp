#include "db/tests/db_test_support.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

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

// --- The shared fixtures ------------------------------------------------------

PrivateServer& PrivateServer::Instance() {
  static PrivateServer server;
  return server;
}

PrivateServer::PrivateServer() {
  const fs::path shared = SharedFixtureFolder();
  if (!shared.empty()) {
    try {
      const ServerState state = ReadServerState(shared);
      access_ = state.access;
      if (access_.Available() && ::kill(state.watchdog_pid, 0) != 0) {
        access_ = {};
        access_.why = "the private server of this ctest run is gone";
        gone_ = true;
      }
    } catch (const std::exception& e) {
      access_ = {};
      access_.why = e.what();
      gone_ = true;
    }
    return;
  }
  own_ = std::make_unique<ServerProcess>(Engine().root / "server");
  access_ = own_->Access();
}

namespace {

// The folder of the templates: the ctest run's, else made once here.
fs::path TemplateFolder(bool server) {
  const fs::path shared = SharedFixtureFolder();
  if (!shared.empty()) return shared;
  static const fs::path own = Engine().root / "templates";
  static bool made[2] = {false, false};
  if (!made[server]) {
    MakeTemplates(own, server, PrivateServer::Instance().Access());
    made[server] = true;
  }
  return own;
}

}  // namespace

std::string ModeName(const ::testing::TestParamInfo<DbMode>& info) {
  return info.param == DbMode::kEmbedded ? "Embedded" : "Server";
}

// --- The fixture -----------------------------------------------------------------

void PrgDbTest::SetUp() {
  Engine();
  if (Server() && PrivateServer::Instance().Gone()) GTEST_FAIL() << PrivateServer::Instance().Why();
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
  CopyTemplate(Template::kConnected);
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
  return ModeParams(Server(), PrivateServer::Instance().Access(), FilePath(name));
}

void PrgDbTest::CopyTemplate(Template which, const std::string& name) const {
  const fs::path from = TemplateFile(TemplateFolder(Server()), Server(), which);
  if (!fs::exists(from)) throw std::runtime_error(from.string() + " is missing: did db.fixture.start fail?");
  fs::copy_file(from, FilePath(name), fs::copy_options::overwrite_existing);
}

TPrgConnectSettings PrgDbTest::Settings() const {
  if (use_override) return settings_override;
  return ModeSettings(Server(), PrivateServer::Instance().Access());
}

TPrgServices PrgDbTest::Services() {
  TPrgServices s;
  s.connect_settings = [this] { return Settings(); };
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
