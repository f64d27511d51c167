#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/number/locale_state.h"
#include "model/dopz/item_of_sostav_svod.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

class ChapterDataTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetLocaleSeparators(); }
  void TearDown() override { ResetLocaleSeparators(); }
};

TEST_F(ChapterDataTest, FreshShortTextWithTheLocaleDecimalSeparator) {
  const TItemOfSostavSvod item;
  EXPECT_EQ(item.ToShortText(),
            "Ts@5,Cs@0,Cr@0,Ch@1,Ob@,Obu@,Nmu@,Ib@,Nm@,Vr@,GOR@0,STR@0,MNT@0,OBR@0,PR@0,PNR@0,PIR@0,"
            "Nal@2047,\"Val@0,00\",DEF@0,Expr@,USR@1");
  SetLocaleSeparators(".", " ", ".");
  EXPECT_NE(item.ToShortText().find(",Nal@2047,Val@0.00,DEF@0,"), std::string::npos);
}

TItemOfSostavSvod Filled() {
  TItemOfSostavSvod item;
  item.tSelect = 4;
  item.CodSelect = 11;
  item.CodRaschet = 3;
  item.chaper = 8;
  item.IBD = "Z10.3";
  item.VARNAME = "ЗИМА";
  item.OBOSNOV = "ДСТУ Б Д.1.1-1:2013, \"п. 5\"";
  item.NAME = "Зимнее удорожание";
  item.OBOSNOVUA = "п.5";
  item.NAMEUA = "Зимове здорожчання";
  item.GOR = item.MNT = item.PNR = true;
  item.OB = true;
  item.sysNalog.reset();
  item.sysNalog.set(0).set(10);
  item.Val = 1.25;
  item.DEF = true;
  item.USR = false;
  item.Expr = "ЗИМА.СР=(СР)*1,2;";
  return item;
}

TEST_F(ChapterDataTest, ShortTextRoundTripWithQuotesBlanksAndCommas) {
  const TItemOfSostavSvod item = Filled();
  const std::string text = item.ToShortText();
  EXPECT_NE(text.find("\"Ob@ДСТУ Б Д.1.1-1:2013, \"\"п. 5\"\"\""), std::string::npos) << text;
  EXPECT_NE(text.find(",OBR@1,"), std::string::npos);
  EXPECT_NE(text.find(",Nal@1025,"), std::string::npos);
  TItemOfSostavSvod back;
  back.FromShortText(text);
  EXPECT_EQ(back, item);
}

TEST_F(ChapterDataTest, MissingEntriesTakeDefaultsOrFalse) {
  TItemOfSostavSvod item = Filled();
  item.FromShortText("Vr@ПРИБ");
  EXPECT_EQ(item.VARNAME, "ПРИБ");
  EXPECT_EQ(item.tSelect, 5);
  EXPECT_EQ(item.chaper, 1);
  EXPECT_EQ(item.sysNalog.count(), 11u) << "without Nal every taxation system";
  EXPECT_FALSE(item.DEF);
  EXPECT_FALSE(item.USR) << "a missing USR reads false";
  EXPECT_EQ(item.Val, 0);
  EXPECT_EQ(item.Expr, "");
}

TEST_F(ChapterDataTest, NalNamesTheMembersByBitAndInvalidIntegersKeepDefaults) {
  TItemOfSostavSvod item;
  item.FromShortText("Nal@294,Ts@x,\"Ch@ 3\",Cs@12a,Cr@");
  EXPECT_EQ(item.sysNalog.to_ulong(), 294u);
  for (int m : {1, 2, 5, 8}) EXPECT_TRUE(item.sysNalog.test(m)) << m;
  EXPECT_EQ(item.sysNalog.count(), 4u);
  EXPECT_EQ(item.tSelect, 5);
  EXPECT_EQ(item.chaper, 3);
  EXPECT_EQ(item.CodSelect, 0);
  EXPECT_EQ(item.CodRaschet, 0);
  item.FromShortText("Nal@4095");
  EXPECT_EQ(item.sysNalog.to_ulong(), 2047u) << "bits 0-10 only";
}

TEST_F(ChapterDataTest, NamesAreFoundWithoutRegardToCaseFirstMatchWinning) {
  TItemOfSostavSvod item;
  item.FromShortText("vr@первый,Vr@второй,\"nm@имя с пробелом\",DEF@1,Val@2.5");
  EXPECT_EQ(item.VARNAME, "первый");
  EXPECT_EQ(item.NAME, "имя с пробелом");
  EXPECT_TRUE(item.DEF);
  EXPECT_EQ(item.Val, 2.5);
}

TEST_F(ChapterDataTest, UnreadableValIsEInvalidAfterTheOtherFields) {
  TItemOfSostavSvod item;
  EXPECT_THROW(item.FromShortText("Vr@ЗИМА,Val@abc,USR@1"), EInvalid);
  EXPECT_EQ(item.VARNAME, "ЗИМА");
  EXPECT_TRUE(item.USR);
}

TEST_F(ChapterDataTest, CommaTextEdges) {
  TItemOfSostavSvod item;
  // Blanks around entries, an unquoted entry ending at a blank, an unclosed quote.
  item.FromShortText("  Vr@A B ,  Ib@Z9.4 ,\"Nm@без конца");
  EXPECT_EQ(item.VARNAME, "A");
  EXPECT_EQ(item.IBD, "Z9.4");
  EXPECT_EQ(item.NAME, "без конца");
  item.FromShortText("");
  TItemOfSostavSvod expected;
  expected.USR = false;
  EXPECT_EQ(item, expected);
}

TEST_F(ChapterDataTest, StreamIsOneBlockWithTheShortText) {
  const TItemOfSostavSvod item = Filled();
  TMemoryStream s;
  item.SaveToStream(s);
  Bytes expected;
  expected.Block(1, Bytes().Str(item.ToShortText())).End();
  EXPECT_EQ(s.ToString(), expected.str());
  s.SetPosition(0);
  TItemOfSostavSvod back;
  back.LoadFromStream(s);
  EXPECT_EQ(back, item);

  Bytes other;
  other.Block(7, Bytes().I32(1)).End();
  TMemoryStream o(other.str());
  back.LoadFromStream(o);
  EXPECT_EQ(back, TItemOfSostavSvod{});

  const std::string full = s.ToString();
  for (std::size_t n = 0; n < full.size(); ++n) {
    TMemoryStream cut(full.substr(0, n));
    EXPECT_THROW(back.LoadFromStream(cut), EReadError) << n;
  }
}

TEST_F(ChapterDataTest, AssignInfoMarksTheCopyAsACatalogItem) {
  TItemOfSostavSvod item;
  item.Expr = "x";
  TInfoOfSostavSvod entry;
  entry.VARNAME = "ВРЕМ";
  entry.chaper = 1;
  entry.Val = 2.1;
  item.AssignInfo(entry);
  EXPECT_EQ(item.VARNAME, "ВРЕМ");
  EXPECT_EQ(item.Val, 2.1);
  EXPECT_FALSE(item.USR);
  EXPECT_EQ(item.Expr, "");
}

}  // namespace
}  // namespace orven
