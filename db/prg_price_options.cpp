#include "db/prg_price_options.h"

#include <chrono>
#include <thread>

#include "core/stream/stream.h"
#include "model/records/block_container.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_error.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

constexpr auto kConflictWait = std::chrono::seconds(10);
constexpr auto kConflictPause = std::chrono::milliseconds(50);

// The column's name from the enumeration, never from a value.
const char* ColumnName(TPriceOptionsColumn column) {
  return column == TPriceOptionsColumn::DefaultPrices ? "OPTIONS1" : "OPTIONS2";
}

// Locks the project's row; false when there is none.
bool LockRow(FbTransaction& tr, std::string_view projectId, TPriceOptionsColumn column, std::string& stored) {
  FbStatement st(tr, std::string("SELECT ") + ColumnName(column) + " FROM OPTPRGF WHERE PGUID = ? WITH LOCK",
                 FbParamStyle::kAsWritten);
  st.Param(0).SetString(projectId);
  st.Execute();
  const bool found = st.Fetch();
  if (found) stored = st.Column(0).IsNull() ? std::string() : st.Column(0).AsBytes();
  while (st.Fetch()) {
  }
  st.Close();
  return found;
}

bool IsRetryable(const EFbError& e) {
  return IsLockConflict(e) || e.HasGdsCode(fb_gds::kUniqueKeyViolation) ||
         e.HasGdsCode(fb_gds::kNoDuplicates);
}

}  // namespace

void UpdatePriceOptions(FbDatabase& db, std::string_view projectId, TPriceOptionsColumn column,
                        const TContainerUpdate& update) {
  const auto deadline = std::chrono::steady_clock::now() + kConflictWait;
  for (;;) {
    {
      FbTransaction tr(db);
      try {
        std::string stored;
        if (!LockRow(tr, projectId, column, stored)) {
          // The new row is this transaction's until it commits; a second
          // workstation inserting at the same moment fails and tries again.
          FbStatement ins(tr, "INSERT INTO OPTPRGF (PGUID) VALUES (?)", FbParamStyle::kAsWritten);
          ins.Param(0).SetString(projectId);
          ins.Execute();
        }
        const std::string updated = update(stored);
        FbStatement up(tr, std::string("UPDATE OPTPRGF SET ") + ColumnName(column) + " = ? WHERE PGUID = ?",
                       FbParamStyle::kAsWritten);
        up.Param(0).SetBytes(updated);
        up.Param(1).SetString(projectId);
        up.Execute();
        tr.Commit();
        return;
      } catch (const EFbError& e) {
        if (!IsRetryable(e) || std::chrono::steady_clock::now() >= deadline) throw;
      }
    }  // rolled back here, before the pause
    std::this_thread::sleep_for(kConflictPause);
  }
}

std::optional<std::string> ReadPriceOptions(FbDatabase& db, std::string_view projectId,
                                            TPriceOptionsColumn column) {
  FbTransaction tr(db);
  FbStatement st(tr, std::string("SELECT ") + ColumnName(column) + " FROM OPTPRGF WHERE PGUID = ?",
                 FbParamStyle::kAsWritten);
  st.Param(0).SetString(projectId);
  st.Execute();
  std::optional<std::string> stored;
  if (st.Fetch()) stored = st.Column(0).IsNull() ? std::string() : st.Column(0).AsBytes();
  st.Close();
  tr.Commit();
  return stored;
}

void SavePriceSetBlock(FbDatabase& db, std::string_view projectId, std::int32_t blockNumber,
                       std::string_view blockName, std::string_view payload) {
  UpdatePriceOptions(db, projectId, TPriceOptionsColumn::PriceSets, [&](const std::string& stored) {
    TMemoryStream container(stored), block(payload), dest;
    StoreKeyedBlock(container, dest, block, blockName, blockNumber);
    return dest.ToString();
  });
}

std::optional<std::string> LoadPriceSetBlock(FbDatabase& db, std::string_view projectId,
                                             std::int32_t blockNumber, std::string_view blockName) {
  const auto stored = ReadPriceOptions(db, projectId, TPriceOptionsColumn::PriceSets);
  if (!stored) return std::nullopt;
  TMemoryStream container(*stored), out;
  if (!FindKeyedBlock(container, out, blockNumber, blockName)) return std::nullopt;
  return out.ToString();
}

}  // namespace orven
