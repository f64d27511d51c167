#pragma once
// What a rate item asks of the calculation engine, the price services and
// the norm-code series: the code displayed for its region, the standard
// resource order, facts about its material calculation and the overhead-norm
// rules. Those areas install their implementation at start-up; the defaults
// keep the item as it is, so the model runs headless and in the tests.

#include <string>

#include "core/util/service_slot.h"

namespace orven {

class TKvRascenka;
class TKvResursFull;

class TRascenkaServices {
 public:
  virtual ~TRascenkaServices() = default;

  // The code displayed for the item's region. Default: the code itself.
  virtual std::string DisplayCode(const TKvRascenka& item) const;
  // The standard resource order: true when a goes before b. Default: no
  // resource goes before another, so the order stays as it is.
  virtual bool ResourceBefore(const TKvResursFull& /*a*/, const TKvResursFull& /*b*/) const { return false; }
  // The item's material calculation carries a vehicle transport model.
  virtual bool MaterialHasTransportModel(const TKvRascenka& /*item*/) const { return false; }
  // The item's material calculation carries active price variants.
  virtual bool MaterialHasPriceVariants(const TKvRascenka& /*item*/) const { return false; }
  // The normative collection code of the item ("В12", "ТР1", ...); empty
  // when it has none.
  virtual std::string NormCollectionCode(const TKvRascenka& /*item*/) const { return {}; }
  // Profit and administrative norms of repair and restoration works for a
  // collection code.
  virtual void SetRepairWorkNorms(TKvRascenka& /*item*/, const std::string& /*collectionCode*/,
                                  int /*pricingMethod*/) {}
  // The item's overhead norms from its definition and collection.
  virtual void CalcOverheadNorms(TKvRascenka& /*item*/) {}
  // Rebuilds the item's resources and coefficients from its corrections.
  virtual void BuildResources(TKvRascenka& /*item*/, int /*projectSwitch*/) {}
};

// The installed services, or the defaults. Never throws.
TServiceSlot<TRascenkaServices>& RascenkaServicesSlot();
inline TRascenkaServices& RascenkaServices() { return RascenkaServicesSlot().Get(); }
using TRascenkaServicesScope = TServiceScope<TRascenkaServices, &RascenkaServicesSlot>;

}  // namespace orven
