// Feeds arbitrary bytes to the readers of the replacement table, the
// resource replacement list file and the main-resources list: each may
// refuse them with a read error, never crash, hang or over-allocate. What
// reads is written, read and written again: the two forms must be the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/document/list_zamen.h"
#include "model/document/main_resurs_list.h"
#include "model/section/resource_replacements.h"

namespace {

using namespace orven;

std::string Bytes(const TMemoryStream& m) { return m.ToString(); }

template <typename Read, typename Write>
void RoundTrip(std::string_view bytes, const Read& read, const Write& write) {
  TMemoryStream in(bytes);
  try {
    read(in);
  } catch (const EReadError&) {
    return;
  }
  TMemoryStream first;
  write(first);
  first.SetPosition(0);
  read(first);
  TMemoryStream second;
  write(second);
  second.SetPosition(0);
  read(second);
  TMemoryStream third;
  write(third);
  if (Bytes(third) != Bytes(second)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0: {
      TListZamen t;
      RoundTrip(
          bytes, [&](TStream& s) { t.LoadFromStream(s); }, [&](TStream& s) { t.SaveToStream(s); });
      break;
    }
    case 1: {
      TZamenaList list;
      RoundTrip(
          bytes, [&](TStream& s) { LoadReplacementListFile(list, s); },
          [&](TStream& s) { SaveReplacementListFile(list, s); });
      break;
    }
    default: {
      uTmainResursList list;
      RoundTrip(
          bytes, [&](TStream& s) { list.LoadFromStream(s); }, [&](TStream& s) { list.SaveToStream(s); });
      break;
    }
  }
  return 0;
}
