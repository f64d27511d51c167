#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/net/frame.h"
#include "core/net/my_client.h"
#include "core/net/service_link.h"
#include "core/net/tcp_connection.h"

namespace orven {
namespace {

using namespace std::chrono_literals;

// A loop-back listener that serves one connection with a script.
class ScriptedPeer {
 public:
  explicit ScriptedPeer(std::function<void(int fd)> script) {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(listen_fd_, 4);
    socklen_t len = sizeof a;
    ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this, script = std::move(script)] {
      const int fd = ::accept(listen_fd_, nullptr, nullptr);
      if (fd < 0) return;
      script(fd);
      ::close(fd);
    });
  }
  ~ScriptedPeer() {
    ::shutdown(listen_fd_, SHUT_RDWR);
    ::close(listen_fd_);
    thread_.join();
  }
  int Port() const { return port_; }

 private:
  int listen_fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Reads one request frame whole.
void DrainRequest(int fd) {
  std::uint8_t head[4];
  if (::recv(fd, head, 4, MSG_WAITALL) != 4) return;
  std::string body(static_cast<std::size_t>(DecodeFrameLength(head)), '\0');
  if (!body.empty()) ::recv(fd, body.data(), body.size(), MSG_WAITALL);
}

void SendBytes(int fd, const std::string& bytes) {
  (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

std::string Head(std::int32_t n) {
  const auto h = EncodeFrameLength(n);
  return std::string(h.begin(), h.end());
}

TMyClient ClientOf(int port) {
  TMyClient c;
  c.Port = port;
  c.Limits.connect = 1s;
  c.Limits.answer = 300ms;
  c.Limits.write = 1s;
  c.Limits.max_answer = 1024;
  return c;
}

TEST(MyClient, FaultsOfTheServiceAreEInvalidWithinTheLimits) {
  const struct {
    const char* what;
    std::function<void(int)> script;
  } cases[] = {
      {"no answer",
       [](int fd) {
         DrainRequest(fd);
         std::this_thread::sleep_for(1s);
       }},
      {"closed without answer", [](int fd) { DrainRequest(fd); }},
      {"answer cut after 3 bytes",
       [](int fd) {
         DrainRequest(fd);
         SendBytes(fd, Head(16).substr(0, 3));
         std::this_thread::sleep_for(1s);
       }},
      {"answer cut in its body",
       [](int fd) {
         DrainRequest(fd);
         SendBytes(fd, Head(16) + "abc");
         std::this_thread::sleep_for(1s);
       }},
      {"answer over the cap",
       [](int fd) {
         DrainRequest(fd);
         SendBytes(fd, Head(4096));
         std::this_thread::sleep_for(1s);
       }},
      {"negative length",
       [](int fd) {
         DrainRequest(fd);
         SendBytes(fd, Head(-8));
         std::this_thread::sleep_for(1s);
       }},
  };
  for (const auto& c : cases) {
    ScriptedPeer peer(c.script);
    TMyClient client = ClientOf(peer.Port());
    client.Connect();
    TMemoryStream s(std::string(16, 'r'));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.Send(s), EInvalid) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 900ms) << c.what;
    EXPECT_FALSE(client.Connected()) << c.what;
  }
}

TEST(MyClient, AnAnswerFrameIsReadWhole) {
  ScriptedPeer peer([](int fd) {
    DrainRequest(fd);
    SendBytes(fd, Head(5) + "hello");
  });
  TMyClient client = ClientOf(peer.Port());
  client.Connect();
  TMemoryStream s(std::string("req"));
  EXPECT_TRUE(client.Send(s));
  EXPECT_EQ(s.ToString(), "hello");
  EXPECT_EQ(s.Position(), 0);
  EXPECT_EQ(client.LocalAddress(), "127.0.0.1");
}

TEST(TcpConnection, AReadEndsAsThePeerOrTheOwnerEndsIt) {
  const struct {
    const char* what;
    std::function<void(int)> peer;
    bool interrupt;  // another thread interrupts the read after 100 ms
    TIoResult result;
  } cases[] = {
      {"data", [](int fd) { SendBytes(fd, "abcd"); }, false, TIoResult::kDone},
      {"data in pieces",
       [](int fd) {
         SendBytes(fd, "ab");
         std::this_thread::sleep_for(50ms);
         SendBytes(fd, "cd");
       },
       false, TIoResult::kDone},
      {"peer closes half-way", [](int fd) { SendBytes(fd, "ab"); }, false, TIoResult::kClosed},
      {"peer silent", [](int) { std::this_thread::sleep_for(1s); }, false, TIoResult::kTimedOut},
      {"interrupted", [](int) { std::this_thread::sleep_for(1s); }, true, TIoResult::kInterrupted},
  };
  for (const auto& c : cases) {
    ScriptedPeer peer(c.peer);
    TTcpConnection connection = TTcpConnection::Connect("127.0.0.1", peer.Port(), 1s);
    EXPECT_EQ(connection.PeerAddress(), "127.0.0.1") << c.what;
    std::thread interrupter;
    if (c.interrupt)
      interrupter = std::thread([&] {
        std::this_thread::sleep_for(100ms);
        connection.Interrupt();
      });
    char buffer[4];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(IoResultName(connection.Read(buffer, 4, 400ms)), std::string(IoResultName(c.result))) << c.what;
    EXPECT_LT(std::chrono::steady_clock::now() - start, 700ms) << c.what;
    if (interrupter.joinable()) interrupter.join();
    EXPECT_EQ(connection.IsOpen(), c.result == TIoResult::kDone) << c.what;
    if (c.result == TIoResult::kDone) {
      EXPECT_EQ(std::string(buffer, 4), "abcd");
    } else {
      // Every later call finds the connection closed.
      EXPECT_NE(connection.Write("x", 1, 100ms), TIoResult::kDone) << c.what;
    }
  }
}

TEST(TcpConnection, FramesThatComeInOneGoAreReadOneByOne) {
  // Small frames are taken from what one receive brought, large ones go
  // straight to the caller; a frame cut off by the peer's close ends the
  // reads.
  const std::vector<std::size_t> sizes = {0, 3, 5000, 70000, 2, 4096, 4095};
  const auto body = [](std::size_t n, std::size_t seed) {
    std::string b(n, '\0');
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<char>('a' + (i * 7 + seed) % 26);
    return b;
  };
  ScriptedPeer peer([&](int fd) {
    std::string all;
    for (std::size_t k = 0; k < sizes.size(); ++k)
      all += Head(static_cast<std::int32_t>(sizes[k])) + body(sizes[k], k);
    SendBytes(fd, all + Head(10) + "abc");
  });
  TTcpConnection connection = TTcpConnection::Connect("127.0.0.1", peer.Port(), 1s);
  TFrameLimits limits;
  limits.idle = limits.read = 1s;
  TMemoryStream s;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    ASSERT_EQ(std::string(FrameReadName(ReadFrame(connection, s, limits))), "done") << sizes[k];
    EXPECT_TRUE(s.ToString() == body(sizes[k], k)) << sizes[k];
  }
  EXPECT_EQ(std::string(FrameReadName(ReadFrame(connection, s, limits))), "closed");
}

TEST(TcpConnection, AConnectionNobodyTakesIsEInvalid) {
  int port = 0;
  {
    ScriptedPeer peer([](int) {});
    port = peer.Port();
  }
  EXPECT_THROW(TTcpConnection::Connect("127.0.0.1", port, 500ms), EInvalid);
  EXPECT_THROW(TTcpConnection::Connect("no-such-host.invalid", 1, 500ms), EInvalid);
}

TEST(ServiceLink, NobodyListeningIsAnEInvalidAndAFailedHandshake) {
  int port = 0;
  {
    ScriptedPeer peer([](int) {});
    port = peer.Port();
  }
  TServiceLinkSettings s;
  s.port = port;
  s.protocol_key = "K3yOfTheProtocol";
  s.process_session_id = "RUN";
  s.limits.connect = 500ms;
  TServiceLink link(s);
  EXPECT_FALSE(link.CheckServerHandshake());
  EXPECT_THROW(link.Startup(link.MakeStartupRequest()), EInvalid);
  EXPECT_THROW(link.LockProject("P1"), EInvalid);
}

TEST(ServiceLink, AnAnswerUnderAnotherKeyIsEInvalid) {
  // A peer that answers with garbage of a plausible size.
  ScriptedPeer peer([](int fd) {
    DrainRequest(fd);
    SendBytes(fd, Head(24) + std::string(24, 'x'));
  });
  TServiceLinkSettings s;
  s.port = peer.Port();
  s.protocol_key = "K3yOfTheProtocol";
  s.process_session_id = "RUN";
  s.limits.connect = 1s;
  s.limits.answer = 1s;
  TServiceLink link(s);
  EXPECT_THROW(link.LockProject("P1"), EInvalid);
}

}  // namespace
}  // namespace orven
