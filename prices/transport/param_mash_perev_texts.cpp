// Labels and value texts of the numbered parameters of a road-vehicle record.

#include <string>
#include <utility>

#include "core/number/number_format.h"
#include "prices/transport/param_mash_perev.h"

namespace orven {

namespace {

const char* MaskOf(int n) {
  switch (n) {
    case 1:
    case 2:
    case 8:
      return "0.0#";
    case 5:
      return "0.00";
    case 6:
      return "#,##0";
    case 7:
    case 11:
    case 15:
    case 22:
    case 37:
    case 43:
    case 48:
      return "#,##0.00###";
    case 10:
      return "#,##0.0##";
    case 23:
    case 27:
    case 38:
    case 47:
      return "#,##0.00##";
    case 36:
      return "0";
    case 46:
      return "#,##0.0";
    default:
      return n >= 66 ? "#,##0.0000" : "#,##0.00";
  }
}

}  // namespace

std::pair<std::string, std::string> TParamMashPerev::GetValueText(int n) const {
  if (n == 74) return {"ВСЕГО", FormatFloatLocale("0.00###", GetValue(74))};
  if (n < 1 || n > kVehicleParamCount) return {"?", ""};
  return {"П" + std::to_string(n), FormatFloatLocale(MaskOf(n), GetValue(n))};
}

}  // namespace orven
