#pragma once
// Private to platform/fb: blobs written and read whole.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/fb/fb_api.h"

namespace orven::fb_detail {

// A new blob holding the bytes, in segments. Throws EFbError, also when the
// bytes are over `limit`.
ISC_QUAD WriteBlob(isc_db_handle* db, isc_tr_handle* tr, std::string_view bytes, std::uint64_t limit);
// The whole blob, never more than it reports (isc_blob_info). Throws EFbError,
// also when it reports more than `limit` bytes.
std::string ReadBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, std::uint64_t limit);
// The same into the room `room` gives for the reported length (asked once,
// before any byte is read); returns the bytes read.
std::size_t ReadBlobInto(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, std::uint64_t limit,
                         const std::function<void*(std::size_t size)>& room);

}  // namespace orven::fb_detail
