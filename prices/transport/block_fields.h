#pragma once
// Writing and lenient reading of the transport records' tagged blocks. The
// lenient readers return false when the block holds too few bytes, the field
// then keeping its cleared value (older, shorter forms).

#include <cstdint>
#include <initializer_list>

#include "core/stream/stream.h"
#include "core/stream/tagged.h"

namespace orven::transport_blocks {

// Writes `block` as the tagged block `tag` of `dest` and empties it for the
// next one.
inline void Emit(TMemoryStream& block, TStream& dest, std::int16_t tag) {
  WriteTaggedBlock(block, dest, tag);
  block.Clear();
}

template <typename Stream>
bool Take(Stream& b, double& v) {
  if (b.Remaining() < 8) return false;
  v = b.template ReadValue<double>();
  return true;
}

// The fields in order, up to the first that does not fit.
template <typename Stream>
bool TakeAll(Stream& b, std::initializer_list<double*> fields) {
  for (double* f : fields)
    if (!Take(b, *f)) return false;
  return true;
}

template <typename Stream>
bool TakeInt(Stream& b, std::int32_t& v) {
  if (b.Remaining() < 4) return false;
  v = b.template ReadValue<std::int32_t>();
  return true;
}

}  // namespace orven::transport_blocks
