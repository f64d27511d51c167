#pragma once
// Field readers and writers shared by the record streams of this folder:
// little-endian 32-bit integers, doubles, booleans stored as a 32-bit 1 or 0,
// and a loop over a run of tagged blocks.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

#include "core/ids/new_id.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/records/lean_string.h"
#include "platform/text/cp1251.h"

namespace orven {

// The stream's text readers for a lean text field: read into a scratch
// string of the thread, then kept at its size.
template <typename TSource>
void StrFromStream(TSource& stream, TLeanString& utf8) {
  thread_local std::string scratch;
  StrFromStream(stream, scratch);
  utf8 = scratch;
}
// Read in place: a text with no byte above 127 is the same in both code
// pages and is kept as it lies, without the scratch copy.
inline void StrFromStream(TMemoryView& stream, TLeanString& utf8) {
  const auto n = stream.ReadValue<std::uint16_t>();
  const std::string_view bytes = stream.TakeBytes(n);
  if (AsciiPrefixLength(bytes) == bytes.size()) {
    utf8 = bytes;
    return;
  }
  thread_local std::string scratch;
  Cp1251ToUtf8(bytes, scratch);
  utf8 = scratch;
}
inline void GetNewId(TLeanString& id) { id = GetNewId(); }

}  // namespace orven

namespace orven::recio {

inline double ReadDouble(TStream& s) { return s.ReadValue<double>(); }
inline std::int32_t ReadInt(TStream& s) { return s.ReadValue<std::int32_t>(); }
// True only when the stored integer is 1.
inline bool ReadBool(TStream& s) { return s.ReadValue<std::int32_t>() == 1; }
// A value read straight from a memory stream's bytes (the same result and
// EReadError as ReadValue): record readers read millions of them.
template <typename T>
T ReadFromMemory(TMemoryStream& s) {
  if (typeid(s) == typeid(TMemoryStream)) {
    const std::int64_t at = s.TMemoryStream::Position();
    if (s.TMemoryStream::Size() - at >= static_cast<std::int64_t>(sizeof(T))) {
      T v;
      std::memcpy(&v, s.Memory() + at, sizeof v);
      s.TMemoryStream::SetPosition(at + static_cast<std::int64_t>(sizeof(T)));
      return v;
    }
  }
  return s.ReadValue<T>();
}
inline double ReadDouble(TMemoryStream& s) { return ReadFromMemory<double>(s); }
inline std::int32_t ReadInt(TMemoryStream& s) { return ReadFromMemory<std::int32_t>(s); }
inline bool ReadBool(TMemoryStream& s) { return ReadFromMemory<std::int32_t>(s) == 1; }
inline double ReadDouble(TMemoryView& s) { return s.ReadValue<double>(); }
inline std::int32_t ReadInt(TMemoryView& s) { return s.ReadValue<std::int32_t>(); }
inline bool ReadBool(TMemoryView& s) { return s.ReadValue<std::int32_t>() == 1; }
inline void WriteDouble(TStream& s, double v) { s.WriteValue<double>(v); }
inline void WriteInt(TStream& s, std::int32_t v) { s.WriteValue<std::int32_t>(v); }
inline void WriteBool(TStream& s, bool v) { s.WriteValue<std::int32_t>(v ? 1 : 0); }

// Writes the payload as a block with the tag and empties it for the next one.
inline void FlushBlock(TMemoryStream& payload, TStream& dest, std::int16_t tag) {
  WriteTaggedBlock(payload, dest, tag);
  payload.Clear();
}
// The same for a block written in place (`dest` is the writer's destination).
inline void FlushBlock(TTaggedRunWriter& payload, TStream& dest, std::int16_t tag) {
  WriteTaggedBlock(payload, dest, tag);
}

// A block buffer lent by the thread's pool for one run, so reading many
// small runs allocates no buffer per run. Runs nest: each takes its own.
class TBlockBufferLease {
 public:
  TBlockBufferLease();
  ~TBlockBufferLease();
  TBlockBufferLease(const TBlockBufferLease&) = delete;
  TBlockBufferLease& operator=(const TBlockBufferLease&) = delete;
  TMemoryStream& operator*() { return *buffer_; }
  // Tells the lease how large the buffer grew: large ones are not kept.
  void Grew(std::int64_t size) { largest_ = size > largest_ ? size : largest_; }

 private:
  std::unique_ptr<TMemoryStream> buffer_;
  std::int64_t largest_ = 0;
};

// Reads blocks to the end mark and hands each one to `onBlock` with its tag.
// Throws EReadError when the run ends before its end mark.
template <typename F>
void ReadTaggedRun(TStream& source, F&& onBlock) {
  TBlockBufferLease lease;
  TMemoryStream& block = *lease;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(source, block);
    if (tag == kTaggedEndMark) return;
    lease.Grew(block.Size());
    onBlock(tag, block);
  }
}
inline void ReadTaggedRun(TStream& source, const std::function<void(std::int16_t, TMemoryStream&)>& onBlock) {
  ReadTaggedRun<const std::function<void(std::int16_t, TMemoryStream&)>&>(source, onBlock);
}

// The same with each block a view into the source's memory (see
// ReadTaggedBlockView): no copy when the source is held in memory. The view
// must not be kept past the call.
template <typename F>
void ReadTaggedRunView(TStream& source, F&& onBlock) {
  TTaggedRunReader reader(source);
  TMemoryView block;
  for (;;) {
    const std::int16_t tag = reader.Next(block);
    if (tag == kTaggedEndMark) return;
    onBlock(tag, block);
  }
}

// A count of records read from a stream, refused when even the smallest
// records (`minBytes` each) could not fit in what remains: no damaged count
// reserves memory without bound. A negative count reads no records.
inline std::int32_t CheckedCount(TStream& s, std::int32_t count, std::int64_t minBytes) {
  if (count <= 0) return 0;
  if (minBytes > 0 && static_cast<std::int64_t>(count) > s.Remaining() / minBytes) throw EReadError();
  return count;
}

}  // namespace orven::recio

namespace orven::recio {

// Base64 of bytes; with `lineBreaks` a CR LF after every 76 characters.
std::string Base64Encode(std::string_view bytes, bool lineBreaks);
// Decodes base64, ignoring line breaks and blanks. Throws EInvalid on any
// other character outside the alphabet.
std::string Base64Decode(std::string_view text);

}  // namespace orven::recio
