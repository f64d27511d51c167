#pragma once
// The work each process does in the shared-database test: announce itself,
// wait for the other process, write its rows while the other writes too,
// and wait until the other's rows are visible.

#include <chrono>
#include <string>
#include <thread>

#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

namespace orven::fb_test {

inline constexpr const char* kSharedTableDdl = "CREATE TABLE SHARED_ROWS (WRITER VARCHAR(20), N INTEGER)";

inline int CountRows(FbDatabase& db, const std::string& writer, bool data_rows) {
  FbTransaction tr(db);
  FbStatement st(tr, data_rows ? "SELECT COUNT(*) FROM SHARED_ROWS WHERE WRITER = :w AND N > 0"
                               : "SELECT COUNT(*) FROM SHARED_ROWS WHERE WRITER = :w AND N = 0");
  st.Param("w").SetString(writer);
  st.Execute();
  return st.Fetch() ? st.Column(0).AsInt32() : 0;
}

inline bool WaitForRows(FbDatabase& db, const std::string& writer, bool data_rows, int expected) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (CountRows(db, writer, data_rows) < expected) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// True when both processes saw each other's rows.
inline bool RunSharedWriter(FbDatabase& db, const std::string& me, const std::string& other, int rows) {
  {
    FbTransaction tr(db);
    FbStatement st(tr, "INSERT INTO SHARED_ROWS VALUES (:w, 0)");
    st.Param("w").SetString(me);
    st.Execute();
    tr.Commit();
  }
  if (!WaitForRows(db, other, false, 1)) return false;
  FbTransaction tr(db);
  FbStatement st(tr, "INSERT INTO SHARED_ROWS VALUES (:w, :n)");
  st.Param("w").SetString(me);
  for (int n = 1; n <= rows; ++n) {
    st.Param("n").SetInt32(n);
    st.Execute();
    if (n % 10 == 0) tr.CommitRetaining();
  }
  tr.Commit();
  return WaitForRows(db, other, true, rows);
}

}  // namespace orven::fb_test
