#include "service/service_requests.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/ids/new_id.h"
#include "core/net/net_fields.h"
#include "core/net/protocol.h"
#include "core/net/protocol_cipher.h"
#include "service/service_core.h"
#include "service/tests/service_test_support.h"

namespace orven {
namespace {

using svc_test::TempRoot;
using svc_test::WriteText;

constexpr const char* kKey = "K3yOfTheProtocol";
constexpr const char* kAccess = "Acc3ssC0de0123456";

// A client id as a run has it: a GUID text (shorter ones are not read as
// the optional trailing id).
std::string Id(const std::string& tail) {
  return "00000000-0000-0000-0000-" + std::string(12 - tail.size(), '0') + tail;
}

struct Answer {
  bool empty = true;
  std::uint16_t program = 0;
  std::uint8_t code = 0;
  std::string session;
  TMemoryStream rest;  // behind the session text
};

// The request handler of a service on a temporary root, asked the way the
// program asks, without a port in between.
class ServiceRequests : public ::testing::Test {
 protected:
  void SetUp() override { Start(""); }

  void Start(const std::string& firebird_section, bool with_database = true, bool start_work = true) {
    service_.reset();
    WriteText(root_.Path() / "QMVparam.ini",
              std::string("[PROTOCOL]\nKEY=") + kKey + "\nACCESSCODE=" + kAccess +
                  "\nEDITIONS=S\n[FIREBIRD]\n" +
                  (firebird_section.empty() ? "MODE=embedded\n" : firebird_section));
    std::error_code ec;
    std::filesystem::remove(Database(), ec);
    if (with_database) WriteText(Database(), "database");
    WriteText(root_.Path() / "Des" / "Smeta.DES", "des bytes");
    WriteText(root_.Path() / "secret.DES", "outside Des");
    TServiceOptions o;
    o.root = root_.Path();
    service_ = std::make_unique<TKVBServiceZRX>(o);
    service_->SetupWithoutPorts();
    if (start_work) service_->StartWork();
  }

  std::filesystem::path Database() const { return root_.Path() / "KvSVCUA.GDB"; }

  Answer Ask(std::uint8_t code, const std::function<void(TNetWriter&)>& args,
             const std::string& peer = "127.0.0.1", std::uint16_t program = kMainProgramCode,
             const std::string& key = kKey) {
    const std::string session = GetNewId();
    TMemoryStream buffer;
    TNetWriter w(buffer);
    w.U16(program).U8(code).Str(session);
    if (args) args(w);
    const TProtocolCipher cipher(key);
    cipher.EncipherRequest(buffer);
    HandleServiceRequest(*service_, buffer, "127.0.0.1", peer);
    Answer a;
    if (buffer.Size() == 0) return a;
    a.empty = false;
    TProtocolCipher(kKey).DecipherAnswer(buffer, session);
    TNetReader r(buffer);
    a.program = r.U16();
    a.code = r.U8();
    a.session = r.RawStr();
    EXPECT_EQ(a.session, session);
    const auto rest = buffer.View().substr(static_cast<std::size_t>(buffer.Position()));
    a.rest.WriteBuffer(rest.data(), rest.size());
    a.rest.SetPosition(0);
    return a;
  }

  Answer Login(const std::string& client, const std::string& run, double time = 45000.5,
               const std::string& needed = "10 червня 2022 р.") {
    return Ask(112, [&](TNetWriter& w) {
      w.I32(1).I32(26).Double(time).Str(client).Str(needed).I32(0).Str("10.0.0.1").Str(run).I32(4242);
    });
  }

  // A request of a logged-in client: the client text, then `middle`, then
  // the client id.
  Answer AskAs(std::uint8_t code, const std::string& run, const std::function<void(TNetWriter&)>& middle,
               const std::string& peer = "127.0.0.1") {
    return Ask(
        code,
        [&](TNetWriter& w) {
          if (middle) middle(w);
          w.Str(run);
        },
        peer);
  }

  TempRoot root_;
  std::unique_ptr<TKVBServiceZRX> service_;
};

TEST_F(ServiceRequests, HandshakeAnswersAnyProgramWithoutASession) {
  for (std::uint16_t program : {kMainProgramCode, MakeProgramCode('Q', 6), std::uint16_t{0}}) {
    const Answer a = Ask(
        144, [](TNetWriter& w) { w.Str("host"); }, "127.0.0.1", program);
    EXPECT_EQ(a.code, 144) << program;
    EXPECT_EQ(a.program, kMainProgramCode);
  }
}

TEST_F(ServiceRequests, OnlyTheHandshakeIsAnsweredBeforeTheQueue) {
  // The first step answers the handshake itself; any other request is left
  // deciphered for its turn.
  const auto first_step = [&](std::uint8_t code) {
    TMemoryStream buffer;
    TNetWriter w(buffer);
    w.U16(kMainProgramCode).U8(code).Str(GetNewId()).Str("host");
    TProtocolCipher(kKey).EncipherRequest(buffer);
    const bool answered = AnswerBeforeQueue(*service_, buffer, "127.0.0.1", "127.0.0.1");
    buffer.SetPosition(0);
    return std::make_pair(answered, answered || buffer.Size() < 3 ? -1 : int{buffer.Memory()[2]});
  };
  EXPECT_EQ(first_step(144), std::make_pair(true, -1));
  for (std::uint8_t code : {112, 113, 126, 127, 151})
    EXPECT_EQ(first_step(code), std::make_pair(false, int{code}));
}

TEST_F(ServiceRequests, LoginAnswersTheSettingsDatabaseOfAWorkstation) {
  const Answer a = Login("host[10.0.0.1]", Id("1"));
  ASSERT_EQ(a.code, kAnswerData);
  TMemoryStream rest(a.rest.View());
  TNetReader r(rest);
  EXPECT_EQ(r.Double(), 45000.5);
  EXPECT_EQ(r.Str(), "host[10.0.0.1]");
  EXPECT_EQ(r.Str(), Database().string());
  EXPECT_EQ(r.Str(), "") << "no password on the embedded engine";
  EXPECT_EQ(r.Str(), "SYSDBA");
  for (int i = 0; i < 30; ++i) EXPECT_EQ(r.U8(), 0);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.Str(), "");
  EXPECT_EQ(r.I16(), 0);
  // Only the enciphering's padding follows (zeros, then 8 bytes of the
  // outer padding that read as noise): no port text.
  const auto tail = rest.View().substr(static_cast<std::size_t>(rest.Position()));
  ASSERT_GE(tail.size(), 9u);
  EXPECT_EQ(tail.substr(0, tail.size() - 8).find_first_not_of('\0'), std::string_view::npos);
}

TEST_F(ServiceRequests, ALoginRightAfterTheSetUpIsServed) {
  // The ports answer from the set-up on, before the work has started.
  Start("", true, false);
  EXPECT_EQ(Login("host[10.0.0.1]", Id("1")).code, kAnswerData);
}

TEST_F(ServiceRequests, LoginOfANetworkEditionNamesTheAddressReachedAndThePort) {
  Start("MODE=server\nUSERNAME=KVBSVC\nPASSWORD=GeneratedPw\nPORT=3051\n");
  const Answer a = Login("host[10.0.0.1]", Id("1"));
  ASSERT_EQ(a.code, kAnswerData);
  TMemoryStream rest(a.rest.View());
  TNetReader r(rest);
  r.Double();
  r.Str();
  EXPECT_EQ(r.Str(), "127.0.0.1:" + Database().string());
  EXPECT_EQ(r.Str(), "GeneratedPw");
  EXPECT_EQ(r.Str(), "KVBSVC");
  r.Skip(30);
  for (int i = 0; i < 5; ++i) r.Str();
  r.I16();
  EXPECT_EQ(r.Str(), "PORt=3051");
}

TEST_F(ServiceRequests, LoginAnswers) {
  const struct {
    const char* what;
    std::string needed;
    bool maintenance;
    bool database;
    std::uint8_t code;
  } cases[] = {
      {"ready", "10 червня 2022 р.", false, true, kAnswerData},
      {"later edition needed", "1 січня 2099 р.", false, true, kAnswerTooOld},
      {"unreadable edition", "скоро", false, true, kAnswerData},
      {"maintenance", "10 червня 2022 р.", true, true, kAnswerMaintenance},
      {"no settings database", "10 червня 2022 р.", false, false, kAnswerRefused},
  };
  for (const auto& c : cases) {
    Start("", c.database);
    service_->SetMaintenanceActive(c.maintenance);
    const Answer a = Login("host[10.0.0.1]", Id("1"), 45000.5, c.needed);
    EXPECT_EQ(a.code, c.code) << c.what;
    if (c.code == kAnswerTooOld) {
      TNetReader r(const_cast<TMemoryStream&>(a.rest));
      EXPECT_EQ(r.Double(), 45000.5) << c.what;
      EXPECT_EQ(r.Str(), "host[10.0.0.1]") << c.what;
    }
    if (!c.database) {
      TNetReader r(const_cast<TMemoryStream&>(a.rest));
      EXPECT_NE(r.Str().find("KvSVCUA.GDB"), std::string::npos) << c.what;
    }
    // Only a login that was answered 116 opens a session.
    const Answer is = AskAs(114, Id("1"), [](TNetWriter& w) { w.Str("host[10.0.0.1]"); });
    EXPECT_EQ(is.code, c.code == kAnswerData ? 114 : kAnswerRefused) << c.what;
  }
}

TEST_F(ServiceRequests, DataRequestsNeedALoggedInClient) {
  const auto client = [](TNetWriter& w) { w.Str("host[10.0.0.1]"); };
  const auto lock_args = [](TNetWriter& w) { w.Str("host[10.0.0.1]").Str("PROJECT-1"); };
  const struct {
    const char* what;
    std::uint8_t code;
    std::function<void(TNetWriter&)> middle;
    std::uint8_t answered;
  } cases[] = {
      {"101 locations", 101, nullptr, kAnswerData},
      {"114 is connected", 114, client, 114},
      {"126 lock", 126, lock_args, 126},
      {"127 unlock", 127, lock_args, 127},
      {"128 user text", 128, [](TNetWriter& w) { w.Str("host").Str("Иванов"); }, 128},
      {"137 texts", 137, nullptr, 137},
      {"146 description files", 146, [](TNetWriter& w) { w.Str("*"); }, 146},
      {"150 registered books", 150, nullptr, 150},
  };
  for (const auto& c : cases) EXPECT_EQ(AskAs(c.code, Id("X"), c.middle).code, kAnswerRefused) << c.what;
  ASSERT_EQ(Login("host[10.0.0.1]", Id("X")).code, kAnswerData);
  for (const auto& c : cases) EXPECT_EQ(AskAs(c.code, Id("X"), c.middle).code, c.answered) << c.what;
  // Another run's id is no session.
  EXPECT_EQ(AskAs(126, Id("Y"), lock_args).code, kAnswerRefused);
  // 113 ends the session.
  EXPECT_EQ(AskAs(113, Id("X"), client).code, 113);
  EXPECT_EQ(AskAs(114, Id("X"), client).code, kAnswerRefused);
}

TEST_F(ServiceRequests, PortReleaseAndMaintenanceOnlyFromThisComputer) {
  ASSERT_EQ(Login("host[10.0.0.1]", Id("X")).code, kAnswerData);
  const auto port = [](TNetWriter& w) { w.Str("40000").Str(""); };
  const auto tasks = [](TNetWriter& w) { w.Str("").Str(""); };
  EXPECT_EQ(AskAs(129, Id("X"), port, "192.168.1.5").code, kAnswerRefused);
  EXPECT_EQ(AskAs(151, Id("X"), tasks, "192.168.1.5").code, kAnswerRefused);
  EXPECT_EQ(AskAs(129, Id("X"), port, "127.0.0.1").code, 129);
  EXPECT_EQ(AskAs(151, Id("X"), tasks, "127.0.0.1").code, 151);
}

TEST_F(ServiceRequests, MaintenanceAtOnceRunsBesideTheRequests) {
  ASSERT_EQ(Login("host[10.0.0.1]", Id("X")).code, kAnswerData);
  const auto list = [](const char* text) { return [text](TNetWriter& w) { w.Str(text).Str(""); }; };
  EXPECT_EQ(AskAs(151, Id("X"), list("x"), "127.0.0.1").code, kAnswerRefused);
  // The run happens on the scheduler's thread: the answer does not wait
  // for it, and the run leaves its log (here a run-level error: the
  // settings database of this fixture is no database).
  EXPECT_EQ(AskAs(151, Id("X"), list("1"), "127.0.0.1").code, 151);
  const auto log_folder = root_.Path() / "DATA" / "BASE_LOG";
  for (int i = 0; i < 400 && (!std::filesystem::exists(log_folder) || std::filesystem::is_empty(log_folder) ||
                              service_->Scheduler().Busy());
       ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(std::filesystem::exists(log_folder));
  EXPECT_FALSE(std::filesystem::is_empty(log_folder));
  EXPECT_FALSE(service_->MaintenanceActive());
  EXPECT_EQ(Login("host[10.0.0.1]", Id("X")).code, kAnswerData);
}

TEST_F(ServiceRequests, ALoginReplacesTheEntryOfTheSameClientText) {
  ASSERT_EQ(Login("host[10.0.0.1]", Id("OLD")).code, kAnswerData);
  ASSERT_EQ(Login("HOST[10.0.0.1]", Id("NEW")).code, kAnswerData);
  const auto client = [](TNetWriter& w) { w.Str("host[10.0.0.1]"); };
  EXPECT_EQ(AskAs(114, Id("OLD"), client).code, kAnswerRefused);
  EXPECT_EQ(AskAs(114, Id("NEW"), client).code, 114);
}

TEST_F(ServiceRequests, LocksAnswerTheHolderAndFreeOnlyTheRequestersOwn) {
  ASSERT_EQ(Login("hostA[10.0.0.1]", Id("A")).code, kAnswerData);
  ASSERT_EQ(Login("hostB[10.0.0.2]", Id("B")).code, kAnswerData);
  ASSERT_EQ(AskAs(128, Id("A"), [](TNetWriter& w) { w.Str("hostA").Str("Иванов"); }).code, 128);
  const auto on = [](const char* host) { return [host](TNetWriter& w) { w.Str(host).Str("PROJECT-1"); }; };

  Answer a = AskAs(126, Id("A"), on("hostA"));
  EXPECT_EQ(a.code, 126);
  Answer b = AskAs(126, Id("B"), on("hostB"));
  EXPECT_EQ(b.code, kAnswerHeld);
  EXPECT_EQ(NetStrFromStream(b.rest), "Иванов");
  // B cannot free A's lock.
  EXPECT_EQ(AskAs(127, Id("B"), on("hostB")).code, 127);
  EXPECT_EQ(AskAs(126, Id("B"), on("hostB")).code, kAnswerHeld);
  // A frees it; B takes it.
  EXPECT_EQ(AskAs(127, Id("A"), on("hostA")).code, 127);
  EXPECT_EQ(AskAs(126, Id("B"), on("hostB")).code, 126);
}

TEST_F(ServiceRequests, DescriptionFilesStayInsideDes) {
  ASSERT_EQ(Login("host[10.0.0.1]", Id("X")).code, kAnswerData);
  const struct {
    std::string name;
    std::int32_t count;
  } cases[] = {
      {"Smeta", 1}, {"SMETA", 1}, {"*", 1}, {"../secret", 0}, {"..", 0}, {"/etc/passwd", 0}, {"", 0},
  };
  for (const auto& c : cases) {
    Answer a = AskAs(146, Id("X"), [&](TNetWriter& w) { w.Str(c.name); });
    ASSERT_EQ(a.code, 146) << c.name;
    TNetReader r(a.rest);
    EXPECT_EQ(r.I32(), c.count) << c.name;
    if (c.count == 1) {
      EXPECT_EQ(r.Str(), "Smeta.DES");
      EXPECT_EQ(r.I32(), 9);
    }
  }
}

TEST_F(ServiceRequests, SettingsClientNeedsTheAccessCode) {
  const auto ask = [&](const std::string& code) {
    return Ask(
        112, [&](TNetWriter& w) { w.Str("tool[10.0.0.9]").Str(code).I32(0).I32(0); }, "127.0.0.1",
        MakeProgramCode('S', kKindSettingsClient));
  };
  EXPECT_EQ(ask("wrong").code, kAnswerTooOld);
  EXPECT_EQ(ask("").code, kAnswerTooOld);
  Answer a = ask(kAccess);
  ASSERT_EQ(a.code, kAnswerData);
  EXPECT_EQ(NetStrFromStream(a.rest), Database().string());
}

TEST_F(ServiceRequests, DamagedRequestsAreRefusedNeverEchoed) {
  // A request cut after its header, an edition not served, an unknown code.
  EXPECT_EQ(Ask(112, nullptr).code, kAnswerRefused);
  EXPECT_EQ(Ask(126, nullptr, "127.0.0.1", MakeProgramCode('Q', kKindMainProgram)).code, kAnswerRefused);
  EXPECT_EQ(Ask(77, nullptr).code, kAnswerRefused);
  // Under another key the request reads as noise: whatever comes back, it
  // is never the deciphered request.
  const std::string session = GetNewId();
  TMemoryStream buffer;
  TNetWriter(buffer).U16(kMainProgramCode).U8(112).Str(session).Str("SECRET-PAYLOAD");
  TProtocolCipher("AnotherKey123456").EncipherRequest(buffer);
  const std::string sent = buffer.ToString();
  HandleServiceRequest(*service_, buffer, "127.0.0.1", "127.0.0.1");
  EXPECT_NE(buffer.ToString(), sent);
  TMemoryStream plain(buffer.View());
  TProtocolCipher(kKey).DecipherRequest(plain);
  EXPECT_EQ(plain.View().find("SECRET-PAYLOAD"), std::string_view::npos);
  // A frame that is not a whole number of blocks.
  TMemoryStream odd(std::string("abc"));
  HandleServiceRequest(*service_, odd, "127.0.0.1", "127.0.0.1");
  EXPECT_EQ(odd.View().find("abc"), std::string_view::npos);
}

}  // namespace
}  // namespace orven
