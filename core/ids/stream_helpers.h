#pragma once
// Small stream routines: long texts with a 32-bit length, hexadecimal dumps,
// the two-byte stamps at the head of a memory stream and a three-way memory
// comparison.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

// The value WriteFixedStamp puts over the first two bytes (bytes 78 DA).
inline constexpr std::uint16_t kFixedStreamStamp = 55928;

// A 32-bit little-endian length and the text's windows-1251 bytes. A text
// is never longer than 2^31 - 1 bytes here (longer input throws EWriteError).
void WriteLongString(TStream& stream, std::string_view utf8);
// Reads a text so written and returns it as UTF-8. Throws EReadError when the
// length is negative or exceeds what remains of the stream.
void ReadLongString(TStream& stream, std::string& utf8);
std::string ReadLongString(TStream& stream);

// Every byte of the stream, from its start to its end, as two lower-case
// hexadecimal digits. The stream's position is not changed.
std::string StreamToHex(const TMemoryStream& stream);
// Clears the stream, writes one byte per two hexadecimal digits (either
// case) and positions it at 0. Throws EInvalid for an odd number of digits
// or a character that is not a hexadecimal digit; the stream is then empty.
void HexToStream(std::string_view hex, TMemoryStream& stream);

// Writes a random value from 0 to 65534 over the first two bytes
// (little-endian), leaving the stream at position 0.
void WriteRandomStamp(TStream& stream);
// Writes kFixedStreamStamp over the first two bytes, leaving position 0.
void WriteFixedStamp(TStream& stream);

// Compares n div 4 32-bit little-endian words as signed integers, then the
// n mod 4 remaining bytes as signed bytes: -1 when a is smaller at the first
// difference, 1 when larger, 0 when equal or when n <= 0.
int CompareMemBlocks(const void* a, const void* b, std::int64_t n);

}  // namespace orven
