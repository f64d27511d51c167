// Damaged and random inputs: the markup and text routines either answer or
// raise EInvalid, never crash or hang.
#include <gtest/gtest.h>

#include <random>

#include "core/errors.h"
#include "core/markup/html_text.h"
#include "core/markup/json_text.h"
#include "core/markup/xml_document.h"
#include "core/names/name_normalize.h"
#include "core/text/text_util.h"

namespace orven {
namespace {

// Random texts over an alphabet rich in the characters the routines act on.
std::vector<std::string> RandomTexts(unsigned seed, std::string_view alphabet, int count, int max_len) {
  std::mt19937 rng(seed);
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) {
    std::string s;
    const int len = static_cast<int>(rng() % static_cast<unsigned>(max_len));
    for (int k = 0; k < len; ++k) s.push_back(alphabet[rng() % alphabet.size()]);
    out.push_back(std::move(s));
  }
  return out;
}

TEST(MarkupRobustness, JsonReadersOnRandomTexts) {
  const auto texts = RandomTexts(1, "{}[]\":,\\u0aAbB1 RESCNT\xD0\x86\xFF", 3000, 60);
  for (const std::string& t : texts) {
    EXPECT_NO_THROW(JsonValueOf(t, "A"));
    EXPECT_NO_THROW(UnescapeJsonString(t));
    EXPECT_NO_THROW(EscapeJsonString(t));
    try {
      JsonResultItemValue(t, 0, "A");
    } catch (const EInvalid&) {
    }
  }
}

TEST(MarkupRobustness, XmlParserOnRandomTexts) {
  const auto texts = RandomTexts(2, "<>/=\"'?!-[]&;axml \xCA\xFF", 3000, 60);
  for (const std::string& t : texts) {
    pugi::xml_document doc;
    try {
      LoadXmlFromBytes(doc, "<?xml version=\"1.0\" encoding=\"windows-1251\"?><A>" + t + "</A>");
    } catch (const EInvalid&) {
    }
    try {
      LoadXmlFromBytes(doc, t);
    } catch (const EInvalid&) {
    }
  }
}

TEST(MarkupRobustness, TextRoutinesOnRandomTexts) {
  const auto texts = RandomTexts(3, "%:.;, 0129?<>?aA\xD1\x96\xE4\xB8\xAD\x80", 3000, 40);
  for (const std::string& t : texts) {
    EXPECT_NE(CompositionToHtml(t).find("</body></html>"), std::string::npos);
    EXPECT_NO_THROW(StripTags(t));
    EXPECT_NO_THROW(ReplaceNoCase(t, "a", "Aa"));
    EXPECT_NO_THROW(ReplaceNoCase(t, "a.", "%a"));
    EXPECT_NO_THROW(CutBeforeVolumeLabel(t));
    EXPECT_NO_THROW(NormalizeNameForFuzzyMatch(t));
    std::string bad;
    EXPECT_NO_THROW(CheckEmailAddress(t, bad));
    TStringList list;
    EXPECT_NO_THROW(SplitWords(t, list));
  }
}

}  // namespace
}  // namespace orven
