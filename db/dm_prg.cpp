#include "db/dm_prg.h"

#include <utility>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/database_path.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/text/cp1251.h"

namespace orven {

TdmPrg* dmPrg = nullptr;

std::size_t TWordSetList::Add(std::string key, std::unique_ptr<TWordSetItem> item) {
  entries_.push_back({std::move(key), std::move(item)});
  return entries_.size() - 1;
}

std::unique_ptr<TWordSetItem> TWordSetList::Take(std::size_t index) {
  if (index >= entries_.size()) return nullptr;
  return std::move(entries_[index].item);
}

TdmPrg::TdmPrg(TPrgServices services) : services_(WithDefaults(std::move(services))) {
  if (dmPrg == nullptr) dmPrg = this;
}

TdmPrg::~TdmPrg() {
  word_set_list_.Clear();
  if (CheckConnection()) Disconnect();
  if (dmPrg == this) dmPrg = nullptr;
}

std::string TdmPrg::Translated(const char* russian, const char* ukrainian) const {
  return ShellServices().InterfaceLanguage() == 0 ? russian : ukrainian;
}

void TdmPrg::CheckWriteAllowed() const {
  if (read_only_session_ || !services_.may_write()) {
    throw EInvalid(Translated("У Вас нет прав на выполнение данной операции.",
                              "У Вас немає прав на виконання даної операції."));
  }
}

FbDatabase& TdmPrg::dbProjects() {
  if (!db_) {
    throw EInvalid(Translated("Нет подключения к базе проектов.", "Немає підключення до бази проектів."));
  }
  return *db_;
}

FbTransaction& TdmPrg::IBTransaction1() {
  FbDatabase& db = dbProjects();
  if (!tr1_) {
    tr1_.emplace(db, FbTxParams::ReadCommitted());
  } else if (!tr1_->IsActive()) {
    tr1_->Start();
  }
  return *tr1_;
}

void TdmPrg::Disconnect() {
  if (tr1_) {
    // The default transaction commits when it is ended without a word.
    try {
      if (tr1_->IsActive()) tr1_->Commit();
    } catch (const std::exception&) {
      // A lost connection cannot commit; the detach below rolls back.
    }
    tr1_.reset();
  }
  if (db_) {
    try {
      db_->Detach();
    } catch (const std::exception&) {
      // The attachment is gone either way; a later connect starts afresh.
    }
    db_.reset();
  }
}

bool TdmPrg::CheckConnection() {
  if (!db_) return false;
  try {
    FbTransaction test(*db_);
    try {
      test.Commit();
    } catch (const std::exception&) {
      // The start is what tells that the database answers.
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void TdmPrg::Connect(std::string_view path_argument, bool closeJournal) {
  services_.clear_global_replacements();
  Disconnect();
  std::string path(path_argument);
  if (path.empty()) path = services_.login_database_path();
  if (IsEmptyOrSpaces(path)) return;

  const TPrgConnectSettings settings = services_.connect_settings();
  connection_name_ =
      settings.network_mode
          ? NetworkDatabasePath(path, settings.server_name, settings.server_address, settings.database_port)
          : LocalDatabasePath(path);
  FbConnectParams params;
  params.location = connection_name_;
  params.user = settings.user_name;
  params.password = settings.password;

  const int attempts = settings.attempts;
  ShellServices().ShowProgress(kConnectProgressText, attempts > 0 ? attempts : 0);
  ShellServices().ProcessMessages();
  bool connected = false;
  for (int n = 1; n <= attempts; ++n) {
    try {
      db_.emplace(FbDatabase::Attach(params));
      schema_report_ = {};
      upgrade_ = std::make_unique<TPrgSchemaUpgrade>(*db_, services_);
      dbProjectsAfterConnect();
      CreateOrUpgradeSchema();
      upgrade_.reset();
      IBTransaction1();
      if (closeJournal) services_.close_journal_sessions(*this);
      connected = true;
      break;
    } catch (const EFbError& e) {
      upgrade_.reset();
      Disconnect();
      if (n == attempts) {
        ShellServices().ShowMessageBox("Помилка підключення до бази проектів:\n \"" + connection_name_ +
                                           "\"\nПовідомлення FireBird: \n" + e.StatusText(),
                                       ShellServices().MessageCaption(), kMbIconError | kMbOk);
        break;
      }
    } catch (const std::exception&) {
      upgrade_.reset();
      Disconnect();
      if (n == attempts) {
        ShellServices().ShowMessageBox(
            "Помилка при підключенні до бази проектів:\n\"" + connection_name_ + "\"",
            ShellServices().MessageCaption(), kMbIconError | kMbOk);
        break;
      }
    }
    ShellServices().SetProgress(n);
    ShellServices().ProcessMessages();
    services_.sleep(settings.pause_ms);
  }
  if (connected) SearchIndexVersionStep();
  ShellServices().HideProgress(false);
  ShellServices().ProcessMessages();
}

// Within Connect both groups share one upgrade, and with it one read of the
// system tables; called on their own, each makes its own.
void TdmPrg::dbProjectsAfterConnect() {
  if (upgrade_) {
    upgrade_->RunAfterConnectSteps();
    schema_report_ = upgrade_->Report();
  } else {
    RunAfterConnectSteps(dbProjects(), services_, schema_report_);
  }
}

void TdmPrg::CreateOrUpgradeSchema() {
  if (upgrade_) {
    upgrade_->RunCreateOrUpgradeSteps();
    schema_report_ = upgrade_->Report();
  } else {
    RunCreateOrUpgradeSteps(dbProjects(), services_, schema_report_);
  }
}

std::int64_t TdmPrg::NextValue(const char* sql) {
  FbStatement st(IBTransaction1(), sql);
  st.Execute();
  st.Fetch();
  const std::int64_t value = st.Column(0).AsInt64();
  st.Close();
  return value;
}

std::int64_t TdmPrg::Generator() { return NextValue("SELECT GEN_ID(GENERATORCUST, 1) FROM RDB$DATABASE"); }
std::int64_t TdmPrg::GenCodeProj() { return NextValue("SELECT GEN_ID(PROJ_NUMBER, 1) FROM RDB$DATABASE"); }
std::int64_t TdmPrg::GenChaptNum() { return NextValue("SELECT GEN_ID(GENCHAPTER, 1) FROM RDB$DATABASE"); }

void TdmPrg::SearchIndexVersionStep() {
  // Rebuilding the index and storing its version are writes: a session that
  // may not write leaves both to the next one that may.
  if (!db_ || read_only_session_ || !services_.may_write()) return;
  ShellServices().SetBusyCursor(true);
  try {
    // Versions are compared as texts, byte by byte.
    const std::string version = Utf8ToCp1251(GetListOption("ALL", "ALL", kSearchIndexVersionKind, "0001"));
    if (version < std::string("0006")) {
      services_.rebuild_search_index(*this);
    } else if (version < std::string(kSearchIndexVersion)) {
      services_.complete_search_index(*this);
    }
    SetListOption("ALL", "ALL", kSearchIndexVersion, kSearchIndexVersionKind);
  } catch (const std::exception&) {
    // The index is an aid to searching; the session goes on without it and
    // the next connect tries again.
  }
  ShellServices().SetBusyCursor(false);
}

}  // namespace orven
