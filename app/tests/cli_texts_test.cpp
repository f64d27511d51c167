// The texts of the command line: amounts in the interface's number form,
// one language at a time, and where the program's data files are found.

#include "app/cli_texts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/program_folders.h"
#include "core/number/locale_state.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

struct TAmountCase {
  const char* name;
  double value;
  const char* money;
  const char* labour;
};
void PrintTo(const TAmountCase& c, std::ostream* os) { *os << c.name; }

class Amounts : public ::testing::TestWithParam<TAmountCase> {
 protected:
  void SetUp() override {
    ResetLocaleSeparators();
    shell_.SetLanguage(TCliLanguage::Ukrainian);
  }
  TCliShell shell_{std::cerr};
  TShellServicesScope shellScope_{shell_};
};

TEST_P(Amounts, ShowTheInterfaceNumberForm) {
  EXPECT_EQ(MoneyText(GetParam().value), GetParam().money);
  EXPECT_EQ(LabourText(GetParam().value), GetParam().labour);
}

const TAmountCase kAmounts[] = {
    {"Zero", 0, "0,00 грн", "0,00 люд.-год."},
    {"Small", 274, "274,00 грн", "274,00 люд.-год."},
    {"Thousands", 6020, "6 020,00 грн", "6 020,00 люд.-год."},
    {"Millions", 1234567.891, "1 234 567,89 грн", "1 234 567,89 люд.-год."},
    {"Negative", -1607.5, "-1 607,50 грн", "-1 607,50 люд.-год."},
};

INSTANTIATE_TEST_SUITE_P(Values, Amounts, ::testing::ValuesIn(kAmounts),
                         [](const ::testing::TestParamInfo<TAmountCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(CliTexts, OneLanguageAtATime) {
  TCliShell shell(std::cerr);
  TShellServicesScope installed(shell);
  shell.SetLanguage(TCliLanguage::Russian);
  EXPECT_EQ(CliText("Создан проект"), "Создан проект");
  EXPECT_EQ(LabourText(2), "2,00 чел.-ч");
  EXPECT_EQ(CliFormat("Проект не найден: %1. Коды проектов показывает команда --list.", {"X"}),
            "Проект не найден: X. Коды проектов показывает команда --list.");
  shell.SetLanguage(TCliLanguage::Ukrainian);
  EXPECT_EQ(CliText("Создан проект"), "Створено проект");
  EXPECT_EQ(CliFormat("Команды нельзя давать вместе: %1 и %2", {"--a", "--b"}),
            "Команди не можна задавати разом: --a і --b");
  // The shell answers T() from the same table, so the texts of the lower
  // areas follow the language.
  EXPECT_EQ(T("Документ не рассчитан"), "Документ не розраховано");
  EXPECT_EQ(shell.TranslateUiText("Документ не рассчитан"), "Документ не розраховано");
  EXPECT_TRUE(HasCliText("Документ не рассчитан"));
  EXPECT_FALSE(HasCliText("текст, которого нет"));
  EXPECT_EQ(CliText("текст, которого нет"), "текст, которого нет");
}

// Every row of the term dictionary: the texts the engine areas show
// through T(). The command line shows each in both languages, and where its
// own table holds a text too, the two agree.
TEST(CliTexts, TheTermDictionaryCompletesBothLanguages) {
  const fs::path data = fs::path(ORVEN_DEMO_PROJECT).parent_path().parent_path();
  ASSERT_TRUE(LoadCliTermDictionary(data / "DopZ" / "UA" / "d.dct"));
  std::ifstream tsv(data / "DopZ" / "UA" / "d.dct.tsv");
  int rows = 0;
  std::vector<std::string> wrong;
  for (std::string line; std::getline(tsv, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos) << line;
    const std::string russian = line.substr(0, tab);
    const std::string ukrainian = line.substr(tab + 1);
    ++rows;
    if (CliText(russian, TCliLanguage::Ukrainian) != ukrainian ||
        CliText(russian, TCliLanguage::Russian) != russian)
      wrong.push_back(russian + " -> " + CliText(russian, TCliLanguage::Ukrainian));
  }
  EXPECT_GT(rows, 150);
  EXPECT_TRUE(wrong.empty()) << ::testing::PrintToString(wrong);
  // The shell answers T() alike.
  TCliShell shell(std::cerr);
  shell.SetLanguage(TCliLanguage::Ukrainian);
  EXPECT_EQ(shell.TranslateUiText("Не удалось сжать данные"), "Не вдалося стиснути дані");
  // A file that is no dictionary leaves only the table.
  EXPECT_FALSE(LoadCliTermDictionary(data / "no such dictionary.dct"));
  EXPECT_EQ(CliText("Не удалось сжать данные", TCliLanguage::Ukrainian), "Не удалось сжать данные");
  EXPECT_EQ(CliText("Документ не рассчитан", TCliLanguage::Ukrainian), "Документ не розраховано");
  ASSERT_TRUE(LoadCliTermDictionary(data / "DopZ" / "UA" / "d.dct"));
}

TEST(CliTexts, ProfileLanguageIsUkrainianByDefault) {
  EXPECT_EQ(ProfileCliLanguage(), TCliLanguage::Ukrainian);
}

struct TDataFolderCase {
  const char* name;
  const char* setting;
  bool installed;        // the installation's data folder exists
  const char* expected;  // "set", "installed" or "source"
};
void PrintTo(const TDataFolderCase& c, std::ostream* os) { *os << c.name; }

class ProgramData : public ::testing::TestWithParam<TDataFolderCase> {};

// The setting first, then the installation the program belongs to, then the
// source tree of a build-folder run.
TEST_P(ProgramData, IsFoundInItsOrder) {
  const TDataFolderCase& c = GetParam();
  std::string pattern = (fs::temp_directory_path() / "orven_install_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path prefix = pattern;
  fs::create_directories(prefix / "bin");
  if (c.installed) fs::create_directories(prefix / "share" / "orvenua8" / "demo");
  const fs::path chosen =
      ChooseProgramDataFolder(c.setting, prefix / "bin" / "orvenua8", "../share/orvenua8", "/src/data");
  const std::string expected = c.expected;
  const fs::path want = expected == "set"         ? fs::path(c.setting)
                        : expected == "installed" ? prefix / "share" / "orvenua8"
                                                  : fs::path("/src/data");
  EXPECT_EQ(chosen, want);
  fs::remove_all(prefix);
}

const TDataFolderCase kDataFolders[] = {
    {"SettingWins", "/opt/orven/data", true, "set"},
    {"EmptySettingIsUnset", "", true, "installed"},
    {"Installed", nullptr, true, "installed"},
    {"BuildFolderRun", nullptr, false, "source"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ProgramData, ::testing::ValuesIn(kDataFolders),
                         [](const ::testing::TestParamInfo<TDataFolderCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace orven
