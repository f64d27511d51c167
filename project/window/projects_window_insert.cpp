// Norms inserted into the open estimate from the normative bases.
#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

#include "core/clipboard/kv_clipboard.h"
#include "core/errors.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"
#include "project/window/projects_window.h"

namespace orven {

namespace {

// The norm-source code of a line made from a norm of the bases.
constexpr std::uint8_t kBookNorm = 1;
// The message window's warning icon.
constexpr int kWarningIcon = 0x30;

std::unique_ptr<TKvRascenka> BareLine(const TNormToInsert& norm) {
  auto item = std::make_unique<TKvRascenka>();
  item->Obosnov = norm.Code;
  item->Name = norm.Name;
  item->Size = norm.Unit;
  item->BookType = kBookNorm;
  return item;
}

}  // namespace

int TProjectsWindow::AddNormFromBase(const TNormToInsert& norm, std::int32_t& newId) {
  newId = 0;
  if (FReadOnly || FViewMode != kViewEstimate || !FCurrentDocument) return 0;
  return InsertRateItem(norm, &newId);
}

int TProjectsWindow::InsertRateItem(const TNormToInsert& norm, std::int32_t* newId) {
  if (FReadOnly || !FCurrentDocument || !FCurrentDocument->Collection) return 0;
  if (norm.Kind == kInsertNothing) return 0;
  if (norm.Kind == kInsertFragment) {
    ShellServices().ShowMessageBox(T("Стандартные фрагменты пока нельзя вставить в смету") + ": " + norm.Code,
                                   ShellServices().MessageCaption(), kWarningIcon);
    return 0;
  }
  TKvDocument& doc = *FCurrentDocument;
  const int language = FProject->Options().FLanguage;
  std::unique_ptr<TKvRascenka> item =
      services_.fill_norm ? services_.fill_norm(norm, *FCurParam, language) : nullptr;
  if (!item) item = BareLine(norm);
  item->NumFixed = FProject->Root().Kind == kDocAct ? 0 : -1;
  TKvRascenka* line = item.get();
  TCollectionRasc& root = *doc.Collection;
  const TInsertionTarget target = RateItemInsertionTarget(root, FRateFocus);
  target.Section->InsertItem(std::move(item), target.After);
  // The new line's id counts on from the estimate's counter.
  std::int32_t counter = std::max(root.FUnicode, doc.UniqueCounter);
  root.AssignNumbers(counter);
  root.FUnicode = counter;
  doc.UniqueCounter = counter;
  doc.MarkListChanged();
  LoadCurrentCollection();
  RecalculateCurrentDocument();
  FRateFocus = {nullptr, line};
  FillRateItemTree();
  if (newId) *newId = line->FUnicode;
  return 1;
}

int TProjectsWindow::PasteRateRows() {
  if (FReadOnly || FViewMode != kViewEstimate || !FCurrentDocument) return 0;
  const TGlobalMemBlock* block = GlobalClipboard().GetSlotData(kClipSlotNorms);
  if (!block) return 0;
  std::vector<TNormsClipRecord> records;
  try {
    TMemoryStream stream(block->Payload());
    records = ReadNormsList(stream);
  } catch (const std::exception& e) {
    // Read whole before anything is inserted, so a damaged slot adds nothing.
    ShellServices().ShowMessageBox(T("Данные буфера обмена повреждены") + ":\n" + e.what(),
                                   ShellServices().MessageCaption(), kWarningIcon);
    return 0;
  }
  int inserted = 0;
  // Positions of the entries pasted, as the clipboard's removal reads them.
  std::string handled;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const TNormsClipRecord& r = records[i];
    // Fields: code, catalog code, region name, reserved, price, shown code,
    // unit, name, corrections. Entries of kind 12 stay in the clipboard.
    if (r.Kind == kInsertNothing) continue;
    TNormToInsert norm;
    norm.Kind = r.Kind;
    norm.Region = r.Number;
    norm.Code = r.Strings[0];
    norm.Base = r.Strings[1];
    norm.Unit = r.Strings[6];
    norm.Name = r.Strings[7];
    const int n = InsertRateItem(norm);
    if (n == 0) continue;
    inserted += n;
    handled += "%" + std::to_string(i) + "%";
  }
  if (!handled.empty()) GlobalClipboard().ClearSlots(handled);
  return inserted;
}

int TProjectsWindow::PasteSelection(int mode, bool rateTreeFocused) {
  if (FReadOnly) {
    ShellServices().ShowMessageBox(T("Редактирование запрещено"), ShellServices().MessageCaption(),
                                   kWarningIcon);
    return 0;
  }
  // Documents are pasted in the tree view by a later command; views 2 and
  // 3 take nothing.
  if (FViewMode != kViewEstimate) return 0;
  if (!rateTreeFocused && mode != kPasteFromBaseWindow) return 0;
  // The base windows' norms first, else rows copied from a project window.
  if (GlobalClipboard().GetSlotData(kClipSlotNorms)) return PasteRateRows();
  return PasteCopiedRows();
}

}  // namespace orven
