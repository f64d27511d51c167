#include <exception>
#include <vector>

#include "core/errors.h"
#include "db/dm_prg.h"
#include "db/prg_document_tree.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/services/classifiers.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/delphi_datetime.h"
#include "project/window/projects_window.h"

namespace orven {

namespace {

std::string LockHolderText(const std::string& holder) {
  return T("Сохранение проекта невозможно, в данный момент") + "\n" + T("он сохраняется на рабочем месте") +
         " " + holder + ".\n" + T("Повторите попытку сохранения через некоторое время!");
}

// "Проект (Рег. № 12)", the name in quotes, then the question's own lines.
std::string CloseQuestion(std::int64_t number, const std::string& name, const std::string& question) {
  return T("Проект (Рег. №") + " " + std::to_string(number) + ")\n\"" + name + "\"\n" + question;
}

}  // namespace

bool TProjectsWindow::FormCloseQuery() {
  if (!FProject) return true;
  TKvDocument& root = FProject->Root();
  bool may = true;
  if (!root.HasChanges() && root.Classifiers().HasPendingChanges() && !FReadOnly) {
    const std::string changed = ShellServices().InterfaceLanguage() == 0 ? "Был изменён классификатор!"
                                                                         : "Було змінено класифікатор!";
    const int answer = services_.ask_yes_no_cancel(
        CloseQuestion(FProjectNumber, root.Name, changed + " " + T("Сохранить изменения?")));
    if (answer == kAnswerCancel) return false;
    if (answer == kAnswerYes) root.Classifiers().ApplyRemovals();
    return true;
  }
  if (!FReadOnly && root.HasChanges()) {
    const int answer = services_.ask_yes_no_cancel(
        CloseQuestion(FProjectNumber, root.Name, T("Был изменён. Сохранить изменения?")));
    if (answer == kAnswerCancel) return false;
    if (answer == kAnswerYes) {
      StoreOpenEstimate();
      if (FViewMode != kViewDocumentTree) OpenDocument(kViewDocumentTree);
      // A save that did not land (the lock held elsewhere and not retried)
      // keeps the window and its changes.
      may = SaveProject(kSaveReloadOrder, false);
    }
  }
  if (may) FReviewMode = 0;
  return may;
}

void TProjectsWindow::StoreOpenEstimate() {
  if (!FCurrentDocument) return;
  StoreCollection(*FCurrentDocument);
}

bool TProjectsWindow::SaveProject(int reloadKind, bool silent) {
  if (FSaving) return false;
  if (FReadOnly) {
    ReloadAfterSave(reloadKind);
    return true;
  }
  if (!FProject) return false;
  while (true) {
    const std::string holder = services_.ask_save_lock ? services_.ask_save_lock(FProjectId) : std::string();
    if (holder.empty()) break;
    if (silent) return false;
    if (!services_.ask_retry || !services_.ask_retry(LockHolderText(holder))) return false;
  }
  FSaving = true;
  const auto end = [this] {
    if (services_.release_save_lock) services_.release_save_lock(FProjectId);
    FSaving = false;
  };
  if (reloadKind == kSaveReloadOrder || reloadKind == kSaveRebuildFromMemory) {
    FFocusDocumentId = FFocused ? FFocused->Id : FProjectId;
    FExpandedNodes.clear();
    std::vector<const TDocumentTreeNode*> stack;
    if (FTree) stack.push_back(FTree.get());
    while (!stack.empty()) {
      const TDocumentTreeNode* node = stack.back();
      stack.pop_back();
      if (node->Expanded) FExpandedNodes.push_back(node->Document->Id);
      for (const TDocumentTreeNode& child : node->Children) stack.push_back(&child);
    }
  }
  // The open estimate goes into its document first, and is opened again
  // from the tree the save reloads.
  if (FCurrentDocument) CloseLocalEstimate(false);
  try {
    WriteProject();
  } catch (...) {
    end();
    throw;
  }
  end();
  ReloadAfterSave(reloadKind);
  return true;
}

void TProjectsWindow::WriteProject() {
  TKvDocument& root = FProject->Root();
  prg_.CheckWriteAllowed();
  // The documents, the object's stamp and the edit date land together or
  // not at all: every write goes into this transaction, and the documents'
  // marks are cleared only after its commit.
  FbTransaction tr(prg_.dbProjects(), FbTxParams::FromNames({"read_committed", "rec_version", "nowait"}));
  const TProjectUser user = services_.user(root.Kind);
  TDocumentSaveParams params;
  params.projectId = FProjectId;
  params.userName = user.Name;
  std::vector<TWrittenDocument> written;
  WriteDatabaseRows(prg_, root, tr, params, written);
  const TDateTime now = Now();
  for (const char* sql :
       {"UPDATE BUILDING SET CREATE_DATE = ?, CREATE_USERID = ?, CREATE_USERNAME = ? WHERE ID = ?",
        "UPDATE DOGOVOR SET CREATE_DATE = ?, CREATE_USERID = ?, CREATE_USERNAME = ? WHERE ID = ?"}) {
    FbStatement st(tr, sql);
    st.Param(0).SetDateTime(now);
    st.Param(1).SetString(user.Id);
    st.Param(2).SetString(user.Name);
    st.Param(3).SetString(FProjectId);
    st.Execute();
  }
  FbStatement edit(tr, "UPDATE PROJECTS SET EDITDATE = ? WHERE GUID = ?");
  edit.Param(0).SetDateTime(static_cast<double>(static_cast<long long>(now)));
  edit.Param(1).SetString(FProjectId);
  edit.Execute();
  tr.Commit();
  MarkDocumentsSaved(written);
  // The classifiers removed from the project lose their rows once the
  // documents that no longer name them are stored; a failed save above
  // leaves them pending for the next one.
  if (root.Kind >= kDocProject && root.Kind <= kDocAct) root.Classifiers().ApplyRemovals();
}

void TProjectsWindow::ReloadAfterSave(int reloadKind) {
  if (!FProject) return;
  TLoadGridParams params;
  params.showDeleted = FShowDeletedDocs;
  params.reload = reloadKind == kSaveReloadFromDatabase;
  LoadGrid(params);
}

void TProjectsWindow::AutoSave() {
  if (FReadOnly || !FProject) return;
  FLastDocumentId = FCurrentDocument ? FCurrentDocument->Id : std::string("  ");
  StoreOpenEstimate();
  SaveProject(kSaveRebuildFromMemory, true);
}

}  // namespace orven
