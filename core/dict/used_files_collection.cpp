#include "core/dict/used_files_collection.h"

#include <algorithm>

namespace orven {

void _UsedFilesCollection::SortNewestFirst() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return a->UsedAt > b->UsedAt; });
}

_UsedFilesData* _UsedFilesCollection::FindByPath(std::string_view path) {
  for (auto& item : items_)
    if (item->Path == path) return item.get();
  return nullptr;
}

_UsedFilesData& _UsedFilesCollection::AddOrTouch(std::string_view file_name, std::string_view path, int kind,
                                                 double used_at) {
  _UsedFilesData* entry = FindByPath(path);
  if (entry) {
    entry->UsedAt = used_at;
  } else {
    auto item = std::make_unique<_UsedFilesData>();
    item->FileName = std::string(file_name);
    item->Path = std::string(path);
    item->Kind = kind;
    item->UsedAt = used_at;
    entry = item.get();
    items_.push_back(std::move(item));
  }
  // Re-sorting on a touch too keeps the newest first at every moment; the
  // main window stores only the first 14 entries.
  SortNewestFirst();
  return *entry;
}

}  // namespace orven
