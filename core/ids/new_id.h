#pragma once
// Record ids: every object of the databases and the estimate model carries
// the text of a random GUID.

#include <cstdint>
#include <string>

namespace orven {

// A new random (version 4) GUID as 36 upper-case characters in groups of
// 8-4-4-4-12 joined by "-", without braces. Never throws.
std::string GetNewId();
void GetNewId(std::string& id);

// Fills n bytes from the operating system's random source. Never throws:
// when the kernel call fails it falls back to std::random_device.
void FillRandomBytes(void* dst, std::size_t n);

}  // namespace orven
