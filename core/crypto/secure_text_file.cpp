#include "core/crypto/secure_text_file.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>

#include "core/crypto/builtin_keys.h"
#include "core/crypto/checksum.h"
#include "core/crypto/cipher_stream.h"
#include "core/text/ui_text.h"
#include "platform/file/atomic_file.h"
#include "platform/text/cp1251.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kTextTooLarge{"Текст слишком велик для защищенного файла",
                                "Текст завеликий для захищеного файлу"};
namespace {

constexpr std::int64_t kHeaderSize = 6;
// Header, the largest length the field can carry and a block of padding:
// anything larger cannot be a secure text file and is not read into memory.
constexpr std::int64_t kMaxFileSize = kHeaderSize + std::numeric_limits<std::int32_t>::max() + 8;

TStreamI SecureTextCipher() {
  TStreamI cipher;
  cipher.Init(kBuiltinSecureTextKey);
  return cipher;
}

}  // namespace

void EncipherSecureText(std::string_view cp1251_bytes, TMemoryStream& out) {
  if (cp1251_bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw EInvalid(UiText(kTextTooLarge));
  out.Clear();
  out.Reserve(kHeaderSize + cp1251_bytes.size() + 8);
  out.WriteValue<std::uint16_t>(UpdateCrc16(0, cp1251_bytes));
  out.WriteValue<std::int32_t>(static_cast<std::int32_t>(cp1251_bytes.size()));
  out.WriteBuffer(cp1251_bytes.data(), cp1251_bytes.size());
  SecureTextCipher().SaveToStream(out);
}

std::optional<std::string> DecipherSecureText(TMemoryStream& enciphered) noexcept {
  try {
    SecureTextCipher().LoadFromStream(enciphered);
    if (enciphered.Size() < kHeaderSize) return std::nullopt;
    const auto check = enciphered.ReadValue<std::uint16_t>();
    const auto length = enciphered.ReadValue<std::int32_t>();
    if (length < 0 || length > enciphered.Remaining()) return std::nullopt;
    const std::string_view text = enciphered.View().substr(kHeaderSize, static_cast<std::size_t>(length));
    if (UpdateCrc16(0, text) != check) return std::nullopt;
    return std::string(text);
  } catch (...) {
    // Damage of any kind, even running out of memory, reads as no text.
    return std::nullopt;
  }
}

std::string LoadSecureTextBytes(const std::string& file_name) {
  try {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file_name, ec);
    if (ec || size > static_cast<std::uintmax_t>(kMaxFileSize)) return {};
    TMemoryStream stream;
    stream.LoadFromFile(file_name);
    return DecipherSecureText(stream).value_or(std::string());
  } catch (...) {
    // The file's absence or damage of any kind reads as the empty text.
    return {};
  }
}

std::string LoadSecureTextFile(const std::string& file_name) {
  try {
    return Cp1251ToUtf8(LoadSecureTextBytes(file_name));
  } catch (...) {
    return {};
  }
}

void SaveSecureTextFile(const std::string& file_name) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path target(file_name);
  target.replace_extension(".bin");
  if (target == fs::path(file_name) || !fs::is_regular_file(file_name, ec)) return;
  try {
    TMemoryStream plain;
    plain.LoadFromFile(file_name);
    TMemoryStream out;
    EncipherSecureText(plain.View(), out);
    WriteFileAtomically(target, out.View(), 0644);
  } catch (...) {
    // The caller only sees whether the ".bin" file appeared; the writer
    // leaves no part of one.
  }
}

}  // namespace orven
