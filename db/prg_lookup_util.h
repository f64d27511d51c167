#pragma once
// Small helpers of the single-row reads and writes of objects and contracts.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "model/services/shell_services.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "platform/text/cp1251.h"

namespace orven::prg_lookup {

// Object kinds of the look-ups: 1 an object of the building tree, any other
// value a contract row (2 a contract, 3 an agreement or act).
inline constexpr int kKindObject = 1;
inline constexpr int kKindContract = 2;
inline constexpr int kKindChild = 3;

// Ids are CHAR(36): a longer text can name no row (and would make Firebird
// fail on string truncation instead of finding nothing).
inline constexpr std::size_t kIdBytes = 36;

inline bool FitsId(std::string_view id) { return Utf8ToCp1251(id).size() <= kIdBytes; }

// A write names its document: an id too long for the key is refused, not
// cut by the database.
inline void CheckDocumentId(std::string_view id) {
  if (!FitsId(id)) {
    throw EInvalid(T("Идентификатор документа длиннее допустимого") + " (" + std::to_string(kIdBytes) +
                   "): \"" + std::string(id) + "\".");
  }
}

// The transaction of a write that is whole on its own.
inline FbTxParams OwnWriteTransaction() {
  return FbTxParams::FromNames({"read_committed", "rec_version", "nowait"});
}

// Prepares `sql` in `tr`, binds `ids` to its positional parameters and runs
// it; true when a first row came (then readable through the statement).
// An id too long for the key column finds nothing. Throws EFbError.
inline bool SelectRow(FbStatement& st, std::initializer_list<std::string_view> ids) {
  std::size_t i = 0;
  for (std::string_view id : ids) {
    if (!FitsId(id)) return false;
    st.Param(i++).SetString(id);
  }
  st.Execute();
  const bool found = st.Fetch();
  return found;
}

}  // namespace orven::prg_lookup
