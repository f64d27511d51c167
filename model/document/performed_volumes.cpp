// Performed volumes of acts exchanged with the projects database.

#include "model/document/performed_volumes.h"

#include <functional>
#include <memory>
#include <variant>

#include "core/number/number_format.h"
#include "model/document/collection_store.h"
#include "model/document/document_tree_services.h"
#include "model/document/kv_document.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {

namespace {

std::string VolumeText(double v) { return FormatFloatPoint("#0.#########", v); }

void SectionRows(const TCollectionRasc& s, const TPerformedVolumeRow& base,
                 std::vector<TPerformedVolumeRow>& rows, int depth) {
  if (depth > kMaxSectionDepth) return;
  if (s.VipUser != 0) {
    TPerformedVolumeRow r = base;
    r.objectId = s.FGUIDCOLLECT;
    r.number = s.NumFixedMark;
    r.volumeText = VolumeText(s.VipUser);
    rows.push_back(std::move(r));
  }
  for (const TSectionEntry& e : s.Entries()) {
    if (const auto* p = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      const TKvRascenka& item = **p;
      if (item.VipUser == 0) continue;
      TPerformedVolumeRow r = base;
      r.objectId = item.FGUIDRASC;
      r.number = std::to_string(item.NumFixed);
      r.volumeText = VolumeText(item.VipUser);
      rows.push_back(std::move(r));
    } else {
      SectionRows(*std::get<std::unique_ptr<TCollectionRasc>>(e), base, rows, depth + 1);
    }
  }
}

void ForSubtree(TKvDocument& doc, const std::function<void(TKvDocument&)>& fn, int depth = 0) {
  if (depth > kMaxDocumentDepth) return;
  fn(doc);
  for (int i = 0; i < doc.Count(); ++i) ForSubtree(*doc.GetChild(i), fn, depth + 1);
}

bool Apply(TCollectionRasc& s, const TPerformedVolumeSums& sums, int depth) {
  if (depth > kMaxSectionDepth) return false;
  const auto sum = [&](const std::string& id) {
    const auto it = sums.find(id);
    return it == sums.end() ? 0.0 : it->second;
  };
  s.Ostatok = sum(s.FGUIDCOLLECT);
  bool any = s.Ostatok != 0;
  for (const TSectionEntry& e : s.Entries()) {
    if (const auto* p = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      (*p)->Ostatok = sum((*p)->FGUIDRASC);
      any = any || (*p)->Ostatok != 0;
    } else {
      any = Apply(*std::get<std::unique_ptr<TCollectionRasc>>(e), sums, depth + 1) || any;
    }
  }
  return any;
}

}  // namespace

std::vector<TPerformedVolumeRow> CollectPerformedVolumeRows(TKvDocument& doc, std::string_view projectId) {
  std::vector<TPerformedVolumeRow> rows;
  ForSubtree(doc, [&](TKvDocument& d) {
    if (!d.Options().Calculated || !IsLocalEstimate(d)) return;
    const bool wasLoaded = d.Collection != nullptr;
    LoadCollection(d, false);
    if (d.Collection == nullptr) return;
    TPerformedVolumeRow base;
    base.projectId = std::string(projectId);
    base.documentId = d.Id;
    base.sourceId = d.Options().UIDSRC;
    SectionRows(*d.Collection, base, rows, 0);
    // Released when loaded only for this and unchanged.
    if (!wasLoaded && !d.ListDirty()) d.Collection.reset();
  });
  return rows;
}

void SavePerformedVolumes(TKvDocument& doc, std::string_view projectId, TPerformedVolumeStore& store) {
  store.ReplaceRows(projectId, CollectPerformedVolumeRows(doc, projectId));
}

bool ApplyPerformedVolumes(TCollectionRasc& section, const TPerformedVolumeSums& sums) {
  return Apply(section, sums, 0);
}

void LoadPerformedVolumes(TKvDocument& doc, const std::vector<std::string>& projectIds,
                          TPerformedVolumeStore& store) {
  ForSubtree(doc, [&](TKvDocument& d) {
    if (!IsLocalEstimate(d)) return;
    LoadCollection(d, false);
    if (d.Collection == nullptr) return;
    const TPerformedVolumeSums sums =
        projectIds.empty() ? TPerformedVolumeSums{} : store.SumVolumes(projectIds, d.Options().UIDSRC);
    if (!ApplyPerformedVolumes(*d.Collection, sums)) return;
    d.MarkListChanged();
    if (UnloadCollections()) {
      StoreCollection(d, {.force = true});
      d.Collection.reset();
    }
  });
}

}  // namespace orven
