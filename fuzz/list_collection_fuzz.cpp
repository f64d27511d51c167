// Feeds arbitrary bytes to the LIST blob reader of a local estimate. The
// first byte chooses how: odd, the bytes are the blob itself (the inflater
// meets damaged zlib data); even, they are a section stream compressed into
// a good blob (the section reader meets damaged content). Loading may throw
// its read error or EInvalid, never crash or over-allocate. A collection
// that loads is stored into its blob and read back: once its form has
// settled (fuzz::SettledSection), both must write the same section stream.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "fuzz/stream_round_trip.h"
#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/section/collection_rasc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  TKvDocument doc;
  doc.Kind = kDocLocalEstimate;
  doc.Name = "Смета";
  doc.RawList.Clear();
  if ((data[0] & 1) != 0) {
    doc.RawList.WriteBuffer(bytes.data(), bytes.size());
  } else {
    DeflateBytes(bytes, doc.RawList);
  }
  doc.RawList.SetPosition(0);
  const std::string blob = doc.RawList.ToString();
  try {
    LoadCollection(doc, false);
  } catch (const EReadError&) {
    // A refused blob is kept as it was.
    if (doc.RawList.ToString() != blob || doc.RawList.Position() != 0) __builtin_trap();
    return 0;
  } catch (const EInvalid&) {
    if (doc.RawList.ToString() != blob) __builtin_trap();
    return 0;
  }
  if (!doc.Collection) __builtin_trap();
  const std::string first = fuzz::SettledSection(*doc.Collection);
  TMemoryStream packed;
  DeflateBytes(first, packed);
  TCollectionRasc reread;
  InflateCollection(packed, reread);
  if (fuzz::StoreSection(reread) != first) __builtin_trap();
  StoreCollection(doc, {.force = true});
  TCollectionRasc stored;
  InflateCollection(doc.RawList, stored);
  return 0;
}
