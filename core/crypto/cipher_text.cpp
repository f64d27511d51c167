#include "core/crypto/cipher_text.h"

#include <algorithm>

#include "core/crypto/builtin_keys.h"
#include "core/stream/tagged.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

// Second byte of the escape of each byte that may not appear as itself, and
// back; 0 where the byte stands for itself.
constexpr char EscapeOf(std::uint8_t b) {
  switch (b) {
    case 0x00:
      return '0';
    case 0x01:
      return kCipherTextEscape;
    case 0x27:
      return '\x02';
    case 0x22:
      return '\x03';
    case 0x0D:
      return '\x04';
    case 0x0A:
      return '\x05';
    default:
      return 0;
  }
}

constexpr int UnescapeOf(char c) {
  switch (c) {
    case '0':
      return 0x00;
    case kCipherTextEscape:
      return 0x01;
    case '\x02':
      return 0x27;
    case '\x03':
      return 0x22;
    case '\x04':
      return 0x0D;
    case '\x05':
      return 0x0A;
    default:
      return -1;
  }
}

// The escaped body in windows-1251 characters.
std::string EscapeBytes(const TMemoryStream& stream) {
  const std::string_view bytes = stream.View();
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (const char c : bytes) {
    const char esc = EscapeOf(static_cast<std::uint8_t>(c));
    if (esc) {
      out += kCipherTextEscape;
      out += esc;
    } else {
      out += c;
    }
  }
  return out;
}

void UnescapeBytes(std::string_view escaped, TMemoryStream& stream) {
  std::string bytes;
  bytes.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] != kCipherTextEscape) {
      bytes += escaped[i];
      continue;
    }
    if (++i == escaped.size()) break;  // a lone ESC at the end writes nothing
    const int b = UnescapeOf(escaped[i]);
    if (b >= 0) bytes += static_cast<char>(b);
  }
  stream.WriteBuffer(bytes.data(), bytes.size());
}

std::string HexOf(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  do {
    hex.insert(hex.begin(), kDigits[value & 0xF]);
    value >>= 4;
  } while (value != 0);
  return hex;
}

// The headed text in windows-1251 characters.
std::string NormalizeBytes(const TMemoryStream& stream) {
  const std::string body = EscapeBytes(stream);
  const std::string length = HexOf(body.size());
  return HexOf(length.size()) + length + body;
}

void DenormalizeBytes(std::string_view text, TMemoryStream& stream) {
  stream.Clear();
  if (text.empty()) return;
  const std::int64_t digits = HexToInt(text.substr(0, 1));
  if (digits < 0) return;
  text.remove_prefix(1);
  const auto k = std::min(static_cast<std::size_t>(digits), text.size());
  const std::int64_t length = HexToInt(text.substr(0, k));
  if (length < 0) return;
  text.remove_prefix(k);
  UnescapeBytes(text.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(length, text.size()))),
                stream);
  stream.SetPosition(0);
}

}  // namespace

std::int64_t HexToInt(std::string_view digits) {
  std::int64_t value = 0;
  for (const char c : digits) {
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else
      return -1;
    if (value >> 56) return -1;
    value = value << 4 | d;
  }
  return value;
}

std::string EscapeStreamBytes(const TMemoryStream& stream) { return Cp1251ToUtf8(EscapeBytes(stream)); }

void UnescapeToStream(std::string_view escaped, TMemoryStream& stream) {
  UnescapeBytes(Utf8ToCp1251(escaped), stream);
}

std::string NormalizeStream(const TMemoryStream& stream) { return Cp1251ToUtf8(NormalizeBytes(stream)); }

void DenormalizeStream(std::string_view text, TMemoryStream& stream) {
  DenormalizeBytes(Utf8ToCp1251(text), stream);
}

std::string EncodeCipherText(std::string_view text, const TStreamBF& cipher) {
  TMemoryStream inner;
  StrToStream(inner, text);
  cipher.SaveToStream(inner);
  return NormalizeStream(inner);
}

std::string DecodeCipherText(std::string_view cipher_text, const TStreamBF& cipher) {
  if (cipher_text.empty()) return {};
  TMemoryStream inner;
  DenormalizeStream(cipher_text, inner);
  cipher.LoadFromStream(inner);
  return StrFromStream(inner);
}

const TStreamBF& DefaultCipherText() {
  static const TStreamBF instance = [] {
    TStreamBF bf;
    bf.Init(kBuiltinCipherTextKey);
    return bf;
  }();
  return instance;
}

const TStreamBF& DefaultCipherTextAlt() {
  static const TStreamBF instance = [] {
    TStreamBF bf;
    bf.Init(kBuiltinCipherTextKey);
    return bf;
  }();
  return instance;
}

std::string DecodeDefaultCipherText(std::string_view cipher_text, bool alt) {
  const TStreamBF& cipher = alt ? DefaultCipherTextAlt() : DefaultCipherText();
  TMemoryStream inner;
  DenormalizeStream(cipher_text, inner);
  if (inner.Size() < 2) return {};
  cipher.LoadFromStream(inner);
  return StrFromStream(inner);
}

}  // namespace orven
