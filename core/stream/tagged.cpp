#include "core/stream/tagged.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <stdexcept>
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

// ---- writing in place -------------------------------------------------------

namespace {
constexpr std::size_t kHeaderBytes = sizeof(std::int16_t) + sizeof(std::int32_t);
}  // namespace

TTaggedRunWriter::TTaggedRunWriter(TStream& dest) : dest_(dest), sink_(&dest) {
  if (typeid(dest) == typeid(TTaggedRunWriter)) {
    // A record nested in an outer writer's block: its bytes belong to that
    // block, so it is begun, and they go where its bytes go.
    auto& outer = static_cast<TTaggedRunWriter&>(dest);
    if (!outer.open_) outer.Open();
    sink_ = outer.sink_;
  }
}

void TTaggedRunWriter::Open() {
  headerMark_ = sink_->WriteReserved(kHeaderBytes);
  bodyAt_ = sink_->Position();
  open_ = true;
}

void TTaggedRunWriter::Flush(std::int16_t tag) {
  if (!open_) Open();
  const std::int64_t length = sink_->Position() - bodyAt_;
  if (length > std::numeric_limits<std::int32_t>::max()) throw EWriteError();
  std::array<char, kHeaderBytes> header;
  const auto len32 = static_cast<std::int32_t>(length);
  std::memcpy(header.data(), &tag, sizeof tag);
  std::memcpy(header.data() + sizeof tag, &len32, sizeof len32);
  open_ = false;
  sink_->PatchReserved(headerMark_, header.data(), header.size());
}

void TTaggedRunWriter::SetPosition(std::int64_t pos) {
  if (pos != Position()) throw EWriteError();
}

void TTaggedRunWriter::SetSize(std::int64_t) { throw EWriteError(); }

std::size_t TTaggedRunWriter::Read(void*, std::size_t) { return 0; }

std::int64_t TTaggedRunWriter::WriteReserved(std::size_t n) {
  if (!open_) Open();
  return sink_->WriteReserved(n);
}

void TTaggedRunWriter::PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) {
  sink_->PatchReserved(mark, bytes, n);
}

void WriteTaggedBlock(TTaggedRunWriter& payload, TStream& dest, std::int16_t tag) {
  if (&payload.Destination() != &dest) throw std::logic_error("WriteTaggedBlock: a writer of another stream");
  payload.Flush(tag);
}

std::int64_t TReservedHeaders::Add(std::size_t n) {
  const auto mark = static_cast<std::int64_t>(bytes_.size());
  bytes_.append(n, '\0');
  return mark;
}

void TReservedHeaders::Set(std::int64_t mark, const void* bytes, std::size_t n) {
  if (mark < 0 || static_cast<std::size_t>(mark) + n > bytes_.size())
    throw std::logic_error("TReservedHeaders: a patch outside the headers");
  std::memcpy(bytes_.data() + mark, bytes, n);
}

std::string_view TReservedHeaders::TakeNext(std::size_t n, std::int64_t& mark) {
  if (n > bytes_.size() - next_) throw std::logic_error("TReservedHeaders: the second pass reserves more");
  mark = static_cast<std::int64_t>(next_);
  next_ += n;
  return std::string_view(bytes_).substr(static_cast<std::size_t>(mark), n);
}

void TReservedHeaders::Check(std::int64_t mark, const void* bytes, std::size_t n) const {
  if (mark < 0 || static_cast<std::size_t>(mark) + n > next_ ||
      std::memcmp(bytes_.data() + mark, bytes, n) != 0)
    throw std::logic_error("TReservedHeaders: the second pass wrote other bytes than the first");
}

void TTaggedSizer::SetPosition(std::int64_t pos) {
  if (pos != size_) throw EWriteError();
}

void TTaggedSizer::SetSize(std::int64_t) { throw EWriteError(); }

std::size_t TTaggedSizer::Read(void*, std::size_t) { return 0; }

std::int64_t TTaggedSizer::WriteReserved(std::size_t n) {
  size_ += static_cast<std::int64_t>(n);
  return headers_.Add(n);
}

void TTaggedSizer::PatchReserved(std::int64_t mark, const void* bytes, std::size_t n) {
  headers_.Set(mark, bytes, n);
}

// ---- reading ---------------------------------------------------------------------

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
    // Read straight into the spare, in pieces, so that a length the bytes
    // do not bear out takes no more memory than the bytes there are.
    spare.Clear();
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    for (auto left = static_cast<std::size_t>(len); left > 0;) {
      const std::size_t k = std::min(left, kPiece);
      source.ReadBuffer(spare.WritableTail(k), k);
      spare.CommitTail(k);
      left -= k;
    }
    block.Assign(spare.Memory(), static_cast<std::size_t>(len));
  }
  return tag;
}

TBlockReader::TBlockReader(TStream& source, std::int64_t length) : source_(source), length_(length) {
  if (length < 0 || length > source.Remaining()) throw EReadError();
}

void TBlockReader::SetPosition(std::int64_t pos) {
  if (pos < pos_) throw EReadError();
  const std::int64_t to = std::min(pos, length_);
  source_.SetPosition(source_.Position() + (to - pos_));
  pos_ = to;
}

void TBlockReader::SetSize(std::int64_t) { throw EWriteError(); }

std::size_t TBlockReader::Read(void* dst, std::size_t n) {
  const auto k =
      static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(n), length_ - pos_));
  if (k == 0) return 0;
  const std::size_t got = source_.Read(dst, k);
  pos_ += static_cast<std::int64_t>(got);
  return got;
}

std::size_t TBlockReader::Write(const void*, std::size_t) { return 0; }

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

void StrToStream(TStream& stream, std::string_view utf8) {
  // ASCII texts are their own windows-1251 bytes; others are converted in a
  // buffer the thread keeps.
  if (AsciiPrefixLength(utf8) == utf8.size()) {
    RawStrToStream(stream, utf8);
    return;
  }
  thread_local std::string bytes;
  Utf8ToCp1251(utf8, bytes);
  RawStrToStream(stream, bytes);
}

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

void StrFromStream(TMemoryView& stream, std::string& utf8) {
  const auto n = stream.ReadValue<std::uint16_t>();
  Cp1251ToUtf8(stream.TakeBytes(n), utf8);
}

void StrFromStream(TMemoryStream& stream, std::string& utf8) {
  if (typeid(stream) != typeid(TMemoryStream)) {
    StrFromStream(static_cast<TStream&>(stream), utf8);
    return;
  }
  const auto n = stream.ReadValue<std::uint16_t>();
  const std::int64_t at = stream.TMemoryStream::Position();
  if (n > stream.TMemoryStream::Size() - at) throw EReadError();
  Cp1251ToUtf8({reinterpret_cast<const char*>(stream.Memory()) + at, n}, utf8);
  stream.TMemoryStream::SetPosition(at + n);
}

std::string StrFromStream(TMemoryStream& stream) {
  std::string utf8;
  StrFromStream(stream, utf8);
  return utf8;
}

void StrFromStream(TStream& stream, std::string& utf8) {
  // The bytes are read into the string itself and widened where they lie:
  // most stored texts are plain ASCII, which is the same in both code pages.
  const auto n = stream.ReadValue<std::uint16_t>();
  if (n > stream.Remaining()) throw EReadError();
  utf8.resize(n);
  stream.ReadBuffer(utf8.data(), n);
  Cp1251ToUtf8InPlace(utf8);
}

std::string StrFromStream(TStream& stream) {
  std::string utf8;
  StrFromStream(stream, utf8);
  return utf8;
}

}  // namespace orven
