#include "core/stream/stream.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <new>

#include "core/text/ui_text.h"
#include "platform/file/atomic_file.h"

namespace orven {

// What the user sees, in both interface languages.
constexpr TUiText kCannotOpen{"Не удается открыть файл", "Не вдається відкрити файл"};
constexpr TUiText kCannotRead{"Ошибка чтения файла", "Помилка читання файлу"};

void TStream::ReadBuffer(void* dst, std::size_t n) {
  if (n == 0) return;
  if (Read(dst, n) != n) throw EReadError();
}

void TStream::WriteBuffer(const void* src, std::size_t n) {
  if (n == 0) return;
  if (Write(src, n) != n) throw EWriteError();
}

void TStream::CopyFrom(TStream& src, std::int64_t n) {
  if (n == 0) {
    src.SetPosition(0);
    n = src.Size();
  }
  if (n < 0 || n > src.Remaining()) throw EReadError();
  if (auto* mem = dynamic_cast<TMemoryStream*>(&src)) {
    WriteBuffer(mem->Memory() + mem->Position(), static_cast<std::size_t>(n));
    mem->SetPosition(mem->Position() + n);
    return;
  }
  char buf[65536];
  while (n > 0) {
    const auto chunk = static_cast<std::size_t>(std::min<std::int64_t>(n, sizeof buf));
    src.ReadBuffer(buf, chunk);
    WriteBuffer(buf, chunk);
    n -= static_cast<std::int64_t>(chunk);
  }
}

std::int64_t TStream::WriteReserved(std::size_t n) {
  const std::int64_t mark = Position();
  static constexpr char kZeros[16] = {};
  while (n > 0) {
    const std::size_t k = std::min(n, sizeof kZeros);
    WriteBuffer(kZeros, k);
    n -= k;
  }
  return mark;
}

void TStream::PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) {
  const std::int64_t back = Position();
  SetPosition(mark);
  WriteBuffer(bytes, n);
  SetPosition(back);
}

TMemoryStream::TMemoryStream(std::string_view bytes) {
  Reserve(bytes.size());
  if (!bytes.empty()) std::memcpy(data_.get(), bytes.data(), bytes.size());
  size_ = bytes.size();
}

TMemoryStream::TMemoryStream(const TMemoryStream& other) : TMemoryStream(other.View()) { pos_ = other.pos_; }

TMemoryStream& TMemoryStream::operator=(const TMemoryStream& other) {
  if (this != &other) {
    Clear();
    Reserve(other.size_);
    if (other.size_ > 0) std::memcpy(data_.get(), other.data_.get(), other.size_);
    size_ = other.size_;
    pos_ = other.pos_;
  }
  return *this;
}

TMemoryStream::TMemoryStream(TMemoryStream&& other) noexcept
    : data_(std::move(other.data_)), size_(other.size_), capacity_(other.capacity_), pos_(other.pos_) {
  other.size_ = other.capacity_ = 0;
  other.pos_ = 0;
}

TMemoryStream& TMemoryStream::operator=(TMemoryStream&& other) noexcept {
  if (this != &other) {
    data_ = std::move(other.data_);
    size_ = other.size_;
    capacity_ = other.capacity_;
    pos_ = other.pos_;
    other.size_ = other.capacity_ = 0;
    other.pos_ = 0;
  }
  return *this;
}

void TMemoryStream::Reallocate(std::size_t capacity) {
  capacity = std::max(capacity, size_);
  if (capacity == 0) {
    data_.reset();
    capacity_ = 0;
    return;
  }
  // realloc keeps the bytes; for the large buffers glibc maps, it moves
  // pages rather than copying them.
  void* p = std::realloc(data_.get(), capacity);
  if (p == nullptr) throw std::bad_alloc();
  (void)data_.release();
  data_.reset(static_cast<std::uint8_t*>(p));
  capacity_ = capacity;
}

void TMemoryStream::Grow(std::size_t needed) {
  if (needed <= capacity_) return;
  Reallocate(std::max({needed, capacity_ * 2, std::size_t{64}}));
}

void TMemoryStream::SetSize(std::int64_t size) {
  const auto n = static_cast<std::size_t>(size < 0 ? 0 : size);
  if (n > size_) {
    Grow(n);
    std::memset(data_.get() + size_, 0, n - size_);
  }
  size_ = n;
  if (pos_ > size) pos_ = size;
}

std::size_t TMemoryStream::Read(void* dst, std::size_t n) {
  const std::int64_t avail = Size() - pos_;
  if (avail <= 0) return 0;
  const auto k = static_cast<std::size_t>(std::min<std::int64_t>(avail, static_cast<std::int64_t>(n)));
  std::memcpy(dst, data_.get() + pos_, k);
  pos_ += static_cast<std::int64_t>(k);
  return k;
}

std::size_t TMemoryStream::Write(const void* src, std::size_t n) {
  if (n == 0) return 0;
  const auto at = static_cast<std::size_t>(pos_);
  const std::size_t end = at + n;
  if (end > size_) {
    Grow(end);
    // A position set past the end leaves a gap, which reads as zeros.
    if (at > size_) std::memset(data_.get() + size_, 0, at - size_);
    size_ = end;
  }
  std::memcpy(data_.get() + at, src, n);
  pos_ = static_cast<std::int64_t>(end);
  return n;
}

std::int64_t TMemoryStream::WriteReserved(std::size_t n) {
  const std::int64_t mark = pos_;
  const std::size_t end = static_cast<std::size_t>(pos_) + n;
  if (end > size_) {
    Grow(end);
    if (static_cast<std::size_t>(pos_) > size_) std::memset(data_.get() + size_, 0, pos_ - size_);
    size_ = end;
  }
  std::memset(data_.get() + pos_, 0, n);
  pos_ = static_cast<std::int64_t>(end);
  return mark;
}

void TMemoryStream::PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) {
  if (mark < 0 || static_cast<std::size_t>(mark) + n > size_) throw EWriteError();
  std::memcpy(data_.get() + mark, bytes, n);
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInvalid(UiText(kCannotOpen) + " " + path);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EInvalid(UiText(kCannotRead) + " " + path);
  *this = TMemoryStream(bytes);
}

void TMemoryStream::SaveToFile(const std::string& path) const { WriteFileAtomically(path, View(), 0644); }

TFileStream::TFileStream(const std::string& path, Mode mode) {
  const char* m = mode == Mode::Read ? "rb" : mode == Mode::Create ? "w+b" : "r+b";
  f_ = std::fopen(path.c_str(), m);
  if (!f_) throw EInvalid(UiText(kCannotOpen) + " " + path);
}

TFileStream::~TFileStream() {
  if (f_) std::fclose(f_);
}

std::int64_t TFileStream::Size() const {
  const long cur = std::ftell(f_);
  std::fseek(f_, 0, SEEK_END);
  const long end = std::ftell(f_);
  std::fseek(f_, cur, SEEK_SET);
  return end;
}

std::int64_t TFileStream::Position() const { return std::ftell(f_); }

void TFileStream::SetPosition(std::int64_t pos) { std::fseek(f_, static_cast<long>(pos), SEEK_SET); }

void TFileStream::SetSize(std::int64_t size) {
  std::fflush(f_);
  if (ftruncate(fileno(f_), size) != 0) throw EWriteError();
}

std::size_t TFileStream::Read(void* dst, std::size_t n) { return std::fread(dst, 1, n, f_); }

std::size_t TFileStream::Write(const void* src, std::size_t n) { return std::fwrite(src, 1, n, f_); }

}  // namespace orven
