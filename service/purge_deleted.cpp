// The purge of long-deleted objects and the search index of a projects
// database, as tasks of TClassBaseServiced. Objects are removed through the
// projects database's own removal routines, each in a transaction of its
// own, so a failed object leaves the others removed and itself whole.

#include <memory>
#include <vector>

#include "db/dm_prg.h"
#include "db/prg_delete.h"
#include "db/prg_search_index.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/delphi_datetime.h"
#include "service/base_serviced.h"
#include "service/database_registry.h"

namespace orven {

namespace {

constexpr std::string_view kCaptionConnect = "Ошибка подключения к серверу";
constexpr std::string_view kCaptionSql = "Ошибка SQL";

// What the projects database's routines tell the user, taken down as the
// error text of the task. Maintenance runs one at a time and nothing else in
// the daemon shows messages, so the shell's slot can carry them meanwhile.
class TMessageTaker final : public TShellServices {
 public:
  explicit TMessageTaker(std::string& messages) : messages_(messages) {}
  void ShowMessage(const std::string& text) override { Take(text); }
  void ShowMessageBox(const std::string& text, const std::string&, int) override { Take(text); }

 private:
  void Take(const std::string& text) {
    if (!messages_.empty()) messages_ += "\n";
    messages_ += text;
  }
  std::string& messages_;
};

// The projects database as the program's module sees it, headless: its
// messages become the error text.
class TProjectsLink {
 public:
  TProjectsLink(const TClassBaseServiced& owner, std::string& messages) : taker_(messages), shell_(taker_) {
    const TServiceSettings& s = owner.Settings();
    TPrgServices services;
    services.connect_settings = [&owner, s] {
      TPrgConnectSettings c;
      c.attempts = 1;
      c.pause_ms = 0;
      c.user_name = s.mode == TFirebirdMode::kServer ? s.firebird_user : "SYSDBA";
      c.password = s.mode == TFirebirdMode::kServer ? s.firebird_password : "";
      if (!owner.server.empty()) {
        c.network_mode = true;
        c.server_address = owner.server;
      } else if (s.mode == TFirebirdMode::kServer) {
        c.network_mode = true;
        c.server_address = "127.0.0.1";
        c.database_port = s.firebird_port;
      }
      return c;
    };
    services.sleep = [](int) {};
    services.complete_search_index = [](TdmPrg& prg) { IndexMissingSearchEntries(prg); };
    services.rebuild_search_index = [](TdmPrg& prg) { RebuildSearchIndex(prg, "", true, 0); };
    prg_ = std::make_unique<TdmPrg>(services);
    prg_->Connect(owner.database_file.string(), false);
  }
  bool Connected() const { return prg_->IsConnected(); }
  TdmPrg& Prg() { return *prg_; }

 private:
  TMessageTaker taker_;
  TShellServicesScope shell_;
  std::unique_ptr<TdmPrg> prg_;
};

std::vector<std::string> Ids(TdmPrg& prg, const char* sql, TDateTime limit) {
  std::vector<std::string> ids;
  FbTransaction tr(prg.dbProjects(), ServiceTxParams());
  FbStatement st(tr, sql);
  if (st.ParamCount() > 0) st.Param(0).SetDateTime(limit);
  st.Execute();
  while (st.Fetch()) ids.push_back(st.Column(0).AsString());
  tr.Commit();
  return ids;
}

std::vector<std::string> ChildIds(TdmPrg& prg, const char* sql, const std::string& id) {
  std::vector<std::string> ids;
  FbTransaction tr(prg.dbProjects(), ServiceTxParams());
  FbStatement st(tr, sql);
  st.Param(0).SetString(id);
  st.Execute();
  while (st.Fetch()) ids.push_back(st.Column(0).AsString());
  tr.Commit();
  return ids;
}

// One item's failure text, kept beside the others.
void Note(std::string& error, const std::string& text) {
  if (text.empty()) return;
  if (!error.empty()) error += "\n";
  error += text;
}

// A folder with its sub-folders at any depth, the object trees that lie in
// them, the rights on it and its row; each object and each folder row in a
// transaction of its own. False when anything of it stayed.
bool PurgeDirectory(TdmPrg& prg, const std::string& id, std::string& messages, std::string& error) {
  bool ok = true;
  for (const auto& child : ChildIds(prg, "SELECT ID FROM BUILD_DIRECTORY WHERE ID_PARENT = ?", id))
    ok = PurgeDirectory(prg, child, messages, error) && ok;
  for (const auto& root :
       ChildIds(prg, "SELECT ID FROM BUILDING WHERE ID_DIRECTORY = ? AND B_TYPE = 1", id)) {
    messages.clear();
    if (!DeleteBuildingPhysically(prg, root, root)) {
      Note(error, messages);
      ok = false;
    }
  }
  if (!ok) return false;
  FbTransaction tr(prg.dbProjects(), ServiceTxParams());
  for (const char* sql :
       {"DELETE FROM BUILD_USERS WHERE ID_BUILD = ?", "DELETE FROM BUILD_DIRECTORY WHERE ID = ?"}) {
    FbStatement st(tr, sql);
    st.Param(0).SetString(id);
    st.Execute();
  }
  tr.Commit();
  return true;
}

}  // namespace

int TClassBaseServiced::PurgeDeletedObjects(std::string& error) {
  if (purge_age < 0) return kTaskNotRun;
  std::string messages;
  TProjectsLink link(*this, messages);
  if (!link.Connected()) {
    error = messages.empty() ? std::string(kCaptionConnect) : messages;
    return kTaskFailed;
  }
  TdmPrg& prg = link.Prg();
  bool failed = false;
  // Every failed item is reported, not only the last one: a purge that
  // left anything behind is a failed purge.
  auto item = [&](const std::function<bool()>& remove) {
    messages.clear();
    try {
      if (!remove()) {
        failed = true;
        Note(error, messages.empty() ? "Ошибка удаления!" : messages);
      }
    } catch (const EFbError& e) {
      failed = true;
      Note(error, "Ошибка удаления!\n(" + DatabaseErrorText(e, kCaptionConnect) + ")");
    } catch (const std::exception& e) {
      failed = true;
      Note(error, std::string("Ошибка удаления!\n(") + e.what() + ")");
    }
  };
  try {
    // The limit is taken anew for each selection, as a run may be long.
    auto limit = [&] { return Now() - purge_age; };
    for (const auto& id :
         Ids(prg, "SELECT ID FROM BUILD_DIRECTORY WHERE (EDIT_DATE < ?) AND (DELETED = 1)", limit()))
      item([&] { return PurgeDirectory(prg, id, messages, error); });
    for (const auto& id :
         Ids(prg, "SELECT ID FROM BUILDING WHERE (CREATE_DATE < ?) AND (DELETED = 1) AND (B_TYPE = 1)",
             limit()))
      item([&] { return DeleteBuildingPhysically(prg, id, id); });
    for (const auto& id :
         Ids(prg, "SELECT ID FROM BUILDING WHERE (CREATE_DATE < ?) AND (DELETED = 1)", limit()))
      item([&] { return DeleteBuildingPhysically(prg, id, ""); });
    for (const auto& id :
         Ids(prg, "SELECT ID FROM DOGOVOR WHERE (CREATE_DATE < ?) AND (DELETED = 1)", limit()))
      item([&] { return DeleteContractPhysically(prg, id); });
    FbTransaction tr(prg.dbProjects(), ServiceTxParams());
    if (FieldExists(tr, "DOCUMENTS", "MDEDIT")) {
      FbStatement st(tr, "DELETE FROM DOCUMENTS WHERE (MDEDIT < ?) AND (FLOPT = 100)");
      st.Param(0).SetDateTime(limit());
      st.Execute();
    }
    tr.Commit();
  } catch (const EFbError& e) {
    Note(error, DatabaseErrorText(e, kCaptionSql));
    return kTaskFailed;
  } catch (const std::exception& e) {
    Note(error, e.what());
    return kTaskFailed;
  }
  return failed ? kTaskFailed : kTaskDone;
}

int TClassBaseServiced::BuildSearchIndex(std::string& error) {
  std::string messages;
  TProjectsLink link(*this, messages);
  if (!link.Connected()) {
    error = messages.empty() ? std::string(kCaptionConnect) : messages;
    return kTaskFailed;
  }
  const TSearchIndexReport report = IndexMissingSearchEntries(link.Prg());
  for (const auto& failure : report.failures) Note(error, failure);
  return report.failures.empty() ? kTaskDone : kTaskFailed;
}

}  // namespace orven
