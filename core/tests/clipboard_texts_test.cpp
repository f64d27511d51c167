#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clipboard/caption_texts.h"
#include "core/clipboard/country_names.h"
#include "core/ids/scramble.h"
#include "core/ids/scrambled_texts.h"

namespace orven {
namespace {

TEST(CaptionTexts, NameAndMarks) {
  EXPECT_EQ(ProgramNameText(), "ОРВЕНДА 8 UA");
  EXPECT_EQ(MessageCaption(), ProgramNameText());
  EXPECT_EQ(ProgramTitleText(true), ProgramNameText());
  EXPECT_EQ(ProgramTitleText(false), ProgramNameText());
  EXPECT_EQ(ProgramTitleForReports(3), "ОРВЕНДА 8 UA ");
  EXPECT_EQ(ReportTitleText(), "ОРВЕНДА 8 ");
  EXPECT_EQ(RawProgramNameText(), std::string(ScrambledProgramName()));
}

TEST(ContractPriceKind, Table) {
  const struct {
    int language, kind;
    const char* text;
  } cases[] = {
      {0, 0, "\"твердая\""},
      {0, 1, "\"динамичная\""},
      {1, 0, "\"тверда\""},
      {1, 1, "\"динамічна\""},
      {2, 0, ""},
      {-1, 0, ""},
      {1, 2, ""},
      {0, -1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ContractPriceKindText(c.language, c.kind), c.text) << c.language << c.kind;
}

TEST(SmallTexts, SwapZeroAndOneAndReadOnlySuffix) {
  const int swaps[][2] = {{0, 1}, {1, 0}, {5, 5}, {-1, -1}, {2, 2}};
  for (const auto& s : swaps) EXPECT_EQ(SwapZeroAndOne(s[0]), s[1]);
  EXPECT_EQ(ReadOnlyCaptionSuffix(0), " (только чтение) ");
  EXPECT_EQ(ReadOnlyCaptionSuffix(-1), " (только чтение) ");
  EXPECT_EQ(ReadOnlyCaptionSuffix(1), " (тільки читання) ");
}

const std::string kHead =
    "<html><head><style>.menu {background: #ffe; }</style></head><body lang=RU><div class=\"menu\">";
const std::string kTail = "</div></body></html>";
std::string Link(const std::string& href, const std::string& word) {
  return "<a style=\" color: #0000FF; text-align: left;\" href=\"" + href + "\">&lt;" + word + "&gt;</a>";
}

TEST(ModeBanners, ExactHtml) {
  const std::string gap = "&nbsp;&nbsp;&nbsp;";
  EXPECT_EQ(ContractPriceCompareBanner(0), kHead + "Установлен режим \"Сравнение с Договорной ценой\"." +
                                               gap + Link("CLOSEEXPERT", "Отключить") + kTail);
  EXPECT_EQ(ContractPriceCompareBannerWithPrint(1),
            kHead + "Встановлено режим \"Порівняння з Договірною ціною\"." + gap +
                Link("CLOSEEXPERT", "Відключити") + gap + Link("PRINTEXPERT", "Друк") + kTail);
  EXPECT_EQ(ExpertiseBanner(1), kHead + "Встановлено режим \"Експертиза кошторисів\"." + gap +
                                    Link("CLOSEEXPERT", "Вимкнути") + kTail);
  EXPECT_EQ(ExpertiseBannerWithPrint(0), kHead + "Установлен режим \"Экспертиза смет\"." + gap +
                                             Link("CLOSEEXPERT", "Отключить") + gap +
                                             Link("PRINTEXPERT", "Печать") + kTail);
  EXPECT_EQ(ExpertiseBanner(-1), ExpertiseBanner(0));
}

TEST(ModeBanners, ExpertiseBannerTranslatesItsTexts) {
  std::vector<std::string> asked;
  const TTranslateFn translate = [&](const std::string& s) {
    asked.push_back(s);
    return "[" + s + "]";
  };
  const std::string ru = ExpertiseBanner(0, translate);
  EXPECT_EQ(asked, (std::vector<std::string>{"Установлен режим \"Экспертиза смет\"", "Отключить"}));
  EXPECT_NE(ru.find("[Установлен режим \"Экспертиза смет\"]."), std::string::npos);
  asked.clear();
  const std::string ua = ExpertiseBanner(1, translate);
  EXPECT_EQ(asked, (std::vector<std::string>{"Вимкнути"}));
  EXPECT_NE(ua.find("&lt;[Вимкнути]&gt;"), std::string::npos);
}

TEST(HtmlEntities, DecodedInOrder) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"&amp;lt;", "<"},  // the ampersand entity first
      {"a &lt;b&gt; &quot;c&quot;", "a <b> \"c\""},
      {"&laquo;Будова&raquo;", "«Будова»"},
      {"&amp;amp;", "&amp;"},
      {"&nbsp;", "&nbsp;"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(HtmlEntitiesToText(c.in), c.out) << c.in;
}

TEST(NormDocuments, NamesAndFallback) {
  EXPECT_EQ(NormDocumentName(0), "ВБН Д.1.1-218-1-2001");
  EXPECT_EQ(NormDocumentName(3), "ВБН В.3.2-218-180-2003 (Зміна №2)");
  EXPECT_EQ(NormDocumentName(7), "СОУ 42.1-37641918-085:2012 (Зміна №2)");
  EXPECT_EQ(NormDocumentName(10), "СОУ 42.1-37641918-085:2018");
  for (int outside : {11, -1, 1000})
    EXPECT_EQ(NormDocumentName(outside), "СОУ 42.1-37641918-050:2012") << outside;
}

TEST(SearchKinds, NamesAndCodes) {
  EXPECT_EQ(SearchKindNames({0, 1}), "Роботи, Ресурси");
  EXPECT_EQ(SearchKindCodes({0, 1}), "1000,802");
  EXPECT_EQ(SearchKindNames({1}), "Ресурси");
  EXPECT_EQ(SearchKindCodes({1, 0}), "802,1000");
  EXPECT_EQ(SearchKindNames({}), "");
  EXPECT_EQ(SearchKindCodes({7, 0}), "1000");
}

TEST(CountryNames, TableOrderAndSearch) {
  const auto table = CountryTable();
  ASSERT_EQ(table.size(), 118u);
  EXPECT_EQ(table[0].Code, "  ");
  EXPECT_EQ(table[0].Name, "Невизначено");
  const std::string codes =
      "AL AD AM AT AZ BE BA BG HR CY CZ DK EE FI FR GE DE GR HU IS IE IT KZ LV LI LT LU MT MD MC ME NL MK NO "
      "PL PT "
      "RO SM RS SK SI ES SE CH TR UA GB AF BH BD BT BN MM KH CN IN ID IQ IL JP JO KW KG LA LB MY MV MN NP OM "
      "PK PH "
      "QA SA SG KR LK SY TW TJ TH TM AE UZ VN YE AR BS BB BZ BO BR CA CL CO CR CU DM DO EC SV GT GY HT HN JM "
      "MX NI "
      "PA PY PE PR SR TT US UY VE";
  std::string got;
  for (std::size_t i = 1; i < table.size(); ++i)
    got += std::string(table[i].Code) + (i + 1 < table.size() ? " " : "");
  EXPECT_EQ(got, codes);

  const struct {
    const char* text;
    const char* name;
  } cases[] = {
      {"Виробник: Україна", "Україна"},
      {"Республіка Албанія, м. Тирана", "Республіка Албанія"},
      {"Федеративна Республіка Німеччина", "Федеративна Республіка Німеччина"},
      {"Сполучене Королівство Великої Британії і Північної Ірландії",
       "Сполучене Королівство Великої Британії і Північної Ірландії"},
      {"made in Сполучені Штати Америки", "Сполучені Штати Америки"},
      {"україна", ""},                          // case-sensitive
      {"Невизначено; Україна", "Невизначено"},  // table order decides
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CountryNameIn(c.text), c.name) << c.text;
}

}  // namespace
}  // namespace orven
