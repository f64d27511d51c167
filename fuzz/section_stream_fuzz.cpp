// Feeds arbitrary bytes to the section stream reader: it may throw its read
// error or EInvalid, never crash or over-allocate. A section that reads is
// written until its form settles (fuzz::SettledSection), then read again:
// writing that must give the same bytes. Deleted entries are kept for the
// comparison (no keeping time).
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "fuzz/stream_round_trip.h"
#include "model/section/collection_rasc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  TMemoryStream src(std::string_view(reinterpret_cast<const char*>(data), size));
  TCollectionRasc section;
  try {
    section.LoadFromStream(src);
  } catch (const EReadError&) {
    return 0;
  } catch (const EInvalid&) {
    return 0;
  }
  const std::string settled = fuzz::SettledSection(section);
  TMemoryStream again(settled);
  TCollectionRasc reread;
  reread.LoadFromStream(again);
  if (fuzz::StoreSection(reread) != settled) __builtin_trap();
  return 0;
}
