#include <gtest/gtest.h>

#include <cmath>

#include "core/number/amount_in_words.h"

namespace orven {
namespace {

constexpr int kRussian = 1;
constexpr int kUkrainian = 2;

std::string Words(bool withKopecks, int language, double amount) {
  std::string text = "unchanged";
  AmountInWords(withKopecks, language, text, amount);
  return text;
}

struct WordsCase {
  bool withKopecks;
  int language;
  double amount;
  const char* expected;
};

TEST(WordsAmount, GrammaticalFormsOfTheHryvnia) {
  const WordsCase cases[] = {
      {true, kRussian, 1, "одна гривна 00 коп."},
      {true, kRussian, 2, "две гривны 00 коп."},
      {true, kRussian, 5, "пять гривен 00 коп."},
      {true, kRussian, 11, "одиннадцать гривен 00 коп."},
      {true, kRussian, 21, "двадцать одна гривна 00 коп."},
      {true, kRussian, 115, "сто пятнадцать гривен 00 коп."},
      {true, kUkrainian, 1, "одна гривня 00 коп."},
      {true, kUkrainian, 2, "дві гривні 00 коп."},
      {true, kUkrainian, 5, "п`ять гривень 00 коп."},
      {true, kUkrainian, 14, "чотирнадцять гривень 00 коп."},
      {true, kUkrainian, 999, "дев`ятсот дев`яносто дев`ять гривень 00 коп."},
  };
  for (const WordsCase& c : cases)
    EXPECT_EQ(Words(c.withKopecks, c.language, c.amount), c.expected) << c.amount;
}

TEST(WordsAmount, GroupsOfThousandsMillionsAndBillions) {
  const WordsCase cases[] = {
      // The empty units group contributes one blank.
      {true, kRussian, 1000, "одна тысяча  гривен 00 коп."},
      {true, kRussian, 2000, "две тысячи  гривен 00 коп."},
      {true, kRussian, 20000, "двадцать тысяч  гривен 00 коп."},
      {true, kRussian, 11000, "одиннадцать тысяч  гривен 00 коп."},
      {true, kRussian, 1000000, "один миллион  гривен 00 коп."},
      {true, kRussian, 3000000, "три миллиона  гривен 00 коп."},
      {true, kRussian, 2000000000, "два миллиарда  гривен 00 коп."},
      {true, kRussian, 1234567.89,
       "один миллион двести тридцать четыре тысячи пятьсот шестьдесят  семь гривен 89 коп."},
      {true, kUkrainian, 1001, "одна тисяча одна гривня 00 коп."},
      {true, kUkrainian, 2000000000, "два мільярди  гривень 00 коп."},
      {true, kUkrainian, 5000000, "п`ять мільйонів  гривень 00 коп."},
      {true, kUkrainian, 1000000000000.0, "один  гривень 00 коп."},  // no word above billions
  };
  for (const WordsCase& c : cases)
    EXPECT_EQ(Words(c.withKopecks, c.language, c.amount), c.expected) << c.amount;
}

TEST(WordsAmount, KopecksZeroAndRounding) {
  const WordsCase cases[] = {
      {true, kRussian, 12.5, "двенадцать гривен 50 коп."},
      {false, kRussian, 12.5, "тринадцать гривен"},
      {false, kRussian, 12.49, "двенадцать гривен"},
      {true, kRussian, 0, " Ноль гривен 00 коп."},
      {true, kUkrainian, 0, " Ноль гривень 00 коп."},
      {false, kUkrainian, 0, " Ноль гривень"},
      {true, kRussian, 0.29, " Ноль гривен 29 коп."},
      {true, kRussian, 0.995, "одна гривна 00 коп."},        // never "100 коп."
      {true, kRussian, -12.5, "двенадцать гривен 50 коп."},  // the sign is not spoken
  };
  for (const WordsCase& c : cases)
    EXPECT_EQ(Words(c.withKopecks, c.language, c.amount), c.expected) << c.amount;
}

TEST(WordsAmount, OtherLanguagesAndNonNumbersLeaveTheTextAlone) {
  EXPECT_EQ(Words(true, 3, 5), "unchanged");
  EXPECT_EQ(Words(true, 0, 5), "unchanged");
  EXPECT_EQ(Words(true, kRussian, std::nan("")), "unchanged");
  EXPECT_EQ(Words(false, kUkrainian, INFINITY), "unchanged");
}

}  // namespace
}  // namespace orven
