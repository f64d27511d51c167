// Feeds arbitrary texts to the price breakdown parser and the rate price
// components: they answer, never throw or crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "normbase/prices/price_breakdown.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TPriceBreakdown p;
  if (ParsePriceBreakdown(p, text)) {
    TPriceBreakdown back;
    (void)ParsePriceBreakdown(back, FormatPriceBreakdown(p, text.empty() ? 2 : text[0] - '0'));
  }
  (void)ParseRatePriceComponents(text);
  (void)BreakdownHasEstimatePrice(text);
  return 0;
}
