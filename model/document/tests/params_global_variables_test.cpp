// Global formula variables of a document: gathering from a local estimate,
// evaluation in key order, stream and XML forms.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/document/global_variables.h"
#include "model/document/options.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/section/collection_rasc.h"

namespace orven {
namespace {

struct TVarCase {
  const char* name;
  const char* formula;
};

struct TEvalCase {
  const char* title;
  std::vector<TVarCase> vars;
  bool ok;
  // Expected (name, value) after the evaluation, and error-line prefixes.
  std::vector<std::pair<const char*, double>> values;
  std::vector<std::string> errorPrefixes;
};

TEST(GlobalVariables, EvaluatesInKeyOrder) {
  const std::vector<TEvalCase> cases = {
      {"A before B whatever the insertion order", {{"B", "A*2"}, {"A", "3"}}, true, {{"A", 3}, {"B", 6}}, {}},
      {"a formula sees only earlier keys", {{"A", "B+1"}, {"B", "4"}}, false, {{"B", 4}}, {"[A] "}},
      {"a failed name counts 0 afterwards",
       {{"A", "B+1"}, {"B", "4"}, {"C", "A+5"}},
       false,
       {{"C", 5}},
       {"[A] "}},
      // Ї is 0xAF and І 0xB2 in windows-1251, so АЇ sorts first there,
      // while UTF-8 bytes would put АІ (.. D0 86) before АЇ (.. D0 87).
      {"windows-1251 byte order", {{"АІ", "АЇ*3"}, {"АЇ", "2"}}, true, {{"АЇ", 2}, {"АІ", 6}}, {}},
      {"names are upper-cased", {{"b", "a*2"}, {"a", "3"}}, true, {{"B", 6}}, {}},
  };
  for (const TEvalCase& c : cases) {
    SCOPED_TRACE(c.title);
    TGlobalVarCollect g;
    for (const TVarCase& v : c.vars) g.SetVariable(v.name, "1", v.formula, 0, "id", "м", "obj", "E1-1");
    EXPECT_EQ(g.EvaluateAll(), c.ok);
    for (const auto& [name, value] : c.values) {
      double got = -1;
      ASSERT_TRUE(g.Table().GetValue(name, got)) << name;
      EXPECT_DOUBLE_EQ(got, value) << name;
    }
    ASSERT_EQ(g.Errors().size(), c.errorPrefixes.size());
    for (std::size_t i = 0; i < c.errorPrefixes.size(); ++i) {
      EXPECT_EQ(g.Errors()[i].rfind(c.errorPrefixes[i], 0), 0u) << g.Errors()[i];
    }
  }
}

TEST(GlobalVariables, FailedVariableKeepsItsValue) {
  TGlobalVarCollect g;
  g.SetVariable("A", "1", "B+1", 7.5, "", "", "", "");
  EXPECT_FALSE(g.EvaluateAll());
  EXPECT_DOUBLE_EQ(g.Item(0).Value, 7.5);
  double a = -1;
  ASSERT_TRUE(g.Table().GetValue("A", a));
  EXPECT_EQ(a, 0.0);
}

TEST(GlobalVariables, KeysPadNumbersToFiveCharacters) {
  struct {
    const char* name;
    const char* key;
  } const cases[] = {{"a", "0000A"}, {" 9 ", "00009"}, {"10", "00010"}, {"ABCDEF", "ABCDEF"}, {"", "00000"}};
  for (const auto& c : cases) EXPECT_EQ(TGlobalVar::KeyOf(c.name), c.key) << c.name;

  TGlobalVarCollect g;
  EXPECT_EQ(g.IndexOf("X"), -1);
  g.SetVariable("10", "", "", 1, "", "", "", "");
  g.SetVariable("9", "", "", 2, "", "", "", "");
  g.SetVariable("100", "", "", 3, "", "", "", "");
  ASSERT_EQ(g.Count(), 3);
  EXPECT_EQ(g.Item(0).Name, "9");
  EXPECT_EQ(g.Item(1).Name, "10");
  EXPECT_EQ(g.Item(2).Name, "100");
  EXPECT_EQ(g.IndexOf("10"), 1);
  EXPECT_EQ(g.IndexOf("99"), -3);  // "00099" sorts between "00010" and "00100"
  EXPECT_EQ(g.IndexOf("ZZZ"), -4);
}

TEST(GlobalVariables, NewVariableHasFiveZeroKey) {
  TGlobalVar v;
  EXPECT_EQ(v.Key, "00000");
  EXPECT_EQ(v.Value, 0.0);
  EXPECT_TRUE(v.Name.empty() && v.Formula.empty() && v.SourceId.empty());
}

TEST(GlobalVariables, ValueWithoutFormulaWritesMask) {
  TGlobalVarCollect g;
  const struct {
    double value;
    const char* formula;
  } cases[] = {{12.0, "12.0"}, {1.25, "1.25"}, {0.123456789, "0.123456789"}, {-3, "-3.0"}};
  for (const auto& c : cases) {
    EXPECT_EQ(g.SetVariable("V", "", "", c.value, "", "", "", "").Formula, c.formula);
  }
}

std::unique_ptr<TKvRascenka> Item(const char* var, const char* formula, double volume, int num,
                                  const char* name) {
  auto r = std::make_unique<TKvRascenka>();
  r->VarName = var;
  r->VolumeT = formula;
  r->VolumeUser = volume;
  r->Num = num;
  r->Name = name;
  r->Size = "м3";
  r->Obosnov = "Е1-1";
  return r;
}

class GlobalVariablesCollect : public ::testing::Test {
 protected:
  TDocumentServices services;
  TDocumentServicesScope scope{services};
};

TEST_F(GlobalVariablesCollect, LaterItemOfSameNameWins) {
  TCollectionRasc top;
  top.AddItem(Item("V", "2", 2, 1, "первая"));
  top.AddItem(Item("", "9", 9, 2, "без имени"));
  auto nested = std::make_unique<TCollectionRasc>();
  nested->AddItem(Item("v", "5", 5, 3, "вторая"));
  top.AddItem(std::move(nested));

  TGlobalVarCollect g;
  EXPECT_TRUE(g.Collect(top));
  ASSERT_EQ(g.Count(), 1);
  EXPECT_EQ(g.Item(0).Name, "V");
  EXPECT_EQ(g.Item(0).ObjectName, "вторая");
  EXPECT_EQ(g.Item(0).Number, "3");
  EXPECT_EQ(g.Item(0).Code, "Е1-1");
  EXPECT_DOUBLE_EQ(g.Item(0).Value, 5);
}

TEST_F(GlobalVariablesCollect, SectionVariableHasDollarCodeAndMaskedVolume) {
  services.SectionVariableName = [](const TCollectionRasc& s) { return s.AuxText1; };
  TCollectionRasc top;
  auto section = std::make_unique<TCollectionRasc>();
  section->AuxText1 = "S";
  section->PrintNum = "2.1";
  section->VolumeUser = 4.5;
  section->mSize = "шт";
  section->mName = "Раздел";
  const std::string id = section->FGUIDCOLLECT;
  // T sorts after S, so its formula sees the section's volume.
  section->AddItem(Item("T", "S*2", 0, 1, "работа"));
  top.AddItem(std::move(section));

  TGlobalVarCollect g;
  EXPECT_TRUE(g.Collect(top));
  ASSERT_EQ(g.Count(), 2);
  const TGlobalVar& s = g.Item(g.IndexOf("S"));
  EXPECT_EQ(s.Code, "$$$");
  EXPECT_EQ(s.Formula, "4.5");
  EXPECT_EQ(s.Number, "2.1");
  EXPECT_EQ(s.SourceId, id);
  EXPECT_EQ(s.Unit, "шт");
  EXPECT_DOUBLE_EQ(g.Item(g.IndexOf("T")).Value, 9);
}

TEST(GlobalVariablesStream, RoundTripAndSortsOnLoad) {
  TGlobalVarCollect g;
  g.SetVariable("Б", "1", "2", 2, "id-1", "м", "Объект", "Е1-1");
  g.SetVariable("A", "2", "", 1.5, "id-2", "т", "Другой", "$$$");
  TMemoryStream s;
  g.SaveToStream(s);
  s.SetPosition(0);
  TGlobalVarCollect back;
  back.LoadFromStream(s);
  ASSERT_EQ(back.Count(), 2);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(back.Item(i), g.Item(i));
}

TEST(GlobalVariablesStream, EmptyCollectionWritesCountZero) {
  TGlobalVarCollect g;
  TMemoryStream s;
  g.SaveToStream(s);
  // Block 1 (tag 1, length 4, count 0), end mark.
  const std::vector<std::uint8_t> expected = {1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
  ASSERT_EQ(s.Size(), static_cast<std::int64_t>(expected.size()));
  EXPECT_EQ(0, std::memcmp(s.Memory(), expected.data(), expected.size()));
}

TEST(GlobalVariablesStream, VariableLayout) {
  TGlobalVar v;
  v.Value = 1.0;
  v.Name = "A";
  v.SourceId = "G";
  TMemoryStream s;
  v.SaveToStream(s);
  const std::vector<std::uint8_t> expected = {1,    0,   17, 0, 0, 0, 0, 0, 0,   0, 0, 0, 0xF0, 0x3F, 1,
                                              0,    'A', 0,  0, 0, 0, 0, 0,                         // block 1
                                              2,    0,   8,  0, 0, 0, 0, 0, 0,   0, 0, 0, 0,    0,  // block 2
                                              3,    0,   3,  0, 0, 0, 1, 0, 'G',                    // block 3
                                              0xFF, 0xFF};
  ASSERT_EQ(s.Size(), static_cast<std::int64_t>(expected.size()));
  EXPECT_EQ(0, std::memcmp(s.Memory(), expected.data(), expected.size()));
}

TEST(GlobalVariablesStream, DamagedCountIsRefused) {
  const struct {
    const char* title;
    std::int32_t count;
  } cases[] = {{"negative", -1}, {"beyond the bytes", 1000}, {"huge", 0x7FFFFFFF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    TMemoryStream block;
    block.WriteValue<std::int32_t>(c.count);
    TMemoryStream s;
    WriteTaggedBlock(block, s, 1);
    WriteTaggedEndMark(s);
    s.SetPosition(0);
    TGlobalVarCollect g;
    EXPECT_THROW(g.LoadFromStream(s), EReadError);
  }
  TMemoryStream cut;
  TGlobalVarCollect g;
  g.SetVariable("A", "", "", 1, "", "", "", "");
  g.SaveToStream(cut);
  TMemoryStream shorter;
  shorter.WriteBuffer(cut.Memory(), static_cast<std::size_t>(cut.Size() - 3));
  shorter.SetPosition(0);
  TGlobalVarCollect back;
  EXPECT_THROW(back.LoadFromStream(shorter), EReadError);
}

TEST(GlobalVariablesXml, WritesItemsInListOrder) {
  TGlobalVarCollect g;
  g.SetVariable("B", "7", "1+1", 2, "idb", "м", "Бэ", "Е2");
  g.SetVariable("A", "3", "", 1, "ida", "т", "А", "$$$");
  pugi::xml_document doc;
  pugi::xml_node parent = doc.append_child("GLOBVARS");
  g.WriteXml(parent);
  std::vector<std::string> names;
  for (pugi::xml_node it : parent.children("ITEM")) names.push_back(it.attribute("VAR2").as_string());
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B"}));
  const pugi::xml_node b = parent.last_child();
  EXPECT_DOUBLE_EQ(b.attribute("VAR1").as_double(), 2);
  EXPECT_STREQ(b.attribute("VAR5").as_string(), "1+1");
  EXPECT_STREQ(b.attribute("VAR6").as_string(), "7");
  EXPECT_STREQ(b.attribute("VAR7").as_string(), "Е2");
  EXPECT_STREQ(b.attribute("VAR8").as_string(), "Бэ");
  EXPECT_STREQ(b.attribute("VAR9").as_string(), "м");
  EXPECT_STREQ(b.attribute("IDR").as_string(), "idb");
  EXPECT_TRUE(b.attribute("VAR3"));
  EXPECT_TRUE(b.attribute("VAR4"));
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

TEST(GlobalVariablesOptions, StoredAsBlockSevenOfTheOptions) {
  TGlobalVarCollect g;
  g.SetVariable("ОБЪЁМ", "3", "2*5", 10, "id", "м2", "Стена", "Е1-1");
  TOptions o;
  StoreGlobalVariables(o, g);
  ASSERT_TRUE(o.GlobalVariables.Present);

  TMemoryStream s;
  o.SaveToStream(s);
  s.SetPosition(0);
  TOptions back;
  back.LoadFromStream(s);
  TGlobalVarCollect loaded;
  LoadGlobalVariables(back, loaded);
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.Item(0), g.Item(0));

  TOptions none;
  LoadGlobalVariables(none, loaded);
  EXPECT_EQ(loaded.Count(), 0);
}

}  // namespace
}  // namespace orven
