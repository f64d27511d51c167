#pragma once
// A record kept in a stored run read from it and written back into one.

#include "core/stream/stream.h"
#include "model/dopz/opaque_run.h"

namespace orven {

// The record of the run's bytes; a fresh record for an empty run. Throws
// what the record's reader throws.
template <typename T>
T RecordOfRun(const TOpaqueRun& run) {
  T record;
  if (run.Empty()) return record;
  TMemoryStream s(run.Bytes());
  record.LoadFromStream(s);
  return record;
}

template <typename T>
TOpaqueRun RunOfRecord(const T& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return TOpaqueRun(s.ToString());
}

}  // namespace orven
