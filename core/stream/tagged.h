#pragma once
// Tagged block streams and string fields: the byte layout of every stored
// model record. A block is a 16-bit tag, a 32-bit payload length and the
// payload; a run of blocks ends with the tag -1 (FF FF) and no length.
// A string field is a 16-bit byte count and windows-1251 bytes.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

constexpr std::int16_t kTaggedEndMark = -1;

// Writes the whole payload (from its first byte) as one block; leaves the
// payload at position 0.
void WriteTaggedBlock(TStream& payload, TStream& dest, std::int16_t tag);

// Reads one block into `block` (cleared first, left at position 0) and
// returns its tag, or -1 for the end mark (block left empty).
// Throws EReadError when the source ends early or a length exceeds what
// remains of the source, so a damaged length never allocates without bound.
std::int16_t ReadTaggedBlock(TStream& source, TMemoryStream& block);

void WriteTaggedEndMark(TStream& dest);

// Writes a UTF-8 text as a string field of its windows-1251 bytes. A text
// over 65,535 bytes is cut to that many, so the count and bytes agree.
void StrToStream(TStream& stream, std::string_view utf8);
// Reads a string field and returns it as UTF-8. Throws EReadError when the
// announced bytes are not all present.
void StrFromStream(TStream& stream, std::string& utf8);
std::string StrFromStream(TStream& stream);

// The same fields with the bytes taken as they are (no code-page
// conversion), for payloads that are already windows-1251 or binary.
void RawStrToStream(TStream& stream, std::string_view bytes);
std::string RawStrFromStream(TStream& stream);

}  // namespace orven
