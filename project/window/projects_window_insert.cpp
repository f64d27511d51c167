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
  for (const TNormsClipRecord& r : records) {
    // Fields: code, catalog code, region name, reserved, price, shown code,
    // unit, name, corrections.
    TNormToInsert norm;
    norm.Kind = r.Kind;
    norm.Region = r.Number;
    norm.Code = r.Strings[0];
    norm.Base = r.Strings[1];
    norm.Unit = r.Strings[6];
    norm.Name = r.Strings[7];
    inserted += InsertRateItem(norm);
  }
  return inserted;
}

}  // namespace orven
