#include "core/ids/stream_helpers.h"

#include <cstring>
#include <limits>

#include "core/ids/new_id.h"
#include "core/text/ui_text.h"
#include "platform/text/cp1251.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kBadHex{"Неверный шестнадцатеричный текст", "Неправильний шістнадцятковий текст"};

void WriteLongString(TStream& stream, std::string_view utf8) {
  const std::string bytes = Utf8ToCp1251(utf8);
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) throw EWriteError();
  stream.WriteValue<std::int32_t>(static_cast<std::int32_t>(bytes.size()));
  stream.WriteBuffer(bytes.data(), bytes.size());
}

void ReadLongString(TStream& stream, std::string& utf8) {
  const auto n = stream.ReadValue<std::int32_t>();
  if (n < 0 || n > stream.Remaining()) throw EReadError();
  std::string bytes(static_cast<std::size_t>(n), '\0');
  stream.ReadBuffer(bytes.data(), bytes.size());
  utf8 = Cp1251ToUtf8(bytes);
}

std::string ReadLongString(TStream& stream) {
  std::string s;
  ReadLongString(stream, s);
  return s;
}

std::string StreamToHex(const TMemoryStream& stream) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string_view v = stream.View();
  std::string out;
  out.reserve(v.size() * 2);
  for (const char c : v) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void WriteStamp(TStream& stream, std::uint16_t value) {
  stream.SetPosition(0);
  stream.WriteValue<std::uint16_t>(value);
  stream.SetPosition(0);
}

}  // namespace

void HexToStream(std::string_view hex, TMemoryStream& stream) {
  stream.Clear();
  if (hex.size() % 2 != 0) throw EInvalid(UiText(kBadHex));
  std::string bytes(hex.size() / 2, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const int hi = HexDigit(hex[2 * i]);
    const int lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) throw EInvalid(UiText(kBadHex));
    bytes[i] = static_cast<char>((hi << 4) | lo);
  }
  stream.WriteBuffer(bytes.data(), bytes.size());
  stream.SetPosition(0);
}

void WriteRandomStamp(TStream& stream) {
  std::uint32_t r = 0;
  FillRandomBytes(&r, sizeof r);
  WriteStamp(stream, static_cast<std::uint16_t>(r % 65535u));
}

void WriteFixedStamp(TStream& stream) { WriteStamp(stream, kFixedStreamStamp); }

int CompareMemBlocks(const void* a, const void* b, std::int64_t n) {
  if (n <= 0) return 0;
  const auto* pa = static_cast<const unsigned char*>(a);
  const auto* pb = static_cast<const unsigned char*>(b);
  const std::int64_t words = n / 4;
  for (std::int64_t i = 0; i < words; ++i) {
    std::uint32_t ua = 0, ub = 0;
    for (int k = 3; k >= 0; --k) {
      ua = (ua << 8) | pa[4 * i + k];
      ub = (ub << 8) | pb[4 * i + k];
    }
    const auto wa = static_cast<std::int32_t>(ua), wb = static_cast<std::int32_t>(ub);
    if (wa != wb) return wa < wb ? -1 : 1;
  }
  for (std::int64_t i = words * 4; i < n; ++i) {
    const auto ca = static_cast<std::int8_t>(pa[i]), cb = static_cast<std::int8_t>(pb[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return 0;
}

}  // namespace orven
