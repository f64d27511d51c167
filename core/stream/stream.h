#pragma once
// Byte streams with a size and a position, the carrier of every stored
// record: an abstract TStream, the in-memory TMemoryStream and TFileStream.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/errors.h"

namespace orven {

class TStream {
 public:
  virtual ~TStream() = default;

  virtual std::int64_t Size() const = 0;
  virtual std::int64_t Position() const = 0;
  virtual void SetPosition(std::int64_t pos) = 0;
  virtual void SetSize(std::int64_t size) = 0;
  // Reads up to n bytes; returns how many were read.
  virtual std::size_t Read(void* dst, std::size_t n) = 0;
  // Writes n bytes; returns how many were written.
  virtual std::size_t Write(const void* src, std::size_t n) = 0;

  std::int64_t Remaining() const { return Size() - Position(); }

  // Throws EReadError unless all n bytes are read.
  void ReadBuffer(void* dst, std::size_t n);
  // Throws EWriteError unless all n bytes are written.
  void WriteBuffer(const void* src, std::size_t n);
  // Copies n bytes from src's position; n == 0 copies the whole of src from
  // its start, as the class library does. Throws EReadError when src is short.
  void CopyFrom(TStream& src, std::int64_t n);

  // Plain little-endian values in their in-memory form.
  template <typename T>
  T ReadValue() {
    static_assert(std::is_trivially_copyable_v<T>);
    T v;
    ReadBuffer(&v, sizeof v);
    return v;
  }
  template <typename T>
  void WriteValue(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    WriteBuffer(&v, sizeof v);
  }

  // A header written before what it describes is known (a block's length):
  // WriteReserved writes n bytes to be filled in later and returns a mark
  // that PatchReserved takes to write the header's real bytes there; the
  // position is left where it was. A stream that can go back patches in
  // place (these defaults); one that cannot (a compressor) overrides both.
  // Throw as WriteBuffer does.
  virtual std::int64_t WriteReserved(std::size_t n);
  virtual void PatchReserved(std::int64_t mark, const void* bytes, std::size_t n);
};

// A stream held in memory. Growing by writes leaves the new room
// uninitialised until written (only a gap left by a position set past the
// end is zero-filled, as is what SetSize adds), and the buffer grows
// geometrically, so a stream written in small pieces is copied a few times
// at most; large buffers grow by realloc, which moves pages without copying.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes);
  TMemoryStream(const TMemoryStream& other);
  TMemoryStream& operator=(const TMemoryStream& other);
  TMemoryStream(TMemoryStream&& other) noexcept;
  TMemoryStream& operator=(TMemoryStream&& other) noexcept;
  ~TMemoryStream() override = default;

  std::int64_t Size() const override { return static_cast<std::int64_t>(size_); }
  std::int64_t Position() const override { return pos_; }
  void SetPosition(std::int64_t pos) override { pos_ = pos < 0 ? 0 : pos; }
  // New bytes are zeros.
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  std::size_t Write(const void* src, std::size_t n) override;
  std::int64_t WriteReserved(std::size_t n) override;
  void PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) override;

  // Empties the stream; the buffer is kept for reuse.
  void Clear() {
    size_ = 0;
    pos_ = 0;
  }
  // Room for n bytes in all without a further allocation.
  void Reserve(std::size_t n) {
    if (n > capacity_) Reallocate(n);
  }
  // Room for n more bytes after the end, left uninitialised: returns where
  // they go. CommitTail(k) then adds the first k of them to the stream
  // (k <= n; the position stays). For producers that write into the buffer
  // themselves (an inflater).
  std::uint8_t* WritableTail(std::size_t n) {
    if (n > capacity_ - size_) Grow(size_ + n);
    return data_.get() + size_;
  }
  void CommitTail(std::size_t n) { size_ += n; }

  std::uint8_t* Memory() { return data_.get(); }
  const std::uint8_t* Memory() const { return data_.get(); }
  std::string_view View() const { return {reinterpret_cast<const char*>(data_.get()), size_}; }
  std::string ToString() const { return std::string(View()); }

  // Throws EInvalid with the file's name when it cannot be read.
  void LoadFromFile(const std::string& path);
  // Writes the whole stream as the file through the atomic writer
  // (platform/file/atomic_file.h), mode 0644. Throws EWriteError naming the
  // file and the reason; the old file is then as it was.
  void SaveToFile(const std::string& path) const;

 private:
  struct TFree {
    void operator()(std::uint8_t* p) const { std::free(p); }
  };
  // Capacity for at least `needed` bytes, doubling at least.
  void Grow(std::size_t needed);
  // Exactly `capacity` bytes (not below the size). Throws std::bad_alloc.
  void Reallocate(std::size_t capacity);

  std::unique_ptr<std::uint8_t, TFree> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::int64_t pos_ = 0;
};

class TFileStream : public TStream {
 public:
  enum class Mode { Read, Create, ReadWrite };
  // Throws EInvalid naming the file when it cannot be opened.
  TFileStream(const std::string& path, Mode mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Size() const override;
  std::int64_t Position() const override;
  void SetPosition(std::int64_t pos) override;
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  std::size_t Write(const void* src, std::size_t n) override;

 private:
  std::FILE* f_ = nullptr;
};

}  // namespace orven
