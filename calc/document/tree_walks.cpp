#include "calc/document/tree_walks.h"

#include <memory>
#include <variant>

#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {

namespace {

constexpr std::uint8_t kFirstLocalEstimateKind = 10;
constexpr std::uint8_t kLastLocalEstimateKind = 12;

bool IsLocalEstimate(const TKvDocument& d) {
  return d.Kind >= kFirstLocalEstimateKind && d.Kind <= kLastLocalEstimateKind;
}

void WalkSection(TCollectionRasc& section, const std::function<void(TKvRascenka&)>& onItem,
                 const std::function<void(TCollectionRasc&)>& onSection) {
  if (onSection) onSection(section);
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* ps = std::get_if<std::unique_ptr<TCollectionRasc>>(&e)) {
      WalkSection(**ps, onItem, onSection);
    } else {
      onItem(*std::get<std::unique_ptr<TKvRascenka>>(e));
    }
  }
}

void WalkDocument(TKvDocument& d, TTreeScope scope, const std::function<void(TKvRascenka&)>& onItem,
                  const std::function<void(TCollectionRasc&)>& onSection) {
  const bool skip = scope == TTreeScope::Included && d.Options().IsExcludedFromCalculation();
  if (!skip && IsLocalEstimate(d)) {
    const bool hadCollection = d.Collection != nullptr;
    LoadCollection(d, false);
    if (d.Collection != nullptr) {
      WalkSection(*d.Collection, onItem, onSection);
      StoreCollection(d, {.force = true});
      if (!hadCollection && UnloadCollections()) d.Collection.reset();
    }
  }
  for (int i = 0; i < d.Count(); ++i) WalkDocument(*d.GetChild(i), scope, onItem, onSection);
}

void MarkChangedUnlessDeleted(TKvDocument& d) {
  if (d.ChangeState() != kDocDeleted) d.SetChangeState(kDocChanged);
  for (int i = 0; i < d.Count(); ++i) MarkChangedUnlessDeleted(*d.GetChild(i));
}

void SetKindInDocuments(TKvDocument& d, bool first, bool on) {
  if (first)
    d.Coefficients.SetFirstKindOn(on);
  else
    d.Coefficients.SetSecondKindOn(on);
  for (int i = 0; i < d.Count(); ++i) SetKindInDocuments(*d.GetChild(i), first, on);
}

bool ChangeResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                          std::string_view position, bool exclude) {
  bool changed = false;
  ForEachRateItemInTree(root, TTreeScope::Included, [&](TKvRascenka& item) {
    if (item.FGUIDRASC != itemId) return;
    if (item.Obosnov == code) {
      if (item.IsDeleted() != exclude) {
        item.SetDeleted(exclude);
        changed = true;
      }
      return;
    }
    changed =
        (exclude ? item.ExcludeResources(code, position) : item.IncludeResources(code, position)) || changed;
  });
  return changed;
}

}  // namespace

void ForEachRateItemInTree(TKvDocument& root, TTreeScope scope,
                           const std::function<void(TKvRascenka&)>& onItem,
                           const std::function<void(TCollectionRasc&)>& onSection) {
  WalkDocument(root, scope, onItem, onSection);
}

void SetFirstKindInTree(TKvDocument& root, bool on) {
  SetKindInDocuments(root, true, on);
  ForEachRateItemInTree(root, TTreeScope::All, [on](TKvRascenka& item) {
    // Transport and freight lines take no summer rise of their own.
    if (on && (item.TipRasc == kRascLorry || item.TipRasc == kRascTransport)) return;
    item.Coefficients.SetFirstKindOn(on);
  });
  MarkChangedUnlessDeleted(root);
}

void SetSecondKindInTree(TKvDocument& root, bool on) {
  SetKindInDocuments(root, false, on);
  ForEachRateItemInTree(root, TTreeScope::All,
                        [on](TKvRascenka& item) { item.Coefficients.SetSecondKindOn(on); });
  MarkChangedUnlessDeleted(root);
}

bool ExcludeResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                           std::string_view position) {
  return ChangeResourceInTree(root, code, itemId, position, true);
}

bool IncludeResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                           std::string_view position) {
  return ChangeResourceInTree(root, code, itemId, position, false);
}

void SetItemMarksInTree(TKvDocument& root, const TItemMarks& marks) {
  ForEachRateItemInTree(
      root, TTreeScope::All,
      [&marks](TKvRascenka& item) {
        if (marks.ClearCurrent) {
          item.VipUser = 0;
          item.VipT.clear();
          for (const auto& r : item.Resources()) {
            r->CustomerVolume = 0;
            r->StateFlags = static_cast<std::uint16_t>(r->StateFlags & ~1u);
          }
        }
        if (marks.ClearPrevious) item.Ostatok = 0;
      },
      [&marks](TCollectionRasc& section) {
        if (marks.ClearCurrent) section.VipUser = 0;
        if (marks.ClearPrevious) section.Ostatok = 0;
      });
}

}  // namespace orven
