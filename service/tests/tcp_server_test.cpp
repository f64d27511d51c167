#include "service/tcp_server.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/net/frame.h"
#include "service/tests/service_test_support.h"

namespace orven {
namespace {

using namespace std::chrono_literals;
using svc_test::FreePort;
using svc_test::RawConnect;

std::string Head(std::int32_t n) {
  const auto h = EncodeFrameLength(n);
  return std::string(h.begin(), h.end());
}

void Send(int fd, const std::string& bytes) { (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

struct Reply {
  std::string bytes;
  bool closed = false;  // the peer closed (or reset) the connection
};

// Reads what comes within the time, or until the connection closes, or
// until `want` bytes came.
Reply Receive(int fd, std::chrono::milliseconds within, std::size_t want = SIZE_MAX) {
  Reply r;
  const auto deadline = std::chrono::steady_clock::now() + within;
  while (r.bytes.size() < want) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char buf[4096];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) {
      r.closed = true;
      break;
    }
    r.bytes.append(buf, static_cast<std::size_t>(n));
  }
  return r;
}

// Counts the connection threads that served a request and those of them
// that have ended: each holds one of these until it ends.
std::atomic<int> threads_served{0};
std::atomic<int> threads_ended{0};
struct TThreadEndMark {
  bool touched = false;
  void Touch() {
    if (!touched) threads_served.fetch_add(1);
    touched = true;
  }
  ~TThreadEndMark() {
    if (touched) threads_ended.fetch_add(1);
  }
};

// A server on a free loop-back port whose callback answers "ok:" and the
// request, or throws for the request "throw".
class TcpServer : public ::testing::Test {
 protected:
  void SetUp() override { Start({}); }
  void TearDown() override { Stop(); }

  void Start(std::function<bool(const std::string&)> allow, std::chrono::milliseconds keep = 30s) {
    Stop();
    TServerConfig config;
    config.frames.idle = 1500ms;
    config.frames.read = 300ms;
    config.frames.write = 1s;
    config.frames.max_body = 1 << 20;
    config.max_connections = 3;
    config.wait_per_request = 2s;
    config.idle_thread_keep = keep;
    config.allow = std::move(allow);
    hub_ = std::make_unique<TServerHub>(
        config, [this](TMemoryStream& buffer, const std::string&, const std::string&) {
          thread_local TThreadEndMark mark;
          mark.Touch();
          ++served_;
          const std::string request = buffer.ToString();
          if (request == "throw") throw std::runtime_error("handler failed");
          buffer.Clear();
          const std::string answer = "ok:" + request;
          buffer.WriteBuffer(answer.data(), answer.size());
        });
    port_ = FreePort();
    server_ = std::make_unique<TMyServer>(*hub_, port_);
    ASSERT_TRUE(server_->Start("127.0.0.1"));
  }
  void Stop() {
    server_.reset();
    if (hub_) hub_->Shutdown();
    hub_.reset();
  }

  int Connect() {
    const int fd = RawConnect(port_);
    EXPECT_GE(fd, 0);
    fds_.push_back(fd);
    return fd;
  }
  ~TcpServer() override {
    for (int fd : fds_) ::close(fd);
  }

  // One request on a new connection; the answer frame as bytes.
  std::string RoundTrip(const std::string& body, std::chrono::milliseconds within = 500ms) {
    const int fd = Connect();
    Send(fd, Head(static_cast<std::int32_t>(body.size())) + body);
    return Receive(fd, within, 4 + 3 + body.size()).bytes;
  }

  // One request on a connection closed after the answer, once the server
  // has seen the close.
  std::string OneShot(const std::string& body) {
    const int fd = RawConnect(port_);
    EXPECT_GE(fd, 0);
    Send(fd, Head(static_cast<std::int32_t>(body.size())) + body);
    std::string answer = Receive(fd, 500ms, 4 + 3 + body.size()).bytes;
    ::close(fd);
    WaitUntil([&] { return hub_->ActiveConnections() == 0; });
    return answer;
  }
  template <typename Condition>
  static bool WaitUntil(Condition done, std::chrono::milliseconds within = 2s) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(5ms);
    }
    return true;
  }

  std::unique_ptr<TServerHub> hub_;
  std::unique_ptr<TMyServer> server_;
  int port_ = 0;
  std::atomic<int> served_{0};
  std::vector<int> fds_;
};

TEST_F(TcpServer, AnswersEachFrameOnAKeptConnection) {
  const int fd = Connect();
  for (const std::string body : {"one", "two", ""}) {
    Send(fd, Head(static_cast<std::int32_t>(body.size())) + body);
    EXPECT_EQ(Receive(fd, 500ms, 7 + body.size()).bytes,
              Head(3 + static_cast<std::int32_t>(body.size())) + "ok:" + body);
  }
}

TEST_F(TcpServer, BrokenFramesCloseTheConnectionUnanswered) {
  const struct {
    const char* what;
    std::string bytes;
    std::chrono::milliseconds closed_within;
  } cases[] = {
      {"negative length", Head(-1) + "abcd", 200ms},
      {"length over 1 MiB", Head((1 << 20) + 1), 200ms},
      {"stalls after 3 bytes", Head(8).substr(0, 3), 700ms},
      {"stalls inside the body", Head(8) + "abc", 700ms},
  };
  for (const auto& c : cases) {
    const int fd = Connect();
    Send(fd, c.bytes);
    const Reply r = Receive(fd, c.closed_within);
    EXPECT_TRUE(r.closed) << c.what;
    EXPECT_EQ(r.bytes, "") << c.what;
  }
  EXPECT_EQ(served_.load(), 0);
}

TEST_F(TcpServer, AStalledOrDroppedPeerHoldsUpNobody) {
  // One peer stalls after 3 bytes, another drops mid-frame: the next
  // request is served at once, not after the read limit.
  const int staller = Connect();
  Send(staller, Head(8).substr(0, 3));
  const int dropper = Connect();
  Send(dropper, Head(100) + "partial");
  ::shutdown(dropper, SHUT_RDWR);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RoundTrip("next"), Head(7) + "ok:next");
  EXPECT_LT(std::chrono::steady_clock::now() - start, 150ms);
}

TEST_F(TcpServer, AThrowingHandlerAnswersAnEmptyFrame) {
  EXPECT_EQ(RoundTrip("throw"), Head(0));
  EXPECT_EQ(RoundTrip("after"), Head(8) + "ok:after");
}

TEST_F(TcpServer, ConnectionsOverTheLimitAreClosedUnanswered) {
  for (int i = 0; i < 3; ++i) Connect();
  std::this_thread::sleep_for(50ms);
  const int extra = Connect();
  Send(extra, Head(2) + "hi");
  const Reply r = Receive(extra, 300ms);
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.bytes, "");
  // One leaves: a new one is served.
  ::close(fds_[0]);
  fds_.erase(fds_.begin());
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(RoundTrip("in"), Head(5) + "ok:in");
}

TEST_F(TcpServer, RefusedPeersAreClosedUnanswered) {
  Start([](const std::string&) { return false; });
  const int fd = Connect();
  Send(fd, Head(2) + "hi");
  const Reply r = Receive(fd, 300ms);
  EXPECT_TRUE(r.closed);
  EXPECT_EQ(r.bytes, "");
  EXPECT_EQ(served_.load(), 0);
}

TEST_F(TcpServer, AnIdleConnectionIsClosedAfterTheIdleLimit) {
  const int fd = Connect();
  EXPECT_FALSE(Receive(fd, 1000ms).closed);
  EXPECT_TRUE(Receive(fd, 1500ms).closed);
}

TEST_F(TcpServer, AFinishedConnectionsThreadServesTheNext) {
  // A connection per request, as the program makes them: the thread that
  // accepts the first one starts another to wait meanwhile; from then on
  // the two take turns, and no third thread starts.
  EXPECT_TRUE(WaitUntil([&] { return hub_->ThreadsStarted() == 1 && hub_->IdleThreads() == 1; }));
  for (const std::string body : {"a", "b", "c", "d", "e"}) EXPECT_EQ(OneShot(body), Head(4) + "ok:" + body);
  EXPECT_EQ(hub_->ThreadsStarted(), 2);
  EXPECT_EQ(hub_->IdleThreads(), 2);
  // Live connections still have a thread each, and one thread more waits:
  // three held open at once are all answered, the two waiting threads
  // taking the first two of them.
  int fds[3];
  for (int& fd : fds) fd = Connect();
  for (int i = 0; i < 3; ++i) {
    const std::string body = std::to_string(i);
    Send(fds[i], Head(1) + body);
    EXPECT_EQ(Receive(fds[i], 500ms, 8).bytes, Head(4) + "ok:" + body);
  }
  EXPECT_EQ(hub_->ThreadsStarted(), 4);
  EXPECT_EQ(hub_->IdleThreads(), 1);
}

TEST_F(TcpServer, AnIdleThreadEndsAfterItsKeepAndShutDownJoinsEveryThread) {
  Start({}, 200ms);
  const int served_before = threads_served.load();
  const int ended_before = threads_ended.load();
  EXPECT_EQ(OneShot("x"), Head(4) + "ok:x");
  EXPECT_EQ(hub_->ThreadsStarted(), 2);
  EXPECT_EQ(hub_->IdleThreads(), 2);
  // One of the two waiting ends after its keep; the last one stays.
  EXPECT_TRUE(WaitUntil([&] { return hub_->IdleThreads() == 1; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(hub_->IdleThreads(), 1);
  // It takes the next connection, starting one to wait meanwhile.
  EXPECT_EQ(OneShot("y"), Head(4) + "ok:y");
  EXPECT_EQ(hub_->ThreadsStarted(), 3);
  // One thread serving a kept connection, one that served a connection
  // and waits, one started to wait: the shut-down returns only when all
  // have ended.
  const int kept = Connect();
  Send(kept, Head(1) + "z");
  EXPECT_EQ(Receive(kept, 500ms, 8).bytes, Head(4) + "ok:z");
  EXPECT_EQ(hub_->ThreadsStarted(), 3);
  const int second = Connect();
  Send(second, Head(1) + "w");
  EXPECT_EQ(Receive(second, 500ms, 8).bytes, Head(4) + "ok:w");
  ::shutdown(second, SHUT_RDWR);
  EXPECT_TRUE(WaitUntil([&] { return hub_->ActiveConnections() == 1; }));
  EXPECT_EQ(hub_->ThreadsStarted(), 4);
  EXPECT_EQ(hub_->IdleThreads(), 2);
  const int served = threads_served.load() - served_before;
  EXPECT_GE(served, 2);  // the kept connection's thread and another
  EXPECT_LT(threads_ended.load() - ended_before, served);
  server_.reset();
  hub_->Shutdown();
  // Every thread that served a request has ended, the kept connection's
  // too, and none waits.
  EXPECT_EQ(threads_ended.load() - ended_before, served);
  EXPECT_EQ(hub_->IdleThreads(), 0);
  EXPECT_TRUE(Receive(kept, 500ms).closed);
}

TEST(TcpServerPorts, RequestsOfEveryPortGoThroughOneAtATimeAndInOrder) {
  // Two ports, one hub: a callback never runs beside another, and frames
  // sent in a row on one connection are answered in their order.
  TServerConfig config;
  config.frames.idle = 2s;
  config.frames.read = 1s;
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  TServerHub hub(config, [&](TMemoryStream& buffer, const std::string&, const std::string&) {
    if (running.fetch_add(1) != 0) overlaps.fetch_add(1);
    std::this_thread::sleep_for(20ms);
    running.fetch_sub(1);
    const std::string answer = "ok:" + buffer.ToString();
    buffer.Clear();
    buffer.WriteBuffer(answer.data(), answer.size());
  });
  TMyServer first(hub, FreePort());
  ASSERT_TRUE(first.Start("127.0.0.1"));
  TMyServer second(hub, FreePort());  // the first one's port is taken now
  ASSERT_TRUE(second.Start("127.0.0.1"));
  const int a = RawConnect(first.Port());
  const int b = RawConnect(second.Port());
  Send(a, Head(2) + "a1" + Head(2) + "a2" + Head(2) + "a3");
  Send(b, Head(2) + "b1" + Head(2) + "b2" + Head(2) + "b3");
  const std::string want_a = Head(5) + "ok:a1" + Head(5) + "ok:a2" + Head(5) + "ok:a3";
  const std::string want_b = Head(5) + "ok:b1" + Head(5) + "ok:b2" + Head(5) + "ok:b3";
  EXPECT_EQ(Receive(a, 2s, want_a.size()).bytes, want_a);
  EXPECT_EQ(Receive(b, 2s, want_b.size()).bytes, want_b);
  EXPECT_EQ(overlaps.load(), 0);
  ::close(a);
  ::close(b);
  first.Stop();
  second.Stop();
  hub.Shutdown();
}

TEST(TcpServerPorts, QueuedRequestsRunOnTheThreadAheadInOrderAndADroppedClientHoldsUpNobody) {
  // The first request is held until four more wait behind it, each sent
  // once the one before was queued; the third client closes its connection
  // while its request waits. The thread of the first runs the others in
  // their order, one at a time; the dropped client's request is still run,
  // its answer fails alone, and the rest are answered.
  TServerConfig config;
  config.frames.idle = 2s;
  config.frames.read = 1s;
  config.frames.write = 1s;
  std::atomic<bool> hold{true};
  std::atomic<int> running{0};
  std::atomic<int> overlaps{0};
  std::mutex m;
  std::vector<std::string> order;
  std::set<std::thread::id> threads;
  TServerHub hub(config, [&](TMemoryStream& buffer, const std::string&, const std::string&) {
    if (running.fetch_add(1) != 0) overlaps.fetch_add(1);
    const std::string request = buffer.ToString();
    while (request == "r0" && hold.load()) std::this_thread::sleep_for(1ms);
    {
      std::lock_guard lock(m);
      order.push_back(request);
      threads.insert(std::this_thread::get_id());
    }
    running.fetch_sub(1);
    const std::string answer = "ok:" + request;
    buffer.Clear();
    buffer.WriteBuffer(answer.data(), answer.size());
  });
  TMyServer first(hub, FreePort());
  ASSERT_TRUE(first.Start("127.0.0.1"));
  TMyServer second(hub, FreePort());
  ASSERT_TRUE(second.Start("127.0.0.1"));
  std::vector<int> fds;
  for (int i = 0; i < 5; ++i) {
    const int fd = RawConnect(i % 2 == 0 ? first.Port() : second.Port());
    ASSERT_GE(fd, 0);
    fds.push_back(fd);
    Send(fd, Head(2) + "r" + std::to_string(i));
    const auto deadline = std::chrono::steady_clock::now() + 2s;
    while (hub.Queue().Length() < static_cast<std::size_t>(i + 1) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    ASSERT_EQ(hub.Queue().Length(), static_cast<std::size_t>(i + 1));
  }
  ::close(fds[2]);
  hold.store(false);
  for (int i : {0, 1, 3, 4}) {
    const std::string body = "r" + std::to_string(i);
    EXPECT_EQ(Receive(fds[i], 1s, 9).bytes, Head(5) + "ok:" + body) << body;
  }
  {
    std::lock_guard lock(m);
    EXPECT_EQ(order, (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
    EXPECT_EQ(threads.size(), 1u);
  }
  EXPECT_EQ(overlaps.load(), 0);
  EXPECT_EQ(hub.Queue().RunForOthers(), 4u);
  // The dropped client's connection ends; a new request is served at once.
  const auto start = std::chrono::steady_clock::now();
  while (hub.ActiveConnections() > 4 && std::chrono::steady_clock::now() - start < 2s)
    std::this_thread::sleep_for(1ms);
  EXPECT_EQ(hub.ActiveConnections(), 4);
  const int next = RawConnect(first.Port());
  Send(next, Head(4) + "next");
  EXPECT_EQ(Receive(next, 500ms, 11).bytes, Head(7) + "ok:next");
  ::close(next);
  for (int i : {0, 1, 3, 4}) ::close(fds[i]);
  first.Stop();
  second.Stop();
  hub.Shutdown();
}

TEST(TcpServerPorts, ARequestAnsweredBeforeTheQueueTakesNoTurn) {
  // The queue is held by a request; one the first step answers is answered
  // meanwhile and never reaches the queued step, one it leaves waits.
  TServerConfig config;
  config.frames.idle = 2s;
  config.frames.read = 1s;
  config.frames.write = 1s;
  std::atomic<bool> hold{true};
  std::atomic<int> queued{0};
  config.before_queue = [](TMemoryStream& buffer, const std::string&, const std::string&) {
    const std::string request = buffer.ToString();
    if (request.rfind("q", 0) != 0) return false;
    const std::string answer = "now:" + request;
    buffer.Clear();
    buffer.WriteBuffer(answer.data(), answer.size());
    return true;
  };
  TServerHub hub(config, [&](TMemoryStream& buffer, const std::string&, const std::string&) {
    queued.fetch_add(1);
    const std::string request = buffer.ToString();
    while (hold.load()) std::this_thread::sleep_for(1ms);
    const std::string answer = "ok:" + request;
    buffer.Clear();
    buffer.WriteBuffer(answer.data(), answer.size());
  });
  TMyServer server(hub, FreePort());
  ASSERT_TRUE(server.Start("127.0.0.1"));
  const int held = RawConnect(server.Port());
  Send(held, Head(2) + "r0");
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (hub.Queue().Length() < 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(1ms);
  ASSERT_EQ(hub.Queue().Length(), 1u);

  const int quick = RawConnect(server.Port());
  Send(quick, Head(2) + "q1" + Head(2) + "q2");
  EXPECT_EQ(Receive(quick, 1s, 18).bytes, Head(6) + "now:q1" + Head(6) + "now:q2");
  const int waiting = RawConnect(server.Port());
  Send(waiting, Head(2) + "r1");
  EXPECT_TRUE(Receive(waiting, 200ms).bytes.empty());
  EXPECT_EQ(queued.load(), 1);

  hold.store(false);
  EXPECT_EQ(Receive(held, 1s, 9).bytes, Head(5) + "ok:r0");
  EXPECT_EQ(Receive(waiting, 1s, 9).bytes, Head(5) + "ok:r1");
  EXPECT_EQ(queued.load(), 2);
  for (int fd : {held, quick, waiting}) ::close(fd);
  server.Stop();
  hub.Shutdown();
}

TEST_F(TcpServer, ATakenPortDoesNotListen) {
  TMyServer second(*hub_, port_);
  EXPECT_FALSE(second.Start("127.0.0.1"));
  EXPECT_FALSE(second.Listening());
}

}  // namespace
}  // namespace orven
