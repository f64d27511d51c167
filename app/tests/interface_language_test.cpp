#include "app/interface_language.h"

#include <gtest/gtest.h>

#include "core/text/text_util.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

// A small dictionary: Russian (A) to Ukrainian (B), one row of two lines.
class TranslateUiTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dict_.Add("Смета", "Кошторис");
    dict_.Add("Сохранить проект", "Зберегти проект");
    dict_.Add("Первая строка#10Вторая строка", "Перший рядок#10Другий рядок");
  }
  std::string Tr(std::string_view text, bool russian_source, int lang, int interface_language) {
    return TranslateUiText(dict_, interface_language, text, russian_source, lang);
  }
  TDictionary dict_;
};

struct TTranslateCase {
  const char* name;
  const char* text;
  bool russian_source;
  int lang;
  int interface_language;
  const char* expected;
};

TEST_F(TranslateUiTextTest, Table) {
  const TTranslateCase cases[] = {
      {"literal_to_ukrainian", "Смета", true, -1, 1, "Кошторис"},
      {"literal_under_russian_trimmed_without_lookup", "  Смета \t", true, -1, 0, "Смета"},
      {"trimmed_before_lookup", "  Смета  ", false, -1, 1, "Кошторис"},
      {"no_row_trimmed_unchanged", " Неизвестный текст ", true, -1, 1, "Неизвестный текст"},
      {"no_row_to_russian", " Невідомий текст ", false, 0, 1, "Невідомий текст"},
      {"ukrainian_to_russian_under_ukrainian_interface", "Кошторис", false, 0, 1, "Смета"},
      {"explicit_ukrainian_under_russian_interface", "Смета", true, 1, 0, "Кошторис"},
      {"crlf_looked_up_under_10", "Первая строка\r\nВторая строка", true, -1, 1,
       "Перший рядок\nДругий рядок"},
      {"cr_alone_is_a_line_break", "Первая строка\rВторая строка", true, -1, 1, "Перший рядок\nДругий рядок"},
      {"not_found_keeps_its_cr", "Одна\r\nДругая", true, -1, 1, "Одна\r\nДругая"},
      {"unknown_language_left_alone", "Смета", false, 5, 1, "Смета"},
      {"interface_language_unset", "Смета", false, -1, -1, "Смета"},
      {"case_sensitive", "смета", true, -1, 1, "смета"},
  };
  for (const TTranslateCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Tr(c.text, c.russian_source, c.lang, c.interface_language), c.expected);
  }
}

TEST_F(TranslateUiTextTest, KeepsTheOrderOfTheLastDirection) {
  EXPECT_EQ(Tr("Смета", true, 1, 1), "Кошторис");
  EXPECT_EQ(dict_.SortKey(), 'A');
  EXPECT_EQ(Tr("Кошторис", false, 0, 1), "Смета");
  EXPECT_EQ(dict_.SortKey(), 'B');
}

TEST(TranslateUiTextEmpty, NoDictionaryGivesTheTrimmedText) {
  TDictionary empty;
  EXPECT_EQ(TranslateUiText(empty, 1, "  Смета ", true, -1), "Смета");
}

TEST(NormalizeLineBreaks, PairsThenLoneReturns) {
  std::string text = "a\r\nb\rc\n\rd";
  NormalizeLineBreaks(text);
  EXPECT_EQ(text, "a\nb\nc\n\nd");
}

class InterfaceLanguageScope {
 public:
  explicit InterfaceLanguageScope(int lang) : old_(InterfaceLanguage()) { SetInterfaceLanguage(lang); }
  ~InterfaceLanguageScope() { SetInterfaceLanguage(old_); }

 private:
  int old_;
};

TEST(CategoryNameText, UkrainianInterfaceNamesTheCategories) {
  const struct {
    const char* text;
    const char* ukrainian;
  } cases[] = {
      {"Инвестор", "Інвестор"},   {" ПРОЕКТИРОВЩИК ", "Проектувальник"}, {"заказчик", "Замовник"},
      {"Подрядчик", "Підрядник"}, {"Поставщик", "Постачальник"},         {"Не установлена", "Не встановлена"},
      {" Банк ", "Банк"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    {
      InterfaceLanguageScope ua(1);
      EXPECT_EQ(CategoryNameText(c.text), c.ukrainian);
    }
    InterfaceLanguageScope ru(0);
    EXPECT_EQ(CategoryNameText(c.text), TrimText(c.text));
  }
}

TEST(MonthTexts, Table) {
  const double march_2024 = EncodeDate(2024, 3, 5);
  const double may_2005 = EncodeDate(2005, 5, 1);
  const double december_1999 = EncodeDate(1999, 12, 31);
  EXPECT_EQ(MonthShortYearText(march_2024, 0), "Март, 24");
  EXPECT_EQ(MonthShortYearText(may_2005, 1), "Травень, 5");
  EXPECT_EQ(MonthShortYearText(december_1999, 0), "Декабрь, -1");
  EXPECT_EQ(MonthNameText(march_2024, 0), "Март  2024 г.");
  EXPECT_EQ(MonthNameText(march_2024, 1), "Березень  2024 р.");
  EXPECT_EQ(MonthSlashYearText(march_2024, 1), "Березень/2024");
  EXPECT_EQ(EnglishMonthYearText(march_2024), "March/2024");
  EXPECT_EQ(DayMonthText(march_2024, 0), "05 марта");
  EXPECT_EQ(DayMonthText(march_2024, 7), "05 березня");
  EXPECT_EQ(EnglishDateText(march_2024), "\"05\" March 2024 ");
  EXPECT_EQ(MonthNameByNumber(11, 1, "?"), "Листопад");
  EXPECT_EQ(MonthNameByNumber(13, 0, "нет"), "нет");
  EXPECT_EQ(MonthNameByNumber(0, 1, "нет"), "нет");
  EXPECT_EQ(MonthNameText(1e300, 1), "");
}

}  // namespace
}  // namespace orven
