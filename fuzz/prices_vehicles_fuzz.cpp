// Feeds arbitrary bytes to the readers of a price set's automatically
// priced vehicles: the vehicle's tagged stream with its parameters' run
// inside, and its XML element as the set carries it. They may refuse the
// input with their errors, never crash, over-read or allocate without bound;
// a vehicle that reads is written again and must read back to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "fuzz/stream_round_trip.h"
#include "prices/resources/price_set_vehicles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::CheckRoundTrip<TKvResursFullAuto, EReadError, EInvalid>(bytes);
  TPriceNabor set;
  set.AvtoAXml.emplace_back(bytes);
  try {
    TPriceSetVehicles::FromSet(set).ToSet(set);
  } catch (const EReadError&) {
    // A sale code out of range is refused: the expected answer.
  } catch (const EInvalid&) {
    // A parameter that holds no number is refused likewise.
  }
  return 0;
}
