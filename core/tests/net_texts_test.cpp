#include "core/net/net_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

namespace orven {
namespace {

// Each case installs the language it needs through the settings' scope;
// the default (Ukrainian) comes back when the scope ends.
class NetTexts : public ::testing::Test {};

TEST_F(NetTexts, InterfaceLanguagePicksTheForm) {
  struct Case {
    int language;
    const char* expected;
  };
  for (const Case& c :
       {Case{0, "Служба /srv не ответила (тайм-аут)"}, Case{1, "Служба /srv не відповіла (тайм-аут)"}}) {
    TNetTextSettings settings{c.language};
    const TNetTextSettingsScope scope(settings);
    EXPECT_EQ(NetFormat("Служба %1 не ответила (%2)", {"/srv", "тайм-аут"}), c.expected);
  }
  EXPECT_EQ(NetText("Текст, которого нет в таблице"), "Текст, которого нет в таблице");
}

TEST_F(NetTexts, RefusalsFromTheWireAreShownInTheClientsLanguage) {
  const std::string wire = NetFormatRussian("У службы нет базы пользователей %1 (%2): установка не завершена",
                                            {"KvSVCUA.GDB", "/srv/kvb"});
  EXPECT_EQ(NetTranslate(wire),
            "У служби немає бази користувачів KvSVCUA.GDB (/srv/kvb): встановлення не завершено");
  EXPECT_EQ(NetTranslate("Редакция не обслуживается"), "Редакція не обслуговується");
  EXPECT_EQ(NetTranslate("Незнакомая причина"), "Незнакомая причина");
  TNetTextSettings russian{0};
  {
    const TNetTextSettingsScope scope(russian);
    EXPECT_EQ(NetTranslate(wire), wire);
  }
  EXPECT_EQ(NetTextLanguage(), 1);
}

// Every Russian text the service and its client raise has its pair: the
// sources are read, so a text added without one fails here.
TEST_F(NetTexts, EveryTextOfTheAreaHasItsUkrainianPair) {
  const std::regex call(R"re((NetText|NetFormat|NetFormatRussian|ERefused\{)\(?\s*"((?:[^"\\]|\\.)*)")re");
  int seen = 0;
  for (const char* file :
       {"core/net/local_service.cpp", "core/net/my_client.cpp", "core/net/net_fields.cpp",
        "core/net/protocol_cipher.cpp", "core/net/service_link.cpp", "core/net/tcp_connection.cpp",
        "service/service_requests.cpp", "service/daemon_options.cpp", "service/main.cpp",
        "service/peer_filter.cpp", "service/scheduler.cpp", "service/service_core.cpp",
        "service/service_settings.cpp"}) {
    std::ifstream in(std::filesystem::path(ORVEN_TEST_DATA_DIR).parent_path().parent_path().parent_path() /
                     file);
    ASSERT_TRUE(in) << file;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
      std::string russian = (*it)[2];
      for (auto at = russian.find("\\\""); at != std::string::npos; at = russian.find("\\\"", at))
        russian.replace(at, 2, "\"");
      ++seen;
      EXPECT_TRUE(HasNetText(russian)) << file << ": " << russian;
    }
  }
  EXPECT_GT(seen, 0);
}

}  // namespace
}  // namespace orven
