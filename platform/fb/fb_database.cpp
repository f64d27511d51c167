#include "platform/fb/fb_database.h"

#include <cstring>
#include <utility>

#include "platform/fb/fb_api.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven {

using fb_detail::CheckStatus;
using fb_detail::DbState;
using fb_detail::ThrowLayerError;

namespace fb_detail {

void DbState::Detach(bool throw_on_error) {
  if (handle == 0) return;
  DropIdleStatements();
  // Copy: Rollback removes the transaction from the list.
  const std::vector<TxState*> open = ActiveNow();
  for (TxState* tx : open) tx->Rollback(false);
  ISC_STATUS_ARRAY status;
  isc_detach_database(status, &handle);
  // A failed detach leaves nothing usable behind; forget the handle anyway
  // so that no later call runs on a half-closed attachment.
  handle = 0;
  if (throw_on_error) CheckStatus(status);
}

std::vector<TxState*> DbState::ActiveNow() {
  std::lock_guard<std::mutex> lock(active_mutex);
  return active;
}

DbState::~DbState() { Detach(false); }

isc_db_handle* DbHandle(DbState& db) {
  if (db.handle == 0) ThrowLayerError("The database is not attached");
  return &db.handle;
}

}  // namespace fb_detail

namespace {

class ParamBlock {
 public:
  ParamBlock() { bytes_.push_back(static_cast<char>(isc_dpb_version1)); }
  void AddString(char tag, std::string_view value) {
    if (value.size() > 255) ThrowLayerError("Connection parameter too long");
    bytes_.push_back(tag);
    bytes_.push_back(static_cast<char>(value.size()));
    bytes_.append(value);
  }
  void AddInt(char tag, std::uint32_t value) {
    bytes_.push_back(tag);
    bytes_.push_back(4);
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  const char* data() const { return bytes_.data(); }
  short size() const { return static_cast<short>(bytes_.size()); }

 private:
  std::string bytes_;
};

ParamBlock MakeDpb(const FbConnectParams& params, bool create) {
  ParamBlock dpb;
  if (!params.user.empty()) dpb.AddString(isc_dpb_user_name, Utf8ToCp1251(params.user));
  if (!params.password.empty()) dpb.AddString(isc_dpb_password, Utf8ToCp1251(params.password));
  if (!params.role.empty()) dpb.AddString(isc_dpb_sql_role_name, Utf8ToCp1251(params.role));
  dpb.AddString(isc_dpb_lc_ctype, "WIN1251");
  if (!FbDatabase::IsRemoteLocation(params.location)) {
    // A file path is the embedded engine's alone: never fall back to a
    // loop-back connection whose error would hide the engine's own.
    dpb.AddString(isc_dpb_config, "Providers=Engine12");
  }
  if (create) {
    dpb.AddInt(isc_dpb_sql_dialect, fb_detail::kDialect);
    dpb.AddString(isc_dpb_set_db_charset, "WIN1251");
    if (params.page_size > 0) dpb.AddInt(isc_dpb_page_size, static_cast<std::uint32_t>(params.page_size));
  }
  return dpb;
}

std::shared_ptr<DbState> Open(const FbConnectParams& params, bool create) {
  if (params.location.empty()) ThrowLayerError("No database location given");
  auto state = std::make_shared<DbState>();
  state->remote = FbDatabase::IsRemoteLocation(params.location);
  const ParamBlock dpb = MakeDpb(params, create);
  // The location is a file name of the server's or this system's file
  // system, in UTF-8 (the parameter block says so).
  const std::string& location = params.location;
  if (location.size() > 32000) ThrowLayerError("Database location too long");
  ISC_STATUS_ARRAY status;
  const fb_detail::Utf8FileNames utf8;
  if (create) {
    isc_create_database(status, static_cast<unsigned short>(location.size()), location.c_str(),
                        &state->handle, dpb.size(), dpb.data(), 0);
  } else {
    isc_attach_database(status, static_cast<short>(location.size()), location.c_str(), &state->handle,
                        dpb.size(), dpb.data());
  }
  CheckStatus(status);
  return state;
}

int DatabaseInfoInt(DbState& db, char item) {
  const char items[] = {item, isc_info_end};
  char buffer[64];
  ISC_STATUS_ARRAY status;
  isc_database_info(status, fb_detail::DbHandle(db), sizeof items, items, sizeof buffer, buffer);
  CheckStatus(status);
  if (buffer[0] != item) ThrowLayerError("Unexpected database information reply");
  const short length = static_cast<short>(isc_vax_integer(buffer + 1, 2));
  if (length < 1 || length > 4) ThrowLayerError("Unexpected database information reply");
  return static_cast<int>(isc_vax_integer(buffer + 3, length));
}

}  // namespace

FbDatabase::FbDatabase(std::shared_ptr<DbState> state) : state_(std::move(state)) {}
FbDatabase::FbDatabase(FbDatabase&&) noexcept = default;
FbDatabase& FbDatabase::operator=(FbDatabase&& other) noexcept {
  if (this != &other) {
    if (state_) state_->Detach(false);
    state_ = std::move(other.state_);
  }
  return *this;
}
FbDatabase::~FbDatabase() {
  if (state_) state_->Detach(false);
}

// The client library reads its configuration at its first call, whatever
// the location: from then on the engine set-up can no longer change.
FbDatabase FbDatabase::Create(const FbConnectParams& params) {
  FbEngine::MarkStarted();
  return FbDatabase(Open(params, true));
}

FbDatabase FbDatabase::Attach(const FbConnectParams& params) {
  FbEngine::MarkStarted();
  return FbDatabase(Open(params, false));
}

void FbDatabase::Detach() {
  if (state_) state_->Detach(true);
}

void FbDatabase::Drop() {
  if (!state_ || state_->handle == 0) ThrowLayerError("The database is not attached");
  state_->DropIdleStatements();
  const std::vector<fb_detail::TxState*> open = state_->ActiveNow();
  for (fb_detail::TxState* tx : open) tx->Rollback(false);
  ISC_STATUS_ARRAY status;
  isc_drop_database(status, &state_->handle);
  CheckStatus(status);
  state_->handle = 0;
}

std::uint64_t FbDatabase::PreparedStatements() const { return state_ ? state_->prepared.load() : 0; }

std::size_t FbDatabase::ReusedStatementsKept() const {
  if (!state_) return 0;
  std::lock_guard<std::mutex> lock(state_->idle_mutex);
  return state_->idle.size();
}

void FbDatabase::DropReusedStatements() {
  if (state_) state_->DropIdleStatements();
}

bool FbDatabase::IsAttached() const { return state_ && state_->handle != 0; }
bool FbDatabase::IsRemote() const { return state_ && state_->remote; }

void FbDatabase::ExecuteImmediate(std::string_view sql) {
  FbTransaction tr(*this, FbTxParams::FromNames({"read_committed", "rec_version", "wait"}));
  tr.ExecuteImmediate(sql);
  tr.Commit();
}

int FbDatabase::SqlDialect() const {
  if (!state_) ThrowLayerError("The database is not attached");
  return DatabaseInfoInt(*state_, isc_info_db_sql_dialect);
}

int FbDatabase::PageSize() const {
  if (!state_) ThrowLayerError("The database is not attached");
  return DatabaseInfoInt(*state_, isc_info_page_size);
}

int FbDatabase::OdsVersion() const {
  if (!state_) ThrowLayerError("The database is not attached");
  return DatabaseInfoInt(*state_, isc_info_ods_version) * 10 +
         DatabaseInfoInt(*state_, isc_info_ods_minor_version);
}

bool FbDatabase::IsRemoteLocation(std::string_view location) {
  if (location.starts_with("inet://") || location.starts_with("inet4://") ||
      location.starts_with("inet6://") || location.starts_with("xnet://")) {
    return true;
  }
  const auto colon = location.find(':');
  // A path of this file system starts with '/' (or is relative without a
  // colon); host:path and host/port:path name their host first.
  if (colon == std::string_view::npos || colon == 0 || location.front() == '/' || location.front() == '.') {
    return false;
  }
  return true;
}

}  // namespace orven
