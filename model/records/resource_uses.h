#pragma once
// What the calculation records while it pours rate items into price sets:
// the material write-off set of form M-29 (one item per material with the
// rate items that use it) and, per price-set entry, the rate items that
// contributed to it, so that a merged entry leads back to its documents.
//
// Rate items and documents are referred to, never owned; this layer only
// declares them.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/records/kv_resurs_full.h"

namespace orven {

class TKvRascenka;
class TKvDocument;

// One use of a material by a rate item.
struct TNaborM29ItemOB {
  std::int32_t Num = 0;
  const void* Ref = nullptr;  // given by the calculation
  std::string Name;
  std::string Size;
  std::string Code;
  double Value = 0;  // given by the calculation
  double Volume = 0;
};

struct TNaborM29Item {
  std::string Code;
  std::string Name;
  std::string Size;
  double Price = 0;  // tprAll when the item was made
  std::vector<TNaborM29ItemOB> Uses;
};

// The write-off set: items ordered by code (byte order), then name and unit
// upper-cased, then the price rounded to kopecks.
class TNaborM29 {
 public:
  void Clear() { items_.clear(); }
  std::size_t Count() const { return items_.size(); }
  const TNaborM29Item& operator[](std::size_t i) const { return *items_[i]; }

  // The item of the resource's code, name, unit and estimate price; none.
  TNaborM29Item* Find(const TKvResursFull& r);
  // The item found, or a new one at its place.
  TNaborM29Item& GetOrAdd(const TKvResursFull& r);

 private:
  std::vector<std::unique_ptr<TNaborM29Item>> items_;
};

// A rate item described apart from its section.
struct _TOpisRasc {
  std::int32_t Num = 0;
  std::string Name;
  std::string Size;
  std::string SourceCode;  // the code as first read
  const TKvDocument* Document = nullptr;
  std::string Id;
  std::int32_t Group = -1;
};

// One contribution of a rate item to a price-set entry.
struct TNaborResursesItemOB {
  const TKvRascenka* RateItem = nullptr;
  const _TOpisRasc* Description = nullptr;
  const void* Ref = nullptr;
  std::int32_t RefValue = 0;
  double NormPerUnit = 0;
  double Quantity = 0;  // norm x volume
  double Volume = 0;
  std::int32_t ResourceNumber = -1;
  std::int32_t Spare = 0;
};

struct TNaborResursesItem {
  std::string Key;  // the price-set entry id
  std::string Code;
  std::vector<TNaborResursesItemOB> Uses;
};

// The uses of every price-set entry, in key (byte) order. The descriptions
// the uses point at are kept here too, so they live as long as the uses.
class TNaborResurses {
 public:
  std::size_t Count() const { return items_.size(); }
  const TNaborResursesItem& operator[](std::size_t i) const { return *items_[i]; }
  void Clear();

  // The index of the key, else -(insertion point) - 1.
  std::int32_t IndexOfCode(std::string_view key) const;
  const TNaborResursesItem* Find(std::string_view key) const;

  struct TUse {
    const _TOpisRasc* Description = nullptr;
    std::int32_t ResourceNumber = -1;
    double Volume = 0;
    double Quantity = 0;
    double NormPerUnit = 0;
    const void* Ref = nullptr;
    std::int32_t RefValue = 0;
    const TKvRascenka* RateItem = nullptr;
  };
  // Appends a use to the key's item, inserting the item at its place when
  // it is new.
  TNaborResursesItem& AddUse(std::string_view key, std::string_view code, const TUse& use);

  // Keeps a description for as long as the list lives.
  const _TOpisRasc* Keep(std::unique_ptr<_TOpisRasc> description);

 private:
  std::vector<std::unique_ptr<TNaborResursesItem>> items_;
  std::vector<std::unique_ptr<_TOpisRasc>> descriptions_;
};

}  // namespace orven
