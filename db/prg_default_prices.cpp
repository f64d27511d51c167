#include "db/prg_default_prices.h"

#include "db/prg_price_options.h"
#include "model/params/default_prices.h"

namespace orven {

namespace {

// The update may run more than once (a lock conflict starts it again), so it
// works on a copy that keeps the states the merge looks at.
void CopyWithStates(const TCashePrices& from, TCashePrices& to) {
  to.CopyFrom(from);
  for (int i = 0; i < from.Count(); ++i) to.Item(i).State = from.Item(i).State;
}

}  // namespace

void LoadDefaultPrices(FbDatabase& db, std::string_view projectId, TCashePrices& cache) {
  const auto stored = ReadPriceOptions(db, projectId, TPriceOptionsColumn::DefaultPrices);
  if (!stored || stored->empty()) return;
  if (const auto block = TCashePrices::BlockOf(*stored)) cache.LoadCompressed(*block);
}

void SaveDefaultPrices(FbDatabase& db, std::string_view projectId, TCashePrices& cache) {
  TCashePrices merged;
  UpdatePriceOptions(db, projectId, TPriceOptionsColumn::DefaultPrices, [&](const std::string& stored) {
    CopyWithStates(cache, merged);
    if (const auto block = TCashePrices::BlockOf(stored)) merged.MergeCompressed(*block);
    merged.RemoveWithdrawn();
    return merged.StoreInContainer(stored);
  });
  cache.CopyFrom(merged);
}

}  // namespace orven
