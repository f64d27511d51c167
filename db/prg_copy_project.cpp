#include "db/prg_copy_project.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <unordered_set>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "db/dm_prg.h"
#include "db/prg_new_project.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr std::size_t kIdBytes = 36;

void CheckId(std::string_view id, bool may_be_empty) {
  if ((!may_be_empty && id.empty()) || Utf8ToCp1251(id).size() > kIdBytes) {
    throw EInvalid(T("Неверный идентификатор проекта") + ": \"" + std::string(id) + "\".");
  }
}

std::string WithoutDashes(std::string_view id) {
  std::string out;
  for (char c : id) {
    if (c != '-') out += c;
  }
  return out;
}

// Parameters in a select list have no type of their own: the casts give them
// the column's.
constexpr const char* kCopyRootDocument =
    "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PORIADOK, "
    "CHAPTER, MDEDIT, USERNAME) SELECT CAST(:NEW_ID AS CHAR(36)), PARENT, CAST(:NEW_PROJECT AS CHAR(36)), "
    "OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PORIADOK, CHAPTER, MDEDIT, USERNAME FROM DOCUMENTS "
    "WHERE SVOI = :OLD_ID AND PROJECTID = :OLD_PROJECT";
constexpr const char* kCopyChildDocument =
    "INSERT INTO DOCUMENTS (SVOI, PARENT, PROJECTID, OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PORIADOK, "
    "CHAPTER, MDEDIT, USERNAME) SELECT CAST(:NEW_ID AS CHAR(36)), CAST(:NEW_PARENT AS CHAR(36)), "
    "CAST(:NEW_PROJECT AS CHAR(36)), OPTIONS, LIST, RASCHET, COMMONO, FLOPT, PORIADOK, CHAPTER, MDEDIT, "
    "USERNAME FROM DOCUMENTS WHERE SVOI = :OLD_ID AND PROJECTID = :OLD_PROJECT AND PARENT = :OLD_PARENT";
constexpr const char* kSelectChildren =
    "SELECT SVOI FROM DOCUMENTS WHERE PROJECTID = :OLD_PROJECT AND PARENT = :PARENT";

// The document tree, depth first. Each source row is copied once: a row that
// names itself or an ancestor as parent cannot make the walk endless.
void CopyDocumentRows(FbTransaction& tr, std::string_view old_project, std::string_view new_project,
                      const std::function<std::string()>& new_id) {
  FbStatement root(tr, kCopyRootDocument);
  root.Param("NEW_ID").SetString(new_project);
  root.Param("NEW_PROJECT").SetString(new_project);
  root.Param("OLD_ID").SetString(old_project);
  root.Param("OLD_PROJECT").SetString(old_project);
  root.Execute();

  FbStatement child(tr, kCopyChildDocument);
  child.Param("NEW_PROJECT").SetString(new_project);
  child.Param("OLD_PROJECT").SetString(old_project);
  FbStatement children(tr, kSelectChildren);
  children.Param("OLD_PROJECT").SetString(old_project);

  struct TPending {
    std::string old_id;
    std::string new_id;
  };
  std::vector<TPending> stack{{std::string(old_project), std::string(new_project)}};
  std::unordered_set<std::string> copied{std::string(old_project)};
  std::vector<std::string> found;
  while (!stack.empty()) {
    const TPending node = std::move(stack.back());
    stack.pop_back();
    found.clear();
    children.Param("PARENT").SetString(node.old_id);
    children.Execute();
    while (children.Fetch()) found.push_back(children.Column(0).AsString());
    // Pushed in reverse, so that children are copied in the order read.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
      if (!copied.insert(*it).second) continue;
      std::string id = new_id();
      child.Param("NEW_ID").SetString(id);
      child.Param("NEW_PARENT").SetString(node.new_id);
      child.Param("OLD_ID").SetString(*it);
      child.Param("OLD_PARENT").SetString(node.old_id);
      child.Execute();
      stack.push_back({*it, std::move(id)});
    }
  }
}

void Run(FbTransaction& tr, const char* sql,
         std::initializer_list<std::pair<const char*, std::string_view>> texts,
         std::optional<double> today = std::nullopt) {
  FbStatement st(tr, sql);
  for (const auto& [name, value] : texts) st.Param(name).SetString(value);
  if (today) st.Param("TODAY").SetDateTime(*today);
  st.Execute();
}

}  // namespace

std::string CopyStepFailureText(int step) { return "Ошибка: " + std::to_string(step) + "."; }

bool CopyProject(TdmPrg& prg, std::string_view old_id, std::string_view new_id,
                 std::string_view parent_project, const TCopyProjectOptions& options) {
  std::optional<FbTransaction> own;
  FbTransaction* tr = nullptr;
  bool commit_at_end = false;
  try {
    prg.CheckWriteAllowed();
    CheckId(old_id, false);
    CheckId(new_id, false);
    CheckId(parent_project, true);
    FbDatabase& db = prg.dbProjects();
    if (options.transaction != nullptr) {
      tr = options.transaction;
      if (!tr->IsActive()) {
        tr->Start();
        commit_at_end = true;
      }
    } else {
      own.emplace(db, FbTxParams::ReadCommitted());
      tr = &*own;
      commit_at_end = true;
    }
    const double today = std::floor(prg.Services().now());
    const std::string old_plain = WithoutDashes(old_id);
    const std::string new_plain = WithoutDashes(new_id);
    const std::function<std::string()> fresh_id =
        options.new_id ? options.new_id : std::function<std::string()>([] { return GetNewId(); });

    auto step = [&](int number, const std::function<void()>& body) {
      try {
        body();
        if (options.after_step) options.after_step(number);
      } catch (const std::exception&) {
        throw EInvalid(CopyStepFailureText(number));
      }
    };

    step(1, [&] { CopyDocumentRows(*tr, old_id, new_id, fresh_id); });
    step(2, [&] {
      Run(*tr,
          "INSERT INTO OPTDOCS (GUID, EDITDATE, TARIF, ZAPISKA, FORMA3) SELECT CAST(:NEW AS CHAR(36)), "
          "CAST(:TODAY AS DATE), TARIF, ZAPISKA, FORMA3 FROM OPTDOCS WHERE GUID = :OLD",
          {{"NEW", new_id}, {"OLD", old_id}}, today);
    });
    step(3, [&] {
      Run(*tr,
          "INSERT INTO OPTDOCSV2 (FGUID, OPT1, OPT2, OPT3, OPT4) SELECT CAST(:NEW AS CHAR(36)), OPT1, OPT2, "
          "OPT3, OPT4 FROM OPTDOCSV2 WHERE FGUID = :OLD",
          {{"NEW", new_id}, {"OLD", old_id}});
    });
    step(4, [&] {
      Run(*tr,
          "INSERT INTO OPTPRGF (PGUID, OPTIONS1, OPTIONS2, OPTIONS3) SELECT CAST(:NEW AS CHAR(36)), "
          "OPTIONS1, "
          "OPTIONS2, OPTIONS3 FROM OPTPRGF WHERE PGUID = :OLD",
          {{"NEW", new_id}, {"OLD", old_id}});
    });
    step(5, [&] {
      FbStatement st(*tr,
                     "INSERT INTO PROJECTS (EDITDATE, GUID, TYPEPRG, UNIQNUM, PARENTPRG, PASSW) SELECT "
                     "CAST(:TODAY AS DATE), CAST(:NEW AS CHAR(36)), TYPEPRG, CAST(:NUM AS INTEGER), "
                     "CAST(:PARENT AS CHAR(36)), PASSW FROM PROJECTS WHERE GUID = :OLD");
      st.Param("TODAY").SetDateTime(today);
      st.Param("NEW").SetString(new_id);
      st.Param("NUM").SetInt64(NewProjectNumber(*tr));
      st.Param("PARENT").SetString(parent_project);
      st.Param("OLD").SetString(old_id);
      st.Execute();
    });
    step(6, [&] {
      Run(*tr,
          "INSERT INTO TFM3 (PROJECTID, VSEGO, SMR, OTHER, VSEGONDS, SMRNDS, OTHERNDS, VSEGOSUMMA, SMRSUMMA, "
          "OTHERSUMMA, UGSMR, UGUSLUGI, UGMATERIALU, UGMATERIALUPODR, UGMATERIALUCUST, UGOTHER, UGOBORUD, "
          "UGOBORUDPODR, UGOBORUDCUST, OBORUD, OBORUDSUMMA, ROUNDER, INCL) SELECT CAST(:NEW AS CHAR(36)), "
          "VSEGO, SMR, OTHER, VSEGONDS, SMRNDS, OTHERNDS, VSEGOSUMMA, SMRSUMMA, OTHERSUMMA, UGSMR, UGUSLUGI, "
          "UGMATERIALU, UGMATERIALUPODR, UGMATERIALUCUST, UGOTHER, UGOBORUD, UGOBORUDPODR, UGOBORUDCUST, "
          "OBORUD, OBORUDSUMMA, ROUNDER, INCL FROM TFM3 WHERE PROJECTID = :OLD",
          {{"NEW", new_id}, {"OLD", old_id}});
      // The suffixed rows: the id without its dashes and four characters.
      if (!old_plain.empty() && !new_plain.empty()) {
        Run(*tr,
            "INSERT INTO TFM3 (PROJECTID, ROUNDER, INCL) SELECT CAST(:NEW_PLAIN AS VARCHAR(36)) || "
            "SUBSTRING(PROJECTID FROM 33 FOR 4), ROUNDER, INCL FROM TFM3 WHERE PROJECTID STARTING WITH "
            ":OLD_PLAIN AND PROJECTID <> :OLD",
            {{"NEW_PLAIN", new_plain}, {"OLD_PLAIN", old_plain}, {"OLD", old_id}});
      }
      Run(*tr,
          "INSERT INTO RESULTAT (ID, SUMM_VSE_S_NDS, SUMM_VSE, SUMM_PR_ZATRAT, SUMM_ZP, SUMM_ZT_RAB, "
          "SUMM_MASH, "
          "SUMM_ZT_MASH, SUMM_MT, SUMM_OB, SUMM_NR, SUMM_SP, SUMM_DZ, SUMM_MASH_Z, SUMM_MT_Z, SUMM_OB_Z, "
          "DOPZ) "
          "SELECT CAST(:NEW AS CHAR(36)), SUMM_VSE_S_NDS, SUMM_VSE, SUMM_PR_ZATRAT, SUMM_ZP, SUMM_ZT_RAB, "
          "SUMM_MASH, SUMM_ZT_MASH, SUMM_MT, SUMM_OB, SUMM_NR, SUMM_SP, SUMM_DZ, SUMM_MASH_Z, SUMM_MT_Z, "
          "SUMM_OB_Z, DOPZ FROM RESULTAT WHERE ID = :OLD",
          {{"NEW", new_id}, {"OLD", old_id}});
      Run(*tr,
          "INSERT INTO LISTOPTIONS (USERID, PROJID, TIPID, DANO) SELECT USERID, CAST(:NEW AS VARCHAR(36)), "
          "TIPID, DANO FROM LISTOPTIONS WHERE PROJID = :OLD AND TIPID = 9",
          {{"NEW", new_id}, {"OLD", old_id}});
    });
    if (commit_at_end) tr->Commit();
    return true;
  } catch (const std::exception& e) {
    if (tr != nullptr && tr->IsActive()) {
      try {
        tr->Rollback();
      } catch (const std::exception&) {
        // A lost connection has undone the copy already.
      }
    }
    ShellServices().ShowMessageBox(T("Ошибка копирования проекта!") + "\n(" + e.what() + ")",
                                   ShellServices().MessageCaption(), kMbIconError);
    return false;
  }
}

namespace {

TDocumentIdMap SortedByOldId(const TDocumentIdMap& map) {
  TDocumentIdMap sorted = map;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [old_doc, new_doc] : sorted) {
    CheckId(old_doc, true);
    CheckId(new_doc, true);
  }
  return sorted;
}

}  // namespace

void CopyProjectClassifiers(TdmPrg& prg, std::string_view old_id, std::string_view new_id,
                            const TDocumentIdMap& map) {
  prg.CheckWriteAllowed();
  CheckId(old_id, false);
  CheckId(new_id, false);
  const TDocumentIdMap pairs = SortedByOldId(map);
  FbTransaction tr(prg.dbProjects(), FbTxParams::ReadCommitted());
  Run(tr,
      "INSERT INTO PROJ_CLASSIFIERS (CL_ID, PR_ID, CODE, TITLE, SELECTED, BODY) SELECT CL_ID, "
      "CAST(:NEW AS CHAR(36)), CODE, TITLE, SELECTED, BODY FROM PROJ_CLASSIFIERS WHERE PR_ID = :OLD",
      {{"NEW", new_id}, {"OLD", old_id}});
  tr.CommitRetaining();
  if (!pairs.empty()) {
    FbStatement st(
        tr,
        "INSERT INTO PROJ_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, OBJ_ID, IT_ID, FULLCODE, VAL, PARENT_CL_ID, "
        "PARENT_FULLCODE) SELECT CL_ID, CAST(:NEW AS CHAR(36)), CAST(:NEW_DOC AS CHAR(36)), OBJ_ID, "
        "IT_ID, FULLCODE, VAL, PARENT_CL_ID, PARENT_FULLCODE FROM PROJ_CLAS_ITEMS "
        "WHERE PR_ID = :OLD AND DOC_ID = :OLD_DOC");
    st.Param("NEW").SetString(new_id);
    st.Param("OLD").SetString(old_id);
    for (const auto& [old_doc, new_doc] : pairs) {
      st.Param("NEW_DOC").SetString(new_doc);
      st.Param("OLD_DOC").SetString(old_doc);
      st.Execute();
      tr.CommitRetaining();
    }
  }
  tr.Commit();
}

void CopyBoqClassifierItems(TdmPrg& prg, std::string_view old_id, std::string_view new_id, std::string_view,
                            const TDocumentIdMap& map, int mode, int new_kind) {
  prg.CheckWriteAllowed();
  CheckId(old_id, false);
  CheckId(new_id, false);
  const TDocumentIdMap pairs = SortedByOldId(map);
  FbTransaction& tr = prg.IBTransaction1();
  if (mode >= 0 && mode <= 3) {
    // Completed volumes go with a contract price only.
    Run(tr,
        new_kind == 2
            ? "INSERT INTO BOQ_PROJ_CLAS_ITEMS (CL_ID, PR_ID, IT_ID, FULLCODE, VOLUME_T, VIPOLN_T, PRICE_T) "
              "SELECT CL_ID, CAST(:NEW AS CHAR(36)), IT_ID, FULLCODE, VOLUME_T, VIPOLN_T, PRICE_T "
              "FROM BOQ_PROJ_CLAS_ITEMS WHERE PR_ID = :OLD"
            : "INSERT INTO BOQ_PROJ_CLAS_ITEMS (CL_ID, PR_ID, IT_ID, FULLCODE, VOLUME_T, VIPOLN_T, PRICE_T) "
              "SELECT CL_ID, CAST(:NEW AS CHAR(36)), IT_ID, FULLCODE, VOLUME_T, '', PRICE_T "
              "FROM BOQ_PROJ_CLAS_ITEMS WHERE PR_ID = :OLD",
        {{"NEW", new_id}, {"OLD", old_id}});
    tr.CommitRetaining();
    for (const char* sql :
         {"INSERT INTO BOQ_DOC_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, OBJ_ID, IT_ID, FULLCODE, CHECKIN, KT_VOL_T) "
          "SELECT CL_ID, CAST(:NEW AS CHAR(36)), CAST(:NEW_DOC AS CHAR(36)), OBJ_ID, IT_ID, FULLCODE, "
          "CHECKIN, "
          "'0.0' FROM BOQ_DOC_CLAS_ITEMS WHERE PR_ID = :OLD AND DOC_ID = :OLD_DOC AND CHECKIN < 0",
          "INSERT INTO BOQ_DOC_CLAS_ITEMS (CL_ID, PR_ID, DOC_ID, OBJ_ID, IT_ID, FULLCODE, CHECKIN, KT_VOL_T) "
          "SELECT CL_ID, CAST(:NEW AS CHAR(36)), CAST(:NEW_DOC AS CHAR(36)), OBJ_ID, IT_ID, FULLCODE, "
          "CHECKIN, "
          "KT_VOL_T FROM BOQ_DOC_CLAS_ITEMS WHERE PR_ID = :OLD AND DOC_ID = :OLD_DOC AND CHECKIN >= 0"}) {
      if (pairs.empty()) break;
      FbStatement st(tr, sql);
      st.Param("NEW").SetString(new_id);
      st.Param("OLD").SetString(old_id);
      for (const auto& [old_doc, new_doc] : pairs) {
        st.Param("NEW_DOC").SetString(new_doc);
        st.Param("OLD_DOC").SetString(old_doc);
        st.Execute();
        tr.CommitRetaining();
      }
    }
  }
  tr.CommitRetaining();
}

}  // namespace orven
