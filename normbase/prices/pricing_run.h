#pragma once
// One pricing run of a project (a recalculation, from the first priced item
// to the last): while the scope lives, the prices and machine calculations
// read from the normative bases are kept in the recalculation cache, and
// every connected base reads in its read transaction, so one run sees each
// base as it was at its start, pays for no transaction per look-up and asks
// the database once per code and region.
//
// Main thread only, like the bases themselves.

#include <span>
#include <vector>

#include "normbase/prices/recalc_cache.h"

namespace orven {

class TdmNDI;
class TDBcontroller;

// Every connected base of the controller, the region base last. Opens
// nothing.
std::vector<TdmNDI*> ConnectedBases(TDBcontroller& controller);

class TPricingRunScope {
 public:
  // The connected bases among `bases` (null entries and closed bases are
  // passed over). A base whose read transaction does not start reads in
  // short transactions, as it would without the scope. Never throws but
  // std::bad_alloc.
  explicit TPricingRunScope(std::span<TdmNDI* const> bases);
  // Ends the read transactions the scope started, never one that was
  // running before it; the cache goes with it (an outer scope's stays).
  ~TPricingRunScope();
  TPricingRunScope(const TPricingRunScope&) = delete;
  TPricingRunScope& operator=(const TPricingRunScope&) = delete;

 private:
  TRecalcCacheScope cache_;
  std::vector<TdmNDI*> started_;
};

}  // namespace orven
