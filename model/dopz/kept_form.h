#pragma once
// The bytes a record was read from, kept so that a record that did not
// change writes them back exactly. Stored runs may hold blocks the record
// does not know, or lack blocks a newer writer adds: rewriting a record read
// from an older or newer program must not change its stored form.

#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

class TKeptForm {
 public:
  // After a read: the bytes as read and the form the record writes for what
  // it read (the reference a later write compares against).
  void Keep(std::string read, std::string written) {
    read_ = std::move(read);
    written_ = std::move(written);
    kept_ = true;
  }
  void Forget() {
    read_.clear();
    written_.clear();
    kept_ = false;
  }
  bool Kept() const { return kept_; }

  // Writes `written`, or the bytes as read when `written` is the form of
  // what was read (the record did not change since).
  void Write(TStream& stream, std::string_view written) const {
    const std::string_view out = kept_ && written == written_ ? std::string_view(read_) : written;
    stream.WriteBuffer(out.data(), out.size());
  }

 private:
  std::string read_;
  std::string written_;
  bool kept_ = false;
};

// The bytes between a position of a stream and its present position.
std::string BytesSince(TStream& stream, std::int64_t start);

}  // namespace orven
