#include "calc/document/tree_walks.h"

#include <cmath>
#include <memory>
#include <variant>

#include "core/number/rounding.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_bulk.h"
#include "model/section/section_services.h"
#include "platform/text/format_float.h"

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

// Calls `onCollection` with every local estimate's collection the filter
// admits, stored back afterwards.
void WalkCollections(TKvDocument& d, const std::function<bool(const TKvDocument&)>& admits,
                     const std::function<void(TKvDocument&, TCollectionRasc&)>& onCollection) {
  if (IsLocalEstimate(d) && admits(d)) {
    const bool hadCollection = d.Collection != nullptr;
    LoadCollection(d, false);
    if (d.Collection != nullptr) {
      onCollection(d, *d.Collection);
      StoreCollection(d, {.force = true});
      if (!hadCollection && UnloadCollections()) d.Collection.reset();
    }
  }
  for (int i = 0; i < d.Count(); ++i) WalkCollections(*d.GetChild(i), admits, onCollection);
}

void WalkDocument(TKvDocument& d, TTreeScope scope, const std::function<void(TKvRascenka&)>& onItem,
                  const std::function<void(TCollectionRasc&)>& onSection) {
  WalkCollections(
      d,
      [scope](const TKvDocument& doc) {
        return scope != TTreeScope::Included || !doc.Options().IsExcludedFromCalculation();
      },
      [&](TKvDocument&, TCollectionRasc& c) { WalkSection(c, onItem, onSection); });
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
        if (marks.MarkMode == 1) item.SetNumFixed(-1);
        if (marks.MarkMode == 2) item.SetNumFixed(0);
      },
      [&marks](TCollectionRasc& section) {
        if (marks.ClearCurrent) section.VipUser = 0;
        if (marks.ClearPrevious) section.Ostatok = 0;
        if (marks.MarkMode == 1) section.NumFixedMark = "*";
        if (marks.MarkMode == 2) section.NumFixedMark.clear();
      });
}

namespace {

void ClearOptionAmounts(TKvDocument& d) {
  if (!d.Options().Calculated) {
    d.ChangeOptions([](TOptions& o) {
      for (auto& row : o.InputP)
        for (std::size_t c = 0; c < row.size(); ++c)
          if (c != 2 && c != 5 && c != 9) row[c] = 0;
      for (auto& row : o.VolumeShares) row.fill(0);
    });
  }
  for (int i = 0; i < d.Count(); ++i) ClearOptionAmounts(*d.GetChild(i));
}

}  // namespace

void ResetRateItemsInTree(TKvDocument& root) {
  WalkCollections(
      root, [](const TKvDocument&) { return true; },
      [](TKvDocument&, TCollectionRasc& c) { ResetRateItems(c); });
  ClearOptionAmounts(root);
}

bool HasCoefficientsFirstKind(const TKvDocument& document) {
  return document.Coefficients.HasFirstKindOn() && document.Options().Calculated;
}

bool HasCoefficientsSecondKind(const TKvDocument& document) {
  return document.Coefficients.HasSecondKindOn() && document.Options().Calculated;
}

void CollectUnloadedLocalEstimates(TKvDocument& root, std::vector<TKvDocument*>& list, bool includeRoot) {
  if (IsLocalEstimate(root) && (includeRoot || root.Collection == nullptr)) list.push_back(&root);
  for (int i = 0; i < root.Count(); ++i) CollectUnloadedLocalEstimates(*root.GetChild(i), list, false);
}

bool RestoreReplacedResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                                   std::string_view position) {
  bool changed = false;
  ForEachRateItemInTree(root, TTreeScope::Included, [&](TKvRascenka& item) {
    if (item.FGUIDRASC == itemId) changed = item.UndoReplacementAt(code, position) || changed;
  });
  return changed;
}

void FreeCollectionsInTree(TKvDocument& root) {
  if (IsLocalEstimate(root)) root.Collection.reset();
  for (int i = 0; i < root.Count(); ++i) FreeCollectionsInTree(*root.GetChild(i));
}

bool ClearResourceFixedAmountInTree(TKvDocument& root, std::string_view reference) {
  bool changed = false;
  ForEachRateItemInTree(root, TTreeScope::Included,
                        [&](TKvRascenka& item) { changed = item.ClearActualByKey(reference) || changed; });
  return changed;
}

void CarryCompletedVolumesInTree(TKvDocument& root, bool continueActs) {
  ForEachRateItemInTree(
      root, TTreeScope::All,
      [continueActs](TKvRascenka& item) {
        const bool doneBefore = item.Ostatok != 0;
        item.Ostatok += item.VipUser;
        if (!continueActs) {
          item.VipT.clear();
          item.VipUser = 0;
        } else if (doneBefore) {
          item.VipUser = LimitRemainder(true, item.VolumeUser, item.Ostatok, 1.0);
          item.VipT.clear();
        } else {
          // Nothing was done before this act: the next act starts from the plan.
          item.VipUser = item.VolumeUser;
          item.VipT = item.VolumeT;
        }
      },
      [continueActs](TCollectionRasc& section) {
        const bool doneBefore = section.Ostatok != 0;
        section.Ostatok += section.VipUser;
        if (!continueActs)
          section.VipUser = 0;
        else
          section.VipUser = doneBefore ? LimitRemainder(true, section.VolumeUser, section.Ostatok, 1.0)
                                       : section.VolumeUser;
      });
}

namespace {

constexpr int kOverheadNormOverride = 36;
constexpr double kOverheadOverrideTolerance = 1e-4;

void ZeroNormsOf(THProperties& k, bool needSwitch) {
  const TParamKoefItem& c36 = k.Item(kOverheadNormOverride);
  if (std::fabs(c36.Value) > kOverheadOverrideTolerance) return;
  if (needSwitch && !c36.Changed) return;
  for (int n : {37, 38}) {
    TParamKoefItem& c = k.Item(n);
    c.Value = 0;
    c.ValueText = "0";
    c.Changed = true;
  }
}

void ZeroNormsInDocuments(TKvDocument& d) {
  ZeroNormsOf(d.Coefficients, true);
  for (int i = 0; i < d.Count(); ++i) ZeroNormsInDocuments(*d.GetChild(i));
}

void ChapterMarks(TKvDocument& d, int chapter) {
  const std::int32_t mark = d.Options().GLAVA == chapter + 1 ? 1 : 0;
  if (d.Options().TipSmetu != mark) d.ChangeOptions([mark](TOptions& o) { o.TipSmetu = mark; });
  for (int i = 0; i < d.Count(); ++i) ChapterMarks(*d.GetChild(i), chapter);
}

}  // namespace

void MakeVolumesFromCompletedInTree(TKvDocument& root) {
  WalkCollections(
      root, [](const TKvDocument& d) { return d.Options().Calculated; },
      [](TKvDocument& doc, TCollectionRasc& collection) {
        WalkSection(
            collection,
            [&doc](TKvRascenka& item) {
              for (const auto& r : item.Resources()) {
                r->CustomerVolume = 0;
                r->StateFlags = static_cast<std::uint16_t>(r->StateFlags & ~1u);
              }
              EvaluateVolumeFormulas(item, doc);
              item.VolumeUser = item.Ostatok + item.VipUser;
              item.VolumeT.clear();
              item.VipUser = 0;
              item.VipT.clear();
              // Blank texts leave the volumes as they are; a variable an
              // item publishes takes its new volume.
              EvaluateVolumeFormulas(item, doc);
              if (item.VolumeUser == 0) item.SetDeleted(true);
            },
            [](TCollectionRasc& section) {
              section.VolumeUser = section.Ostatok + section.VipUser;
              section.VipUser = 0;
            });
        collection.PurgeDeleted();
      });
}

void ZeroOverheadNormOverridesInTree(TKvDocument& root) {
  ZeroNormsInDocuments(root);
  ForEachRateItemInTree(root, TTreeScope::All,
                        [](TKvRascenka& item) { ZeroNormsOf(item.Coefficients, false); });
}

void ApplyChapterMarkInTree(TKvDocument& root, int firstAdditionalChapter) {
  ChapterMarks(root, firstAdditionalChapter);
}

void RecalcOverheadNormsInTree(TKvDocument& root, int overheadMethod, int pricingMethod) {
  WalkCollections(
      root, [](const TKvDocument& d) { return d.Options().Calculated; },
      [&](TKvDocument&, TCollectionRasc& collection) {
        WalkSection(collection,
                    [&](TKvRascenka& item) { item.ResetOverheadNorms(overheadMethod, pricingMethod); }, {});
      });
}

namespace {

void ScaleVolume(double& volume, std::string& text, double factor) {
  if (text.empty())
    volume = RoundToDecimals(9, factor * volume);
  else
    text = "(" + text + ") * " + FormatFloat("#0.0####", factor);
}

}  // namespace

bool ReplaceRateItemFromResourceInTree(TKvDocument& root, std::string_view code, std::string_view itemId,
                                       const TKvResursFull& resource, double factor) {
  bool changed = false;
  ForEachRateItemInTree(root, TTreeScope::Included, [&](TKvRascenka& item) {
    if (item.FGUIDRASC != itemId) return;
    if (item.Obosnov != code) {
      changed = item.ReplaceResource(code, "-1", resource, factor) || changed;
      return;
    }
    const double volume = item.VolumeUser;
    const double performed = item.VipUser;
    std::string volumeText = item.VolumeT;
    std::string performedText = item.VipT;
    AssignFromResource(item, resource);
    item.VolumeUser = volume;
    item.VipUser = performed;
    if (factor != 1) {
      ScaleVolume(item.VolumeUser, volumeText, factor);
      ScaleVolume(item.VipUser, performedText, factor);
    }
    item.VolumeT = std::move(volumeText);
    item.VipT = std::move(performedText);
    changed = true;
  });
  return changed;
}

}  // namespace orven
