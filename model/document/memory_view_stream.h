#pragma once
// A read-only stream over bytes held elsewhere (a block inside a larger
// buffer), so that nested records are read in place instead of copied at
// every level.

#include <cstdint>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

class TMemoryViewStream : public TStream {
 public:
  // The bytes must outlive the view.
  TMemoryViewStream(const std::uint8_t* data, std::size_t size)
      : data_(data), size_(static_cast<std::int64_t>(size)) {}

  std::int64_t Size() const override { return size_; }
  std::int64_t Position() const override { return pos_; }
  void SetPosition(std::int64_t pos) override { pos_ = pos < 0 ? 0 : pos; }
  // Throws EWriteError: the view cannot change its bytes.
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  // Throws EWriteError.
  std::size_t Write(const void* src, std::size_t n) override;

  const std::uint8_t* Data() const { return data_; }

 private:
  const std::uint8_t* data_;
  std::int64_t size_;
  std::int64_t pos_ = 0;
};

}  // namespace orven
