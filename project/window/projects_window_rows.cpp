// Rate items and sections copied from a project window and pasted into the
// open estimate ("Bmt AVN MCTK2").
#include <algorithm>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "core/clipboard/kv_clipboard.h"
#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"
#include "project/window/projects_window.h"

namespace orven {

namespace {

// Entry kinds of the rows slot.
constexpr std::int32_t kRowEntryItem = 1;
constexpr std::int32_t kRowEntryTopSection = 2;
constexpr std::int32_t kRowEntryNestedSection = 3;
// Lines of this position kind are never pasted.
constexpr std::uint8_t kPositionNeverPasted = 12;
// A count beyond this is a damaged block, whatever the bytes hold.
constexpr std::int32_t kMaxEntries = 1'000'000;
constexpr int kWarningIcon = 0x30;

struct TCopiedRow {
  std::int32_t kind = 0;
  std::unique_ptr<TKvRascenka> item;
  std::unique_ptr<TCollectionRasc> section;
};

struct TCopiedRows {
  std::string sourceProject;
  std::int32_t pricingMethod = 0;
  std::vector<TCopiedRow> rows;
};

// The classifier block after an entry: tagged blocks up to the end mark,
// each length checked against the bytes left.
void SkipTaggedRun(TStream& s) {
  while (true) {
    const auto tag = s.ReadValue<std::int16_t>();
    if (tag == kTaggedEndMark) return;
    const auto length = s.ReadValue<std::int32_t>();
    if (length < 0 || length > s.Remaining()) throw EReadError(T("Данные буфера обмена повреждены"));
    s.SetPosition(s.Position() + length);
  }
}

// The whole block read before anything is inserted.
TCopiedRows ReadCopiedRows(TStream& s) {
  TCopiedRows copied;
  copied.sourceProject = StrFromStream(s);
  s.ReadValue<std::int32_t>();  // the source's option value, not used here
  copied.pricingMethod = s.ReadValue<std::int32_t>();
  const auto count = s.ReadValue<std::int32_t>();
  if (count < 0 || count > kMaxEntries) throw EReadError(T("Данные буфера обмена повреждены"));
  for (std::int32_t i = 0; i < count; ++i) {
    TCopiedRow row;
    row.kind = s.ReadValue<std::int32_t>();
    if (row.kind == kRowEntryItem) {
      row.item = std::make_unique<TKvRascenka>(kForReading);
      row.item->LoadFromStream(s);
    } else if (row.kind == kRowEntryTopSection || row.kind == kRowEntryNestedSection) {
      row.section = std::make_unique<TCollectionRasc>();
      row.section->LoadFromStream(s);
    } else {
      throw EReadError(T("Данные буфера обмена повреждены"));
    }
    SkipTaggedRun(s);
    copied.rows.push_back(std::move(row));
  }
  if (s.Remaining() != 0) throw EReadError(T("Данные буфера обмена повреждены"));
  return copied;
}

// A pasted line outside an act takes -1 as its contract-price number and
// loses its executed volumes; in an act it keeps them.
void PrepareItem(TKvRascenka& item, bool act) {
  item.NewIdentity();
  item.NumFixed = act ? 0 : -1;
  if (act) return;
  item.VipUser = 0;
  item.VipT.clear();
  item.Ostatok = 0;
}

void PrepareSection(TCollectionRasc& section, bool act) {
  section.NewIdentityTree();
  section.NumFixedMark = act ? "" : "*";
  for (int i = 0; i < section.Count(); ++i) {
    if (TKvRascenka* item = section.ItemAt(i)) PrepareItem(*item, act);
    if (TCollectionRasc* nested = section.SectionAt(i)) PrepareSection(*nested, act);
  }
}

}  // namespace

int TProjectsWindow::CopyRateRows() {
  if (FViewMode != kViewEstimate || !FCurrentDocument || FRateFocus.Empty()) return 0;
  if (FRateFocus.Item && FRateFocus.Item->IsDeleted()) return 0;
  if (FRateFocus.Section && FRateFocus.Section->IsDeleted()) return 0;
  TMemoryStream s;
  StrToStream(s, FProjectId);
  s.WriteValue<std::int32_t>(0);
  s.WriteValue<std::int32_t>(FCurParam->PricingMethod);
  s.WriteValue<std::int32_t>(1);
  if (FRateFocus.Item) {
    s.WriteValue<std::int32_t>(kRowEntryItem);
    FRateFocus.Item->SaveToStream(s);
  } else {
    TCollectionRasc* const* up = std::get_if<TCollectionRasc*>(&FRateFocus.Section->Owner);
    const bool top = !up || *up == FCurrentDocument->Collection.get();
    s.WriteValue<std::int32_t>(top ? kRowEntryTopSection : kRowEntryNestedSection);
    FRateFocus.Section->SaveToStream(s, true);
  }
  // No classifier assignments travel yet: an empty run.
  WriteTaggedEndMark(s);
  GlobalClipboard().ClearAll();
  GlobalClipboard().SetSlotData(
      kClipSlotRateItems, std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload(s.ToString())));
  return 1;
}

int TProjectsWindow::PasteCopiedRows() {
  if (FReadOnly || FViewMode != kViewEstimate || !FCurrentDocument || !FCurrentDocument->Collection) return 0;
  const TGlobalMemBlock* block = GlobalClipboard().GetSlotData(kClipSlotRateItems);
  if (!block) return 0;
  TCopiedRows copied;
  try {
    TMemoryStream stream(block->Payload());
    copied = ReadCopiedRows(stream);
  } catch (const std::exception& e) {
    ShellServices().ShowMessageBox(T("Данные буфера обмена повреждены") + ":\n" + e.what(),
                                   ShellServices().MessageCaption(), kWarningIcon);
    return 0;
  }
  bool reprice = false;
  if (copied.sourceProject != FProjectId) {
    const int answer = services_.ask_yes_no_cancel(T("Привести цены в соответствие настройкам проекта?"));
    if (answer == kAnswerCancel) return 0;
    reprice = answer == kAnswerYes;
  }
  TKvDocument& doc = *FCurrentDocument;
  const bool act = FProject->Root().Kind == kDocAct;
  TCollectionRasc& root = *doc.Collection;
  const TInsertionTarget target = RateItemInsertionTarget(root, FRateFocus);
  TCollectionRasc* section = target.Section;
  const void* after = target.After;
  TRateItemFocus first;
  std::vector<TKvRascenka*> pasted;
  int inserted = 0;
  for (TCopiedRow& row : copied.rows) {
    if (row.item) {
      if (row.item->TipRasc == kPositionNeverPasted) continue;
      PrepareItem(*row.item, act);
      TKvRascenka* item = row.item.get();
      section->InsertItem(std::move(row.item), after);
      after = item;
      pasted.push_back(item);
      if (first.Empty()) first = {nullptr, item};
    } else {
      PrepareSection(*row.section, act);
      TCollectionRasc* s = row.section.get();
      section->InsertItem(std::move(row.section), after);
      after = s;
      if (first.Empty()) first = {s, nullptr};
    }
    ++inserted;
  }
  if (reprice && services_.fill_norm) {
    const int language = FProject->Options().FLanguage;
    for (TKvRascenka* item : pasted) {
      TNormToInsert norm;
      norm.Code = item->Obosnov;
      norm.Region = item->Region.FRegion;
      norm.Base = item->Region.FIDBase;
      if (const auto fresh = services_.fill_norm(norm, *FCurParam, language))
        UpdateResourcePricesFrom(*item, *fresh, 0);
    }
  }
  std::int32_t counter = std::max(root.FUnicode, doc.UniqueCounter);
  root.AssignNumbers(counter);
  root.FUnicode = counter;
  doc.UniqueCounter = counter;
  if (inserted > 0) doc.MarkListChanged();
  LoadCurrentCollection();
  RecalculateCurrentDocument();
  if (!first.Empty()) FRateFocus = first;
  FillRateItemTree();
  return inserted;
}

}  // namespace orven
