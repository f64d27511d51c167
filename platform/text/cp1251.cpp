#include "platform/text/cp1251.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "platform/text/utf8.h"

namespace orven {
namespace {

// Code points of the bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Reverse map from code point to byte for the Cyrillic block and the
// punctuation of 0x80..0xBF, built once.
struct Reverse {
  std::array<unsigned char, 0x500> cyr{};  // U+0000..U+04FF
  unsigned char Lookup(char32_t cp) const {
    if (cp < 0x80) return static_cast<unsigned char>(cp);
    if (cp < cyr.size()) return cyr[cp];
    for (int i = 0; i < 128; ++i)
      if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
    return 0;
  }
  Reverse() {
    for (int i = 0; i < 128; ++i)
      if (kHigh[i] < cyr.size()) cyr[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
  }
};

const Reverse& reverse() {
  static const Reverse r;
  return r;
}

// The UTF-8 form of every byte from 0x80 (two or three bytes), made once.
struct TUpperHalf {
  std::array<std::array<char, 4>, 128> Bytes{};
  std::array<std::uint8_t, 128> Length{};
  TUpperHalf() {
    for (std::size_t k = 0; k < 128; ++k) {
      std::string one;
      AppendUtf8Char(one, kHigh[k]);
      Length[k] = static_cast<std::uint8_t>(one.size());
      std::memcpy(Bytes[k].data(), one.data(), one.size());
    }
  }
};

const TUpperHalf& upperHalf() {
  static const TUpperHalf u;
  return u;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

}  // namespace

std::size_t AsciiPrefixLength(std::string_view text) {
  const char* p = text.data();
  const std::size_t n = text.size();
  std::size_t i = 0;
  // Eight bytes at a time while none has its high bit set.
  for (; i + 8 <= n; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, p + i, 8);
    if ((word & kHighBits) != 0) break;
  }
  while (i < n && static_cast<unsigned char>(p[i]) < 0x80) ++i;
  return i;
}

void Utf8ToCp1251(std::string_view utf8, std::string& out) {
  const std::size_t ascii = AsciiPrefixLength(utf8);
  out.assign(utf8.data(), ascii);
  if (ascii == utf8.size()) return;
  out.reserve(utf8.size());
  const Reverse& r = reverse();
  std::size_t i = ascii;
  while (i < utf8.size()) {
    const auto b0 = static_cast<unsigned char>(utf8[i]);
    if (b0 < 0x80) {
      const std::size_t run = AsciiPrefixLength(utf8.substr(i));
      out.append(utf8.data() + i, run);
      i += run;
      continue;
    }
    const char32_t cp = DecodeUtf8Char(utf8, i);
    const unsigned char b = r.Lookup(cp);
    out.push_back(b ? static_cast<char>(b) : '?');
  }
}

void Cp1251ToUtf8(std::string_view cp1251, std::string& out) {
  const std::size_t ascii = AsciiPrefixLength(cp1251);
  if (ascii == cp1251.size()) {
    out.assign(cp1251);
    return;
  }
  const TUpperHalf& upper = upperHalf();
  std::size_t size = ascii;
  for (std::size_t i = ascii; i < cp1251.size(); ++i) {
    const auto b = static_cast<unsigned char>(cp1251[i]);
    size += b < 0x80 ? 1 : upper.Length[b - 0x80];
  }
  out.resize(size);
  char* o = out.data();
  std::memcpy(o, cp1251.data(), ascii);
  o += ascii;
  for (std::size_t i = ascii; i < cp1251.size(); ++i) {
    const auto b = static_cast<unsigned char>(cp1251[i]);
    if (b < 0x80) {
      *o++ = static_cast<char>(b);
    } else {
      const std::size_t k = b - 0x80;
      std::memcpy(o, upper.Bytes[k].data(), upper.Length[k]);
      o += upper.Length[k];
    }
  }
}

void Cp1251ToUtf8InPlace(std::string& text) {
  const std::size_t ascii = AsciiPrefixLength(text);
  const std::size_t n = text.size();
  if (ascii == n) return;
  const TUpperHalf& upper = upperHalf();
  std::size_t size = ascii;
  for (std::size_t i = ascii; i < n; ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    size += b < 0x80 ? 1 : upper.Length[b - 0x80];
  }
  text.resize(size);
  // From the back, so that no byte is overwritten before it is read: the
  // UTF-8 form is never shorter.
  char* p = text.data();
  std::size_t o = size;
  for (std::size_t i = n; i-- > ascii;) {
    const auto b = static_cast<unsigned char>(p[i]);
    if (b < 0x80) {
      p[--o] = static_cast<char>(b);
    } else {
      const std::size_t k = b - 0x80;
      o -= upper.Length[k];
      std::memcpy(p + o, upper.Bytes[k].data(), upper.Length[k]);
    }
  }
}

std::string Utf8ToCp1251(std::string_view utf8) {
  std::string out;
  Utf8ToCp1251(utf8, out);
  return out;
}

std::string Cp1251ToUtf8(std::string_view cp1251) {
  std::string out;
  Cp1251ToUtf8(cp1251, out);
  return out;
}

bool IsCp1251Representable(std::string_view utf8) {
  const Reverse& r = reverse();
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8Char(utf8, i);
    if (cp != 0 && r.Lookup(cp) == 0) return false;
  }
  return true;
}

char Cp1251UpperChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  if (b >= 0xE0) return static_cast<char>(b - 32);  // а..я
  switch (b) {
    case 0xB8:
      return static_cast<char>(0xA8);  // ё
    case 0xB3:
      return static_cast<char>(0xB2);  // і
    case 0xBF:
      return static_cast<char>(0xAF);  // ї
    case 0xBA:
      return static_cast<char>(0xAA);  // є
    case 0xB4:
      return static_cast<char>(0xA5);  // ґ
    case 0xA2:
      return static_cast<char>(0xA1);  // ў
    case 0x90:
      return static_cast<char>(0x80);  // ђ
    case 0x83:
      return static_cast<char>(0x81);  // ѓ
    case 0x9A:
      return static_cast<char>(0x8A);  // љ
    case 0x9C:
      return static_cast<char>(0x8C);  // њ
    case 0x9D:
      return static_cast<char>(0x8D);  // ќ
    case 0x9E:
      return static_cast<char>(0x8E);  // ћ
    case 0x9F:
      return static_cast<char>(0x8F);  // џ
    case 0xBC:
      return static_cast<char>(0xA3);  // ј
    case 0xBE:
      return static_cast<char>(0xBD);  // ѕ
    default:
      return c;
  }
}

char Cp1251LowerChar(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (b >= 'A' && b <= 'Z') return static_cast<char>(b + 32);
  if (b >= 0xC0 && b <= 0xDF) return static_cast<char>(b + 32);  // А..Я
  switch (b) {
    case 0xA8:
      return static_cast<char>(0xB8);
    case 0xB2:
      return static_cast<char>(0xB3);
    case 0xAF:
      return static_cast<char>(0xBF);
    case 0xAA:
      return static_cast<char>(0xBA);
    case 0xA5:
      return static_cast<char>(0xB4);
    case 0xA1:
      return static_cast<char>(0xA2);
    case 0x80:
      return static_cast<char>(0x90);
    case 0x81:
      return static_cast<char>(0x83);
    case 0x8A:
      return static_cast<char>(0x9A);
    case 0x8C:
      return static_cast<char>(0x9C);
    case 0x8D:
      return static_cast<char>(0x9D);
    case 0x8E:
      return static_cast<char>(0x9E);
    case 0x8F:
      return static_cast<char>(0x9F);
    case 0xA3:
      return static_cast<char>(0xBC);
    case 0xBD:
      return static_cast<char>(0xBE);
    default:
      return c;
  }
}

std::string Cp1251Upper(std::string_view cp1251) {
  std::string out(cp1251);
  for (char& c : out) c = Cp1251UpperChar(c);
  return out;
}

std::string Cp1251Lower(std::string_view cp1251) {
  std::string out(cp1251);
  for (char& c : out) c = Cp1251LowerChar(c);
  return out;
}

namespace {
// Re-cases a UTF-8 text character by character through windows-1251,
// keeping characters windows-1251 lacks untouched.
template <typename F>
std::string RecaseUtf8(std::string_view utf8, F f) {
  std::string out;
  out.reserve(utf8.size());
  const Reverse& r = reverse();
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const char32_t cp = DecodeUtf8Char(utf8, i);
    const unsigned char b = cp == 0 ? 0 : r.Lookup(cp);
    if (b == 0) {
      out.append(utf8.substr(start, i - start));
      continue;
    }
    const auto nb = static_cast<unsigned char>(f(static_cast<char>(b)));
    if (nb < 0x80)
      out.push_back(static_cast<char>(nb));
    else
      AppendUtf8Char(out, kHigh[nb - 0x80]);
  }
  return out;
}
}  // namespace

std::string AnsiUpperCase(std::string_view utf8) { return RecaseUtf8(utf8, Cp1251UpperChar); }
std::string AnsiLowerCase(std::string_view utf8) { return RecaseUtf8(utf8, Cp1251LowerChar); }

int CompareCp1251(std::string_view utf8a, std::string_view utf8b) {
  const std::string a = Utf8ToCp1251(utf8a);
  const std::string b = Utf8ToCp1251(utf8b);
  const int c = std::char_traits<char>::compare(a.data(), b.data(), std::min(a.size(), b.size()));
  // char_traits<char>::compare compares as unsigned char.
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int CompareTextCp1251(std::string_view utf8a, std::string_view utf8b) {
  return CompareCp1251(AnsiUpperCase(utf8a), AnsiUpperCase(utf8b));
}

std::size_t Cp1251Length(std::string_view utf8) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    DecodeUtf8Char(utf8, i);
    ++n;
  }
  return n;
}

}  // namespace orven
