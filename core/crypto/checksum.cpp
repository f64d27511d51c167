#include "core/crypto/checksum.h"

#include <zlib.h>

#include <array>

namespace orven {
namespace {

constexpr std::array<std::uint16_t, 256> MakeCrc16Table() {
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned r = i << 8;
    for (int bit = 0; bit < 8; ++bit) r = (r & 0x8000) ? (r << 1) ^ 0x1021 : r << 1;
    table[i] = static_cast<std::uint16_t>(r);
  }
  return table;
}

constexpr auto kCrc16Table = MakeCrc16Table();

}  // namespace

std::uint16_t UpdateCrc16(std::uint16_t start, const void* data, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  unsigned r = start;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned high = r >> 8;
    r = ((r << 8) | p[i]) & 0xFFFF;
    r ^= kCrc16Table[high];
  }
  return static_cast<std::uint16_t>(r);
}

// zlib's crc32 inverts the register on the way in and out; undoing both
// leaves the raw update.
std::uint32_t UpdateCrc32(std::uint32_t start, const void* data, std::size_t count) {
  if (count == 0) return start;  // zlib answers a null buffer with its initial value
  return ~static_cast<std::uint32_t>(crc32_z(~start & 0xFFFFFFFFul, static_cast<const Bytef*>(data), count));
}

}  // namespace orven
