#include "db/prg_delete.h"

#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/text/text_util.h"
#include "db/dm_prg.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

void CheckMarkValue(TdmPrg& /*prg*/, int value) {
  if (value != 0 && value != 1) {
    throw EInvalid(ShellServices().InterfaceLanguage() == 0 ? "Неверное значение отметки удаления."
                                                            : "Невірне значення позначки видалення.");
  }
}

// The given transaction (started when it is not active) or one of our own.
class TWorkTransaction {
 public:
  TWorkTransaction(TdmPrg& prg, FbTransaction* given) {
    if (given != nullptr) {
      tr_ = given;
      if (!tr_->IsActive()) tr_->Start();
    } else {
      own_.emplace(prg.dbProjects(), FbTxParams::ReadCommitted());
      tr_ = &*own_;
    }
  }
  FbTransaction& Get() { return *tr_; }
  bool Own() const { return own_.has_value(); }
  void Finish() {
    if (own_ && own_->IsActive()) own_->Commit();
  }
  // Our own transaction is rolled back by its destructor; a failure leaves
  // nothing half marked or half removed.

 private:
  std::optional<FbTransaction> own_;
  FbTransaction* tr_ = nullptr;
};

std::int64_t Exec(FbTransaction& tr, std::string_view sql, const std::function<void(FbStatement&)>& bind) {
  FbStatement st(tr, sql);
  bind(st);
  st.Execute();
  return st.RowsAffected();
}

std::int64_t ExecId(FbTransaction& tr, std::string_view sql, std::string_view id) {
  return Exec(tr, sql, [&](FbStatement& st) { st.Param("ID").SetString(id); });
}

std::vector<std::string> Ids(FbTransaction& tr, std::string_view sql, std::string_view id) {
  FbStatement st(tr, sql);
  st.Param("ID").SetString(id);
  st.Execute();
  std::vector<std::string> ids;
  while (st.Fetch()) ids.push_back(st.Column(0).AsString());
  return ids;
}

// The user tables of the database: tables the upgrade makes may be missing
// from a database whose upgrade step failed, and a deletion goes on without
// them rather than failing.
class TTables {
 public:
  explicit TTables(FbTransaction& tr) {
    FbStatement st(tr,
                   "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL");
    st.Execute();
    while (st.Fetch()) names_.insert(st.Column(0).AsString());
    // Bill-of-quantities tables keyed by project: whatever of them this
    // database has, each name checked before it enters a statement text.
    FbStatement boq(tr,
                    "SELECT TRIM(F.RDB$RELATION_NAME) FROM RDB$RELATION_FIELDS F "
                    "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = F.RDB$RELATION_NAME "
                    "WHERE F.RDB$FIELD_NAME = 'PR_ID' AND F.RDB$RELATION_NAME STARTING WITH 'BOQ_' "
                    "AND COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 AND R.RDB$VIEW_BLR IS NULL "
                    "ORDER BY 1");
    boq.Execute();
    while (boq.Fetch()) {
      const std::string name = boq.Column(0).AsString();
      if (IsPlainIdentifier(name)) boq_.push_back(PlainIdentifier(name));
    }
  }
  bool Has(std::string_view table) const { return names_.count(std::string(table)) != 0; }
  const std::vector<std::string>& Boq() const { return boq_; }

 private:
  std::set<std::string> names_;
  std::vector<std::string> boq_;
};

// DELETE FROM table WHERE column = :ID; table and column are this file's own
// constants; nothing happens when the table is missing.
void DeleteWhere(FbTransaction& tr, const TTables& tables, const char* table, const char* column,
                 std::string_view id) {
  if (!tables.Has(table)) return;
  ExecId(tr, std::string("DELETE FROM ") + table + " WHERE " + column + " = :ID", id);
}

// Runs one numbered step; any failure becomes "Ошибка: N." with the cause
// nested.
template <typename F>
void Step(int number, F&& body) {
  try {
    body();
  } catch (...) {
    std::throw_with_nested(EInvalid("Ошибка: " + std::to_string(number) + "."));
  }
}

void DeleteProjectRows(FbTransaction& tr, const TTables& tables, const std::string& id) {
  // The documents of the tree carry their own option and total rows under
  // their ids; they are read before the documents go.
  std::vector<std::string> keys;
  Step(1, [&] {
    keys = Ids(tr, "SELECT SVOI FROM DOCUMENTS WHERE PROJECTID = :ID AND SVOI <> :ID", id);
    keys.insert(keys.begin(), id);
    ExecId(tr, "DELETE FROM DOCUMENTS WHERE PROJECTID = :ID", id);
  });
  auto each = [&](const char* sql) {
    FbStatement st(tr, sql);
    for (const std::string& key : keys) {
      st.Param("ID").SetString(key);
      st.Execute();
    }
  };
  Step(2, [&] { each("DELETE FROM OPTDOCS WHERE GUID = :ID"); });
  Step(3, [&] { each("DELETE FROM OPTDOCSV2 WHERE FGUID = :ID"); });
  Step(4, [&] { each("DELETE FROM OPTPRGF WHERE PGUID = :ID"); });
  Step(5, [&] { ExecId(tr, "DELETE FROM PROJECTS WHERE GUID = :ID", id); });
  Step(6, [&] {
    ExecId(tr, "DELETE FROM TFM3 WHERE PROJECTID = :ID", id);
    // The act figures kept under the id without dashes and a four-character
    // suffix; only a GUID-form id has them, and only rows of that exact form
    // match, so another project's row can never be taken.
    std::string bare;
    for (char c : id)
      if (c != '-') bare += c;
    if (bare.size() == 32 && id.size() == 36) {
      Exec(tr, "DELETE FROM TFM3 WHERE PROJECTID STARTING WITH :BARE AND CHAR_LENGTH(TRIM(PROJECTID)) = 36",
           [&](FbStatement& st) { st.Param("BARE").SetString(bare); });
    }
    if (tables.Has("RESULTAT")) each("DELETE FROM RESULTAT WHERE ID = :ID");
    if (tables.Has("LISTOPTIONS")) {
      ExecId(tr, "DELETE FROM LISTOPTIONS WHERE PROJID = :ID AND TIPID = 9", id);
    }
    DeleteWhere(tr, tables, "PROJ_VIPOL", "PR_ID", id);
  });
  // In the same transaction as the rest: a failure anywhere keeps the
  // assignments with the project they belong to.
  Step(7, [&] {
    DeleteWhere(tr, tables, "PROJ_CLAS_ITEMS", "PR_ID", id);
    DeleteWhere(tr, tables, "PROJ_CLASSIFIERS", "PR_ID", id);
    for (const std::string& boq : tables.Boq()) ExecId(tr, "DELETE FROM " + boq + " WHERE PR_ID = :ID", id);
  });
}

// What a physical deletion does on a failed statement: roll back, tell the
// user, let the caller go on.
bool ReportDeleteFailure(TdmPrg& /*prg*/, TWorkTransaction& work, const std::exception& e) {
  try {
    if (work.Get().IsActive()) {
      if (work.Own()) {
        work.Get().Rollback();
      } else {
        work.Get().RollbackRetaining();
      }
    }
  } catch (const std::exception&) {
    // A lost connection rolls back by itself; the message below is what counts.
  }
  std::string text = e.what();
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    text += " ";
    text += cause.what();
  } catch (...) {
    // Nothing more to tell.
  }
  ShellServices().ShowMessageBox(T("Ошибка удаления!") + "\n(" + text + ")", ShellServices().MessageCaption(),
                                 kMbIconError | kMbOk);
  return false;
}

// Rows of other tables that belong to one object or contract row.
void DeleteAttached(TdmPrg& prg, FbTransaction& tr, const TTables& tables, const std::string& row,
                    bool with_project) {
  if (with_project) DeleteProject(prg, row, &tr);
  DeleteWhere(tr, tables, "T_OBJ_MARKERS", "OBJ_ID", row);
  DeleteWhere(tr, tables, "COMMENTUSR", "IDPROJECT", row);
  DeleteWhere(tr, tables, "BUILD_USERS", "ID_BUILD", row);
  DeleteWhere(tr, tables, "BUILD_DOGOVOR_USERFACE", "ID_BUILD", row);
  DeleteWhere(tr, tables, "T_TEAM_LIST", "ID_BUILD", row);
  DeleteWhere(tr, tables, "T_TEAM_ACT", "ID_ACT", row);
  DeleteWhere(tr, tables, "OBJCREATOR", "ID_OBJECT", row);
  DeleteWhere(tr, tables, "PROJ_VIPOL", "PR_ID", row);
}

// Attached files of the rows whose column holds the id, bodies first.
void DeleteFiles(FbTransaction& tr, const char* column, std::string_view id) {
  const std::string where = std::string(" WHERE ") + column + " = :ID";
  ExecId(tr, "DELETE FROM BUILD_FILES WHERE ID_FILE IN (SELECT ID_FILE FROM BUILD_FILESCATALOG" + where + ")",
         id);
  ExecId(tr, "DELETE FROM BUILD_FILESCATALOG" + where, id);
}

constexpr const char* kStamp =
    "DELETED = :VAL, CREATE_DATE = :NOW, CREATE_USERID = :UID, CREATE_USERNAME = :UNAME";

void Mark(TdmPrg& prg, FbTransaction& tr, const std::string& sql, std::string_view id, int value,
          const TChangeUser& user) {
  Exec(tr, sql, [&](FbStatement& st) {
    st.Param("ID").SetString(id);
    st.Param("VAL").SetInt32(value);
    st.Param("NOW").SetDateTime(prg.Services().now());
    st.Param("UID").SetString(user.id);
    st.Param("UNAME").SetString(user.name);
  });
}

void MarkFolder(TdmPrg& prg, const std::string& folder, std::string_view mode, FbTransaction& tr, int value,
                const TChangeUser& user, std::set<std::string>& seen) {
  // A damaged tree whose folders point at each other is walked once.
  if (!seen.insert(folder).second) return;
  if (value == 1) {
    for (const std::string& sub : Ids(tr, "SELECT ID FROM BUILD_DIRECTORY WHERE ID_PARENT = :ID", folder)) {
      MarkFolder(prg, sub, mode, tr, 1, user, seen);
    }
  }
  Mark(prg, tr, std::string("UPDATE BUILD_DIRECTORY SET ") + kStamp + ", EDIT_DATE = :NOW WHERE ID = :ID",
       folder, value, user);
  if (value != 1) return;
  if (!mode.empty()) {
    for (const std::string& c : Ids(tr, "SELECT ID FROM DOGOVOR WHERE ID_DIRECTORY = :ID", folder)) {
      MarkContractDeleted(prg, c, 1, false, &tr, user);
    }
  } else {
    for (const std::string& b : Ids(tr, "SELECT ID FROM BUILDING WHERE ID_DIRECTORY = :ID", folder)) {
      MarkTreeDeleted(prg, b, b, 1, false, &tr, user);
    }
  }
}

// The object and every object below it, each once, parents first.
std::vector<std::string> Subtree(FbTransaction& tr, const std::string& object) {
  std::vector<std::string> rows{object};
  std::set<std::string> seen{object};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::string& child : Ids(tr, "SELECT ID FROM BUILDING WHERE ID_PARENT = :ID", rows[i])) {
      if (seen.insert(child).second) rows.push_back(std::move(child));
    }
  }
  return rows;
}

}  // namespace

bool DeleteProject(TdmPrg& prg, std::string_view project_id, FbTransaction* tr) {
  prg.CheckWriteAllowed();
  const std::string id = TrimBlanks(project_id);
  if (id.empty()) {
    throw EInvalid(ShellServices().InterfaceLanguage() == 0 ? "Не указан проект." : "Не вказано проект.");
  }
  TWorkTransaction work(prg, tr);
  std::optional<TTables> tables;
  Step(1, [&] { tables.emplace(work.Get()); });
  DeleteProjectRows(work.Get(), *tables, id);
  work.Finish();
  return true;
}

bool MarkFolderDeleted(TdmPrg& prg, std::string_view folder_id, std::string_view register_mode,
                       FbTransaction* tr, int value, const TChangeUser& user) {
  prg.CheckWriteAllowed();
  CheckMarkValue(prg, value);
  TWorkTransaction work(prg, tr);
  std::set<std::string> seen;
  MarkFolder(prg, std::string(folder_id), register_mode, work.Get(), value, user, seen);
  work.Finish();
  return true;
}

void MarkTreeDeleted(TdmPrg& prg, std::string_view object_id, std::string_view root_id, int value,
                     bool object_only, FbTransaction* tr, const TChangeUser& user) {
  prg.CheckWriteAllowed();
  CheckMarkValue(prg, value);
  if (root_id.empty()) {
    MarkObjectDeleted(prg, object_id, value, object_only, tr, user);
    return;
  }
  TWorkTransaction work(prg, tr);
  FbTransaction& t = work.Get();
  Mark(prg, t, std::string("UPDATE BUILDING SET ") + kStamp + " WHERE ID_PARENT_ROOT = :ID", root_id, value,
       user);
  Mark(prg, t, std::string("UPDATE DOGOVOR SET ") + kStamp + " WHERE ID_BUILD_ROOT = :ID", root_id, value,
       user);
  Mark(prg, t,
       std::string("UPDATE BUILD_DIRECTORY SET ") + kStamp + ", EDIT_DATE = :NOW WHERE ID_BUILDING = :ID",
       root_id, value, user);
  work.Finish();
}

void MarkObjectDeleted(TdmPrg& prg, std::string_view object_id, int value, bool object_only,
                       FbTransaction* tr, const TChangeUser& user) {
  prg.CheckWriteAllowed();
  CheckMarkValue(prg, value);
  TWorkTransaction work(prg, tr);
  FbTransaction& t = work.Get();
  Mark(prg, t, std::string("UPDATE BUILDING SET ") + kStamp + " WHERE ID = :ID", object_id, value, user);
  if (value == 0) {
    Mark(prg, t, std::string("UPDATE BUILD_DIRECTORY SET ") + kStamp + ", EDIT_DATE = :NOW WHERE ID = :ID",
         object_id, value, user);
  }
  if (!object_only) {
    Mark(prg, t, std::string("UPDATE BUILDING SET ") + kStamp + " WHERE ID_PARENT = :ID", object_id, value,
         user);
  }
  work.Finish();
}

void MarkContractDeleted(TdmPrg& prg, std::string_view contract_id, int value, bool children,
                         FbTransaction* tr, const TChangeUser& user) {
  prg.CheckWriteAllowed();
  CheckMarkValue(prg, value);
  TWorkTransaction work(prg, tr);
  FbTransaction& t = work.Get();
  Mark(prg, t, std::string("UPDATE DOGOVOR SET ") + kStamp + " WHERE ID = :ID", contract_id, value, user);
  if (children) {
    Mark(prg, t, std::string("UPDATE DOGOVOR SET ") + kStamp + " WHERE ID_PARENT = :ID", contract_id, value,
         user);
  }
  work.Finish();
}

void MarkContractRowDeleted(TdmPrg& prg, std::string_view contract_id, int value, const TChangeUser& user) {
  prg.CheckWriteAllowed();
  CheckMarkValue(prg, value);
  FbTransaction& t = prg.IBTransaction1();
  Mark(prg, t, std::string("UPDATE DOGOVOR SET ") + kStamp + " WHERE ID = :ID", contract_id, value, user);
  t.CommitRetaining();
}

bool DeleteContractPhysically(TdmPrg& prg, std::string_view contract_id, FbTransaction* tr) {
  prg.CheckWriteAllowed();
  const std::string id = TrimBlanks(contract_id);
  if (id.empty()) return true;
  TWorkTransaction work(prg, tr);
  try {
    FbTransaction& t = work.Get();
    const TTables tables(t);
    for (const std::string& row : Ids(t, "SELECT ID FROM DOGOVOR WHERE ID = :ID OR ID_PARENT = :ID", id)) {
      DeleteAttached(prg, t, tables, row, true);
      DeleteFiles(t, "ID_DOGOVOR", row);
    }
    ExecId(t, "DELETE FROM DOGOVOR WHERE ID = :ID", id);
    ExecId(t, "DELETE FROM DOGOVOR WHERE ID_PARENT = :ID", id);
    work.Finish();
  } catch (const std::exception& e) {
    return ReportDeleteFailure(prg, work, e);
  }
  return true;
}

bool DeleteBuildingPhysically(TdmPrg& prg, std::string_view object_id, std::string_view root_id,
                              FbTransaction* tr) {
  prg.CheckWriteAllowed();
  const std::string object = TrimBlanks(object_id);
  const std::string root = TrimBlanks(root_id);
  if (root.empty() && object.empty()) return true;
  TWorkTransaction work(prg, tr);
  try {
    FbTransaction& t = work.Get();
    const TTables tables(t);
    if (!root.empty()) {
      for (const std::string& row : Ids(t, "SELECT ID FROM BUILDING WHERE ID_PARENT_ROOT = :ID", root)) {
        DeleteAttached(prg, t, tables, row, true);
        DeleteFiles(t, "ID_BUILDING", row);
        DeleteFiles(t, "ID_BUILD_SECTION", row);
      }
      for (const std::string& row : Ids(t, "SELECT ID FROM DOGOVOR WHERE ID_BUILD_ROOT = :ID", root)) {
        DeleteAttached(prg, t, tables, row, true);
        DeleteFiles(t, "ID_DOGOVOR", row);
      }
      ExecId(t, "DELETE FROM BUILDING WHERE ID_PARENT_ROOT = :ID", root);
      ExecId(t, "DELETE FROM DOGOVOR WHERE ID_BUILD_ROOT = :ID", root);
      DeleteFiles(t, "ID_BUILD_ROOT", root);
      DeleteAttached(prg, t, tables, root, false);
      DeleteWhere(t, tables, "BUILD_DIRECTORY", "ID_BUILDING", root);
    } else {
      // The whole subtree: an object removed with only its direct children
      // would leave the deeper ones, and their projects, behind.
      for (const std::string& row : Subtree(t, object)) {
        FbStatement kind(t, "SELECT B_TYPE FROM BUILDING WHERE ID = :ID");
        kind.Param("ID").SetString(row);
        kind.Execute();
        const bool section = kind.Fetch() && kind.Column(0).AsInt32() == 2;
        kind.Close();
        DeleteAttached(prg, t, tables, row, !section);
        DeleteFiles(t, "ID_BUILDING", row);
        DeleteFiles(t, "ID_BUILD_SECTION", row);
        ExecId(t, "DELETE FROM BUILDING WHERE ID = :ID", row);
      }
    }
    work.Finish();
  } catch (const std::exception& e) {
    return ReportDeleteFailure(prg, work, e);
  }
  return true;
}

}  // namespace orven
