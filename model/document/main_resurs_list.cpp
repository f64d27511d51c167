// The main-resources list, its indices and its stored forms.

#include "model/document/main_resurs_list.h"

#include <algorithm>
#include <utility>

#include "core/errors.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "model/document/project_options.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

bool SameText(std::string_view a, std::string_view b) {
  return Cp1251Upper(Utf8ToCp1251(a)) == Cp1251Upper(Utf8ToCp1251(b));
}

// A count of which each entry takes at least `minBytes` of what remains.
std::int32_t CheckedCount(TStream& b, std::int64_t minBytes) {
  const std::int32_t n = b.ReadValue<std::int32_t>();
  if (n < 0 || n > b.Remaining() / minBytes) throw EReadError();
  return n;
}

}  // namespace

void uTmainResursItem::Clear() { *this = uTmainResursItem(); }

void uTmainResursItem::SaveToStream(TStream& dest) const {
  TTaggedRunWriter w(dest);
  StrToStream(w, Code);
  StrToStream(w, Name);
  StrToStream(w, Unit);
  w.WriteValue<double>(Price);
  w.WriteValue<double>(CalculatedPrice);
  w.WriteValue<double>(Weight);
  w.WriteValue<std::int32_t>(ManualPrice ? 1 : 0);
  w.WriteValue<std::int32_t>(static_cast<std::int32_t>(SubItems.size()));
  for (const auto& s : SubItems) s->SaveToStream(w);
  w.Flush(1);
  w.WriteValue<double>(CurrentPrice);
  w.WriteValue<double>(Index);
  w.Flush(2);
  WriteTaggedEndMark(dest);
}

void uTmainResursItem::LoadFromStream(TStream& source, int depth) {
  if (depth > kMaxMainResourceDepth) throw EReadError();
  Clear();
  TMemoryStream block;
  for (std::int16_t tag = ReadTaggedBlock(source, block); tag != kTaggedEndMark;
       tag = ReadTaggedBlock(source, block)) {
    if (tag == 1) {
      Code = StrFromStream(block);
      Name = StrFromStream(block);
      Unit = StrFromStream(block);
      Price = block.ReadValue<double>();
      CalculatedPrice = block.ReadValue<double>();
      Weight = block.ReadValue<double>();
      ManualPrice = block.ReadValue<std::int32_t>() == 1;
      const std::int32_t n = CheckedCount(block, 2);
      SubItems.clear();
      for (std::int32_t i = 0; i < n; ++i) {
        auto s = std::make_unique<uTmainResursItem>();
        s->LoadFromStream(block, depth + 1);
        SubItems.push_back(std::move(s));
      }
    } else if (tag == 2) {
      CurrentPrice = block.ReadValue<double>();
      Index = block.ReadValue<double>();
    }
  }
}

std::unique_ptr<uTmainResursItem> uTmainResursItem::Copy() const {
  TMemoryStream m;
  SaveToStream(m);
  m.SetPosition(0);
  auto c = std::make_unique<uTmainResursItem>();
  c->LoadFromStream(m);
  return c;
}

void uTmainResursList::Clear() { *this = uTmainResursList(); }

uTmainResursItem* uTmainResursList::Item(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[static_cast<std::size_t>(index)].get();
}

int uTmainResursList::FindIndex(std::string_view name, std::string_view code, std::string_view unit) const {
  for (int i = 0; i < Count(); ++i) {
    const uTmainResursItem& it = *items_[static_cast<std::size_t>(i)];
    if (SameText(it.Code, code) && SameText(it.Name, name) && SameText(it.Unit, unit)) return i;
  }
  return -1;
}

uTmainResursItem* uTmainResursList::Find(std::string_view name, std::string_view code,
                                         std::string_view unit) const {
  return Item(FindIndex(name, code, unit));
}

int uTmainResursList::IndexOfItem(const uTmainResursItem* item) const {
  for (int i = 0; i < Count(); ++i)
    if (items_[static_cast<std::size_t>(i)].get() == item) return i;
  return -1;
}

void uTmainResursList::AddItem(const uTmainResursItem& item) {
  if (FindIndex(item.Name, item.Code, item.Unit) >= 0) return;
  items_.insert(items_.begin(), item.Copy());
  SortByWeight();
}

void uTmainResursList::SortByWeight() {
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return a->Weight < b->Weight; });
}

void uTmainResursList::Assign(const uTmainResursList& other) {
  if (&other == this) return;
  TMemoryStream m;
  other.SaveToStream(m);
  m.SetPosition(0);
  LoadFromStream(m);
}

// An item's index is (current price / price - 1) x weight, rounded to six
// decimals, when both prices are set; an item with sub-items first takes
// the sums of their prices. Every weight counts in the sum of weights.
void uTmainResursList::Calculate(int digits) {
  CompositeIndex = 0;
  WorksInflationAmount = 0;
  EquipmentInflationAmount = 0;
  WeightSum = 0;
  for (const auto& p : items_) {
    uTmainResursItem& it = *p;
    if (!it.SubItems.empty()) {
      it.Price = 0;
      it.CurrentPrice = 0;
      for (const auto& s : it.SubItems) {
        it.Price += s->Price;
        it.CurrentPrice += s->CurrentPrice;
      }
    }
    if (it.Price != 0 && it.CurrentPrice != 0) {
      it.Index = RoundToDecimals(6, (it.CurrentPrice / it.Price - 1) * it.Weight);
      CompositeIndex += it.Index;
    } else {
      it.Index = 0;
    }
    WeightSum += it.Weight;
  }
  WorksInflationAmount = RoundToDecimals(digits, WorksAmount * GetWorksIndex());
  EquipmentInflationAmount = RoundToDecimals(digits, EquipmentAmount * GetEquipmentIndex());
}

bool uTmainResursList::HasPricedItems() const {
  return std::any_of(items_.begin(), items_.end(),
                     [](const auto& i) { return i->Price != 0 && i->CurrentPrice != 0; });
}

void uTmainResursList::SaveToStream(TStream& dest) const {
  TTaggedRunWriter w(dest);
  StrToStream(w, Period);
  StrToStream(w, PriceBaseName);
  StrToStream(w, PriceBaseLink);
  w.WriteValue<std::int32_t>(Count());
  for (const auto& i : items_) i->SaveToStream(w);
  w.Flush(1);
  for (double v : {WorksAmount, CompositeIndex, WorksInflationAmount, WeightSum, MaterialCost})
    w.WriteValue<double>(v);
  w.Flush(2);
  for (double v : {OwnWorksIndex, OwnEquipmentIndex, EquipmentInflationAmount, EquipmentAmount})
    w.WriteValue<double>(v);
  w.WriteValue<std::int32_t>(UseOwnWorksIndex ? 1 : 0);
  w.WriteValue<std::int32_t>(UseOwnEquipmentIndex ? 1 : 0);
  w.Flush(3);
  WriteTaggedEndMark(dest);
}

void uTmainResursList::LoadFromStream(TStream& source) {
  uTmainResursList read;
  TMemoryStream block;
  for (std::int16_t tag = ReadTaggedBlock(source, block); tag != kTaggedEndMark;
       tag = ReadTaggedBlock(source, block)) {
    if (tag == 1) {
      read.Period = StrFromStream(block);
      read.PriceBaseName = StrFromStream(block);
      read.PriceBaseLink = StrFromStream(block);
      const std::int32_t n = CheckedCount(block, 2);
      read.items_.clear();
      for (std::int32_t i = 0; i < n; ++i) {
        auto it = std::make_unique<uTmainResursItem>();
        it->LoadFromStream(block);
        read.items_.push_back(std::move(it));
      }
    } else if (tag == 2) {
      read.WorksAmount = block.ReadValue<double>();
      read.CompositeIndex = block.ReadValue<double>();
      read.WorksInflationAmount = block.ReadValue<double>();
      read.WeightSum = block.ReadValue<double>();
      read.MaterialCost = block.ReadValue<double>();
    } else if (tag == 3) {
      read.OwnWorksIndex = block.ReadValue<double>();
      read.OwnEquipmentIndex = block.ReadValue<double>();
      read.EquipmentInflationAmount = block.ReadValue<double>();
      read.EquipmentAmount = block.ReadValue<double>();
      read.UseOwnWorksIndex = block.ReadValue<std::int32_t>() > 0;
      read.UseOwnEquipmentIndex = block.ReadValue<std::int32_t>() > 0;
    }
  }
  *this = std::move(read);
}

uTmainResursList ProjectMainResources(const TProjectOptions& options) {
  uTmainResursList list;
  if (options.MainResources.Empty()) return list;
  TMemoryStream m;
  options.MainResources.WriteTo(m);
  m.SetPosition(0);
  list.LoadFromStream(m);
  return list;
}

void SetProjectMainResources(TProjectOptions& options, const uTmainResursList& list) {
  TMemoryStream m;
  list.SaveToStream(m);
  options.MainResources =
      TOpaqueRun(std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size())));
}

}  // namespace orven
