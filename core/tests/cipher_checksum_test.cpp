// CRC-16 of the secure text files and the raw CRC-32 register.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "core/crypto/checksum.h"

namespace orven {
namespace {

TEST(Crc16, CheckValues) {
  const struct {
    std::string data;
    std::uint16_t start, crc;
  } table[] = {
      {"abc", 0, 0x1EE4}, {"123456789", 0, 0xBEEF}, {"A", 0, 0x0041},
      {"", 0, 0x0000},    {"", 0x1234, 0x1234},  // no data leaves the start value
  };
  for (const auto& row : table) EXPECT_EQ(UpdateCrc16(row.start, row.data), row.crc) << row.data;
}

// With the high byte h in the register and a zero byte shifted in, the
// register becomes the table entry T[h].
TEST(Crc16, TableOfPolynomial1021MostSignificantBitFirst) {
  const struct {
    std::uint16_t h, entry;
  } table[] = {{0, 0x0000}, {1, 0x1021}, {2, 0x2042}, {0x80, 0x9188}, {255, 0x1EF0}};
  for (const auto& row : table)
    EXPECT_EQ(UpdateCrc16(static_cast<std::uint16_t>(row.h << 8), std::string(1, '\0')), row.entry) << row.h;
}

// The remainder of the data read as one number, first byte most
// significant, divided by x^16 + x^12 + x^5 + 1 (bit-by-bit long division).
TEST(Crc16, IsTheRemainderOfTheDataItself) {
  std::string data;
  for (int i = 0; i < 300; ++i) {
    std::uint32_t rem = 0;
    for (const char c : data)
      for (int bit = 7; bit >= 0; --bit) {
        rem = rem << 1 | ((static_cast<unsigned char>(c) >> bit) & 1);
        if (rem & 0x10000) rem ^= 0x11021;
      }
    ASSERT_EQ(UpdateCrc16(0, data), rem) << i;
    data += static_cast<char>(i * 37 + 11);
  }
}

TEST(Crc16, ContinuesAcrossCalls) {
  const std::string data = "Нормы дополнительных затрат";
  const std::uint16_t whole = UpdateCrc16(0, data);
  EXPECT_EQ(UpdateCrc16(UpdateCrc16(0, data.substr(0, 7)), data.substr(7)), whole);
}

TEST(Crc32, RawRegisterWithoutFinalXor) {
  EXPECT_EQ(UpdateCrc32(0xFFFFFFFF, std::string("abc")), 0xCADBBE3Du);
  EXPECT_EQ(UpdateCrc32(0xFFFFFFFF, std::string("123456789")), ~0xCBF43926u);
  EXPECT_EQ(UpdateCrc32(0xFFFFFFFF, std::string()), 0xFFFFFFFFu);
  EXPECT_EQ(UpdateCrc32(0, nullptr, 0), 0u);
  EXPECT_EQ(UpdateCrc32(0x12345678, nullptr, 0), 0x12345678u);
}

TEST(Crc32, AnyStartValueAndContinuation) {
  const std::string data = "update package body";
  for (const std::uint32_t start : {0u, 1u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    std::uint32_t r = start;
    for (const char c : data) {  // the defined update, one byte at a time
      r ^= static_cast<unsigned char>(c);
      for (int bit = 0; bit < 8; ++bit) r = (r & 1) ? (r >> 1) ^ 0xEDB88320u : r >> 1;
    }
    EXPECT_EQ(UpdateCrc32(start, data), r) << start;
    EXPECT_EQ(UpdateCrc32(UpdateCrc32(start, data.substr(0, 5)), data.substr(5)), r) << start;
  }
}

}  // namespace
}  // namespace orven
