#include "core/stream/tagged.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <typeinfo>

#include "platform/text/cp1251.h"

namespace orven {

void WriteTaggedBlock(TStream& payload, TStream& dest, std::int16_t tag) {
  const auto size = static_cast<std::int32_t>(static_cast<std::uint32_t>(payload.Size()));
  dest.WriteValue<std::int16_t>(tag);
  dest.WriteValue<std::int32_t>(size);
  payload.SetPosition(0);
  if (size > 0) dest.CopyFrom(payload, size);
  payload.SetPosition(0);
}

std::int16_t ReadTaggedBlock(TStream& source, TMemoryStream& block) {
  block.Clear();
  const auto tag = source.ReadValue<std::int16_t>();
  if (tag == kTaggedEndMark) return kTaggedEndMark;
  const auto len = source.ReadValue<std::int32_t>();
  if (len > 0) {
    if (len > source.Remaining()) throw EReadError();
    if (typeid(source) == typeid(TMemoryView)) {
      // Straight from the view's memory rather than through a bounce buffer.
      auto& view = static_cast<TMemoryView&>(source);
      block.WriteBuffer(view.TakeBytes(static_cast<std::size_t>(len)).data(), static_cast<std::size_t>(len));
    } else {
      block.CopyFrom(source, len);
    }
  }
  block.SetPosition(0);
  return tag;
}

void WriteTaggedEndMark(TStream& dest) { dest.WriteValue<std::int16_t>(kTaggedEndMark); }

void TMemoryView::SetSize(std::int64_t) { throw EWriteError(); }

std::size_t TMemoryView::Read(void* dst, std::size_t n) {
  const std::int64_t avail = size_ - pos_;
  if (avail <= 0) return 0;
  const auto k = static_cast<std::size_t>(std::min<std::int64_t>(avail, static_cast<std::int64_t>(n)));
  std::memcpy(dst, data_ + pos_, k);
  pos_ += static_cast<std::int64_t>(k);
  return k;
}

std::size_t TMemoryView::Write(const void*, std::size_t) { return 0; }

std::int16_t ReadTaggedBlockView(TStream& source, TMemoryView& block, TMemoryStream& spare) {
  block.Assign(nullptr, 0);
  const auto tag = source.ReadValue<std::int16_t>();
  if (tag == kTaggedEndMark) return kTaggedEndMark;
  const auto len = source.ReadValue<std::int32_t>();
  if (len <= 0) return tag;
  if (len > source.Remaining()) throw EReadError();
  const std::uint8_t* memory = nullptr;
  if (auto* view = dynamic_cast<TMemoryView*>(&source)) {
    memory = view->Memory();
  } else if (auto* mem = dynamic_cast<TMemoryStream*>(&source)) {
    memory = mem->Memory();
  }
  if (memory != nullptr) {
    const std::int64_t at = source.Position();
    block.Assign(memory + at, static_cast<std::size_t>(len));
    source.SetPosition(at + len);
  } else {
    spare.Clear();
    spare.CopyFrom(source, len);
    block.Assign(spare.Memory(), static_cast<std::size_t>(len));
  }
  return tag;
}

void RawStrToStream(TStream& stream, std::string_view bytes) {
  const auto n = static_cast<std::uint16_t>(bytes.size() > 0xFFFF ? 0xFFFF : bytes.size());
  stream.WriteValue<std::uint16_t>(n);
  stream.WriteBuffer(bytes.data(), n);
}

std::string RawStrFromStream(TStream& stream) {
  const auto n = stream.ReadValue<std::uint16_t>();
  if (n > stream.Remaining()) throw EReadError();
  std::string s(n, '\0');
  stream.ReadBuffer(s.data(), n);
  return s;
}

void StrToStream(TStream& stream, std::string_view utf8) { RawStrToStream(stream, Utf8ToCp1251(utf8)); }

TTaggedRunReader::TTaggedRunReader(TStream& source) : source_(source) {
  view_ = dynamic_cast<TMemoryView*>(&source);
  if (view_ == nullptr) memory_ = dynamic_cast<TMemoryStream*>(&source);
}

std::int16_t TTaggedRunReader::Next(TMemoryView& block) {
  if (view_ == nullptr) {
    if (memory_ == nullptr) return ReadTaggedBlockView(source_, block, spare_);
    block.Assign(nullptr, 0);
    const auto tag = memory_->ReadValue<std::int16_t>();
    if (tag == kTaggedEndMark) return kTaggedEndMark;
    const auto len = memory_->ReadValue<std::int32_t>();
    if (len <= 0) return tag;
    const std::int64_t at = memory_->Position();
    if (len > memory_->Size() - at) throw EReadError();
    block.Assign(memory_->Memory() + at, static_cast<std::size_t>(len));
    memory_->SetPosition(at + len);
    return tag;
  }
  block.Assign(nullptr, 0);
  const auto tag = view_->ReadValue<std::int16_t>();
  if (tag == kTaggedEndMark) return kTaggedEndMark;
  const auto len = view_->ReadValue<std::int32_t>();
  if (len <= 0) return tag;
  block.Assign(view_->TakeBytes(static_cast<std::size_t>(len)).data(), static_cast<std::size_t>(len));
  return tag;
}

namespace {

// The UTF-8 form of every windows-1251 byte from 0x80, made once by the
// codec itself.
struct TUpperHalf {
  std::array<std::array<char, 4>, 128> Bytes{};
  std::array<std::uint8_t, 128> Length{};
  TUpperHalf() {
    for (int b = 0x80; b <= 0xFF; ++b) {
      const std::string one = Cp1251ToUtf8(std::string(1, static_cast<char>(b)));
      const auto k = static_cast<std::size_t>(b - 0x80);
      Length[k] = static_cast<std::uint8_t>(std::min<std::size_t>(one.size(), 4));
      std::memcpy(Bytes[k].data(), one.data(), Length[k]);
    }
  }
};

// Cp1251ToUtf8 into `utf8`, reusing its storage. Texts are mostly ASCII,
// which is the same in both code pages.
void DecodeInto(std::string_view bytes, std::string& utf8) {
  std::size_t size = 0;
  bool ascii = true;
  for (const char c : bytes) ascii &= static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    utf8.assign(bytes);
    return;
  }
  static const TUpperHalf upper;
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    size += b < 0x80 ? 1 : upper.Length[b - 0x80];
  }
  utf8.resize(size);
  char* out = utf8.data();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      *out++ = c;
    } else {
      const auto k = static_cast<std::size_t>(b - 0x80);
      std::memcpy(out, upper.Bytes[k].data(), upper.Length[k]);
      out += upper.Length[k];
    }
  }
}

}  // namespace

void StrFromStream(TMemoryView& stream, std::string& utf8) {
  const auto n = stream.ReadValue<std::uint16_t>();
  DecodeInto(stream.TakeBytes(n), utf8);
}

void StrFromStream(TMemoryStream& stream, std::string& utf8) {
  if (typeid(stream) != typeid(TMemoryStream)) {
    StrFromStream(static_cast<TStream&>(stream), utf8);
    return;
  }
  const auto n = stream.ReadValue<std::uint16_t>();
  const std::int64_t at = stream.TMemoryStream::Position();
  if (n > stream.TMemoryStream::Size() - at) throw EReadError();
  DecodeInto({reinterpret_cast<const char*>(stream.Memory()) + at, n}, utf8);
  stream.TMemoryStream::SetPosition(at + n);
}

std::string StrFromStream(TMemoryStream& stream) {
  std::string utf8;
  StrFromStream(stream, utf8);
  return utf8;
}

void StrFromStream(TStream& stream, std::string& utf8) {
  // Most stored texts are plain ASCII, which is the same in both code
  // pages: those are taken over without a conversion or an allocation.
  thread_local std::string bytes;
  const auto n = stream.ReadValue<std::uint16_t>();
  if (n > stream.Remaining()) throw EReadError();
  bytes.resize(n);
  stream.ReadBuffer(bytes.data(), n);
  DecodeInto(bytes, utf8);
}

std::string StrFromStream(TStream& stream) {
  std::string utf8;
  StrFromStream(stream, utf8);
  return utf8;
}

}  // namespace orven
