#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/records/resource_uses.h"

namespace orven {
namespace {

TKvResursFull Material(const std::string& code, const std::string& name, const std::string& size,
                       double price) {
  TKvResursFull r;
  r.TipR = 1;
  r.SetCode(code);
  r.Name = name;
  r.Size = size;
  r.PriceR[tprAll] = price;
  return r;
}

TEST(WriteOffSet, ItemsByCodeNameUnitAndKopecks) {
  struct TCase {
    const char* what;
    TKvResursFull second;
    std::size_t items;
  };
  const TKvResursFull first = Material("С111-1", "Цемент", "т", 10.004);
  const TCase cases[] = {
      {"prices rounding to one kopeck", Material("С111-1", "Цемент", "т", 10.001), 1},
      {"prices of different kopecks", Material("С111-1", "Цемент", "т", 10.016), 2},
      {"name in another case", Material("С111-1", "ЦЕМЕНТ", "Т", 10.0), 1},
      {"code in another case", Material("с111-1", "Цемент", "т", 10.004), 2},
  };
  for (const TCase& c : cases) {
    TNaborM29 set;
    EXPECT_EQ(set.Find(first), nullptr) << c.what;
    set.GetOrAdd(first).Uses.push_back({});
    set.GetOrAdd(c.second).Uses.push_back({});
    EXPECT_EQ(set.Count(), c.items) << c.what;
    EXPECT_NE(set.Find(c.second), nullptr) << c.what;
    EXPECT_DOUBLE_EQ(set[0].Price, 10.004) << c.what << ": an item keeps the first price";
  }
}

TEST(WriteOffSet, KeptInOrderWhateverTheArrival) {
  TNaborM29 set;
  const std::vector<TKvResursFull> arrivals = {Material("С3", "Б", "т", 1), Material("С1", "Б", "т", 2),
                                               Material("С1", "А", "т", 5), Material("С1", "А", "т", 3),
                                               Material("С2", "А", "м", 1)};
  for (const TKvResursFull& r : arrivals) set.GetOrAdd(r);
  for (const TKvResursFull& r : arrivals) EXPECT_NE(set.Find(r), nullptr) << r.Obosnov << " " << r.Name;
  ASSERT_EQ(set.Count(), 5u);
  EXPECT_EQ(set[0].Code + set[0].Name, "С1А");
  EXPECT_DOUBLE_EQ(set[0].Price, 3);
  EXPECT_DOUBLE_EQ(set[1].Price, 5);
  EXPECT_EQ(set[2].Name, "Б");
  EXPECT_EQ(set[4].Code, "С3");
}

TEST(ResourceUses, NewKeyFoundAtOnce) {
  TNaborResurses uses;
  const _TOpisRasc* d = uses.Keep(std::make_unique<_TOpisRasc>());
  EXPECT_EQ(uses.IndexOfCode("B"), -1);
  for (const char* key : {"M", "B", "Z", "B", "A"}) {
    TNaborResurses::TUse use;
    use.Description = d;
    use.Volume = 2;
    use.NormPerUnit = 1.5;
    use.Quantity = 3;
    uses.AddUse(key, std::string("code ") + key, use);
    EXPECT_GE(uses.IndexOfCode(key), 0) << key;
  }
  ASSERT_EQ(uses.Count(), 4u);
  EXPECT_EQ(uses[0].Key, "A");
  EXPECT_EQ(uses[3].Key, "Z");
  const TNaborResursesItem* b = uses.Find("B");
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(b->Uses.size(), 2u);
  EXPECT_EQ(b->Code, "code B");
  EXPECT_EQ(b->Uses[1].Description, d);
  EXPECT_EQ(b->Uses[1].ResourceNumber, -1);
  EXPECT_EQ(uses.IndexOfCode("C"), -3);
}

}  // namespace
}  // namespace orven
