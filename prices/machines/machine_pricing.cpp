#include "prices/machines/machine_pricing.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "core/stream/tagged.h"
#include "model/records/kv_resurs_full.h"
#include "prices/machines/param_mash.h"
#include "prices/wages/tariff_grids.h"

namespace orven {

bool ReadMachineRecord(const TKvResursFull& r, TParamMash& record) {
  if (!r.ParamMashStored) return false;
  TMemoryView stored(r.ParamMashStored->data(), r.ParamMashStored->size());
  record.LoadFromStream(stored);
  return true;
}

bool PriceMachineFromRecord(TKvResursFull& r, const _uTCollectionRaz& grades) {
  if (r.IsExplicitPrice()) return false;
  TParamMash record;
  if (!ReadMachineRecord(r, record)) return false;
  const THourCosts c = record.GetHourCosts(false, 1, &grades);
  r.PriceR[tprAll] = c.Cost;
  r.PriceR[tprTara] = c.Wages;
  r.PriceR[tprTr] = c.Labour;
  r.PriceR[tprZag] = c.Grade;
  // The stored record keeps its inputs; the figures just computed are the
  // resource's price, so the record is written back with them.
  TMemoryStream out;
  record.SaveToStream(out);
  r.ParamMashStored = out.ToString();
  return true;
}

namespace {

TParamMash ReadRecord(std::string_view stored) {
  TParamMash record;
  TMemoryView view(stored.data(), stored.size());
  record.LoadFromStream(view);
  return record;
}

// The record's hour figures by its own arithmetic, and which carriers'
// switches change its energy (compared to the bit).
TMachineHourFigures FiguresOf(std::string_view stored) {
  const TParamMash record = ReadRecord(stored);
  TMachineHourFigures f;
  for (int i = 0; i < 8; ++i) {
    f.Energy[static_cast<std::size_t>(i)] = record.EnergyCostPerHour(
        {.Air = (i & 1) != 0, .Slot9 = (i & 2) != 0, .Electricity = (i & 4) != 0}, 1);
  }
  f.Extra = record.AirCostForHours(1);
  for (unsigned bit : {1u, 2u, 4u})
    for (unsigned i = 0; i < 8; ++i)
      if (std::bit_cast<std::uint64_t>(f.Energy[i]) != std::bit_cast<std::uint64_t>(f.Energy[i ^ bit]))
        f.Depends |= bit;
  return f;
}

struct TBytesHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

// The figures of the records met so far, by their stored bytes: a
// calculation asks for every machine line of every item, and the records of
// one machine repeat throughout a project, so each is read once. The bytes
// are the key, so a changed record is another entry and no answer can go
// stale; a damaged record throws and is not kept. Shared by the threads that
// calculate with the same installed costs.
class TMachineHourFiguresCache {
 public:
  TMachineHourFigures Of(std::string_view stored) {
    // The engine asks for a machine line's energy and its extra cost in
    // turn, and the lines of one machine follow each other: the record last
    // asked on this thread is compared before anything is hashed or locked.
    thread_local TLastRecord last;
    if (last.Cache == this && last.Bytes == stored) return last.Figures;
    const TMachineHourFigures f = Lookup(stored);
    last.Cache = this;
    last.Bytes.assign(stored);
    last.Figures = f;
    return f;
  }

 private:
  struct TLastRecord {
    const TMachineHourFiguresCache* Cache = nullptr;
    std::string Bytes;
    TMachineHourFigures Figures;
  };

  TMachineHourFigures Lookup(std::string_view stored) {
    {
      const std::lock_guard lock(mutex_);
      const auto it = figures_.find(stored);
      if (it != figures_.end()) return it->second;
    }
    const TMachineHourFigures f = FiguresOf(stored);  // outside the lock: it may throw
    const std::lock_guard lock(mutex_);
    if (figures_.size() >= kMaxRecords) figures_.clear();  // bounds a long session's memory
    figures_.emplace(std::string(stored), f);
    return f;
  }

  static constexpr std::size_t kMaxRecords = 4096;
  std::mutex mutex_;
  std::unordered_map<std::string, TMachineHourFigures, TBytesHash, std::equal_to<>> figures_;
};

}  // namespace

TMachineHourCosts MachineHourCostsFromRecords() {
  auto cache = std::make_shared<TMachineHourFiguresCache>();
  TMachineHourCosts costs;
  costs.Figures = [cache](std::string_view stored) { return cache->Of(stored); };
  return costs;
}

}  // namespace orven
