#include "platform/fb/fb_transaction.h"

#include <algorithm>
#include <string>

#include "platform/fb/fb_api.h"
#include "platform/fb/fb_database.h"
#include "platform/text/cp1251.h"

namespace orven {

using fb_detail::CheckStatus;
using fb_detail::ThrowLayerError;
using fb_detail::TxState;

namespace fb_detail {

void TxState::Start() {
  if (handle != 0) ThrowLayerError("The transaction is already active");
  char tpb[8];
  unsigned short n = 0;
  tpb[n++] = isc_tpb_version3;
  switch (params.isolation) {
    case FbIsolation::kConcurrency:
      tpb[n++] = isc_tpb_concurrency;
      break;
    case FbIsolation::kConsistency:
      tpb[n++] = isc_tpb_consistency;
      break;
    case FbIsolation::kReadCommitted:
      tpb[n++] = isc_tpb_read_committed;
      tpb[n++] = params.rec_version ? isc_tpb_rec_version : isc_tpb_no_rec_version;
      break;
  }
  tpb[n++] = params.wait ? isc_tpb_wait : isc_tpb_nowait;
  tpb[n++] = params.read_only ? isc_tpb_read : isc_tpb_write;
  ISC_STATUS_ARRAY status;
  isc_start_transaction(status, &handle, 1, DbHandle(*db), n, tpb);
  CheckStatus(status);
  std::lock_guard<std::mutex> lock(db->active_mutex);
  db->active.push_back(this);
}

void TxState::Finished() {
  handle = 0;
  std::lock_guard<std::mutex> lock(db->active_mutex);
  auto& list = db->active;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TxState::Rollback(bool throw_on_error) {
  if (handle == 0) return;
  ISC_STATUS_ARRAY status;
  isc_rollback_transaction(status, &handle);
  // Whatever the outcome, the transaction is over for us: a rollback fails
  // only when the attachment is gone, which ends the transaction anyway.
  Finished();
  if (throw_on_error) CheckStatus(status);
}

TxState::~TxState() { Rollback(false); }

isc_tr_handle* TxHandle(TxState& tx) {
  if (tx.handle == 0) ThrowLayerError("The transaction is not active");
  return &tx.handle;
}

}  // namespace fb_detail

FbTxParams FbTxParams::FromNames(std::initializer_list<std::string_view> names) {
  FbTxParams p{
      .isolation = FbIsolation::kConcurrency, .rec_version = false, .wait = true, .read_only = false};
  for (std::string_view name : names) {
    if (name == "read_committed") {
      p.isolation = FbIsolation::kReadCommitted;
    } else if (name == "concurrency") {
      p.isolation = FbIsolation::kConcurrency;
    } else if (name == "consistency") {
      p.isolation = FbIsolation::kConsistency;
    } else if (name == "rec_version") {
      p.rec_version = true;
    } else if (name == "no_rec_version") {
      p.rec_version = false;
    } else if (name == "nowait") {
      p.wait = false;
    } else if (name == "wait") {
      p.wait = true;
    } else if (name == "read") {
      p.read_only = true;
    } else if (name == "write") {
      p.read_only = false;
    } else {
      ThrowLayerError("Unknown transaction parameter: " + std::string(name));
    }
  }
  return p;
}

FbTransaction::FbTransaction(FbDatabase& db, const FbTxParams& params) : state_(std::make_shared<TxState>()) {
  if (!db.state_) ThrowLayerError("The database is not attached");
  state_->db = db.state_;
  state_->params = params;
  state_->Start();
}

FbTransaction::FbTransaction(FbTransaction&&) noexcept = default;
FbTransaction& FbTransaction::operator=(FbTransaction&& other) noexcept {
  if (this != &other) {
    if (state_) state_->Rollback(false);
    state_ = std::move(other.state_);
  }
  return *this;
}

FbTransaction::~FbTransaction() {
  if (state_) state_->Rollback(false);
}

void FbTransaction::Start() {
  if (!state_) ThrowLayerError("The transaction was moved away");
  state_->Start();
}

void FbTransaction::Commit() {
  if (!state_) ThrowLayerError("The transaction was moved away");
  ISC_STATUS_ARRAY status;
  isc_commit_transaction(status, fb_detail::TxHandle(*state_));
  // A failed commit leaves the transaction active: the caller rolls it back
  // (or the destructor does).
  CheckStatus(status);
  state_->Finished();
}

void FbTransaction::Rollback() {
  if (!state_) ThrowLayerError("The transaction was moved away");
  fb_detail::TxHandle(*state_);
  state_->Rollback(true);
}

void FbTransaction::CommitRetaining() {
  if (!state_) ThrowLayerError("The transaction was moved away");
  ISC_STATUS_ARRAY status;
  isc_commit_retaining(status, fb_detail::TxHandle(*state_));
  CheckStatus(status);
}

void FbTransaction::RollbackRetaining() {
  if (!state_) ThrowLayerError("The transaction was moved away");
  ISC_STATUS_ARRAY status;
  isc_rollback_retaining(status, fb_detail::TxHandle(*state_));
  CheckStatus(status);
}

bool FbTransaction::IsActive() const { return state_ && state_->Active(); }

const FbTxParams& FbTransaction::Params() const {
  if (!state_) ThrowLayerError("The transaction was moved away");
  return state_->params;
}

void FbTransaction::ExecuteImmediate(std::string_view sql) {
  if (!state_) ThrowLayerError("The transaction was moved away");
  const std::string text = Utf8ToCp1251(sql);
  if (text.find('\0') != std::string::npos) ThrowLayerError("SQL text holds a NUL character");
  // Length 0 makes Firebird read up to the terminating NUL (texts over 64 KB).
  const auto length = static_cast<unsigned short>(text.size() > 65535 ? 0 : text.size());
  ISC_STATUS_ARRAY status;
  isc_dsql_execute_immediate(status, fb_detail::DbHandle(*state_->db), fb_detail::TxHandle(*state_), length,
                             text.c_str(), fb_detail::kDialect, nullptr);
  CheckStatus(status);
}

}  // namespace orven
