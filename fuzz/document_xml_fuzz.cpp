// Feeds arbitrary bytes to the document XML reader: it may refuse them with
// EInvalid (or a read error of a reader below), never crash, hang or
// over-allocate. A tree that reads is written, read and written again: the
// two texts must be the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "model/document/document_xml.h"
#include "model/document/kv_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<TProject> read;
  try {
    read = ReadDocumentXmlText(bytes, {.keepPercents = true});
  } catch (const EInvalid&) {
    return 0;
  } catch (const EReadError&) {
    return 0;
  }
  const std::string first = WriteDocumentTreeXmlText(read->Root());
  const std::unique_ptr<TProject> again = ReadDocumentXmlText(first, {.keepPercents = true});
  const std::string second = WriteDocumentTreeXmlText(again->Root());
  const std::unique_ptr<TProject> third = ReadDocumentXmlText(second, {.keepPercents = true});
  if (WriteDocumentTreeXmlText(third->Root()) != second) __builtin_trap();
  return 0;
}
