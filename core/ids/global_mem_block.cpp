#include "core/ids/global_mem_block.h"

#include <cstring>
#include <limits>
#include <new>

namespace orven {

TGlobalMemBlock TGlobalMemBlock::FromPayload(std::string_view payload) {
  std::vector<std::uint8_t> raw(payload.size() + 4);
  const auto n = static_cast<std::uint32_t>(payload.size());
  for (int i = 0; i < 4; ++i) raw[i] = static_cast<std::uint8_t>(n >> (8 * i));
  if (!payload.empty()) std::memcpy(raw.data() + 4, payload.data(), payload.size());
  return TGlobalMemBlock(std::move(raw));
}

std::string_view TGlobalMemBlock::Payload() const {
  if (bytes_.size() < 4) throw EReadError();
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | bytes_[i];
  const auto n = static_cast<std::int32_t>(u);
  if (n < 0 || static_cast<std::size_t>(n) > bytes_.size() - 4) throw EReadError();
  return Bytes().substr(4, static_cast<std::size_t>(n));
}

std::unique_ptr<TGlobalMemBlock> StreamToGlobalMem(TStream& stream, bool rewind) {
  if (rewind) stream.SetPosition(0);
  if (stream.Size() < 1) return nullptr;
  // Only the bytes that are really there go into the block, so the count
  // always matches the payload even when the stream was not rewound.
  const std::int64_t n = stream.Remaining();
  if (n < 1 || n > std::numeric_limits<std::int32_t>::max()) return nullptr;
  try {
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(n) + 4);
    const auto u = static_cast<std::uint32_t>(n);
    for (int i = 0; i < 4; ++i) raw[i] = static_cast<std::uint8_t>(u >> (8 * i));
    stream.ReadBuffer(raw.data() + 4, static_cast<std::size_t>(n));
    return std::make_unique<TGlobalMemBlock>(std::move(raw));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void GlobalMemToStream(TStream& stream, const TGlobalMemBlock& block, bool rewind) {
  const std::string_view payload = block.Payload();
  if (rewind) stream.SetPosition(0);
  if (!payload.empty()) stream.WriteBuffer(payload.data(), payload.size());
}

}  // namespace orven
