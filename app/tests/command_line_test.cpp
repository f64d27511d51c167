// The command line: what each form of it asks for, and which forms are
// refused (with the usage and exit code 2) before anything is made.

#include "app/command_line.h"

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/cli_texts.h"

namespace orven {
namespace {

struct TLineCase {
  const char* name;
  std::vector<std::string> args;
  TCommandKind kind;
  std::string argument;
  bool wrong;
};

void PrintTo(const TLineCase& c, std::ostream* os) { *os << c.name; }

class CommandLine : public ::testing::TestWithParam<TLineCase> {
 protected:
  void SetUp() override { shell_.SetLanguage(TCliLanguage::Ukrainian); }
  TCliShell shell_{std::cerr};
  TShellServicesScope shellScope_{shell_};
};

TEST_P(CommandLine, IsReadAsDesigned) {
  const TLineCase& c = GetParam();
  const TCommandLine line = ParseCommandLine(c.args);
  EXPECT_EQ(!line.error.empty(), c.wrong) << line.error;
  if (c.wrong) return;
  EXPECT_EQ(line.kind, c.kind);
  EXPECT_EQ(line.argument, c.argument);
}

const TLineCase kLines[] = {
    {"Nothing", {}, TCommandKind::Window, "", false},
    {"Help", {"--help"}, TCommandKind::Help, "", false},
    {"ShortHelp", {"-h"}, TCommandKind::Help, "", false},
    {"Version", {"--version"}, TCommandKind::Version, "", false},
    {"List", {"--list"}, TCommandKind::List, "", false},
    {"Bases", {"--bases"}, TCommandKind::Bases, "", false},
    {"ArgumentAfterBases", {"--bases", "x"}, TCommandKind::Bases, "", true},
    {"DemoOwnFile", {"--demo"}, TCommandKind::Demo, "", false},
    {"DemoGivenFile", {"--demo", "/tmp/p.json"}, TCommandKind::Demo, "/tmp/p.json", false},
    {"Recalc", {"--recalc", " abc "}, TCommandKind::Recalc, " abc ", false},
    {"RecalcWithoutId", {"--recalc"}, TCommandKind::Window, "", true},
    {"RecalcFollowedByOption", {"--recalc", "--list"}, TCommandKind::Window, "", true},
    {"UnknownOption", {"--lsit"}, TCommandKind::Window, "", true},
    {"UnknownShortOption", {"-x"}, TCommandKind::Window, "", true},
    {"StrayArgument", {"list"}, TCommandKind::Window, "", true},
    {"TwoCommands", {"--list", "--demo"}, TCommandKind::Window, "", true},
    {"HelpWithCommand", {"--demo", "--help"}, TCommandKind::Window, "", true},
    {"ArgumentAfterList", {"--list", "x"}, TCommandKind::Window, "", true},
    {"Info", {"--info"}, TCommandKind::Info, "", false},
    {"CheckStart",
     {"--check-start", "--user", "u", "--password-file", "f"},
     TCommandKind::CheckStart,
     "",
     false},
    {"WindowWithLogin", {"--user", "u"}, TCommandKind::Window, "", false},
    {"UserWithoutValue", {"--check-start", "--user"}, TCommandKind::Window, "", true},
    {"PasswordFileWithoutValue", {"--password-file", "--check-start"}, TCommandKind::Window, "", true},
    {"LoginWithACommand", {"--list", "--user", "u"}, TCommandKind::Window, "", true},
    {"SwitchesWithTheWindow", {"nc", "ONLYMAIN", "r145", "Rename"}, TCommandKind::Window, "", false},
    {"SwitchWithTheCheck", {"--check-start", "Nc"}, TCommandKind::CheckStart, "", false},
    {"SwitchWithACommand", {"--list", "NC"}, TCommandKind::Window, "", true},
    {"AWordThatIsNoSwitch", {"NCX"}, TCommandKind::Window, "", true},
    {"ReopenWithTheCheck", {"--check-start", "--reopen-session"}, TCommandKind::CheckStart, "", false},
    {"ReopenWithoutTheCheck", {"--reopen-session"}, TCommandKind::Window, "", true},
};

TEST(CommandLineStart, OptionsKeepTheirValues) {
  const TCommandLine line = ParseCommandLine({"--admin-password-file", "/tmp/a", "--check-start", "--user",
                                              "АДМИНИСТРАТОР", "--password-file", "/tmp/p"});
  ASSERT_EQ(line.error, "");
  EXPECT_EQ(line.kind, TCommandKind::CheckStart);
  EXPECT_EQ(line.user, "АДМИНИСТРАТОР");
  EXPECT_EQ(line.password_file, "/tmp/p");
  EXPECT_EQ(line.admin_password_file, "/tmp/a");
  EXPECT_FALSE(line.switches.NcMode);
  EXPECT_FALSE(line.reopen_session);
  const TCommandLine switched = ParseCommandLine({"nc", "unasdesigner", "r145"});
  EXPECT_TRUE(switched.switches.NcMode);
  EXPECT_TRUE(switched.switches.ServiceMode);
  EXPECT_FALSE(switched.switches.OnlyMain);
}

INSTANTIATE_TEST_SUITE_P(Lines, CommandLine, ::testing::ValuesIn(kLines),
                         [](const ::testing::TestParamInfo<TLineCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(CommandLineTexts, ErrorsAndUsageInTheInterfaceLanguage) {
  TCliShell shell(std::cerr);
  TShellServicesScope installed(shell);
  shell.SetLanguage(TCliLanguage::Ukrainian);
  EXPECT_EQ(ParseCommandLine({"--lsit"}).error, "Невідомий параметр: --lsit");
  EXPECT_EQ(ParseCommandLine({"--list", "--demo"}).error, "Команди не можна задавати разом: --list і --demo");
  EXPECT_TRUE(UsageText().starts_with("Використання: orvenua8"));
  shell.SetLanguage(TCliLanguage::Russian);
  EXPECT_EQ(ParseCommandLine({"--lsit"}).error, "Неизвестный параметр: --lsit");
  EXPECT_TRUE(UsageText().starts_with("Использование: orvenua8"));
}

}  // namespace
}  // namespace orven
