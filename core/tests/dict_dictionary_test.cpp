#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "core/dict/dictionary.h"
#include "core/ids/new_id.h"

namespace orven {
namespace {

namespace fs = std::filesystem;

std::vector<std::pair<std::string, std::string>> Entries(const TDictionary& d) {
  std::vector<std::pair<std::string, std::string>> out;
  for (int i = 0; i < d.Count(); ++i) out.emplace_back(d[i].TextA, d[i].TextB);
  return out;
}

TEST(Dictionary, TranslateNeedsASortedDictionary) {
  TDictionary d;
  d.Add("Смета", "Кошторис");
  d.Add("Объект", "Об'єкт");
  EXPECT_EQ(d.SortKey(), '\0');
  EXPECT_EQ(d.Translate("Смета"), "");
  d.SortByA();
  EXPECT_EQ(d.Translate("Смета"), "Кошторис");
  EXPECT_EQ(d.Translate("Кошторис"), "");
  d.SortByB();
  EXPECT_EQ(d.Translate("Кошторис"), "Смета");
  EXPECT_EQ(d.Lookup("Об'єкт", 'B', 'A'), "Объект");
  EXPECT_EQ(d.Lookup("Об'єкт", 'B', 'X'), "");
}

TEST(Dictionary, AddKeepsTheOldSortKey) {
  TDictionary d;
  d.Add("б", "1");
  d.Add("в", "2");
  d.SortByA();
  d.Add("а", "0");
  EXPECT_EQ(d.SortKey(), 'A');
  EXPECT_EQ(d[2].TextA, "а");  // appended, not placed
  d.SortByA();
  EXPECT_EQ(d[0].TextA, "а");
  EXPECT_EQ(d.Translate("а"), "0");
  d.Clear();
  EXPECT_EQ(d.SortKey(), '\0');
  EXPECT_EQ(d.Count(), 0);
}

TEST(Dictionary, ComparisonIsCaseSensitiveWindows1251Order) {
  TDictionary d;
  for (const char* a : {"стена", "ізоляція", "яма", "Zone", "zone", "яма бетонна"})
    d.Add(a, std::string("=") + a);
  d.SortByA();
  // Byte order of windows-1251: Latin capitals, Latin small, "і" (B3), then
  // Cyrillic small letters; a prefix sorts first.
  std::vector<std::string> order;
  for (int i = 0; i < d.Count(); ++i) order.push_back(d[i].TextA);
  EXPECT_EQ(order, (std::vector<std::string>{"Zone", "zone", "ізоляція", "стена", "яма", "яма бетонна"}));
  EXPECT_EQ(d.Translate("Стена"), "");
  EXPECT_EQ(d.Translate("стена"), "=стена");
  for (const auto& [a, b] : Entries(d)) EXPECT_EQ(d.Translate(a), b) << a;
}

TEST(Dictionary, GetTextLetters) {
  const TDictItem item("a", "b");
  EXPECT_EQ(item.GetText('A'), "a");
  EXPECT_EQ(item.GetText('B'), "b");
  EXPECT_EQ(item.GetText('C'), "");
  EXPECT_EQ(item.GetText('\0'), "");
}

TEST(Dictionary, DirectionSwitchResorts) {
  TDictionary d;
  d.Add("Печать", "Друк");
  d.Add("Отмена", "Скасувати");
  EXPECT_EQ(DictionaryTranslate(d, "Печать", true), "Друк");
  EXPECT_EQ(d.SortKey(), 'A');
  EXPECT_EQ(DictionaryTranslate(d, "Скасувати", false), "Отмена");
  EXPECT_EQ(d.SortKey(), 'B');
  EXPECT_EQ(DictionaryTranslate(d, "Нет такого", true), "");
}

// Builds dictionary files in a private temporary folder.
class DictionaryFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orven_dict_" + GetNewId());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const std::string path = (dir_ / ("d" + std::to_string(++n_) + ".dct")).string();
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    EXPECT_NE(z, nullptr);
    for (const auto& [name, data] : entries) {
      zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
      EXPECT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(z), 0);
    return path;
  }
  std::string Plain(const std::string& bytes) {
    const std::string path = (dir_ / ("p" + std::to_string(++n_))).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  static std::string Workbook(const std::string& rows) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
           "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">"
           "<Worksheet ss:Name=\"S\"><Table>" +
           rows + "</Table></Worksheet></Workbook>";
  }
  static std::string Row(const std::string& a, const std::string& b) {
    return "<Row><Cell><Data ss:Type=\"String\">" + a + "</Data></Cell><Cell><Data ss:Type=\"String\">" + b +
           "</Data></Cell></Row>";
  }

  fs::path dir_;
  int n_ = 0;
};

TEST_F(DictionaryFile, RowsAreAddedInFileOrder) {
  TDictionary d;
  d.Add("old", "old");
  const std::string path =
      Zip({{"DICTIONARY.xml", Workbook(Row("Смета", "Кошторис") + Row("Объект", "Об&apos;єкт"))}});
  EXPECT_EQ(LoadDictionaryFile(d, path), TDictionaryLoadResult::Loaded);
  EXPECT_EQ(Entries(d),
            (std::vector<std::pair<std::string, std::string>>{{"Смета", "Кошторис"}, {"Объект", "Об'єкт"}}));
  EXPECT_EQ(d.SortKey(), '\0');
}

TEST_F(DictionaryFile, CellsWithoutDataAreSkippedAndShortRowsDropped) {
  const std::string rows =
      // The first cell has no Data: A comes from the next cell that has one.
      "<Row><Cell/><Cell><Data>А1</Data></Cell><Cell><Data>Б1</Data></Cell><Cell><Data>лишнее</Data></Cell></"
      "Row>"
      // Only one value: skipped.
      "<Row><Cell><Data>одно</Data></Cell><Cell/></Row>"
      // Any other child yields itself; a Data with rich text yields its text.
      "<Row><Note>А3</Note><Cell><ss:Data><B>Б</B>3</ss:Data></Cell></Row>"
      // An empty Data still counts as a value.
      "<Row><Cell><Data></Data></Cell><Cell><Data>Б4</Data></Cell></Row>"
      "<Other><Cell><Data>x</Data></Cell><Cell><Data>y</Data></Cell></Other>";
  TDictionary d;
  EXPECT_EQ(LoadDictionaryFile(d, Zip({{"DICTIONARY.xml", Workbook(rows)}})), TDictionaryLoadResult::Loaded);
  EXPECT_EQ(Entries(d),
            (std::vector<std::pair<std::string, std::string>>{{"А1", "Б1"}, {"А3", "Б3"}, {"", "Б4"}}));
}

TEST_F(DictionaryFile, Windows1251WorkbookIsDecoded) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><Workbook><Worksheet><Table>"
      "<Row><Cell><Data>\xD1\xEC\xE5\xF2\xE0</Data></Cell><Cell><Data>\xB3</Data></Cell></Row>"
      "</Table></Worksheet></Workbook>";
  TDictionary d;
  EXPECT_EQ(LoadDictionaryFile(d, Zip({{"DICTIONARY.xml", xml}})), TDictionaryLoadResult::Loaded);
  EXPECT_EQ(Entries(d), (std::vector<std::pair<std::string, std::string>>{{"Смета", "і"}}));
}

TEST_F(DictionaryFile, FailuresLeaveTheDictionaryEmpty) {
  const struct {
    std::string path;
    TDictionaryLoadResult expected;
  } cases[] = {
      {(dir_ / "none.dct").string(), TDictionaryLoadResult::FileMissing},
      {dir_.string(), TDictionaryLoadResult::FileMissing},
      {Plain("not a zip at all"), TDictionaryLoadResult::NotADictionary},
      {Plain(""), TDictionaryLoadResult::NotADictionary},
      {Zip({{"OTHER.xml", Workbook(Row("a", "b"))}}), TDictionaryLoadResult::NotADictionary},
      {Zip({{"DICTIONARY.xml", "<Book><Worksheet><Table>" + Row("a", "b") + "</Table></Worksheet></Book>"}}),
       TDictionaryLoadResult::NotADictionary},
      {Zip({{"DICTIONARY.xml", "<Workbook><Table>" + Row("a", "b") + "</Table></Workbook>"}}),
       TDictionaryLoadResult::NotADictionary},
      {Zip({{"DICTIONARY.xml", "<Workbook><Worksheet>" + Row("a", "b") + "</Worksheet></Workbook>"}}),
       TDictionaryLoadResult::NotADictionary},
      {Zip({{"DICTIONARY.xml", "<Workbook><Worksheet><Table>" + Row("a", "b")}}),
       TDictionaryLoadResult::Damaged},
      {Zip({{"DICTIONARY.xml", ""}}), TDictionaryLoadResult::Damaged},
  };
  for (const auto& c : cases) {
    TDictionary d;
    d.Add("old", "old");
    EXPECT_EQ(LoadDictionaryFile(d, c.path), c.expected) << c.path;
    EXPECT_EQ(d.Count(), 0) << c.path;
  }
}

TEST_F(DictionaryFile, DamagedArchiveIsRefused) {
  const std::string xml = Workbook(Row("Смета", "Кошторис") + std::string(2000, ' '));
  std::string bytes;
  {
    std::ifstream in(Zip({{"DICTIONARY.xml", xml}}), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Flip bytes inside the compressed data (after the 30-byte local header
  // and the name): the inflate or the CRC check must fail.
  for (std::size_t at : {std::size_t{50}, std::size_t{60}}) {
    std::string damaged = bytes;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x5A);
    TDictionary d;
    const TDictionaryLoadResult r = LoadDictionaryFile(d, Plain(damaged));
    EXPECT_NE(r, TDictionaryLoadResult::Loaded) << at;
    EXPECT_EQ(d.Count(), 0);
  }
  // Cut short: the central directory is gone.
  TDictionary d;
  EXPECT_NE(LoadDictionaryFile(d, Plain(bytes.substr(0, bytes.size() / 2))), TDictionaryLoadResult::Loaded);
}

TEST_F(DictionaryFile, OversizedEntryIsNotInflated) {
  // Highly compressible: a small file that would inflate beyond the cap.
  std::string xml = Workbook(Row("a", "b"));
  xml.insert(xml.size() - std::string("</Workbook>").size(), kMaxDictionaryXmlSize, ' ');
  TDictionary d;
  EXPECT_EQ(LoadDictionaryFile(d, Zip({{"DICTIONARY.xml", xml}})), TDictionaryLoadResult::Damaged);
  EXPECT_EQ(d.Count(), 0);
}

// Rich text nested without end (a few kilobytes packed, millions of levels
// inflated) is refused with its own outcome, under the default stack,
// instead of being walked level by level.
TEST_F(DictionaryFile, DeeplyNestedCellIsRefused) {
  const auto nested = [](int depth) {
    std::string open, close;
    open.reserve(3 * static_cast<std::size_t>(depth));
    close.reserve(4 * static_cast<std::size_t>(depth));
    for (int i = 0; i < depth; ++i) {
      open += "<b>";
      close += "</b>";
    }
    return "<Row><Cell><Data>" + open + "x" + close + "</Data></Cell><Cell><Data>y</Data></Cell></Row>";
  };
  const struct {
    const char* name;
    int depth;
    TDictionaryLoadResult expected;
  } cases[] = {
      {"at the limit", kMaxDictionaryTextDepth, TDictionaryLoadResult::Loaded},
      {"one past the limit", kMaxDictionaryTextDepth + 1, TDictionaryLoadResult::TooDeep},
      {"a million levels", 1000000, TDictionaryLoadResult::TooDeep},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Zip({{"DICTIONARY.xml", Workbook(Row("a", "b") + nested(c.depth))}});
    if (c.depth == 1000000) {
      EXPECT_LT(fs::file_size(path), 64u << 10);
    }
    TDictionary d;
    d.Add("old", "old");
    EXPECT_EQ(LoadDictionaryFile(d, path), c.expected);
    if (c.expected == TDictionaryLoadResult::Loaded) {
      EXPECT_EQ(Entries(d), (std::vector<std::pair<std::string, std::string>>{{"a", "b"}, {"x", "y"}}));
    } else {
      EXPECT_EQ(d.Count(), 0);  // the row read before it is dropped too
    }
  }
}

TEST(ShippedDictionary, LoadsAndTranslatesBothWays) {
  const fs::path data = fs::path(ORVEN_TEST_DATA_DIR).parent_path().parent_path().parent_path() / "data";
  TDictionary& d = GlobalDictionary();
  ASSERT_EQ(LoadGlobalDictionary(data.string()), TDictionaryLoadResult::Loaded);
  EXPECT_GE(d.Count(), 30);
  EXPECT_EQ(d.SortKey(), '\0');
  EXPECT_EQ(DictionaryTranslate(d, "Смета", true), "Кошторис");
  EXPECT_EQ(DictionaryTranslate(d, "Об'єкт", false), "Объект");
  // Every row of the readable source is in the file.
  std::ifstream tsv(data / "DopZ" / "UA" / "d.dct.tsv");
  int rows = 0;
  for (std::string line; std::getline(tsv, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(DictionaryTranslate(d, line.substr(0, tab), true), line.substr(tab + 1));
    ++rows;
  }
  EXPECT_EQ(rows, d.Count());
  d.Clear();
}

}  // namespace
}  // namespace orven
