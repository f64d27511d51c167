#pragma once
// The check the record fuzz targets share: bytes a reader accepts must
// write a form that reads back and writes the same bytes again. The
// exceptions listed are the reader's expected refusals of damaged input.

#include <cstdlib>
#include <string>
#include <string_view>

#include "core/stream/stream.h"
#include "model/section/collection_rasc.h"

namespace orven::fuzz {

// A section's stored form with its deleted entries kept (no keeping time),
// so that a comparison sees every entry.
inline std::string StoreSection(const TCollectionRasc& section) {
  TMemoryStream s;
  section.SaveToStream(s, false, -1, 0);
  return s.ToString();
}

// The stored form a section settles on. The writer leaves out an item
// without a norm source behind a marker that reads as nothing, so the first
// form written may hold markers the next one does not; from the second form
// on, writing what was read gives the same bytes.
inline std::string SettledSection(const TCollectionRasc& section) {
  TMemoryStream first(StoreSection(section));
  TCollectionRasc again;
  again.LoadFromStream(first);  // a written form never fails to read
  return StoreSection(again);
}

template <typename T>
std::string Save(const T& record) {
  TMemoryStream out;
  record.SaveToStream(out);
  return out.ToString();
}

template <typename T, typename... Refusals>
void CheckRoundTrip(std::string_view bytes) {
  T record;
  TMemoryStream in{bytes};
  try {
    record.LoadFromStream(in);
  } catch (const std::exception& e) {
    if ((dynamic_cast<const Refusals*>(&e) || ...)) return;
    throw;
  }
  const std::string written = Save(record);
  T again;
  TMemoryStream back(written);
  again.LoadFromStream(back);  // a written form never fails to read
  if (Save(again) != written) std::abort();
}

}  // namespace orven::fuzz
