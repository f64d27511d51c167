// Feeds arbitrary bytes to the normative rate-body reader, as a rate of a
// normative base and of a user catalog, in the current and the older layout:
// it may refuse the body with EInvalid, never crash or over-allocate. A body
// that reads is written again and must read back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "normbase/rate/ib_rascenka.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (std::int32_t catalog : {0, 401}) {
    TIBRascenka rate;
    rate.catalog_id = catalog;
    rate.SetCode("1-2-3");
    TMemoryStream in(bytes);
    try {
      rate.LoadFromStream(in, {.names_only = false, .decipher = false});
    } catch (const EInvalid&) {
      continue;
    }
    TMemoryStream out;
    rate.SaveToStream(out, false);
    TIBRascenka again;
    again.catalog_id = catalog;
    again.SetCode("1-2-3");
    again.LoadFromStream(out, {.names_only = false, .decipher = false});
  }
  TIBRascenka old;
  TMemoryStream in(bytes);
  old.LoadOldStream(in, {.decipher = false, .old_layout = true});
  return 0;
}
