// Feeds arbitrary bytes to the rate-item stream reader: it may throw its read
// error or EInvalid, never crash or over-allocate. An item that reads is
// written and read again: the second writing must give the same bytes as the
// first, so nothing a reader accepted is lost or changed by storing it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "model/rascenka/kv_rascenka.h"

namespace {

std::string Store(const orven::TKvRascenka& item) {
  orven::TMemoryStream s;
  item.SaveToStream(s);
  return s.ToString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace orven;
  TMemoryStream src(std::string_view(reinterpret_cast<const char*>(data), size));
  TKvRascenka item;
  try {
    item.LoadFromStream(src);
  } catch (const EReadError&) {
    return 0;
  } catch (const EInvalid&) {
    return 0;
  }
  const std::string first = Store(item);
  TMemoryStream again(first);
  TKvRascenka reread;
  reread.LoadFromStream(again);
  if (Store(reread) != first) __builtin_trap();
  return 0;
}
