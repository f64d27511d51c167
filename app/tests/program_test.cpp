// The built program run as a user runs it, on data folders of its own: what
// it prints, in which language, with which exit code, and what it leaves on
// disk, for a wrong command line, unusable data folders, unusable projects
// databases, a project with a damaged document and concurrent creators.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/cli_services.h"
#include "app/cli_texts.h"
#include "db/tests/db_test_support.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"

extern char** environ;

namespace orven {
namespace {

namespace fs = std::filesystem;

struct TRun {
  int exit = -1;
  std::string out;
  std::string err;
};

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A folder of its own for each test, removed afterwards.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orven_program_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    shell_.SetLanguage(TCliLanguage::Ukrainian);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }

  // Runs the program with ORVEN_DATA_DIR set to `data`; the engine settings
  // of this test process are not handed on.
  TRun Run(const fs::path& data, const std::vector<std::string>& args) {
    static std::atomic<int> serial{0};
    const int n = serial++;
    const fs::path out = root_ / ("out" + std::to_string(n));
    const fs::path err = root_ / ("err" + std::to_string(n));
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string entry(*e);
      if (entry.starts_with("ORVEN_DATA_DIR=") || entry.starts_with("FIREBIRD=") ||
          entry.starts_with("FIREBIRD_LOCK=") || entry.starts_with("ORVEN_PROGRAM_DATA="))
        continue;
      env.push_back(entry);
    }
    env.push_back("ORVEN_DATA_DIR=" + data.string());
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStore = {ORVEN_PROGRAM};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    TRun run;
    if (posix_spawn(&pid, ORVEN_PROGRAM, &actions, nullptr, argv.data(), envp.data()) == 0) {
      int status = 0;
      ::waitpid(pid, &status, 0);
      run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = ReadAll(out);
    run.err = ReadAll(err);
    return run;
  }

  // The program's own files of a data folder prepared once.
  fs::path FreshData(const std::string& name) {
    const fs::path data = root_ / name;
    const TRun run = Run(data, {"--info"});
    EXPECT_EQ(run.exit, 0) << run.err;
    return data;
  }

  fs::path root_;
  TCliShell shell_{std::cerr};
  TShellServicesScope shellScope_{shell_};
};

// Texts of the Ukrainian interface carry no letter only Russian has.
void ExpectUkrainian(const std::string& text) {
  for (const char* letter : {"ы", "э", "ъ", "ё", "Ы", "Э", "Ъ", "Ё"})
    EXPECT_EQ(text.find(letter), std::string::npos) << "a Russian letter " << letter << " in:\n" << text;
}

std::size_t Lines(const std::string& text) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// ---- the command line ----------------------------------------------------------

struct TUsageCase {
  const char* name;
  std::vector<std::string> args;
  int exit;
  const char* error;  // the first line on the error stream; null: usage on stdout
};
void PrintTo(const TUsageCase& c, std::ostream* os) { *os << c.name; }

class ProgramUsage : public ProgramTest, public ::testing::WithParamInterface<TUsageCase> {};

// Nothing is made on disk before the command line is read whole.
TEST_P(ProgramUsage, AnswersBeforeAnythingIsMade) {
  const TUsageCase& c = GetParam();
  const fs::path data = root_ / "data";
  const TRun run = Run(data, c.args);
  EXPECT_EQ(run.exit, c.exit) << run.out << run.err;
  EXPECT_FALSE(fs::exists(data));
  if (c.error != nullptr) {
    EXPECT_TRUE(run.out.empty()) << run.out;
    EXPECT_TRUE(run.err.starts_with(std::string(c.error) + "\n\n" + UsageText())) << run.err;
  } else {
    EXPECT_EQ(run.out, UsageText());
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
  ExpectUkrainian(run.out + run.err);
}

const TUsageCase kUsage[] = {
    {"Help", {"--help"}, 0, nullptr},
    {"ShortHelp", {"-h"}, 0, nullptr},
    {"UnknownOption", {"--recalculate", "X"}, 2, "Невідомий параметр: --recalculate"},
    {"TwoCommands", {"--demo", "--list"}, 2, "Команди не можна задавати разом: --demo і --list"},
    {"RecalcWithoutId", {"--recalc"}, 2, "Вкажіть код проекту: --recalc <код>"},
    {"StrayArgument", {"--list", "everything"}, 2, "Зайвий аргумент: everything"},
};

INSTANTIATE_TEST_SUITE_P(Lines, ProgramUsage, ::testing::ValuesIn(kUsage),
                         [](const ::testing::TestParamInfo<TUsageCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(ProgramTest, VersionAndMessageCaptionNameTheProgramAlike) {
  const TRun run = Run(root_ / "data", {"--version"});
  EXPECT_EQ(run.exit, 0);
  EXPECT_EQ(run.out, ProgramNameAndVersion() + "\n");
  EXPECT_FALSE(fs::exists(root_ / "data"));
  // Message windows (the failure of a connect among them) carry the same name.
  EXPECT_EQ(TCliShell(std::cerr).MessageCaption(), ProgramNameAndVersion());
}

// ---- the data folder --------------------------------------------------------------

struct TFolderCase {
  const char* name;
  // Prepares the test's folder and returns the data folder to use; empty
  // skips the case.
  std::function<fs::path(const fs::path&)> prepare;
  const char* says;  // a part of the one line on the error stream
};
void PrintTo(const TFolderCase& c, std::ostream* os) { *os << c.name; }

void WriteFile(const fs::path& file, std::string_view bytes) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << bytes;
}

fs::path NotWritable(const fs::path& root) {
  if (::geteuid() == 0) {
    // The superuser writes anywhere permissions allow nothing; the kernel's
    // own folders still refuse him.
    return fs::is_directory("/sys/kernel") ? fs::path("/sys/kernel/orvenua8-data") : fs::path();
  }
  fs::create_directories(root / "closed");
  fs::permissions(root / "closed", fs::perms::owner_read | fs::perms::owner_exec);
  return root / "closed" / "data";
}

class ProgramDataFolder : public ProgramTest, public ::testing::WithParamInterface<TFolderCase> {};

TEST_P(ProgramDataFolder, ProblemIsOneLineSayingWhatToDo) {
  const TFolderCase& c = GetParam();
  const fs::path data = c.prepare(root_);
  if (data.empty()) GTEST_SKIP() << "no folder refuses writing here";
  const TRun run = Run(data, {"--list"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_EQ(Lines(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("ORVEN_DATA_DIR"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("filesystem"), std::string::npos) << run.err;
  ExpectUkrainian(run.err);
}

const TFolderCase kFolders[] = {
    {"FileInItsPlace",
     [](const fs::path& r) {
       WriteFile(r / "data", "x");
       return r / "data";
     },
     "є файл"},
    {"FileAboveIt",
     [](const fs::path& r) {
       WriteFile(r / "file", "x");
       return r / "file" / "data";
     },
     "є файл"},
    {"FileInPlaceOfServer",
     [](const fs::path& r) {
       WriteFile(r / "data" / "SERVER", "x");
       return r / "data";
     },
     "SERVER є файл"},
    {"NotWritable", NotWritable, "не можна створити або записати"},
    {"LockFolderCannotBeMade",
     [](const fs::path& r) {
       WriteFile(r / "data" / "lock", "x");
       return r / "data";
     },
     "Не вдалося створити папку блокувань бази даних"},
    {"EngineFolderIsAFile",
     [](const fs::path& r) {
       WriteFile(r / "data" / "firebird", "x");
       return r / "data";
     },
     "firebird є файл"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramDataFolder, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<TFolderCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- the projects database --------------------------------------------------------

struct TDatabaseCase {
  const char* name;
  // The file put in place of the projects database, made from a good one.
  std::function<std::string(const std::string& good)> file;
  const char* says;
};
void PrintTo(const TDatabaseCase& c, std::ostream* os) { *os << c.name; }

// Pages overwritten with a fixed pseudo-random pattern.
std::string Scrambled(std::string bytes, std::size_t from, std::size_t count) {
  std::mt19937 random(8);
  for (std::size_t i = from; i < from + count && i < bytes.size(); ++i)
    bytes[i] = static_cast<char>(random());
  return bytes;
}

class ProgramDatabase : public ProgramTest, public ::testing::WithParamInterface<TDatabaseCase> {
 protected:
  // The bytes of a projects database as the program's first start makes it,
  // made once for the cases.
  const std::string& GoodDatabase() {
    static std::string bytes;
    if (bytes.empty()) bytes = ReadAll(FreshData("good") / "SERVER" / "PROJECTS.GDB");
    return bytes;
  }
};

TEST_P(ProgramDatabase, ProblemIsOneLineSayingWhatToDo) {
  const TDatabaseCase& c = GetParam();
  const std::string& good = GoodDatabase();
  ASSERT_GT(good.size(), 64u * 4096);
  const fs::path data = root_ / "data";
  WriteFile(data / "SERVER" / "PROJECTS.GDB", c.file(good));
  const TRun run = Run(data, {"--list"});
  EXPECT_EQ(run.exit, 1);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_EQ(Lines(run.err), 1u) << run.err;
  EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  ExpectUkrainian(run.err);
}

const TDatabaseCase kDatabases[] = {
    {"Empty", [](const std::string&) { return std::string(); }, "замалий для бази даних (0 байт)"},
    {"TooSmall", [](const std::string& g) { return g.substr(0, 600); }, "замалий для бази даних (600 байт)"},
    {"NotADatabase", [](const std::string&) { return std::string(20000, 'x'); }, "не є базою даних"},
    {"HeaderDamaged", [](const std::string& g) { return std::string(64, '\0') + g.substr(64); },
     "не є базою даних"},
    {"PagesDamaged", [](const std::string& g) { return Scrambled(g, 5 * 4096, 40 * 4096); }, "пошкоджено"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramDatabase, ::testing::ValuesIn(kDatabases),
                         [](const ::testing::TestParamInfo<TDatabaseCase>& info) {
                           return std::string(info.param.name);
                         });

// ---- projects -----------------------------------------------------------------------

std::string ProjectIdOf(const std::string& demoOutput) {
  std::smatch m;
  return std::regex_search(demoOutput, m, std::regex("Створено проект: ([0-9A-F-]+)")) ? m[1].str() : "";
}

// What the test process reads and writes of the program's database, while
// the program does not run (the engine of this process has folders of its
// own).
class TProjectsFile {
 public:
  explicit TProjectsFile(const fs::path& data) {
    db_test::Engine();
    params_.location = (data / "SERVER" / "PROJECTS.GDB").string();
    params_.user = "SYSDBA";
  }
  std::vector<std::string> Column(const std::string& sql) {
    FbDatabase db = FbDatabase::Attach(params_);
    std::vector<std::string> values;
    FbTransaction tr(db);
    FbStatement st(tr, sql);
    st.Execute();
    while (st.Fetch()) values.push_back(st.Column(0).IsNull() ? "<null>" : st.Column(0).AsString());
    st.Close();
    tr.Commit();
    return values;
  }
  void Exec(const std::string& sql) {
    FbDatabase db = FbDatabase::Attach(params_);
    db_test::Exec(db, {sql});
  }

 private:
  FbConnectParams params_;
};

TEST_F(ProgramTest, DamagedDocumentIsNamedAndTheTotalsStayAsStored) {
  const fs::path data = root_ / "data";
  const TRun demo = Run(data, {"--demo"});
  ASSERT_EQ(demo.exit, 0) << demo.err;
  const std::string id = ProjectIdOf(demo.out);
  ASSERT_FALSE(id.empty()) << demo.out;
  const TRun good = Run(data, {"--recalc", id});
  ASSERT_EQ(good.exit, 0) << good.err;
  EXPECT_NE(good.out.find("Усього робіт із загальновиробничими витратами: 6 021,00 грн"), std::string::npos)
      << good.out;
  ExpectUkrainian(demo.out + demo.err + good.out + good.err);

  TProjectsFile file(data);
  const std::vector<std::string> estimates = file.Column("SELECT SVOI FROM DOCUMENTS WHERE PROJECTID = '" +
                                                         id + "' AND SVOI <> '" + id + "' ORDER BY PORIADOK");
  ASSERT_EQ(estimates.size(), 2u);
  file.Exec("UPDATE DOCUMENTS SET LIST = 'damaged page, damaged page, damaged page' WHERE SVOI = '" +
            estimates[0] + "'");
  const std::string allResults = "SELECT SVOI || ':' || RASCHET FROM DOCUMENTS ORDER BY SVOI";
  const std::vector<std::string> stored = file.Column(allResults);

  const TRun bad = Run(data, {"--recalc", id});
  EXPECT_EQ(bad.exit, 1);
  EXPECT_TRUE(bad.out.empty()) << bad.out;
  EXPECT_NE(bad.err.find("Документ не розраховано: 02-01 Загальнобудівельні роботи (" + estimates[0] + "): "),
            std::string::npos)
      << bad.err;
  EXPECT_NE(bad.err.find("Помилка: Підсумки проекту не збережено"), std::string::npos) << bad.err;
  EXPECT_EQ(file.Column(allResults), stored);
}

// A demo that cannot be saved says only why: no line claims a project.
TEST_F(ProgramTest, FailedDemoPrintsOnlyTheError) {
  const fs::path data = FreshData("data");
  WriteFile(root_ / "broken.json", "{\"name\": \"Зламаний\", \"estimates\": [{\"number\": 5}]}");
  const struct {
    const char* name;
    fs::path file;
    const char* says;
  } cases[] = {
      {"missing file", root_ / "missing.json", "Не вдалося відкрити файл демонстраційного проекту"},
      {"damaged file", root_ / "broken.json", "пошкоджено"},
  };
  for (const auto& c : cases) {
    const TRun run = Run(data, {"--demo", c.file.string()});
    EXPECT_EQ(run.exit, 1) << c.name;
    EXPECT_TRUE(run.out.empty()) << c.name << ": " << run.out;
    EXPECT_EQ(Lines(run.err), 1u) << c.name << ": " << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << c.name << ": " << run.err;
    ExpectUkrainian(run.err);
  }
  const TRun list = Run(data, {"--list"});
  EXPECT_EQ(list.out, "Проектів немає.\n");
}

// Four creators at once, each a process of its own with its connection,
// give every project a number of its own.
TEST_F(ProgramTest, ConcurrentCreatorsNumberProjectsDistinctly) {
  const fs::path data = FreshData("data");
  constexpr int kCreators = 4;
  constexpr int kEach = 3;
  std::vector<std::vector<TRun>> runs(kCreators);
  std::vector<std::thread> creators;
  for (int c = 0; c < kCreators; ++c)
    creators.emplace_back([&, c] {
      for (int i = 0; i < kEach; ++i) runs[static_cast<std::size_t>(c)].push_back(Run(data, {"--demo"}));
    });
  for (std::thread& t : creators) t.join();
  for (const auto& list : runs)
    for (const TRun& r : list) EXPECT_EQ(r.exit, 0) << r.out << r.err;

  const TRun list = Run(data, {"--list"});
  ASSERT_EQ(list.exit, 0) << list.err;
  std::set<std::string> numbers;
  std::smatch m;
  std::string rest = list.out;
  while (std::regex_search(rest, m, std::regex("  № ([0-9]+)  "))) {
    numbers.insert(m[1].str());
    rest = m.suffix();
  }
  EXPECT_EQ(Lines(list.out), static_cast<std::size_t>(kCreators * kEach)) << list.out;
  ExpectUkrainian(list.out);
  EXPECT_EQ(numbers.size(), static_cast<std::size_t>(kCreators * kEach)) << list.out;
}

}  // namespace
}  // namespace orven
