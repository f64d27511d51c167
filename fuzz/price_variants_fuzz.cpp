// Feeds arbitrary bytes to the readers of a resource's price variants: the
// variants list with its variants, prices and stock lines, and the booking
// answer of the stock service. They may refuse the input with their errors,
// never crash, over-read or allocate without bound; a list that reads is
// written again and must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errors.h"
#include "fuzz/stream_round_trip.h"
#include "model/records/variant_of_resurses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::CheckRoundTrip<TVariantOfResurses, EReadError, EInvalid>(bytes);
  fuzz::CheckRoundTrip<TStockData, EReadError, EInvalid>(bytes);
  ParseBookingAnswer(bytes);
  return 0;
}
