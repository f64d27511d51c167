#include "model/dopz/kept_form.h"

namespace orven {

std::string BytesSince(TStream& stream, std::int64_t start) {
  const std::int64_t end = stream.Position();
  std::string bytes(static_cast<std::size_t>(end - start), '\0');
  stream.SetPosition(start);
  stream.ReadBuffer(bytes.data(), bytes.size());
  return bytes;
}

}  // namespace orven
