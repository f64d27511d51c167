#include "core/text/chars.h"

#include <array>
#include <cstdint>

#include "platform/text/cp1251.h"
#include "platform/text/utf8.h"

namespace orven {
namespace {

// Code point of each windows-1251 byte, and the way back for the code points
// below 0x2200 (the highest one windows-1251 uses is U+2122).
struct Tables {
  std::array<char32_t, 256> toCp{};
  std::array<std::int16_t, 0x2200> toByte{};
  Tables() {
    toByte.fill(-1);
    for (int b = 0; b < 256; ++b) {
      const std::string u = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
      std::size_t i = 0;
      const char32_t cp = DecodeUtf8Char(u, i);
      toCp[b] = cp;
      if (cp < toByte.size() && toByte[cp] < 0) toByte[cp] = static_cast<std::int16_t>(b);
    }
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

TChars ToChars(std::string_view utf8) {
  const Tables& t = tables();
  TChars out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8Char(utf8, i);
    out.push_back(cp < t.toByte.size() && t.toByte[cp] >= 0 ? static_cast<char32_t>(t.toByte[cp])
                                                            : cp + kForeignCharBase);
  }
  return out;
}

std::string FromChars(TCharsView chars) {
  const Tables& t = tables();
  std::string out;
  out.reserve(chars.size() * 2);
  for (char32_t c : chars) AppendUtf8Char(out, c < 256 ? t.toCp[c] : c - kForeignCharBase);
  return out;
}

std::string CharToUtf8(char32_t c) { return FromChars(TCharsView(&c, 1)); }

char32_t CharFromCodePoint(char32_t cp) {
  const Tables& t = tables();
  if (cp < t.toByte.size() && t.toByte[cp] >= 0) return static_cast<char32_t>(t.toByte[cp]);
  return cp + kForeignCharBase;
}

char32_t UpperChar(char32_t c) {
  if (c >= 256) return c;
  return static_cast<unsigned char>(Cp1251UpperChar(static_cast<char>(c)));
}

TChars UpperChars(TCharsView chars) {
  TChars out(chars);
  for (char32_t& c : out) c = UpperChar(c);
  return out;
}

TCharSet CharSetOf(std::string_view utf8) {
  TCharSet set;
  for (char32_t c : ToChars(utf8))
    if (c < 256) set.set(c);
  return set;
}

TCharSet& AddRange(TCharSet& set, unsigned first, unsigned last) {
  for (unsigned c = first; c <= last && c < 256; ++c) set.set(c);
  return set;
}

TCharsView TrimCharsView(TCharsView chars) {
  std::size_t b = 0, e = chars.size();
  while (b < e && chars[b] <= 32) ++b;
  while (e > b && chars[e - 1] <= 32) --e;
  return chars.substr(b, e - b);
}

}  // namespace orven
