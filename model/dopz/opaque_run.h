#pragma once
// A run of tagged blocks kept as its bytes. Records carry some nested runs
// of objects that are read and written elsewhere (the parameter lists of an
// item, the design-work parameters); such a run is taken up to and including
// its end mark and written back exactly as it was read.

#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

class TOpaqueRun {
 public:
  TOpaqueRun() = default;
  // A run made of the given bytes, which must be a complete run (callers
  // pass forms they built themselves).
  explicit TOpaqueRun(std::string bytes) : bytes_(std::move(bytes)) {}

  // The bytes of the run, end mark included; empty before anything was read.
  const std::string& Bytes() const { return bytes_; }
  bool Empty() const { return bytes_.empty(); }
  void Clear() { bytes_.clear(); }

  // Takes the run that starts at the stream's position: block by block up to
  // the end mark, without looking into the payloads. Throws EReadError when
  // the stream ends before the end mark or a block announces more bytes than
  // remain; the run is then left as it was.
  void ReadFrom(TStream& stream);
  // Writes the bytes as read; an empty run writes a bare end mark, the form
  // of a run without blocks.
  void WriteTo(TStream& stream) const;

  bool operator==(const TOpaqueRun&) const = default;

 private:
  std::string bytes_;
};

}  // namespace orven
