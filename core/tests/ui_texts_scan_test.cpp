// Every text a user can see from the engine areas (core, model, calc, db,
// prices, normbase, users and the service) comes in the interface language:
// core's texts as Russian and Ukrainian pairs (core/text/ui_text.h), the
// texts of the areas above it through T() with their Ukrainian form in the
// term dictionary (data/DopZ/UA/d.dct.tsv). The sources are scanned so that
// a new English text, a message thrown as a bare literal or a T() text
// without its dictionary row fails here. The network code of core is not
// scanned yet.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/text/ui_text.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

fs::path RepositoryRoot() { return fs::path(ORVEN_TEST_DATA_DIR).parent_path().parent_path().parent_path(); }

// Texts allowed to stay as they are, each with its reason.
struct TAllowed {
  const char* file;  // path from the repository root
  const char* text;  // the literal as written in the source
  const char* why;
};
constexpr TAllowed kAllowed[] = {
    {"core/datetime/date_text.cpp", "Помилка при обчисленні діапазону дат: ",
     "shown in Ukrainian in both interface languages, as the quarter routines always did"},
    {"core/datetime/date_text.cpp", "Помилка при визначенні кварталу та року: ",
     "shown in Ukrainian in both interface languages, as the quarter routines always did"},
    {"normbase/upgrade/norm_base_upgrade.cpp", "Триває формування бази пошуку!",
     "shown in Ukrainian in both interface languages, as the search-base lock always was"},
};

bool IsAllowed(const std::string& file, const std::string& text) {
  for (const TAllowed& a : kAllowed) {
    if (file == a.file && text == a.text) return true;
  }
  return false;
}

bool HasCyrillic(const std::string& text) {
  // Cyrillic letters are U+0400..U+04FF: lead bytes D0..D3 in UTF-8.
  for (unsigned char c : text) {
    if (c >= 0xD0 && c <= 0xD3) return true;
  }
  return false;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

struct TSource {
  std::string name;  // from the repository root
  std::string text;
};

std::vector<TSource> ScannedSources() {
  const fs::path root = RepositoryRoot();
  std::vector<TSource> sources;
  for (const char* area : {"core", "model", "calc", "db", "prices", "normbase", "users", "service"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / area)) {
      if (!entry.is_regular_file()) continue;
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      const std::string name = fs::relative(entry.path(), root).generic_string();
      if (name.find("/tests/") != std::string::npos || name.starts_with("core/net/")) continue;
      sources.push_back({name, ReadFile(entry.path())});
    }
  }
  return sources;
}

// The Russian texts of the term dictionary's source.
std::set<std::string> DictionaryTexts() {
  std::set<std::string> texts;
  std::ifstream tsv(RepositoryRoot() / "data" / "DopZ" / "UA" / "d.dct.tsv");
  for (std::string line; std::getline(tsv, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos && tab + 1 < line.size()) texts.insert(line.substr(0, tab));
  }
  return texts;
}

int LineOf(const std::string& text, std::size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

// One literal, or several written side by side (joined by the compiler).
const char* const kLiteral = R"re(((?:"(?:[^"\\\n]|\\.)*"\s*)+))re";

// The text of adjacent literals as the compiler joins them (simple escapes
// only, as messages use).
std::string LiteralText(const std::string& literals) {
  std::string out;
  bool inside = false;
  for (std::size_t i = 0; i < literals.size(); ++i) {
    const char c = literals[i];
    if (c == '"') {
      inside = !inside;
    } else if (inside && c == '\\' && i + 1 < literals.size()) {
      const char e = literals[++i];
      out += e == 'n' ? '\n' : e == 't' ? '\t' : e;
    } else if (inside) {
      out += c;
    }
  }
  return out;
}

bool HasLetter(const std::string& text) {
  for (unsigned char c : text) {
    if (std::isalpha(c) || c >= 0xD0) return true;
  }
  return false;
}

TEST(UiTextsScan, MessagesAreNotThrownAsBareLiterals) {
  // throw EInvalid("..."), throw EReadError(std::string("...") + ...), and
  // the like: the text must come from a pair, T() or a formula text.
  const std::regex thrown(std::string(R"(throw\s+E\w+\(\s*(?:std::string\(\s*)?)") + kLiteral);
  std::vector<std::string> found;
  for (const TSource& s : ScannedSources()) {
    for (std::sregex_iterator it(s.text.begin(), s.text.end(), thrown), end; it != end; ++it) {
      const std::string text = LiteralText((*it)[1].str());
      // Quotes and separators around a translated text are no text.
      if (!HasLetter(text) || IsAllowed(s.name, text)) continue;
      found.push_back(s.name + ":" +
                      std::to_string(LineOf(s.text, static_cast<std::size_t>(it->position()))) + ": " + text);
    }
  }
  EXPECT_TRUE(found.empty()) << "messages thrown as bare literals:\n" << ::testing::PrintToString(found);
}

TEST(UiTextsScan, TranslatedTextsAreRussianWithTheirUkrainianRow) {
  const std::regex translated(std::string(R"(\bT\(\s*)") + kLiteral + R"(\))");
  const std::set<std::string> dictionary = DictionaryTexts();
  std::vector<std::string> english;
  std::vector<std::string> unpaired;
  std::vector<std::string> padded;
  for (const TSource& s : ScannedSources()) {
    for (std::sregex_iterator it(s.text.begin(), s.text.end(), translated), end; it != end; ++it) {
      const std::string text = LiteralText((*it)[1].str());
      const std::string where = s.name + ":" +
                                std::to_string(LineOf(s.text, static_cast<std::size_t>(it->position()))) +
                                ": " + text;
      if (IsAllowed(s.name, text)) continue;
      if (!HasCyrillic(text)) {
        english.push_back(where);
      } else if (text.front() == ' ' || text.back() == ' ') {
        // The dictionary keeps its rows trimmed, so such a text is never
        // found: the blanks go outside T().
        padded.push_back(where);
      } else if (dictionary.count(text) == 0) {
        unpaired.push_back(where);
      }
    }
  }
  EXPECT_TRUE(english.empty()) << "T() texts not in Russian:\n" << ::testing::PrintToString(english);
  EXPECT_TRUE(unpaired.empty()) << "T() texts without a row in d.dct.tsv:\n"
                                << ::testing::PrintToString(unpaired);
  EXPECT_TRUE(padded.empty()) << "T() texts with blanks at an end:\n" << ::testing::PrintToString(padded);
}

TEST(UiTextsScan, CorePairsHaveBothLanguages) {
  // TUiText kName{"ru", "ua"} in core, UiChoice("ru", "ua") in the platform.
  const std::regex pair(std::string(R"((?:TUiText\s+\w+\s*\{|\bUiChoice\()\s*)") + kLiteral + R"(,\s*)" +
                        kLiteral);
  std::vector<std::string> bad;
  int pairs = 0;
  for (const TSource& s : ScannedSources()) {
    for (std::sregex_iterator it(s.text.begin(), s.text.end(), pair), end; it != end; ++it) {
      ++pairs;
      const std::string ru = LiteralText((*it)[1].str());
      const std::string ua = LiteralText((*it)[2].str());
      if (!HasCyrillic(ru) || !HasCyrillic(ua)) {
        bad.push_back(s.name + ": " + ru + " | " + ua);
      }
    }
  }
  EXPECT_GT(pairs, 15);
  EXPECT_TRUE(bad.empty()) << "pairs without both languages:\n" << ::testing::PrintToString(bad);
}

TEST(UiTexts, CoreMessagesFollowTheInterfaceLanguage) {
  auto messageOf = [] {
    try {
      TMemoryStream s;
      s.LoadFromFile((RepositoryRoot() / "no such file").string());
    } catch (const EInvalid& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  EXPECT_TRUE(messageOf().starts_with("Не удается открыть файл ")) << messageOf();
  {
    const TUiLanguageScope ukrainian(1);
    EXPECT_TRUE(messageOf().starts_with("Не вдається відкрити файл ")) << messageOf();
    EXPECT_EQ(UiText({"Неверная дата", "Неправильна дата"}), "Неправильна дата");
  }
  EXPECT_EQ(UiLanguage(), 0);
  EXPECT_EQ(UiText({"Неверная дата", "Неправильна дата"}), "Неверная дата");
}

TEST(UiTexts, GeneralStreamErrorsFollowTheInterfaceLanguage) {
  EXPECT_STREQ(EReadError().what(), "Ошибка чтения потока");
  EXPECT_STREQ(EWriteError().what(), "Ошибка записи потока");
  const TUiLanguageScope ukrainian(1);
  EXPECT_STREQ(EReadError().what(), "Помилка читання потоку");
  EXPECT_STREQ(EWriteError().what(), "Помилка запису потоку");
}

TEST(UiTextsScan, TheAllowedTextsStillExist) {
  // A stale entry would let a new text through unnoticed.
  for (const TAllowed& a : kAllowed) {
    const std::string source = ReadFile(RepositoryRoot() / a.file);
    EXPECT_NE(source.find(a.text), std::string::npos) << a.file << ": " << a.text << " (" << a.why << ")";
  }
}

}  // namespace
}  // namespace orven
