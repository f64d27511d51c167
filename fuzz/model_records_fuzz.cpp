// Feeds arbitrary bytes to the stream readers of the model's records
// (coefficient set, cost accumulator, resource, price region and region
// list, individual norms, overhead and profit norm records, technical
// report): they may throw their read error, never crash, over-read or
// allocate without bound. A stream that reads is written again, and that
// form must read back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/stream_round_trip.h"
#include "model/records/h_properties.h"
#include "model/records/individual.h"
#include "model/records/kv_naklad.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/kv_tech_report.h"
#include "model/records/region_type.h"
#include "model/records/zatrat_nakop.h"

namespace {

using namespace orven;

template <typename T>
void Check(std::string_view bytes) {
  fuzz::CheckRoundTrip<T, EReadError>(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader, so that every reader gets whole inputs.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 9) {
    case 0:
      Check<THProperties>(bytes);
      break;
    case 1:
      Check<TZatratNakop>(bytes);
      break;
    case 2:
      Check<TKvResursFull>(bytes);
      break;
    case 3:
      Check<_TRegionType>(bytes);
      break;
    case 4:
      Check<_Tcollectionregionitem>(bytes);
      break;
    case 5:
      Check<TIndividual>(bytes);
      break;
    case 6:
      Check<TKvNaklad>(bytes);
      break;
    case 7:
      Check<TKvPribul>(bytes);
      break;
    default:
      Check<_TKvTechReport>(bytes);
      break;
  }
  return 0;
}
