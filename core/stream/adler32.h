#pragma once
// Adler-32 (RFC 1950), the check value that ends every zlib stream: the
// same figures as zlib's adler32, several times faster on processors with
// AVX2, where zlib's own loop is a large share of packing and unpacking the
// highly repetitive section streams.

#include <cstddef>
#include <cstdint>

namespace orven {

// The running check value after `n` more bytes; start from kAdler32Start.
inline constexpr std::uint32_t kAdler32Start = 1;
std::uint32_t Adler32(std::uint32_t adler, const void* data, std::size_t n);

// zlib's own routine, for comparison in tests and benchmarks.
std::uint32_t Adler32Zlib(std::uint32_t adler, const void* data, std::size_t n);

}  // namespace orven
