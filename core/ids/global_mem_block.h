#pragma once
// Memory blocks that hand a memory stream over to another owner (the
// in-process clipboard keeps its slots this way). A block is a 32-bit
// little-endian byte count n followed by the n bytes.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

class TGlobalMemBlock {
 public:
  // A block holding the count and the payload.
  static TGlobalMemBlock FromPayload(std::string_view payload);
  // A block over bytes as they stand, count included; nothing is checked
  // here (GlobalMemToStream checks the count against the real size).
  explicit TGlobalMemBlock(std::vector<std::uint8_t> raw) : bytes_(std::move(raw)) {}

  TGlobalMemBlock(TGlobalMemBlock&&) noexcept = default;
  TGlobalMemBlock& operator=(TGlobalMemBlock&&) noexcept = default;
  TGlobalMemBlock(const TGlobalMemBlock&) = delete;
  TGlobalMemBlock& operator=(const TGlobalMemBlock&) = delete;

  // The whole block, count included.
  std::size_t Size() const { return bytes_.size(); }
  const std::uint8_t* Data() const { return bytes_.data(); }
  std::string_view Bytes() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

  // The payload after the count. Throws EReadError when the block is
  // shorter than its count or the count is negative.
  std::string_view Payload() const;

 private:
  std::vector<std::uint8_t> bytes_;
};

// A new block of the stream's bytes from its position to its end (with
// rewind, from its start). Gives no block for an empty stream, when nothing
// remains to copy, for a stream too large for a 32-bit count, or when memory
// runs out. Leaves the stream at its end.
std::unique_ptr<TGlobalMemBlock> StreamToGlobalMem(TStream& stream, bool rewind);

// Writes the block's payload into the stream at its position (with rewind,
// from position 0; bytes of a longer stream beyond the payload are kept).
// Throws EReadError for a block whose count is negative or exceeds its
// bytes; the stream is then left unchanged.
void GlobalMemToStream(TStream& stream, const TGlobalMemBlock& block, bool rewind);

}  // namespace orven
