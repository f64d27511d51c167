// Corrections of rate items: the factors that follow from their formulas,
// the stream, normative-record and XML forms, the normative-base look-up,
// the texts and the HTML table.

#include <gtest/gtest.h>

#include <map>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>

#include "core/crypto/cipher_stream.h"
#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/rascenka/correction_base.h"
#include "model/rascenka/popr_collect.h"

namespace orven {
namespace {

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string I16(std::int16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Str(const std::string& cp1251) { return I16(static_cast<std::int16_t>(cp1251.size())) + cp1251; }
std::string Block(std::int16_t tag, const std::string& payload) {
  return I16(tag) + I32(static_cast<std::int32_t>(payload.size())) + payload;
}
const std::string kEnd("\xFF\xFF", 2);

template <typename T>
std::string StreamOf(const T& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return s.ToString();
}

_TPoprCollect ReadList(const std::string& bytes) {
  TMemoryStream s(bytes);
  _TPoprCollect list;
  list.LoadFromStream(s);
  return list;
}

const _TItemKoeffC* FactorOf(const _TPoprCollect& list, int number) {
  for (const auto& f : list.Factors()) {
    if (f.Number == number) return &f;
  }
  return nullptr;
}

_TPoprItem Correction(const std::string& code, const std::string& formula, const std::string& name = "") {
  _TPoprItem item;
  item.Obosnov = code;
  item.PoprK = formula;
  item.PoprName = name;
  item.PoprNameUa = name;
  return item;
}

// ---- formulas and factors ---------------------------------------------------------

TEST(PoprFormula, CoefficientTwoCarriesItsFollowers) {
  _TPoprCollect list;
  list.ApplyFormula("", "", "2=1.15");
  ASSERT_EQ(list.Factors().size(), 15u);
  EXPECT_EQ(list.Factors()[0].Number, 2);
  for (int n : PoprNumbersAfter2()) {
    const _TItemKoeffC* f = FactorOf(list, n);
    ASSERT_NE(f, nullptr) << n;
    EXPECT_DOUBLE_EQ(f->Value, 1.15) << n;
    EXPECT_EQ(f->Count, 1) << n;
    EXPECT_EQ(f->Text, "1.15") << n;
  }
}

TEST(PoprFormula, ExplicitEntryKeepsItsOwnValue) {
  _TPoprCollect list;
  list.ApplyFormula("", "", "2=1.15;3=1.2");
  ASSERT_EQ(list.Factors().size(), 15u);
  EXPECT_DOUBLE_EQ(FactorOf(list, 3)->Value, 1.2);
  EXPECT_EQ(FactorOf(list, 3)->Count, 1);
  for (int n : PoprNumbersAfter2()) {
    if (n != 3) {
      EXPECT_DOUBLE_EQ(FactorOf(list, n)->Value, 1.15) << n;
    }
  }
}

TEST(PoprFormula, CoefficientEightCarriesItsFollowers) {
  _TPoprCollect list;
  list.ApplyFormula("", "", "8=0.9;");
  ASSERT_EQ(list.Factors().size(), 12u);
  for (int n : PoprNumbersAfter8()) EXPECT_DOUBLE_EQ(FactorOf(list, n)->Value, 0.9) << n;
}

TEST(PoprFormula, ThirtyOneActsAsTwo) {
  _TPoprCollect list;
  list.ApplyFormula("", "", "31=1.1");
  EXPECT_EQ(FactorOf(list, 31), nullptr);
  ASSERT_NE(FactorOf(list, 2), nullptr);
  EXPECT_DOUBLE_EQ(FactorOf(list, 2)->Value, 1.1);
  EXPECT_DOUBLE_EQ(FactorOf(list, 47)->Value, 1.1);
}

TEST(PoprFormula, TwoCorrectionsMultiply) {
  _TPoprCollect list;
  list.Add(Correction("П1", "2=1.15"));
  list.Add(Correction("П2", "2=1.2"));
  list.Recalc(false);
  const _TItemKoeffC* f = FactorOf(list, 2);
  ASSERT_NE(f, nullptr);
  EXPECT_DOUBLE_EQ(f->Value, 1.15 * 1.2);
  EXPECT_NEAR(f->Value, 1.38, 1e-12);
  EXPECT_EQ(f->Count, 2);
  EXPECT_EQ(f->Text, "1.15*1.20");
}

TEST(PoprFormula, IgnoredEntries) {
  struct Case {
    const char* formula;
    std::size_t factors;
  };
  const Case cases[] = {
      {"", 0},          {"   ", 0}, {"5", 0},  // no "="
      {"x=2", 0},                              // number is no integer
      {"156=2", 0},                            // out of range
      {"-1=2", 0},                             // out of range
      {"5=2;5=3", 1},                          // repeated within one formula
      {"5 =2", 0},                             // trailing blank: no integer
      {" 5=2", 1},                             // leading blanks are allowed
      {"5=2;;6=3;", 2},
  };
  for (const Case& c : cases) {
    _TPoprCollect list;
    list.ApplyFormula("", "", c.formula);
    EXPECT_EQ(list.Factors().size(), c.factors) << c.formula;
  }
  _TPoprCollect list;
  list.ApplyFormula("", "", "5=2;5=3");
  EXPECT_DOUBLE_EQ(FactorOf(list, 5)->Value, 2);
}

TEST(PoprFormula, BadValueIsInvalid) {
  _TPoprCollect list;
  EXPECT_THROW(list.ApplyFormula("", "", "5=abc"), EInvalid);
}

TEST(PoprFormula, NamesAndJustifications) {
  _TPoprCollect list;
  list.ApplyFormula("+Демонтаж", "ТЧ п.3", "");
  list.ApplyFormula("=Второй", "", "");
  list.ApplyFormula("   ", "a#b", "");
  list.ApplyFormula("Третий", "   ", "");
  EXPECT_EQ(list.ResName, " Демонтаж Второй Третий");
  EXPECT_EQ(list.ResOb, "ТЧ п.3#a b");
}

TEST(PoprFormula, RecalcUsesLanguageAndParamJustification) {
  _TPoprCollect list;
  _TPoprItem a = Correction("A", "5=2", "Имя");
  a.PoprNameUa = "Ім'я";
  a.PopOb = "Обосн";
  a.PopObUa = "Обґр";
  _TPoprItem b = Correction("B", "", "");
  b.ParamKind = 1;
  b.ParamOb = "Пар";
  list.Add(a);
  list.Add(b);
  list.Recalc(false);
  EXPECT_EQ(list.ResName, " Имя");
  EXPECT_EQ(list.ResOb, "Обосн#Пар");
  list.Recalc(true);
  EXPECT_EQ(list.ResName, " Ім'я");
  EXPECT_EQ(list.ResOb, "Обґр#Пар");
}

TEST(PoprFactors, GetCoefficientFallsBackToTwoAndEight) {
  // Factors of 2 and 8 alone (a formula would add their followers too).
  const std::string only2 =
      Block(1, Str("") + Str("") + I32(0) + I32(0)) +
      Block(2, I32(2) + I32(2) + F64(1.5) + Str("1.50") + I32(1) + I32(8) + F64(0.8) + Str("0.80") + I32(3)) +
      kEnd;
  const _TPoprCollect read = ReadList(only2);
  struct Case {
    int number;
    double value;
    int count;
  };
  const Case cases[] = {{2, 1.5, 1},  {3, 1.5, 1},  {29, 1.5, 1}, {47, 1.5, 1}, {52, 1.5, 1},
                        {53, 0, 0},   {8, 0.8, 3},  {9, 0.8, 3},  {13, 0.8, 3}, {30, 0.8, 3},
                        {39, 0.8, 3}, {41, 0.8, 3}, {10, 0, 0},   {61, 0, 0},   {1000, 0, 0}};
  for (const Case& c : cases) {
    double value = -7;
    std::string text = "keep";
    EXPECT_EQ(read.GetCoefficient(c.number, value, text), c.count) << c.number;
    if (c.count == 0) {
      EXPECT_EQ(value, -7) << c.number;
      EXPECT_EQ(text, "keep") << c.number;
    } else {
      EXPECT_DOUBLE_EQ(value, c.value) << c.number;
    }
  }
}

// ---- item and list streams --------------------------------------------------------

_TPoprItem FullItem() {
  _TPoprItem item;
  item.Obosnov = "ТЧ1";
  item.PoprRes = "+Р1";
  item.PoprK = "2=1.1";
  item.PoprName = "Имя";
  item.PopOb = "Об";
  item.Comment = "Усл";
  item.PopObUa = "Обґ";
  item.PoprNameUa = "Ім";
  item.CommentUa = "Ум";
  item.SpareText = "z";
  item.ParamA = 1.5;
  item.ParamB = 2.5;
  item.ParamKind = 2;
  item.ParamOb = "ПО";
  return item;
}

TEST(PoprItemStream, Layout) {
  const std::string expected = Block(1, Str("\xD2\xD7"
                                            "1") +
                                            Str("+\xD0"
                                                "1") +
                                            Str("2=1.1") + Str("\xC8\xEC\xFF") + Str("\xCE\xE1")) +
                               Block(2, Str("\xD3\xF1\xEB")) +
                               Block(3, Str("\xCE\xE1\xB4") + Str("\xB2\xEC") + Str("\xD3\xEC") + Str("z")) +
                               Block(4, F64(1.5) + F64(2.5) + I32(2) + Str("\xCF\xCE")) + kEnd;
  EXPECT_EQ(StreamOf(FullItem()), expected);
  TMemoryStream s(expected);
  _TPoprItem read;
  read.LoadFromStream(s);
  EXPECT_EQ(read, FullItem());
}

TEST(PoprItemStream, UnderscoresOfJustificationsBecomeBlanks) {
  _TPoprItem item = FullItem();
  item.PopOb = "a_b";
  item.PopObUa = "_c";
  item.Comment = "d_e";
  TMemoryStream s(StreamOf(item));
  _TPoprItem read;
  read.LoadFromStream(s);
  EXPECT_EQ(read.PopOb, "a b");
  EXPECT_EQ(read.PopObUa, " c");
  EXPECT_EQ(read.Comment, "d_e");
}

TEST(PoprItemStream, MissingBlockThreeKeepsUkrainianTexts) {
  _TPoprItem item;
  item.PopObUa = "old";
  item.ParamKind = 5;
  item.Obosnov = "x";
  TMemoryStream s(Block(2, Str("C")) + kEnd);
  item.LoadFromStream(s);
  EXPECT_EQ(item.PopObUa, "old");
  EXPECT_EQ(item.ParamKind, 0);
  EXPECT_EQ(item.Obosnov, "");
  EXPECT_EQ(item.Comment, "C");
}

TEST(PoprListStream, Layout) {
  _TPoprCollect list;
  list.Add(Correction("A", "5=2", "N"));
  list.Recalc(false);
  const std::string itemRun = StreamOf(*list.Item(0));
  const std::string expected = Block(1, Str(" N") + Str("") + I32(1) + I32(5) + F64(2) + I32(1) + itemRun) +
                               Block(2, I32(1) + I32(5) + F64(2) + Str("2.00") + I32(1)) + kEnd;
  EXPECT_EQ(StreamOf(list), expected);
  EXPECT_EQ(StreamOf(ReadList(expected)), expected);
}

TEST(PoprListStream, WithoutBlockTwoFactorsAreRecalculatedFromRussianTexts) {
  _TPoprItem a = Correction("A", "2=1.15", "Рус");
  a.PoprNameUa = "Укр";
  _TPoprCollect source;
  source.Add(a);
  source.Recalc(true);
  // Block 1 alone, with a stale short factor list.
  const std::string bytes =
      Block(1, Str("stale") + Str("x_y") + I32(1) + I32(77) + F64(9) + I32(1) + StreamOf(a)) + kEnd;
  const _TPoprCollect read = ReadList(bytes);
  EXPECT_EQ(read.ResName, " Рус");
  EXPECT_EQ(FactorOf(read, 77), nullptr);
  ASSERT_NE(FactorOf(read, 2), nullptr);
  EXPECT_EQ(FactorOf(read, 2)->Text, "1.15");
  EXPECT_EQ(read.Factors().size(), 15u);
}

TEST(PoprListStream, BlockTwoReplacesShortFactorsAndResObLosesUnderscores) {
  const std::string bytes = Block(1, Str("n") + Str("a_b") + I32(1) + I32(77) + F64(9) + I32(0)) +
                            Block(2, I32(1) + I32(4) + F64(1.25) + Str("1.25") + I32(1)) + kEnd;
  const _TPoprCollect read = ReadList(bytes);
  EXPECT_EQ(read.ResName, "n");
  EXPECT_EQ(read.ResOb, "a b");
  ASSERT_EQ(read.Factors().size(), 1u);
  EXPECT_EQ(read.Factors()[0], (_TItemKoeffC{4, 1.25, "1.25", 1}));
}

TEST(PoprListStream, DamagedStreams) {
  _TPoprCollect list;
  list.Add(FullItem());
  list.Add(Correction("B", "8=1.3", "B"));
  list.Recalc(false);
  const std::string good = StreamOf(list);
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    EXPECT_THROW(ReadList(good.substr(0, cut)), EReadError) << cut;
  }
  // Counts larger than the bytes of their block.
  for (std::int32_t count : {1000, 0x7FFFFFFF}) {
    EXPECT_THROW(ReadList(Block(1, Str("") + Str("") + I32(count) + I32(1)) + kEnd), EReadError);
    EXPECT_THROW(ReadList(Block(1, Str("") + Str("") + I32(0) + I32(count)) + kEnd), EReadError);
    EXPECT_THROW(ReadList(Block(2, I32(count) + I32(1)) + kEnd), EReadError);
  }
  // A negative count reads nothing.
  EXPECT_EQ(ReadList(Block(1, Str("") + Str("") + I32(-4) + I32(-1)) + kEnd).Count(), 0);
}

TEST(PoprListStream, AssignGoesThroughTheStream) {
  _TPoprCollect list;
  _TPoprItem a = FullItem();
  a.PopOb = "u_v";
  list.Add(a);
  list.Recalc(false);
  _TPoprCollect copy;
  copy.Add(Correction("old", ""));
  copy.Assign(list);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Item(0)->PopOb, "u v");
  EXPECT_EQ(copy.Factors(), list.Factors());
  const _TPoprCollect copied(list);
  EXPECT_EQ(StreamOf(copied), StreamOf(copy));
}

// ---- normative record and base ----------------------------------------------------

TEST(PoprNormRecord, LayoutAndLanguageCompletion) {
  const std::string bytes = Str("\xCE\xE1") + Str("") + Str("\xC8\xEC\xFF") + Str("") +
                            Str(" a \r\n\r\n  b\n") + Str("") + Str("+1") + Str("2=1") + Str("s");
  TMemoryStream s(bytes);
  _TPoprItem item;
  item.ParamKind = 4;
  item.LoadNormRecord(s);
  EXPECT_EQ(item.PopOb, "Об");
  EXPECT_EQ(item.PopObUa, "Об");
  EXPECT_EQ(item.PoprName, "Имя");
  EXPECT_EQ(item.PoprNameUa, "Имя");
  EXPECT_EQ(item.Comment, "a\nb");
  EXPECT_EQ(item.CommentUa, "a\nb");
  EXPECT_EQ(item.PoprRes, "+1");
  EXPECT_EQ(item.PoprK, "2=1");
  EXPECT_EQ(item.SpareText, "s");
  EXPECT_EQ(item.ParamKind, 0);

  // The Ukrainian text completes an empty Russian one.
  _TPoprItem ua;
  ua.PoprNameUa = "Ім";
  TMemoryStream w;
  ua.SaveNormRecord(w);
  w.SetPosition(0);
  _TPoprItem back;
  back.LoadNormRecord(w);
  EXPECT_EQ(back.PoprName, "Ім");
  EXPECT_EQ(back.PoprNameUa, "Ім");

  TMemoryStream cut(bytes.substr(0, bytes.size() - 1));
  EXPECT_THROW(back.LoadNormRecord(cut), EReadError);
}

// A normative base with a POPRAVKI table in memory; records are enciphered
// as the base stores them.
class FakeCorrectionBase : public TCorrectionBaseServices {
 public:
  bool open = true;
  std::map<std::string, std::string> rows;  // comparison form -> POPR
  std::string failOn;
  mutable std::vector<std::string> asked;

  bool IsOpen() const override { return open; }
  std::string MapCorrectionCode(std::string_view code) const override {
    return code == "OLD" ? "NEW" : std::string(code);
  }
  std::string NormalizeCode(std::string_view code) const override { return "N:" + std::string(code); }
  std::string FormatResourceCode(std::string_view code38) const override {
    return std::string(code38.substr(2));
  }
  std::string FormatRateCode(std::string_view code38) const override {
    return "R:" + std::string(code38.substr(2));
  }
  bool FindCorrection(std::string_view code38, std::string& obosnov, std::string& popr) override {
    asked.emplace_back(code38);
    if (code38 == failOn) throw std::runtime_error("connection lost");
    const auto it = rows.find(std::string(code38));
    if (it == rows.end()) return false;
    obosnov = it->first;
    popr = it->second;
    return true;
  }

  void AddRecord(const std::string& display, const _TPoprItem& item) {
    TMemoryStream m;
    item.SaveNormRecord(m);
    AddRaw(display, m.ToString());
  }
  void AddRaw(const std::string& display, const std::string& plain) {
    TMemoryStream m(plain);
    TStreamC cipher;
    cipher.Init(display);
    cipher.SaveToStream(m);
    rows["N:" + display] = m.ToString();
  }
};

class PoprNormBase : public ::testing::Test {
 protected:
  FakeCorrectionBase base;
  TCorrectionBaseServicesScope scope{base};
};

TEST_F(PoprNormBase, ReadsMappedCodesInOrder) {
  _TPoprItem a;
  a.PoprName = "Первая";
  a.PoprK = "2=1.2";
  base.AddRecord("A1", a);
  _TPoprItem n;
  n.PoprNameUa = "Нова";
  base.AddRecord("NEW", n);
  _TPoprCollect list;
  list.LoadFromNormBase(" A1 # missing #OLD");
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(0)->Obosnov, "A1");
  EXPECT_EQ(list.Item(0)->PoprK, "2=1.2");
  EXPECT_EQ(list.Item(0)->PoprNameUa, "Первая");
  EXPECT_EQ(list.Item(1)->Obosnov, "NEW");
  EXPECT_EQ(list.Item(1)->PoprName, "Нова");
  EXPECT_EQ(base.asked, (std::vector<std::string>{"N:A1", "N:missing", "N:NEW"}));
}

TEST_F(PoprNormBase, AnyFailureEndsQuietlyKeepingWhatWasRead) {
  base.AddRecord("A1", _TPoprItem());
  base.AddRaw("BAD", std::string("\x05\x00"
                                 "A",
                                 3));  // a string longer than the record
  base.AddRecord("C1", _TPoprItem());
  _TPoprCollect list;
  list.LoadFromNormBase("A1#BAD#C1");
  EXPECT_EQ(list.Count(), 1);

  base.failOn = "N:C1";
  _TPoprCollect second;
  second.LoadFromNormBase("A1#C1#A1");
  EXPECT_EQ(second.Count(), 1);
}

TEST_F(PoprNormBase, NothingWithoutOpenBase) {
  base.AddRecord("A1", _TPoprItem());
  base.open = false;
  _TPoprCollect list;
  list.LoadFromNormBase("A1");
  EXPECT_EQ(list.Count(), 0);
  EXPECT_TRUE(base.asked.empty());
}

TEST_F(PoprNormBase, AppliesToResourcesUsesTheBaseCodeForms) {
  _TPoprItem item;
  item.PoprRes = "+С1-2.5/ Х3-4 /Q5/-С";
  // "+С1-2.5" -> "1-2"; " Х3-4 " -> "3-4"; "Q5" is no operation; "-С" keeps its one letter.
  EXPECT_TRUE(item.AppliesToResources({"R:1-2"}));
  EXPECT_TRUE(item.AppliesToResources({"zzz", "R:3-4"}));
  EXPECT_TRUE(item.AppliesToResources({"R:С"}));
  EXPECT_FALSE(item.AppliesToResources({"R:5"}));
  EXPECT_FALSE(item.AppliesToResources({"1-2"}));
  EXPECT_FALSE(item.AppliesToResources({}));
}

TEST(PoprResources, EmptyListConcernsEveryResource) {
  _TPoprItem item;
  EXPECT_TRUE(item.AppliesToResources({}));
  EXPECT_TRUE(item.AppliesToResources({"x"}));
  item.PoprRes = "+Е1-1";
  EXPECT_TRUE(item.AppliesToResources({"Е1-1"}));  // default code forms: upper-cased and trimmed
  EXPECT_FALSE(item.AppliesToResources({"Е1-2"}));
}

// ---- XML --------------------------------------------------------------------------

TEST(PoprXml, ReadsNestedListIntoBothLanguages) {
  pugi::xml_document doc;
  ASSERT_TRUE(
      doc.load_string("<ROOT><X><TPoprCollect><PoprCollect ResName=\" Н\" ResOb=\"О\">"
                      "<ResKoeff><K NUM=\"2\" DUM=\"1.15\"/><K NUM=\"5\" DUM=\"2\"/></ResKoeff>"
                      "<Items><I PoprRes=\"+1\" PoprK=\"2=1.15\" Obosnov=\"A\" PoprName=\"Н\" PopOb=\"О\" "
                      "Comment=\"У\"/></Items>"
                      "</PoprCollect></TPoprCollect></X></ROOT>"));
  _TPoprCollect list;
  list.Add(Correction("old", ""));
  list.LoadFromXml(doc.child("ROOT"));
  EXPECT_EQ(list.ResName, " Н");
  EXPECT_EQ(list.ResOb, "О");
  ASSERT_EQ(list.Factors().size(), 2u);
  EXPECT_EQ(list.Factors()[0], (_TItemKoeffC{2, 1.15, "1.15", 1}));
  EXPECT_EQ(list.Factors()[1], (_TItemKoeffC{5, 2.0, "2.00", 1}));
  ASSERT_EQ(list.Count(), 1);
  const _TPoprItem& item = *list.Item(0);
  EXPECT_EQ(item.Obosnov, "A");
  EXPECT_EQ(item.PoprRes, "+1");
  EXPECT_EQ(item.PoprNameUa, "Н");
  EXPECT_EQ(item.PopObUa, "О");
  EXPECT_EQ(item.CommentUa, "У");
}

TEST(PoprXml, WithoutListNothingChanges) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<ROOT><X/></ROOT>"));
  _TPoprCollect list;
  list.Add(Correction("keep", ""));
  list.LoadFromXml(doc.child("ROOT"));
  EXPECT_EQ(list.Count(), 1);
}

// ---- texts and small operations ---------------------------------------------------

TEST(PoprTexts, CodeTextWithParameters) {
  _TPoprCollect list;
  list.Add(Correction("A", ""));
  _TPoprItem b = Correction("B", "");
  b.ParamKind = 1;
  b.ParamA = 1.5;
  b.ParamB = 2;
  list.Add(b);
  _TPoprItem c = Correction("C", "");
  c.ParamKind = 2;
  c.ParamA = 0.123456789;
  c.ParamB = 3;
  list.Add(c);
  EXPECT_EQ(list.GetText(), "A#B(1.50|2.00)#C(0.123457~3.00)#");
}

TEST(PoprTexts, FindAndDelete) {
  _TPoprCollect list;
  for (const char* code : {"A", "B", "A", "C"}) list.Add(Correction(code, ""));
  EXPECT_TRUE(list.Contains("B"));
  EXPECT_EQ(list.Find("A"), list.Item(0));
  EXPECT_TRUE(list.DeleteFirst("A"));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.Item(0)->Obosnov, "B");
  EXPECT_TRUE(list.DeleteAll("A"));
  EXPECT_FALSE(list.DeleteAll("A"));
  EXPECT_FALSE(list.DeleteFirst("Z"));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Item(5), nullptr);
  EXPECT_FALSE(list.HasResourceLists());
  list.Item(1)->PoprRes = " ";
  EXPECT_FALSE(list.HasResourceLists());
  list.Item(1)->PoprRes = "+1";
  EXPECT_TRUE(list.HasResourceLists());
  EXPECT_TRUE(list.CanAddCorrection());
}

TEST(PoprTexts, TranslateCommentsStoresOnlyWhenBothSucceed) {
  _TPoprCollect list;
  _TPoprItem a;
  a.Comment = "a";
  a.CommentUa = "а";
  _TPoprItem b;
  b.Comment = "fail";
  b.CommentUa = "b";
  _TPoprItem c;
  c.Comment = "c";
  list.Add(a);
  list.Add(b);
  list.Add(c);
  list.ResName = "name";
  std::vector<std::string> calls;
  list.TranslateComments(
      0, 3, [&calls](const std::string& text, std::string_view from, std::string_view to, std::string& out) {
        calls.push_back(text + ":" + std::string(from) + ">" + std::string(to));
        if (text == "fail") return false;
        out = text + "!";
        return true;
      });
  EXPECT_EQ(list.Item(0)->Comment, "a!");
  EXPECT_EQ(list.Item(0)->CommentUa, "а!");
  EXPECT_EQ(list.Item(1)->Comment, "fail");
  EXPECT_EQ(list.Item(1)->CommentUa, "b");
  EXPECT_EQ(list.Item(2)->Comment, "c");
  EXPECT_EQ(list.ResName, "name");  // the walk ended at the failure
  EXPECT_EQ(calls, (std::vector<std::string>{"a:ru>en", "а:uk>en", "fail:ru>en"}));

  _TPoprCollect one;
  one.Add(a);
  one.ResName = "n";
  one.TranslateComments(
      1, 0, [](const std::string& text, std::string_view from, std::string_view, std::string& out) {
        out = text + std::string(from);
        return true;
      });
  EXPECT_EQ(one.ResName, "nuk");
}

// ---- HTML --------------------------------------------------------------------------

TEST(PoprHtml, NewFormOneCorrection) {
  _TPoprCollect list;
  _TPoprItem a = Correction("ТЧ1", "0=1.1;5=1.2;9=1.3;11=1.4;36=9", "");
  a.PopOb = " п.1#п.2 ";
  a.Comment = "Условие";
  list.Add(a);
  list.Recalc(false);
  const std::string html = list.BuildHtml({});
  const std::string expected =
      "<table border=\"1\"  width=\"98%\" cellspacing=\"0\" cellpadding=\"4pt\" style=\"border-collapse : "
      "collapse\">"
      "<tr><td width=\"90\" align=center  bgcolor=\"#E1EBF8\">Поправка</td>"
      "<td width=\"144\" align=center  bgcolor=\"#E1EBF8\">Обоснование</td>"
      "<td width=\"90\" align=center  bgcolor=\"#E1EBF8\">К труд</td>"
      "<td width=\"90\" align=center  bgcolor=\"#E1EBF8\">К маш</td>"
      "<td width=\"90\" align=center  bgcolor=\"#E1EBF8\">К мт</td>"
      "<td align=center  bgcolor=\"#E1EBF8\">Условия применения</td></tr>"
      "<tr><td align=center >ТЧ1<IMG SRC=\"Check0\" ALIGN=\"MIDDLE\" WIDTH=\"16\" HEIGHT=\"16 \" "
      "border=\"0\" "
      "hspace=\"5\"></td><td align=center >п.1\nп.2</td>"
      "<td align=center>1,30</td><td align=center>1,20</td><td align=center>1,10</td>"
      "<td align=left>Условие</td></tr></table>";
  EXPECT_EQ(html, expected);
}

TEST(PoprHtml, UkrainianCaptionsScaleAndTotals) {
  _TPoprCollect list;
  _TPoprItem a = Correction("A", "5=2;37=3", "");
  a.PoprRes = "+1";  // no check mark for a correction limited to resources
  _TPoprItem b = Correction("B", "0=1.5;6=4", "");
  b.PopObUa = "Обґ";
  b.CommentUa = "Ум";
  list.Add(a);
  list.Add(b);
  list.Recalc(true);
  const std::string html = list.BuildHtml({.ukrainian = true, .scale = 1.5});
  EXPECT_NE(html.find("<td width=\"135\" align=center  bgcolor=\"#E1EBF8\">Поправка</td>"),
            std::string::npos);
  EXPECT_NE(html.find("<td width=\"216\" align=center  bgcolor=\"#E1EBF8\">Обґрунтування</td>"),
            std::string::npos);
  EXPECT_NE(html.find(">Умови застосування</td>"), std::string::npos);
  EXPECT_EQ(html.find("Check0"), std::string::npos);
  EXPECT_NE(html.find("B<IMG SRC=\"Check1\""), std::string::npos);
  EXPECT_NE(html.find("<td align=center >Обґ</td>"), std::string::npos);
  EXPECT_NE(html.find("<td align=left>Ум</td>"), std::string::npos);
  // Totals: 0 multiplies all three, 5 machines, 6 materials, 37 nothing.
  EXPECT_NE(html.find("<tr  bgcolor=\"#FFFFCE\"><td align=center >&nbsp;</td><td align=center >&nbsp;</td>"
                      "<td align=center>1,50</td><td align=center>3,00</td><td align=center>6,00</td>"
                      "<td align=left>Підсумкові значення коефіцієнтів</td></tr></table>"),
            std::string::npos)
      << html;
}

TEST(PoprHtml, OldFormCellsAndTotals) {
  _TPoprCollect list;
  list.Add(Correction("A", "10=1.2", ""));
  list.Add(Correction("B", "4=1.5;7=3", ""));
  list.Recalc(false);
  const std::string html = list.BuildHtml({.oldForm = true, .noCheckMarks = true});
  EXPECT_NE(html.find(">К затрат</td>"), std::string::npos);
  // 10 fills "К затрат" only.
  EXPECT_NE(html.find("<tr><td align=center >A</td><td align=center >&nbsp;</td><td align=center>1,20</td>"
                      "<td align=center>&nbsp;</td><td align=left>&nbsp;</td></tr>"),
            std::string::npos)
      << html;
  // Totals: costs without 8 = 1.2 * 1.5 * 3; labour without 8 and 10 = 1.5 * 3.
  EXPECT_NE(html.find("<td align=center>5,40</td><td align=center>4,50</td>"
                      "<td align=left>Итоговые значения коэффициентов</td></tr></table>"),
            std::string::npos)
      << html;
}

}  // namespace
}  // namespace orven
