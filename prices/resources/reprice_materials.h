#pragma once
// The materials of a document subtree priced again: every resource of the
// included local estimates poured into one price set (as the calculation
// pours it, each estimate's lines known by their aliases), the delivered
// price of every material and equipment entry computed again and marked to
// be taken, and the set applied back to the rate items of those estimates
// (prices/resources/price_set_apply.h). The program installs it as the
// model's TRepriceMaterialsServices.

#include <functional>

#include "calc/engine/calc_params.h"
#include "model/document/bulk_changes.h"

namespace orven {

class TKvDocument;
class TKvResursFull;

struct TRepriceMaterialsRun {
  const TCalcParams* engine = nullptr;  // the calculation parameters the set is poured with
  TRepriceMaterials how;
  int language = 0;  // of the notes of extra items (0 Russian, 1 Ukrainian)
  // The delivered price of an entry computed again. Default: the averaged
  // price of its price variants in force (PriceByVariants); an entry
  // without variants keeps the price it was poured with.
  std::function<void(TKvResursFull& entry, const TRepriceMaterials& how)> recalcDeliveredPrice;
};

// Nothing for a deleted document. True when a rate item changed. Throws
// EReadError (a damaged stored calculation) and what loading and storing a
// collection throw; the caller's bulk step puts the subtree back.
bool RepriceMaterials(TKvDocument& doc, const TRepriceMaterialsRun& run);

}  // namespace orven
