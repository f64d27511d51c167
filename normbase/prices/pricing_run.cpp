#include "normbase/prices/pricing_run.h"

#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

std::vector<TdmNDI*> ConnectedBases(TDBcontroller& controller) {
  std::vector<TdmNDI*> bases;
  for (int i = 0; i < controller.GetBaseCount(); ++i)
    if (TdmNDI& base = controller.GetBase(i); base.Connected()) bases.push_back(&base);
  if (controller.RegionBase().Connected()) bases.push_back(&controller.RegionBase());
  return bases;
}

TPricingRunScope::TPricingRunScope(std::span<TdmNDI* const> bases) {
  for (TdmNDI* base : bases) {
    if (base == nullptr || !base->Connected()) continue;
    const FbTransaction* running = base->ReadTransaction();
    if (running != nullptr && running->IsActive()) continue;  // the caller's, left to it
    // A base that gives no read transaction is read in short ones instead
    // (the readers' own fallback), so the run goes on without it.
    if (base->StartReadTransaction()) started_.push_back(base);
  }
}

TPricingRunScope::~TPricingRunScope() {
  for (TdmNDI* base : started_) base->EndReadTransaction();
}

}  // namespace orven
