#include <gtest/gtest.h>

#include "core/markup/html_text.h"

namespace orven {
namespace {

const std::string kStart = "<html><body lang=RU>";
const std::string kEnd = "</body></html>";
const std::string kTable =
    "<table border=\"1\" width=\"100%\" cellspacing=\"0\"  cellpadding=\"1pt\" style=\"border-collapse : "
    "collapse\">";

std::string Row(const std::string& number, const std::string& name, const std::string& percent) {
  return "<tr><td width=50><p align=center>" + number + "</p></td><td><p align=left>" + name +
         "</p></td><td width=50><p align=center>" + percent + "</p></td></tr>";
}

TEST(HtmlText, Fragments) {
  EXPECT_EQ(HtmlTableStart(), kTable);
  EXPECT_EQ(HtmlTableEnd(), "</table>");
  EXPECT_EQ(TextOrNbsp(""), "&nbsp;");
  EXPECT_EQ(TextOrNbsp(" "), " ");
  EXPECT_EQ(HtmlSafeText("a\x01\"<b>'\x19\x1A"), "a '(b)' \x1A");
  EXPECT_EQ(HtmlEscapeText("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d'");
  EXPECT_EQ(HtmlEscapeAttribute("a&b<c>\"d'"), "a&amp;b&lt;c&gt;&quot;d&#39;");
}

TEST(HtmlComposition, NumberedItemsWithPercentages) {
  struct Case {
    const char* text;
    std::string want;
  } cases[] = {
      {"", kStart + kEnd},
      {"Склад не визначено", kStart + kEnd},  // no digits, no percentages: no table
      {"1. Цемент 30%; 2. Пісок 50%; 3. Вода ??%.", kStart + kTable + Row("1.", "Цемент", "30%") +
                                                        Row("2.", "Пісок", "50%") + Row("3.", "Вода", "30%") +
                                                        "</table>" + kEnd},
      // a name ending in "," gets a blank there; the item ends before a letter
      {"1. Пісок, 50%Вода 2%",
       kStart + kTable + Row("1.", "Пісок ", "50%") + Row("", "Вода", "2%") + "</table>" + kEnd},
      // ":" ends an item without a percentage
      {"1. Склад: 2. Цемент 10.5%",
       kStart + kTable + Row("1.", "Склад:", "") + Row("2.", "Цемент", "10.5%") + "</table>" + kEnd},
      // a note after "%:" up to the number that begins the next item
      {"1. Клей 5%: марка 12 клас 3. Вода 2%",
       kStart + kTable + Row("1.", "Клей: марка 12клас", "5%") + Row("3.", "Вода", "2%") + "</table>" + kEnd},
      {"1. Клей 5%: марка", kStart + kTable + Row("1.", "Клей:марка", "5%") + "</table>" + kEnd},
      // the last item may end without a percentage when it has a number
      {"1. Вода", kStart + kTable + Row("1.", "Вода", "") + "</table>" + kEnd},
      {" 1.2 ", kStart + kEnd},
      // markup in the text is shown, not obeyed
      {"1. A&B <b>x</b> 5%",
       kStart + kTable + Row("1.", "A&amp;B &lt;b&gt;x&lt;/b&gt;", "5%") + "</table>" + kEnd},
  };
  for (const auto& c : cases) EXPECT_EQ(CompositionToHtml(c.text), c.want) << c.text;
}

TEST(HtmlComposition, NeverLoopsOnOddTexts) {
  for (const char* t : {"%", "%%%", ":", "::%:", "1%:2", "1%:2.", "??%??%", ".;.;", "1%:", "%:%:1"})
    EXPECT_NE(CompositionToHtml(t).find("</body></html>"), std::string::npos) << t;
}

TEST(HtmlText, Tags) {
  const std::pair<const char*, const char*> strip[] = {
      {"<b>bold</b> text", "bold text"},
      {"a > b < c", "a > b < c"},
      {"<a<b>c>", "c>"},
      {"x <y", "x <y"},
      {"", ""},
  };
  for (const auto& [in, want] : strip) EXPECT_EQ(StripTags(in), want) << in;
  EXPECT_EQ(SetTagText("<old> text", "new"), "<new> text");
  EXPECT_EQ(SetTagText("text", "new"), "<new> text");
  EXPECT_EQ(SetTagText("a > <old>", "new"), "<new> a > <old>");
  EXPECT_EQ(SetTagText("<old> text", "  "), " text");
  EXPECT_EQ(BalanceAngleBrackets("<a"), "<a>");
  EXPECT_EQ(BalanceAngleBrackets("a>"), "<a>");
  EXPECT_EQ(BalanceAngleBrackets("a"), "a");
  EXPECT_EQ(BalanceAngleBrackets("<a>"), "<a>");
}

TEST(HtmlText, Addresses) {
  EXPECT_EQ(ExtractUrl("see https://x.ua/a and http://y.ua/b\nmore"), "http://y.ua/b");
  EXPECT_EQ(ExtractUrl("go https://x.ua/p?q=1 now"), "https://x.ua/p?q=1");
  EXPECT_EQ(ExtractUrl("none here"), "");
  EXPECT_EQ(ExtractUrl("http://end"), "http://end");
  EXPECT_EQ(UrlWithoutPath("https://x.ua/a/b"), "https://x.ua");
  EXPECT_EQ(UrlWithoutPath("x.ua/a"), "x.ua/a");
  EXPECT_EQ(UrlWithoutPath("http://host"), "http://host");
  EXPECT_EQ(UrlWithoutPath("http://h:8080/p"), "http://h:8080");
}

}  // namespace
}  // namespace orven
