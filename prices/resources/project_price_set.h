#pragma once
// The project's price set applied to its local estimates in one step, for
// the windows and commands that apply it (the project window, the prices
// window, the bulk changes): the set made ready for applying, applied to
// every local estimate taking part in calculation, and the changed project
// stored in one go by the caller's store (one transaction of the projects
// database: db/prg_document_tree.h, SaveWithOwnTransaction).

#include <functional>
#include <string>
#include <vector>

namespace orven {

class TCurParam;
class TKvDocument;
class TPriceNabor;

struct TProjectPriceSetRun {
  // The set applied before, undone on every item the new set no longer
  // names; none when the project had none applied.
  const TPriceNabor* Previous = nullptr;
  // Only these local estimates (all when none or empty).
  const std::vector<std::string>* DocumentIds = nullptr;
  // Stores the changed project (the estimates' collections marked changed)
  // in one transaction; a failure throws and leaves the stored project as
  // it was. Called only when something changed; none: nothing is stored.
  std::function<void(TKvDocument& project)> Store;
};

// Applies the parameters' price set to the local estimates under `project`
// (a copy of it in entry-id order, the aliases sorted: the parameters'
// set keeps its grouping order), with the parameters' alias switch, act
// mode and language, then stores. True when an estimate changed. What the
// collections' reading and the store throw passes; the estimates already
// changed in memory stay changed (and unsaved).
bool ApplyProjectPriceSet(TKvDocument& project, const TCurParam& params, const TProjectPriceSetRun& run);

}  // namespace orven
