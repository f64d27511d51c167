#include "normbase/controller/db_controller.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/errors.h"
#include "db/tests/db_test_support.h"
#include "model/services/shell_services.h"
#include "normbase/schema/norm_base_schema.h"
#include "platform/fb/fb_statement.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

using db_test::DbMode;

TEST(DBcontrollerConnection, ConnectionStrings) {
  struct Case {
    const char* name;
    TRegisteredBase row;
    TNormConnectSettings settings;
    std::string want;
  };
  auto row = [](std::string ip, std::string nm, std::string port) {
    TRegisteredBase r;
    r.server_ip = std::move(ip);
    r.server_name = std::move(nm);
    r.port = std::move(port);
    r.file_name = "D:\\DB\\N.GDB";
    return r;
  };
  TNormConnectSettings no_port;
  TNormConnectSettings port3050;
  port3050.database_port = "3050";
  TNormConnectSettings network = port3050;
  network.network_mode = true;
  network.server_address = "10.0.0.5";
  const Case cases[] = {
      {"address without port", row("srv", "", ""), no_port, "srv:D:\\DB\\N.GDB"},
      {"port setting", row("srv", "", ""), port3050, "srv/3050:D:\\DB\\N.GDB"},
      {"row's own port", row("srv", "", "3051"), port3050, "srv/3051:D:\\DB\\N.GDB"},
      {"row port unread without setting", row("srv", "", "3051"), no_port, "srv:D:\\DB\\N.GDB"},
      {"server name", row("", "host", ""), no_port, "host:D:\\DB\\N.GDB"},
      {"local", row("", "", ""), no_port, "D:\\DB\\N.GDB"},
      {"network form", row("", "", ""), network, "10.0.0.5/3050:D:\\DB\\N.GDB"},
  };
  for (const auto& c : cases) EXPECT_EQ(TDBcontroller::ConnectionString(c.row, c.settings), c.want) << c.name;
}

// The registered databases in memory: DOMENF rows and HOSTS letters.
class FakeRegistry : public TBaseRegistry {
 public:
  std::vector<TRegisteredBase> ListBases(std::initializer_list<int> dmn_types) override {
    if (fail) throw EInvalid("settings database unreachable");
    std::vector<TRegisteredBase> out;
    for (const auto& r : rows)
      for (int t : dmn_types)
        if (r.dmn_type == t) out.push_back(r);
    return out;
  }
  std::string HostRights(std::string_view group, std::string_view code) override {
    auto it = rights.find(std::string(group) + "/" + std::string(code));
    return it == rights.end() ? "r" : it->second;
  }
  std::string ReadUserFace(std::string_view key) override {
    if (key == "BROKEN") throw EInvalid("no USERSF");
    return key == "INFOREP" ? "1;2" : "  ";
  }
  std::vector<TRegisteredBase> rows;
  std::map<std::string, std::string> rights;
  bool fail = false;
};

// The controller's messages reach the shell's message window.
class TMessageKeepingShell : public TShellServices {
 public:
  explicit TMessageKeepingShell(std::vector<std::string>& into) : into_(into) {}
  void ShowMessage(const std::string& text) override { into_.push_back(text); }

 private:
  std::vector<std::string>& into_;
};

class DBcontrollerTest : public db_test::PrgDbTest {
 protected:
  // A base database of that kind, registered under the code.
  TRegisteredBase& Add(const std::string& code, int kind, int dmn_type = kDmnNormBase, bool create = true) {
    const std::string file = code + ".fdb";
    if (create) {
      FbDatabase db = CreateNormBaseDatabase(Params(file), kind);
      (void)db;
    }
    TRegisteredBase r;
    r.code = code;
    r.name = "База " + code;
    r.alias = code;
    r.kind = kind;
    r.dmn_type = dmn_type;
    r.file_name = FilePath(file);
    registry.rows.push_back(r);
    return registry.rows.back();
  }

  TNormConnectSettings ConnectSettings() const {
    TNormConnectSettings s;
    const auto prg = Settings();
    s.user_name = prg.user_name;
    s.password = prg.password;
    s.network_mode = prg.network_mode;
    s.server_address = prg.server_address;
    s.server_name = prg.server_name;
    s.database_port = prg.database_port;
    s.default_base = default_base;
    return s;
  }

  std::unique_ptr<TDBcontroller> Make() {
    TNormBaseServices services;
    services.connect_settings = [this] { return ConnectSettings(); };
    services.user_group_id = [] { return std::string("G1"); };
    return std::make_unique<TDBcontroller>(services, registry);
  }

  std::vector<std::string> Codes(TDBcontroller& c) {
    std::vector<std::string> out;
    for (int i = 0; i < c.GetBaseCount(); ++i) out.push_back(c.GetBase(i).code);
    return out;
  }

  FakeRegistry registry;
  std::string default_base;
  std::vector<std::string> messages;
  TMessageKeepingShell shell_{messages};
  TShellServicesScope shellScope_{shell_};
};

TEST_P(DBcontrollerTest, ListsTheBasesTheUserMaySee) {
  Add("801012", kKindNormBase);
  Add("701000", kKindNormBase, kDmnNormBase, false);  // a kind-1 code must begin with 8
  Add("802000", kKindNormBase);
  Add("999000", kKindUserCatalog, kDmnNormBaseAlt);
  Add("803000", kKindNormBase, kDmnNormBase, false);
  Add("804000", kKindNormBase);
  Add("805000", kKindNormBase, kDmnReference, false);  // not a normative base
  registry.rights["G1/803000"] = " N ";
  registry.rights["G1/804000"] = "w";
  default_base = "801012";
  auto c = Make();
  c->LoadBaseList();
  EXPECT_TRUE(c->ListLoaded());
  EXPECT_EQ(Codes(*c), (std::vector<std::string>{"801012", "802000", "999000", "804000"}));
  ASSERT_NE(c->DefaultBase(), nullptr);
  EXPECT_EQ(c->DefaultBase()->code, "801012");
  EXPECT_TRUE(c->FindBase802000()->Connected());
  EXPECT_TRUE(c->GetUserCatalogBase()->Connected());
  EXPECT_FALSE(c->GetBase(3).Connected());  // connected on first use
  EXPECT_TRUE(c->GetBase(3).Writable());
  EXPECT_FALSE(c->GetBase(0).Writable());
  EXPECT_TRUE(messages.empty());

  // The base ciphers are keyed on connect, except the user catalog's.
  EXPECT_TRUE(c->FindBase802000()->PriceCipher().IsKeyed());
  EXPECT_TRUE(c->FindBase802000()->RateCipher().IsKeyed());
  EXPECT_FALSE(c->GetUserCatalogBase()->PriceCipher().IsKeyed());

  // The upper-case N hides the base from the list, not from a connect by id,
  // which compares the letter exactly.
  EXPECT_EQ(c->ConnectBaseById("803000"), TBaseConnectState::kListed);
  EXPECT_EQ(c->GetBaseCount(), 5);
  EXPECT_EQ(messages.size(), 1u);  // its file does not exist
  EXPECT_EQ(c->ConnectBaseById("804000"), TBaseConnectState::kConnected);
  EXPECT_EQ(c->ConnectBaseById("700000"), TBaseConnectState::kUnknown);

  EXPECT_EQ(c->FindBase("123456", false)->code, "801012");
  EXPECT_EQ(c->ResolveBaseCode("804000"), "804000");
  EXPECT_EQ(c->GetUserCatalogBaseName(), "База 999000");
  EXPECT_THROW(c->GetBase(5), EInvalid);
  EXPECT_THROW(c->GetBase(-1), EInvalid);
  EXPECT_FALSE(c->NoBaseConnected());
}

TEST_P(DBcontrollerTest, AFailingBaseIsReportedAndTheOthersOpen) {
  Add("801000", kKindNormBase, kDmnNormBase, false);  // registered, file missing
  Add("802000", kKindNormBase);
  Add("806000", kKindNormBase);
  Add("999000", kKindUserCatalog);
  default_base = "801000";
  auto c = Make();
  c->LoadBaseList();
  EXPECT_EQ(Codes(*c), (std::vector<std::string>{"802000", "806000", "999000"}));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("801000"), std::string::npos) << messages[0];
  ASSERT_NE(c->DefaultBase(), nullptr);
  EXPECT_EQ(c->DefaultBase()->code, "802000");

  // A second load changes nothing and reports the base again.
  c->LoadBaseList();
  EXPECT_EQ(Codes(*c), (std::vector<std::string>{"802000", "806000", "999000"}));
  EXPECT_EQ(messages.size(), 2u);
}

TEST_P(DBcontrollerTest, WithoutADefaultTheFirstNormativeBaseConnects) {
  Add("999000", kKindUserCatalog);
  Add("801000", kKindNormBase);
  Add("806000", kKindNormBase);
  auto c = Make();
  c->LoadBaseList();
  ASSERT_NE(c->DefaultBase(), nullptr);
  EXPECT_EQ(c->DefaultBase()->code, "801000");
  EXPECT_FALSE(c->GetBase(2).Connected());
  // An unlisted code falls back to the first connected base, the user
  // catalog here.
  EXPECT_EQ(c->FindBase("123456", true)->code, "999000");
  EXPECT_EQ(c->FindConnectedBase("806000")->code, "806000");
  EXPECT_EQ(c->FindConnectedBase("123456"), nullptr);
}

TEST_P(DBcontrollerTest, NothingConnects) {
  Add("999000", kKindUserCatalog, kDmnNormBase, false);
  Add("801000", kKindNormBase, kDmnNormBase, false);
  auto c = Make();
  c->LoadBaseList();
  EXPECT_EQ(c->DefaultBase(), nullptr);
  EXPECT_TRUE(c->NoBaseConnected());
  EXPECT_EQ(messages.size(), 2u);  // the user catalog and the first normative base
  EXPECT_EQ(c->ResolveBaseCode("801000"), "");
  EXPECT_EQ(messages.size(), 3u);
  EXPECT_EQ(c->GetUserCatalogBaseName(), "Пользовательские нормы");

  registry.fail = true;
  c->LoadBaseList();
  EXPECT_EQ(c->GetBaseCount(), 0);
  EXPECT_FALSE(c->ListLoaded());
  EXPECT_EQ(messages.size(), 4u);
}

TEST_P(DBcontrollerTest, RegionBaseAndMarker) {
  Add("899000", kKindRegion, kDmnRegion);
  Add("802000", kKindNormBase);
  {
    FbDatabase db = FbDatabase::Attach(Params("802000.fdb"));
    db.ExecuteImmediate("INSERT INTO OPTIONS (CODE) VALUES (-100)");
    db.ExecuteImmediate("INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (802, ' Ресурсы ', 1, 2)");
    db.ExecuteImmediate("INSERT INTO LISTBASE (COD, NAME, SEL, IND) VALUES (801, 'Нормы', 0, 1)");
  }
  auto c = Make();
  c->OpenDatabases();
  EXPECT_TRUE(c->RegionBase().Connected());
  EXPECT_TRUE(c->RegionBase().Writable());
  EXPECT_TRUE(c->RegionBase().PriceCipher().IsKeyed());
  TdmNDI* res = c->FindBase802000();
  EXPECT_TRUE(res->MarkerFlag());
  ASSERT_EQ(res->ListBase().size(), 2u);
  EXPECT_EQ(res->ListBase()[0].code, 801);
  EXPECT_EQ(res->ListBase()[1].name, "Ресурсы");
  EXPECT_TRUE(res->ListBase()[1].selected);
  EXPECT_FALSE(c->RegionBase().MarkerFlag());
}

TEST_P(DBcontrollerTest, UserCatalogBooksFollowTheCatalogsAndRights) {
  Add("999000", kKindUserCatalog);
  {
    FbDatabase db = FbDatabase::Attach(Params("999000.fdb"));
    db.ExecuteImmediate(
        "INSERT INTO PRICECATALOG (ID, TPBOOK, NAMEU, DELETED_ON) VALUES (45000000, 21, 'Петров', 0)");
    db.ExecuteImmediate(
        "INSERT INTO PRICECATALOG (ID, TPBOOK, NAMEU, DELETED_ON) VALUES (45100000, 21, 'Петров', 1)");
  }
  auto c = Make();
  c->LoadBaseList();
  TdmNDI* user = c->GetUserCatalogBase();
  ASSERT_NE(user, nullptr);
  const TListBook* book = user->FindBook("МОЙ-1", 450);
  ASSERT_NE(book, nullptr);
  EXPECT_EQ(book->book_type, 21);
  EXPECT_EQ(user->FindBook("МОЙ-1", 451), nullptr);  // deleted
  EXPECT_EQ(user->FindBook("МОЙ-1", 452), nullptr);  // unknown
}

INSTANTIATE_TEST_SUITE_P(Modes, DBcontrollerTest, ::testing::Values(DbMode::kEmbedded, DbMode::kServer),
                         db_test::ModeName);

TEST(DBcontrollerResources, BuiltInResources) {
  FakeRegistry registry;
  TDBcontroller c(TNormBaseServices{}, registry);
  ASSERT_EQ(c.StandardResources().size(), 10u);
  const TIBResurs* other = c.FindStandardResource("6237");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetNameText(0), "Прочие материалы");
  EXPECT_EQ(other->GetNameText(1), "Інші матеріали");
  EXPECT_EQ(other->name, "<ru value=\"Прочие материалы\"/> <ua  value=\"Інші матеріали\"/>");
  EXPECT_EQ(other->unit, "<ru value=\"грн\"/><ua value=\"грн\"/>");
  EXPECT_EQ(c.FindStandardResource("06237"), nullptr);
  std::vector<std::string> codes;
  for (const auto& r : c.StandardResources()) codes.push_back(r.code);
  EXPECT_EQ(codes, (std::vector<std::string>{"3", "5", "6", "7", "9", "10", "11", "712", "6237", "6238"}));
  EXPECT_EQ(c.ReadUserFace("INFOREP"), "1;2");
  EXPECT_EQ(c.ReadUserFace("BLANK"), "");
  EXPECT_EQ(c.ReadUserFace("BROKEN"), "");
}

TEST(NormBaseSchema, CatalogTableNamesComeFromCheckedNumbers) {
  EXPECT_EQ(CatalogTableName('S', 401), "S0401");
  EXPECT_EQ(CatalogTableName('P', 899), "P0899");
  EXPECT_EQ(CatalogTableName('B', 0), "B0000");
  EXPECT_THROW(CatalogTableName('S', -1), EInvalid);
  EXPECT_EQ(CatalogTableName('S', 12345), "S12345");
  EXPECT_THROW(CatalogTableName('S', 100001), EInvalid);
  EXPECT_THROW(CatalogTableName('X', 401), EInvalid);
}

}  // namespace
}  // namespace orven
