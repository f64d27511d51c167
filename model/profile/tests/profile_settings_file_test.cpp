#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/errors.h"
#include "model/profile/profile_services.h"
#include "model/profile/user_settings_file.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

class TFakePlatform : public TProfileServices {
 public:
  std::string user_name = "ivan";
  std::string login_name = "ivan";
  std::string folder_template = "*";
  fs::path documents;
  fs::path program;
  bool users_list = false;
  bool per_user = false;

  std::string PlatformUserName() const override { return user_name; }
  std::string SettingsLoginName() const override { return login_name; }
  std::string UserFolderTemplate() const override { return folder_template; }
  std::string DocumentsFolder() const override { return documents.string(); }
  std::string ProgramPath() const override { return (program / "orvenua8.bin").string(); }
  bool UsersListExists() const override { return users_list; }
  bool PerUserFolders() const override { return per_user; }
};

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

class UserSettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("orven_usf_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    platform_.documents = root_ / "docs";
    platform_.program = root_ / "bin";
    fs::create_directories(platform_.documents);
    fs::create_directories(platform_.program);
  }
  void TearDown() override {
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add);
    fs::remove_all(root_);
  }
  fs::path IniPath() const { return platform_.documents / "ORVENDA" / "Конфигурация" / "ORVENDA.INI"; }

  fs::path root_;
  TFakePlatform platform_;
  TProfileServicesScope platformScope_{platform_};
};

TEST_F(UserSettingsFileTest, FileLivesInTheDocumentsFolderAndFoldersAreCreated) {
  EXPECT_EQ(UserSettingsFilePath(), IniPath().string());
  EXPECT_TRUE(fs::is_directory(IniPath().parent_path()));
  EXPECT_FALSE(fs::exists(IniPath()));
}

TEST_F(UserSettingsFileTest, WithoutDocumentsFolderTheProgramPathWithIni) {
  platform_.documents.clear();
  EXPECT_EQ(UserSettingsFilePath(), (platform_.program / "orvenua8.INI").string());
  EXPECT_EQ(GetMyDocumentsFolder(), platform_.program.string() + "/");
  // A documents folder where the folders cannot be made.
  platform_.documents = root_ / "file";
  WriteAll(platform_.documents, "x");
  EXPECT_EQ(UserSettingsFilePath(), (platform_.program / "orvenua8.INI").string());
}

TEST_F(UserSettingsFileTest, Folders) {
  EXPECT_EQ(GetProgramFolder(), platform_.program.string() + "/");
  EXPECT_EQ(GetMyDocumentsFolder(), platform_.documents.string());
  const std::string temp = GetTempFolder();
  EXPECT_FALSE(temp.empty());
  EXPECT_EQ(temp.back(), '/');
}

TEST_F(UserSettingsFileTest, LoginNameKeyMapsBlanksAndEqualsSigns) {
  platform_.login_name = "Іван Петренко=adm";
  EXPECT_EQ(LastUserKey(), "Іван_Петренко_adm");
  platform_.login_name = "a\nb";
  EXPECT_EQ(LastUserKey(), "a_b");
}

TEST_F(UserSettingsFileTest, ReadLastUser) {
  EXPECT_EQ(ReadLastUser("dflt"), "dflt");  // no file
  fs::create_directories(IniPath().parent_path());
  WriteAll(IniPath(), Utf8ToCp1251("[LAST]\r\nUSER=Петро\r\n"));
  EXPECT_EQ(ReadLastUser("dflt"), "Петро");  // no entry for this account
  WriteAll(IniPath(), Utf8ToCp1251("[LAST]\r\nivan=Іван\r\nUSER=Петро\r\n"));
  EXPECT_EQ(ReadLastUser("dflt"), "Іван");
  WriteAll(IniPath(), "[OTHER]\r\nUSER=x\r\n");
  EXPECT_EQ(ReadLastUser("dflt"), "dflt");
}

TEST_F(UserSettingsFileTest, DamagedOrOversizedFileGivesTheDefault) {
  fs::create_directories(IniPath().parent_path());
  WriteAll(IniPath(), std::string("\0\xFF[LAST\n=\n\n[]=\x01", 15));
  EXPECT_EQ(ReadLastUser("dflt"), "dflt");
  std::string big = "[LAST]\nUSER=Петро\n";
  big += std::string(kMaxUserSettingsFileSize, ';');
  WriteAll(IniPath(), big);
  EXPECT_EQ(ReadLastUser("dflt"), "dflt");
  SaveLastUser("Іван");
  EXPECT_EQ(ReadAll(IniPath()), big);  // left alone
}

TEST_F(UserSettingsFileTest, SaveLastUserWritesBothKeysAndKeepsTheRest) {
  SaveLastUser("Іван");
  EXPECT_FALSE(fs::exists(IniPath()));  // a missing file is not created

  platform_.login_name = "Іван П";
  fs::create_directories(IniPath().parent_path());
  WriteAll(IniPath(), Utf8ToCp1251("; мій файл\r\n[Main]\r\nA=1\r\n[last]\r\nuser=old\r\n\r\n[Z]\r\nB=2"));
  SaveLastUser("Оксана");
  EXPECT_EQ(ReadAll(IniPath()),
            Utf8ToCp1251(
                "; мій файл\r\n[Main]\r\nA=1\r\n[last]\r\nuser=Оксана\r\nІван_П=Оксана\r\n\r\n[Z]\r\nB=2"));
  EXPECT_EQ(ReadLastUser("dflt"), "Оксана");
  platform_.login_name = "other";
  EXPECT_EQ(ReadLastUser("dflt"), "Оксана");  // through USER
}

TEST_F(UserSettingsFileTest, FailedSaveLeavesTheFile) {
  fs::create_directories(IniPath().parent_path());
  WriteAll(IniPath(), "[LAST]\nUSER=old\n");
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  fs::permissions(IniPath().parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
  SaveLastUser("new");
  fs::permissions(IniPath().parent_path(), fs::perms::owner_all);
  EXPECT_EQ(ReadAll(IniPath()), "[LAST]\nUSER=old\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(IniPath().parent_path()), fs::directory_iterator()), 1);
}

TEST(IniEdit, SetIniValueCases) {
  const struct {
    const char* what;
    std::string in;
    std::string out;
  } cases[] = {
      {"empty file", "", "[LAST]\nUSER=v\n"},
      {"no final line break", "[A]\nx=1", "[A]\nx=1\n[LAST]\nUSER=v\n"},
      {"replaced in place, other case", "[last]\r\n user =old\r\nX=1\r\n", "[last]\r\n user =v\r\nX=1\r\n"},
      {"added at the end of the section", "[LAST]\nX=1\n\n[B]\nUSER=keep\n",
       "[LAST]\nX=1\nUSER=v\n\n[B]\nUSER=keep\n"},
      {"section at the end without break", "[LAST]\nX=1", "[LAST]\nX=1\nUSER=v\n"},
      {"same key in another section", "[B]\nUSER=keep\n", "[B]\nUSER=keep\n[LAST]\nUSER=v\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SetIniValue(c.in, "LAST", "USER", "v"), c.out) << c.what;
  EXPECT_EQ(SetIniValue("", "LAST", "USER", "a\r\nb"), "[LAST]\nUSER=a  b\n");
  // windows-1251 file: Cyrillic keys fold case on their windows-1251 bytes.
  EXPECT_EQ(SetIniValue(Utf8ToCp1251("[LAST]\nІВАН=1\n"), "LAST", "іван", "Петро"),
            Utf8ToCp1251("[LAST]\nІВАН=Петро\n"));
  // A UTF-8 file stays UTF-8.
  EXPECT_EQ(SetIniValue("\xEF\xBB\xBF[LAST]\n", "LAST", "USER", "Петро"), "\xEF\xBB\xBF[LAST]\nUSER=Петро\n");
}

// The file may hold secrets: a rewrite leaves it for the user's eyes only,
// and never writes through a link standing at its name.
TEST_F(UserSettingsFileTest, RewrittenFileIsPrivateAndReplacesAPlantedLink) {
  fs::create_directories(IniPath().parent_path());
  WriteAll(IniPath(), "[LAST]\nUSER=old\n");
  fs::permissions(IniPath(), static_cast<fs::perms>(0644));
  SaveLastUser("Іван");
  EXPECT_EQ(fs::status(IniPath()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(ReadLastUser("dflt"), "Іван");

  WriteAll(root_ / "victim", "[LAST]\nUSER=victim\n");
  fs::remove(IniPath());
  fs::create_symlink(root_ / "victim", IniPath());
  SaveLastUser("Петро");
  EXPECT_EQ(ReadAll(root_ / "victim"), "[LAST]\nUSER=victim\n");
  EXPECT_FALSE(fs::is_symlink(IniPath()));
  EXPECT_EQ(ReadLastUser("dflt"), "Петро");
  EXPECT_EQ(fs::status(IniPath()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(UserSettingsFileTest, DataFolderWithoutUsersListIsInTheDocumentsFolder) {
  EXPECT_EQ(GetUserDataFolder(), (platform_.documents / "ORVENDA").string() + "/");
  EXPECT_TRUE(fs::is_directory(platform_.documents / "ORVENDA"));
  platform_.documents.clear();
  EXPECT_EQ(GetUserDataFolder(), platform_.program.string() + "/");
}

TEST_F(UserSettingsFileTest, DataFolderWithUsersList) {
  platform_.users_list = true;
  // Neither per-user folders nor a template: the program folder.
  EXPECT_EQ(GetUserDataFolder(), platform_.program.string() + "/");
  platform_.per_user = true;
  EXPECT_EQ(GetUserDataFolder(), (platform_.documents / "ORVENDA").string() + "/");
  EXPECT_EQ(GetUserDataFolderEx(true), platform_.program.string() + "/");
  EXPECT_EQ(GetUserDataFolderEx(false), (platform_.documents / "ORVENDA").string() + "/");

  platform_.per_user = false;
  platform_.folder_template = (root_ / "users" / "%username%").string();
  platform_.user_name = "olena";
  EXPECT_EQ(GetUserDataFolder(), (root_ / "users" / "olena" / "ORVENDA").string() + "/");
  EXPECT_TRUE(fs::is_directory(root_ / "users" / "olena" / "ORVENDA"));
  platform_.user_name.clear();
  EXPECT_EQ(GetUserDataFolder(), (root_ / "users" / "Сметчик" / "ORVENDA").string() + "/");
  // "%USERNAME%" is not the placeholder: the case must match.
  platform_.folder_template = (root_ / "u" / "%USERNAME%").string();
  EXPECT_EQ(GetUserDataFolder(), (root_ / "u" / "%USERNAME%" / "ORVENDA").string() + "/");

  // A folder that cannot be made gives the program folder.
  WriteAll(root_ / "plain", "x");
  platform_.folder_template = (root_ / "plain").string();
  EXPECT_EQ(GetUserDataFolder(), platform_.program.string() + "/");
}

TEST(UserSettingsLoginName, PlatformNameIsCutBeforeTheAtSign) {
  class TName : public TProfileServices {
   public:
    std::string name;
    std::string PlatformUserName() const override { return name; }
  } platform;
  TProfileServicesScope scope(platform);
  for (const auto& [given, expected] :
       std::vector<std::pair<std::string, std::string>>{{"ivan@corp.ua", "ivan"},
                                                        {"ivan", "ivan"},
                                                        {"", "Сметчик"},
                                                        {"@corp", "Сметчик"},
                                                        {"a b@c@d", "a b"}}) {
    platform.name = given;
    EXPECT_EQ(LoginNameFromPlatform(), expected) << given;
    // Services that name no login of their own key on the platform's.
    EXPECT_EQ(SettingsLoginName(), expected) << given;
  }
}

}  // namespace
}  // namespace orven
