#include <gtest/gtest.h>

#include <string>

#include "core/clipboard/localized_xml_text.h"

namespace orven {
namespace {

const std::string kBare = "<ru value=\"Стена\"/><ua value=\"Стіна\"/>";
const std::string kDeclared =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><ru value=\"Окно\"/><ua value=\"Вікно\"/></root>";

TEST(LocalizedXmlText, ReadsOneLanguage) {
  const struct {
    std::string text;
    int language;
    std::string expected;
  } cases[] = {
      {kBare, 0, "Стена"},
      {kBare, 1, "Стіна"},
      {kBare, 2, ""},
      {kBare, 3, kBare},
      {kBare, -1, kBare},
      {kDeclared, 1, "Вікно"},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><root><ua value=\"Дах\"/></root>", 1, "Дах"},
      {"<?xml version=\"1.0\" encoding=\"windows-1251\"?><root><ua value=\"Дах\"/></root>", 0, ""},
      // Nested below the root still counts.
      {"<group><kz value=\"Қабырға\"/></group><ru value=\"x\"/>", 2, "Қабырға"},
      // Multilingual by its letters but not XML: the text itself.
      {"Kruger <ua", 1, "Kruger <ua"},
      // Declared document with an empty root: the text itself.
      {"<?xml version=\"1.0\"?><root>ru</root>", 0, "<?xml version=\"1.0\"?><root>ru</root>"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LocalizedXmlText(c.text, c.language), c.expected) << c.text << c.language;
}

TEST(LocalizedXmlText, PlainTextIsReturnedForEveryIndex) {
  for (int language : {-1, 0, 1, 2, 3}) {
    EXPECT_EQ(LocalizedXmlText("Бетон", language), "Бетон");
    EXPECT_EQ(LocalizedXmlText("Бетон", language, true), "Бетон");
  }
}

TEST(SetLocalizedXmlText, PlainTextBecomesADocument) {
  EXPECT_EQ(SetLocalizedXmlText("Бетон", "Бетон М200", 0),
            "<?xml version=\"1.0\" encoding=\"windows-1251\"?><root><ru value=\"Бетон М200\"/><ua "
            "value=\"\"/></root>");
  EXPECT_EQ(SetLocalizedXmlText("", "Бетон", 1, true),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><ru value=\"\"/><ua value=\"Бетон\"/></root>");
  // Index 2 keeps its value in a "kz" element instead of losing it.
  const std::string kz = SetLocalizedXmlText("", "Бетон", 2);
  EXPECT_EQ(LocalizedXmlText(kz, 0), "");
  EXPECT_EQ(LocalizedXmlText(kz, 1), "");
  EXPECT_EQ(LocalizedXmlText(kz, 2), "Бетон");
  EXPECT_EQ(SetLocalizedXmlText("Бетон", "new", 5), "new");
}

TEST(SetLocalizedXmlText, ReplacesOneLanguageAndKeepsTheForm) {
  EXPECT_EQ(
      SetLocalizedXmlText(kDeclared, "Вікна & двері", 1),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><ru value=\"Окно\"/><ua value=\"Вікна &amp; двері\"/>"
      "</root>");
  const std::string whole = SetLocalizedXmlText(kBare, "Стінка", 1);
  EXPECT_EQ(
      whole,
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?><root><ru value=\"Стена\"/><ua value=\"Стінка\"/>"
      "</root>");
  EXPECT_EQ(LocalizedXmlText(whole, 0), "Стена");
  EXPECT_EQ(LocalizedXmlText(whole, 1), "Стінка");
  // A language without an element gets one.
  const std::string added = SetLocalizedXmlText("<ru value=\"Стена\"/>", "Стіна", 1);
  EXPECT_EQ(LocalizedXmlText(added, 0), "Стена");
  EXPECT_EQ(LocalizedXmlText(added, 1), "Стіна");
  // Unparsable multilingual text or an empty root: the new value.
  EXPECT_EQ(SetLocalizedXmlText("<ru value=", "x", 0), "x");
  EXPECT_EQ(SetLocalizedXmlText("<?xml version=\"1.0\"?><root>ua</root>", "x", 0), "x");
}

TEST(AllLocalizedXmlText, EveryValueWithABlank) {
  EXPECT_EQ(AllLocalizedXmlText(kBare), " Стена Стіна");
  EXPECT_EQ(AllLocalizedXmlText(kDeclared), " Окно Вікно");
  EXPECT_EQ(AllLocalizedXmlText("<ru value=\"\"/><ua value=\" \"/>"), "<ru value=\"\"/><ua value=\" \"/>");
  EXPECT_EQ(AllLocalizedXmlText("Бетон"), "Бетон");
  EXPECT_EQ(AllLocalizedXmlText("<ru value="), "<ru value=");
}

}  // namespace
}  // namespace orven
