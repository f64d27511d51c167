// Load on the network service: N clients x M requests (a connection each,
// as the program makes them: handshake 144, lock 126, unlock 127) against
// the real daemon on a temporary installation, beside a bare asio echo that
// answers frames of the same sizes, in turn in one process. The clients of
// both sides are the same (a TMyClient connection per frame); the service's
// also encipher and decipher, as the program does.
// Counters: ratio_vs_echo (echo time / service time, aim >= 0.7) and the
// 99th-percentile latency of a service request.

#include <signal.h>

#include <asio.hpp>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/alternate.h"
#include "core/ids/new_id.h"
#include "core/net/frame.h"
#include "core/net/my_client.h"
#include "core/net/service_link.h"
#include "core/net/service_settings_names.h"
#include "core/util/ini_file.h"
#include "service/testing/daemon_process.h"

namespace orven::bench {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The daemon on a temporary installation, for the whole program.
class TDaemon {
 public:
  TDaemon() {
    std::string pattern = (fs::temp_directory_path() / "orven_svcbench_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
    std::ofstream(dir_ / "pw") << "BenchPassword1\n";
    const fs::path root = dir_ / "SERVER";
    if (svc_test::InitInstallation(Program(), root, dir_ / "pw") != 0) std::abort();
    key_ = TIniFile::FromFile((root / "QMVparam.ini").string()).ReadString(svc_ini::kProtocol, svc_ini::kKey);
    port_ = FreePort();
    if (!process_
             .Start(Program(), root, port_, dir_ / "system.ini",
                    [&] { return Link("probe").CheckServerHandshake(); })
             .empty())
      std::abort();
  }
  ~TDaemon() {
    process_.Stop(SIGTERM);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  // ORVEN_BENCH_DAEMON names another build of the daemon, to compare two
  // builds on a shared machine with the same client and echo.
  static std::string Program() {
    const char* other = std::getenv("ORVEN_BENCH_DAEMON");
    return other != nullptr && *other != '\0' ? other : ORVEN_SERVICE_PROGRAM;
  }

  TServiceLink Link(const std::string& computer) const {
    TServiceLinkSettings s;
    s.port = port_;
    s.protocol_key = key_;
    s.computer_name = computer;
    s.process_session_id = GetNewId();
    return TServiceLink(s);
  }
  int Port() const { return port_; }

  static int FreePort() {
    asio::io_context ctx;
    asio::ip::tcp::acceptor a(ctx, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0));
    return a.local_endpoint().port();
  }

 private:
  fs::path dir_;
  std::string key_;
  int port_ = 0;
  svc_test::TDaemonProcess process_;
};

// The bare baseline: asio's own asynchronous server, no thread made per
// connection (the service no longer makes one either), a few threads
// running one loop; each frame is answered with a frame of the length its
// first 4 bytes ask for.
class TEcho {
 public:
  explicit TEcho(int threads)
      : acceptor_(ctx_, asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)) {
    acceptor_.listen(20);
    port_ = acceptor_.local_endpoint().port();
    Accept();
    for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { ctx_.run(); });
  }
  ~TEcho() {
    ctx_.stop();
    for (auto& t : threads_) t.join();
  }
  int Port() const { return port_; }

 private:
  struct TSession : std::enable_shared_from_this<TSession> {
    explicit TSession(asio::ip::tcp::socket s) : sock(std::move(s)) {}
    asio::ip::tcp::socket sock;
    std::uint8_t head[4];
    std::vector<std::uint8_t> body, out;

    void ReadHead() {
      asio::async_read(sock, asio::buffer(head),
                       [self = shared_from_this()](asio::error_code ec, std::size_t) {
                         if (!ec) self->ReadBody();
                       });
    }
    void ReadBody() {
      body.resize(static_cast<std::size_t>(DecodeFrameLength(head)));
      asio::async_read(sock, asio::buffer(body),
                       [self = shared_from_this()](asio::error_code ec, std::size_t) {
                         if (!ec && self->body.size() >= 4) self->Answer();
                       });
    }
    void Answer() {
      const std::int32_t n = DecodeFrameLength(body.data());
      out.assign(4 + static_cast<std::size_t>(n), 0);
      const auto h = EncodeFrameLength(n);
      std::copy(h.begin(), h.end(), out.begin());
      asio::async_write(sock, asio::buffer(out),
                        [self = shared_from_this()](asio::error_code ec, std::size_t) {
                          if (!ec) self->ReadHead();
                        });
    }
  };

  void Accept() {
    acceptor_.async_accept([this](asio::error_code ec, asio::ip::tcp::socket s) {
      if (ec) return;
      asio::error_code ignored;
      s.set_option(asio::ip::tcp::no_delay(true), ignored);
      std::make_shared<TSession>(std::move(s))->ReadHead();
      Accept();
    });
  }

  asio::io_context ctx_;
  asio::ip::tcp::acceptor acceptor_;
  std::vector<std::thread> threads_;
  int port_ = 0;
};

// The frame sizes of one round: requests of the link and the answers.
struct TFrameSizes {
  std::int32_t request = 0;
  std::int32_t answer = 0;
};

constexpr std::int32_t Wire(std::int32_t payload) { return 8 * (payload / 8 + 1); }
// The enciphered request and answer sizes of 144, 126 and 127 as the link
// sends them (header: code 2 + 1 + session 38).
std::vector<TFrameSizes> RoundSizes(std::int32_t client_text, std::int32_t project) {
  const std::int32_t head = 2 + 1 + 38;
  const std::int32_t id = 38;
  return {
      {Wire(head + 2 + client_text), Wire(Wire(head)) + 8},
      {Wire(head + 2 + client_text + 2 + project + id), Wire(Wire(head + 2 + client_text)) + 8},
      {Wire(head + 2 + client_text + 2 + project + id), Wire(Wire(head + 2 + client_text)) + 8},
  };
}

// N clients at once, each M rounds; seconds of the whole, latencies added.
template <typename Round>
double RunClients(int clients, int rounds, Round round, std::vector<double>* latencies) {
  std::mutex m;
  std::vector<std::thread> threads;
  const auto start = BenchClock::now();
  for (int c = 0; c < clients; ++c) {
    threads.emplace_back([&, c] {
      std::vector<double> own;
      for (int i = 0; i < rounds; ++i) round(c, i, own);
      if (latencies) {
        std::lock_guard lock(m);
        latencies->insert(latencies->end(), own.begin(), own.end());
      }
    });
  }
  for (auto& t : threads) t.join();
  return SecondsSince(start);
}

void BM_ServiceLoadVersusEcho(benchmark::State& state) {
  const int clients = static_cast<int>(state.range(0));
  const int rounds = static_cast<int>(state.range(1));
  static TDaemon daemon;
  TEcho echo(2);

  std::vector<TServiceLink> links;
  for (int c = 0; c < clients; ++c) {
    links.push_back(daemon.Link("bench" + std::to_string(c)));
    if (links.back().Startup(links.back().MakeStartupRequest()).result != TStartupResult::kReady)
      std::abort();
  }
  const auto client_text = static_cast<std::int32_t>(links.front().ClientIdentity().size());
  const std::vector<TFrameSizes> sizes = RoundSizes(client_text, 10);

  std::vector<double> latencies;
  const TSide service{"service", [&] {
                        return RunClients(
                            clients, rounds,
                            [&](int c, int i, std::vector<double>& own) {
                              (void)i;
                              const std::string project =
                                  std::string("PROJECT-") + (c < 10 ? "0" : "") + std::to_string(c);
                              auto t = BenchClock::now();
                              if (!links[c].CheckServerHandshake()) std::abort();
                              own.push_back(SecondsSince(t));
                              t = BenchClock::now();
                              links[c].LockProject(project);
                              own.push_back(SecondsSince(t));
                              t = BenchClock::now();
                              links[c].UnlockProject(project);
                              own.push_back(SecondsSince(t));
                            },
                            &latencies);
                      }};
  const TSide bare{"echo", [&] {
                     return RunClients(
                         clients, rounds,
                         [&](int, int, std::vector<double>&) {
                           for (const TFrameSizes& f : sizes) {
                             TMyClient client;
                             client.Port = echo.Port();
                             client.Connect();
                             TMemoryStream s;
                             s.SetSize(f.request);
                             const auto h = EncodeFrameLength(f.answer);
                             s.SetPosition(0);
                             s.WriteBuffer(h.data(), 4);
                             client.Send(s);
                             client.Disconnect();
                           }
                         },
                         nullptr);
                   }};
  // Echo first: the ratio is taken pair by pair as echo time / service time.
  const TAlternateResult r =
      RunAlternating(state, "service load " + std::to_string(clients) + "x" + std::to_string(rounds), bare,
                     service, ">= 0.7");
  state.counters["ratio_vs_echo"] = r.ratio.median;
  state.counters["ratio_vs_echo_min"] = r.ratio.min;
  std::sort(latencies.begin(), latencies.end());
  const double p99 = latencies.empty() ? 0 : latencies[latencies.size() * 99 / 100];
  state.counters["p99_ms"] = p99 * 1e3;
  char line[160];
  std::snprintf(
      line, sizeof line,
      "service load %dx%d: ratio_vs_echo min %.3f / median %.3f (aim >= 0.7); p99 %.2f ms; %zu requests",
      clients, rounds, r.ratio.min, r.ratio.median, p99 * 1e3, latencies.size());
  PrintSummaryLine(line);
  for (auto& l : links) l.Logout();
}
BENCHMARK(BM_ServiceLoadVersusEcho)
    ->Args({8, 20})
    ->Iterations(Repetitions())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orven::bench
