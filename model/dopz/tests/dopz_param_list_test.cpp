#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/dopz/param_list.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

std::string Stream(const TParamList& list) {
  TMemoryStream s;
  list.SaveToStream(s);
  return s.ToString();
}

TParamList Read(const std::string& bytes) {
  TMemoryStream s(bytes);
  TParamList list;
  list.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  return list;
}

TParamList Three() {
  TParamList list;
  for (int i = 1; i <= 3; ++i) {
    TItemParam& p = list.Add();
    p.Npop = static_cast<std::uint8_t>(i);
    p.Nt = 1;
    p.Name = "Параметр " + std::to_string(i);
    p.Formula = "ПР" + std::to_string(i) + "*2";
    p.Variable = "ПР" + std::to_string(i + 1);
    p.FormulaStr = "2,0";
    p.Value = i * 1.5;
    p.TipPrn = 3;
    p.ParentFormula = "1";
    p.CalckFormula = i == 2 ? "УСЛ" : "";
    p.LEK.AddNumber(0, "2", 2);
  }
  return list;
}

TEST(ParamListStream, ThreeParametersComeBackInOrderWithoutTheirTokens) {
  const TParamList back = Read(Stream(Three()));
  ASSERT_EQ(back.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    const TItemParam& p = *back.GetItem(i);
    EXPECT_EQ(p.Npop, i + 1);
    EXPECT_EQ(p.Variable, "ПР" + std::to_string(i + 2));
    EXPECT_EQ(p.Value, (i + 1) * 1.5);
    EXPECT_EQ(p.Version, 2);
    EXPECT_EQ(p.LEK.Count(), 0);
    EXPECT_EQ(p.TipPrn, 3);
  }
  EXPECT_EQ(back.GetItem(1)->CalckFormula, "УСЛ");
  EXPECT_EQ(back.GetItem(3), nullptr);
  EXPECT_EQ(back.GetItem(-1), nullptr);
  EXPECT_EQ(back.FindByVariable("ПР3"), back.GetItem(1));
  EXPECT_EQ(back.FindByVariable("пр3"), nullptr);
}

TEST(ParamListStream, TheLayoutIsFieldByField) {
  TParamList list;
  TItemParam& p = list.Add();
  p.Npop = 1;
  p.Nt = 2;
  p.Value = 42.5;
  p.Name = "Площадь";
  p.Formula = "42,5";
  p.Variable = "ПР1";
  p.FormulaStr = "42.5";
  p.TipPrn = 8;
  p.CalckFormula = "УСЛ";
  Bytes param;
  param.Block(1, Bytes().U8(1).U8(2).F64(42.5).Str("Площадь").Str("42,5").Str("ПР1").Str("42.5").U8(8))
      .Block(2, Bytes().Str(""))
      .Block(3, Bytes().Str("УСЛ"))
      .End();
  Bytes expected;
  expected.Block(1, Bytes().I16(1).Raw(param.str())).End();
  EXPECT_EQ(Stream(list), expected.str());
  EXPECT_EQ(Stream(TParamList{}), Bytes().Block(1, Bytes().I16(0)).End().str());
}

// Stored by an older program: a parameter without blocks 2 and 3, a block
// the list does not know. Unchanged, the list writes those bytes again;
// changed, it writes its own form.
TEST(ParamListStream, AnUnchangedListWritesTheBytesItWasReadFrom) {
  Bytes param;
  param.Block(1, Bytes().U8(1).U8(1).F64(3).Str("Длина").Str("3").Str("ПР1").Str("3,0").U8(0)).End();
  Bytes old;
  old.Block(1, Bytes().I16(1).Raw(param.str())).Block(7, Bytes().I32(9)).End();
  TParamList list = Read(old.str());
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(Stream(list), old.str());
  const TParamList copy = list;
  EXPECT_EQ(Stream(copy), old.str());
  list.GetItem(0)->Formula = "4";
  const std::string changed = Stream(list);
  EXPECT_NE(changed, old.str());
  EXPECT_EQ(Read(changed).GetItem(0)->Formula, "4");
  list.Clear();
  EXPECT_EQ(Stream(list), Stream(TParamList{}));
}

TEST(ParamListStream, DamagedRunsFailAndLeaveTheListEmpty) {
  const std::string full = Stream(Three());
  for (std::size_t n = 0; n < full.size(); ++n) {
    TMemoryStream s(full.substr(0, n));
    TParamList list = Three();
    EXPECT_THROW(list.LoadFromStream(s), EReadError) << n;
    EXPECT_EQ(list.Count(), 0) << n;
  }
  Bytes inflated;
  inflated.Block(1, Bytes().I16(30000).I16(-1)).End();
  TMemoryStream s(inflated.str());
  TParamList list;
  EXPECT_THROW(list.LoadFromStream(s), EReadError);
}

TEST(ParamListXml, EveryAttributeIsWrittenAndReadBack) {
  TParamList list = Three();
  list.GetItem(0)->Name = "две\nстроки";
  pugi::xml_document doc;
  pugi::xml_node vv1 = doc.append_child("VV1");
  list.SaveToXml(vv1);
  const pugi::xml_node first = vv1.first_child();
  EXPECT_STREQ(first.name(), "Item");
  EXPECT_STREQ(first.attribute("Name").value(), "две строки");
  EXPECT_STREQ(first.attribute("Value").value(), "1.5");
  EXPECT_STREQ(first.attribute("Version").value(), "2");
  EXPECT_STREQ(first.attribute("CalckFormula").value(), "");
  EXPECT_STREQ(first.child("LEK").child("Item").attribute("Value").value(), "2.0");
  TParamList back;
  back.LoadFromXml(vv1);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.GetItem(0)->Name, "две строки");
  back.GetItem(0)->Name = "две\nстроки";
  EXPECT_EQ(back, list);
}

TEST(ParamListXml, AnyChildIsAParameterAndMissingValuesReadAsZero) {
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<VV2><P Variable='ЗИМА.ПР' Formula='ПР1*2' Value='1,25'><x><LEK><T Definition='1' "
                      "NameVar='ПР1' Caption='+'/></LEK></x></P><Q Value='бред'/></VV2>"));
  TParamList list;
  list.LoadFromXml(doc.child("VV2"));
  ASSERT_EQ(list.Count(), 2);
  const TItemParam& p = *list.GetItem(0);
  EXPECT_EQ(p.Version, 0);
  EXPECT_EQ(p.Value, 1.25);
  EXPECT_EQ(p.Variable, "ЗИМА.ПР");
  ASSERT_EQ(p.LEK.Count(), 1);
  EXPECT_EQ(p.LEK.Token(0).kind, 1);
  EXPECT_EQ(p.LEK.Token(0).character, '+');
  EXPECT_EQ(p.LEK.Token(0).text, "ПР1");
  EXPECT_EQ(list.GetItem(1)->Value, 0);
}

}  // namespace
}  // namespace orven
