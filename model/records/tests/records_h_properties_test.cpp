#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/markup/xml_document.h"
#include "core/stream/tagged.h"
#include "model/records/h_properties.h"
#include "model/records/koeff_hooks.h"
#include "model/records/record_io.h"

namespace orven {
namespace {

std::string Bytes(const TMemoryStream& s) { return s.ToString(); }

// ---- reset values, groups and neutral values ----------------------------------

struct ResetCase {
  int n;
  double value;
  const char* text;
  int group;
};

TEST(KoeffReset, ValuesTextsAndGroups) {
  const ResetCase cases[] = {
      {0, 1, "1.0", 2},          {7, 1, "1.0", 4},       {14, 0, "0.0", 0},   {15, 1, "1.0", 2},
      {20, 1, "1.00", 5},        {22, 0, "0.00", 5},     {24, 3, "3.00", 5},  {27, 0.9, "0.90", 5},
      {31, 22.0, "22.00", 4},    {32, 0.78, "0.78", 4},  {42, 0.5, "0.5", 8}, {44, 0.7, "0.7", 5},
      {65, 7, "7.0", 4},         {69, 1, "", 0},         {70, 1, "", 0},      {73, 0, "0.0", 0},
      {78, 0.5, "0.5", 9},       {79, 0.2, "0.2", 9},    {86, 1, "1.0", 10},  {91, 22.0, "22.00", 4},
      {93, 0.3739, "0.3739", 4}, {99, 22.0, "22.00", 4}, {114, 1, "1.0", 11}, {145, 0.92, "0.92", 6},
      {149, 1, "1.0", 12},       {153, 10, "10.0", 4},   {155, 1, "1.0", 5},
  };
  THProperties set;
  EXPECT_EQ(set.Mode(), 1);
  EXPECT_EQ(set.SeasonFlags(), 0);
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.n);
    const TParamKoefItem& it = set.Item(c.n);
    EXPECT_DOUBLE_EQ(it.InheritedValue, c.value);
    EXPECT_DOUBLE_EQ(it.Value, c.value);
    EXPECT_EQ(it.ValueText, c.text);
    EXPECT_EQ(it.Group, c.group);
    EXPECT_FALSE(it.Changed);
    EXPECT_TRUE(it.Note.empty());
  }
}

TEST(KoeffReset, EquipmentChargesDifferFromTheirNeutralValues) {
  THProperties set;
  const TKoeffPercents& p = ProgramKoeffPercents();
  for (int n : {22, 23, 26}) EXPECT_FALSE(IsKoeffAtDefault(n, false, p.P3, p.P2, p.P1, set.Koef(n))) << n;
  for (int n : {21, 24, 25, 27}) EXPECT_TRUE(IsKoeffAtDefault(n, false, p.P3, p.P2, p.P1, set.Koef(n))) << n;
}

TEST(KoeffReset, ResetPercentsTouchesOnlyItsNumbers) {
  THProperties set;
  for (int n : {0, 31, 33, 36, 63, 65, 91, 92, 99, 153}) {
    set.Item(n).Value = 5;
    set.Item(n).Changed = true;
    set.Item(n).Note = "x";
  }
  set.ResetPercents();
  for (int n : {31, 33, 36, 63, 65, 91, 92, 99, 153}) {
    EXPECT_FALSE(set.Item(n).Changed) << n;
    EXPECT_DOUBLE_EQ(set.Koef(n), KoeffResetValue(n)) << n;
    EXPECT_TRUE(set.Item(n).Note.empty()) << n;
  }
  EXPECT_DOUBLE_EQ(set.Koef(0), 5);
  EXPECT_TRUE(set.Item(0).Changed);
}

struct NeutralCase {
  int n;
  bool ignorePercents;
  double value;
  bool neutral;
};

TEST(KoeffNeutral, Table) {
  const double p1 = 22, p2 = 0.78, p3 = 0.3739;
  const NeutralCase cases[] = {
      {72, false, 19, true},        {72, false, 18, false},    {72, false, 0.4, true},
      {42, false, 123, true},       {145, false, 0.92, false}, {69, false, 1, false},
      {0, false, 1.00005, true},    {0, false, 1.0002, false}, {31, false, 22, true},
      {31, false, 22.00001, false}, {31, true, 22, false},     {32, true, 0.78, false},
      {93, false, 0.3739, true},    {99, true, 22, false},     {65, false, 7.4, true},
      {65, false, 7.6, false},      {26, false, 0.4, true},    {156, false, 1, false},
      {-1, false, 1, false},        {153, false, 10, true},
  };
  for (const NeutralCase& c : cases)
    EXPECT_EQ(IsKoeffAtDefault(c.n, c.ignorePercents, p3, p2, p1, c.value), c.neutral)
        << c.n << " " << c.value;
}

TEST(KoeffNeutral, DefaultValues) {
  const std::pair<int, double> cases[] = {{42, 0.5},  {72, 0},      {145, 0.92}, {31, 22}, {99, 22},
                                          {32, 0.78}, {93, 0.3739}, {65, 7},     {69, 1},  {91, 1},
                                          {148, 1},   {26, 0.4},    {0, 1},      {14, 0},  {153, 10}};
  for (auto [n, v] : cases) EXPECT_DOUBLE_EQ(DefaultKoeffValue(n), v) << n;
}

TEST(KoeffCaptions, EveryNumberHasBothLanguages) {
  for (int n = 0; n < kKoeffCount; ++n) {
    EXPECT_FALSE(KoeffCaption(n, 0).empty()) << n;
    EXPECT_FALSE(KoeffCaption(n, 1).empty()) << n;
  }
  EXPECT_EQ(KoeffCaption(15, 0), "Коэф. к объему");
  EXPECT_EQ(KoeffCaption(156, 0), "");
  EXPECT_EQ(KoeffGroupCaption(7, 1), "Загально - шахтні витрати (від гірничопрохідничих)");
  EXPECT_EQ(KoeffEditorPage(6).Groups, 0xF80u);
  EXPECT_EQ(KoeffEditorPage(0).Groups, 0x6u);
}

// ---- "K" lists ----------------------------------------------------------------

TEST(KoeffList, ExpandCopiesTwoAndTen) {
  _TListOfKoeffAdd list;
  ASSERT_TRUE(ParseCoefficientText("K2=1,15", list, true));
  ASSERT_EQ(list.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(list[static_cast<std::size_t>(i)].Number, 2 + i);
    EXPECT_DOUBLE_EQ(list[static_cast<std::size_t>(i)].Value, 1.15);
  }
  ASSERT_TRUE(ParseCoefficientText("К10=2; k11=3", list, true));
  ASSERT_EQ(list.size(), 4u);
  EXPECT_DOUBLE_EQ(list[1].Value, 3);  // its own entry stays
  EXPECT_EQ(list[2].Number, 12);
  EXPECT_DOUBLE_EQ(list[2].Value, 2);
}

TEST(KoeffList, ParenthesesAndRounding) {
  _TListOfKoeffAdd list;
  ASSERT_TRUE(ParseCoefficientText("K31=(22)", list, false));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_DOUBLE_EQ(list[0].Value, 22);
  EXPECT_EQ(list[0].Text, "22");
  ASSERT_TRUE(ParseCoefficientText("K1=1/3; K1 = 2", list, false));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_DOUBLE_EQ(list[0].Value, 2);  // the later entry replaces
  ASSERT_TRUE(ParseCoefficientText("K1=1/3", list, false));
  EXPECT_DOUBLE_EQ(list[0].Value, 0.33333);
}

TEST(KoeffList, FaultsAndIgnoredEntries) {
  _TListOfKoeffAdd list;
  EXPECT_FALSE(ParseCoefficientText("K200=1", list, false));
  EXPECT_FALSE(ParseCoefficientText("Kx=1", list, false));
  EXPECT_FALSE(ParseCoefficientText("K1=abc", list, false));
  EXPECT_FALSE(ParseCoefficientText("H5=1", list, false));  // no old numbering installed
  EXPECT_TRUE(ParseCoefficientText("K5", list, false));
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(ParseCoefficientText("   ", list, false));
  EXPECT_TRUE(list.empty());
}

TEST(KoeffList, OldNumbersGoThroughTheMapper) {
  TKoeffHooks hooks{.OldNumberMapper = [](int old) { return old == 5 ? 7 : -1; }};
  TKoeffHooksScope scope(hooks);
  _TListOfKoeffAdd list;
  EXPECT_TRUE(ParseCoefficientText("Н5=1.2", list, false));
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Number, 7);
  EXPECT_FALSE(ParseCoefficientText("H6=1.2", list, false));
}

TEST(KoeffList, ApplyTextSetsAndResets) {
  THProperties set;
  ASSERT_TRUE(set.ApplyCoefficientText("K2=1.2; K8=1", false));
  EXPECT_TRUE(set.Item(2).Changed);
  EXPECT_DOUBLE_EQ(set.Koef(2), 1.2);
  EXPECT_EQ(set.Item(2).ValueText, "1.2");
  EXPECT_FALSE(set.Item(8).Changed);  // equals its inherited value
  EXPECT_EQ(set.Item(8).ValueText, "");
  EXPECT_EQ(set.Item(0).ValueText, "");  // not named: reset
  EXPECT_FALSE(set.ApplyCoefficientText("K2=1.5; K999=1", false));
  EXPECT_DOUBLE_EQ(set.Koef(2), 1.2);  // a failed parse changes nothing
  ASSERT_TRUE(set.ApplyCoefficientText("", false));
  EXPECT_FALSE(set.Item(2).Changed);
  EXPECT_DOUBLE_EQ(set.Koef(2), 1.0);
}

TEST(KoeffList, ChangedAndFormulaTexts) {
  THProperties set;
  set.ApplyCoefficientText("K2=(1.2*2); K16=1.15; K14=3", false);
  TKoeffNumbers all;
  all.set();
  // 14 is in group 0 and never appears.
  EXPECT_EQ(set.GetChangedText(all, false), "K2=2.40; K16=1.15; ");
  TKoeffNumbers only16;
  only16.set(16);
  EXPECT_EQ(set.GetChangedText(only16, false), "K16=1.15; ");
  set.SetCoefficient(16, "1", {.changed = true}, 1.0);
  EXPECT_EQ(set.GetChangedText(only16, true), "");
  EXPECT_EQ(set.GetFormulaText(), "K2=(1.2*2); K16=(1); ");
}

TEST(KoeffList, PairsApplyByOldValue) {
  _TListOfKoeffAdd2 pairs;
  ASSERT_TRUE(ParseCoefficientPairs("K5==1.3; K5=1=1.1; K6==2", pairs));
  // The pair with an old value removes the "any" pair of its number.
  ASSERT_EQ(pairs.size(), 2u);
  THProperties set;
  set.ApplyCoefficientPairs(pairs);
  EXPECT_DOUBLE_EQ(set.Koef(5), 1.1);
  EXPECT_TRUE(set.Item(5).Changed);
  EXPECT_TRUE(set.Item(5).Marks[TParamKoefItem::kMarkApplied]);
  EXPECT_DOUBLE_EQ(set.Koef(6), 2);
  EXPECT_EQ(set.Item(6).ValueText, "2");
  ASSERT_TRUE(ParseCoefficientPairs("K7=5=3", pairs));
  set.ApplyCoefficientPairs(pairs);
  EXPECT_DOUBLE_EQ(set.Koef(7), 1.0);  // its value is not 5
  EXPECT_FALSE(ParseCoefficientPairs("K7=5", pairs));
  EXPECT_FALSE(ParseCoefficientPairs("Q7=5=3", pairs));
}

TEST(KoeffSet, SetCoefficientCarries31Into99) {
  THProperties set;
  EXPECT_FALSE(set.SetCoefficient(31, "30", {.changed = true}, 30));
  EXPECT_DOUBLE_EQ(set.Koef(99), 30);
  EXPECT_TRUE(set.Item(99).Changed);
  EXPECT_TRUE(set.SetCoefficient(31, "", {}, 22));
  EXPECT_FALSE(set.SetCoefficient(200, "", {.changed = true}, 1));
}

TEST(KoeffSet, InheritanceFullAndPartial) {
  THProperties parent;
  parent.SetCoefficient(2, "1.5", {.changed = true}, 1.5);
  parent.Item(3).Note = "note";
  parent.ProfitNorm().Pokazatel = 7;
  parent.ProfitNorm().FChekIndividual = true;

  THProperties child;
  child.SetCoefficient(2, "1.7", {.changed = true}, 1.7);  // differs: stays
  child.SetCoefficient(4, "1", {.changed = true}, 1.0);    // equals the parent: given up
  child.AssignFrom(parent, false);
  EXPECT_TRUE(child.Item(2).Changed);
  EXPECT_DOUBLE_EQ(child.Koef(2), 1.7);
  EXPECT_DOUBLE_EQ(child.Item(2).InheritedValue, 1.5);
  EXPECT_EQ(child.Item(2).OriginText, "1.7");
  EXPECT_FALSE(child.Item(4).Changed);
  EXPECT_EQ(child.Item(3).Note, "note");
  EXPECT_DOUBLE_EQ(child.ProfitNorm().Pokazatel, 7);
  EXPECT_FALSE(child.ProfitNorm().FChekIndividual);

  THProperties full;
  full.SetCoefficient(2, "1.7", {.changed = true}, 1.7);
  full.AssignFrom(parent, true);
  EXPECT_FALSE(full.Item(2).Changed);
  EXPECT_DOUBLE_EQ(full.Koef(2), 1.5);
  EXPECT_EQ(full.Item(2).OriginText, "1.5");
  EXPECT_EQ(full.Item(2).ValueText, "");
}

// Children of one parent share what they inherit instead of each holding a
// copy; what a child sets itself stays its own.
TEST(KoeffSet, ChildrenShareWhatTheyInherit) {
  THProperties parent;
  parent.SetCoefficient(2, "1.5", {.changed = true}, 1.5);
  THProperties a;
  THProperties b;
  b.SetCoefficient(7, "2", {.changed = true}, 2.0);
  a.AssignFrom(parent, false);
  b.AssignFrom(parent, false);
  const THProperties& ca = a;
  const THProperties& cb = b;
  for (int n : {0, 2, 31, 155}) {
    EXPECT_EQ(&ca.Item(n), &cb.Item(n)) << n;
    EXPECT_DOUBLE_EQ(ca.Koef(n), parent.Koef(n)) << n;
  }
  EXPECT_EQ(&ca.ProfitNorm(), &cb.ProfitNorm());
  EXPECT_NE(&ca.Item(7), &cb.Item(7));
  EXPECT_DOUBLE_EQ(cb.Koef(7), 2.0);
  EXPECT_DOUBLE_EQ(ca.Koef(7), 1.0);

  // A change to one child stays with it; the copy of a set is independent.
  a.Item(0).Value = 3;
  EXPECT_DOUBLE_EQ(cb.Koef(0), parent.Koef(0));
  THProperties copy = a;
  copy.Item(0).Value = 4;
  EXPECT_DOUBLE_EQ(a.Koef(0), 3);
  a.ProfitNorm().Pokazatel = 9;
  EXPECT_DOUBLE_EQ(cb.ProfitNorm().Pokazatel, 0);
}

// A parent changed after a child inherited, also through a reference Item
// handed out before, is what the next child takes.
TEST(KoeffSet, NextChildSeesTheParentChangedThroughAReference) {
  THProperties parent;
  TParamKoefItem& held = parent.Item(5);
  THProperties first;
  first.AssignFrom(parent, false);
  held.Value = 2.5;
  held.Note = "later";
  parent.ProfitNorm().Pokazatel = 4;
  THProperties second;
  second.AssignFrom(parent, false);
  EXPECT_DOUBLE_EQ(first.Koef(5), 1.0);
  EXPECT_DOUBLE_EQ(second.Koef(5), 2.5);
  EXPECT_DOUBLE_EQ(second.Item(5).InheritedValue, 2.5);
  EXPECT_EQ(second.Item(5).Note, "later");
  EXPECT_DOUBLE_EQ(second.ProfitNorm().Pokazatel, 4);
  EXPECT_DOUBLE_EQ(first.ProfitNorm().Pokazatel, 0);

  // Inheriting again from a parent that did not change gives the same.
  second.AssignFrom(parent, false);
  EXPECT_DOUBLE_EQ(second.Koef(5), 2.5);
  // A set may inherit from itself.
  second.Item(6).Value = 1.25;
  second.Item(6).Changed = true;
  second.Item(6).ValueText = "1.25";
  second.AssignFrom(second, false);
  EXPECT_FALSE(second.Item(6).Changed);
  EXPECT_DOUBLE_EQ(second.Koef(6), 1.25);
  EXPECT_EQ(second.Item(6).OriginText, "1.25");
}

// Sets read one after another share what they have alike, and each still
// writes back the bytes it read.
TEST(KoeffStream, SetsReadInTurnShareAndWriteBackTheirBytes) {
  THProperties one;
  one.SetCoefficient(3, "1.1", {.changed = true}, 1.1);
  THProperties two = one;
  two.SetCoefficient(9, "0.5", {.changed = true}, 0.5);
  TMemoryStream s1;
  TMemoryStream s2;
  one.SaveToStream(s1);
  two.SaveToStream(s2);
  THProperties r1(kForReading);
  THProperties r2(kForReading);
  s1.SetPosition(0);
  s2.SetPosition(0);
  r1.LoadFromStream(s1);
  r2.LoadFromStream(s2);
  const THProperties& c1 = r1;
  const THProperties& c2 = r2;
  EXPECT_EQ(&c1.Item(0), &c2.Item(0));
  EXPECT_NE(&c1.Item(9), &c2.Item(9));
  TMemoryStream w1;
  TMemoryStream w2;
  r1.SaveToStream(w1);
  r2.SaveToStream(w2);
  EXPECT_EQ(Bytes(w1), Bytes(s1));
  EXPECT_EQ(Bytes(w2), Bytes(s2));
}

// ---- the thread's last set, formed and parsed once ---------------------------

// Every field of every coefficient, the flags and the norms as stored.
void ExpectSameSet(const THProperties& a, const THProperties& b) {
  for (int n = 0; n < kKoeffCount; ++n) {
    SCOPED_TRACE(n);
    const TParamKoefItem& x = a.Item(n);
    const TParamKoefItem& y = b.Item(n);
    EXPECT_EQ(std::memcmp(&x.Value, &y.Value, sizeof x.Value), 0);
    EXPECT_EQ(std::memcmp(&x.InheritedValue, &y.InheritedValue, sizeof x.InheritedValue), 0);
    EXPECT_EQ(x.Changed, y.Changed);
    EXPECT_EQ(x.Group, y.Group);
    EXPECT_EQ(x.ValueText, y.ValueText);
    EXPECT_EQ(x.Note, y.Note);
    EXPECT_EQ(x.OriginText, y.OriginText);
    EXPECT_EQ(x.Hidden, y.Hidden);
  }
  EXPECT_EQ(a.SeasonFlags(), b.SeasonFlags());
  EXPECT_EQ(a.Mode(), b.Mode());
  TMemoryStream na;
  TMemoryStream nb;
  a.ProfitNorm().SaveToStream(na);
  a.CommissioningAdminNorm().SaveToStream(na);
  b.ProfitNorm().SaveToStream(nb);
  b.CommissioningAdminNorm().SaveToStream(nb);
  EXPECT_EQ(Bytes(na), Bytes(nb));
}

// What a thread that has formed and read nothing before makes of it.
template <typename F>
auto OnAFreshThread(F&& f) {
  decltype(f()) result;
  std::thread([&] { result = f(); }).join();
  return result;
}

std::string StoredBytes(const THProperties& set) {
  TMemoryStream s;
  set.SaveToStream(s);
  return s.ToString();
}

TEST(KoeffStream, SetsWrittenInAnyOrderGiveTheBytesOfAFreshThread) {
  const THProperties plain;  // shared, nothing of its own
  THProperties seasons = plain;
  seasons.SetSeasonFlags(1);  // the same table under other flags
  THProperties own = plain;
  own.SetCoefficient(7, "1.15", {.changed = true}, 1.15);
  THProperties norms = plain;
  norms.ProfitNorm().Pokazatel = 8.5;
  TMemoryStream ownBytes;
  own.SaveToStream(ownBytes);
  ownBytes.SetPosition(0);
  THProperties read(kForReading);  // a set shared by a reader
  read.LoadFromStream(ownBytes);
  const std::vector<const THProperties*> sets = {&plain, &seasons, &own, &norms, &read};
  std::vector<std::string> fresh;
  for (const THProperties* set : sets) fresh.push_back(OnAFreshThread([&] { return StoredBytes(*set); }));
  EXPECT_NE(fresh[0], fresh[1]);
  EXPECT_NE(fresh[0], fresh[3]);
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i : {0u, 1u, 0u, 2u, 1u, 4u, 3u, 0u}) {
      SCOPED_TRACE(i);
      EXPECT_EQ(StoredBytes(*sets[i]), fresh[i]);
    }
  }
  // Inside a block of an enclosing record the bytes are the same too.
  TMemoryStream outer;
  {
    TTaggedRunWriter block(outer);
    plain.SaveToStream(block);
    seasons.SaveToStream(block);
    WriteTaggedBlock(block, outer, 9);
  }
  EXPECT_EQ(Bytes(outer).substr(6), fresh[0] + fresh[1]);
}

TEST(KoeffStream, ARunAlikeTheLastIsReadAsWhenParsed) {
  THProperties set;
  set.SetCoefficient(12, "1.2", {.changed = true}, 1.2);
  set.Item(12).Note = "примітка";
  set.SetSeasonFlags(2);
  set.AdminNorm().FShifr = "12";
  const std::string bytes = StoredBytes(set) + "tail";
  const auto readAt = [&](THProperties& into) {
    TMemoryView view(bytes.data(), bytes.size());
    into.LoadFromStream(view);
    return view.Position();
  };
  THProperties first(kForReading);
  THProperties second(kForReading);
  const std::int64_t end = readAt(first);
  EXPECT_EQ(readAt(second), end);  // taken without parsing
  EXPECT_EQ(bytes.substr(static_cast<std::size_t>(end)), "tail");
  ExpectSameSet(first, second);
  ExpectSameSet(first, set);
  // A change of one copy leaves the other and the thread's next read alone.
  second.SetCoefficient(12, "3", {.changed = true}, 3);
  THProperties third(kForReading);
  readAt(third);
  ExpectSameSet(third, first);
  // Other program-wide percents: as parsed on a thread that read nothing.
  TKoeffPercents other;
  other.P1 = 36.3;
  TKoeffPercentsScope percents(other);
  THProperties fourth(kForReading);
  readAt(fourth);
  const THProperties fresh = OnAFreshThread([&] {
    THProperties p(kForReading);
    readAt(p);
    return p;
  });
  ExpectSameSet(fourth, fresh);
  // A run cut short is parsed, and fails, as before.
  TMemoryView cut(bytes.data(), bytes.size() - 10);
  THProperties broken(kForReading);
  EXPECT_THROW(broken.LoadFromStream(cut), EReadError);
}

TEST(KoeffSet, NormSettersAnswerWhetherTheyChanged) {
  THProperties set;
  TIndividualPribul norm;
  norm.FChekIndividual = true;
  EXPECT_FALSE(set.SetProfitNorm(norm));
  norm.Pokazatel = 3;
  EXPECT_TRUE(set.SetAdminNorm(norm));
  EXPECT_FALSE(set.AdminNorm().FChekIndividual);
  EXPECT_DOUBLE_EQ(set.AdminNorm().Pokazatel, 3);
}

TEST(KoeffSet, CoefficientLineForms) {
  THProperties set;
  set.SetCoefficient(16, "1.15", {.changed = true}, 1.15);
  EXPECT_EQ(set.CoefficientLine(16, "0.00", "", 0), "1,15 " + KoeffCaption(16, 0));
  set.Item(16).OriginText = "K";
  EXPECT_EQ(set.CoefficientLine(16, "0.00", "", 0), "1,15 " + KoeffCaption(16, 0));
  set.Item(16).OriginText = "1.1*1.05";
  EXPECT_EQ(set.CoefficientLine(16, "0.00", "", 0), "1,15  = (1.1*1.05)  " + KoeffCaption(16, 0));
  set.Item(16).Note = "why";
  EXPECT_EQ(set.CoefficientLine(16, "0.00", "", 0), "1,15 = (1.1*1.05)  - " + KoeffCaption(16, 0) + ":\nwhy");
  set.Item(16).OriginText.clear();
  EXPECT_EQ(set.CoefficientLine(16, "0.00", "", 0), KoeffCaption(16, 0) + ":\nwhy");
}

TEST(KoeffSet, ProductionConditionsText) {
  THProperties set;
  set.SetCoefficient(17, "1.2", {.changed = true}, 1.2);
  set.SetCoefficient(18, "1.3", {.hidden = true, .changed = true}, 1.3);  // hidden
  set.Item(54).Value = 10;
  const std::string text = set.BuildProductionConditionsText(false, 0, "", true, "Условия:");
  // Coefficient 53 is listed whenever it is not 1, its reset value 0 too.
  EXPECT_EQ(text, "Условия:\n1,2 " + KoeffCaption(17, 0) + "\n0,0 " + KoeffCaption(53, 0) + "\n10,0 %  " +
                      KoeffCaption(54, 0));
}

// ---- stream form --------------------------------------------------------------

TEST(KoeffStream, BlocksInOrderAndItemLayout) {
  THProperties set;
  TMemoryStream s;
  set.SaveToStream(s);
  s.SetPosition(0);
  TMemoryStream block;
  std::vector<int> tags;
  std::string tag5;
  for (std::int16_t t; (t = ReadTaggedBlock(s, block)) != -1;) {
    tags.push_back(t);
    if (t == 5) tag5 = block.ToString();
    if (t == 2) {
      EXPECT_EQ(block.Size(), 8 + 4 + 2 + 3 + 2 + 4);  // "1.0"
    }
  }
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(s.Remaining(), 0);
  // Coefficient 153: 10.0, not changed, text "10.0", no note, not hidden.
  EXPECT_EQ(tag5, std::string("\x00\x00\x00\x00\x00\x00\x24\x40"
                              "\x00\x00\x00\x00"
                              "\x04\x00"
                              "10.0"
                              "\x00\x00"
                              "\x00\x00\x00\x00",
                              24));
}

TEST(KoeffStream, RoundTrip) {
  THProperties set;
  set.SetCoefficient(2, "1,2", {.changed = true}, 1.2);
  set.Item(2).Note = "примечание";
  set.SetCoefficient(150, "0.9", {.hidden = true, .changed = true}, 0.9);
  set.SetCoefficient(155, "1.1", {.changed = true}, 1.1);
  set.SetSeasonFlags(3);
  set.ProfitNorm().Pokazatel = 12.5;
  set.CommissioningAdminNorm().FShifr = "74";
  TMemoryStream s;
  set.SaveToStream(s);
  s.SetPosition(0);
  THProperties back;
  back.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  for (int n = 0; n < kKoeffCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_DOUBLE_EQ(back.Koef(n), set.Koef(n));
    EXPECT_EQ(back.Item(n).Changed, set.Item(n).Changed);
    EXPECT_EQ(back.Item(n).ValueText, set.Item(n).ValueText);
    EXPECT_EQ(back.Item(n).Note, set.Item(n).Note);
    EXPECT_EQ(back.Item(n).Hidden, set.Item(n).Hidden);
  }
  EXPECT_EQ(back.SeasonFlags(), 3);
  EXPECT_TRUE(back.HasFirstKindOn() && back.HasSecondKindOn());
  EXPECT_DOUBLE_EQ(back.ProfitNorm().Pokazatel, 12.5);
  EXPECT_EQ(back.CommissioningAdminNorm().FShifr, "74");
  TMemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(Bytes(again), Bytes(s));
}

// A stream of tag 1 alone: the commissioning norms copy the general ones,
// and coefficient 99 stored as 1.0 takes 31's data.
TEST(KoeffStream, OlderStreamFillsCommissioningNormsAnd99) {
  THProperties set;
  set.SetCoefficient(31, "30", {.changed = true}, 30);
  set.Item(99).Value = 1.0;
  set.ProfitNorm().Pokazatel = 4;
  TMemoryStream full;
  set.SaveToStream(full);
  full.SetPosition(0);
  TMemoryStream block, old;
  ReadTaggedBlock(full, block);
  WriteTaggedBlock(block, old, 1);
  WriteTaggedEndMark(old);
  old.SetPosition(0);
  THProperties back;
  back.LoadFromStream(old);
  EXPECT_DOUBLE_EQ(back.CommissioningProfitNorm().Pokazatel, 4);
  EXPECT_DOUBLE_EQ(back.Koef(99), 30);
  EXPECT_EQ(back.Item(99).ValueText, "30");
  EXPECT_TRUE(back.Item(99).Changed);
  EXPECT_DOUBLE_EQ(back.Koef(153), 10);  // not stored: reset value
}

TEST(KoeffStream, ShortBlockKeepsWhatWasReadAndStaysInStep) {
  TMemoryStream payload, s;
  recio::WriteDouble(payload, 1.5);  // coefficient 0, then the block ends
  WriteTaggedBlock(payload, s, 1);
  payload.Clear();
  recio::WriteDouble(payload, 2.5);
  recio::WriteBool(payload, true);
  StrToStream(payload, "2.5");
  StrToStream(payload, "");
  recio::WriteBool(payload, false);
  WriteTaggedBlock(payload, s, 6);  // coefficient 154
  payload.Clear();
  WriteTaggedBlock(payload, s, 42);  // unknown: skipped
  WriteTaggedEndMark(s);
  s.WriteValue<std::int32_t>(0x12345678);  // what the enclosing record reads next
  s.SetPosition(0);
  THProperties set;
  set.LoadFromStream(s);
  EXPECT_DOUBLE_EQ(set.Koef(0), 1.5);
  EXPECT_DOUBLE_EQ(set.Koef(154), 2.5);
  EXPECT_TRUE(set.Item(154).Changed);
  EXPECT_EQ(s.ReadValue<std::int32_t>(), 0x12345678);
}

TEST(KoeffStream, BrokenRunRaisesReadError) {
  THProperties set;
  TMemoryStream s;
  set.SaveToStream(s);
  const std::string bytes = Bytes(s);
  for (std::size_t cut : {std::size_t{1}, std::size_t{7}, bytes.size() / 2, bytes.size() - 1}) {
    TMemoryStream t(bytes.substr(0, cut));
    THProperties back;
    EXPECT_THROW(back.LoadFromStream(t), EReadError) << cut;
  }
  TMemoryStream inflated(std::string("\x01\x00\xFF\xFF\xFF\x7F", 6));
  EXPECT_THROW(set.LoadFromStream(inflated), EReadError);
}

// ---- XML form -----------------------------------------------------------------

TEST(KoeffXml, RoundTripOfChangedCoefficients) {
  THProperties set;
  set.SetCoefficient(2, "1.2", {.changed = true}, 1.2);
  set.Item(2).Note = "a\tb";
  set.SetSeasonFlags(2);
  set.ProfitNorm().FChekIndividual = true;
  set.ProfitNorm().Pokazatel = 3.5;
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  set.SaveToXml(root, false, 0);
  const pugi::xml_node h = root.child("HKOEFFI");
  ASSERT_TRUE(h);
  EXPECT_EQ(std::string(h.attribute("FSeson").value()), "2");
  const pugi::xml_node ith = h.child("ITH");
  EXPECT_EQ(std::string(ith.attribute("NUM").value()), "2");
  EXPECT_EQ(std::string(ith.attribute("Cur").value()), "1.2");
  EXPECT_EQ(std::string(ith.attribute("Prim").value()), "a b");
  EXPECT_EQ(std::string(ith.attribute("FlG").value()), "1");
  EXPECT_FALSE(ith.next_sibling("ITH"));
  EXPECT_TRUE(h.child("ipribul"));
  EXPECT_FALSE(h.child("iadmin"));  // not individual and not forced

  THProperties back;
  back.LoadFromXml(root, true, 0);
  EXPECT_DOUBLE_EQ(back.Koef(2), 1.2);
  EXPECT_TRUE(back.Item(2).Changed);
  EXPECT_EQ(back.SeasonFlags(), 2);
  EXPECT_DOUBLE_EQ(back.ProfitNorm().Pokazatel, 3.5);
  EXPECT_DOUBLE_EQ(back.CommissioningProfitNorm().Pokazatel, 3.5);
  EXPECT_EQ(back.CommissioningProfitNorm().FNameRU, "Пусконаладочные работы");
  EXPECT_EQ(back.CommissioningProfitNorm().FNameUA, "Пусконалагоджувальні роботи");
}

TEST(KoeffXml, OldSocialContributionIsReset) {
  for (bool keep : {true, false}) {
    pugi::xml_document doc;
    pugi::xml_node h = doc.append_child("R").append_child("HKOEFFI");
    auto ith = [&h](int n, const char* cur) {
      pugi::xml_node i = h.append_child("ITH");
      i.append_attribute("NUM") = n;
      i.append_attribute("Cur") = cur;
      i.append_attribute("FlG") = "1";
    };
    ith(31, "38.52");
    ith(99, "38.52");
    ith(32, "1.5");
    ith(93, "0");
    ith(92, "0.5");
    ith(400, "3");  // out of range: skipped
    THProperties set;
    set.LoadFromXml(doc.child("R"), keep, 0);
    EXPECT_DOUBLE_EQ(set.Koef(31), 22);
    EXPECT_DOUBLE_EQ(set.Koef(99), 22);
    EXPECT_FALSE(set.Item(31).Changed);
    EXPECT_DOUBLE_EQ(set.Koef(32), 0.78);
    EXPECT_DOUBLE_EQ(set.Koef(91), 22);
    EXPECT_DOUBLE_EQ(set.Koef(93), 0);  // 0 stays
    EXPECT_DOUBLE_EQ(set.Koef(92), 1.0);
    EXPECT_EQ(set.Item(92).ValueText, "1.0");
  }
}

TEST(KoeffXml, KeptPercentsStay) {
  pugi::xml_document doc;
  pugi::xml_node i = doc.append_child("R").append_child("HKOEFFI").append_child("ITH");
  i.append_attribute("NUM") = 31;
  i.append_attribute("Cur") = "25";
  THProperties set;
  set.LoadFromXml(doc.child("R"), true, 0);
  EXPECT_DOUBLE_EQ(set.Koef(31), 25);
  set.LoadFromXml(doc.child("R"), false, 0);
  EXPECT_DOUBLE_EQ(set.Koef(31), 22);
}

TEST(KoeffXml, ModeHundredCarriesOnlyTheNorms) {
  THProperties set;
  set.SetCoefficient(2, "1.2", {.changed = true}, 1.2);
  set.AdminNorm().Pokazatel = 9;
  pugi::xml_document doc;
  set.SaveToXml(doc.append_child("R"), false, 100);
  const pugi::xml_node h = doc.child("R").child("HKOEFFI");
  EXPECT_FALSE(h.child("ITH"));
  for (const char* name : {"ipribul", "iadmin", "ipribulp", "iadminp"}) EXPECT_TRUE(h.child(name)) << name;
  THProperties back;
  back.LoadFromXml(doc.child("R"), true, 100);
  EXPECT_DOUBLE_EQ(back.AdminNorm().Pokazatel, 9);
  EXPECT_DOUBLE_EQ(back.Koef(2), 1.0);
}

TEST(KoeffXml, BadNumberIsAClearError) {
  pugi::xml_document doc;
  pugi::xml_node i = doc.append_child("R").append_child("HKOEFFI").append_child("ITH");
  i.append_attribute("NUM") = 3;
  i.append_attribute("Cur") = "abc";
  THProperties set;
  EXPECT_THROW(set.LoadFromXml(doc.child("R"), true, 0), EInvalid);
}

TEST(KoeffXml, TextFormIsBase64OfWindows1251) {
  THProperties set;
  set.SetCoefficient(2, "1.2", {.changed = true}, 1.2);
  set.Item(2).Note = "Ж";
  const std::string xml = recio::Base64Decode(set.ToXmlText(false, 1));
  EXPECT_NE(xml.find("windows-1251"), std::string::npos);
  EXPECT_NE(xml.find("<U803>"), std::string::npos);
  EXPECT_NE(xml.find("Prim=\"\xC6\""), std::string::npos);
}

}  // namespace
}  // namespace orven
