#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/expr/leksema.h"
#include "core/expr/parametr.h"
#include "core/stream/stream.h"

namespace orven {
namespace {

std::vector<std::string> Names(const Parametr& p) {
  std::vector<std::string> out;
  for (int i = 0; i < p.Count(); ++i) out.push_back(p.Item(i).name);
  return out;
}

TEST(FormulaVariables, NamesAreUpperCasedAndCaseInsensitive) {
  Parametr p;
  p.SetValue("итог", 5);
  double v = 0;
  EXPECT_TRUE(p.GetValue("ИТОГ", v));
  EXPECT_EQ(v, 5);
  EXPECT_TRUE(p.GetValue("Итог", v));
  ASSERT_EQ(p.Count(), 1);
  EXPECT_EQ(p.Item(0).name, "ИТОГ");
  p.SetValue("ЇЖАК.єї", 1);
  EXPECT_EQ(p.IndexOf("їжак.ЄЇ"), p.IndexOf("ЇЖАК.ЄЇ"));
  EXPECT_GE(p.IndexOf("їжак.ЄЇ"), 0);

  v = 7;
  EXPECT_FALSE(p.GetValue("НЕТ", v));
  EXPECT_EQ(v, 0);
}

TEST(FormulaVariables, KeptInWindows1251ByteOrder) {
  Parametr p;
  for (const char* name : {"Я", "б", "ґ", "z", "ё", "1", "є", "і", "ї", "A_1", "A.1"}) p.SetValue(name, 1);
  // Ґ A5, Ё A8, Є AA, Ї AF, І B2, Б C1, Я DF (UTF-8 would put Ґ last).
  EXPECT_EQ(Names(p), (std::vector<std::string>{"1", "A.1", "A_1", "Z", "Ґ", "Ё", "Є", "Ї", "І", "Б", "Я"}));
}

TEST(FormulaVariables, IndexOfGivesTheInsertionPlaceWhenMissing) {
  Parametr p;
  EXPECT_EQ(p.IndexOf("B"), -1);
  p.SetValue("A", 1);
  p.SetValue("C", 3);
  EXPECT_EQ(p.IndexOf("A"), 0);
  EXPECT_EQ(p.IndexOf("c"), 1);
  EXPECT_EQ(p.IndexOf("B"), -2);
  EXPECT_EQ(p.IndexOf("0"), -1);
  EXPECT_EQ(p.IndexOf("D"), -3);
}

TEST(FormulaVariables, AddZeroAssignAndAddValues) {
  Parametr p;
  p.AddValue("x", 2);
  p.AddValue("X", 3);
  p.SetValue("a", 1);
  double v = 0;
  p.GetValue("X", v);
  EXPECT_EQ(v, 5);

  Parametr q;
  q.SetValue("B", 10);
  q.SetValue("X", 1);
  q.AddValues(p);
  EXPECT_EQ(Names(q), (std::vector<std::string>{"A", "B", "X"}));
  q.GetValue("X", v);
  EXPECT_EQ(v, 6);
  q.AddValues(q);
  q.GetValue("B", v);
  EXPECT_EQ(v, 20);

  Parametr r;
  r.SetValue("OLD", 1);
  r.Assign(q);
  EXPECT_EQ(Names(r), Names(q));
  r.GetValue("X", v);
  EXPECT_EQ(v, 12);
  r.Assign(r);
  EXPECT_EQ(r.Count(), 3);

  r.ZeroValues();
  EXPECT_EQ(r.Count(), 3);
  EXPECT_TRUE(r.GetValue("B", v));
  EXPECT_EQ(v, 0);
  r.Clear();
  EXPECT_EQ(r.Count(), 0);
}

TEST(FormulaTokens, GetTokenLeavesTheTokenAloneOutsideTheList) {
  Leksema l;
  l.AddNumber(kTokenNumber, "1.5", 1.5);
  l.AddName(kTokenName, "итог", '-');
  l.AddSymbol(kTokenOperator, '*', 12);
  TLeksPtr t;
  ASSERT_TRUE(l.GetToken(1, t));
  EXPECT_EQ(t.kind, kTokenName);
  EXPECT_EQ(t.text, "ИТОГ");
  EXPECT_EQ(t.character, '-');
  EXPECT_EQ(t.value, 0);
  ASSERT_TRUE(l.GetToken(0, t));
  EXPECT_EQ(t.character, ' ');
  EXPECT_FALSE(l.GetToken(3, t));
  EXPECT_FALSE(l.GetToken(-1, t));
  EXPECT_EQ(t.text, "1.5");
  ASSERT_TRUE(l.GetToken(2, t));
  EXPECT_EQ(t.text, "");
  EXPECT_EQ(t.value, 12);
}

TEST(FormulaTokens, StoredFormLayout) {
  Leksema l;
  l.AddNumber(kTokenNumber, "2", 2);
  l.AddName(kTokenName, "Ёж", '+');
  TMemoryStream s;
  l.WriteToStream(s);
  const std::string expected = std::string("\x02\x00\x00\x00", 4) +                  // count
                               std::string("\x00", 1) +                              // kind
                               std::string("\x00\x00\x00\x00\x00\x00\x00\x40", 8) +  // 2.0
                               " " + std::string("\x01\x00", 2) + "2" +              // character, text
                               std::string("\x01", 1) + std::string(8, '\0') + "+" +
                               std::string("\x02\x00", 2) + "\xA8\xC6";  // "ЁЖ" in windows-1251
  EXPECT_EQ(s.ToString(), expected);

  s.SetPosition(0);
  Leksema back;
  back.AddNumber(kTokenNumber, "junk", 9);
  back.ReadFromStream(s);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Token(1).text, "ЁЖ");
  EXPECT_EQ(back.Token(1).character, '+');
  EXPECT_EQ(back.Token(0).value, 2);
}

TEST(FormulaTokens, DamagedStoredFormIsRefused) {
  Leksema l;
  l.AddNumber(kTokenNumber, "123", 123);
  TMemoryStream s;
  l.WriteToStream(s);
  const std::string good = s.ToString();

  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    TMemoryStream damaged(good.substr(0, cut));
    Leksema back;
    back.AddNumber(kTokenNumber, "junk", 9);
    EXPECT_THROW(back.ReadFromStream(damaged), EReadError) << cut;
    EXPECT_EQ(back.Count(), 0);
  }
  for (const std::string& count : {std::string("\xFF\xFF\xFF\x7F", 4), std::string("\xFF\xFF\xFF\xFF", 4)}) {
    TMemoryStream inflated(count + good.substr(4));
    Leksema back;
    EXPECT_THROW(back.ReadFromStream(inflated), EReadError);
  }
}

TEST(FormulaTokens, AssignCopiesAndPlainNumber) {
  Leksema a;
  a.AddSymbol(kTokenBracket, '(', 0);
  a.AddNumber(kTokenNumber, "-5", -5);
  a.AddSymbol(kTokenBracket, ')', 0);
  EXPECT_TRUE(a.IsPlainNumber());
  Leksema b;
  b.AddNumber(kTokenNumber, "1", 1);
  b.Assign(a);
  a.Token(1).value = 9;
  ASSERT_EQ(b.Count(), 3);
  EXPECT_EQ(b.Token(1).value, -5);

  EXPECT_TRUE(Leksema().IsPlainNumber());
  b.AddName(kTokenName, "A", '+');
  EXPECT_FALSE(b.IsPlainNumber());
  Leksema c;
  c.AddNumber(kTokenNumber, "1", 1);
  c.AddSymbol(kTokenOperator, '+', 1);
  EXPECT_FALSE(c.IsPlainNumber());
}

TEST(FormulaTokens, StatementListOwnsItsItems) {
  TLeksemaList list;
  EXPECT_EQ(list.Count(), 0);
  TLeksemaListItem& item = list.Add("ПР1");
  item.tokens.AddNumber(kTokenNumber, "1", 1);
  item.operands.push_back("A");
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(list.Item(0).name, "ПР1");
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace orven
