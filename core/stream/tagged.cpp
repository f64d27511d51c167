#include "core/stream/tagged.h"

#include "platform/text/cp1251.h"

namespace orven {

void WriteTaggedBlock(TStream& payload, TStream& dest, std::int16_t tag) {
  const auto size = static_cast<std::int32_t>(static_cast<std::uint32_t>(payload.Size()));
  dest.WriteValue<std::int16_t>(tag);
  dest.WriteValue<std::int32_t>(size);
  payload.SetPosition(0);
  if (size > 0) dest.CopyFrom(payload, size);
  payload.SetPosition(0);
}

std::int16_t ReadTaggedBlock(TStream& source, TMemoryStream& block) {
  block.Clear();
  const auto tag = source.ReadValue<std::int16_t>();
  if (tag == kTaggedEndMark) return kTaggedEndMark;
  const auto len = source.ReadValue<std::int32_t>();
  if (len > 0) {
    if (len > source.Remaining()) throw EReadError();
    block.CopyFrom(source, len);
  }
  block.SetPosition(0);
  return tag;
}

void WriteTaggedEndMark(TStream& dest) { dest.WriteValue<std::int16_t>(kTaggedEndMark); }

void RawStrToStream(TStream& stream, std::string_view bytes) {
  const auto n = static_cast<std::uint16_t>(bytes.size() > 0xFFFF ? 0xFFFF : bytes.size());
  stream.WriteValue<std::uint16_t>(n);
  stream.WriteBuffer(bytes.data(), n);
}

std::string RawStrFromStream(TStream& stream) {
  const auto n = stream.ReadValue<std::uint16_t>();
  if (n > stream.Remaining()) throw EReadError();
  std::string s(n, '\0');
  stream.ReadBuffer(s.data(), n);
  return s;
}

void StrToStream(TStream& stream, std::string_view utf8) { RawStrToStream(stream, Utf8ToCp1251(utf8)); }

void StrFromStream(TStream& stream, std::string& utf8) { utf8 = Cp1251ToUtf8(RawStrFromStream(stream)); }

std::string StrFromStream(TStream& stream) { return Cp1251ToUtf8(RawStrFromStream(stream)); }

}  // namespace orven
