// Feeds arbitrary bytes to the readers of the project's price blobs: the
// headed block container, the material price calculation's stream and the
// price set's write-off payload (plain and compressed) and the default-price
// cache (plain, compressed and merged). They may refuse the
// input with their errors, never crash, over-read or allocate without bound;
// a material calculation that reads is written again and must read back to
// the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "fuzz/stream_round_trip.h"
#include "model/params/default_prices.h"
#include "model/records/block_container.h"
#include "model/records/calck_material.h"
#include "model/records/price_nabor.h"

namespace {

using namespace orven;

void Container(std::string_view bytes) {
  TMemoryStream c(bytes), out, dest, payload("x");
  FindKeyedBlock(c, out, 1, "doc");
  FindSingleBlock(c, out);
  FilterBlocks(false, c, dest);
  try {
    StoreKeyedBlock(c, dest, payload, "doc", 1);
  } catch (const EInvalid&) {
    // A damaged container is refused as a whole.
  }
}

TPriceNabor SmallSet() {
  TPriceNabor set;
  TKvResursFull r;
  r.TipR = 1;
  r.SetCode("С1-1");
  r.Norma = 2;
  set.AddOrMerge(r, "d", {}, 2, 0, -1, "1");
  return set;
}

void WriteOffs(std::string_view bytes, bool compressed) {
  TPriceNabor set = SmallSet();
  std::string list;
  try {
    if (compressed) {
      set.ApplyCompressedWriteOffs(bytes, &list, std::int64_t{1} << 20);
    } else {
      TMemoryStream s(bytes);
      set.ReadFromStream(s, &list);
    }
  } catch (const EReadError&) {
    // Refused payloads change nothing; that is checked by the tests.
  }
}

void DefaultPrices(std::string_view bytes) {
  TCashePrices cache;
  TKvResursFull r;
  r.SetCode("С1-1");
  cache.SetFromResource(r);
  try {
    cache.MergeCompressed(bytes, std::int64_t{1} << 20);
  } catch (const EReadError&) {
    // A damaged stored cache is refused whole.
  }
  try {
    TMemoryStream s(bytes);
    cache.MergeStored(s);
  } catch (const EReadError&) {
    // As above.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0:
      Container(bytes);
      break;
    case 1:
      fuzz::CheckRoundTrip<TCalckMaterial, EReadError>(bytes);
      break;
    case 2:
      WriteOffs(bytes, false);
      break;
    case 3:
      WriteOffs(bytes, true);
      break;
    case 4:
      fuzz::CheckRoundTrip<TCashePrices, EReadError>(bytes);
      break;
    default:
      DefaultPrices(bytes);
      break;
  }
  return 0;
}
