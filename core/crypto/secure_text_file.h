#pragma once
// Secure text files: a text file (the additional-cost tables, which hold
// XML) kept IDEA-enciphered under the built-in secure-text key. Plain layout
// before encipherment, little-endian:
//   0      2  check value: UpdateCrc16 from 0 over the text bytes
//   2      4  text length n, signed 32-bit
//   6      n  the text's windows-1251 bytes, as in the plain source file
//   6 + n     1 to 8 zero bytes of padding (part of the encipherment)

#include <optional>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

// The text of a secure text file, converted from windows-1251 to UTF-8.
// Gives the empty text when the file does not exist or cannot be read, when
// its check value does not match or its length field runs past the data.
// Shows nothing and never throws.
std::string LoadSecureTextFile(const std::string& file_name);
// The same, with the stored windows-1251 bytes as they are.
std::string LoadSecureTextBytes(const std::string& file_name);

// When the plain file exists, writes the secure text file of its bytes beside
// it, under the same path with the extension replaced by ".bin" (an existing
// one, or a symbolic link in its place, is replaced), through the atomic
// writer (platform/file/atomic_file.h), mode 0644. Any failure is ignored and
// then the old ".bin" file, if any, is left as it was. A source
// that already ends in ".bin" is left alone, since it would be overwritten
// by its own encipherment. Never throws.
void SaveSecureTextFile(const std::string& file_name);

// The enciphered secure text of windows-1251 bytes, in out (cleared first,
// left at position 0). Throws EInvalid for a text of 2 GiB or more, which the
// length field cannot carry.
void EncipherSecureText(std::string_view cp1251_bytes, TMemoryStream& out);
// The windows-1251 bytes of an enciphered secure text, deciphered in place;
// nothing when the check value does not match or the length field is
// negative or runs past the data. Never throws.
std::optional<std::string> DecipherSecureText(TMemoryStream& enciphered) noexcept;

}  // namespace orven
