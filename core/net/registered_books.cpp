#include "core/net/registered_books.h"

#include "core/errors.h"
#include "core/net/net_fields.h"
#include "core/stream/tagged.h"

namespace orven {

namespace {
constexpr std::int16_t kBooksTag = 1;
// A book takes at least its two empty texts.
constexpr std::int64_t kSmallestBookBytes = 4;
}  // namespace

void WriteRegisteredBooks(const std::vector<TRegisteredBook>& books, TStream& stream) {
  TMemoryStream payload;
  payload.WriteValue(static_cast<std::int32_t>(books.size()));
  for (const auto& b : books) {
    NetStrToStream(payload, b.designation);
    NetStrToStream(payload, b.database);
  }
  WriteTaggedBlock(payload, stream, kBooksTag);
  WriteTaggedEndMark(stream);
}

std::vector<TRegisteredBook> ReadRegisteredBooks(std::string_view bytes) {
  std::vector<TRegisteredBook> books;
  if (bytes.empty()) return books;
  TMemoryStream source(bytes);
  TMemoryStream block;
  for (;;) {
    const std::int16_t tag = ReadTaggedBlock(source, block);
    if (tag == kTaggedEndMark) break;
    if (tag != kBooksTag) throw EReadError("Unknown block in the registered-books list");
    const auto count = block.ReadValue<std::int32_t>();
    if (count < 0 || count > block.Remaining() / kSmallestBookBytes)
      throw EReadError("Damaged count in the registered-books list");
    for (std::int32_t i = 0; i < count; ++i) {
      TRegisteredBook b;
      b.designation = NetStrFromStream(block);
      b.database = NetStrFromStream(block);
      books.push_back(std::move(b));
    }
  }
  return books;
}

}  // namespace orven
