// One program start as the first-start tests need it, in a process of its
// own (the embedded engine set up afresh): makes sure the projects database
// exists, then attaches to it and counts its projects.
//
// Usage: first_start_probe DATABASE CONFIG_DIR LOCK_DIR KILL_STEP PAUSE_MS
//   KILL_STEP  the step (its number in kFirstStartSteps) after which the
//              process kills itself with SIGKILL; -1 for none
//   PAUSE_MS   a pause after the temporary database is created, so that
//              other starts find the lock held
// Exit status: 10 created and connected, 11 found and connected, 1 failure
// (the error on stderr), 2 bad arguments.

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "db/prg_first_start.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::cerr << "usage: first_start_probe DATABASE CONFIG_DIR LOCK_DIR KILL_STEP PAUSE_MS\n";
    return 2;
  }
  const std::string database = argv[1];
  const int kill_step = std::atoi(argv[4]);
  const int pause_ms = std::atoi(argv[5]);
  try {
    orven::FbEngine::PrepareEmbeddedEngine(argv[2], argv[3]);
    orven::TProjectsDatabaseParams params;
    params.connect.user = "SYSDBA";
    params.after_step = [&](orven::TFirstStartStep step) {
      if (static_cast<int>(step) == kill_step) ::raise(SIGKILL);
      if (step == orven::TFirstStartStep::kCreated && pause_ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
    };
    const bool created = orven::EnsureProjectsDatabase(database, params);

    orven::FbConnectParams connect;
    connect.location = database;
    connect.user = "SYSDBA";
    orven::FbDatabase db = orven::FbDatabase::Attach(connect);
    orven::FbTransaction tr(db);
    orven::FbStatement st(tr, "SELECT COUNT(*) FROM PROJECTS");
    st.Execute();
    if (!st.Fetch()) throw std::runtime_error("no answer to the count of projects");
    st.Close();
    tr.Commit();
    return created ? 10 : 11;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
