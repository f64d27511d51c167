#pragma once
// The cipher-text form of a text value, which lets an enciphered value sit in
// a database text column:
//   inner bytes  the text as a string field (16-bit length, windows-1251
//                bytes), padded and enciphered by TStreamBF::SaveToStream;
//   body         each inner byte escaped so that no 00, 0A, 0D, 22 or 27
//                byte is left: 00 -> 01 "0", 01 -> 01 01, 27 -> 01 02,
//                22 -> 01 03, 0D -> 01 04, 0A -> 01 05, any other as itself;
//   header       one hex digit giving the number of digits of the body's
//                length, then that length in upper-case hex ("218" heads a
//                body of 24 characters).
// In memory a cipher text is, like every text, UTF-8: the UTF-8 form of its
// windows-1251 characters, which the database layer turns back into exactly
// those bytes. Every length above counts windows-1251 characters.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/crypto/cipher_stream.h"
#include "core/stream/stream.h"

namespace orven {

inline constexpr char kCipherTextEscape = '\x01';

// Reads a string of hexadecimal digits (either case). Returns -1 when a
// character is not a hex digit or the value does not fit in 60 bits; an
// empty string reads as 0.
std::int64_t HexToInt(std::string_view digits);

// The escaped body of all the stream's bytes, from its first byte whatever
// its position.
std::string EscapeStreamBytes(const TMemoryStream& stream);
// Writes the bytes an escaped body stands for at the stream's position. The
// character after ESC is decoded by the table above; any other character
// after ESC, and a lone ESC at the end, write nothing.
void UnescapeToStream(std::string_view escaped, TMemoryStream& stream);

// The headed, escaped text of all the stream's bytes.
std::string NormalizeStream(const TMemoryStream& stream);
// Clears the stream and fills it with the bytes a headed text stands for,
// leaving it at position 0. An empty text, or a header that is not hex,
// gives an empty stream; a body cut short gives the bytes that are there.
void DenormalizeStream(std::string_view text, TMemoryStream& stream);

// The cipher text of a text under the cipher's key. Throws EInvalid when the
// cipher has no key.
std::string EncodeCipherText(std::string_view text, const TStreamBF& cipher);
// The text of a cipher text. An empty cipher text gives the empty text. A
// text that is not a cipher text under this key gives whatever the
// deciphered bytes hold, and EReadError when they are too few to hold the
// string field. Throws EInvalid when the cipher has no key.
std::string DecodeCipherText(std::string_view cipher_text, const TStreamBF& cipher);

// The two program-wide Blowfish instances keyed with the built-in cipher-text
// key, created on first use and never re-keyed. They obscure values of the
// program's own stored formats, never a user's secret.
const TStreamBF& DefaultCipherText();
const TStreamBF& DefaultCipherTextAlt();

// DecodeCipherText with DefaultCipherTextAlt when alt is set, else with
// DefaultCipherText (the same key, so the result does not depend on alt).
// Gives the empty text when fewer than 2 bytes come out of the unescaping;
// otherwise throws as DecodeCipherText.
std::string DecodeDefaultCipherText(std::string_view cipher_text, bool alt = false);

}  // namespace orven
