#pragma once
// Record ids: every object of the databases and the estimate model carries
// the text of a random GUID.

#include <cstdint>
#include <string>

namespace orven {

// A new random (version 4) GUID as 36 upper-case characters in groups of
// 8-4-4-4-12 joined by "-", without braces. Never throws. The random bytes
// come from the operating system a few KiB at a time per thread; a forked
// child never repeats its parent's.
std::string GetNewId();
void GetNewId(std::string& id);

// Passed to the constructor of a record that a reader is about to fill: it
// draws no id only to have it overwritten (the reader draws one when the
// stored form carries none).
struct TForReading {
  explicit TForReading() = default;
};
inline constexpr TForReading kForReading{};

// Fills n bytes from the operating system's random source. Never throws:
// when the kernel call fails it falls back to std::random_device.
void FillRandomBytes(void* dst, std::size_t n);

}  // namespace orven
