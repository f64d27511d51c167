#pragma once
// The registered-books stream that the service hands out whole in the
// answer to request 150: which normative database holds each book.
//
// Serialised form, a run of tagged blocks (core/stream/tagged.h):
//   tag 1 (i16), payload length P (i32), payload: a 32-bit count C, then C
//   times the designation and the database's unique name, each a protocol
//   string field (net_fields.h); then the end tag -1.
// An empty list is 12 bytes. The service holds nothing before its first
// registration pass, and the answer then carries nothing behind the
// session text.

#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

struct TRegisteredBook {
  std::string designation;
  std::string database;
  bool operator==(const TRegisteredBook&) const = default;
};

// Appends the serialised list (in the order given) to the stream.
void WriteRegisteredBooks(const std::vector<TRegisteredBook>& books, TStream& stream);

// Reads the serialised list from its first byte; an empty text gives an
// empty list. Throws EReadError on a damaged form (a block other than 1 or
// the end mark, a count that does not fit the bytes, a text past its end).
std::vector<TRegisteredBook> ReadRegisteredBooks(std::string_view bytes);

}  // namespace orven
