// Feeds arbitrary texts to the reader of the demo bases' source: it answers
// with the bases or refuses the text with EInvalid, never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errors.h"
#include "normbase/demo/demo_bases.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    (void)ReadDemoBasesSource(text);
  } catch (const EInvalid&) {
    // A refused source is an answer.
  }
  return 0;
}
