#include "core/stream/stream.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/file/atomic_file.h"

namespace orven {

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

void TMemoryStream::SetSize(std::int64_t size) {
  data_.resize(static_cast<std::size_t>(size < 0 ? 0 : size));
  if (pos_ > size) pos_ = size;
}

std::size_t TMemoryStream::Read(void* dst, std::size_t n) {
  const std::int64_t avail = Size() - pos_;
  if (avail <= 0) return 0;
  const auto k = static_cast<std::size_t>(std::min<std::int64_t>(avail, static_cast<std::int64_t>(n)));
  std::memcpy(dst, data_.data() + pos_, k);
  pos_ += static_cast<std::int64_t>(k);
  return k;
}

std::size_t TMemoryStream::Write(const void* src, std::size_t n) {
  if (n == 0) return 0;
  const auto end = static_cast<std::size_t>(pos_) + n;
  if (end > data_.size()) {
    if (end > data_.capacity()) data_.reserve(std::max(end, data_.capacity() * 2));
    data_.resize(end);
  }
  std::memcpy(data_.data() + pos_, src, n);
  pos_ = static_cast<std::int64_t>(end);
  return n;
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw EInvalid("Не удается открыть файл " + path);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw EInvalid("Ошибка чтения файла " + path);
  data_ = std::move(bytes);
  pos_ = 0;
}

void TMemoryStream::SaveToFile(const std::string& path) const { WriteFileAtomically(path, View(), 0644); }

TFileStream::TFileStream(const std::string& path, Mode mode) {
  const char* m = mode == Mode::Read ? "rb" : mode == Mode::Create ? "w+b" : "r+b";
  f_ = std::fopen(path.c_str(), m);
  if (!f_) throw EInvalid("Не удается открыть файл " + path);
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
