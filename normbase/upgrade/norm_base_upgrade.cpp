// The schema upgrades of the normative bases.

#include "normbase/upgrade/norm_base_upgrade.h"

#include <optional>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "normbase/catalog/catalog_names.h"
#include "normbase/upgrade/valid_norms.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

bool TNormUpgradeReport::Changed() const { return !steps.empty(); }

bool TNormUpgradeReport::Failed() const { return FirstFailure() != nullptr; }

const TNormUpgradeStep* TNormUpgradeReport::Find(std::string_view step) const {
  for (const TNormUpgradeStep& s : steps)
    if (s.step == step) return &s;
  return nullptr;
}

const TNormUpgradeStep* TNormUpgradeReport::FirstFailure() const {
  for (const TNormUpgradeStep& s : steps)
    if (s.failed) return &s;
  return nullptr;
}

const std::vector<TRegionNameUa>& RegionNamesUa() {
  static const std::vector<TRegionNameUa> names = {
      {89900007, "Держбуд 2008"},
      {89900169, "Усереднені показники 01.01.2016 (ЦБ №2 2016р.)"},
      {89900170, "Усереднені показники 01.08.2016 (ЦБ №8 2016р.)"},
      {89900165, "Усереднені показники Укравтодор 01.01.2016"},
      {89900166, "Усереднені показники Укравтодор 01.08.2016"},
      {89900161, "Поточні ціни 1 квартал 2016"},
      {89900162, "Поточні ціни 2 квартал 2016"},
      {89900163, "Поточні ціни 3 квартал 2016"},
      {89900164, "Поточні ціни 4 квартал 2016"},
      {89900171, "Поточні ціни 1 квартал 2017"},
      {89900172, "Поточні ціни 2 квартал 2017"},
      {89900175, "Усереднені показники Укравтодор 01.04.2017"},
      {89900179, "Усереднені показники 01.04.2017 (ЦБ №4 2017р.)"},
      {89900173, "Поточні ціни 3 квартал 2017"},
      {89900174, "Поточні ціни 4 квартал 2017"},
      {89900181, "Поточні ціни 1 квартал 2018"},
      {89900182, "Поточні ціни 2 квартал 2018"},
      {89900183, "Поточні ціни 3 квартал 2018"},
      {89900185, "Усереднені показники Укравтодор 01.04.2018"},
      {89900186, "Усереднені показники Укравтодор 01.11.2018"},
      {89900184, "Поточні ціни 4 квартал 2018"},
      {89900189, "Усереднені показники 01.03.2018 (ЦБ №3 2018р.)"},
      {89900202, "Поточні ціни 2 квартал 2020"},
      {89900199, "Усереднені показники 01.03.2019 (ЦБ №3 2019р.)"},
      {89900191, "Поточні ціни 1 квартал 2019"},
      {89900196, "Усереднені показники Укравтодор 03.10.2019"},
      {89900192, "Поточні ціни 2 квартал 2019"},
      {89900203, "Поточні ціни 3 квартал 2020"},
      {89900204, "Поточні ціни 4 квартал 2020"},
      {89900195, "Усереднені показники Укравтодор 01.06.2019"},
      {89900193, "Поточні ціни 3 квартал 2019"},
      {89900194, "Поточні ціни 4 квартал 2019"},
      {89900209, "Усереднені показники 01.03.2020 (ЦБ №3 2020р.)"},
      {89900219, "Усереднені показники 01.03.2021 (ЦБ №3 2021р.)"},
      {89900206, "Усереднені показники Укравтодор 01.12.2020"},
      {89900201, "Поточні ціни 1 квартал 2020"},
      {89900205, "Усереднені показники Укравтодор 01.06.2020"},
      {89900229, "Усереднені показники 01.06.2022 (ЦБ №6 2022р.)"},
  };
  return names;
}

const std::vector<TTariffNoteUa>& TariffNotesUa() {
  static const std::vector<TTariffNoteUa> notes = {
      {14, "на 01.01.2014 р. (Вип. №2, лютий 2014 р.)"},
      {15, "на 01.07.2014 р. (Вип. №7, липень 2014 р.)"},
      {16, "на 01.01.2015 р. (Вип. №2, лютий 2015 р.)"},
      {17, "на 01.01.2016 р. (Вип. №2, лютий 2016 р.)"},
      {18, "на 01.04.2017 р. (Вип. №4, квітень 2017 р.)"},
      {19, "на 01.03.2018 р. (Вип. №3, березень 2018 р.)"},
      {20, "на 01.03.2019 р. (Вип. №2, березень 2019 р.)"},
      {21, "на 01.03.2020 р. (Вип. №3, березень 2020 р.)"},
      {22, "на 01.03.2021 р. (Вип. №3, березень 2021 р.)"},
  };
  return notes;
}

namespace {

constexpr std::int32_t kSearchVersionOption = 100000;

// One step: its look-ups and data changes in one transaction, committed at
// the end; its DDL in transactions of their own, committed at once so that
// the step can use what it made, and dropped again when the step fails.
class TStep {
 public:
  explicit TStep(FbDatabase& db) : db_(db), tr_(db) {}

  FbTransaction& Tr() { return tr_; }
  FbDatabase& Db() { return db_; }

  void Ddl(const std::vector<std::string>& sql, std::vector<std::string> undo = {}) {
    FbTransaction ddl(db_);
    for (const std::string& s : sql) ddl.ExecuteImmediate(s);
    ddl.Commit();
    changed_ = true;
    undo_.insert(undo_.begin(), undo.begin(), undo.end());
    // The data transaction started before the DDL; a new one sees it.
    if (tr_.IsActive()) tr_.Commit();
    tr_.Start();
  }
  // A data change in the step's transaction.
  void Exec(std::string_view sql) {
    tr_.ExecuteImmediate(sql);
    changed_ = true;
  }
  void Changed() { changed_ = true; }
  bool WasChanged() const { return changed_; }
  void Finish() {
    if (tr_.IsActive()) tr_.Commit();
  }
  void Undo() {
    if (tr_.IsActive()) {
      try {
        tr_.Rollback();
      } catch (const std::exception&) {
        // The step is failing already; its own error is the one reported.
      }
    }
    for (const std::string& s : undo_) {
      try {
        FbTransaction t(db_);
        t.ExecuteImmediate(s);
        t.Commit();
      } catch (const std::exception&) {
        // What cannot be dropped stays; the step's look-up finds it next time.
      }
    }
  }

 private:
  FbDatabase& db_;
  FbTransaction tr_;
  bool changed_ = false;
  std::vector<std::string> undo_;
};

class TUpgrade {
 public:
  TUpgrade(FbDatabase& db, TNormUpgradeReport& report) : db_(db), report_(report) {}

  // Runs a step; false when it failed.
  bool Step(std::string name, const std::function<void(TStep&)>& body) {
    std::optional<TStep> step;
    try {
      step.emplace(db_);
      body(*step);
      step->Finish();
      if (step->WasChanged()) report_.steps.push_back({std::move(name), false, {}});
      return true;
    } catch (const std::exception& e) {
      if (step) step->Undo();
      report_.steps.push_back({std::move(name), true, e.what()});
      return false;
    }
  }

  FbDatabase& Db() { return db_; }

 private:
  FbDatabase& db_;
  TNormUpgradeReport& report_;
};

// Adds the columns when `probe` is missing.
std::function<void(TStep&)> AddWhenMissing(
    std::string_view table, std::string_view probe,
    std::initializer_list<std::pair<std::string_view, std::string_view>> cols,
    std::vector<std::string> more = {}) {
  std::vector<std::pair<std::string, std::string>> c;
  for (const auto& [n, t] : cols) c.emplace_back(n, t);
  return [table = std::string(table), probe = std::string(probe), c, more](TStep& s) {
    if (FieldExists(s.Tr(), table, probe)) return;
    std::vector<std::string> undo;
    std::string add = "ALTER TABLE " + table;
    for (std::size_t i = 0; i < c.size(); ++i) {
      add += (i == 0 ? " ADD " : ", ADD ") + c[i].first + " " + c[i].second;
      undo.push_back("ALTER TABLE " + table + " DROP " + c[i].first);
    }
    std::vector<std::string> sql = {add};
    sql.insert(sql.end(), more.begin(), more.end());
    s.Ddl(sql, undo);
  };
}

void AddIndexWhenMissing(TUpgrade& up, std::string_view index, std::string_view table,
                         std::string_view columns) {
  up.Step(std::string(index), [&](TStep& s) {
    if (IndexExists(s.Tr(), index)) return;
    s.Ddl({"CREATE INDEX " + std::string(index) + " ON " + std::string(table) + " (" + std::string(columns) +
           ")"});
  });
}

std::vector<std::int32_t> CatalogIds(FbDatabase& db) {
  FbTransaction tr(db);
  std::vector<std::int32_t> ids;
  if (!RelationExists(tr, "PRICECATALOG")) return ids;
  FbStatement st(tr, "SELECT ID FROM PRICECATALOG ORDER BY ID");
  st.Execute();
  while (st.Fetch()) ids.push_back(st.Column(0).AsInt32());
  tr.Commit();
  return ids;
}

std::string CharsetClause(FbTransaction& tr, int charset_id) {
  if (charset_id < 0) return {};
  FbStatement st(tr,
                 "SELECT RDB$CHARACTER_SET_NAME FROM RDB$CHARACTER_SETS WHERE RDB$CHARACTER_SET_ID = :ID");
  st.Param("ID").SetInt32(charset_id);
  st.Execute();
  if (!st.Fetch()) return {};
  return " CHARACTER SET " + PlainIdentifier(TrimText(st.Column(0).AsString()));
}

// A table with its primary key, a generator and a before-insert trigger
// that numbers rows without an ID.
void CreateNumberedTable(TStep& s, const std::string& table, const std::string& columns,
                         const std::string& pk, const std::string& generator, const std::string& trigger) {
  s.Ddl({"CREATE TABLE " + table + " (" + columns + ", CONSTRAINT " + pk + " PRIMARY KEY (ID))",
         "CREATE SEQUENCE " + generator},
        {"DROP TABLE " + table, "DROP SEQUENCE " + generator});
  s.Ddl({"CREATE TRIGGER " + trigger + " FOR " + table +
         " ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(" + generator +
         ", 1); END"},
        {"DROP TRIGGER " + trigger});
}

std::string IntBytes(std::int32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFFu);
  return out;
}

void RunBaseSteps(TUpgrade& up) {
  up.Step("TCH.BOOK2", [](TStep& s) {
    if (!RelationExists(s.Tr(), "TCH") || FieldExists(s.Tr(), "TCH", "BOOK2")) return;
    s.Ddl({"ALTER TABLE TCH ADD BOOK2 BLOB SUB_TYPE 0 SEGMENT SIZE 4096"}, {"ALTER TABLE TCH DROP BOOK2"});
  });
  up.Step("TCH.BOOKTIP2", [](TStep& s) {
    if (!RelationExists(s.Tr(), "TCH") || FieldExists(s.Tr(), "TCH", "BOOKTIP2")) return;
    s.Ddl({"ALTER TABLE TCH ADD BOOKTIP2 CHAR(8)"}, {"ALTER TABLE TCH DROP BOOKTIP2"});
  });
  up.Step("TCH.NAIM2", [](TStep& s) {
    if (!RelationExists(s.Tr(), "TCH") || FieldExists(s.Tr(), "TCH", "NAIM2")) return;
    s.Ddl({"ALTER TABLE TCH ADD NAIM2 TNAME"}, {"ALTER TABLE TCH DROP NAIM2"});
  });
  AddIndexWhenMissing(up, "BOOK_IDX1", "BOOK", "OBOSNOV");
  AddIndexWhenMissing(up, "BOOK_IDX2", "BOOK", "TPBOOK");
  AddIndexWhenMissing(up, "BOOK_IDX3", "BOOK", "TPBASE");
}

}  // namespace

TNormUpgradeReport UpgradeBase(FbDatabase& db) {
  TNormUpgradeReport report;
  TUpgrade up(db, report);
  RunBaseSteps(up);
  return report;
}

TNormUpgradeReport UpgradeRegionBase(FbDatabase& db, const TNormUpgradeHooks& hooks) {
  TNormUpgradeReport report;
  TUpgrade up(db, report);
  up.Step("P0899.PDATE", AddWhenMissing("P0899", "PDATE", {{"PDATE", "DATE"}, {"NAMEU", "VARCHAR(64)"}}));
  up.Step("REGION.RGFON", AddWhenMissing("REGION", "RGFON", {{"RGFON", "INTEGER"}, {"RGFOR", "INTEGER"}},
                                         {"ALTER SEQUENCE GENCODEREGION RESTART WITH 10000000"}));
  up.Step(
      "REGION.DELETED",
      AddWhenMissing(
          "REGION", "DELETED",
          {{"DELETED", "INTEGER"}, {"RGDATE", "DATE"}, {"NAMEU", "VARCHAR(64)"}, {"NAMEV", "VARCHAR(36)"}}));
  up.Step("REGION.NAMEUA", [](TStep& s) {
    if (FieldExists(s.Tr(), "REGION", "NAMEUA")) return;
    s.Ddl({"ALTER TABLE REGION ADD NAMEUA VARCHAR(254)"}, {"ALTER TABLE REGION DROP NAMEUA"});
    s.Exec("UPDATE REGION SET NAMEUA = NAME");
  });
  up.Step("REGION Ukrainian names", [](TStep& s) {
    FbStatement get(s.Tr(), "SELECT NAMEUA FROM REGION WHERE RCODE = :CODE");
    FbStatement put(s.Tr(), "UPDATE REGION SET NAMEUA = :NAME WHERE RCODE = :CODE");
    for (const TRegionNameUa& r : RegionNamesUa()) {
      get.Param("CODE").SetInt32(r.code);
      get.Execute();
      if (!get.Fetch()) continue;
      const bool same = TrimText(get.Column(0).AsString()) == r.name;
      get.Close();
      if (same) continue;
      put.Param("CODE").SetInt32(r.code);
      put.Param("NAME").SetString(r.name);
      put.Execute();
      s.Changed();
    }
  });
  up.Step("REGION colours", [](TStep& s) {
    FbStatement fon(s.Tr(), "UPDATE REGION SET RGFON = NULL WHERE RGFON = 0");
    fon.Execute();
    FbStatement forc(s.Tr(), "UPDATE REGION SET RGFOR = NULL WHERE RGFOR = 0");
    forc.Execute();
    if (fon.RowsAffected() + forc.RowsAffected() > 0) s.Changed();
  });
  up.Step("TARIFTR.COMMENTUA", [](TStep& s) {
    if (FieldExists(s.Tr(), "TARIFTR", "COMMENTUA")) return;
    s.Ddl({"ALTER TABLE TARIFTR ADD COMMENTUA VARCHAR(1024)"}, {"ALTER TABLE TARIFTR DROP COMMENTUA"});
    s.Exec("UPDATE TARIFTR SET COMMENTUA = COMMENT");
    FbStatement put(s.Tr(), "UPDATE TARIFTR SET COMMENTUA = :NOTE WHERE FCODE = :CODE");
    for (const TTariffNoteUa& n : TariffNotesUa()) {
      put.Param("CODE").SetInt32(n.code);
      put.Param("NOTE").SetString(n.note);
      put.Execute();
    }
  });
  up.Step("VALRASC", [](TStep& s) {
    if (FieldExists(s.Tr(), "VALRASC", "OBOSNOV")) return;
    s.Ddl({"CREATE TABLE VALRASC (OBOSNOV TOBOSNOV NOT NULL, POSULANNYA VARCHAR(256), CONSTRAINT PK_VALRASC "
           "PRIMARY KEY (OBOSNOV))"},
          {"DROP TABLE VALRASC"});
  });
  up.Step("VALRASC.POSULUA", [](TStep& s) {
    if (FieldExists(s.Tr(), "VALRASC", "POSULUA")) return;
    s.Ddl({"ALTER TABLE VALRASC ADD POSULUA VARCHAR(256)"}, {"ALTER TABLE VALRASC DROP POSULUA"});
    // The old rows lack their Ukrainian texts: the list is loaded again.
    s.Exec("DELETE FROM VALRASC");
  });
  bool reload = false;
  up.Step("VALRASC.IDBASE", [&reload](TStep& s) {
    if (FieldExists(s.Tr(), "VALRASC", "IDBASE")) return;
    s.Ddl({"ALTER TABLE VALRASC ADD IDBASE CHAR(8)"}, {"ALTER TABLE VALRASC DROP IDBASE"});
    s.Ddl({"CREATE INDEX VALRASC_IDX1 ON VALRASC (OBOSNOV, IDBASE)"}, {"DROP INDEX VALRASC_IDX1"});
    reload = true;
  });
  if (reload) {
    up.Step("VALRASC list", [&hooks](TStep& s) {
      if (LoadValidNormsFile(s.Db(), hooks.program_folder)) s.Changed();
    });
  }
  up.Step("SMR_DATES.NAME_UA", [](TStep& s) {
    std::vector<std::string> sql, undo;
    if (!FieldExists(s.Tr(), "SMR_DATES", "NAME_UA")) {
      sql.push_back("ALTER TABLE SMR_DATES ADD NAME_UA VARCHAR(1024)");
      undo.push_back("ALTER TABLE SMR_DATES DROP NAME_UA");
    }
    if (!FieldExists(s.Tr(), "SMR_COSTBUILD", "CITY_UA")) {
      sql.push_back("ALTER TABLE SMR_COSTBUILD ADD CITY_UA VARCHAR(36)");
      undo.push_back("ALTER TABLE SMR_COSTBUILD DROP CITY_UA");
    }
    if (!sql.empty()) s.Ddl(sql, undo);
  });
  RunBaseSteps(up);
  return report;
}

bool ReindexUserNormSearch(FbDatabase& db, const TNormUpgradeHooks& hooks) {
  if (!hooks.reindex_catalog) return false;
  {
    FbTransaction tr(db);
    FbStatement st(tr, "SELECT PARAM FROM OPTIONS WHERE CODE = :CODE");
    st.Param("CODE").SetInt32(kSearchVersionOption);
    st.SetMaxBlobBytes(1 << 16);
    st.Execute();
    if (st.Fetch()) {
      const std::string bytes = st.Column(0).AsBytes();
      if (bytes.size() >= 4) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
          v = (v << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
        if (static_cast<std::int32_t>(v) > 1) return false;
      }
    }
    tr.Commit();
  }
  for (std::int32_t id : CatalogIds(db)) hooks.reindex_catalog(db, id);
  FbTransaction tr(db);
  FbStatement st(tr, "UPDATE OR INSERT INTO OPTIONS (CODE, PARAM) VALUES (:CODE, :PARAM) MATCHING (CODE)");
  st.Param("CODE").SetInt32(kSearchVersionOption);
  st.Param("PARAM").SetBytes(IntBytes(kUserSearchRowsVersion));
  st.Execute();
  tr.Commit();
  return true;
}

TNormUpgradeReport UpgradeUserCatalogBase(FbDatabase& db, const TNormUpgradeHooks& hooks) {
  TNormUpgradeReport report;
  TUpgrade up(db, report);
  up.Step("TCH", [](TStep& s) {
    if (FieldExists(s.Tr(), "TCH", "IDBOOK")) return;
    s.Ddl({"CREATE TABLE TCH (REGION INTEGER NOT NULL, IDBOOK INTEGER NOT NULL, OBOSNOV TBASIS_A NOT NULL, "
           "BOOK "
           "BLOB SUB_TYPE 0 SEGMENT SIZE 80, BOOKTIP CHAR(8), NAIM TNAME, BOOK2 BLOB SUB_TYPE 0 SEGMENT SIZE "
           "4096, "
           "BOOKTIP2 CHAR(8), NAIM2 TNAME)",
           "CREATE INDEX TCH_IDX1 ON TCH (OBOSNOV)", "CREATE INDEX TCH_IDX2 ON TCH (REGION)",
           "CREATE INDEX TCH_IDX3 ON TCH (IDBOOK)"},
          {"DROP TABLE TCH"});
  });
  up.Step("POPRAVKI.TPBASE", AddWhenMissing("POPRAVKI", "TPBASE", {{"TPBASE", "SMALLINT"}},
                                            {"CREATE INDEX POPRAVKI_IDX1 ON POPRAVKI (TPBASE)"}));
  up.Step("TTCH", [](TStep& s) {
    if (FieldExists(s.Tr(), "TTCH", "ID")) return;
    s.Ddl({"CREATE TABLE TTCH (ID INTEGER NOT NULL, IDBOOK INTEGER, VVU BLOB SUB_TYPE 1 SEGMENT SIZE 80 "
           "CHARACTER "
           "SET NONE)",
           "CREATE INDEX TTCH_IDX1 ON TTCH (ID)", "CREATE INDEX TTCH_IDX2 ON TTCH (IDBOOK)"},
          {"DROP TABLE TTCH"});
  });
  up.Step("HISTORY.KOEFF", AddWhenMissing("HISTORY", "KOEFF", {{"KOEFF", "DOUBLE PRECISION"}}));
  up.Step("HISTORY.USERN",
          AddWhenMissing("HISTORY", "USERN",
                         {{"USERN", "VARCHAR(64)"}, {"KOGDA", "DATE"}, {"FORMULA", "VARCHAR(64)"}}));
  AddIndexWhenMissing(up, "HISTORY_IDX3", "HISTORY", "USERN");
  up.Step("HISTORY primary key", [](TStep& s) {
    FbStatement st(
        s.Tr(),
        "SELECT RDB$CONSTRAINT_NAME FROM RDB$RELATION_CONSTRAINTS WHERE RDB$RELATION_NAME = 'HISTORY' "
        "AND RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'");
    st.Execute();
    if (!st.Fetch()) return;
    const std::string name = PlainIdentifier(TrimText(st.Column(0).AsString()));
    st.Close();
    s.Ddl({"ALTER TABLE HISTORY DROP CONSTRAINT " + name});
  });
  constexpr std::pair<std::string_view, std::string_view> kIntegerColumns[] = {
      {"REGION", "RCODE"}, {"PRICE", "REGION"}, {"PRMASH", "REGION"},
      {"TARIF", "RCODE"},  {"TCH", "REGION"},   {"TER", "REGION"},
  };
  for (const auto& pair : kIntegerColumns) {
    const std::string_view table = pair.first;
    const std::string_view column = pair.second;
    up.Step(std::string(table) + "." + std::string(column) + " type", [table, column](TStep& s) {
      const auto info = FieldInfo(s.Tr(), table, column);
      if (!info || info->field_type == static_cast<int>(FbFieldType::kInteger)) return;
      s.Ddl({"ALTER TABLE " + std::string(table) + " ALTER COLUMN " + std::string(column) + " TYPE INTEGER"});
    });
  }
  up.Step("LISTKOEF.NAME length", [](TStep& s) {
    const auto info = FieldInfo(s.Tr(), "LISTKOEF", "NAME");
    if (!info || info->length >= 48) return;
    const bool fixed = info->field_type == static_cast<int>(FbFieldType::kChar);
    s.Ddl({std::string("ALTER TABLE LISTKOEF ALTER COLUMN NAME TYPE ") +
           (fixed ? "CHAR(128)" : "VARCHAR(128)") + CharsetClause(s.Tr(), info->charset_id)});
  });
  up.Step("TCH.BOOKTIP", [](TStep& s) {
    if (!RelationExists(s.Tr(), "TCH") || FieldExists(s.Tr(), "TCH", "BOOKTIP")) return;
    s.Ddl({"ALTER TABLE TCH ADD BOOKTIP CHAR(8)"}, {"ALTER TABLE TCH DROP BOOKTIP"});
  });
  const std::vector<std::int32_t> catalogs = CatalogIds(db);
  for (std::int32_t id : catalogs) {
    const std::string table = RateTableName(id);
    if (!up.Step(table + "_IDX1", [&table](TStep& s) {
          if (IndexExists(s.Tr(), table + "_IDX1")) return;
          s.Ddl({"CREATE INDEX " + table + "_IDX1 ON " + table + " (ID_BOOK)"});
        })) {
      break;
    }
  }
  if (hooks.ensure_user_search_base && hooks.ensure_user_search_base(db) == kSearchBaseBusy) {
    // Shown in Ukrainian whatever the interface language.
    throw EInvalid(std::string("Триває формування бази пошуку!") + "\n" +
                   "Повторіть спробу запуску програми пізніше.");
  }
  up.Step("ESTSALARY", [](TStep& s) {
    if (FieldExists(s.Tr(), "ESTSALARY", "ID")) return;
    CreateNumberedTable(
        s, "ESTSALARY",
        "ID INTEGER NOT NULL, SNAME VARCHAR(350) CHARACTER SET NONE, SCALC BLOB SUB_TYPE 1 SEGMENT "
        "SIZE 80 CHARACTER SET NONE, SDATE DATE, SVALUE DOUBLE PRECISION, NAMEU VARCHAR(64) "
        "CHARACTER SET NONE",
        "PK_ESTSALARY", "GEN_ESTSALARY", "ESTSALARY_BI");
  });
  up.Step("CONSTRCOSTS", [](TStep& s) {
    if (FieldExists(s.Tr(), "CONSTRCOSTS", "ID")) return;
    CreateNumberedTable(
        s, "CONSTRCOSTS",
        "ID INTEGER NOT NULL, CNAME VARCHAR(350), CCALC BLOB SUB_TYPE 1 SEGMENT SIZE 80, CDATE "
        "DATE, K1 DOUBLE PRECISION, K2 DOUBLE PRECISION, AV DOUBLE PRECISION, NAMEU VARCHAR(64)",
        "PK_CONSTRCOSTS", "GEN_CONSTRCONSTS", "CONSTRCOSTS_BI0");
  });
  up.Step("REESTRCART", [](TStep& s) {
    if (FieldExists(s.Tr(), "REESTRCART", "ID")) return;
    CreateNumberedTable(
        s, "REESTRCART",
        "ID INTEGER NOT NULL, CNAME VARCHAR(350), CCALC BLOB SUB_TYPE 0 SEGMENT SIZE 4096, CDATE "
        "DATE, K1 DOUBLE PRECISION, K2 DOUBLE PRECISION, NAMEU VARCHAR(64)",
        "PK_REESTRCART", "GEN_REESTRCART", "REESTRCART_BI0");
  });
  up.Step("LISTBOOK fragments", [](TStep& s) {
    FbStatement st(s.Tr(), "SELECT COUNT(*) FROM LISTBOOK WHERE TPBOOK = 40");
    st.Execute();
    st.Fetch();
    if (st.Column(0).AsInt32() > 0) return;
    st.Close();
    FbStatement ins(
        s.Tr(),
        "INSERT INTO LISTBOOK (TPBASE, TPBOOK, NAME, USL, CHAPTER, TCH) VALUES (400, 40, :NAME, ' ', "
        "NULL, NULL)");
    ins.Param("NAME").SetString("Стандартные фрагменты");
    ins.Execute();
    s.Changed();
  });
  up.Step("PRICECATALOG.IDUID", AddWhenMissing("PRICECATALOG", "IDUID", {{"IDUID", "VARCHAR(36)"}},
                                               {"CREATE INDEX PRICECATALOG_IDXX ON PRICECATALOG (IDUID)"}));
  up.Step("PRICECATALOG ids", [](TStep& s) {
    std::vector<std::int32_t> blank;
    {
      FbStatement st(s.Tr(), "SELECT ID FROM PRICECATALOG WHERE IDUID IS NULL OR TRIM(IDUID) = ''");
      st.Execute();
      while (st.Fetch()) blank.push_back(st.Column(0).AsInt32());
    }
    FbStatement put(s.Tr(), "UPDATE PRICECATALOG SET IDUID = :UID WHERE ID = :ID");
    for (std::int32_t id : blank) {
      put.Param("ID").SetInt32(id);
      put.Param("UID").SetString(GetNewId());
      put.Execute();
      s.Changed();
    }
  });
  up.Step("PRICECATALOG_ACC", [](TStep& s) {
    if (FieldExists(s.Tr(), "PRICECATALOG_ACC", "ID_CAT")) return;
    std::vector<std::string> sql;
    std::vector<std::string> undo = {"DROP TABLE PRICECATALOG_ACC"};
    if (!DomainExists(s.Tr(), "TGUID")) {
      sql.push_back("CREATE DOMAIN TGUID AS CHAR(36) CHARACTER SET NONE NOT NULL COLLATE NONE");
      undo.push_back("DROP DOMAIN TGUID");
    }
    sql.insert(sql.end(),
               {"CREATE TABLE PRICECATALOG_ACC (ID_CAT INTEGER NOT NULL, ID_USER TGUID, CRIGHTS CHAR(16), "
                "CONSTRAINT PK_PRICECATALOG_ACC PRIMARY KEY (ID_CAT, ID_USER))",
                "CREATE INDEX PRICECATALOG_ACC_IDX1 ON PRICECATALOG_ACC (ID_CAT)",
                "CREATE INDEX PRICECATALOG_ACC_IDX2 ON PRICECATALOG_ACC (ID_USER)",
                "CREATE INDEX PRICECATALOG_ACC_IDX3 ON PRICECATALOG_ACC (CRIGHTS)"});
    s.Ddl(sql, undo);
  });
  up.Step("CALC_ACC", [](TStep& s) {
    if (FieldExists(s.Tr(), "CALC_ACC", "TYPE_CALC")) return;
    s.Ddl({"CREATE TABLE CALC_ACC (TYPE_CALC INTEGER NOT NULL, ID_CALC INTEGER NOT NULL, ID_USER TGUID NOT "
           "NULL, "
           "CRIGHTS CHAR(16), CONSTRAINT PK_CALC_ACC PRIMARY KEY (TYPE_CALC, ID_CALC, ID_USER))",
           "CREATE INDEX CALC_ACC_IDX1 ON CALC_ACC (TYPE_CALC)",
           "CREATE INDEX CALC_ACC_IDX2 ON CALC_ACC (ID_CALC)",
           "CREATE INDEX CALC_ACC_IDX3 ON CALC_ACC (ID_USER)",
           "CREATE INDEX CALC_ACC_IDX4 ON CALC_ACC (CRIGHTS)"},
          {"DROP TABLE CALC_ACC"});
  });
  for (std::int32_t id : catalogs) {
    const std::string table = BookTableName(id);
    if (!up.Step(table + ".NAME text", [&table](TStep& s) {
          const auto name = FieldInfo(s.Tr(), table, "NAME");
          const bool half_done = !name && FieldExists(s.Tr(), table, "NAME2");
          if (name && name->field_type == static_cast<int>(FbFieldType::kBlob)) return;
          if (!half_done) {
            if (!name) return;
            s.Ddl({"ALTER TABLE " + table + " ADD NAME2 BLOB SUB_TYPE 1 SEGMENT SIZE 256 CHARACTER SET UTF8"},
                  {"ALTER TABLE " + table + " DROP NAME2"});
            s.Exec("UPDATE " + table + " SET NAME2 = CAST(NAME AS VARCHAR(256) CHARACTER SET WIN1251)");
            s.Finish();
            s.Ddl({"ALTER TABLE " + table + " DROP NAME"});
          }
          // A run stopped after the drop finishes here next time.
          s.Ddl({"ALTER TABLE " + table + " ALTER COLUMN NAME2 TO NAME"});
        })) {
      break;
    }
  }
  for (std::int32_t id : catalogs) {
    const std::string table = BookTableName(id);
    if (!up.Step("GEN_" + table, [&table](TStep& s) {
          FbStatement st(s.Tr(), "SELECT MAX(ID) FROM " + table);
          st.Execute();
          if (!st.Fetch() || st.Column(0).IsNull()) return;
          const std::int64_t top = st.Column(0).AsInt64();
          st.Close();
          if (GeneratorValue(s.Tr(), "GEN_" + table) >= top) return;
          s.Ddl({"ALTER SEQUENCE GEN_" + table + " RESTART WITH " + std::to_string(top)});
        })) {
      break;
    }
  }
  up.Step("CUSTOMER_DELIVERY", [](TStep& s) {
    if (FieldExists(s.Tr(), "CUSTOMER_DELIVERY", "ID_CATALOG")) return;
    s.Ddl({"CREATE TABLE CUSTOMER_DELIVERY (ID_CATALOG INTEGER NOT NULL, OBOSNOV TOBOSNOV)",
           "CREATE UNIQUE INDEX CUSTOMER_DELIVERY_IDX1 ON CUSTOMER_DELIVERY (ID_CATALOG, OBOSNOV)",
           "CREATE INDEX CUSTOMER_DELIVERY_IDX2 ON CUSTOMER_DELIVERY (ID_CATALOG)"},
          {"DROP TABLE CUSTOMER_DELIVERY"});
  });
  up.Step("search rows", [&hooks](TStep& s) {
    if (ReindexUserNormSearch(s.Db(), hooks)) s.Changed();
  });
  return report;
}

TNormUpgradeReport UpgradeNormBase(FbDatabase& db, int kind, const TNormUpgradeHooks& hooks) {
  TNormUpgradeReport report = kind == 30   ? UpgradeUserCatalogBase(db, hooks)
                              : kind == 17 ? UpgradeRegionBase(db, hooks)
                                           : UpgradeBase(db);
  // Pricing looks a machine calculation up by code and region once per
  // machine line. Last, once the column types are final; a base that still
  // lacks it is read all the same.
  TUpgrade up(db, report);
  up.Step("PRMASH_CODE_REGION", [](TStep& s) {
    if (!RelationExists(s.Tr(), "PRMASH") || IndexExists(s.Tr(), "PRMASH_CODE_REGION")) return;
    s.Ddl({"CREATE INDEX PRMASH_CODE_REGION ON PRMASH (OBOSNOV, REGION)"});
  });
  return report;
}

}  // namespace orven
