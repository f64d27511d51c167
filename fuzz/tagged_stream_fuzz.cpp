// Feeds arbitrary bytes to the tagged-block reader and the string-field
// reader: they may throw their read error, never crash or over-allocate.
#include <cstddef>
#include <cstdint>

#include "core/stream/tagged.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  TMemoryStream src(std::string_view(reinterpret_cast<const char*>(data), size));
  TMemoryStream block;
  try {
    for (std::int16_t tag; (tag = ReadTaggedBlock(src, block)) != -1;) {
      if (tag % 2 == 0) {
        // Nested runs are the common case: read the payload as one.
        TMemoryStream inner;
        while (ReadTaggedBlock(block, inner) != -1) {
        }
      } else {
        while (block.Remaining() > 0) StrFromStream(block);
      }
    }
  } catch (const EReadError&) {
  }
  return 0;
}
