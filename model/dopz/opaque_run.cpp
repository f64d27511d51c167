#include "model/dopz/opaque_run.h"

#include <cstdint>

#include "core/stream/tagged.h"

namespace orven {

void TOpaqueRun::ReadFrom(TStream& stream) {
  const std::int64_t start = stream.Position();
  for (;;) {
    const auto tag = stream.ReadValue<std::int16_t>();
    if (tag == kTaggedEndMark) break;
    // A length of 0 or below carries no payload, as the block reader takes it.
    const auto len = stream.ReadValue<std::int32_t>();
    if (len > 0) {
      if (len > stream.Remaining()) throw EReadError();
      stream.SetPosition(stream.Position() + len);
    }
  }
  const std::int64_t end = stream.Position();
  std::string bytes(static_cast<std::size_t>(end - start), '\0');
  stream.SetPosition(start);
  stream.ReadBuffer(bytes.data(), bytes.size());
  bytes_ = std::move(bytes);
}

void TOpaqueRun::WriteTo(TStream& stream) const {
  if (bytes_.empty()) {
    WriteTaggedEndMark(stream);
    return;
  }
  stream.WriteBuffer(bytes_.data(), bytes_.size());
}

}  // namespace orven
