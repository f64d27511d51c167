#include "normbase/basewindow/estimate_targets.h"

#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "normbase/basewindow/edit_window.h"

namespace orven {
namespace {

constexpr int kCaptionLength = 48;
constexpr int kImageActEstimate = 47;

}  // namespace

bool IsOpenEstimate(const TEstimateTarget& target) {
  const int kind = target.GetCurrentDocumentKind();
  return kind >= 10 && kind <= 12;
}

std::vector<TEstimateTarget*> OpenEstimates(const std::vector<TEstimateTarget*>& windows) {
  std::vector<TEstimateTarget*> open;
  for (TEstimateTarget* w : windows)
    if (w != nullptr && IsOpenEstimate(*w)) open.push_back(w);
  return open;
}

TAddCommands AddToEstimateCommands(const std::vector<TEstimateTarget*>& open, bool rateFocused,
                                   bool forMenu) {
  TAddCommands c;
  c.singleCaption = T("Добавить в смету");
  const bool focusOk = !forMenu || rateFocused;
  if (open.size() < 2) {
    c.singleEnabled = open.size() == 1 && focusOk;
    return c;
  }
  c.singleVisible = false;
  c.dropDownVisible = true;
  c.dropDownEnabled = focusOk;
  for (TEstimateTarget* t : open) {
    TAddMenuItem item;
    item.caption = CutAtWordEnd(t->GetCaptionText(), kCaptionLength);
    item.image = t->GetCurrentDocumentKind() == 12 ? kImageActEstimate : -1;
    item.target = t;
    c.items.push_back(std::move(item));
  }
  return c;
}

std::intptr_t PasteClipboardIntoEstimate(TEstimateTarget& target) {
  if (!IsOpenEstimate(target)) return 0;
  const std::intptr_t added = target.Send(kMsgPaste, kPasteFromBase, 0);
  target.Send(kMsgAfterInsert, kInsertedFromBase, 0);
  if (added > 0) target.Activate();
  return added;
}

int AddRatesToEstimate(TEditWindow& window, const std::vector<int>& rows, TEstimateTarget& target,
                       const TDirectAddOptions& options) {
  if (!IsOpenEstimate(target) || window.SelectedRate() == nullptr) return 0;
  int added = 0;
  std::int32_t firstId = 0;
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(window.Rows().size())) continue;
    const TRateRow& r = window.Rows()[static_cast<std::size_t>(row)];
    if (r.damaged) continue;
    const auto kind = DirectAddRowKind(window.BookType(), r.rate->GetCodeKind(), options.source);
    if (!kind) continue;
    const TRateClipEntry e = window.ClipEntry(row, *kind);
    TAddNormRequest request;
    request.code = e.Code;
    request.name = e.Name;
    request.unit = e.Unit;
    request.region = e.Region;
    request.rowKind = *kind;
    // One rate always takes the tab's corrections; several only the rate's own.
    if (rows.size() == 1 || options.correctionsCode == e.Code) request.corrections = options.corrections;
    std::int32_t id = 0;
    if (target.AddNormFromBase(request, id) > 0) {
      if (added == 0) firstId = id;
      ++added;
    }
  }
  if (rows.size() == 1) {
    target.Send(kMsgAfterInsert, kInsertedFromBase, 0);
  } else if (added > 0) {
    target.Send(kMsgAfterInsert, kInsertedFromBase, firstId);
  }
  if (added > 0) target.Activate();
  return added;
}

}  // namespace orven
