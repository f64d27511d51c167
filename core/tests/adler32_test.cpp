// The fast check value gives zlib's figures for every length, alignment
// and start, including the runs of 0xFF that stretch its sums the most.
#include "core/stream/adler32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace orven {
namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 gen(seed);
  std::vector<std::uint8_t> v(n);
  for (auto& b : v) b = static_cast<std::uint8_t>(gen());
  return v;
}

TEST(Adler32, EveryLengthAndAlignmentAsZlib) {
  const std::vector<std::uint8_t> bytes = RandomBytes(3000, 17);
  for (std::size_t offset = 0; offset < 33; ++offset) {
    for (std::size_t n = 0; n + offset <= 600; ++n) {
      ASSERT_EQ(Adler32(kAdler32Start, bytes.data() + offset, n),
                Adler32Zlib(kAdler32Start, bytes.data() + offset, n))
          << "offset " << offset << ", length " << n;
    }
  }
}

struct TAdlerCase {
  const char* name;
  std::size_t bytes;
  int fill;  // -1 random, else the byte repeated
  std::uint32_t start;
};

class Adler32Runs : public ::testing::TestWithParam<TAdlerCase> {};

TEST_P(Adler32Runs, GivesZlibsFigure) {
  const TAdlerCase& c = GetParam();
  std::vector<std::uint8_t> bytes =
      c.fill < 0 ? RandomBytes(c.bytes, 5)
                 : std::vector<std::uint8_t>(c.bytes, static_cast<std::uint8_t>(c.fill));
  EXPECT_EQ(Adler32(c.start, bytes.data(), bytes.size()), Adler32Zlib(c.start, bytes.data(), bytes.size()));
  // Taken in uneven pieces, as the streams give it.
  std::uint32_t fast = c.start;
  std::uint32_t zlib = c.start;
  for (std::size_t at = 0, piece = 1; at < bytes.size(); at += piece, piece = piece * 3 + 7) {
    const std::size_t n = std::min(piece, bytes.size() - at);
    fast = Adler32(fast, bytes.data() + at, n);
    zlib = Adler32Zlib(zlib, bytes.data() + at, n);
    ASSERT_EQ(fast, zlib) << "after " << at + n << " bytes";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, Adler32Runs,
    ::testing::Values(TAdlerCase{"Empty", 0, -1, kAdler32Start},
                      TAdlerCase{"Random", 1 << 20, -1, kAdler32Start},
                      TAdlerCase{"AllOnesLong", 5 << 20, 0xFF, kAdler32Start},
                      TAdlerCase{"AllOnesFromTheLargestStart", 300000, 0xFF, 0xFFF0FFF0u},
                      TAdlerCase{"ZerosFromALargeStart", 200000, 0, 0xABCD1234u % 65521u << 16 | 65520u},
                      TAdlerCase{"ChunkBoundary", 65536 + 31, 0xFE, 77}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orven
