// The real daemon on a temporary root and a free loop-back port, driven by
// the program's own client library.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/net/frame.h"
#include "core/net/local_service.h"
#include "core/net/net_fields.h"
#include "core/net/protocol_cipher.h"
#include "core/net/service_link.h"
#include "core/net/service_settings_names.h"
#include "core/net/system_settings.h"
#include "core/util/ini_file.h"
#include "platform/fb/fb_database.h"
#include "platform/fb/fb_engine.h"
#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_transaction.h"
#include "service/testing/daemon_process.h"
#include "service/tests/service_test_support.h"

namespace orven {
namespace {

using namespace std::chrono_literals;
using svc_test::FreePort;
using svc_test::InitInstallation;
using svc_test::RawConnect;
using svc_test::ReadText;
using svc_test::RunToEnd;
using svc_test::TDaemonProcess;
using svc_test::TempRoot;
using svc_test::WriteText;
namespace fs = std::filesystem;

// The embedded engine of this test program, on folders of its own.
void PrepareEngineOnce() {
  static TempRoot folders;
  static const bool prepared = [] {
    FbEngine::PrepareEmbeddedEngine(folders.Path() / "conf", folders.Path() / "lock");
    return true;
  }();
  (void)prepared;
}

class Daemon : public ::testing::Test {
 protected:
  // One installation made by --init for the suite; each test works on a
  // copy of it.
  static void SetUpTestSuite() {
    made_ = new TempRoot;
    WriteText(made_->Path() / "pw", "Админ-пароль1\n");
    init_exit_ = InitInstallation(ORVEN_SERVICE_PROGRAM, made_->Path() / "SERVER", made_->Path() / "pw");
  }
  static void TearDownTestSuite() {
    delete made_;
    made_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(init_exit_, 0);
    fs::copy(made_->Path(), root_.Path(), fs::copy_options::recursive);
    port_ = FreePort();
  }
  void TearDown() override { daemon_.Kill(); }

  fs::path Root() const { return root_.Path() / "SERVER"; }
  std::string Key() const {
    return TIniFile::FromFile((Root() / "QMVparam.ini").string())
        .ReadString(svc_ini::kProtocol, svc_ini::kKey);
  }

  // Starts the daemon and waits until it answers the handshake.
  void StartDaemon() {
    const std::string failed =
        daemon_.Start(ORVEN_SERVICE_PROGRAM, Root(), port_, root_.Path() / "system.ini",
                      [&] { return Link("probe").CheckServerHandshake(); });
    if (!failed.empty()) FAIL() << failed;
  }

  // Sends the signal and waits for the exit code.
  int StopDaemon(int signal) { return daemon_.Stop(signal); }

  TServiceLink Link(const std::string& computer, const std::string& key = "") {
    TServiceLinkSettings s;
    s.port = port_;
    s.protocol_key = key.empty() ? Key() : key;
    s.computer_name = computer;
    s.process_session_id = GetNewId();
    s.limits.connect = 2s;
    s.limits.answer = 5s;
    s.limits.write = 2s;
    return TServiceLink(s);
  }

  static inline TempRoot* made_ = nullptr;
  static inline int init_exit_ = -1;
  TempRoot root_;
  int port_ = 0;
  TDaemonProcess daemon_;
};

TEST_F(Daemon, MainRoadFromHandshakeToStop) {
  StartDaemon();
  TServiceLink a = Link("hosta");
  TServiceLink b = Link("hostb");
  EXPECT_TRUE(a.CheckServerHandshake());

  // The log-in names the settings database; the program opens it.
  const TStartupAnswer login = a.Startup(a.MakeStartupRequest());
  ASSERT_EQ(login.result, TStartupResult::kReady);
  EXPECT_EQ(login.settings_location, (Root() / "KvSVCUA.GDB").string());
  EXPECT_EQ(login.password, "");
  EXPECT_EQ(login.port, "");
  PrepareEngineOnce();
  {
    FbConnectParams p;
    p.location = login.settings_location;
    p.user = login.user;
    FbDatabase db = FbDatabase::Attach(p);
    FbTransaction tr(db);
    FbStatement st(tr, "SELECT PARAMETRSC FROM GLOBALTBL WHERE CODE = 200");
    st.Execute();
    ASSERT_TRUE(st.Fetch());
    EXPECT_EQ(st.Column(0).AsString(), "Y");
    st.Close();
    tr.Commit();
  }

  // Locks: B asking for A's lock learns A's user.
  ASSERT_EQ(b.Startup(b.MakeStartupRequest()).result, TStartupResult::kReady);
  a.SetSessionUser("Іваненко");
  EXPECT_TRUE(a.IsLoggedIn());
  EXPECT_EQ(a.LockProject("PROJECT-1").state, TLockAnswer::TState::kGranted);
  const TLockAnswer held = b.LockProject("PROJECT-1");
  EXPECT_EQ(held.state, TLockAnswer::TState::kHeld);
  EXPECT_EQ(held.holder, "Іваненко");
  b.UnlockProject("PROJECT-1");
  EXPECT_EQ(b.LockProject("PROJECT-1").state, TLockAnswer::TState::kHeld);
  a.UnlockProject("PROJECT-1");
  EXPECT_EQ(b.LockProject("PROJECT-1").state, TLockAnswer::TState::kGranted);

  // Before the first registration pass the list is empty.
  EXPECT_TRUE(a.RegisteredBooks().empty());
  a.Logout();
  EXPECT_FALSE(a.IsLoggedIn());
  EXPECT_THROW(a.LockProject("PROJECT-2"), EInvalid);

  // The port is published; SIGTERM ends the service with 0, its ports
  // written back and its pid file gone.
  const auto published = ReadPublishedService(root_.Path() / "system.ini");
  ASSERT_TRUE(published);
  EXPECT_EQ(published->port, port_);
  EXPECT_TRUE(fs::exists(Root() / "kvbsvczrx.pid"));
  EXPECT_EQ(StopDaemon(SIGTERM), 0);
  EXPECT_FALSE(fs::exists(Root() / "kvbsvczrx.pid"));
  const TIniFile ini = TIniFile::FromFile((Root() / "QMVparam.ini").string());
  EXPECT_EQ(ini.ReadInteger("PORTS", "1", 0), port_);
  EXPECT_EQ(ini.ReadInteger(svc_ini::kProtocol, svc_ini::kFactPort, 0), port_);
  EXPECT_FALSE(a.CheckServerHandshake());
}

TEST_F(Daemon, StatusAndASecondServiceOnTheSameRoot) {
  const std::string status_cmd[] = {ORVEN_SERVICE_PROGRAM, "--root", Root().string(), "--status"};
  EXPECT_EQ(RunToEnd({status_cmd[0], status_cmd[1], status_cmd[2], status_cmd[3]}), 3);
  StartDaemon();
  EXPECT_EQ(RunToEnd({status_cmd[0], status_cmd[1], status_cmd[2], status_cmd[3]}), 0);
  EXPECT_EQ(RunToEnd({ORVEN_SERVICE_PROGRAM, "--root", Root().string(), "--first-port",
                      std::to_string(FreePort())}),
            1);
  EXPECT_EQ(RunToEnd({ORVEN_SERVICE_PROGRAM, "--root", Root().string(), "--init", "--admin-password-file",
                      (root_.Path() / "pw").string()}),
            1)
      << "a second --init leaves the installation alone";
  EXPECT_EQ(StopDaemon(SIGINT), 0);
}

TEST_F(Daemon, PauseContinueAndRescheduleKeepItAnswering) {
  StartDaemon();
  TServiceLink a = Link("hosta");
  for (int sig : {SIGHUP, SIGUSR1, SIGUSR2, SIGHUP}) {
    daemon_.Signal(sig);
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(daemon_.Running()) << "ended on signal " << sig;
    EXPECT_TRUE(a.CheckServerHandshake()) << sig;
  }
  EXPECT_EQ(a.Startup(a.MakeStartupRequest()).result, TStartupResult::kReady);
  EXPECT_EQ(StopDaemon(SIGTERM), 0);
}

TEST_F(Daemon, BrokenPeersHoldUpNobody) {
  StartDaemon();
  TServiceLink a = Link("hosta");
  // One drops mid-frame, one stalls after 3 bytes of its length.
  const int dropper = RawConnect(port_);
  const auto head = EncodeFrameLength(64);
  (void)!::send(dropper, head.data(), 4, MSG_NOSIGNAL);
  (void)!::send(dropper, "abc", 3, MSG_NOSIGNAL);
  ::close(dropper);
  const int staller = RawConnect(port_);
  (void)!::send(staller, head.data(), 3, MSG_NOSIGNAL);
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(a.Startup(a.MakeStartupRequest()).result, TStartupResult::kReady);
  EXPECT_EQ(a.LockProject("P").state, TLockAnswer::TState::kGranted);
  EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
  ::close(staller);
}

TEST_F(Daemon, AKilledServiceIsAnErrorAndARestartedOneAnswers) {
  StartDaemon();
  TServiceLink a = Link("hosta");
  ASSERT_EQ(a.Startup(a.MakeStartupRequest()).result, TStartupResult::kReady);
  daemon_.Kill();
  EXPECT_THROW(a.LockProject("P"), EInvalid);
  EXPECT_THROW(a.Startup(a.MakeStartupRequest()), EInvalid);
  EXPECT_FALSE(a.CheckServerHandshake());
  // The pid file left behind does not keep the next service out.
  StartDaemon();
  // The new service knows nobody: a log-in comes first.
  EXPECT_THROW(a.LockProject("P"), EInvalid);
  ASSERT_EQ(a.Startup(a.MakeStartupRequest()).result, TStartupResult::kReady);
  EXPECT_EQ(a.LockProject("P").state, TLockAnswer::TState::kGranted);
}

TEST_F(Daemon, NoSettingsDatabaseRefusesTheLogInClearly) {
  fs::rename(Root() / "KvSVCUA.GDB", root_.Path() / "moved.gdb");
  StartDaemon();
  TServiceLink a = Link("hosta");
  EXPECT_TRUE(a.CheckServerHandshake());
  try {
    a.Startup(a.MakeStartupRequest());
    ADD_FAILURE() << "the log-in was not refused";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("KvSVCUA.GDB"), std::string::npos) << e.what();
  }
}

TEST_F(Daemon, AWrongKeyIsRefused) {
  StartDaemon();
  TServiceLink wrong = Link("hosta", "NotTheKey1234567");
  EXPECT_FALSE(wrong.CheckServerHandshake());
  EXPECT_THROW(wrong.Startup(wrong.MakeStartupRequest()), EInvalid);

  // What comes back: 123 under the service's key, whatever was sent.
  TMemoryStream request;
  TNetWriter(request).U16(kMainProgramCode).U8(112).Str("FIXED-SESSION-TEXT-0001").Zeros(40);
  TProtocolCipher("NotTheKey1234567").EncipherRequest(request);
  // The session text the service reads from the noise keys its answer.
  std::string session = "NONE";
  {
    TMemoryStream seen(request.View());
    TProtocolCipher(Key()).DecipherRequest(seen);
    TNetReader r(seen);
    try {
      r.U16();
      r.U8();
      if (std::string s = r.RawStr(); !s.empty()) session = s;
    } catch (const EReadError&) {
      // Unreadable: the service's default session text.
    }
  }
  TMyClient client;
  client.Port = port_;
  client.Connect();
  ASSERT_TRUE(client.Send(request));
  TProtocolCipher(Key()).DecipherAnswer(request, session);
  TNetReader r(request);
  r.U16();
  EXPECT_EQ(r.U8(), kAnswerRefused);
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

// The program of a single workstation starts the service of its data
// folder when nothing answers there.
class LocalService : public Daemon {
 protected:
  void TearDown() override {
    // The service outlives its starter: ended here by its pid file.
    std::ifstream pid_file(Root() / "kvbsvczrx.pid");
    pid_t pid = 0;
    if (pid_file >> pid && pid > 0) {
      ::kill(pid, SIGTERM);
      for (int i = 0; i < 100 && ::kill(pid, 0) == 0; ++i) std::this_thread::sleep_for(50ms);
    }
    Daemon::TearDown();
  }
  TLocalServiceOptions Options() const {
    TLocalServiceOptions o;
    o.program = ORVEN_SERVICE_PROGRAM;
    o.probe = 500ms;
    return o;
  }
};

TEST_F(LocalService, StartsTheServiceOnceAndFindsItThen) {
  const TLocalService first = StartLocalService(root_.Path(), Options());
  EXPECT_TRUE(first.started);
  EXPECT_GT(first.port, 0);
  EXPECT_EQ(first.protocol_key, Key());
  const TLocalService second = StartLocalService(root_.Path(), Options());
  EXPECT_FALSE(second.started);
  EXPECT_EQ(second.port, first.port);

  TServiceLinkSettings s;
  s.port = first.port;
  s.protocol_key = first.protocol_key;
  s.computer_name = "hosta";
  s.process_session_id = GetNewId();
  TServiceLink link(s);
  EXPECT_EQ(link.Startup(link.MakeStartupRequest()).result, TStartupResult::kReady);
}

TEST_F(LocalService, ClearErrorsWhenItCannotBeStarted) {
  TLocalServiceOptions no_program = Options();
  no_program.program = root_.Path() / "no-such-program";
  EXPECT_THROW(StartLocalService(root_.Path(), no_program), EInvalid);
  EXPECT_THROW(StartLocalService(root_.Path() / "empty", Options()), EInvalid);
  // A service that ends at its start (its root is not a folder it can use)
  // is reported with its own message.
  WriteText(Root() / "QMVparam.ini",
            SetIniValue(ReadText(Root() / "QMVparam.ini"), "PROTOCOL", "EDITIONS", ","));
  try {
    StartLocalService(root_.Path(), Options());
    ADD_FAILURE() << "started";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("EDITIONS"), std::string::npos) << e.what();
  }
  // A network edition's service runs on the server.
  WriteText(Root() / "QMVparam.ini", "[PROTOCOL]\nKEY=k\n[FIREBIRD]\nMODE=server\n");
  EXPECT_THROW(StartLocalService(root_.Path(), Options()), EInvalid);
}

}  // namespace
}  // namespace orven
