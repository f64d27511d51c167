#pragma once
// Byte streams with a size and a position, the carrier of every stored
// record: an abstract TStream, the in-memory TMemoryStream and TFileStream.

#include <cstdint>
#include <cstdio>
#include <cstring>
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
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::string_view bytes) : data_(bytes.begin(), bytes.end()) {}

  std::int64_t Size() const override { return static_cast<std::int64_t>(data_.size()); }
  std::int64_t Position() const override { return pos_; }
  void SetPosition(std::int64_t pos) override { pos_ = pos < 0 ? 0 : pos; }
  void SetSize(std::int64_t size) override;
  std::size_t Read(void* dst, std::size_t n) override;
  std::size_t Write(const void* src, std::size_t n) override;

  void Clear() {
    data_.clear();
    pos_ = 0;
  }
  void Reserve(std::size_t n) { data_.reserve(n); }
  std::uint8_t* Memory() { return data_.data(); }
  const std::uint8_t* Memory() const { return data_.data(); }
  std::string_view View() const { return {reinterpret_cast<const char*>(data_.data()), data_.size()}; }
  std::string ToString() const { return std::string(View()); }

  // Throws EInvalid with the file's name when it cannot be read.
  void LoadFromFile(const std::string& path);
  // Writes the whole stream as the file through the atomic writer
  // (platform/file/atomic_file.h), mode 0644. Throws EWriteError naming the
  // file and the reason; the old file is then as it was.
  void SaveToFile(const std::string& path) const;

 private:
  std::vector<std::uint8_t> data_;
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
