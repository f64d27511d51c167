// The installed normative-base services of the corrections and their
// defaults.

#include "model/rascenka/correction_base.h"

#include <atomic>

#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {
std::atomic<TCorrectionBaseServices*> gCorrectionBase{nullptr};
}  // namespace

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

TCorrectionBaseServices& CorrectionBaseServices() {
  static TCorrectionBaseServices fallback;
  TCorrectionBaseServices* p = gCorrectionBase.load(std::memory_order_acquire);
  return p != nullptr ? *p : fallback;
}

void SetCorrectionBaseServices(TCorrectionBaseServices* services) {
  gCorrectionBase.store(services, std::memory_order_release);
}

}  // namespace orven
