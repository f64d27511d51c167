#pragma once
// Corrections applied to a rate item's resources and coefficients. The
// item's uncorrected resources are kept in ExtraResources while corrections
// with resource changes apply, so the rebuild can run again whenever the
// corrections change and always starts from the same resources.
//
// The resource-change text of a correction (PoprRes) is a "/"-separated
// list of operations, each a letter and its operands split at the first ".":
//   "+" code.value, "-" code.value, "X"/"Х" (Latin or Cyrillic, either case)
//   code.value: the norm quantity added to, subtracted from, multiplied;
//   "Д" code.quantity: a resource added from the normative base;
//   "З" old.new: a resource replaced by one from the base;
//   "У" code: a resource excluded ("ALL": every resource dropped).
// Any other letter, and an operation without "." (other than "У"), is
// ignored. Codes are brought to their correction form first
// (FormatCorrectionCode).

#include <string>
#include <string_view>

#include "model/rascenka/kv_rascenka.h"

namespace orven {

class TCurParam;

struct TBuildResourcesParams {
  bool rebuildResources = true;
  bool applyCoefficients = true;
  bool keepInForceFlags = false;
  bool roundTo4 = false;  // coefficients other than 147 rounded to 4 decimals, else 6
  const TCurParam* parameters = nullptr;
};

// Only for an active item with corrections. Throws EInvalid when a
// coefficient's value text does not evaluate; the item is then unchanged.
void BuildResources(TKvRascenka& item, const TBuildResourcesParams& params);

// Comparison form and back; a result of more than one character that begins
// with a digit and is no standard resource gets "СН" (when it begins with
// "2") or "С" in front.
std::string FormatCorrectionCode(std::string_view text);

// The coefficient factor the cost of one resource of a rate by a norm
// takes; 1 for an inactive item or another position kind.
double GetResourceFactor(const TKvRascenka& item, const TKvResursFull& resource);

}  // namespace orven
