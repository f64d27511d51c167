#pragma once
// The main materials of a contract price or an act (uTmainResursList): each
// with its weight in the material cost, its base and current price and the
// price index derived from them, plus the user's own inflation indices for
// works and equipment. The main-materials window fills it; the risk and
// inflation dialogs and the contract-price forms read the indices and
// inflation amounts Calculate gives.
//
// Stored forms, runs of tagged blocks each closed by the end mark:
//   item: tag 1  strings code, name, unit; f64 price, calculated price,
//                weight; int32 manual price (1 or 0; only 1 reads as true);
//                int32 sub-item count, then each sub-item's run;
//         tag 2  f64 current price, index.
//   list: tag 1  strings period, price database name, price database
//                link; int32 item count, then each item's run;
//         tag 2  f64 works amount, composite index, works inflation
//                amount, sum of weights, material cost;
//         tag 3  f64 own works index, own equipment index, equipment
//                inflation amount, equipment amount; int32 use own works
//                index, use own equipment index (above 0 reads as true).
// Unknown tags are skipped. Sub-items nest at most kMaxMainResourceDepth
// levels deep (the window makes one).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

inline constexpr int kMaxMainResourceDepth = 8;

class uTmainResursItem {
 public:
  std::vector<std::unique_ptr<uTmainResursItem>> SubItems;
  std::string Code;
  std::string Name;
  std::string Unit;
  double Price = 0;
  double Weight = 0;
  double CalculatedPrice = 0;
  double CurrentPrice = 0;
  double Index = 0;
  bool ManualPrice = false;

  void Clear();
  void SaveToStream(TStream& dest) const;
  // Clears, then reads. Throws EReadError when the run or a block is cut
  // short, a count exceeds its block or the nesting is too deep.
  void LoadFromStream(TStream& source, int depth = 0);
  std::unique_ptr<uTmainResursItem> Copy() const;
};

class uTmainResursList {
 public:
  std::string Period;
  std::string PriceBaseName;
  std::string PriceBaseLink;
  double WorksAmount = 0;
  double EquipmentAmount = 0;
  double CompositeIndex = 0;
  double WorksInflationAmount = 0;
  double EquipmentInflationAmount = 0;
  double WeightSum = 0;
  double MaterialCost = 0;
  double OwnWorksIndex = 0;
  double OwnEquipmentIndex = 0;
  bool UseOwnWorksIndex = false;
  bool UseOwnEquipmentIndex = false;

  void Clear();
  int Count() const { return static_cast<int>(items_.size()); }
  // Kept sorted by weight, ascending.
  const std::vector<std::unique_ptr<uTmainResursItem>>& Items() const { return items_; }
  uTmainResursItem* Item(int index) const;

  // The first item with that code, name and unit, without regard to case;
  // -1 / null when none.
  int FindIndex(std::string_view name, std::string_view code, std::string_view unit) const;
  uTmainResursItem* Find(std::string_view name, std::string_view code, std::string_view unit) const;
  int IndexOfItem(const uTmainResursItem* item) const;
  // Nothing when an item with the same code, name and unit is present;
  // otherwise a deep copy goes in front and the list is sorted.
  void AddItem(const uTmainResursItem& item);
  void SortByWeight();
  void Assign(const uTmainResursList& other);

  // Item indices, the composite index and the inflation amounts (rounded
  // to `digits`); see the source for the rule.
  void Calculate(int digits);
  double GetWorksIndex() const { return UseOwnWorksIndex ? OwnWorksIndex : CompositeIndex; }
  double GetEquipmentIndex() const { return UseOwnEquipmentIndex ? OwnEquipmentIndex : CompositeIndex; }
  bool HasPricedItems() const;

  void SaveToStream(TStream& dest) const;
  // Reads into a new list and takes it only when the whole run reads;
  // throws EReadError otherwise with this list unchanged.
  void LoadFromStream(TStream& source);

 private:
  std::vector<std::unique_ptr<uTmainResursItem>> items_;
};

class TProjectOptions;

// The project options' main-resources list (their block 83); an options
// record that never held one gives an empty list. Throws EReadError when the
// stored list is damaged; the options are not changed.
uTmainResursList ProjectMainResources(const TProjectOptions& options);
// The list stored into the options (not marked; the caller's change scope
// does that).
void SetProjectMainResources(TProjectOptions& options, const uTmainResursList& list);

}  // namespace orven
