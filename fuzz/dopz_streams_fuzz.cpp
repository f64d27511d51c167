// Feeds arbitrary bytes to the stream readers of the additional-cost list and
// its parts (item, chapter data, norm parameters, previous-period input) and
// to the XML reader of the previous-period input: they may throw their read
// error or EInvalid, never crash, over-read or allocate without bound. A
// form that reads is written again, and that form must read back to the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "fuzz/stream_round_trip.h"
#include "model/dopz/dop_zatrat_list.h"

namespace {

using namespace orven;

using fuzz::Save;

template <typename T>
void Check(std::string_view bytes) {
  fuzz::CheckRoundTrip<T, EReadError, EInvalid>(bytes);
}

void CheckTemplate(std::string_view bytes) {
  DopZatratList list;
  TMemoryStream in{bytes};
  TDopTemplateSettings settings;
  try {
    settings = list.LoadTemplateStream(in);
  } catch (const EReadError&) {
    return;
  } catch (const EInvalid&) {
    return;
  }
  TMemoryStream out;
  list.SaveTemplateStream(out, settings);
  DopZatratList again;
  out.SetPosition(0);
  const TDopTemplateSettings back = again.LoadTemplateStream(out);
  TMemoryStream twice;
  again.SaveTemplateStream(twice, back);
  if (twice.ToString() != out.ToString()) std::abort();
}

void CheckPrevPeriodXml(std::string_view bytes) {
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size())) return;
  TItogoUserInputPred p;
  try {
    p.LoadFromXml(doc);
  } catch (const EInvalid&) {
    return;
  }
  // Writing blanks control characters, so the written form is compared
  // with its own reading.
  auto rewrite = [](const TItogoUserInputPred& source) {
    pugi::xml_document written;
    source.SaveToXml(written.append_child("R"));
    TItogoUserInputPred copy;
    copy.LoadFromXml(written);
    return copy;
  };
  const TItogoUserInputPred q = rewrite(p);
  if (Save(rewrite(q)) != Save(q)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the reader, so that every reader gets whole inputs.
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 6) {
    case 0:
      Check<DopZatratList>(bytes);
      break;
    case 1:
      Check<TDopZatrat>(bytes);
      break;
    case 2:
      Check<TItemOfSostavSvod>(bytes);
      break;
    case 3:
      Check<TParametrsDopZt>(bytes);
      break;
    case 4:
      Check<TItogoUserInputPred>(bytes);
      break;
    default:
      CheckPrevPeriodXml(bytes);
      break;
  }
  if (data[0] % 6 == 0 && size > 1) CheckTemplate(bytes);
  return 0;
}
