// Feeds arbitrary bytes to the registered-books readers and the norm-file
// reader: a damaged stream is refused with EReadError, never a crash; the
// XML reader and the norm reader always answer.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "normbase/catalog/registered_books.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  _TRegistredBook map;
  TMemoryStream xml{bytes};
  map.LoadFromXml(xml);
  TMemoryStream tagged{bytes};
  try {
    map.LoadFromTaggedStream(tagged);
  } catch (const EReadError&) {
    // The refusal of a damaged stream.
  }
  std::vector<TNormRec> norms;
  ReadNormText(bytes, norms);
  return 0;
}
