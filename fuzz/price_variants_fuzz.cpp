// Feeds arbitrary bytes to the readers of a resource's price variants (the
// variants list with its variants, prices, stock lines and inventory items,
// and the booking answer of the stock service) and of the project's small
// price records (the index collection, the price protocol). They may refuse the input with their errors,
// never crash, over-read or allocate without bound; a list that reads is
// written again and must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/errors.h"
#include "fuzz/stream_round_trip.h"
#include "model/records/price_protocol.h"
#include "model/records/sbornik_indexov.h"
#include "model/records/variant_of_resurses.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::CheckRoundTrip<TVariantOfResurses, EReadError, EInvalid>(bytes);
  fuzz::CheckRoundTrip<TStockData, EReadError, EInvalid>(bytes);
  fuzz::CheckRoundTrip<TTMCItem, EReadError>(bytes);
  fuzz::CheckRoundTrip<_TSbornikIndexov, EReadError>(bytes);
  fuzz::CheckRoundTrip<TProtokolCenMt, EReadError>(bytes);
  ParseBookingAnswer(bytes);
  return 0;
}
