// Connection and lists of a normative base's data module.

#include "normbase/module/dm_ndi.h"

#include "core/errors.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"

namespace orven {

TdmNDI::TdmNDI() { RenewCiphers(); }

TdmNDI::~TdmNDI() { Close(); }

FbTxParams TdmNDI::TxParams() const {
  return writable_ ? FbTxParams::FromNames({"read_committed", "rec_version", "nowait"}) : ReadTxParams();
}

FbTxParams TdmNDI::ReadTxParams() { return FbTxParams::FromNames({"concurrency", "nowait"}); }

void TdmNDI::RenewCiphers() {
  price_cipher_ = std::make_unique<TStreamBF>();
  rate_cipher_ = std::make_unique<TStreamBF>();
}

void TdmNDI::Connect() {
  if (Connected()) return;
  FbConnectParams params;
  params.location = database_name;
  params.user = user_name;
  params.password = password;
  db_.emplace(FbDatabase::Attach(params));
  try {
    if (after_connect) after_connect(*this);
    LoadListBase();
    marker_ = false;
    if (!IsUserCatalogBase()) {
      try {
        FbTransaction tr(*db_, TxParams());
        FbStatement st(tr, "SELECT COUNT(*) FROM OPTIONS WHERE CODE = -100");
        st.Execute();
        marker_ = st.Fetch() && st.Column(0).AsInt64() > 0;
      } catch (const std::exception&) {
        // A base without OPTIONS has no marker row.
        marker_ = false;
      }
    }
    LoadBookList();
  } catch (...) {
    Close();
    throw;
  }
}

void TdmNDI::Close() {
  read_tr_.reset();
  list_base_.clear();
  books_.clear();
  marker_ = false;
  db_.reset();
}

FbDatabase& TdmNDI::Database() {
  if (!Connected()) throw EInvalid(T("База не подключена") + ": " + code);
  return *db_;
}

void TdmNDI::LoadListBase() {
  list_base_.clear();
  try {
    FbTransaction tr(Database(), TxParams());
    FbStatement st(tr, "SELECT COD, NAME, SEL, COMENT FROM LISTBASE ORDER BY IND");
    st.Execute();
    while (st.Fetch()) {
      TListBase row;
      row.code = static_cast<std::int16_t>(st.Column(0).AsInt32());
      row.name = TrimText(st.Column(1).AsString());
      row.selected = st.Column(2).AsInt32() > 0;
      list_base_.push_back(std::move(row));
    }
  } catch (const std::exception&) {
    // The list stays as far as it was read; callers treat a base without
    // entries as holding no catalogs.
  }
}

}  // namespace orven
