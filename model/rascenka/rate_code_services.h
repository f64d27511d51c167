#pragma once
// What rate items ask of the normative-base access area about codes and base
// resources: the comparison form of a code (38 characters, seven
// zero-filled segments of widths 8, 8, 6, 4, 4, 4, 4), its display form,
// whether a code is one of the base's built-in standard resources, and a new
// resource read from the base "802000". The normative-base area installs the
// real ones through TRateCodeServicesScope; a member left empty takes the
// default named beside it, so the model runs headless and in the tests.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/util/service_slot.h"

namespace orven {

class TCurParam;
class TKvRascenka;
class TKvResursFull;

struct TRateCodeServices {
  // Default: each "-"-separated segment right-aligned in its width and
  // filled with "0" (the widths counted in windows-1251 characters).
  std::function<std::string(std::string_view code)> NormalizeCode{};
  // Default: a comparison form (38 characters, no "-") back to its segments
  // without leading zeros, joined by "-" up to the first all-zero segment;
  // any other text unchanged.
  std::function<std::string(std::string_view code)> FormatRateCode{};
  // Default: no code is a standard resource.
  std::function<bool(std::string_view code)> IsStandardResource{};
  // A resource of the base "802000" with its name, unit, kind and prices
  // for the parameters, or null when the base does not hold the code.
  // Default: null (no base open).
  std::function<std::unique_ptr<TKvResursFull>(std::string_view code, const TCurParam* parameters)>
      MakeResourceFromBase{};
  // The cost engine's labour factor of a labour resource (kind 12) of a
  // rate by a norm, given the item's kind-of-works and collection factor.
  // Default: that factor itself.
  std::function<double(const TKvRascenka& item, const TKvResursFull& resource, double factor)> LabourFactor{};
};
TServiceSlot<TRateCodeServices>& RateCodeServicesSlot();
inline const TRateCodeServices& RateCodeServices() { return RateCodeServicesSlot().Get(); }
using TRateCodeServicesScope = TServiceScope<TRateCodeServices, &RateCodeServicesSlot>;

// The installed form or the default. Never throw.
std::string NormalizeRateCode(std::string_view code);
std::string FormatRateCodeForm(std::string_view code);
bool IsStandardResourceCode(std::string_view code);
// Null when no base is installed or it does not hold the code.
std::unique_ptr<TKvResursFull> MakeResourceFromBase(std::string_view code, const TCurParam* parameters);

}  // namespace orven
