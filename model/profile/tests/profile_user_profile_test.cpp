#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <pugixml.hpp>
#include <stdexcept>

#include "core/errors.h"
#include "model/profile/personal.h"
#include "model/profile/profile_secret.h"
#include "model/profile/profile_services.h"
#include "model/profile/user_profile.h"
#include "model/profile/user_settings_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

// The settings database and the platform as the profile sees them.
class TFakeServices : public TProfileServices {
 public:
  bool has_database = true;
  bool fail_reads = false;
  bool remote = false;
  int ppi = 96;
  std::optional<std::string> role_rights;
  std::map<std::pair<std::string, int>, std::string> rows;  // USERSF
  std::vector<std::string> written_keys;
  std::map<std::string, std::string> contacts;        // USERSF without VERSION
  std::map<std::string, std::string> user_names;      // USERS.NAMEV
  std::map<std::string, std::string> user_passwords;  // USERS.PSW
  std::map<std::string, std::string> blobs;           // OPTIONS.OPT2
  fs::path program;
  fs::path documents;

  bool HasSettingsDatabase() const override { return has_database; }
  std::optional<std::string> ReadUserFaceRow(std::string_view key, int version) override {
    if (fail_reads) throw std::runtime_error("connection lost");
    const auto it = rows.find({std::string(key), version});
    return it == rows.end() ? std::nullopt : std::optional(it->second);
  }
  void WriteUserFaceRow(std::string_view key, int version, std::string_view text) override {
    rows[{std::string(key), version}] = std::string(text);
    written_keys.emplace_back(key);
  }
  std::optional<std::string> ReadContactRow(std::string_view key) override {
    const auto it = contacts.find(std::string(key));
    return it == contacts.end() ? std::nullopt : std::optional(it->second);
  }
  void WriteContactRow(std::string_view key, std::string_view text) override {
    contacts[std::string(key)] = std::string(text);
  }
  std::optional<std::string> ReadUserDisplayName(std::string_view nameu) override {
    const auto it = user_names.find(std::string(nameu));
    return it == user_names.end() ? std::nullopt : std::optional(it->second);
  }
  void UpdateUserRow(std::string_view nameu, std::string_view namev, const std::string* hash) override {
    user_names[std::string(nameu)] = std::string(namev);
    if (hash != nullptr) user_passwords[std::string(nameu)] = *hash;
  }
  std::optional<std::string> ReadOptionsBlob(std::string_view nameu, int version) override {
    if (fail_reads) throw std::runtime_error("connection lost");
    const auto it = blobs.find(std::string(nameu) + "/" + std::to_string(version));
    return it == blobs.end() ? std::nullopt : std::optional(it->second);
  }
  void WriteOptionsBlob(std::string_view nameu, int version, std::string_view blob) override {
    blobs[std::string(nameu) + "/" + std::to_string(version)] = std::string(blob);
  }
  std::optional<std::string> CurrentRoleRights(std::string_view) const override { return role_rights; }
  bool IsRemoteDesktop() const override { return remote; }
  int ScreenPixelsPerInch() const override { return ppi; }
  std::string PlatformUserName() const override { return "ivan"; }
  std::string DocumentsFolder() const override { return documents.string(); }
  std::string ProgramPath() const override { return (program / "orvenua8").string(); }
};

class UserProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("orven_profile_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    services_.program = root_ / "bin";
    services_.documents = root_ / "docs";
    fs::create_directories(services_.program);
    fs::create_directories(services_.documents);
    // The installation key of each test lives in the test's own folder.
    ::setenv(kConfigDirVariable, (root_ / "config").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv(kConfigDirVariable);
    fs::remove_all(root_);
  }

  static pugi::xml_node Sostav(pugi::xml_document& doc, const std::string& text) {
    EXPECT_TRUE(doc.load_string(text.c_str()));
    return doc.child("USERFACE").child("SOSTAV");
  }

  fs::path root_;
  TFakeServices services_;
  TProfileServicesScope servicesScope_{services_};
};

// --- defaults -----------------------------------------------------------------

TEST(UserProfileDefaults, StartUpValues) {
  const TUserProfile p;
  EXPECT_TRUE(p.Privedenie);
  EXPECT_TRUE(p.FCalckBeforeSave);
  EXPECT_TRUE(p.FGetRSS);
  EXPECT_TRUE(p.FIamCool);
  EXPECT_TRUE(p.ShowGrid && p.fShowGrid && p.LikeLook);
  EXPECT_FALSE(p.ShowFooterNew || p.LikeDark || p.AutoClc || p.FGlobalCanUseClassifiers);
  EXPECT_TRUE(p.FGlobalshowexcell);
  EXPECT_EQ(p.AutoSaveFlag, 0);
  EXPECT_EQ(p.PageSizeRascenok, 25);
  EXPECT_FALSE(p.chAvtoDoc);
  EXPECT_EQ(p.ThreadCount, 1);
  EXPECT_EQ(p.LineGridCount, 3);
  EXPECT_TRUE(p.SaveReservOnOpen);
  EXPECT_EQ(p.DefaultLanguage, 1);
  EXPECT_EQ(p.InterfaceLang, 1);
  EXPECT_EQ(p.FGlobalSaveDeletedMax, 30);
  EXPECT_EQ(p.Grids.vDefFontSize, 9);
  EXPECT_EQ(p.Grids.ProjSplitter1, -1);
  EXPECT_EQ(p.Grids.ProjSplitter2, -2);
  EXPECT_EQ(p.Grids.RzSplitter3Position, 0);
  EXPECT_EQ(p.Grids.RzSplitter3PositionC, 0);
  EXPECT_TRUE(p.AutoUpdate);
  EXPECT_EQ(p.Proxy, TProxyParams{});
  EXPECT_EQ(p.GrdColorNotSumm, 0x00000080u);
  EXPECT_EQ(p.GrdColorNotSummBk, 0x00F0FBFFu);
  EXPECT_EQ(p.GrdColor1stLevelBK, 0x00F2E4D7u);
  EXPECT_EQ(p.GrdColor1stLevelFG, 0u);
  EXPECT_EQ(p.GrdColorFromArhivBK, 0x00C0DCC0u);
  EXPECT_EQ(p.GrdColorFromArhiv, 0u);
  EXPECT_TRUE(p.FLGKRV.empty() && p.FPSWKRV.empty() && p.tokenuser.empty() && p.VchasnoToken.empty() &&
              p.TarquelToken.empty() && p.Grids.psCustomGreedRasc.empty());
}

TEST(UserProfileDefaults, ColourTableOfRateItemRows) {
  const auto& c = DefaultColorRasc();
  const std::uint32_t expected[kColorRascCount] = {
      0x00800000, 0xFF000018, 0x00008000, 0xFF000018, 0xFF000008, 0xFF000005, 0xFF000008,
      0xFF000005, 0x00000080, 0xFF000005, 0x00800000, 0xFF000005, 0x00A4A0A0, 0xFF000005,
      0xFF000017, 0xFF000018, 0xFF000008, 0xFF000005, 0xFF000008, 0xFF000005, 0xFF000008,
      0xFF000005, 0xFF000008, 0xFF000005, 0xFF000008, 0xFF000005, 0xFF000008, 0xFF000005,
      0x00A4A0A0, 0xFF000005, 0x0000FFFF, 0x00000080, 0x00000080, 0x1FFFFFFF};
  for (int i = 0; i < kColorRascCount; ++i) EXPECT_EQ(c[i], expected[i]) << i;
  EXPECT_EQ(TUserProfile().ColorRasc, c);
}

TEST(ProfileColorText, StoredFormAndReading) {
  const struct {
    std::uint32_t color;
    const char* text;
  } cases[] = {
      {0x00000080, "$00000080"}, {0xFF000018, "$FF000018"}, {0x1FFFFFFF, "$1FFFFFFF"}, {0, "$00000000"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ColorToText(c.color), c.text);
    EXPECT_EQ(ColorFromText(c.text, 7), c.color);
  }
  EXPECT_EQ(ColorFromText("$ff000018", 7), 0xFF000018u);
  EXPECT_EQ(ColorFromText("128", 7), 128u);
  EXPECT_EQ(ColorFromText("-16777192", 7), 0xFF000018u);
  EXPECT_EQ(ColorFromText("0x80", 7), 0x80u);
  for (const char* bad : {"", "$", "$1FFFFFFFF", "red", "12x", "$-1", "99999999999"})
    EXPECT_EQ(ColorFromText(bad, 7), 7u) << bad;
}

// --- main profile text ---------------------------------------------------------

TEST_F(UserProfileTest, MainProfileLayout) {
  TUserProfile p;
  p.ReportTitleLine = "ОРВЕН 8";
  p.DefaultRegion = {12, 4, "BASE-1", "Київ", "Зона 1"};
  const std::string text = BuildUserFaceXml("ivan", p);
  EXPECT_NE(text.find("encoding=\"windows-1251\""), std::string::npos);
  pugi::xml_document doc;
  const pugi::xml_node s = Sostav(doc, text);
  ASSERT_TRUE(s);
  EXPECT_STREQ(doc.child("USERFACE").attribute("FROM").value(), "ОРВЕН 8");
  std::vector<std::string> names;
  for (const auto a : s.attributes()) names.emplace_back(a.name());
  const std::vector<std::string> expected = {"LV",
                                             "Privedenie",
                                             "FCalckBeforeSave",
                                             "FGetRSS",
                                             "FIamCool",
                                             "FArhivOverLoads",
                                             "FDocumentsOverload",
                                             "ShowGrid",
                                             "fShowGrid",
                                             "LikeLook",
                                             "ShowFooterNew",
                                             "LikeDark",
                                             "AutoClc",
                                             "FGlobalCanUseClassifiers",
                                             "FGlobalshowexcell",
                                             "AutoSaveFlag",
                                             "PageSizeRascenok",
                                             "chAvtoDoc",
                                             "ThreadCount",
                                             "LineGridCount",
                                             "SaveReservOnOpen",
                                             "DefaultLanguage",
                                             "InterfaceLang",
                                             "DefBaseId",
                                             "DefZone",
                                             "fLastRegionByUser",
                                             "SetSmtStr",
                                             "SetInvStr",
                                             "SetTndStr",
                                             "FIsShownBuild",
                                             "GrdColorNotSumm",
                                             "GrdColorNotSummBk",
                                             "GrdColor1stLevelBK",
                                             "GrdColor1stLevelFG",
                                             "GrdColorFromArhivBK",
                                             "GrdColorFromArhiv",
                                             "ShowStatus"};
  EXPECT_EQ(names, expected);
  EXPECT_STREQ(s.attribute("LV").value(), "1");
  EXPECT_STREQ(s.attribute("Privedenie").value(), "1");
  EXPECT_STREQ(s.attribute("ShowFooterNew").value(), "0");
  EXPECT_STREQ(s.attribute("PageSizeRascenok").value(), "25");
  EXPECT_STREQ(s.attribute("GrdColorNotSumm").value(), "$00000080");
  EXPECT_STREQ(s.attribute("GrdColorNotSummBk").value(), "$00F0FBFF");

  std::vector<pugi::xml_node> colors;
  for (const auto c : s.children("COLORRASC")) colors.push_back(c);
  ASSERT_EQ(colors.size(), 34u);
  for (int i = 0; i < 34; ++i) {
    EXPECT_EQ(colors[i].attribute("IDN").as_int(), i);
    EXPECT_EQ(colors[i].attribute("Color").value(), ColorToText(DefaultColorRasc()[i]));
    EXPECT_EQ(static_cast<bool>(colors[i].attribute("tFRegion")), i == 33);
  }
  EXPECT_STREQ(colors[1].attribute("Color").value(), "$FF000018");
  EXPECT_EQ(colors[33].attribute("tFRegion").as_int(), 12);
  EXPECT_EQ(colors[33].attribute("tFRegionZonesMax").as_int(), 4);
  EXPECT_STREQ(colors[33].attribute("tFIDBase").value(), "BASE-1");
  EXPECT_STREQ(colors[33].attribute("tRegionName").value(), "Київ");
  EXPECT_STREQ(colors[33].attribute("tFZonaName").value(), "Зона 1");

  const pugi::xml_node u = s.child("UPDATES");
  ASSERT_TRUE(u);
  EXPECT_EQ(u.child("AutoUpdate").attribute("enabled").as_int(-1), 0);
  EXPECT_EQ(u.child("AutoUpdateApp").attribute("enabled").as_int(-1), 1);
  const pugi::xml_node pp = u.child("ProxyParams");
  for (const char* a : {"useproxy", "server", "port", "username", "password"})
    EXPECT_TRUE(pp.attribute(a)) << a;
  EXPECT_TRUE(s.child("SVC_VCHASNO").attribute("Token"));
  EXPECT_TRUE(s.child("SVC_ESIGN").attribute("UserEmail"));
  EXPECT_TRUE(s.child("SVC_ESIGN").attribute("UserFIO"));
  EXPECT_TRUE(s.child("SVC_TARQUEL").attribute("Token"));
}

TEST_F(UserProfileTest, StoredTextIsWindows1251) {
  TUserProfile p;
  p.DefBaseId = "База №1 €";  // the euro sign exists in windows-1251, '☃' does not
  p.DefZone = "Зона☃";
  const std::string text = BuildUserFaceXml("ivan", p);
  EXPECT_TRUE(IsCp1251Representable(text));
  TUserProfile back;
  ParseMainProfile(text, "ivan", back);
  EXPECT_EQ(back.DefBaseId, "База №1 €");
  EXPECT_EQ(back.DefZone, "Зона?");
  // A text that declares UTF-8 reads the same.
  TUserProfile utf8;
  ParseMainProfile(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><USERFACE><SOSTAV DefBaseId=\"Ґанок\"/></USERFACE>", "ivan",
      utf8);
  EXPECT_EQ(utf8.DefBaseId, "Ґанок");
  const std::string bytes = Utf8ToCp1251(text);
  EXPECT_NE(bytes.find("\xC1\xE0\xE7\xE0 \xB9"
                       "1 \x88"),
            std::string::npos);
}

// Every stored field of the main profile survives a round trip.
TEST_F(UserProfileTest, MainProfileRoundTripOfEveryField) {
  const std::vector<std::pair<const char*, std::function<void(TUserProfile&)>>> fields = {
      {"Privedenie", [](TUserProfile& p) { p.Privedenie = false; }},
      {"FGetRSS", [](TUserProfile& p) { p.FGetRSS = false; }},
      {"FIamCool", [](TUserProfile& p) { p.FIamCool = false; }},
      {"FArhivOverLoads", [](TUserProfile& p) { p.FArhivOverLoads = "/home/ivan/Архів"; }},
      {"FDocumentsOverload", [](TUserProfile& p) { p.FDocumentsOverload = "/srv/doc \"x\" <y>"; }},
      {"ShowFooterNew", [](TUserProfile& p) { p.ShowFooterNew = true; }},
      {"LikeDark", [](TUserProfile& p) { p.LikeDark = true; }},
      {"FGlobalCanUseClassifiers", [](TUserProfile& p) { p.FGlobalCanUseClassifiers = true; }},
      {"FGlobalshowexcell", [](TUserProfile& p) { p.FGlobalshowexcell = false; }},
      {"AutoSaveFlag", [](TUserProfile& p) { p.AutoSaveFlag = 15; }},
      {"PageSizeRascenok", [](TUserProfile& p) { p.PageSizeRascenok = 0; }},
      {"chAvtoDoc", [](TUserProfile& p) { p.chAvtoDoc = true; }},
      {"ThreadCount", [](TUserProfile& p) { p.ThreadCount = 4; }},
      {"LineGridCount", [](TUserProfile& p) { p.LineGridCount = 5; }},
      {"SaveReservOnOpen", [](TUserProfile& p) { p.SaveReservOnOpen = true; }},
      {"DefaultLanguage", [](TUserProfile& p) { p.DefaultLanguage = 0; }},
      {"InterfaceLang", [](TUserProfile& p) { p.InterfaceLang = 1; }},
      {"DefBaseId", [](TUserProfile& p) { p.DefBaseId = "{B1}"; }},
      {"DefZone", [](TUserProfile& p) { p.DefZone = "1$2$3"; }},
      {"SetSmtStr", [](TUserProfile& p) { p.SetSmtStr = "a,b,c"; }},
      {"SetInvStr", [](TUserProfile& p) { p.SetInvStr = "d,e"; }},
      {"SetTndStr", [](TUserProfile& p) { p.SetTndStr = "f"; }},
      {"FIsShownBuild", [](TUserProfile& p) { p.FIsShownBuild = "M"; }},
      {"GrdColorNotSumm", [](TUserProfile& p) { p.GrdColorNotSumm = 0x00123456; }},
      {"GrdColorNotSummBk", [](TUserProfile& p) { p.GrdColorNotSummBk = 0xFF000005; }},
      {"GrdColor1stLevelBK", [](TUserProfile& p) { p.GrdColor1stLevelBK = 0x00ABCDEF; }},
      {"GrdColor1stLevelFG", [](TUserProfile& p) { p.GrdColor1stLevelFG = 0x00000001; }},
      {"GrdColorFromArhivBK", [](TUserProfile& p) { p.GrdColorFromArhivBK = 0x00FFFFFF; }},
      {"GrdColorFromArhiv", [](TUserProfile& p) { p.GrdColorFromArhiv = 0x1FFFFFFF; }},
      {"COLORRASC 0", [](TUserProfile& p) { p.ColorRasc[0] = 0x00010203; }},
      {"COLORRASC 33", [](TUserProfile& p) { p.ColorRasc[33] = 0xFF00000F; }},
      {"ShowStatus", [](TUserProfile& p) { p.ShowStatus = "{S1},{S2}"; }},
      {"AutoUpdate off", [](TUserProfile& p) { p.AutoUpdate = false; }},
      {"proxy",
       [](TUserProfile& p) {
         p.Proxy = {true, "proxy.local", 3128, "user", "Пароль проксі"};
       }},
      {"proxy while off",
       [](TUserProfile& p) {
         p.AutoUpdate = false;
         p.Proxy = {true, "p", 8080, "u", "pw"};
       }},
      {"SVC_VCHASNO", [](TUserProfile& p) { p.VchasnoToken = "vch-token"; }},
      {"SVC_ESIGN",
       [](TUserProfile& p) {
         p.ESignUserEmail = "a@b.ua";
         p.ESignUserFIO = "Іваненко І. І.";
       }},
      {"SVC_TARQUEL", [](TUserProfile& p) { p.TarquelToken = "tq-token"; }},
  };
  // The values the loader sets whatever the text holds.
  const auto loaded = [](TUserProfile p) {
    p.FCalckBeforeSave = p.ShowGrid = p.fShowGrid = p.LikeLook = true;
    return p;
  };
  TUserProfile base;
  base.InterfaceLang = 0;  // its missing value, so the table can set 1
  base.PageSizeRascenok = 20;
  base.SaveReservOnOpen = false;
  for (const auto& [name, change] : fields) {
    TUserProfile p = base;
    change(p);
    ASSERT_NE(p, base) << name;
    TUserProfile back;
    ParseMainProfile(BuildUserFaceXml("ivan", p), "ivan", back);
    EXPECT_EQ(back, loaded(p)) << name;
  }
  // All at once, loaded over a profile that differs everywhere.
  TUserProfile all = base;
  for (const auto& f : fields) f.second(all);
  TUserProfile other;
  other.DefaultLanguage = 7;
  other.DefBaseId = "old";
  ParseMainProfile(BuildUserFaceXml("ivan", all), "ivan", other);
  EXPECT_EQ(other, loaded(all));
}

TEST_F(UserProfileTest, MissingValuesReadAsThePartSays) {
  TUserProfile p;
  p.Privedenie = true;
  p.FGetRSS = p.FIamCool = false;
  p.FArhivOverLoads = "x";
  p.ShowFooterNew = p.LikeDark = p.FGlobalCanUseClassifiers = true;
  p.FGlobalshowexcell = false;
  p.AutoSaveFlag = 9;
  p.PageSizeRascenok = 50;
  p.chAvtoDoc = true;
  p.ThreadCount = 5;
  p.LineGridCount = 9;
  p.SaveReservOnOpen = true;
  p.DefaultLanguage = 0;
  p.InterfaceLang = 1;
  p.DefBaseId = "keep";
  p.DefZone = "keep$zone";
  p.SetSmtStr = "keep smt";
  p.FIsShownBuild = "B";
  p.GrdColorNotSumm = 0x11;
  p.ColorRasc[5] = 0x22;
  p.ShowStatus = "s";
  p.AutoUpdate = false;
  p.Proxy = {true, "srv", 1, "u", "p"};
  p.VchasnoToken = "t";
  p.ESignUserEmail = "e";
  p.AutoClc = true;
  p.fLastRegionByUser = "region";
  ParseMainProfile("<USERFACE><SOSTAV/></USERFACE>", "ivan", p);
  EXPECT_FALSE(p.Privedenie);
  EXPECT_TRUE(p.FGetRSS && p.FIamCool && p.FCalckBeforeSave);
  EXPECT_EQ(p.FArhivOverLoads, "");
  EXPECT_FALSE(p.ShowFooterNew || p.LikeDark || p.FGlobalCanUseClassifiers);
  EXPECT_TRUE(p.FGlobalshowexcell);
  EXPECT_EQ(p.AutoSaveFlag, 0);
  EXPECT_EQ(p.PageSizeRascenok, 20);
  EXPECT_FALSE(p.chAvtoDoc);
  EXPECT_EQ(p.ThreadCount, 1);
  EXPECT_EQ(p.LineGridCount, 3);
  EXPECT_FALSE(p.SaveReservOnOpen);
  EXPECT_EQ(p.DefaultLanguage, 0);  // the current value
  EXPECT_EQ(p.InterfaceLang, 0);
  EXPECT_EQ(p.DefBaseId, "keep");
  EXPECT_EQ(p.DefZone, "keep$zone");
  EXPECT_EQ(p.SetSmtStr, "keep smt");
  EXPECT_EQ(p.FIsShownBuild, "B");
  EXPECT_EQ(p.GrdColorNotSumm, 0x11u);
  EXPECT_EQ(p.ColorRasc[5], 0x22u);
  EXPECT_EQ(p.ShowStatus, "");
  EXPECT_TRUE(p.AutoUpdate);  // no "UPDATES": on, proxy cleared
  EXPECT_EQ(p.Proxy, TProxyParams{});
  EXPECT_EQ(p.VchasnoToken, "");
  EXPECT_EQ(p.ESignUserEmail, "");
  EXPECT_TRUE(p.AutoClc);                    // read and ignored
  EXPECT_EQ(p.fLastRegionByUser, "region");  // not read
}

TEST_F(UserProfileTest, UpdateSwitchesEncodeThreeStates) {
  const struct {
    const char* updates;
    bool on;
    bool proxy;
  } cases[] = {
      {"<AutoUpdate enabled='0'/><AutoUpdateApp enabled='0'/><ProxyParams useproxy='1'/>", false, true},
      {"<AutoUpdate enabled='0'/><AutoUpdateApp enabled='0'/><ProxyParams useproxy='0'/>", false, false},
      {"<AutoUpdate enabled='1'/><AutoUpdateApp enabled='0'/><ProxyParams useproxy='1'/>", true, true},
      {"<AutoUpdate enabled='0'/><AutoUpdateApp enabled='1'/><ProxyParams useproxy='1'/>", true, false},
      {"<AutoUpdate enabled='1'/><AutoUpdateApp enabled='1'/><ProxyParams useproxy='1'/>", true, false},
      {"<ProxyParams useproxy='1'/>", true, false},  // AutoUpdateApp counts 1
      {"<AutoUpdate enabled='0'/><ProxyParams useproxy='1'/>", true, false},
      {"<AutoUpdateApp enabled='0'/><ProxyParams useproxy='1'/>", false, true},  // AutoUpdate counts 0
      {"", true, false},
  };
  for (const auto& c : cases) {
    TUserProfile p;
    ParseMainProfile(
        std::string("<USERFACE><SOSTAV><UPDATES>") + c.updates + "</UPDATES></SOSTAV></USERFACE>", "ivan", p);
    EXPECT_EQ(p.AutoUpdate, c.on) << c.updates;
    EXPECT_EQ(p.Proxy.UseProxy, c.proxy) << c.updates;
  }
}

TEST_F(UserProfileTest, EdgeCasesOfTheLoader) {
  TUserProfile p;
  p.FCalckBeforeSave = false;
  ParseMainProfile(
      "<USERFACE><SOSTAV FCalckBeforeSave='0' GrdColor1stLevelBK='$00B9D1EA' PageSizeRascenok='50'>"
      "<COLORRASC IDN='34' Color='$00000001'/><COLORRASC IDN='-1' Color='$00000001'/>"
      "<COLORRASC IDN='x' Color='$00000001'/><COLORRASC IDN='2' Color='$00000002'/></SOSTAV></USERFACE>",
      "ivan", p);
  EXPECT_TRUE(p.FCalckBeforeSave);
  EXPECT_EQ(p.GrdColor1stLevelBK, 0x00F2E4D7u);
  EXPECT_EQ(p.PageSizeRascenok, 50);
  auto expected = DefaultColorRasc();
  expected[2] = 2;
  EXPECT_EQ(p.ColorRasc, expected);

  ParseMainProfile("<USERFACE><SOSTAV GrdColor1stLevelBK='$00EAD1B9'/></USERFACE>", "ivan", p);
  EXPECT_EQ(p.GrdColor1stLevelBK, 0x00F2E4D7u);

  services_.remote = true;
  ParseMainProfile("<USERFACE><SOSTAV PageSizeRascenok='50'/></USERFACE>", "ivan", p);
  EXPECT_EQ(p.PageSizeRascenok, 20);
}

TEST_F(UserProfileTest, SwitchesAreOnOnlyForOne) {
  for (const auto& [text, on] : std::vector<std::pair<std::string, bool>>{{"1", true},
                                                                          {" 1 ", true},
                                                                          {"0", false},
                                                                          {"2", false},
                                                                          {"-1", false},
                                                                          {"yes", false},
                                                                          {"", false}}) {
    TUserProfile p;
    ParseMainProfile("<USERFACE><SOSTAV LikeDark='" + text + "'/></USERFACE>", "ivan", p);
    EXPECT_EQ(p.LikeDark, on) << text;
  }
}

TEST_F(UserProfileTest, ThreadCountIsKeptWithinTheWorkerLimit) {
  for (const auto& [text, count] : std::vector<std::pair<std::string, int>>{
           {"1", 1}, {"6", 6}, {"3", 3}, {"0", 1}, {"-4", 1}, {"7", 6}, {"100000", 6}, {"x", 1}}) {
    TUserProfile p;
    ParseMainProfile("<USERFACE><SOSTAV ThreadCount='" + text + "'/></USERFACE>", "ivan", p);
    EXPECT_EQ(p.ThreadCount, count) << text;
    EXPECT_EQ(EffectiveThreadCount(p), count);
  }
  TUserProfile p;
  p.ThreadCount = 64;
  EXPECT_EQ(EffectiveThreadCount(p), 6);
}

TEST_F(UserProfileTest, BlankTextsChangeNothing) {
  TUserProfile p;
  p.DefBaseId = "x";
  p.FGlobalSaveDeletedMax = 5;
  const TUserProfile before = p;
  for (const char* text : {"", "   ", "\r\n", "<USERFACE/>", "<USERFACE><OTHER/></USERFACE>"}) {
    ParseMainProfile(text, "ivan", p);
    ParseCommonSettings(text, p);
    ParseGridLayouts(text, p);
    ParseServiceLogin(text, "ivan", p);
    EXPECT_EQ(p, before) << text;
  }
}

TEST_F(UserProfileTest, DamagedTextRaisesAndLeavesTheProfile) {
  TUserProfile p;
  p.Proxy.Password = "proxy-secret";
  const TUserProfile before = p;
  const std::string cases[] = {
      "<USERFACE><SOSTAV Privedenie='1'",
      "<USERFACE><SOSTAV Privedenie='1' password='clear-secret-42'></USERFACE>",
      "<a/><b/>",
      "\x01\x02garbage",
      std::string(kMaxProfileTextSize + 1, ' ') + "<USERFACE><SOSTAV/></USERFACE>",
  };
  for (const auto& text : cases) {
    try {
      ParseMainProfile(text, "ivan", p);
      ADD_FAILURE() << "no error for " << text.substr(0, 40);
    } catch (const EInvalid& e) {
      EXPECT_EQ(std::string(e.what()).find("clear-secret-42"), std::string::npos);
    }
    EXPECT_EQ(p, before);
  }
}

// --- secrets -------------------------------------------------------------------

TEST_F(UserProfileTest, SecretsAreNeverStoredInClear) {
  TUserProfile p;
  p.Proxy = {true, "proxy", 3128, "user", "proxy-pass-1"};
  p.VchasnoToken = "vchasno-token-2";
  p.TarquelToken = "tarquel-token-3";
  p.tokenuser = "esign-token-4";
  p.FPSWKRV = "kro-pass-5";
  const std::string all =
      BuildUserFaceXml("ivan", p) + BuildCommonSettingsXml(p) + BuildServiceLoginXml("ivan", p);
  for (const char* secret :
       {"proxy-pass-1", "vchasno-token-2", "tarquel-token-3", "esign-token-4", "kro-pass-5"})
    EXPECT_EQ(all.find(secret), std::string::npos) << secret;
  pugi::xml_document doc;
  const auto s = Sostav(doc, BuildServiceLoginXml("ivan", p));
  EXPECT_TRUE(IsEncipheredSecret(s.attribute("FPSWKRV").value()));

  TUserProfile back;
  ParseMainProfile(BuildUserFaceXml("ivan", p), "ivan", back);
  ParseCommonSettings(BuildCommonSettingsXml(p), back);
  ParseServiceLogin(BuildServiceLoginXml("ivan", p), "ivan", back);
  EXPECT_EQ(back.Proxy.Password, "proxy-pass-1");
  EXPECT_EQ(back.VchasnoToken, "vchasno-token-2");
  EXPECT_EQ(back.TarquelToken, "tarquel-token-3");
  EXPECT_EQ(back.tokenuser, "esign-token-4");
  EXPECT_EQ(back.FPSWKRV, "kro-pass-5");
  EXPECT_TRUE(back.UnreadableSecrets.empty());
}

TEST_F(UserProfileTest, ClearSecretsOfAnOlderVersionMigrateAtTheNextSave) {
  services_.rows[{"ivan", 5}] =
      "<USERFACE><SOSTAV><UPDATES><AutoUpdate enabled='1'/><AutoUpdateApp enabled='0'/>"
      "<ProxyParams useproxy='1' server='p' port='1' username='u' password='old-proxy-pw'/></UPDATES>"
      "<SVC_VCHASNO Token='old-vchasno'/><SVC_TARQUEL Token='old-tarquel'/></SOSTAV></USERFACE>";
  services_.rows[{std::string(kCommonSettingsKey), 5}] =
      "<USERFACE><SOSTAV FGlobalSaveDeletedMax='12' tokenuser='old-esign'/></USERFACE>";
  services_.rows[{"KROivan", 5}] = "<USERFACE><SOSTAV FLGKRV='a@b' FPSWKRV='old-kro'/></USERFACE>";
  TUserProfile p;
  LoadUserProfile("ivan", p);
  LoadServiceLogin("ivan", p);
  EXPECT_EQ(p.Proxy.Password, "old-proxy-pw");
  EXPECT_TRUE(p.Proxy.UseProxy);
  EXPECT_EQ(p.VchasnoToken, "old-vchasno");
  EXPECT_EQ(p.TarquelToken, "old-tarquel");
  EXPECT_EQ(p.tokenuser, "old-esign");
  EXPECT_EQ(p.FGlobalSaveDeletedMax, 12);
  EXPECT_EQ(p.FPSWKRV, "old-kro");

  SaveUserFace("ivan", p);
  SaveServiceLogin("ivan", p);
  std::string stored;
  for (const auto& [key, text] : services_.rows) stored += text;
  for (const char* old : {"old-proxy-pw", "old-vchasno", "old-tarquel", "old-esign", "old-kro"})
    EXPECT_EQ(stored.find(old), std::string::npos) << old;

  TUserProfile again;
  LoadUserProfile("ivan", again);
  LoadServiceLogin("ivan", again);
  EXPECT_EQ(again.Proxy.Password, "old-proxy-pw");
  EXPECT_EQ(again.tokenuser, "old-esign");
  EXPECT_EQ(again.FPSWKRV, "old-kro");
}

TEST_F(UserProfileTest, SecretUnderAnotherKeyReadsEmptyAndIsNamed) {
  TUserProfile p;
  p.FPSWKRV = "pw";
  p.VchasnoToken = "tok";
  const std::string login = BuildServiceLoginXml("ivan", p);
  const std::string face = BuildUserFaceXml("ivan", p);
  // Another installation: a key file of its own.
  ::setenv(kConfigDirVariable, (root_ / "other-installation").c_str(), 1);
  TUserProfile back;
  ParseServiceLogin(login, "ivan", back);
  ParseMainProfile(face, "ivan", back);
  ::setenv(kConfigDirVariable, (root_ / "config").c_str(), 1);
  EXPECT_EQ(back.FPSWKRV, "");
  EXPECT_EQ(back.VchasnoToken, "");
  EXPECT_EQ(back.UnreadableSecrets, (std::vector<std::string>{"FPSWKRV", "SVC_VCHASNO"}));
  // A later good read of the same secret clears its name.
  ParseServiceLogin(login, "ivan", back);
  EXPECT_EQ(back.FPSWKRV, "pw");
  EXPECT_EQ(back.UnreadableSecrets, (std::vector<std::string>{"SVC_VCHASNO"}));
}

// Values an older version stored under the former built-in key, as that
// version wrote them: "old-proxy-pw", "old-vchasno", "old-tarquel",
// "old-esign", "old-kro", "old-token".
constexpr const char* kOldProxyPw =
    "ENC1:xaBHjgPcIRB7/jl5aQIIhQIB3XdQdLC1AOQsnKJrKciTT7m0JR4N/+3iGdel7CbPs/ZZ7ffjo6U=";
constexpr const char* kOldVchasno =
    "ENC1:CqBK97JRaSrGRdUIxCCXmEnC2j9kOVJyza7tcyoUCSwnw116ZbDHbrXGzl8oDPamnd6pE0iRzA==";
constexpr const char* kOldTarquel =
    "ENC1:fxhao6HJj7llfF2Frv6QExxf7CjYQqcyjwKeQT1ez5VU6Lkl6OK+RQT4itAsq/pkhhHS0jJQzQ==";
constexpr const char* kOldEsign =
    "ENC1:33VmDLdKDvOdSFqeNHoJDKmRdemQM6FcC2IG7v31AdJ8Zabj5vlkpOlp9FrfYc3ZqgfXG54=";
constexpr const char* kOldKro = "ENC1:L8d9XMQn2F4DVPrU5LuVn/youX6FTr+eSzpsBFezyhiqwA33rb6BJ2rg0wmwMdPxfbop";
constexpr const char* kOldToken =
    "ENC1:Ykp/iJRHE0Y0s7m9TkQXpKYDjBFcoGqxswDpcYIW3RJpKtmI5LDwa3rxeHGIEohQKZIBcBM=";

// Every stored secret of ivan's rows, by where it stands.
std::map<std::string, std::string> StoredSecrets(const TFakeServices& services) {
  std::map<std::string, std::string> out;
  const auto sostav = [&](const std::string& key, pugi::xml_document& doc) {
    const auto it = services.rows.find({key, 5});
    if (it != services.rows.end()) doc.load_string(it->second.c_str());
    return doc.child("USERFACE").child("SOSTAV");
  };
  pugi::xml_document face, common, kro;
  const pugi::xml_node f = sostav("ivan", face);
  out["password"] = f.child("UPDATES").child("ProxyParams").attribute("password").value();
  out["SVC_VCHASNO"] = f.child("SVC_VCHASNO").attribute("Token").value();
  out["SVC_TARQUEL"] = f.child("SVC_TARQUEL").attribute("Token").value();
  out["tokenuser"] = sostav(std::string(kCommonSettingsKey), common).attribute("tokenuser").value();
  out["FPSWKRV"] = sostav("KROivan", kro).attribute("FPSWKRV").value();
  if (const auto it = services.contacts.find("EMAILivan"); it != services.contacts.end()) {
    const auto at = it->second.find("userToken=");
    if (at != std::string::npos) {
      const auto from = at + std::string_view("userToken=").size();
      out["userToken"] = it->second.substr(from, it->second.find('\n', from) - from);
    }
  }
  return out;
}

TEST_F(UserProfileTest, ValuesUnderTheFormerBuiltInKeyAreReadAndReenciphered) {
  services_.rows[{"ivan", 5}] =
      std::string("<USERFACE><SOSTAV><UPDATES><AutoUpdate enabled='1'/><AutoUpdateApp enabled='0'/>") +
      "<ProxyParams useproxy='1' server='p' port='1' username='u' password='" + kOldProxyPw +
      "'/></UPDATES><SVC_VCHASNO Token='" + kOldVchasno + "'/><SVC_TARQUEL Token='" + kOldTarquel +
      "'/></SOSTAV></USERFACE>";
  services_.rows[{std::string(kCommonSettingsKey), 5}] =
      std::string("<USERFACE><SOSTAV tokenuser='") + kOldEsign + "'/></USERFACE>";
  services_.rows[{"KROivan", 5}] = std::string("<USERFACE><SOSTAV FPSWKRV='") + kOldKro + "'/></USERFACE>";
  services_.contacts["EMAILivan"] = std::string("userMail=i@p.ua\nuserToken=") + kOldToken + "\n";
  const auto check = [&](const char* when) {
    TUserProfile p;
    LoadUserProfile("ivan", p);
    LoadServiceLogin("ivan", p);
    EXPECT_EQ(p.Proxy.Password, "old-proxy-pw") << when;
    EXPECT_EQ(p.VchasnoToken, "old-vchasno") << when;
    EXPECT_EQ(p.TarquelToken, "old-tarquel") << when;
    EXPECT_EQ(p.tokenuser, "old-esign") << when;
    EXPECT_EQ(p.FPSWKRV, "old-kro") << when;
    EXPECT_TRUE(p.UnreadableSecrets.empty()) << when;
    _TPersonal person;
    person.NAMEU = "ivan";
    person.Load();
    EXPECT_EQ(person.userToken, "old-token") << when;
    return std::pair(p, person);
  };
  auto [p, person] = check("read in the older form");

  // The next save writes every one of them in the current form.
  SaveUserFace("ivan", p);
  SaveServiceLogin("ivan", p);
  person.Save();
  const auto stored = StoredSecrets(services_);
  ASSERT_EQ(stored.size(), 6u);
  for (const auto& [where, value] : stored) {
    EXPECT_TRUE(value.starts_with(kSecretMark)) << where << ": " << value;
    EXPECT_EQ(value.find("old-"), std::string::npos) << where;
  }
  check("read in the current form");
}

// A cipher text copied into another field, another user's row or the row
// common to every user reads as unreadable, never as that field's value.
TEST_F(UserProfileTest, CipherTextMovedToAnotherFieldOrUserIsUnreadable) {
  TUserProfile p;
  p.FPSWKRV = "kro-pass";
  p.tokenuser = "common-token";
  p.VchasnoToken = "vchasno-token";
  SaveUserFace("ivan", p);
  SaveServiceLogin("ivan", p);
  auto stored = StoredSecrets(services_);

  // Into other fields of the same user.
  services_.rows[{"ivan", 5}] = "<USERFACE><SOSTAV><SVC_TARQUEL Token='" + stored["FPSWKRV"] +
                                "'/><SVC_VCHASNO Token='" + stored["tokenuser"] + "'/></SOSTAV></USERFACE>";
  TUserProfile ivan;
  LoadUserProfile("ivan", ivan);
  EXPECT_EQ(ivan.TarquelToken, "");
  EXPECT_EQ(ivan.VchasnoToken, "");
  EXPECT_EQ(ivan.tokenuser, "common-token");
  EXPECT_EQ(ivan.UnreadableSecrets, (std::vector<std::string>{"SVC_VCHASNO", "SVC_TARQUEL"}));

  // Into another user's row, and from a user's row into the common one.
  services_.rows[{"KROpetro", 5}] = services_.rows.at({"KROivan", 5});
  services_.rows[{"petro", 5}] =
      "<USERFACE><SOSTAV><SVC_VCHASNO Token='" + stored["SVC_VCHASNO"] + "'/></SOSTAV></USERFACE>";
  services_.rows[{std::string(kCommonSettingsKey), 5}] =
      "<USERFACE><SOSTAV tokenuser='" + stored["FPSWKRV"] + "'/></USERFACE>";
  TUserProfile petro;
  LoadUserProfile("petro", petro);
  LoadServiceLogin("petro", petro);
  EXPECT_EQ(petro.FPSWKRV, "");
  EXPECT_EQ(petro.VchasnoToken, "");
  EXPECT_EQ(petro.tokenuser, "");
  EXPECT_EQ(petro.UnreadableSecrets, (std::vector<std::string>{"tokenuser", "SVC_VCHASNO", "FPSWKRV"}));

  // The personal token of one user in another's contact row.
  _TPersonal mine;
  mine.NAMEU = "ivan";
  mine.userToken = "ivan-token";
  mine.Save();
  services_.contacts["EMAILpetro"] = services_.contacts.at("EMAILivan");
  _TPersonal theirs;
  theirs.NAMEU = "petro";
  theirs.Load();
  EXPECT_EQ(theirs.userToken, "");
  _TPersonal again;
  again.NAMEU = "ivan";
  again.Load();
  EXPECT_EQ(again.userToken, "ivan-token");
}

// Where no installation key can be had, a secret is not stored and the text
// says so and why; every other value still saves, and what the rows hold for
// the secrets stays as it was.
TEST_F(UserProfileTest, WithoutAKeySecretsAreRefusedAndTheRestSaves) {
  services_.rows[{"KROivan", 5}] = "<USERFACE><SOSTAV FLGKRV='old@b' FPSWKRV='clear-old'/></USERFACE>";
  services_.contacts["EMAILivan"] = std::string("userToken=") + kOldToken + "\n";
  std::ofstream(root_ / "plain") << "a file where the key folder should be";
  ::setenv(kConfigDirVariable, (root_ / "plain" / "orvenua8").c_str(), 1);

  // Older values are read without the key.
  TUserProfile p;
  LoadServiceLogin("ivan", p);
  EXPECT_EQ(p.FPSWKRV, "clear-old");

  const auto expect_refused = [&](const std::function<void()>& save, const char* what) {
    try {
      save();
      ADD_FAILURE() << "stored without a key: " << what;
    } catch (const EInvalid& e) {
      const std::string text = e.what();
      EXPECT_TRUE(text.starts_with("Пароль или ключ доступа не сохранен")) << text;
      EXPECT_NE(text.find((root_ / "plain").string()), std::string::npos) << text;
      EXPECT_EQ(text.find("new-"), std::string::npos) << text;
    }
  };
  p.LikeDark = true;
  p.FLGKRV = "new@b";
  p.FPSWKRV = "new-kro";
  p.Proxy.Password = "new-proxy";
  expect_refused([&] { SaveUserFace("ivan", p); }, "proxy password");
  expect_refused([&] { SaveServiceLogin("ivan", p); }, "service password");
  TUserProfile back;
  LoadUserProfile("ivan", back);
  LoadServiceLogin("ivan", back);
  EXPECT_TRUE(back.LikeDark);
  EXPECT_EQ(back.FLGKRV, "new@b");
  EXPECT_EQ(back.FPSWKRV, "clear-old");  // the stored form stayed as it was
  EXPECT_EQ(back.Proxy.Password, "");    // nothing was stored
  for (const auto& [key, text] : services_.rows) EXPECT_EQ(text.find("new-"), std::string::npos) << key.first;

  _TPersonal person;
  person.NAMEU = "ivan";
  person.Load();
  person.NAMEV = "Іван";
  person.userMail = "i@p.ua";
  person.userToken = "new-token";
  expect_refused([&] { person.Save(); }, "token");
  EXPECT_EQ(services_.user_names["ivan"], "Іван");
  EXPECT_EQ(
      services_.contacts["EMAILivan"],
      std::string("userMail=i@p.ua\nuserPhoine=\nCompanyID=\nCompany=\n") + "userToken=" + kOldToken + "\n");

  // A profile without secrets needs no key at all.
  TUserProfile plain;
  plain.ShowFooterNew = true;
  EXPECT_NO_THROW(SaveUserFace("petro", plain));
  EXPECT_NO_THROW(SaveUserGridLayouts("petro", plain));
}

// A secret that could not be read (a key file refused, another
// installation's value) is not wiped by the next save of other settings.
TEST_F(UserProfileTest, UnreadableSecretKeepsItsStoredFormAtTheNextSave) {
  TUserProfile p;
  p.FPSWKRV = "kro-pass";
  p.Proxy.Password = "proxy-pass";
  SaveUserFace("ivan", p);
  SaveServiceLogin("ivan", p);
  _TPersonal person;
  person.NAMEU = "ivan";
  person.userToken = "token";
  person.Save();
  const auto before = StoredSecrets(services_);

  ::setenv(kConfigDirVariable, (root_ / "other-installation").c_str(), 1);
  TUserProfile other;
  LoadUserProfile("ivan", other);
  LoadServiceLogin("ivan", other);
  EXPECT_EQ(other.UnreadableSecrets, (std::vector<std::string>{"password", "FPSWKRV"}));
  other.LikeDark = true;
  other.VchasnoToken = "entered-now";
  SaveUserFace("ivan", other);
  SaveServiceLogin("ivan", other);
  _TPersonal other_person;
  other_person.NAMEU = "ivan";
  other_person.Load();
  EXPECT_EQ(other_person.userToken, "");
  other_person.Save();
  auto after = StoredSecrets(services_);
  EXPECT_NE(after["SVC_VCHASNO"], before.at("SVC_VCHASNO"));  // a value entered is stored
  after["SVC_VCHASNO"] = before.at("SVC_VCHASNO");
  EXPECT_EQ(after, before);

  ::setenv(kConfigDirVariable, (root_ / "config").c_str(), 1);
  TUserProfile back;
  LoadUserProfile("ivan", back);
  LoadServiceLogin("ivan", back);
  EXPECT_TRUE(back.LikeDark);
  EXPECT_EQ(back.Proxy.Password, "proxy-pass");
  EXPECT_EQ(back.FPSWKRV, "kro-pass");
  EXPECT_EQ(back.VchasnoToken, "");  // entered under the other installation's key
  person.Load();
  EXPECT_EQ(person.userToken, "token");
}

// --- common settings, grid layouts, service login -------------------------------

TEST_F(UserProfileTest, CommonSettingsLayoutAndRoundTrip) {
  TUserProfile p;
  p.FGlobalSaveDeletedMax = -1;
  p.tokenuser = "tok";
  p.CompanyID = "{C}";
  p.CompanyName = "ТОВ \"Будівник\"";
  p.EDRPOU = "12345678";
  pugi::xml_document doc;
  const auto s = Sostav(doc, BuildCommonSettingsXml(p));
  std::vector<std::string> names;
  for (const auto a : s.attributes()) names.emplace_back(a.name());
  EXPECT_EQ(names, (std::vector<std::string>{"LV", "FGlobalSaveDeletedMax", "tokenuser", "CompanyID",
                                             "CompanyName", "EDRPOU"}));
  TUserProfile back;
  ParseCommonSettings(BuildCommonSettingsXml(p), back);
  EXPECT_EQ(back, p);
  ParseCommonSettings("<USERFACE><SOSTAV/></USERFACE>", back);
  EXPECT_EQ(back.FGlobalSaveDeletedMax, 30);
  EXPECT_EQ(back.CompanyName, "");
}

const std::vector<std::string>& GridTextNames() {
  static const std::vector<std::string> names = {"psCustomGreedTrud",
                                                 "psCustomGreedMash",
                                                 "psCustomGreedPerev",
                                                 "psCustomGreedOther",
                                                 "psCustomGreedAvto",
                                                 "psCustomGreedMt",
                                                 "psCustomGreedOB",
                                                 "psCustomGreedTrudV",
                                                 "psCustomGreedMashV",
                                                 "psCustomGreedPerevV",
                                                 "psCustomGreedOtherV",
                                                 "psCustomGreedAvtoV",
                                                 "psCustomGreedMtV",
                                                 "psCustomGreedOBV",
                                                 "UserPathToSourceData",
                                                 "UserPathToXMLData",
                                                 "UserPathToArhivs",
                                                 "Pathnastroykigroup",
                                                 "vDefFontName",
                                                 "vDefFontSize",
                                                 "psCustomgrdPost",
                                                 "psCustomgrdUserPost",
                                                 "psCustomgrdUserNorms",
                                                 "psCustomGreedRasc",
                                                 "psCustomGreedPrg",
                                                 "psCustomGreedDorMat",
                                                 "psCustomGreedRascOB",
                                                 "psCustomGreedUsred",
                                                 "psCustomGridReestrFm3",
                                                 "psCustomGridReestrDog",
                                                 "ProjSplitter1",
                                                 "ProjSplitter2",
                                                 "psCustomGreedResurses",
                                                 "psdxTreePrgHistory",
                                                 "psdxTreePrgCompare",
                                                 "psRzTreePrgCompare",
                                                 "psZVResurs2",
                                                 "psZVResurs3",
                                                 "psZVResurs4",
                                                 "psCustomGreedComparedResurs",
                                                 "psCustomGreedComparedRes",
                                                 "psCustomGreedComparedPos",
                                                 "StringSetBuildGrid",
                                                 "psCustomGreedComparedDOP",
                                                 "psCustomGreedComparedDOPE",
                                                 "psCustomGreedComparedResurs4",
                                                 "psZVRasc2",
                                                 "psZVRasc1",
                                                 "psZVResursRasc2",
                                                 "psCompanyGrid",
                                                 "psCustomGreedParamSfrg",
                                                 "RzSplitter3Position",
                                                 "RzSplitter3PositionC",
                                                 "SetSearchStr",
                                                 "psClassifierGrid",
                                                 "psClassifierList"};
  return names;
}

TEST_F(UserProfileTest, GridLayoutsLayoutAndRoundTripOfEveryField) {
  const std::set<std::string> ints = {"vDefFontSize", "ProjSplitter1", "ProjSplitter2", "RzSplitter3Position",
                                      "RzSplitter3PositionC"};
  const std::set<std::string> not_read = {"UserPathToSourceData", "UserPathToXMLData", "UserPathToArhivs",
                                          "Pathnastroykigroup"};
  // A stored text with a distinct value under every name.
  std::string text = "<USERFACE FROM=''><SOSTAV LV='1'";
  int n = 0;
  for (const auto& name : GridTextNames())
    text += " " + name + "='" +
            (ints.count(name) ? std::to_string(++n) : name + ",Текст " + std::to_string(++n)) + "'";
  text += "/></USERFACE>";
  TUserProfile p;
  ParseGridLayouts(text, p);

  pugi::xml_document doc;
  const auto s = Sostav(doc, BuildUserGridLayoutsXml(p));
  std::vector<std::string> names;
  for (const auto a : s.attributes()) names.emplace_back(a.name());
  std::vector<std::string> expected = {"LV"};
  expected.insert(expected.end(), GridTextNames().begin(), GridTextNames().end());
  EXPECT_EQ(names, expected);
  n = 0;
  for (const auto& name : GridTextNames()) {
    ++n;
    const std::string want = ints.count(name)       ? std::to_string(n)
                             : not_read.count(name) ? ""
                                                    : name + ",Текст " + std::to_string(n);
    EXPECT_EQ(s.attribute(name.c_str()).value(), want) << name;
  }
  EXPECT_EQ(p.Grids.psCustomGreedRasc, "psCustomGreedRasc,Текст 24");
  EXPECT_EQ(p.Grids.vDefFontSize, 20);

  // The folder texts are written from the current values.
  p.Grids.UserPathToArhivs = "/arh";
  pugi::xml_document doc2;
  EXPECT_STREQ(Sostav(doc2, BuildUserGridLayoutsXml(p)).attribute("UserPathToArhivs").value(), "/arh");

  // Missing values.
  ParseGridLayouts("<USERFACE><SOSTAV/></USERFACE>", p);
  EXPECT_EQ(p.Grids.vDefFontSize, 0);
  EXPECT_EQ(p.Grids.ProjSplitter1, -1);
  EXPECT_EQ(p.Grids.ProjSplitter2, -1);
  EXPECT_EQ(p.Grids.RzSplitter3Position, 0);
  EXPECT_EQ(p.Grids.psClassifierList, "");
  EXPECT_EQ(p.Grids.UserPathToArhivs, "/arh");
}

TEST_F(UserProfileTest, ServiceLoginRoundTrip) {
  TUserProfile p;
  p.FLGKRV = "user@example.ua";
  p.FPSWKRV = "пароль";
  TUserProfile back;
  ParseServiceLogin(BuildServiceLoginXml("ivan", p), "ivan", back);
  EXPECT_EQ(back.FLGKRV, p.FLGKRV);
  EXPECT_EQ(back.FPSWKRV, p.FPSWKRV);
}

// --- rows of the settings database ---------------------------------------------

TEST_F(UserProfileTest, SaveUserFaceWritesCommonRowThenUserRow) {
  TUserProfile p;
  p.LikeDark = true;
  p.FGlobalSaveDeletedMax = 60;
  SaveUserFace("ivan", p);
  EXPECT_EQ(services_.written_keys, (std::vector<std::string>{std::string(kCommonSettingsKey), "ivan"}));
  EXPECT_EQ(services_.rows.at({"ivan", 5}), BuildUserFaceXml("ivan", p));
  SaveUserGridLayouts("ivan", p);
  SaveServiceLogin("ivan", p);
  SaveUserGrades("ivan", "<grades/>");
  EXPECT_EQ(services_.written_keys.size(), 5u);
  EXPECT_TRUE(services_.rows.count({"ZWQivan", 5}));
  EXPECT_TRUE(services_.rows.count({"KROivan", 5}));
  EXPECT_EQ(LoadUserGrades("ivan"), "<grades/>");
  EXPECT_EQ(LoadUserGrades("petro"), "");

  TUserProfile back;
  LoadUserProfile("ivan", back);
  EXPECT_TRUE(back.LikeDark);
  EXPECT_EQ(back.FGlobalSaveDeletedMax, 60);
}

TEST_F(UserProfileTest, NoSettingsDatabaseWritesNothing) {
  services_.has_database = false;
  SaveUserFace("ivan", TUserProfile());
  SaveUserGridLayouts("ivan", TUserProfile());
  SaveServiceLogin("ivan", TUserProfile());
  SaveUserLastDomain("ivan", "D");
  EXPECT_TRUE(services_.rows.empty());
  EXPECT_TRUE(services_.blobs.empty());
}

TEST_F(UserProfileTest, DatabaseFailureWhileReadingLeavesTheProfile) {
  services_.fail_reads = true;
  TUserProfile p;
  p.DefBaseId = "x";
  const TUserProfile before = p;
  EXPECT_NO_THROW(LoadCommonSettings(p));
  EXPECT_NO_THROW(LoadUserGridLayouts("ivan", p));
  EXPECT_NO_THROW(LoadServiceLogin("ivan", p));
  EXPECT_EQ(p, before);
  EXPECT_EQ(GetUserLastDomain("ivan"), "ПРОЕКТЫ");
}

TEST_F(UserProfileTest, EmptyRowLeavesEverySetting) {
  services_.rows[{"ivan", 5}] = "";
  services_.rows[{"ZWQivan", 5}] = "  ";
  TUserProfile p;
  p.Privedenie = false;
  p.Grids.ProjSplitter1 = 77;
  LoadUserGridLayouts("ivan", p);
  EXPECT_EQ(p.Grids.ProjSplitter1, 77);
  LoadUserProfile("ivan", p);
  EXPECT_FALSE(p.Privedenie);
}

TEST_F(UserProfileTest, LoadUserProfileClearsThePerLoadTexts) {
  TUserProfile p;
  p.fLastRegionByUser = "r";
  p.SetSmtStr = p.SetInvStr = p.SetTndStr = "s";
  p.ESignUserEmail = p.ESignUserFIO = "e";
  p.FIsShownBuild = "Z";
  LoadUserProfile("nobody", p);
  EXPECT_EQ(p.fLastRegionByUser, "");
  EXPECT_EQ(p.SetSmtStr + p.SetInvStr + p.SetTndStr + p.ESignUserEmail + p.ESignUserFIO, "");
  EXPECT_EQ(p.FIsShownBuild, "A");
}

TEST_F(UserProfileTest, DefaultProfileFileIsAppliedAndCopiedOnce) {
  fs::create_directories(services_.program / "User/UA");
  const fs::path file = services_.program / "User/UA/Default.userface";
  const std::string bytes = Utf8ToCp1251(
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"
      "<USERFACE><SOSTAV LikeDark=\"1\" DefBaseId=\"База\" ShowFooterNew=\"1\"/></USERFACE>");
  std::ofstream(file, std::ios::binary) << bytes;
  services_.rows[{"ivan", 5}] = "<USERFACE><SOSTAV LikeDark='1' ShowFooterNew='0'/></USERFACE>";
  TUserProfile p;
  LoadUserProfile("ivan", p);
  EXPECT_EQ(p.DefBaseId, "База");  // from the default file
  EXPECT_FALSE(p.ShowFooterNew);   // the user's row wins
  const fs::path copy = services_.documents / "ORVENDA" / "Настройки по умолчанию.userface";
  ASSERT_TRUE(fs::exists(copy));
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  // A profile file may hold secrets: only the user reads it.
  EXPECT_EQ(fs::status(copy).permissions(), fs::perms::owner_read | fs::perms::owner_write);

  // An existing copy is the user's own: it is not replaced.
  std::ofstream(copy, std::ios::binary | std::ios::trunc) << "mine";
  LoadUserProfile("ivan", p);
  std::ifstream in2(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in2), {}), "mine");
}

TEST_F(UserProfileTest, DamagedDefaultFileIsReportedAfterTheRestIsApplied) {
  fs::create_directories(services_.program / "User/UA");
  std::ofstream(services_.program / "User/UA/Default.userface", std::ios::binary) << "<USERFACE><SOSTAV";
  services_.rows[{"ivan", 5}] = "<USERFACE><SOSTAV LikeDark='1'/></USERFACE>";
  services_.rows[{std::string(kCommonSettingsKey), 5}] =
      "<USERFACE><SOSTAV FGlobalSaveDeletedMax='7'/></USERFACE>";
  TUserProfile p;
  try {
    LoadUserProfile("ivan", p);
    ADD_FAILURE() << "no error";
  } catch (const EInvalid& e) {
    EXPECT_NE(std::string(e.what()).find("Default.userface"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(p.LikeDark);
  EXPECT_EQ(p.FGlobalSaveDeletedMax, 7);
  EXPECT_FALSE(fs::exists(services_.documents / "ORVENDA" / "Настройки по умолчанию.userface"));
}

TEST_F(UserProfileTest, OversizedDefaultFileIsRefused) {
  fs::create_directories(services_.program / "User/UA");
  {
    std::ofstream out(services_.program / "User/UA/Default.userface", std::ios::binary);
    out << "<USERFACE><SOSTAV LikeDark='1' X='";
    out << std::string(kMaxProfileTextSize, 'x') << "'/></USERFACE>";
  }
  TUserProfile p;
  EXPECT_THROW(LoadUserProfile("ivan", p), EInvalid);
  EXPECT_FALSE(p.LikeDark);
}

TEST_F(UserProfileTest, DamagedUserRowIsReported) {
  services_.rows[{"ivan", 5}] = "<USERFACE><SOSTAV LikeDark='1'";
  TUserProfile p;
  EXPECT_THROW(LoadUserProfile("ivan", p), EInvalid);
  EXPECT_FALSE(p.LikeDark);
  EXPECT_EQ(p.FIsShownBuild, "A");
}

// --- last domain ----------------------------------------------------------------

TEST_F(UserProfileTest, LastDomainBlobLayoutAndReading) {
  const std::string blob = BuildLastDomainBlob("ПРОЕКТЫ");
  EXPECT_EQ(blob, std::string("\x01\x00\x00\x00\x07\x00\xCF\xD0\xCE\xC5\xCA\xD2\xDB", 13));
  EXPECT_EQ(GetUserLastDomain("ivan"), "ПРОЕКТЫ");  // no row
  SaveUserLastDomain("ivan", "Мої проекти");
  EXPECT_EQ(services_.blobs.at("ivan/5"), BuildLastDomainBlob("Мої проекти"));
  EXPECT_EQ(GetUserLastDomain("ivan"), "Мої проекти");

  const struct {
    const char* what;
    std::string blob;
  } cases[] = {
      {"empty", ""},
      {"five bytes", std::string("\x01\x00\x00\x00\x00", 5)},
      {"blank", BuildLastDomainBlob("   ")},
      {"length past the end", std::string("\x01\x00\x00\x00\xFF\x7F"
                                          "AB",
                                          8)},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseLastDomainBlob(c.blob), "ПРОЕКТЫ") << c.what;
}

// --- small services -------------------------------------------------------------

TEST_F(UserProfileTest, SmallServices) {
  TUserProfile p;
  p.DefZone = "1$02$$3";
  std::vector<std::string> zones = {"old"};
  LoadDefZoneList(zones, p);
  EXPECT_EQ(zones, (std::vector<std::string>{"1", "02", "3"}));
  p.DefZone.clear();
  LoadDefZoneList(zones, p);
  EXPECT_TRUE(zones.empty());

  for (const auto& [ppi, scale] :
       std::vector<std::pair<int, double>>{{0, 1.0}, {96, 1.0}, {144, 1.5}, {120, 1.25}}) {
    services_.ppi = ppi;
    EXPECT_DOUBLE_EQ(GetScreenScale(), scale) << ppi;
  }

  p.LikeDark = true;
  EXPECT_EQ(GridLineColor(p), 0xFF000010u);
  p.LikeDark = false;
  EXPECT_EQ(GridLineColor(p), 0xFF00000Fu);
}

TEST_F(UserProfileTest, UserFlagIsOffForARoleWithoutTheRight) {
  const struct {
    bool flag;
    std::optional<std::string> rights;
    bool allowed;
  } cases[] = {
      {false, std::nullopt, false}, {true, std::nullopt, true}, {true, "0ab0rp", true},
      {true, "0ab", false},         {true, "", false},          {false, "0rp", false},
  };
  for (const auto& c : cases) {
    TUserProfile p;
    p.UserFlag = c.flag;
    services_.role_rights = c.rights;
    EXPECT_EQ(IsUserFlagAllowed(p), c.allowed) << c.flag << " " << c.rights.value_or("<no role>");
  }
}

// --- personal particulars ---------------------------------------------------------

TEST_F(UserProfileTest, PersonalContactLinesLayout) {
  _TPersonal person;
  person.userMail = "a@b.ua";
  person.userPhoine = "+380 44 000";
  person.CompanyID = "{C}";
  person.Company = "ТОВ";
  const std::string text = person.BuildContactText();
  EXPECT_EQ(text, "userMail=a@b.ua\nuserPhoine=+380 44 000\nCompanyID={C}\nCompany=ТОВ\nuserToken=\n");
  person.userToken = "token-xyz";
  person.userMail = "line\nbreak";
  const std::string with_token = person.BuildContactText();
  EXPECT_EQ(with_token.find("token-xyz"), std::string::npos);
  EXPECT_NE(with_token.find("userMail=line break\n"), std::string::npos);
  _TPersonal back;
  back.ParseContactText(with_token);
  EXPECT_EQ(back.userToken, "token-xyz");
  EXPECT_EQ(back.Company, "ТОВ");
  EXPECT_EQ(back.userPhoine, "+380 44 000");
}

TEST_F(UserProfileTest, PersonalLoadAndSave) {
  services_.user_names["ivan"] = "  Іван Петренко ";
  services_.user_passwords["ivan"] = "old-clear";
  services_.contacts["EMAILivan"] =
      "Company=ТОВ\r\nnoise\nuserMail=i@p.ua\nuserToken=clear-old-token\nother=1\n";
  _TPersonal person;
  person.NAMEU = "ivan";
  EXPECT_TRUE(person.Load());
  EXPECT_EQ(person.NAMEV, "Іван Петренко");
  EXPECT_EQ(person.Password, "");
  EXPECT_EQ(person.Company, "ТОВ");
  EXPECT_EQ(person.userMail, "i@p.ua");
  EXPECT_EQ(person.userToken, "clear-old-token");

  person.Save();  // no new password: PSW untouched, the token migrates
  EXPECT_EQ(services_.user_passwords["ivan"], "old-clear");
  EXPECT_EQ(services_.contacts["EMAILivan"].find("clear-old-token"), std::string::npos);

  person.Password = "Новий пароль";
  person.Save();
  const std::string stored = services_.user_passwords["ivan"];
  EXPECT_TRUE(IsPasswordHash(stored));
  EXPECT_TRUE(CheckUserPassword(stored, "Новий пароль"));
  EXPECT_EQ(person.Password, "");

  _TPersonal other;
  other.NAMEU = "petro";
  EXPECT_FALSE(other.Load());
  other.Clear();
  EXPECT_EQ(other.NAMEU, "");
}

}  // namespace
}  // namespace orven
