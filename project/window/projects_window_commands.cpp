// Commands of the estimate view that take rate items again from the
// normative bases.
#include <vector>

#include "calc/document/tree_walks.h"
#include "core/text/text_util.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/params/cur_param.h"
#include "model/params/cur_param_prepare.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/h_properties.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"
#include "project/window/projects_window.h"

namespace orven {

namespace {

// Norm source of own positions (work analogues).
constexpr std::uint8_t kBookOwnPosition = 31;

bool IsOwnPosition(const TKvRascenka& item) {
  return item.TipRasc == kRascSpecial || item.BookType == kBookOwnPosition;
}

void CollectItems(TCollectionRasc& section, std::vector<TKvRascenka*>& items) {
  for (int i = 0; i < section.Count(); ++i) {
    if (TCollectionRasc* nested = section.SectionAt(i))
      CollectItems(*nested, items);
    else if (TKvRascenka* item = section.ItemAt(i))
      items.push_back(item);
  }
}

// Names and units of the item and of its resources as the base gives them.
void TakeNames(TKvRascenka& item, const TKvRascenka& source) {
  item.Name = source.Name;
  item.Size = source.Size;
  for (int i = 0; i < item.ResourceCount(); ++i) {
    TKvResursFull& r = *item.GetResource(i);
    for (int j = 0; j < source.ResourceCount(); ++j) {
      const TKvResursFull& s = *source.GetResource(j);
      if (s.Obosnov != r.Obosnov) continue;
      r.Name = s.Name;
      r.Size = s.Size;
      break;
    }
  }
}

// The coefficient the command clears in every document.
constexpr int kCoefficientPriceIndex = 34;

int CountDocuments(const TKvDocument& d) {
  int n = 1;
  for (int i = 0; i < d.Count(); ++i) n += CountDocuments(*d.GetChild(i));
  return n;
}

void ClearPriceCoefficient(TKvDocument& d) {
  if (d.ChangeState() != kDocDeleted) {
    TParamKoefItem& k = d.Coefficients.Item(kCoefficientPriceIndex);
    k.Value = 0;
    k.ValueText = "0.00";
    k.Changed = true;
    d.SetOwnDirtyFlags({.options = true}, true);
    d.SetChangeState(kDocChanged);
  }
  for (int i = 0; i < d.Count(); ++i) ClearPriceCoefficient(*d.GetChild(i));
}

}  // namespace

void TProjectsWindow::ZeroCostFigures() {
  if (FReadOnly || !FProject) return;
  TKvDocument& root = FProject->Root();
  TShellServices& shell = ShellServices();
  shell.SetBusyCursor(true);
  shell.ShowProgress(T("Обнуление стоимостных показателей"), CountDocuments(root) + 4);
  // The progress window and the cursor go on every path.
  struct TEnd {
    TShellServices& shell;
    ~TEnd() {
      shell.HideProgress(false);
      shell.SetBusyCursor(false);
    }
  } end{shell};
  PrepareCurParam(*FCurParam, root);
  shell.AdvanceProgress();
  // The open estimate's items are reset in place, so its rows stay valid.
  ResetRateItemsInTree(root);
  shell.AdvanceProgress();
  ClearPriceCoefficient(root);
  root.MarkChanged(false);
  root.SetOwnDirtyFlags({.options = true, .list = true}, true);
  shell.AdvanceProgress();
  RecalculateProject(true);
  FillRateItemTree();
}

std::vector<TKvRascenka*> TProjectsWindow::FocusedRateItems() const {
  std::vector<TKvRascenka*> items;
  if (FRateFocus.Item)
    items.push_back(FRateFocus.Item);
  else if (FRateFocus.Section)
    CollectItems(*FRateFocus.Section, items);
  return items;
}

int TProjectsWindow::UpdateFromNormBase(int kind) {
  if (!FCurrentDocument || !FCurrentDocument->Collection || FViewMode != kViewEstimate) return 0;
  if (FReadOnly) {
    ShellServices().ShowMessageBox(T("Редактирование запрещено"), ShellServices().MessageCaption(), 0x30);
    return 0;
  }
  if (kind != kUpdateWholeNorm && kind != kUpdateResources && kind != kUpdatePrices && kind != kUpdateNames)
    return 0;
  const int language = FProject->Options().FLanguage;
  int updated = 0;
  for (TKvRascenka* item : FocusedRateItems()) {
    if (IsOwnPosition(*item) || item->IsDeleted()) continue;
    TNormToInsert norm;
    norm.Code = item->Obosnov;
    norm.Name = item->Name;
    norm.Unit = item->Size;
    norm.Region = item->Region.FRegion;
    norm.Base = item->Region.FIDBase;
    // A code its base no longer holds leaves the item as it was.
    const std::unique_ptr<TKvRascenka> fresh =
        services_.fill_norm ? services_.fill_norm(norm, *FCurParam, language) : nullptr;
    if (!fresh) continue;
    switch (kind) {
      case kUpdateWholeNorm:
      case kUpdateResources:
        UpdateFromItem(*item, *fresh,
                       {.overhead = kind == kUpdateWholeNorm,
                        .resources = true,
                        // The resources take the base's prices.
                        .keepPrices = true,
                        .pricingMethod = FCurParam->PricingMethod});
        break;
      case kUpdatePrices:
        UpdateResourcePricesFrom(*item, *fresh, 0);
        break;
      case kUpdateNames:
        TakeNames(*item, *fresh);
        break;
    }
    ++updated;
  }
  if (updated == 0) return 0;
  FCurrentDocument->MarkListChanged();
  LoadCurrentCollection();
  RecalculateCurrentDocument();
  FillRateItemTree();
  return updated;
}

}  // namespace orven
