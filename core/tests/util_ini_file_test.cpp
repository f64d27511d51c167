#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/util/ini_file.h"
#include "core/util/online_settings.h"

namespace orven {
namespace {

TEST(IniFile, SectionsAndKeysIgnoreCase) {
  const TIniFile ini = TIniFile::FromBytes(
      "; comment\r\n"
      "orphan=1\r\n"
      "[Global]\r\n"
      "  GlobalnC = 1  \r\n"
      "Name=\"  quoted  \"\r\n"
      "Empty=\r\n"
      "dup=first\r\n"
      "DUP=second\r\n"
      "no equals sign\r\n"
      "[\xCF\xD0\xCE\xD4\xC8\xCB\xDC]\r\n"  // [ПРОФИЛЬ] in windows-1251
      "\xCF\xF3\xF2\xFC=\xD1\xEC\xE5\xF2\xE0\r\n"
      "[global]\n"
      "later=yes");
  EXPECT_EQ(ini.ReadString("GLOBAL", "globalnc"), "1");
  EXPECT_EQ(ini.ReadString("global", "Name"), "  quoted  ");
  EXPECT_EQ(ini.ReadString("Global", "Empty", "default"), "");
  EXPECT_EQ(ini.ReadString("Global", "Missing", "default"), "default");
  EXPECT_EQ(ini.ReadString("Global", "dup"), "first");
  EXPECT_EQ(ini.ReadString("Global", "later"), "yes");
  EXPECT_FALSE(ini.ValueExists("", "orphan"));
  EXPECT_TRUE(ini.SectionExists("профиль"));
  EXPECT_EQ(ini.ReadString("Профиль", "ПУТЬ"), "Смета");
  EXPECT_EQ(ini.ReadSection("GLOBAL"),
            (std::vector<std::string>{"GlobalnC", "Name", "Empty", "dup", "later"}));
}

TEST(IniFile, Integers) {
  const TIniFile ini = TIniFile::FromBytes(
      "[N]\na=42\nb=-7\nc=$FF\nd=0x10\ne=12abc\nf=\ng=99999999999\nh=-2147483648\ni=$FFFFFFFF\nj=+5\nk="
      "true\n");
  const struct {
    const char* key;
    int expected;
  } cases[] = {{"a", 42}, {"b", -7},        {"c", 255}, {"d", 16}, {"e", -1}, {"f", -1},
               {"g", -1}, {"h", INT32_MIN}, {"i", -1},  {"j", 5},  {"k", -1}, {"none", -1}};
  for (const auto& c : cases) EXPECT_EQ(ini.ReadInteger("N", c.key, -1), c.expected) << c.key;
  EXPECT_TRUE(ini.ReadBool("N", "a", false));
  EXPECT_FALSE(ini.ReadBool("N", "none", false));
}

TEST(IniFile, Utf8MarkAndFiles) {
  EXPECT_EQ(TIniFile::FromBytes("\xEF\xBB\xBF[S]\nk=Кошторис").ReadString("s", "K"), "Кошторис");
  const auto dir = std::filesystem::temp_directory_path() / ("orven_ini_" + GetNewId());
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "s.ini").string();
  std::ofstream(path, std::ios::binary) << "[CONNECTATTR]\nTIMEOUT=10\n";
  EXPECT_EQ(TIniFile::FromFile(path).ReadInteger("connectattr", "timeout", 0), 10);
  EXPECT_FALSE(TIniFile::FromFile((dir / "missing.ini").string()).SectionExists("CONNECTATTR"));
  {
    std::ofstream big(dir / "big.ini", std::ios::binary);
    big.seekp(static_cast<std::streamoff>(TIniFile::kMaxSize));
    big << 'x';
  }
  EXPECT_THROW(TIniFile::FromFile((dir / "big.ini").string()), EInvalid);
  std::filesystem::remove_all(dir);
}

TEST(OnlineSettings, ReadWithDefaults) {
  const TOnlineSettings defaults = LoadOnlineSettings(TIniFile());
  EXPECT_EQ(defaults.DocUrl, "https://doc.orvenua8.example");
  EXPECT_TRUE(defaults.DocProxyOn());
  EXPECT_FALSE(defaults.SapProxyOn());
  EXPECT_EQ(defaults.DocTimeOut, "120");

  const TOnlineSettings s =
      LoadOnlineSettings(TIniFile::FromBytes("[SAP]\nURL1=http://r\nURLgetBooked=http://g\nUsedProxy=true\n"
                                             "[MASTER]\nJsonLogin=http://l\nACTSTATUS=http://s\n"
                                             "[SEND_DOC]\nDOC_URL=\nUsedProxy=FALSE\nTIME_OUT=30\n"));
  EXPECT_EQ(s.SapUrl1, "http://r");
  EXPECT_EQ(s.SapUrlGetBooked, "http://g");
  EXPECT_TRUE(s.SapProxyOn());
  EXPECT_EQ(s.MasterJsonLogin, "http://l");
  EXPECT_EQ(s.MasterActStatus, "http://s");
  EXPECT_EQ(s.DocUrl, "");  // present but empty: sending is off
  EXPECT_FALSE(s.DocProxyOn());
  EXPECT_EQ(s.DocTimeOut, "30");
}

}  // namespace
}  // namespace orven
