// The user-catalog base's search base and its building lock.

#include "normbase/search/user_search_base.h"

#include <optional>
#include <vector>

#include "normbase/catalog/catalog_names.h"
#include "normbase/upgrade/norm_base_upgrade.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven {

namespace {

constexpr std::int32_t kBuiltRow = -1;
constexpr std::int32_t kLockRow = -10;

std::int64_t CountOption(FbTransaction& tr, std::int32_t code) {
  FbStatement st(tr, "SELECT COUNT(*) FROM OPTIONS WHERE CODE = :CODE");
  st.Param("CODE").SetInt32(code);
  st.Execute();
  st.Fetch();
  return st.Column(0).AsInt64();
}

// Locks the lock rows in `tr`; false when another transaction holds them.
bool LockRows(FbTransaction& tr) {
  try {
    FbStatement st(tr, "UPDATE OPTIONS SET CODE = CODE WHERE CODE = :CODE");
    st.Param("CODE").SetInt32(kLockRow);
    st.Execute();
    return true;
  } catch (const std::exception&) {
    // A lock conflict: a live builder holds the row. Any other error shows
    // again when the builder's own statements run.
    return false;
  }
}

void CreateSearchBase(FbDatabase& db) {
  FbTransaction tr(db);
  tr.ExecuteImmediate(
      "CREATE TABLE SEARCHBASE (TPBASE INTEGER NOT NULL, TPBOOK INTEGER, ID_BOOK INTEGER NOT NULL, OBOSNOV "
      "TOBOSNOV NOT NULL, RS BLOB SUB_TYPE 1 SEGMENT SIZE 256 CHARACTER SET WIN1251, RES BLOB SUB_TYPE 1 "
      "SEGMENT "
      "SIZE 512 CHARACTER SET WIN1251, RSIZE VARCHAR(256) CHARACTER SET WIN1251, RVAL INTEGER)");
  tr.ExecuteImmediate("CREATE INDEX SEARCHBASE_IDX1 ON SEARCHBASE (TPBASE)");
  tr.ExecuteImmediate("CREATE INDEX SEARCHBASE_IDX2 ON SEARCHBASE (TPBOOK)");
  tr.ExecuteImmediate("CREATE INDEX SEARCHBASE_IDX3 ON SEARCHBASE (ID_BOOK)");
  tr.ExecuteImmediate("CREATE INDEX SEARCHBASE_IDX4 ON SEARCHBASE (OBOSNOV)");
  tr.ExecuteImmediate("CREATE INDEX SEARCHBASE_IDX5 ON SEARCHBASE (RVAL)");
  tr.Commit();
}

}  // namespace

bool HasUserSearchBase(FbDatabase& db) {
  FbTransaction tr(db);
  return FieldExists(tr, "SEARCHBASE", "RVAL");
}

int EnsureUserSearchBase(FbDatabase& db,
                         const std::function<void(FbDatabase&, std::int32_t catalog_id)>& fill) {
  std::optional<FbTransaction> lock;
  try {
    {
      FbTransaction tr(db);
      if (CountOption(tr, kBuiltRow) > 0) return kUserSearchBaseReady;
      if (CountOption(tr, kLockRow) > 0) {
        FbTransaction probe(db);
        if (!LockRows(probe)) return kSearchBaseBusy;
        // Nobody holds it: its builder is gone.
        probe.ExecuteImmediate("DELETE FROM OPTIONS WHERE CODE = -10");
        probe.Commit();
      }
    }
    if (!HasUserSearchBase(db)) CreateSearchBase(db);
    {
      FbTransaction tr(db);
      tr.ExecuteImmediate("INSERT INTO OPTIONS (CODE, PARAM) VALUES (-10, NULL)");
      tr.Commit();
    }
    lock.emplace(db);
    if (!LockRows(*lock)) {
      // Another workstation took the lock at the same moment; it builds.
      lock->Rollback();
      FbTransaction tr(db);
      tr.ExecuteImmediate("DELETE FROM OPTIONS WHERE CODE = -10");
      tr.Commit();
      return kSearchBaseBusy;
    }
  } catch (const std::exception&) {
    // Creating the table or the lock failed: not built, try at the next start.
    return kUserSearchBaseFailed;
  }
  std::vector<std::int32_t> catalogs;
  try {
    {
      FbTransaction tr(db);
      FbStatement st(tr, "SELECT ID FROM PRICECATALOG ORDER BY ID");
      st.Execute();
      while (st.Fetch()) catalogs.push_back(st.Column(0).AsInt32());
    }
    for (std::int32_t id : catalogs) {
      if (fill) fill(db, id);
      // The per-catalog search tables of older versions are replaced.
      const std::string old_table = SearchTableName(id);
      FbTransaction tr(db);
      if (RelationExists(tr, old_table)) {
        tr.ExecuteImmediate("DROP TABLE " + old_table);
        tr.Commit();
      }
    }
    lock->ExecuteImmediate("DELETE FROM OPTIONS WHERE CODE = -10");
    lock->ExecuteImmediate("INSERT INTO OPTIONS (CODE, PARAM) VALUES (-1, NULL)");
    lock->Commit();
    return kUserSearchBaseReady;
  } catch (const std::exception&) {
    // Building failed: the lock goes with the rows of this attempt kept as
    // they are; the next start builds again.
    try {
      lock->ExecuteImmediate("DELETE FROM OPTIONS WHERE CODE = -10");
      lock->Commit();
    } catch (const std::exception&) {
      // The row left behind is unlocked once this transaction ends, and the
      // next start clears it as stale.
    }
    return kUserSearchBaseFailed;
  }
}

}  // namespace orven
