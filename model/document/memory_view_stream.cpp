#include "model/document/memory_view_stream.h"

#include <cstring>

namespace orven {

void TMemoryViewStream::SetSize(std::int64_t /*size*/) { throw EWriteError(); }

std::size_t TMemoryViewStream::Read(void* dst, std::size_t n) {
  if (pos_ >= size_ || n == 0) return 0;
  const auto left = static_cast<std::size_t>(size_ - pos_);
  const std::size_t take = n < left ? n : left;
  std::memcpy(dst, data_ + pos_, take);
  pos_ += static_cast<std::int64_t>(take);
  return take;
}

std::size_t TMemoryViewStream::Write(const void* /*src*/, std::size_t /*n*/) { throw EWriteError(); }

}  // namespace orven
