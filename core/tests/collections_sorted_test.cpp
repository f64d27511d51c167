#include <gtest/gtest.h>

#include <vector>

#include "core/collections/collection_of_double.h"
#include "core/collections/collection_of_integer.h"
#include "core/collections/nabor_integerov.h"

namespace orven {
namespace {

TEST(CollectionOfInteger, AddKeepsSortedWithoutDuplicates) {
  _TCollectionOfInteger set;
  for (int v : {5, 1, 5, 3}) set.Add(v);
  EXPECT_EQ(set.Items(), (std::vector<std::int32_t>{1, 3, 5}));
}

TEST(CollectionOfInteger, FindGivesIndexOrInsertionPlace) {
  _TCollectionOfInteger empty;
  EXPECT_EQ(empty.Find(7), -1);
  _TCollectionOfInteger set;
  for (int v : {1, 3, 5}) set.Add(v);
  const struct {
    int value, expected;
  } cases[] = {{1, 0}, {3, 1}, {5, 2}, {4, -3}, {0, -1}, {6, -4}, {2, -2}};
  for (const auto& c : cases) EXPECT_EQ(set.Find(c.value), c.expected) << c.value;
}

TEST(CollectionOfInteger, ExtremeValuesKeepNumericOrder) {
  _TCollectionOfInteger set;
  for (int v : {2000000000, -2000000000, 0, INT32_MAX, INT32_MIN}) set.Add(v);
  EXPECT_EQ(set.Items(), (std::vector<std::int32_t>{INT32_MIN, -2000000000, 0, 2000000000, INT32_MAX}));
  EXPECT_EQ(set.Find(-2000000000), 1);
  EXPECT_EQ(set.Find(2000000000), 3);
  EXPECT_EQ(set.Find(1), -4);
}

TEST(CollectionOfInteger, AddAllMerges) {
  _TCollectionOfInteger a, b;
  for (int v : {1, 4}) a.Add(v);
  for (int v : {4, 2, 9}) b.Add(v);
  a.AddAll(b);
  EXPECT_EQ(a.Items(), (std::vector<std::int32_t>{1, 2, 4, 9}));
  a.AddAll(a);
  EXPECT_EQ(a.Count(), 4);
  a.Clear();
  EXPECT_EQ(a.Count(), 0);
}

TEST(CollectionOfDouble, AmountsSumUnderTheFourDecimalKey) {
  _TCollectionOfDouble c;
  c.AddAmount(100, 20, 2);
  c.AddAmount(50, 20.00001, 1);
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c[0].Key, "20.0000");
  EXPECT_DOUBLE_EQ(c[0].Amount, 150);
  EXPECT_DOUBLE_EQ(c[0].Amount2, 3);
  EXPECT_DOUBLE_EQ(c[0].Value, 20.00001);
}

TEST(CollectionOfDouble, TinyAmountChangesNothing) {
  _TCollectionOfDouble c;
  c.AddAmount(0.00000005, 20, 5);
  c.AddAmount(-0.0000001, 20, 5);
  EXPECT_EQ(c.Count(), 0);
}

TEST(CollectionOfDouble, KeysSortAsTexts) {
  _TCollectionOfDouble c;
  for (double v : {9.0, 10.0, 1.5, 100.0}) c.AddAmount(1, v, 0);
  std::vector<std::string> keys;
  for (int i = 0; i < c.Count(); ++i) keys.push_back(c[i].Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"1.5000", "10.0000", "100.0000", "9.0000"}));
  EXPECT_EQ(c.Find("10.0000"), 1);
  EXPECT_EQ(c.Find("2.0000"), -4);
  EXPECT_EQ(c.FindItem("3"), nullptr);
}

TEST(CollectionOfDouble, KeysCompareAsWindows1251Bytes) {
  _TCollectionOfDouble c;
  // In windows-1251 "я" (0xFF) sorts after "і" (0xB3) and Latin "z"; UTF-8
  // would put "і" (D1 96) after "я" (D1 8F).
  for (const char* k : {"я", "z", "і", "Z"}) c.FindOrAdd(k);
  std::vector<std::string> keys;
  for (int i = 0; i < c.Count(); ++i) keys.push_back(c[i].Key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Z", "z", "і", "я"}));
}

TEST(CollectionOfDouble, AddItemKeepsAnExistingItem) {
  _TCollectionOfDouble c;
  _TDoubleItem& first = c.AddItem("K", "note", 1, 2, 3, 4);
  _TDoubleItem& again = c.AddItem("K", "other", 10, 20, 30, 40);
  EXPECT_EQ(&first, &again);
  EXPECT_EQ(again.Note, "note");
  EXPECT_DOUBLE_EQ(again.Amount, 1);
  EXPECT_DOUBLE_EQ(again.Amount2, 2);
  EXPECT_DOUBLE_EQ(again.Value, 3);
  EXPECT_DOUBLE_EQ(again.Value2, 4);
  _TDoubleItem& added = c.FindOrAdd("A");
  EXPECT_DOUBLE_EQ(added.Amount, 0);
  EXPECT_EQ(c.Find("A"), 0);
}

TEST(CollectionOfDouble, CountNonZeroSkipsAmountsBackAtZero) {
  _TCollectionOfDouble c;
  c.AddAmount(5, 1, 0);
  c.AddAmount(-5, 1, 0);
  c.AddAmount(2, 3, 0);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.CountNonZero(), 1);
}

TEST(CollectionOfDouble, AddAllCarriesAmountsNotNotes) {
  _TCollectionOfDouble a, b;
  a.AddAmount(1, 2, 1);
  b.AddItem("2.0000", "n", 4, 5, 2, 9);
  b.AddItem("free", "x", 3, 0, 7, 1);
  a.AddAll(b);
  ASSERT_EQ(a.Count(), 2);
  const _TDoubleItem* two = a.FindItem("2.0000");
  ASSERT_NE(two, nullptr);
  EXPECT_DOUBLE_EQ(two->Amount, 5);
  EXPECT_DOUBLE_EQ(two->Amount2, 6);
  const _TDoubleItem* seven = a.FindItem("7.0000");  // keyed by Value, not by the other key
  ASSERT_NE(seven, nullptr);
  EXPECT_EQ(seven->Note, "");
  EXPECT_DOUBLE_EQ(seven->Value2, 0);
  // Adding a collection to itself doubles it.
  a.AddAll(a);
  EXPECT_DOUBLE_EQ(a.FindItem("2.0000")->Amount, 10);
  EXPECT_EQ(a.Count(), 2);
}

TEST(NaborIntegerov, AddIfNewKeepsTheFirstRecord) {
  TNaborIntegerov n;
  n.AddIfNew(30, 1, 2, 3, "third");
  n.AddIfNew(10, 4, 5, 6, "first");
  n.AddIfNew(30, 7, 8, 9, "again");
  n.AddIfNew(-2000000000, 0, 0, 0, "low");
  ASSERT_EQ(n.Count(), 3);
  EXPECT_EQ(n[0].Key, -2000000000);
  EXPECT_EQ(n[1].Key, 10);
  const TNaborIntegerovItem* third = n.FindItem(30);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->Text, "third");
  EXPECT_EQ(third->Value1, 1);
  EXPECT_EQ(n.Find(20), -3);
  EXPECT_EQ(n.FindItem(20), nullptr);
  n.Clear();
  EXPECT_EQ(n.Count(), 0);
}

TEST(NaborIntegerov, NewItemDefaults) {
  TNaborIntegerovItem item;
  EXPECT_EQ(item.Key, -1);
  EXPECT_EQ(item.Value1 + item.Value2 + item.Value3, 0);
  EXPECT_EQ(item.Text, "");
}

}  // namespace
}  // namespace orven
