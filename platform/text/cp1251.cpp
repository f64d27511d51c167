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

// The UTF-8 form of every byte: one to three bytes, kept in rows of four so
// that a converter stores a whole row and moves on by its length.
struct TByteForms {
  std::array<std::array<char, 4>, 256> Bytes{};
  std::array<std::uint8_t, 256> Length{};
};

constexpr TByteForms MakeByteForms() {
  TByteForms f;
  for (unsigned b = 0; b < 256; ++b) {
    const char32_t cp = b < 0x80 ? b : kHigh[b - 0x80];
    auto& row = f.Bytes[b];
    if (cp < 0x80) {
      row[0] = static_cast<char>(cp);
      f.Length[b] = 1;
    } else if (cp < 0x800) {
      row[0] = static_cast<char>(0xC0 | (cp >> 6));
      row[1] = static_cast<char>(0x80 | (cp & 0x3F));
      f.Length[b] = 2;
    } else {
      row[0] = static_cast<char>(0xE0 | (cp >> 12));
      row[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      row[2] = static_cast<char>(0x80 | (cp & 0x3F));
      f.Length[b] = 3;
    }
  }
  return f;
}

constexpr TByteForms kByteForms = MakeByteForms();

// The byte of every two-byte code point (U+0080..U+07FF), 0 where
// windows-1251 has none; the rows below U+0080 are 0 too, so that an
// overlong form of an ASCII character finds nothing.
constexpr std::array<unsigned char, 0x800> MakeTwoByteReverse() {
  std::array<unsigned char, 0x800> r{};
  for (unsigned i = 0; i < 128; ++i)
    if (kHigh[i] < 0x800) r[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
  return r;
}

constexpr std::array<unsigned char, 0x800> kTwoByteReverse = MakeTwoByteReverse();

// The byte of a code point, 0 when windows-1251 has none.
unsigned char ByteOf(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  if (cp < kTwoByteReverse.size()) return kTwoByteReverse[cp];
  for (unsigned i = 0; i < 128; ++i)
    if (kHigh[i] == cp) return static_cast<unsigned char>(0x80 + i);
  return 0;
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Texts up to this many bytes are converted in one pass into a buffer on
// the stack and copied into their string once: the names and codes the
// evaluator and the readers handle by the thousand. Longer texts measure
// first and skip runs of ASCII.
constexpr std::size_t kShortText = 64;

// The two-byte sequence at p[i] (i + 1 < n) when it is well formed; its
// code point, else -1.
inline int TwoByteCodePoint(const char* p, std::size_t i) {
  const auto b0 = static_cast<unsigned char>(p[i]);
  const auto b1 = static_cast<unsigned char>(p[i + 1]);
  if ((b0 & 0xE0) != 0xC0 || (b1 & 0xC0) != 0x80) return -1;
  return static_cast<int>(((b0 & 0x1Fu) << 6) | (b1 & 0x3Fu));
}

// Writes the windows-1251 form of `utf8` at `o` (room for utf8.size()
// bytes: never longer) and gives the end. With `runs`, stretches of ASCII
// are copied eight bytes at a time.
template <bool runs>
char* Utf8ToCp1251At(std::string_view utf8, char* o) {
  const char* p = utf8.data();
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(p[i]);
    if (b0 < 0x80) {
      if constexpr (runs) {
        const std::size_t run = AsciiPrefixLength(utf8.substr(i));
        std::memcpy(o, p + i, run);
        o += run;
        i += run;
      } else {
        *o++ = static_cast<char>(b0);
        ++i;
      }
      continue;
    }
    if (i + 1 < n) {
      const int cp = TwoByteCodePoint(p, i);
      if (cp >= 0) {
        const unsigned char b = kTwoByteReverse[static_cast<std::size_t>(cp)];
        *o++ = b != 0 ? static_cast<char>(b) : '?';
        i += 2;
        continue;
      }
    }
    const unsigned char b = ByteOf(DecodeUtf8Char(utf8, i));
    *o++ = b != 0 ? static_cast<char>(b) : '?';
  }
  return o;
}

// Writes the UTF-8 form of `cp1251` at `o`, whole rows of four: room for
// 3 * size + 1 bytes. Gives the end.
inline char* Cp1251ToUtf8Rows(std::string_view cp1251, char* o) {
  for (const char c : cp1251) {
    const auto b = static_cast<unsigned char>(c);
    std::memcpy(o, kByteForms.Bytes[b].data(), 4);
    o += kByteForms.Length[b];
  }
  return o;
}

// The UTF-8 size of windows-1251 bytes.
std::size_t Utf8SizeOf(std::string_view cp1251) {
  std::size_t size = 0;
  for (const char c : cp1251) size += kByteForms.Length[static_cast<unsigned char>(c)];
  return size;
}

// Writes the UTF-8 form at `o`, exactly its size.
void Cp1251ToUtf8Exact(std::string_view cp1251, char* o) {
  for (const char c : cp1251) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      *o++ = c;
    } else {
      std::memcpy(o, kByteForms.Bytes[b].data(), kByteForms.Length[b]);
      o += kByteForms.Length[b];
    }
  }
}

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
  if (utf8.size() <= kShortText) {
    char buffer[kShortText];
    const char* end = Utf8ToCp1251At<false>(utf8, buffer);
    out.assign(buffer, static_cast<std::size_t>(end - buffer));
    return;
  }
  const std::size_t ascii = AsciiPrefixLength(utf8);
  if (ascii == utf8.size()) {
    out.assign(utf8);
    return;
  }
  out.resize(utf8.size());
  char* o = out.data();
  std::memcpy(o, utf8.data(), ascii);
  const char* end = Utf8ToCp1251At<true>(utf8.substr(ascii), o + ascii);
  out.resize(static_cast<std::size_t>(end - o));
}

void Cp1251ToUtf8(std::string_view cp1251, std::string& out) {
  if (cp1251.size() <= kShortText) {
    char buffer[3 * kShortText + 1];
    const char* end = Cp1251ToUtf8Rows(cp1251, buffer);
    out.assign(buffer, static_cast<std::size_t>(end - buffer));
    return;
  }
  const std::size_t ascii = AsciiPrefixLength(cp1251);
  if (ascii == cp1251.size()) {
    out.assign(cp1251);
    return;
  }
  const std::string_view rest = cp1251.substr(ascii);
  out.resize(ascii + Utf8SizeOf(rest));
  std::memcpy(out.data(), cp1251.data(), ascii);
  Cp1251ToUtf8Exact(rest, out.data() + ascii);
}

void Cp1251ToUtf8InPlace(std::string& text) {
  const std::size_t ascii = AsciiPrefixLength(text);
  const std::size_t n = text.size();
  if (ascii == n) return;
  const std::size_t size = ascii + Utf8SizeOf(std::string_view(text).substr(ascii));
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
      o -= kByteForms.Length[b];
      std::memcpy(p + o, kByteForms.Bytes[b].data(), kByteForms.Length[b]);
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
  std::size_t i = 0;
  while (i < utf8.size()) {
    const char32_t cp = DecodeUtf8Char(utf8, i);
    if (cp != 0 && ByteOf(cp) == 0) return false;
  }
  return true;
}

namespace {

constexpr unsigned char UpperByte(unsigned char b) {
  if (b >= 'a' && b <= 'z') return static_cast<unsigned char>(b - 32);
  if (b >= 0xE0) return static_cast<unsigned char>(b - 32);  // а..я
  switch (b) {
    case 0xB8:
      return static_cast<unsigned char>(0xA8);  // ё
    case 0xB3:
      return static_cast<unsigned char>(0xB2);  // і
    case 0xBF:
      return static_cast<unsigned char>(0xAF);  // ї
    case 0xBA:
      return static_cast<unsigned char>(0xAA);  // є
    case 0xB4:
      return static_cast<unsigned char>(0xA5);  // ґ
    case 0xA2:
      return static_cast<unsigned char>(0xA1);  // ў
    case 0x90:
      return static_cast<unsigned char>(0x80);  // ђ
    case 0x83:
      return static_cast<unsigned char>(0x81);  // ѓ
    case 0x9A:
      return static_cast<unsigned char>(0x8A);  // љ
    case 0x9C:
      return static_cast<unsigned char>(0x8C);  // њ
    case 0x9D:
      return static_cast<unsigned char>(0x8D);  // ќ
    case 0x9E:
      return static_cast<unsigned char>(0x8E);  // ћ
    case 0x9F:
      return static_cast<unsigned char>(0x8F);  // џ
    case 0xBC:
      return static_cast<unsigned char>(0xA3);  // ј
    case 0xBE:
      return static_cast<unsigned char>(0xBD);  // ѕ
    default:
      return b;
  }
}

constexpr unsigned char LowerByte(unsigned char b) {
  if (b >= 'A' && b <= 'Z') return static_cast<unsigned char>(b + 32);
  if (b >= 0xC0 && b <= 0xDF) return static_cast<unsigned char>(b + 32);  // А..Я
  switch (b) {
    case 0xA8:
      return static_cast<unsigned char>(0xB8);
    case 0xB2:
      return static_cast<unsigned char>(0xB3);
    case 0xAF:
      return static_cast<unsigned char>(0xBF);
    case 0xAA:
      return static_cast<unsigned char>(0xBA);
    case 0xA5:
      return static_cast<unsigned char>(0xB4);
    case 0xA1:
      return static_cast<unsigned char>(0xA2);
    case 0x80:
      return static_cast<unsigned char>(0x90);
    case 0x81:
      return static_cast<unsigned char>(0x83);
    case 0x8A:
      return static_cast<unsigned char>(0x9A);
    case 0x8C:
      return static_cast<unsigned char>(0x9C);
    case 0x8D:
      return static_cast<unsigned char>(0x9D);
    case 0x8E:
      return static_cast<unsigned char>(0x9E);
    case 0x8F:
      return static_cast<unsigned char>(0x9F);
    case 0xA3:
      return static_cast<unsigned char>(0xBC);
    case 0xBD:
      return static_cast<unsigned char>(0xBE);
    default:
      return b;
  }
}

using TByteMap = std::array<unsigned char, 256>;

template <typename F>
constexpr TByteMap MakeByteMap(F f) {
  TByteMap m{};
  for (unsigned b = 0; b < 256; ++b) m[b] = f(static_cast<unsigned char>(b));
  return m;
}

constexpr TByteMap kUpper = MakeByteMap(UpperByte);
constexpr TByteMap kLower = MakeByteMap(LowerByte);

std::string MapBytes(std::string_view cp1251, const TByteMap& map) {
  std::string out(cp1251);
  for (char& c : out) c = static_cast<char>(map[static_cast<unsigned char>(c)]);
  return out;
}

// Writes the re-cased form of `utf8` at `o` (room for 3 * size + 1 bytes)
// character by character through windows-1251, keeping characters
// windows-1251 lacks untouched; gives the end.
char* RecaseUtf8At(std::string_view utf8, const TByteMap& map, char* o) {
  const char* p = utf8.data();
  const std::size_t n = utf8.size();
  std::size_t i = 0;
  while (i < n) {
    const auto b0 = static_cast<unsigned char>(p[i]);
    if (b0 < 0x80) {
      *o++ = static_cast<char>(map[b0]);
      ++i;
      continue;
    }
    std::size_t start = i;
    unsigned char b = 0;
    const int cp2 = i + 1 < n ? TwoByteCodePoint(p, i) : -1;
    if (cp2 >= 0) {
      b = kTwoByteReverse[static_cast<std::size_t>(cp2)];
      i += 2;
    } else {
      const char32_t cp = DecodeUtf8Char(utf8, i);
      b = cp == 0 ? 0 : ByteOf(cp);
    }
    if (b == 0) {
      std::memcpy(o, p + start, i - start);
      o += i - start;
      continue;
    }
    const unsigned char nb = map[b];
    std::memcpy(o, kByteForms.Bytes[nb].data(), 4);
    o += kByteForms.Length[nb];
  }
  return o;
}

std::string RecaseUtf8(std::string_view utf8, const TByteMap& map) {
  if (utf8.size() <= kShortText) {
    char buffer[3 * kShortText + 1];
    const char* end = RecaseUtf8At(utf8, map, buffer);
    return std::string(buffer, static_cast<std::size_t>(end - buffer));
  }
  std::string room(3 * utf8.size() + 1, '\0');
  const char* end = RecaseUtf8At(utf8, map, room.data());
  return std::string(room.data(), static_cast<std::size_t>(end - room.data()));
}

}  // namespace

char Cp1251UpperChar(char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); }
char Cp1251LowerChar(char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }

std::string Cp1251Upper(std::string_view cp1251) { return MapBytes(cp1251, kUpper); }
std::string Cp1251Lower(std::string_view cp1251) { return MapBytes(cp1251, kLower); }

std::string AnsiUpperCase(std::string_view utf8) { return RecaseUtf8(utf8, kUpper); }
std::string AnsiLowerCase(std::string_view utf8) { return RecaseUtf8(utf8, kLower); }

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
