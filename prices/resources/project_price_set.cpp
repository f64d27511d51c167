// The project's price set applied and stored in one step.

#include "prices/resources/project_price_set.h"

#include "model/document/kv_document.h"
#include "model/params/cur_param.h"
#include "model/records/price_nabor.h"
#include "prices/resources/price_set_apply.h"

namespace orven {

bool ApplyProjectPriceSet(TKvDocument& project, const TCurParam& params, const TProjectPriceSetRun& run) {
  // Applying finds entries by id and alias; the parameters' own set stays
  // in the order its merges search.
  TPriceNabor set = params.Prices;
  set.Sort();
  set.SortAliases();
  TPriceSetApplication a;
  a.NewSet = &set;
  TPriceNabor previous;
  if (run.Previous != nullptr) {
    previous = *run.Previous;
    previous.Sort();
    previous.SortAliases();
    a.Previous = &previous;
  }
  a.ByAliases = params.Prices.AliasesOn;
  a.ActMode = params.ActMode;
  a.Language = params.DocumentLanguage;
  TDocumentSelection selection;
  selection.DocumentIds = run.DocumentIds;
  if (!ApplyPriceSetToDocument(project, a, selection)) return false;
  if (run.Store) run.Store(project);
  return true;
}

}  // namespace orven
