#include <gtest/gtest.h>

#include "core/codes/resource_code_map.h"
#include "core/errors.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

// Puts the built-in list back after a test that installs its own.
class ResourceCodeMapTest : public ::testing::Test {
 protected:
  void TearDown() override {
    const auto builtin = BuiltInResourceCodePairs();
    InstallResourceCodePairs({builtin.begin(), builtin.end()});
  }
};

TEST_F(ResourceCodeMapTest, MapsKnownCodesAndFallsBack) {
  const std::pair<const char*, const char*> cases[] = {
      {"Е10-1-1", "ЕН10-1-1"},     {"ЕД6-66-18", "ЕН6-59-3"},  // a renumbering pair
      {"ЕД10-101-1", "ЕН10-20-2"},                             // the two extra pairs
      {"ЕД10-101-2", "ЕН10-20-3"}, {"С226-5-1", "СН226-5-1"},  // unknown С2..: Н put after the С
      {"СН226-5-1", "СН226-5-1"},  {"С3-1", "С3-1"},          {"Т1-1", "Т1-1"}, {"", ""},
  };
  for (const auto& [code, want] : cases) EXPECT_EQ(MapResourceCode(code), want) << code;
}

TEST_F(ResourceCodeMapTest, UnmapLooksUpByNewCodeWithoutTheExtraPairs) {
  EXPECT_EQ(UnmapResourceCode("ЕН10-1-1"), "Е10-1-1");
  EXPECT_EQ(UnmapResourceCode("ЕН6-59-3"), "ЕД6-66-18");
  EXPECT_EQ(UnmapResourceCode("ЕН10-20-2"), "ЕН10-20-2");
  EXPECT_EQ(UnmapResourceCode("С226-1"), "СН226-1");
}

TEST_F(ResourceCodeMapTest, TablesAreOrderedByWindows1251Bytes) {
  // In windows-1251 "Є" (0xAA) and "І" (0xB2) come before "А" (0xC0), unlike
  // in UTF-8.
  InstallResourceCodePairs({{"Р1-2", "РН1-2"}, {"І1", "Х1"}, {"А1", "Є1"}, {"Є2", "Б1"}});
  std::vector<std::string> olds, news;
  for (const auto& p : ResourceCodeMap()) olds.push_back(p.old_code);
  for (const auto& p : ResourceCodeMapByTarget()) news.push_back(p.new_code);
  EXPECT_EQ(olds, (std::vector<std::string>{"Є2", "І1", "А1", "ЕД10-101-1", "ЕД10-101-2", "Р1-2"}));
  EXPECT_EQ(news, (std::vector<std::string>{"Є1", "Б1", "РН1-2", "Х1"}));
  for (const auto& [code, want] :
       std::vector<std::pair<std::string, std::string>>{{"І1", "Х1"}, {"Є2", "Б1"}, {"Р1-2", "РН1-2"}})
    EXPECT_EQ(MapResourceCode(code), want);
}

TEST_F(ResourceCodeMapTest, DuplicateOldCodeGivesTheFirstListedPair) {
  InstallResourceCodePairs({{"Е15-1-1", "ЕН15-1-1"}, {"Е15-1-1", "ЕН11-9-9"}, {"Е11-2-2", "ЕН15-1-1"}});
  EXPECT_EQ(MapResourceCode("Е15-1-1"), "ЕН15-1-1");
  EXPECT_EQ(UnmapResourceCode("ЕН15-1-1"), "Е15-1-1");
  EXPECT_EQ(ResourceCodeMap().size(), 5u);
}

TEST_F(ResourceCodeMapTest, AListOfPairsReadsFromText) {
  const auto pairs = ParseResourceCodePairs("Е10-1-1\tЕН10-1-1\r\n\n  \nР1-1\tРН1-1");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[1].old_code, "Р1-1");
  EXPECT_EQ(pairs[1].new_code, "РН1-1");
  EXPECT_THROW(ParseResourceCodePairs("Е10-1-1 ЕН10-1-1"), EInvalid);
  EXPECT_THROW(ParseResourceCodePairs("Е10-1-1\t"), EInvalid);
}

}  // namespace
}  // namespace orven
