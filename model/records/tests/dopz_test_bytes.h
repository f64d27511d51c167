#pragma once
// Builds expected byte forms field by field, so that tests state a layout
// in the order its fields are stored.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/text/cp1251.h"

namespace orven::dopz_test {

class Bytes {
 public:
  Bytes& U8(std::uint8_t v) { return Raw(&v, 1); }
  Bytes& I16(std::int16_t v) { return Raw(&v, 2); }
  Bytes& I32(std::int32_t v) { return Raw(&v, 4); }
  Bytes& F64(double v) { return Raw(&v, 8); }
  // A string field: 16-bit count and windows-1251 bytes.
  Bytes& Str(std::string_view utf8) {
    const std::string cp = Utf8ToCp1251(utf8);
    I16(static_cast<std::int16_t>(cp.size()));
    s_ += cp;
    return *this;
  }
  Bytes& Raw(std::string_view bytes) {
    s_ += bytes;
    return *this;
  }
  Bytes& Block(std::int16_t tag, const Bytes& payload) {
    I16(tag);
    I32(static_cast<std::int32_t>(payload.s_.size()));
    s_ += payload.s_;
    return *this;
  }
  Bytes& End() { return I16(-1); }
  const std::string& str() const { return s_; }

 private:
  Bytes& Raw(const void* p, std::size_t n) {
    s_.append(static_cast<const char*>(p), n);
    return *this;
  }
  std::string s_;
};

}  // namespace orven::dopz_test
