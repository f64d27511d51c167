#include "model/records/po_vidam_rabot.h"

#include <algorithm>

namespace orven {

void TZatratNakopWorkItemPoVidam::Clear() {
  Name.clear();
  Code = 0;
  Numbers.Clear();
  ClearWorkItem(Record);
}

int TCollectionPoVidamRabot::IndexOf(std::int32_t code) const {
  const auto it = std::lower_bound(items_.begin(), items_.end(), code,
                                   [](const auto& e, std::int32_t c) { return e->Code < c; });
  const int index = static_cast<int>(it - items_.begin());
  if (it != items_.end() && (*it)->Code == code) return index;
  return -index - 1;
}

TZatratNakopWorkItemPoVidam& TCollectionPoVidamRabot::FindOrAdd(std::int32_t code) {
  const int i = IndexOf(code);
  if (i >= 0) return *items_[static_cast<std::size_t>(i)];
  auto entry = std::make_unique<TZatratNakopWorkItemPoVidam>();
  entry->Code = code;
  const auto at = items_.begin() + (-i - 1);
  return **items_.insert(at, std::move(entry));
}

void TCollectionPoVidamRabot::Merge(const TCollectionPoVidamRabot& other) {
  if (&other == this) {
    // Merging a list into itself doubles every record; work from a copy of
    // the records so that the loop reads what it does not change.
    std::vector<TZatratNakopWorkItem> records;
    for (const auto& e : items_) records.push_back(e->Record);
    for (std::size_t i = 0; i < items_.size(); ++i) {
      TZatratNakopWorkItemPoVidam& e = *items_[i];
      if (e.Code != -1) AddWorkItem(e.Record, records[i]);
    }
    return;
  }
  for (const auto& src : other.items_) {
    TZatratNakopWorkItemPoVidam& e = FindOrAdd(src->Code);
    e.Name = src->Name;
    e.Numbers.AddAll(src->Numbers);
    if (e.Code == -1) {
      for (int c :
           {nakop::ALLP, nakop::SecondFirst + nakop::ALLP, nakop::OPRA, nakop::SecondFirst + nakop::OPRA})
        e.Record[c] = src->Record[c];
    } else {
      AddWorkItem(e.Record, src->Record);
    }
  }
}

void TCollectionPoVidamRabot::Scale(int moneyDigits, double factor) {
  for (auto& e : items_) ScaleWorkItem(e->Record, moneyDigits, factor);
}

}  // namespace orven
