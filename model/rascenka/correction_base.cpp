// The installed normative-base services of the corrections and their
// defaults.

#include "model/rascenka/correction_base.h"

#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {

// Without a normative base there is no padding rule to apply: upper-cased and
// trimmed keeps equal codes equal.
std::string TCorrectionBaseServices::NormalizeCode(std::string_view code) const {
  return AnsiUpperCase(TrimText(code));
}

std::string TCorrectionBaseServices::FormatRateCode(std::string_view code38) const {
  return TrimText(code38);
}

std::string TCorrectionBaseServices::FormatResourceCode(std::string_view code38) const {
  return TrimText(code38);
}

TServiceSlot<TCorrectionBaseServices>& CorrectionBaseServicesSlot() {
  static TServiceSlot<TCorrectionBaseServices> slot;
  return slot;
}

}  // namespace orven
