#pragma once
// Table-driven checksums: the CRC-16 of the secure text files and the CRC-32
// of update packages and other containers. Both return the raw register and
// apply no final XOR, so a run can be continued by passing the result back.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orven {

// Polynomial 0x1021 (x^16 + x^12 + x^5 + 1), most significant bit first, no
// reflection. Each byte enters as the new low byte of the register, so from 0
// the result is the remainder of the data itself (not multiplied by x^16)
// divided by the polynomial: "123456789" gives 0xBEEF.
std::uint16_t UpdateCrc16(std::uint16_t start, const void* data, std::size_t count);
inline std::uint16_t UpdateCrc16(std::uint16_t start, std::string_view bytes) {
  return UpdateCrc16(start, bytes.data(), bytes.size());
}

// The reflected CRC-32 of polynomial 0x04C11DB7 without the final XOR: start
// at 0xFFFFFFFF; the result is the complement of the usual CRC-32.
std::uint32_t UpdateCrc32(std::uint32_t start, const void* data, std::size_t count);
inline std::uint32_t UpdateCrc32(std::uint32_t start, std::string_view bytes) {
  return UpdateCrc32(start, bytes.data(), bytes.size());
}

}  // namespace orven
