#include "db/prg_schema.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/text/text_util.h"
#include "db/prg_schema_catalog.h"
#include "db/prg_schema_sql.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

bool TSchemaReport::Changed() const {
  for (const TSchemaStepReport& s : steps) {
    if (!s.failed) return true;
  }
  return false;
}

bool TSchemaReport::Failed() const {
  for (const TSchemaStepReport& s : steps) {
    if (s.failed) return true;
  }
  return false;
}

const TSchemaStepReport* TSchemaReport::Find(std::string_view step) const {
  for (const TSchemaStepReport& s : steps) {
    if (s.step == step) return &s;
  }
  return nullptr;
}

namespace {

using namespace prg_sql;

using Clock = std::chrono::steady_clock;

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::string ErrorText(const std::exception& e) {
  if (const auto* fb = dynamic_cast<const EFbError*>(&e)) return fb->StatusText();
  return e.what();
}

// The phases of one step: DDL and DML each in a transaction of its own.
class TStep {
 public:
  TStep(FbDatabase& db, const TSchemaCatalog& catalog) : db_(db), catalog_(catalog) {}

  const TSchemaCatalog& Catalog() const { return catalog_; }

  // Runs the statements in one transaction and commits them. `undo` removes
  // what they made, should a later phase of the step fail.
  void Ddl(const std::vector<std::string>& sql, std::vector<std::string> undo = {}) {
    if (sql.empty()) return;
    FbTransaction tr(db_);
    for (const std::string& s : sql) tr.ExecuteImmediate(s);
    tr.Commit();
    changed_ = true;
    if (!undo.empty()) undo_.push_back(std::move(undo));
  }

  // Runs the body in one transaction and commits it; the body returns the
  // number of rows it changed.
  void Dml(const std::function<std::int64_t(FbTransaction&)>& body) {
    FbTransaction tr(db_);
    const std::int64_t rows = body(tr);
    tr.Commit();
    if (rows > 0) changed_ = true;
  }

  bool Changed() const { return changed_; }

  // Drops what the committed phases made, newest first. A statement that
  // fails is passed over: the next connect finds the object and goes on.
  void Undo() {
    for (auto phase = undo_.rbegin(); phase != undo_.rend(); ++phase) {
      for (const std::string& s : *phase) {
        try {
          FbTransaction tr(db_);
          tr.ExecuteImmediate(s);
          tr.Commit();
        } catch (const std::exception&) {
          // See above: an undo that fails leaves the object for the next run.
        }
      }
    }
    undo_.clear();
  }

 private:
  FbDatabase& db_;
  const TSchemaCatalog& catalog_;
  bool changed_ = false;
  std::vector<std::vector<std::string>> undo_;
};

}  // namespace

class TPrgSchemaUpgrade::Impl {
 public:
  Impl(FbDatabase& db, const TPrgServices& services) : db_(db), services_(WithDefaults(services)) {}

  // Runs one step; false when it failed.
  bool Step(std::string_view name, const std::function<void(TStep&)>& body) {
    try {
      const TSchemaCatalog& catalog = Catalog();
      TStep step(db_, catalog);
      try {
        body(step);
      } catch (const std::exception& e) {
        step.Undo();
        stale_ = true;
        report_.steps.push_back({std::string(name), true, ErrorText(e)});
        return false;
      }
      if (step.Changed()) {
        stale_ = true;
        report_.steps.push_back({std::string(name), false, {}});
      }
      return true;
    } catch (const std::exception& e) {
      // The system tables could not be read.
      stale_ = true;
      report_.steps.push_back({std::string(name), true, ErrorText(e)});
      return false;
    }
  }

  const TPrgServices& Services() const { return services_; }
  TDateTime Now() const { return services_.now(); }
  TSchemaReport& Report() { return report_; }

 private:
  const TSchemaCatalog& Catalog() {
    if (stale_) {
      const auto start = Clock::now();
      FbTransaction tr(db_);
      catalog_.Load(tr);
      tr.Commit();
      report_.catalog_seconds += std::chrono::duration<double>(Clock::now() - start).count();
      ++report_.catalog_reads;
      stale_ = false;
    }
    return catalog_;
  }

  FbDatabase& db_;
  TPrgServices services_;
  TSchemaReport report_;
  TSchemaCatalog catalog_;
  bool stale_ = true;
};

namespace {

using TUpgrade = TPrgSchemaUpgrade::Impl;

struct TColumn {
  std::string_view name;
  std::string_view type;
};

// ALTER TABLE … ADD for the columns that are missing, with the statements
// that drop them again.
void AddMissingColumns(TStep& step, std::string_view table, std::initializer_list<TColumn> columns,
                       std::initializer_list<std::string_view> more = {},
                       std::initializer_list<std::string_view> more_undo = {}) {
  std::vector<std::string> sql;
  std::vector<std::string> undo(more_undo.begin(), more_undo.end());
  for (const TColumn& c : columns) {
    if (step.Catalog().HasField(table, c.name)) continue;
    sql.push_back("ALTER TABLE " + std::string(table) + " ADD " + std::string(c.name) + " " +
                  std::string(c.type));
    undo.push_back("ALTER TABLE " + std::string(table) + " DROP " + std::string(c.name));
  }
  if (sql.empty()) return;
  for (std::string_view m : more) sql.emplace_back(m);
  step.Ddl(sql, std::move(undo));
}

std::vector<std::string> Texts(std::initializer_list<std::string_view> list) {
  return std::vector<std::string>(list.begin(), list.end());
}

// A table made whole by one DDL phase: the statements in order, and its drop.
void CreateTable(TStep& step, std::string_view table, std::initializer_list<std::string_view> sql) {
  step.Ddl(Texts(sql), {"DROP TABLE " + std::string(table)});
}

std::int64_t Exec(FbTransaction& tr, std::string_view sql,
                  const std::function<void(FbStatement&)>& bind = {}) {
  FbStatement st(tr, sql);
  if (bind) bind(st);
  st.Execute();
  return st.RowsAffected();
}

bool Any(FbTransaction& tr, std::string_view sql) {
  FbStatement st(tr, sql);
  st.Execute();
  const bool found = st.Fetch();
  st.Close();
  return found;
}

// The name of a character set, checked before it enters a statement text.
std::string CharsetName(TStep& step, int charset_id) {
  std::string name;
  step.Dml([&](FbTransaction& tr) -> std::int64_t {
    FbStatement st(
        tr, "SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$CHARACTER_SETS WHERE RDB$CHARACTER_SET_ID = ?");
    st.Param(0).SetInt32(charset_id);
    st.Execute();
    if (st.Fetch()) name = st.Column(0).AsString();
    return 0;
  });
  if (name.empty()) return {};
  return PlainIdentifier(name);
}

void InsertRootFolder(FbTransaction& tr, TDateTime now) {
  Exec(tr, kInsertRootFolder, [&](FbStatement& st) {
    st.Param("NAME").SetString(kRootFolderName);
    st.Param("NOW").SetDateTime(now);
  });
}

// An older trigger of base databases, switched off where it is still on.
std::function<void(TStep&)> MakeInactive(std::string_view trigger) {
  return [trigger](TStep& s) {
    if (!s.Catalog().HasTrigger(trigger) || s.Catalog().TriggerInactive(trigger)) return;
    s.Ddl({"ALTER TRIGGER " + std::string(trigger) + " INACTIVE"});
  };
}

// --- The after-connect group ---------------------------------------------

// The month's days of a KB-3 register row; 0 for a month outside 1..12.
int RegisterMonthDays(int year, int month) {
  if (year < 1 || year > 9999) return 0;
  return DaysInMonth(year, month);
}

void RepairRegisterDays(FbTransaction& tr, std::int64_t& rows) {
  struct Fix {
    std::string uid, id;
    int start, end;
  };
  std::vector<Fix> fixes;
  {
    FbStatement st(tr, kSelectRegisterDays);
    st.Execute();
    while (st.Fetch()) {
      const int n = RegisterMonthDays(st.Column(2).AsInt32(), st.Column(3).AsInt32());
      // The repair needs a real month; a row without one is left alone.
      if (n == 0) continue;
      int start = st.Column(4).AsInt32();
      int end = st.Column(5).AsInt32();
      bool changed = false;
      if (end > n) {
        end = n;
        changed = true;
      }
      if (start < 1) {
        start = 1;
        changed = true;
      }
      if (start > n) {
        start = n;
        changed = true;
      }
      if (changed) fixes.push_back({st.Column(0).AsString(), st.Column(1).AsString(), start, end});
    }
  }
  FbStatement upd(tr, kUpdateRegisterDays);
  for (const Fix& f : fixes) {
    // A row that cannot be written is passed over; the others still land.
    tr.ExecuteImmediate("SAVEPOINT REGISTER_DAY");
    try {
      upd.Param("MSTARTDAY").SetInt32(f.start);
      upd.Param("MENDDAY").SetInt32(f.end);
      upd.Param("UID").SetString(f.uid);
      upd.Param("ID").SetString(f.id);
      upd.Execute();
      rows += upd.RowsAffected();
      tr.ExecuteImmediate("RELEASE SAVEPOINT REGISTER_DAY");
    } catch (const EFbError&) {
      tr.ExecuteImmediate("ROLLBACK TO SAVEPOINT REGISTER_DAY");
      tr.ExecuteImmediate("RELEASE SAVEPOINT REGISTER_DAY");
    }
  }
}

// Sets the sequence beyond the largest stored number, then gives every
// project whose number an earlier one (in number and id order) holds the
// next number of the sequence. Returns the rows and sequences changed.
std::int64_t RenumberDuplicateProjects(FbTransaction& tr) {
  std::int64_t changed = 0;
  {
    FbStatement st(tr, kProjectNumberState);
    st.Execute();
    st.Fetch();
    const std::int64_t next = st.Column(0).AsInt64();
    const std::int64_t largest = st.Column(1).IsNull() ? 0 : st.Column(1).AsInt64();
    st.Close();
    if (largest > next) {
      FbStatement advance(tr, kAdvanceProjectNumbers);
      advance.Param(0).SetDouble(static_cast<double>(largest - next));
      advance.Execute();
      advance.Fetch();  // a select's values are made as its row is fetched
      advance.Close();
      ++changed;
    }
  }
  std::vector<std::string> again;
  {
    FbStatement st(tr, kSelectProjectNumbers);
    st.Execute();
    std::optional<std::int64_t> previous;
    while (st.Fetch()) {
      const std::int64_t number = st.Column(1).AsInt64();
      if (previous == number) again.push_back(st.Column(0).AsString());
      previous = number;
    }
  }
  FbStatement renumber(tr, kRenumberProject);
  for (const std::string& id : again) {
    renumber.Param(0).SetString(id);
    renumber.Execute();
    changed += renumber.RowsAffected();
  }
  return changed;
}

void AfterConnect(TUpgrade& up) {
  up.Step(schema_step::kNameDomain, [&](TStep& s) {
    const TSchemaCatalog::Field* f = s.Catalog().FindField("BUILDING", "NAME");
    if (f == nullptr || TrimBlanks(f->domain) == "TNAMEBUILD") return;
    std::vector<std::string> sql;
    if (!s.Catalog().HasDomain("TNAMEBUILD")) sql.emplace_back(kCreateNameDomain);
    sql.emplace_back("ALTER TABLE BUILDING ALTER COLUMN NAME TYPE TNAMEBUILD");
    s.Ddl(sql);
  });

  up.Step(schema_step::kShifrLength, [&](TStep& s) {
    const TSchemaCatalog::Field* f = s.Catalog().FindField("BUILDING", "SHIFR");
    if (f == nullptr) return;
    const bool is_char = f->field_type == static_cast<int>(FbFieldType::kChar);
    if (!is_char && f->field_type != static_cast<int>(FbFieldType::kVarchar)) return;
    const int chars = f->char_length > 0 ? f->char_length : f->length;
    if (chars >= 128) return;
    std::string type = is_char ? "CHAR(128)" : "VARCHAR(128)";
    const std::string charset = f->charset_id >= 0 ? CharsetName(s, f->charset_id) : std::string();
    if (!charset.empty()) type += " CHARACTER SET " + charset;
    const std::string domain = TrimBlanks(f->domain);
    if (domain.starts_with("RDB$")) {
      s.Ddl({"ALTER TABLE BUILDING ALTER COLUMN SHIFR TYPE " + type});
    } else {
      // The column's own domain: lengthening it lengthens the column.
      s.Ddl({"ALTER DOMAIN " + PlainIdentifier(domain) + " TYPE " + type});
    }
  });

  up.Step("CALCTRANSP", [&](TStep& s) {
    if (s.Catalog().HasField("CALCTRANSP", "OWNER_ID")) return;
    CreateTable(s, "CALCTRANSP", {kCreateCalcTransp, kCalcTranspKey, kCalcTranspIdx1});
  });

  up.Step("DOGOVOR.BUDETVGODY", [&](TStep& s) {
    if (s.Catalog().HasField("DOGOVOR", "BUDETVGODY")) return;
    AddMissingColumns(s, "DOGOVOR", {{"TIPDC", "INTEGER"}, {"BUDETVGODY", "VARCHAR(32)"}});
  });

  up.Step("DOGOVOR.NUMBERDC", [&](TStep& s) {
    AddMissingColumns(s, "DOGOVOR", {{"NUMBERDC", "VARCHAR(32)"}});
  });

  up.Step("LISTOPTIONS", [&](TStep& s) {
    if (s.Catalog().HasField("LISTOPTIONS", "USERID")) return;
    CreateTable(s, "LISTOPTIONS", {kCreateListOptions, kListOptionsIdx1, kListOptionsIdx2, kListOptionsIdx3});
  });

  // One row per key: the writer upserts on it, and the key keeps two
  // workstations from adding the same key at once.
  up.Step(schema_step::kListOptionsKey, [&](TStep& s) {
    if (!s.Catalog().HasField("LISTOPTIONS", "USERID") || s.Catalog().HasIndex(kListOptionsKeyName)) return;
    s.Dml([](FbTransaction& tr) { return Exec(tr, kDeleteListOptionDuplicates); });
    s.Ddl({kCreateListOptionsKey});
  });

  up.Step(schema_step::kOptions2Key, [&](TStep& s) {
    if (!s.Catalog().HasRelation("OPTIONS2") || s.Catalog().HasIndex(kOptions2PrimaryKeyName) ||
        s.Catalog().HasIndex(kOptions2KeyName))
      return;
    s.Dml([](FbTransaction& tr) { return Exec(tr, kDeleteOptions2Duplicates); });
    s.Ddl({kCreateOptions2Key});
  });

  up.Step(schema_step::kProjectNumbers, [&](TStep& s) {
    const TSchemaCatalog::Field* f = s.Catalog().FindField("PROJECTS", "UNIQNUM");
    if (f == nullptr) return;
    if (f->description && Upper(TrimBlanks(*f->description)) == kNumberedMark) return;
    s.Dml([](FbTransaction& tr) -> std::int64_t {
      // The sequence, the numbers and the mark land together or not at all
      // (a sequence value is not transactional, but it is set again first).
      tr.ExecuteImmediate(kRestartProjectNumbers);
      Exec(tr, kRenumberProjects);
      tr.ExecuteImmediate(kMarkProjectsNumbered);
      return 1;
    });
  });

  // The key keeps two creators at once from sharing a number; a project
  // another workstation numbers in between makes the key fail, and the step
  // runs again on the next connect.
  up.Step(schema_step::kProjectNumberKey, [&](TStep& s) {
    if (!s.Catalog().HasField("PROJECTS", "UNIQNUM") || s.Catalog().HasIndex(kProjectNumberKeyName)) return;
    s.Dml([](FbTransaction& tr) { return RenumberDuplicateProjects(tr); });
    s.Ddl({kCreateProjectNumberKey});
  });

  up.Step("DOCUMENTS.USERNAME", [&](TStep& s) {
    if (s.Catalog().HasField("DOCUMENTS", "USERNAME")) return;
    AddMissingColumns(s, "DOCUMENTS", {{"USERNAME", "TNAMECOMP"}, {"MDEDIT", "DATE"}});
    const TDateTime now = up.Now();
    s.Dml([&](FbTransaction& tr) {
      return Exec(tr, kStampDeletedDocuments, [&](FbStatement& st) { st.Param("NOW").SetDateTime(now); });
    });
  });

  up.Step("MDEDIT_IDX1", [&](TStep& s) {
    if (s.Catalog().HasIndex("MDEDIT_IDX1") || !s.Catalog().HasField("DOCUMENTS", "MDEDIT")) return;
    s.Ddl({kCreateMdeditIdx});
  });

  up.Step("REESTRFM3", [&](TStep& s) {
    if (s.Catalog().HasField("REESTRFM3", "UID")) return;
    CreateTable(s, "REESTRFM3",
                {kCreateRegister, kRegisterIdx1, kRegisterIdx4, kRegisterIdx2, kRegisterIdx3});
  });

  up.Step(schema_step::kRegisterDays, [&](TStep& s) {
    if (!s.Catalog().HasField("REESTRFM3", "UID")) return;
    s.Dml([](FbTransaction& tr) {
      std::int64_t rows = 0;
      RepairRegisterDays(tr, rows);
      return rows;
    });
  });
}

// --- The rights migration --------------------------------------------------

struct TOwnedRow {
  std::string id;
  std::string creator;
};

std::vector<TOwnedRow> ReadOwned(FbTransaction& tr, std::string_view sql, const std::string* root = nullptr) {
  std::vector<TOwnedRow> rows;
  FbStatement st(tr, sql);
  if (root != nullptr) st.Param("ROOT").SetString(*root);
  st.Execute();
  while (st.Fetch())
    rows.push_back({TrimBlanks(st.Column(0).AsString()), TrimBlanks(st.Column(1).AsString())});
  return rows;
}

class TRightsMigration {
 public:
  explicit TRightsMigration(FbTransaction& tr)
      : tr_(tr), upsert_(tr, kUpsertRights), users_(tr, kSelectRightsUsers) {}

  void Run() {
    for (const TOwnedRow& folder : ReadOwned(tr_, kSelectFolderCreators)) {
      Write(folder.id, folder.id, kOwnRights);
      for (const std::string& user : Users(folder.id)) {
        if (user == folder.creator) Write(folder.id, user, kCreatorRights);
      }
    }
    for (const TOwnedRow& root : ReadOwned(tr_, kSelectRootBuildings)) {
      Write(root.id, root.id, kOwnRights);
      const std::vector<std::string> users = Users(root.id);
      for (const std::string& user : users) {
        if (user == root.creator) Write(root.id, user, kCreatorRights);
      }
      if (users.empty()) continue;
      for (std::string_view sql : {kSelectRootObjects, kSelectRootContracts}) {
        for (const TOwnedRow& row : ReadOwned(tr_, sql, &root.id)) {
          Write(row.id, row.id, kOwnRights);
          for (const std::string& user : users) {
            Write(row.id, user, user == row.creator ? kCreatorRights : kUserRights);
          }
        }
      }
    }
  }

  std::int64_t Rows() const { return rows_; }

 private:
  std::vector<std::string> Users(const std::string& id) {
    std::vector<std::string> list;
    users_.Param("ID").SetString(id);
    users_.Execute();
    while (users_.Fetch()) list.push_back(TrimBlanks(users_.Column(0).AsString()));
    return list;
  }

  void Write(const std::string& object, const std::string& user, std::string_view rights) {
    upsert_.Param("ID_BUILD").SetString(object);
    upsert_.Param("ID_USER").SetString(user);
    upsert_.Param("BRIGHTS").SetString(rights);
    upsert_.Execute();
    ++rows_;
  }

  FbTransaction& tr_;
  FbStatement upsert_;
  FbStatement users_;
  std::int64_t rows_ = 0;
};

// --- The create-or-upgrade group -------------------------------------------

void Chain(TUpgrade& up, bool& marks_rebuilt) {
  bool failed = false;
  const auto step = [&](std::string_view name, const std::function<void(TStep&)>& body) {
    if (!up.Step(name, body)) failed = true;
  };
  const TDateTime now = up.Now();

  step("RESULTAT", [&](TStep& s) {
    if (s.Catalog().HasField("RESULTAT", "ID")) return;
    CreateTable(s, "RESULTAT", {kCreateResultat, kResultatKey});
  });
  step("RESULTAT.DOPZ", [&](TStep& s) {
    if (!s.Catalog().HasField("RESULTAT", "ID")) return;
    AddMissingColumns(s, "RESULTAT", {{"DOPZ", "BLOB SUB_TYPE 1 SEGMENT SIZE 4096"}});
  });
  step("BUILD_DIRECTORY", [&](TStep& s) {
    if (s.Catalog().HasField("BUILD_DIRECTORY", "ID")) return;
    CreateTable(s, "BUILD_DIRECTORY", {kCreateDirectory, kDirectoryIdx1, kDirectoryIdx2, kDirectoryIdx3});
    s.Dml([&](FbTransaction& tr) -> std::int64_t {
      InsertRootFolder(tr, now);
      return 1;
    });
  });
  step("root folder", [&](TStep& s) {
    if (!s.Catalog().HasField("BUILD_DIRECTORY", "ID")) return;
    s.Dml([&](FbTransaction& tr) -> std::int64_t {
      if (Any(tr, kSelectRootFolder)) return 0;
      InsertRootFolder(tr, now);
      return 1;
    });
  });
  step("BUILDING.ID_DIRECTORY", [&](TStep& s) {
    if (s.Catalog().HasField("BUILDING", "ID_DIRECTORY")) return;
    s.Ddl({"ALTER TABLE BUILDING ADD ID_DIRECTORY TGUIDF", kBuildingDirectoryIdx},
          {"DROP INDEX BUILDING_IDXDIRECTORY", "ALTER TABLE BUILDING DROP ID_DIRECTORY"});
    s.Dml([](FbTransaction& tr) { return Exec(tr, "UPDATE BUILDING SET ID_DIRECTORY = '0'"); });
    s.Ddl({kBuildingDirectoryDefault});
  });
  step("BUILDING_IDX_DELETED", [&](TStep& s) {
    const TSchemaCatalog& c = s.Catalog();
    if (c.HasIndex("BUILDING_IDX_DELETED")) return;
    std::vector<std::string> sql = {"CREATE INDEX BUILDING_IDX_DELETED ON BUILDING (DELETED)"};
    if (c.HasField("BUILD_DIRECTORY", "DELETED") && !c.HasIndex("BUILD_DIRECTORY_IDX_DDELETED")) {
      sql.emplace_back("CREATE INDEX BUILD_DIRECTORY_IDX_DDELETED ON BUILD_DIRECTORY (DELETED)");
    }
    if (!c.HasIndex("DOGOVOR_IDX_DELETED"))
      sql.emplace_back("CREATE INDEX DOGOVOR_IDX_DELETED ON DOGOVOR (DELETED)");
    s.Ddl(sql);
  });
  step("BUILD_DOGOVOR_USERFACE", [&](TStep& s) {
    if (s.Catalog().HasField("BUILD_DOGOVOR_USERFACE", "ID_BUILD")) return;
    CreateTable(s, "BUILD_DOGOVOR_USERFACE", {kCreateUserFace, kUserFaceIdx1, kUserFaceIdx2});
  });
  step("BUILDING.SUMM_INVESTP", [&](TStep& s) {
    if (s.Catalog().HasField("BUILDING", "SUMM_INVESTP")) return;
    AddMissingColumns(s, "BUILDING", {{"SUMM_INVESTP", "DOUBLE PRECISION"}, {"STADY", "SMALLINT"}});
    s.Dml([](FbTransaction& tr) { return Exec(tr, "UPDATE BUILDING SET STADY = 0"); });
  });
  step("PROJ_CLASSIFIERS", [&](TStep& s) {
    if (s.Catalog().HasField("PROJ_CLASSIFIERS", "CL_ID")) return;
    CreateTable(s, "PROJ_CLASSIFIERS",
                {kCreateProjClassifiers, kProjClassifiersIdx1, kProjClassifiersIdx2, kProjClassifiersIdx3});
  });
  step("PROJ_CLAS_ITEMS", [&](TStep& s) {
    if (s.Catalog().HasField("PROJ_CLAS_ITEMS", "CL_ID")) return;
    CreateTable(s, "PROJ_CLAS_ITEMS",
                {kCreateProjClasItems, kProjClasItemsIdx10, kProjClasItemsIdx20, kProjClasItemsIdx30,
                 kProjClasItemsIdx40});
  });
  step(schema_step::kRightsMigration, [&](TStep& s) {
    if (s.Catalog().HasField("BUILD_USERS", "BRIGHTS")) return;
    s.Ddl({"ALTER TABLE BUILD_USERS ADD BRIGHTS CHAR(16)",
           "CREATE INDEX BUILD_USERS_IDX3 ON BUILD_USERS (BRIGHTS)"},
          {"DROP INDEX BUILD_USERS_IDX3", "ALTER TABLE BUILD_USERS DROP BRIGHTS"});
    s.Dml([&](FbTransaction& tr) {
      std::int64_t rows = Exec(tr, kDefaultRights);
      try {
        TRightsMigration migration(tr);
        migration.Run();
        rows += migration.Rows();
      } catch (const std::exception& e) {
        ShellServices().ShowMessageBox(ErrorText(e), ShellServices().MessageCaption(), kMbOk);
        throw;
      }
      return rows;
    });
  });
  step("BUILDING.ID_DIRECTORY default", [&](TStep& s) {
    const TSchemaCatalog::Field* f = s.Catalog().FindField("BUILDING", "ID_DIRECTORY");
    if (f == nullptr || f->has_default) return;
    s.Dml([](FbTransaction& tr) {
      return Exec(tr, "UPDATE BUILDING SET ID_DIRECTORY = '0' WHERE ID_DIRECTORY IS NULL");
    });
    s.Ddl({kBuildingDirectoryDefault});
  });
  step("DOGOVOR.CITY", [&](TStep& s) { AddMissingColumns(s, "DOGOVOR", {{"CITY", "VARCHAR(64)"}}); });
  step("BUILDING.OBJECTCLASS", [&](TStep& s) {
    AddMissingColumns(s, "BUILDING", {{"OBJECTCLASS", "VARCHAR(512)"}});
  });
  step("PROJ_CLAS_ITEMS.PARENT_CL_ID", [&](TStep& s) {
    const TSchemaCatalog& c = s.Catalog();
    if (!c.HasField("PROJ_CLAS_ITEMS", "CL_ID") || c.HasField("PROJ_CLAS_ITEMS", "PARENT_CL_ID")) return;
    AddMissingColumns(s, "PROJ_CLAS_ITEMS", {{"PARENT_CL_ID", "TGUIDF"}, {"PARENT_FULLCODE", "CHAR(32)"}},
                      {kProjClasItemsIdx50}, {"DROP INDEX PROJ_CLAS_ITEMS_IDX50"});
  });
  step("BUILDING.STEPS", [&](TStep& s) {
    if (s.Catalog().HasField("BUILDING", "STEPS")) return;
    AddMissingColumns(s, "BUILDING", {{"STEPS", "INTEGER"}});
    s.Dml([](FbTransaction& tr) { return Exec(tr, "UPDATE BUILDING SET STEPS = 0"); });
  });
  step("BUILDING status 6", [&](TStep& s) {
    s.Dml(
        [](FbTransaction& tr) { return Exec(tr, "UPDATE BUILDING SET ID_STATUS = 0 WHERE ID_STATUS = 6"); });
  });
  step("SEARCH_BLD", [&](TStep& s) {
    if (s.Catalog().HasField("SEARCH_BLD", "ID_BLD")) return;
    CreateTable(
        s, "SEARCH_BLD",
        {kCreateSearch, kSearchIdx1, kSearchIdx2, kSearchIdx3, kSearchIdx4, kSearchIdx5, kSearchIdx6});
  });
  step("BUILDING_DELETE", [&](TStep& s) {
    if (!s.Catalog().HasTrigger("BUILDING_DELETE")) s.Ddl({kBuildingDeleteTrigger});
  });
  step("DOCS_DELETE", [&](TStep& s) {
    if (!s.Catalog().HasTrigger("DOCS_DELETE")) s.Ddl({kDocsDeleteTrigger});
  });
  step("BUILDING_UPD", MakeInactive("BUILDING_UPD"));
  step("BUILDING_UPDN", MakeInactive("BUILDING_UPDN"));
  step("BUILDING.ID_GENPODR", [&](TStep& s) {
    AddMissingColumns(s, "BUILDING", {{"ID_GENPODR", "TGUIDF"}});
  });
  step("root folder rights", [&](TStep& s) {
    if (!s.Catalog().HasField("BUILD_USERS", "BRIGHTS")) return;
    s.Dml([](FbTransaction& tr) {
      return Exec(tr, kRootFolderRights, [](FbStatement& st) {
        st.Param("ROOT").SetString(kRootFolderId);
        st.Param("BRIGHTS").SetString(kOwnRights);
      });
    });
  });
  step("DOGOVOR.SUMM_CONTRACT_PODR", [&](TStep& s) {
    if (s.Catalog().HasField("DOGOVOR", "SUMM_CONTRACT_PODR")) return;
    AddMissingColumns(s, "DOGOVOR",
                      {{"SUMM_CONTRACT_PODR", "DOUBLE PRECISION"}, {"SUMM_ACT_PODR", "DOUBLE PRECISION"}});
  });
  step("BUILDING.SUMM_CONTRACT_PODR", [&](TStep& s) {
    if (s.Catalog().HasField("BUILDING", "SUMM_CONTRACT_PODR")) return;
    AddMissingColumns(s, "BUILDING",
                      {{"SUMM_CONTRACT_PODR", "DOUBLE PRECISION"}, {"SUMM_ACT_PODR", "DOUBLE PRECISION"}});
  });
  step("BUILD_DIRECTORY.ID_BUILDING", [&](TStep& s) {
    const TSchemaCatalog& c = s.Catalog();
    if (!c.HasField("BUILD_DIRECTORY", "ID") || c.HasField("BUILD_DIRECTORY", "ID_BUILDING")) return;
    s.Ddl({"ALTER TABLE BUILD_DIRECTORY ADD ID_BUILDING TGUIDF", kDirectoryBuildIdx},
          {"DROP INDEX BUILD_DIRECTORY_IDX_BUILD", "ALTER TABLE BUILD_DIRECTORY DROP ID_BUILDING"});
    s.Dml([&](FbTransaction& tr) {
      return Exec(tr, kInsertBuildingFolders, [&](FbStatement& st) { st.Param("NOW").SetDateTime(now); });
    });
  });
  step("DOGOVOR.ID_DIRECTORY", [&](TStep& s) {
    if (s.Catalog().HasField("DOGOVOR", "ID_DIRECTORY")) return;
    s.Ddl({"ALTER TABLE DOGOVOR ADD ID_DIRECTORY TGUIDF", kDogovorDirectoryIdx},
          {"DROP INDEX DOGOVOR_IDX_DIRECTORY", "ALTER TABLE DOGOVOR DROP ID_DIRECTORY"});
    s.Dml([](FbTransaction& tr) { return Exec(tr, kContractFolders); });
  });
  step("SEARCH_BLD.ID_DOG", [&](TStep& s) {
    const TSchemaCatalog& c = s.Catalog();
    if (!c.HasField("SEARCH_BLD", "ID_BLD") || c.HasField("SEARCH_BLD", "ID_DOG")) return;
    AddMissingColumns(s, "SEARCH_BLD", {{"ID_DOG", "TGUIDF"}}, {kSearchIdx7}, {"DROP INDEX SEARCH_BLD_IDX7"});
  });
  step("SEARCH_BLD.ID_DOG empty", [&](TStep& s) {
    if (!s.Catalog().HasField("SEARCH_BLD", "ID_DOG")) return;
    s.Dml(
        [](FbTransaction& tr) { return Exec(tr, "UPDATE SEARCH_BLD SET ID_DOG = '' WHERE ID_DOG IS NULL"); });
  });
  step("DOGOVOR_DELETE", [&](TStep& s) {
    if (!s.Catalog().HasTrigger("DOGOVOR_DELETE")) s.Ddl({kDogovorDeleteTrigger});
  });
  step("DOGOVOR_UPDN", MakeInactive("DOGOVOR_UPDN"));
  step("DOGOVOR_UPDO", [&](TStep& s) {
    if (s.Catalog().HasTrigger("DOGOVOR_UPDO")) return;
    s.Ddl({kDogovorUpdoTrigger}, {"DROP TRIGGER DOGOVOR_UPDO"});
    s.Dml([](FbTransaction& tr) { return Exec(tr, kContractSearchMarks); });
    marks_rebuilt = true;
  });
  // The trigger marks a database on which the chain has run; made only when
  // every step before it succeeded, so that a failed one runs again.
  if (failed) return;
  up.Step(schema_step::kChainMarker, [&](TStep& s) {
    if (s.Catalog().HasTrigger("BUILDING_UPDO")) return;
    s.Ddl({kBuildingUpdoTrigger}, {"DROP TRIGGER BUILDING_UPDO"});
    s.Dml([](FbTransaction& tr) { return Exec(tr, kObjectSearchMarks); });
    marks_rebuilt = true;
  });
}

void CreateOrUpgrade(TUpgrade& up) {
  up.Step("DOCSYNC", [&](TStep& s) {
    if (s.Catalog().HasRelation("DOCSYNC")) return;
    CreateTable(s, "DOCSYNC",
                {kCreateDocSync, kDocSyncIdx1, kDocSyncIdx2, kDocSyncIdx3, kDocSyncIdx4, kDocSyncIdx5,
                 kDocSyncIdx6, kBuildingDelSyncTrigger, kDogovorDelSyncTrigger});
  });

  up.Step(schema_step::kDocSyncKey, [&](TStep& s) {
    if (!s.Catalog().HasRelation("DOCSYNC") || s.Catalog().HasIndex(kDocSyncKeyName)) return;
    s.Dml([](FbTransaction& tr) { return Exec(tr, kDeleteDocSyncDuplicates); });
    s.Ddl({kDocSyncIdx6});
  });

  bool marks_rebuilt = false;
  bool run_chain = false;
  up.Step("chain", [&](TStep& s) { run_chain = !s.Catalog().HasTrigger("BUILDING_UPDO"); });
  if (run_chain) Chain(up, marks_rebuilt);

  if (marks_rebuilt) {
    up.Step("document search marks",
            [&](TStep& s) { s.Dml([](FbTransaction& tr) { return Exec(tr, kDocumentSearchMarks); }); });
  }

  const TDateTime now = up.Now();
  up.Step("building folders", [&](TStep& s) {
    const TSchemaCatalog& c = s.Catalog();
    if (!c.HasField("BUILD_DIRECTORY", "ID_BUILDING") || !c.HasField("BUILDING", "ID_DIRECTORY")) return;
    s.Dml([&](FbTransaction& tr) -> std::int64_t {
      if (!Any(tr, kSelectBuildingWithoutFolder)) return 0;
      std::int64_t rows =
          Exec(tr, kInsertBuildingFolders, [&](FbStatement& st) { st.Param("NOW").SetDateTime(now); });
      if (s.Catalog().HasField("DOGOVOR", "ID_DIRECTORY")) rows += Exec(tr, kContractFolders);
      return rows;
    });
  });

  up.Step(schema_step::kFolderParents, [&](TStep& s) {
    const TSchemaCatalog& c = s.Catalog();
    if (!c.HasField("BUILD_DIRECTORY", "ID_BUILDING") || !c.HasField("BUILDING", "ID_DIRECTORY")) return;
    s.Dml([](FbTransaction& tr) { return Exec(tr, kFolderParents); });
  });

  up.Step("DOGOVOR.SUMM_SPIS", [&](TStep& s) {
    if (s.Catalog().HasField("DOGOVOR", "SUMM_SPIS")) return;
    AddMissingColumns(s, "DOGOVOR",
                      {{"SUMM_SPIS_LABOR", "DOUBLE PRECISION"},
                       {"SUMM_SPIS", "DOUBLE PRECISION"},
                       {"SUMM_SPIS_PODR", "DOUBLE PRECISION"}});
  });
  up.Step("BUILDING.SUMM_SPIS", [&](TStep& s) {
    if (s.Catalog().HasField("BUILDING", "SUMM_SPIS")) return;
    AddMissingColumns(s, "BUILDING",
                      {{"SUMM_SPIS_LABOR", "DOUBLE PRECISION"},
                       {"SUMM_SPIS", "DOUBLE PRECISION"},
                       {"SUMM_SPIS_PODR", "DOUBLE PRECISION"}});
  });
  up.Step("OBJCREATOR", [&](TStep& s) {
    if (s.Catalog().HasField("OBJCREATOR", "ID_OBJECT")) return;
    CreateTable(s, "OBJCREATOR", {kCreateObjCreator, kObjCreatorIdx1});
  });
  up.Step("T_OBJ_MARKERS", [&](TStep& s) {
    if (s.Catalog().HasField("T_OBJ_MARKERS", "OBJ_ID")) return;
    CreateTable(s, "T_OBJ_MARKERS", {kCreateMarkers, kMarkersIdx1, kMarkersIdx2});
  });
  up.Step("BOQ_DOC_CLAS_ITEMS", [&](TStep& s) {
    if (s.Catalog().HasField("BOQ_DOC_CLAS_ITEMS", "CL_ID")) return;
    CreateTable(s, "BOQ_DOC_CLAS_ITEMS",
                {kCreateBoqDoc, kBoqDocIdx10, kBoqDocIdx20, kBoqDocIdx30, kBoqDocIdx40, kBoqDocIdx50});
  });
  up.Step("BOQ_PROJ_CLAS_ITEMS", [&](TStep& s) {
    if (s.Catalog().HasField("BOQ_PROJ_CLAS_ITEMS", "CL_ID")) return;
    CreateTable(s, "BOQ_PROJ_CLAS_ITEMS", {kCreateBoqProj, kBoqProjIdx10, kBoqProjIdx20, kBoqProjIdx30});
  });
  up.Step("BOQ_PROJ_CLAS_ITEMS.PRICE_T", [&](TStep& s) {
    const TSchemaCatalog& c = s.Catalog();
    if (c.HasField("BOQ_PROJ_CLAS_ITEMS", "PRICE_T") || !c.HasField("BOQ_PROJ_CLAS_ITEMS", "PRICE")) return;
    // Emptied first: the old prices are dropped anyway, and no value can then
    // stand in the way of the new type.
    s.Dml([](FbTransaction& tr) { return Exec(tr, "UPDATE BOQ_PROJ_CLAS_ITEMS SET PRICE = NULL"); });
    s.Ddl({"ALTER TABLE BOQ_PROJ_CLAS_ITEMS ALTER COLUMN PRICE TYPE VARCHAR(32)",
           "ALTER TABLE BOQ_PROJ_CLAS_ITEMS ALTER COLUMN PRICE TO PRICE_T"});
  });
  up.Step("PROJ_VIPOL", [&](TStep& s) {
    if (s.Catalog().HasField("PROJ_VIPOL", "PR_ID")) return;
    CreateTable(s, "PROJ_VIPOL",
                {kCreateVipol, kVipolIdx10, kVipolIdx30, kVipolIdx40, kVipolIdx50, kVipolIdx60});
  });
  up.Step("T_TEAM_LIST", [&](TStep& s) {
    if (s.Catalog().HasField("T_TEAM_LIST", "ID_BUILD")) return;
    CreateTable(s, "T_TEAM_LIST", {kCreateTeamList, kTeamListKey, kTeamListIdx1, kTeamListIdx2});
  });
  up.Step("T_TEAM_ACT", [&](TStep& s) {
    if (s.Catalog().HasField("T_TEAM_ACT", "ID_ACT")) return;
    CreateTable(s, "T_TEAM_ACT", {kCreateTeamAct, kTeamActKey, kTeamActIdx1, kTeamActIdx2});
  });
  up.Step("REESTRFM3.PODPISI", [&](TStep& s) {
    if (!s.Catalog().HasField("REESTRFM3", "UID")) return;
    AddMissingColumns(s, "REESTRFM3", {{"PODPISI", "BLOB SUB_TYPE 1 SEGMENT SIZE 80"}});
  });
}

}  // namespace

TPrgSchemaUpgrade::TPrgSchemaUpgrade(FbDatabase& db, const TPrgServices& services)
    : impl_(std::make_unique<Impl>(db, services)) {}
TPrgSchemaUpgrade::~TPrgSchemaUpgrade() = default;
void TPrgSchemaUpgrade::RunAfterConnectSteps() { AfterConnect(*impl_); }
void TPrgSchemaUpgrade::RunCreateOrUpgradeSteps() { CreateOrUpgrade(*impl_); }
const TSchemaReport& TPrgSchemaUpgrade::Report() const { return impl_->Report(); }

namespace {

void Append(TSchemaReport& to, const TSchemaReport& from) {
  to.steps.insert(to.steps.end(), from.steps.begin(), from.steps.end());
  to.catalog_reads += from.catalog_reads;
  to.catalog_seconds += from.catalog_seconds;
}

}  // namespace

void RunAfterConnectSteps(FbDatabase& db, const TPrgServices& services, TSchemaReport& report) {
  TPrgSchemaUpgrade up(db, services);
  up.RunAfterConnectSteps();
  Append(report, up.Report());
}

void RunCreateOrUpgradeSteps(FbDatabase& db, const TPrgServices& services, TSchemaReport& report) {
  TPrgSchemaUpgrade up(db, services);
  up.RunCreateOrUpgradeSteps();
  Append(report, up.Report());
}

TSchemaReport UpgradeProjectsSchema(FbDatabase& db, const TPrgServices& services) {
  TPrgSchemaUpgrade up(db, services);
  up.RunAfterConnectSteps();
  up.RunCreateOrUpgradeSteps();
  return up.Report();
}

}  // namespace orven
