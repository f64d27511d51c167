#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/errors.h"
#include "model/dopz/dop_zatrat_list.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

std::unique_ptr<TDopZatrat> Item(const char* code, int chapter, bool on = true) {
  auto d = std::make_unique<TDopZatrat>();
  d->Reset();
  d->Def = code;
  d->Chapter = static_cast<std::uint8_t>(chapter);
  d->Calculate = on;
  d->ExprCalc = std::string(code) + ".ПР=1;";
  return d;
}

std::vector<std::string> Codes(const DopZatratList& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.GetItem(i)->Def);
  return out;
}

std::string ItemBytes(const TDopZatrat& d) {
  TMemoryStream s;
  d.SaveToStream(s);
  return s.ToString();
}

std::string ListBytes(const DopZatratList& list) {
  TMemoryStream s;
  list.SaveToStream(s);
  return s.ToString();
}

void Fill(DopZatratList& list) {
  list.Add(Item("ВРЕМ", 9));
  list.Add(Item("ЗИМА", 9, false));
  list.Add(Item("НДС", 12));
  list.DOGOV = 1500.25;
  list.DOGOVP = true;
  list.DOGOVOB = 300;
  list.DOGOVPOB = false;
}

TEST(DopListStream, LayoutOfBlocks1_2_4AndTheTemplateBlock3) {
  DopZatratList list;
  Fill(list);
  Bytes items;
  items.I16(3);
  for (int i = 0; i < 3; ++i) items.Raw(ItemBytes(*list.GetItem(i)));
  Bytes expected;
  expected.Block(1, items).Block(2, Bytes().F64(1500.25).I32(1)).Block(4, Bytes().F64(300).I32(0)).End();
  EXPECT_EQ(ListBytes(list), expected.str());

  TMemoryStream t;
  list.SaveTemplateStream(t, {5, -2, true, false, true});
  Bytes withTemplate;
  withTemplate.Block(1, items)
      .Block(2, Bytes().F64(1500.25).I32(1))
      .Block(3, Bytes().I32(5).I32(-2).I16(1).I16(0).I16(1))
      .Block(4, Bytes().F64(300).I32(0))
      .End();
  EXPECT_EQ(t.ToString(), withTemplate.str());
}

TEST(DopListStream, EmptyListForm) {
  DopZatratList list;
  Bytes expected;
  expected.Block(1, Bytes().I16(0)).Block(2, Bytes().F64(0).I32(0)).Block(4, Bytes().F64(0).I32(0)).End();
  EXPECT_EQ(ListBytes(list), expected.str());
}

TEST(DopListStream, RoundTripsAndTemplateSettings) {
  DopZatratList list;
  Fill(list);
  const std::string bytes = ListBytes(list);
  DopZatratList back;
  back.Add(Item("СТАРАЯ", 1));
  back.DOGOVPOB = true;
  TMemoryStream s(bytes);
  back.LoadFromStream(s);
  EXPECT_EQ(ListBytes(back), bytes);
  EXPECT_EQ(Codes(back), (std::vector<std::string>{"ВРЕМ", "ЗИМА", "НДС"}));
  EXPECT_FALSE(back.DOGOVPOB);

  TMemoryStream plain(bytes);
  EXPECT_EQ(back.LoadTemplateStream(plain), TDopTemplateSettings{}) << "five zero settings";

  const TDopTemplateSettings settings{7, 8, false, true, true};
  TMemoryStream t;
  list.SaveTemplateStream(t, settings);
  t.SetPosition(0);
  EXPECT_EQ(back.LoadTemplateStream(t), settings);
  EXPECT_EQ(ListBytes(back), bytes) << "the template block is not part of the list";
  t.SetPosition(0);
  back.LoadFromStream(t);
  EXPECT_EQ(ListBytes(back), bytes);
}

TEST(DopListStream, FlagsAreTrueOnlyAtOne) {
  Bytes stream;
  stream.Block(2, Bytes().F64(1).I32(2))
      .Block(3, Bytes().I32(1).I32(2).I16(2).I16(1).I16(-1))
      .Block(4, Bytes().F64(2).I32(1))
      .End();
  TMemoryStream s(stream.str());
  DopZatratList list;
  const TDopTemplateSettings settings = list.LoadTemplateStream(s);
  EXPECT_FALSE(list.DOGOVP);
  EXPECT_TRUE(list.DOGOVPOB);
  EXPECT_FALSE(settings.Flag1);
  EXPECT_TRUE(settings.Flag2);
  EXPECT_FALSE(settings.Flag3);
}

TEST(DopListStream, CountsLargerThanTheBytesLeftAreReadErrors) {
  for (std::int16_t count : {std::int16_t{2}, std::int16_t{100}, std::int16_t{32767}}) {
    Bytes stream;
    stream.Block(1, Bytes().I16(count).End()).End();
    TMemoryStream s(stream.str());
    DopZatratList list;
    EXPECT_THROW(list.LoadFromStream(s), EReadError) << count;
  }
  Bytes negative;
  negative.Block(1, Bytes().I16(-5).End()).End();
  TMemoryStream n(negative.str());
  DopZatratList list;
  list.LoadFromStream(n);
  EXPECT_EQ(list.Count(), 0);
}

TEST(DopListStream, CutStreamsAreReadErrorsAndKeepTheItemsReadBefore) {
  DopZatratList list;
  Fill(list);
  const std::string full = ListBytes(list);
  for (std::size_t n = 0; n < full.size(); n += 7) {
    TMemoryStream s(full.substr(0, n));
    DopZatratList back;
    EXPECT_THROW(back.LoadFromStream(s), EReadError) << n;
  }
  // The item block complete, its second item damaged inside.
  Bytes items;
  items.I16(2).Raw(ItemBytes(*list.GetItem(0))).Raw(ItemBytes(*list.GetItem(1)).substr(0, 40));
  Bytes stream;
  stream.Block(1, items).End();
  TMemoryStream s(stream.str());
  DopZatratList back;
  EXPECT_THROW(back.LoadFromStream(s), EReadError);
  EXPECT_EQ(Codes(back), (std::vector<std::string>{"ВРЕМ"}));
}

TEST(DopListStream, MoreItemsThanTheCountCanHoldAreRefused) {
  DopZatratList list;
  for (int i = 0; i <= DopZatratList::kMaxStoredItems; ++i) list.Add(std::make_unique<TDopZatrat>());
  TMemoryStream s;
  EXPECT_THROW(list.SaveToStream(s), EInvalid);
  EXPECT_EQ(s.Size(), 0);
}

TEST(DopListLookup, ByCodeIsExactAndTheFirstWins) {
  DopZatratList list;
  list.Add(Item("ЗИМА", 9, false));
  TDopZatrat& second = list.Add(Item("ЗИМА", 9));
  second.Std = 3;
  EXPECT_EQ(list.FindByCode("ЗИМА"), list.GetItem(0));
  EXPECT_EQ(list.FindByCode("зима"), nullptr);
  EXPECT_EQ(list.FindEnabledByCode("ЗИМА"), &second);
  EXPECT_EQ(list.FindByCodeAndStd("ЗИМА", 3), &second);
  EXPECT_EQ(list.FindByCodeAndStd("ЗИМА", 2), nullptr);
  EXPECT_EQ(list.GetItem(2), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST(DopListOrder, InsertingIntoChapterOrder) {
  DopZatratList list;
  list.Add(Item("A1", 1));
  list.Add(Item("B9", 9));
  list.Add(Item("C9", 9));
  list.Add(Item("D12", 12));

  list.InsertItem(0, Item("N10", 10));  // a new chapter goes before the first greater one
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"A1", "B9", "C9", "N10", "D12"}));
  list.InsertItem(3, Item("N20", 20));  // ... or to the end
  EXPECT_EQ(Codes(list).back(), "N20");
  list.InsertItem(0, Item("P9", 9));  // position 0: before the first item of the chapter
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"A1", "P9", "B9", "C9", "N10", "D12", "N20"}));
  list.InsertItem(3, Item("Q9", 9));  // a position is taken as given
  EXPECT_EQ(Codes(list)[3], "Q9");
  list.InsertItem(100, Item("R1", 1));  // past the end: at the end
  EXPECT_EQ(Codes(list).back(), "R1");
  list.InsertItem(-4, Item("S12", 12));  // below 0 counts as 0
  EXPECT_EQ(Codes(list)[6], "S12");
}

TEST(DopListOrder, MoveItemToChapterOrderCountsAsAMove) {
  DopZatratList list;
  list.Add(Item("X9", 9));
  list.Add(Item("A1", 1));
  list.Add(Item("B9", 9));
  list.Add(Item("C12", 12));
  EXPECT_EQ(list.MoveItemToChapterOrder(0), 2);
  EXPECT_EQ(Codes(list), (std::vector<std::string>{"A1", "B9", "X9", "C12"}));
  EXPECT_EQ(list.MoveItemToChapterOrder(4), -1);
  EXPECT_EQ(list.MoveItemToChapterOrder(-1), -1);
  // Chapters compare as signed bytes: 200 is below 1.
  list.Add(Item("Z200", 200));
  EXPECT_EQ(list.MoveItemToChapterOrder(4), 0);
  EXPECT_EQ(Codes(list).front(), "Z200");
  // The last item of the greatest chapter stays last.
  EXPECT_EQ(list.MoveItemToChapterOrder(4), 4);
}

TEST(DopListCopy, AssignCopiesItemsAndSettingsButNoAmounts) {
  DopZatratList list;
  Fill(list);
  list.GetItem(0)->Itogo[0] = 1000;
  list.GetItem(0)->Resa = "x";
  DopZatratList copy;
  copy.Add(Item("ЛИШНЯЯ", 1));
  copy.Assign(list);
  EXPECT_EQ(Codes(copy), Codes(list));
  EXPECT_EQ(copy.DOGOV, 1500.25);
  EXPECT_TRUE(copy.DOGOVP);
  EXPECT_EQ(copy.DOGOVOB, 300);
  EXPECT_EQ(copy.GetItem(0)->Itogo[0], 0);
  EXPECT_EQ(copy.GetItem(0)->Resa, "");
  EXPECT_EQ(ListBytes(copy), ListBytes(list));
  EXPECT_NE(copy.GetItem(0), list.GetItem(0));
}

TEST(DopListTests, ResetPreviousPeriods) {
  DopZatratList list;
  Fill(list);
  list.GetItem(1)->IPRD.Entered[0][0] = 5;
  list.GetItem(1)->IPRD.Coefficients[2] = {1.2, "1,2"};
  list.ResetPreviousPeriods();
  EXPECT_EQ(list.GetItem(1)->IPRD.Entered[0][0], 0);
  EXPECT_EQ(list.GetItem(1)->IPRD.Coefficients[2].Value, 1.0);
  EXPECT_EQ(list.GetItem(1)->IPRD.Coefficients[2].Text, "");
}

TEST(DopListTests, HasOtherMarkedItems) {
  struct Case {
    const char* code;
    bool on, marked;
    int chaper;
    bool expected;
  };
  const Case cases[] = {
      {"ПЕРЕВОЗ", true, true, 2, true},   {"ПЕРЕВОЗ", false, true, 2, false},
      {"ПЕРЕВОЗ", true, false, 2, false}, {"", true, true, 2, false},
      {"РИСК", true, true, 2, false},     {"ИТОГОДСОБ", true, true, 2, false},
      {"ПЕРЕВОЗ", true, true, 7, false},  {"ПЕРЕВОЗ", true, true, 8, false},
      {"ПЕРЕВОЗ", true, true, 9, true},
  };
  for (const Case& c : cases) {
    DopZatratList list;
    auto d = Item(c.code, 9, c.on);
    d->MsProjectProperty = c.marked;
    d->SostavSvod.chaper = static_cast<std::uint8_t>(c.chaper);
    list.Add(std::move(d));
    EXPECT_EQ(list.HasOtherMarkedItems(), c.expected) << c.code << " " << c.on << c.marked << c.chaper;
  }
}

TEST(DopListTests, DisableContractTotals) {
  struct Case {
    const char* code;
    bool marked;
    int chaper;
    bool byChapter, alsoTotals;
    bool stillOn;
  };
  const Case cases[] = {
      {"П101", true, 2, false, false, false},    {"П101", false, 8, false, false, true},
      {"П101", false, 8, true, false, false},    {"П101", false, 9, true, false, false},
      {"П101", false, 7, true, false, true},     {"ИТОГОДС", true, 2, false, false, true},
      {"ИТОГОДДС", false, 9, true, false, true}, {"ИТОГОДС", true, 2, false, true, false},
      {"  ", true, 2, true, true, true},         {"ИТОГОДСОБ", true, 2, false, false, false},
  };
  for (const Case& c : cases) {
    DopZatratList list;
    auto d = Item(c.code, 9);
    d->MsProjectProperty = c.marked;
    d->SostavSvod.chaper = static_cast<std::uint8_t>(c.chaper);
    list.Add(std::move(d));
    list.DisableContractTotals({.byChapterIndex = c.byChapter, .alsoContractTotals = c.alsoTotals});
    EXPECT_EQ(list.GetItem(0)->Calculate, c.stillOn)
        << c.code << " " << c.chaper << c.byChapter << c.alsoTotals;
  }
}

}  // namespace
}  // namespace orven
