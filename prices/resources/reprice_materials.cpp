#include "prices/resources/reprice_materials.h"

#include "model/document/collection_store.h"
#include "model/document/document_state.h"
#include "model/document/kv_document.h"
#include "model/records/kv_resurs_full.h"
#include "model/section/collection_rasc.h"
#include "prices/resources/estimate_statement.h"
#include "prices/resources/price_set_apply.h"
#include "prices/resources/variant_pricing.h"

namespace orven {

namespace {

constexpr std::uint8_t kMaterial = 1;
constexpr std::uint8_t kEquipment = 4;

// The estimates the set is applied to are the ones poured into it.
void PourSubtree(TKvDocument& doc, TEstimateStatement& statement, const TCalcParams& engine) {
  if (!IsIncludedInCalculation(doc)) return;
  if (doc.Kind >= 10) {
    LoadCollection(doc, false);
    if (doc.Collection) statement.Pour(*doc.Collection, engine, doc.Id);
  }
  for (int i = 0; i < doc.Count(); ++i) PourSubtree(*doc.GetChild(i), statement, engine);
}

}  // namespace

bool RepriceMaterials(TKvDocument& doc, const TRepriceMaterialsRun& run) {
  if (doc.ChangeState() == kDocDeleted || run.engine == nullptr) return false;
  TEstimateStatement statement;
  // The items keep the statement links they hold; the set finds their
  // resources by document, position and code.
  statement.Set.AliasesOn = true;
  PourSubtree(doc, statement, *run.engine);
  for (TKvResursFull& entry : statement.Set.Resources) {
    if (entry.TipR != kMaterial && entry.TipR != kEquipment) continue;
    if (run.recalcDeliveredPrice)
      run.recalcDeliveredPrice(entry, run.how);
    else
      (void)PriceByVariants(entry);
    entry.WorkFlags |= pricesetflag::TakePrices;
  }
  statement.Set.Sort();
  statement.Set.SortAliases();
  TPriceSetApplication apply;
  apply.NewSet = &statement.Set;
  apply.ByAliases = true;
  apply.Language = run.language;
  return ApplyPriceSetToDocument(doc, apply, {});
}

}  // namespace orven
