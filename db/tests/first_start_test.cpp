#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/errors.h"
#include "db/prg_base_schema.h"
#include "db/prg_first_start.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_database.h"

namespace orven {
namespace {

namespace fs = std::filesystem;
using db_test::Scalar;

// The read and write ends of a pipe that holds probes until it is closed.
struct Gate {
  int read = -1;
  int write = -1;
};

// A program start in a process of its own (first_start_probe): forked, held
// until the gate's write end is closed (when given), then the probe program
// with a fresh embedded engine on the tests' configuration and lock folders.
// The forked child only waits and execs, which is safe whatever this
// process has attached.
pid_t StartProbe(const fs::path& database, int kill_step, int pause_ms, Gate gate = {}) {
  const fs::path root = db_test::Engine().root;
  std::vector<std::string> args = {ORVEN_FIRST_START_PROBE,   database.string(),
                                   (root / "conf").string(),  (root / "lock").string(),
                                   std::to_string(kill_step), std::to_string(pause_ms)};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (gate.read >= 0) {
      // The child's own copy of the write end would keep the pipe open.
      ::close(gate.write);
      char c;
      while (::read(gate.read, &c, 1) > 0) {
      }
      ::close(gate.read);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

class FirstStart : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = db_test::Engine().root / (std::string("first_start_") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  static FbConnectParams Connect(const fs::path& database) {
    FbConnectParams p;
    p.location = database.string();
    p.user = "SYSDBA";
    return p;
  }
  static TProjectsDatabaseParams Params() {
    TProjectsDatabaseParams p;
    p.connect.user = "SYSDBA";
    return p;
  }

  // The schema of a database made in one go from the base schema.
  std::string ReferenceSchema() {
    FbDatabase db = CreateProjectsDatabase(Connect(dir_ / "reference.fdb"));
    const std::string schema = db_test::SchemaSnapshot(db);
    db.Drop();
    return schema;
  }

  // The database at the path has the whole base schema, the WIN1251
  // character set and answers a query on its projects.
  void ExpectWholeDatabase(const fs::path& database, const std::string& reference) {
    FbDatabase db = FbDatabase::Attach(Connect(database));
    EXPECT_EQ(db_test::SchemaSnapshot(db), reference);
    EXPECT_EQ(Scalar(db, "SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE"), "WIN1251");
    EXPECT_EQ(Scalar(db, "SELECT COUNT(*) FROM PROJECTS"), "0");
  }

  fs::path dir_;
};

// A start killed after any step leaves a folder the next start uses.
TEST_F(FirstStart, KillAfterEveryStepLeavesAFolderTheNextStartUses) {
  const std::string reference = ReferenceSchema();
  struct Killed {
    TFirstStartStep step;
    fs::path database;
  };
  std::vector<Killed> killed;
  for (std::size_t i = 0; i < std::size(kFirstStartSteps); ++i) {
    const TFirstStartStep step = kFirstStartSteps[i];
    SCOPED_TRACE(FirstStartStepName(step));
    const fs::path folder = dir_ / FirstStartStepName(step);
    fs::create_directories(folder);
    const fs::path database = folder / "PROJECTS.GDB";
    const int status = WaitFor(StartProbe(database, static_cast<int>(step), 0));
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
    // Before the rename the database's name is free; after it, the whole
    // database holds it.
    EXPECT_EQ(fs::exists(database), step >= TFirstStartStep::kRenamed);
    killed.push_back({step, database});
  }
  for (const Killed& k : killed) {
    SCOPED_TRACE(FirstStartStepName(k.step));
    EXPECT_EQ(EnsureProjectsDatabase(k.database, Params()), k.step < TFirstStartStep::kRenamed);
    EXPECT_FALSE(fs::exists(ProjectsDatabaseTempPath(k.database)));
    ExpectWholeDatabase(k.database, reference);
  }
}

// Starts at the same moment: the first creates, the others wait for it
// and then connect.
TEST_F(FirstStart, ConcurrentStartsAllConnectAndOneCreates) {
  const std::string reference = ReferenceSchema();
  constexpr int kStarts = 4;
  const fs::path database = dir_ / "PROJECTS.GDB";
  int go[2];
  ASSERT_EQ(::pipe2(go, O_CLOEXEC), 0);
  std::vector<pid_t> pids;
  // The creator pauses with the lock held, so the others surely wait.
  for (int i = 0; i < kStarts; ++i) pids.push_back(StartProbe(database, -1, 300, {go[0], go[1]}));
  ::close(go[0]);
  ::close(go[1]);
  int created = 0, found = 0;
  for (pid_t pid : pids) {
    const int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    const int code = WEXITSTATUS(status);
    EXPECT_TRUE(code == 10 || code == 11) << "exit " << code;
    created += code == 10;
    found += code == 11;
  }
  EXPECT_EQ(created, 1);
  EXPECT_EQ(found, kStarts - 1);
  EXPECT_FALSE(EnsureProjectsDatabase(database, Params()));
  ExpectWholeDatabase(database, reference);
}

TEST_F(FirstStart, ExistingDatabaseIsKept) {
  const fs::path database = dir_ / "PROJECTS.GDB";
  ASSERT_TRUE(EnsureProjectsDatabase(database, Params()));
  {
    FbDatabase db = FbDatabase::Attach(Connect(database));
    db_test::Exec(db, {"INSERT INTO PROJECTS (GUID, UNIQNUM) VALUES ('P', 7)"});
  }
  EXPECT_FALSE(EnsureProjectsDatabase(database, Params()));
  FbDatabase db = FbDatabase::Attach(Connect(database));
  EXPECT_EQ(Scalar(db, "SELECT UNIQNUM FROM PROJECTS WHERE GUID = 'P'"), "7");
}

// A creation that fails before the rename leaves no database and no
// temporary file; the next start creates the database.
TEST_F(FirstStart, FailedCreationLeavesNothing) {
  const std::string reference = ReferenceSchema();
  for (const TFirstStartStep failing : kFirstStartSteps) {
    if (failing >= TFirstStartStep::kRenamed) break;
    SCOPED_TRACE(FirstStartStepName(failing));
    const fs::path database = dir_ / (std::string(FirstStartStepName(failing)) + ".GDB");
    TProjectsDatabaseParams params = Params();
    params.after_step = [failing](TFirstStartStep step) {
      if (step == failing) throw std::runtime_error("injected");
    };
    EXPECT_THROW(EnsureProjectsDatabase(database, params), std::runtime_error);
    EXPECT_FALSE(fs::exists(database));
    EXPECT_FALSE(fs::exists(ProjectsDatabaseTempPath(database)));
    EXPECT_TRUE(EnsureProjectsDatabase(database, Params()));
    ExpectWholeDatabase(database, reference);
  }
}

// What is found under the temporary name is removed, never followed.
TEST_F(FirstStart, LeftoverTemporaryFileIsRemoved) {
  const std::string reference = ReferenceSchema();
  const fs::path outside = dir_ / "outside.txt";
  std::ofstream(outside) << "keep";
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "symbolic link" : "junk file");
    const fs::path database = dir_ / (link ? "LINKED.GDB" : "JUNK.GDB");
    const fs::path temp = ProjectsDatabaseTempPath(database);
    if (link) {
      fs::create_symlink(outside, temp);
    } else {
      std::ofstream(temp) << "not a database";
    }
    EXPECT_TRUE(EnsureProjectsDatabase(database, Params()));
    EXPECT_FALSE(fs::exists(fs::symlink_status(temp)));
    ExpectWholeDatabase(database, reference);
  }
  std::ifstream in(outside);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "keep");
}

// A start that holds the lock longer than the wait: a clear error, nothing
// made; once it lets go, the next start creates the database.
TEST_F(FirstStart, LockHeldPastTheWaitIsAClearError) {
  const fs::path database = dir_ / "PROJECTS.GDB";
  const int fd = ::open(ProjectsDatabaseLockPath(database).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  TProjectsDatabaseParams params = Params();
  params.lock_wait = std::chrono::milliseconds(200);
  try {
    EnsureProjectsDatabase(database, params);
    ADD_FAILURE() << "no error while the lock is held";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("другим запуском"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(ProjectsDatabaseLockPath(database).string()), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(database));
  ::close(fd);
  EXPECT_TRUE(EnsureProjectsDatabase(database, params));
}

}  // namespace
}  // namespace orven
