#include "core/text/chars.h"

#include <array>
#include <cstdint>

#include "platform/text/cp1251.h"

namespace orven {
namespace {

// Decodes one UTF-8 sequence at s[i] and advances i; U+FFFD on a malformed
// or truncated sequence (advancing past the bad lead byte only).
char32_t DecodeOne(std::string_view s, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int n;
  char32_t cp;
  if ((b0 & 0xE0) == 0xC0) {
    n = 1;
    cp = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 2;
    cp = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 3;
    cp = b0 & 0x07;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + n >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  i += n + 1;
  // Overlong forms and surrogates are malformed: an overlong '<' must not
  // turn into a real one.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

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
      const char32_t cp = DecodeOne(u, i);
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
    const char32_t cp = DecodeOne(utf8, i);
    out.push_back(cp < t.toByte.size() && t.toByte[cp] >= 0 ? static_cast<char32_t>(t.toByte[cp])
                                                              : cp + kForeignCharBase);
  }
  return out;
}

std::string FromChars(TCharsView chars) {
  const Tables& t = tables();
  std::string out;
  out.reserve(chars.size() * 2);
  for (char32_t c : chars) AppendUtf8(out, c < 256 ? t.toCp[c] : c - kForeignCharBase);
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

}  // namespace orven
