#include "platform/fb/fb_blob.h"

#include <algorithm>

namespace orven::fb_detail {

namespace {

// A blob handle that is cancelled (when written) or closed unless finished.
class BlobGuard {
 public:
  explicit BlobGuard(bool writing) : writing_(writing) {}
  ~BlobGuard() {
    if (handle == 0) return;
    ISC_STATUS_ARRAY status;
    if (writing_) {
      isc_cancel_blob(status, &handle);
    } else {
      isc_close_blob(status, &handle);
    }
  }
  void Close() {
    ISC_STATUS_ARRAY status;
    isc_close_blob(status, &handle);
    CheckStatus(status);
    handle = 0;
  }
  BlobGuard(const BlobGuard&) = delete;
  BlobGuard& operator=(const BlobGuard&) = delete;
  isc_blob_handle handle = 0;

 private:
  bool writing_;
};

}  // namespace

ISC_QUAD WriteBlob(isc_db_handle* db, isc_tr_handle* tr, std::string_view bytes, std::uint64_t limit) {
  if (bytes.size() > limit) {
    ThrowLayerError("Blob of " + std::to_string(bytes.size()) + " bytes is too large to write");
  }
  ISC_QUAD id{};
  BlobGuard blob(true);
  ISC_STATUS_ARRAY status;
  isc_create_blob2(status, db, tr, &blob.handle, &id, 0, nullptr);
  CheckStatus(status);
  constexpr std::size_t kSegment = 32768;
  for (std::size_t pos = 0; pos < bytes.size(); pos += kSegment) {
    const std::size_t n = std::min(kSegment, bytes.size() - pos);
    isc_put_segment(status, &blob.handle, static_cast<unsigned short>(n), bytes.data() + pos);
    CheckStatus(status);
  }
  blob.Close();
  return id;
}

std::size_t ReadBlobInto(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, std::uint64_t limit,
                         const std::function<void*(std::size_t size)>& room) {
  BlobGuard blob(false);
  ISC_STATUS_ARRAY status;
  isc_open_blob2(status, db, tr, &blob.handle, &id, 0, nullptr);
  CheckStatus(status);
  const char items[] = {isc_info_blob_total_length};
  char reply[32] = {};
  isc_blob_info(status, &blob.handle, sizeof items, items, sizeof reply, reply);
  CheckStatus(status);
  if (reply[0] != isc_info_blob_total_length) ThrowLayerError("Unexpected blob information reply");
  const auto length = static_cast<short>(isc_vax_integer(reply + 1, 2));
  if (length < 1 || length > 8) ThrowLayerError("Unexpected blob information reply");
  const ISC_INT64 total = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(reply + 3), length);
  if (total < 0 || static_cast<std::uint64_t>(total) > limit) {
    ThrowLayerError("Blob of " + std::to_string(total) + " bytes is too large to read");
  }
  // Never more than the blob reports: a segment beyond it is not read.
  const auto size = static_cast<std::size_t>(total);
  char* bytes = static_cast<char*>(room(size));
  std::size_t pos = 0;
  while (pos < size) {
    const auto want = static_cast<unsigned short>(std::min<std::size_t>(65535, size - pos));
    unsigned short got = 0;
    const ISC_STATUS rc = isc_get_segment(status, &blob.handle, &got, want, bytes + pos);
    if (rc == isc_segstr_eof) break;
    if (rc != 0 && rc != isc_segment) CheckStatus(status);
    if (got > want) ThrowLayerError("Damaged blob segment");
    pos += got;
    if (got == 0 && rc == 0) break;
  }
  return pos;
}

std::string ReadBlob(isc_db_handle* db, isc_tr_handle* tr, ISC_QUAD id, std::uint64_t limit) {
  std::string bytes;
  const std::size_t n = ReadBlobInto(db, tr, id, limit, [&](std::size_t size) -> void* {
    bytes.resize(size);
    return bytes.data();
  });
  bytes.resize(n);
  return bytes;
}

}  // namespace orven::fb_detail
