#pragma once
// A small container of objects kept sorted by a text key (ordinal byte
// comparison, case-sensitive) with binary search; the project's cache of
// default prices (model/params/default_prices.h) is built on it. Also the executor record of the print
// dialogs' executor list.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orven {

class TKvCollectionItem {
 public:
  virtual ~TKvCollectionItem() = default;
  std::string Key;
};

class TKvCollection {
 public:
  // A collection that does not own its items leaves them alive when they
  // are deleted or cleared; the caller keeps them then.
  explicit TKvCollection(bool ownsItems) : OwnsItems(ownsItems) {}
  ~TKvCollection() { ClearItems(); }
  TKvCollection(const TKvCollection&) = delete;
  TKvCollection& operator=(const TKvCollection&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  TKvCollectionItem* Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  // Frees the items when owned; empties the list.
  void ClearItems();
  // The item with that key, or null.
  TKvCollectionItem* Find(std::string_view key) const;
  // The index of the key, or -(insertion position) - 1; -1 when empty.
  int IndexOf(std::string_view key) const;
  // Sorts by key (for a caller that filled the list unsorted with Append).
  void Sort();
  // For an owning collection: -1 when the key is present (the item is not
  // taken and goes back through `refused`, or is freed without it);
  // otherwise the item goes to its sorted position, whose index is returned.
  // A collection that does not own its items refuses it the same way.
  int Add(std::unique_ptr<TKvCollectionItem> item, std::unique_ptr<TKvCollectionItem>* refused = nullptr);
  // For a collection that does not own its items.
  int Add(TKvCollectionItem* item);
  // Appends without keeping the order; Sort afterwards. Only an owning
  // collection takes the item; another one lets it be freed.
  void Append(std::unique_ptr<TKvCollectionItem> item);
  // Nothing for an index outside 0..Count()-1.
  void Delete(int index);

  const bool OwnsItems;

 private:
  int Insert(TKvCollectionItem* item);
  std::vector<TKvCollectionItem*> items_;
};

// One executor offered in the executor list; the first entry stands for all.
class _TIspolnitel {
 public:
  _TIspolnitel() { Clear(); }
  void Clear() {
    Id = 0;
    Name.clear();
    Code = 0xFFFFFF;
    Attached.reset();
  }

  std::int32_t Id = 0;
  std::string Name;
  std::int32_t Code = 0xFFFFFF;
  std::shared_ptr<void> Attached;  // owned object, freed by Clear
};

}  // namespace orven
