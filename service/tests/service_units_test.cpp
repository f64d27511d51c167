#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "service/adapter_list.h"
#include "service/blocked_prg.h"
#include "service/daemon_options.h"
#include "service/edition_date.h"
#include "service/peer_filter.h"
#include "service/service_utils.h"
#include "service/tcp_server.h"

namespace orven {
namespace {

using namespace std::chrono_literals;

TEST(ServiceUtils, NormalizeBlanks) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"  abc   de  ", "Abc de"}, {"", ""}, {" \t\r\n ", ""}, {"x", "X"}, {"Abc", "Abc"}, {"1  a", "1 a"},
  };
  for (const auto& c : cases) EXPECT_EQ(NormalizeBlanks(c.in), c.out) << "'" << c.in << "'";
}

TEST(ServiceUtils, HostOfDatabaseName) {
  const struct {
    std::string name;
    std::string host;
  } cases[] = {
      {"srv:/data/x.gdb", "srv"},   {"srv/3051:/data/x.gdb", "srv"},    {"/data/x.gdb", "localhost"},
      {"C:\\DATA\\X.GDB", "mybox"}, {"10.0.0.5:C:\\x.gdb", "10.0.0.5"},
  };
  for (const auto& c : cases) EXPECT_EQ(HostOfDatabaseName(c.name, "mybox"), c.host) << c.name;
}

TEST(ServiceUtils, OnlyALaterReadableEditionTurnsAClientAway) {
  const struct {
    std::string needed;
    bool later;
  } cases[] = {
      {"10 червня 2022 р.", false}, {"20 січня 2026 р.", false}, {"21 січня 2026 р.", true},
      {"1 ЯНВАРЯ 2027 Г.", true},   {"не дата", false},          {"", false},
      {"31 грудня 2099", true},
  };
  for (const auto& c : cases) EXPECT_EQ(NeedsLaterEdition(c.needed), c.later) << c.needed;
}

TEST(PeerFilter, NetworksAndLoopback) {
  const TPeerFilter f = TPeerFilter::Parse("127.0.0.0/8, 192.168.1.0/24 10.1.2.3");
  const struct {
    std::string peer;
    bool allowed;
  } cases[] = {
      {"127.0.0.1", true},    {"127.9.9.9", true}, {"192.168.1.77", true},
      {"192.168.2.1", false}, {"10.1.2.3", true},  {"10.1.2.4", false},
      {"::1", true},          {"fe80::1", false},  {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(f.Allows(c.peer), c.allowed) << c.peer;
  EXPECT_FALSE(TPeerFilter::Loopback().Allows("192.168.1.1"));
  for (const char* bad : {"300.1.1.1", "10.0.0.0/33", "abc", "10.0.0.0/"})
    EXPECT_THROW(TPeerFilter::Parse(bad), EInvalid) << bad;
}

// A port server that listens unless its port is taken.
struct FakePort final : TPortServer {
  FakePort(int p, bool ok) : port(p), listening(ok) {}
  bool Listening() const override { return listening; }
  int Port() const override { return port; }
  int port;
  bool listening;
};

TEST(ListeningPorts, PortsSetUpRewriteAndPublish) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> section;
    std::set<int> taken;
    std::vector<int> listening;
    std::string rewritten;
  } cases[] = {
      {"configured ports reordered",
       {{"1", "32025"}, {"2", "32021"}},
       {},
       {32021, 32025},
       "[PORTS]\n1=32021\n2=32025\n"},
      {"first taken, configured one alone", {{"1", "32022"}}, {32021}, {32022}, "[PORTS]\n1=32022\n"},
      {"nothing configured", {}, {}, {32021}, "[PORTS]\n1=32021\n"},
      {"all taken, the next free one", {{"1", "32021"}}, {32021, 32022}, {32023}, "[PORTS]\n1=32023\n"},
      {"values that are no port",
       {{"1", "abc"}, {"2", "0"}, {"3", "32030"}},
       {},
       {32021, 32030},
       "[PORTS]\n1=32021\n2=32030\n"},
  };
  for (const auto& c : cases) {
    TAdapterList list;
    SetupListeningPorts(list, 32021, c.section, [&](int port) -> std::unique_ptr<TPortServer> {
      return std::make_unique<FakePort>(port, !c.taken.contains(port));
    });
    std::vector<int> listening;
    for (std::size_t i = 0; i < list.Count(); ++i)
      if (list.Item(i).Listening()) listening.push_back(list.Item(i).port);
    EXPECT_EQ(listening, c.listening) << c.what;
    ASSERT_NE(list.FirstListener(), nullptr) << c.what;
    EXPECT_EQ(list.FirstListener()->port, c.listening.front()) << c.what;
    EXPECT_EQ(RewritePortsSection("[PORTS]\n1=1\n9=9\n", list), c.rewritten) << c.what;
  }
}

TEST(ListeningPorts, RewriteKeepsTheOtherSections) {
  TAdapterList list;
  SetupListeningPorts(list, 32021, {}, [](int port) { return std::make_unique<FakePort>(port, true); });
  EXPECT_EQ(RewritePortsSection("[PROTOCOL]\nKEY=k\n[PORTS]\n1=5\n[X]\na=b\n", list),
            "[PROTOCOL]\nKEY=k\n[X]\na=b\n[PORTS]\n1=32021\n");
}

// The lock rules of one step each: who asks (client id), with which user
// text, and what the answer is.
TEST(ProjectLocks, LockRules) {
  TSessions s;
  const auto login = [&](const std::string& text, const std::string& id, const std::string& user) {
    TConnectedInfo info;
    info.client_text = text;
    info.client_id = id;
    info.user_text = user;
    s.clients.Login(info);
  };
  login("hostA[10.0.0.1]", "RUN-A", "Иванов");
  login("hostB[10.0.0.2]", "RUN-B", "Петров");
  login("hostC[10.0.0.3]", "run-c", "Сидоров");

  const struct {
    const char* what;
    std::string computer;
    std::string project;
    std::string id;
    std::uint8_t code;
    std::string holder;
  } steps[] = {
      {"A takes P1", "hostA", "P1", "RUN-A", 126, "HOSTA"},
      {"B asks for A's lock", "hostB", "P1", "RUN-B", 117, "Иванов"},
      {"A asks again", "hostA", "P1", "RUN-A", 126, "HOSTA"},
      {"C (lower-case id) takes P2", "hostC", "P2", "run-c", 126, "HOSTC"},
      {"B asks for C's lock", "hostB", "P2", "RUN-B", 117, "Сидоров"},
      {"C asks again", "hostC", "P2", "run-c", 126, "HOSTC"},
  };
  for (const auto& st : steps) {
    const TLockReply r = s.Lock(st.computer, st.project, st.id, true);
    EXPECT_EQ(r.code, st.code) << st.what;
    EXPECT_EQ(r.holder_text, st.holder) << st.what;
  }

  // A leaves without giving P1 back: B takes it over.
  s.clients.LogoutById("RUN-A");
  EXPECT_EQ(s.Lock("hostB", "P1", "RUN-B", true).code, 126);
  // B frees only its own lock.
  EXPECT_FALSE(s.locks.UnlockProjectOf("P2", "RUN-B"));
  EXPECT_TRUE(s.locks.UnlockProjectOf("P1", "run-b"));
  // Locking off: every request is granted, nothing is kept.
  const std::size_t before = s.locks.Count();
  EXPECT_EQ(s.Lock("hostB", "P2", "RUN-B", false).code, 126);
  EXPECT_EQ(s.locks.Count(), before);
}

TConnectedInfo Client(const std::string& text, const std::string& id) {
  TConnectedInfo info;
  info.client_text = text;
  info.client_id = id;
  return info;
}

TEST(ConnectedClients, OneEntryPerClientTextInAnyCase) {
  TConnectedClients c;
  c.Login(Client("host[1.2.3.4]", "RUN-1"));
  c.Login(Client("HOST[1.2.3.4]", "RUN-2"));
  EXPECT_EQ(c.Count(), 1u);
  EXPECT_EQ(c.FindById("RUN-1"), nullptr);
  ASSERT_NE(c.FindById("RUN-2"), nullptr);
  EXPECT_TRUE(c.LogoutById("RUN-2"));
  EXPECT_FALSE(c.LogoutById(""));
}

TEST(RequestQueue, OneAtATimeAndAWaitThatEnds) {
  TRequestQueue q(100ms);
  auto first = q.Join();
  EXPECT_TRUE(first.WaitTurn());
  auto second = q.Join();
  const auto start = std::chrono::steady_clock::now();
  // The one ahead never ends: the wait gives up after its limit.
  EXPECT_FALSE(second.WaitTurn());
  EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
  second.Leave();

  auto third = q.Join();
  std::thread t([&] {
    std::this_thread::sleep_for(50ms);
    first.Leave();
  });
  EXPECT_TRUE(third.WaitTurn());
  t.join();
}

// Jobs served through the queue: each notes its number, its thread and
// whether it ran beside another; the first may be held until released.
struct TQueueRun {
  std::mutex m;
  std::vector<int> order;
  std::vector<std::thread::id> threads;
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::atomic<bool> hold{true};

  struct TNoted final : TRequestQueue::TJob {
    TQueueRun* run = nullptr;
    int number = 0;
    void Run() noexcept override {
      if (run->running.fetch_add(1) != 0) run->overlaps.fetch_add(1);
      while (number == 0 && run->hold.load()) std::this_thread::sleep_for(1ms);
      {
        std::lock_guard lock(run->m);
        run->order.push_back(number);
        run->threads.push_back(std::this_thread::get_id());
      }
      run->running.fetch_sub(1);
    }
  };

  // Job 0 first (held), then jobs 1..n-1 each joining once the one before
  // has joined, each on a thread of its own; then job 0 is let go.
  void ServeInTurn(TRequestQueue& q, int n, std::vector<std::thread::id>* own_threads) {
    std::vector<TNoted> jobs(static_cast<std::size_t>(n));
    std::vector<std::thread> threads;
    own_threads->resize(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
      jobs[i].run = this;
      jobs[i].number = i;
      threads.emplace_back([&, i] {
        (*own_threads)[i] = std::this_thread::get_id();
        q.Serve(jobs[i]);
      });
      while (q.Length() < static_cast<std::size_t>(i + 1)) std::this_thread::sleep_for(1ms);
    }
    hold.store(false);
    for (auto& t : threads) t.join();
  }
};

TEST(RequestQueue, QueuedJobsRunInOrderOnTheThreadThatHasTheTurn) {
  // The thread that finishes a request runs the ones queued behind it, in
  // their order, one at a time, until its batch is full; the next request's
  // own thread then takes the turn.
  TRequestQueue q(10s);
  TQueueRun run;
  std::vector<std::thread::id> own;
  const int n = TRequestQueue::kBatch + 3;
  run.ServeInTurn(q, n, &own);
  ASSERT_EQ(run.order.size(), static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) EXPECT_EQ(run.order[i], i);
  EXPECT_EQ(run.overlaps.load(), 0);
  for (int i = 0; i < TRequestQueue::kBatch; ++i) EXPECT_EQ(run.threads[i], own[0]) << i;
  for (int i = TRequestQueue::kBatch; i < n; ++i) EXPECT_EQ(run.threads[i], own[TRequestQueue::kBatch]) << i;
  EXPECT_EQ(q.RunForOthers(), static_cast<std::size_t>(n - 2));
  EXPECT_EQ(q.Length(), 0u);
}

TEST(RequestQueue, AServedJobWhoseWaitRunsOutRunsBesideAndTheQueueGoesOn) {
  // Job 0 is held past the limit: job 1 runs beside it on its own thread,
  // job 2 (joined later) still comes after job 1, and once job 0 ends a
  // new job passes at once.
  TRequestQueue q(300ms);
  TQueueRun run;
  TQueueRun::TNoted first, second, third;
  first.run = second.run = third.run = &run;
  second.number = 1;
  third.number = 2;
  std::thread a([&] { EXPECT_TRUE(q.Serve(first)); });
  while (q.Length() < 1) std::this_thread::sleep_for(1ms);
  bool second_turn = true;
  std::thread b([&] { second_turn = q.Serve(second); });
  while (q.Length() < 2) std::this_thread::sleep_for(1ms);
  std::thread c([&] { q.Serve(third); });
  b.join();
  EXPECT_FALSE(second_turn);
  c.join();
  run.hold.store(false);
  a.join();
  EXPECT_EQ(run.order, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(run.overlaps.load(), 2);
  const auto start = std::chrono::steady_clock::now();
  TQueueRun::TNoted later;
  later.run = &run;
  later.number = 3;
  EXPECT_TRUE(q.Serve(later));
  EXPECT_LT(std::chrono::steady_clock::now() - start, 250ms);
  EXPECT_EQ(q.Length(), 0u);
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

TEST(DaemonOptions, CommandLines) {
  const struct {
    std::vector<std::string> args;
    TDaemonCommand command;
    bool wrong;
  } cases[] = {
      {{"--root", "/r"}, TDaemonCommand::kRun, false},
      {{"--root", "/r", "--first-port", "40000", "--bind", "127.0.0.1"}, TDaemonCommand::kRun, false},
      {{"--root", "/r", "--init", "--admin-password-file", "/p"}, TDaemonCommand::kInit, false},
      {{"--root", "/r", "--status"}, TDaemonCommand::kStatus, false},
      {{"--help"}, TDaemonCommand::kHelp, false},
      {{}, TDaemonCommand::kRun, true},
      {{"--root"}, TDaemonCommand::kRun, true},
      {{"--root", "/r", "--first-port", "0"}, TDaemonCommand::kRun, true},
      {{"--root", "/r", "--first-port", "70000"}, TDaemonCommand::kRun, true},
      {{"--root", "/r", "--init", "--status"}, TDaemonCommand::kStatus, true},
      {{"--root", "/r", "--server", "--init"}, TDaemonCommand::kInit, true},
      {{"--root", "/r", "--what"}, TDaemonCommand::kRun, true},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const auto& a : c.args) line += a + " ";
    const TDaemonOptions o = ParseDaemonOptions(c.args);
    EXPECT_EQ(!o.error.empty(), c.wrong) << line << o.error;
    if (!c.wrong) {
      EXPECT_EQ(o.command, c.command) << line;
    }
  }
}

}  // namespace
}  // namespace orven
