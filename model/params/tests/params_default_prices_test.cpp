#include <gtest/gtest.h>

#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/params/default_prices.h"
#include "model/records/block_container.h"
#include "model/records/calck_material.h"

namespace orven {
namespace {

// A stored run standing in for the machine parameters: one block, end mark.
std::string MachineRun() {
  TMemoryStream block(std::string("\x11\x22\x33", 3)), out;
  WriteTaggedBlock(block, out, 1);
  WriteTaggedEndMark(out);
  return out.ToString();
}

TKvResursFull Resource(const std::string& code, double price) {
  TKvResursFull r;
  r.TipR = 1;
  r.SetCode(code);
  r.PriceR = {price, price - 2, 0, 1.5, 0.5};
  r.Massa = 1.00000001;
  r.Region.FRegion = 41200101;
  r.Region.RegionName = "Каталог";
  r.Region.CatalogGuid = "6F1C2B8E-1111-4222-8333-944455556666";
  return r;
}

std::string Saved(const TCashePrices& c) {
  TMemoryStream s;
  c.SaveToStream(s);
  return s.ToString();
}

TEST(DefaultPrices, StreamRoundTripsByteForByte) {
  TCashePrices cache;
  TKvResursFull machine = Resource("С226-1", 12);
  machine.TipR = 2;
  machine.HasMaterial = false;
  machine.ParamMashStored = MachineRun();
  cache.SetFromResource(machine);
  TKvResursFull material = Resource("С111-1", 100);
  TCalckMaterial calc;
  calc.PriceStr = "98";
  StoreMaterial(material, calc);
  material.SetStorageCostBasis(true);
  cache.SetFromResource(material);

  const std::string bytes = Saved(cache);
  TCashePrices back;
  TMemoryStream in(bytes);
  back.LoadFromStream(in);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(Saved(back), bytes);
  EXPECT_EQ(back.Item(0).Key, "С111-1");
  EXPECT_EQ(back.Item(0).State, 0) << "the state is not stored";
  EXPECT_TRUE(back.MatchesResource(material));
  EXPECT_TRUE(back.MatchesResource(machine));
  EXPECT_EQ(back.Find("С226-1")->ParamMash, MachineRun());
  EXPECT_FALSE(back.Find("С226-1")->Material);

  // In its container beside a block of another kind, which stays as it was.
  TMemoryStream none, other(std::string("foreign")), withOther;
  TRecHeaderBlockKv plain;
  plain.Magic = kBlockMagicPlain;
  StoreBlock(plain, none, withOther, other);
  const std::string container = cache.StoreInContainer(withOther.ToString());
  EXPECT_EQ(container.substr(0, withOther.ToString().size()), withOther.ToString());
  TCashePrices fromContainer;
  fromContainer.LoadCompressed(TCashePrices::BlockOf(container).value());
  EXPECT_EQ(Saved(fromContainer), bytes);
  EXPECT_EQ(cache.StoreInContainer(container), container) << "stored twice stays one block";
}

TEST(DefaultPrices, MatchingAResource) {
  TKvDefaultPrice e;
  e.AssignFromResource(Resource("С1", 10));
  struct TCase {
    const char* what;
    void (*change)(TKvResursFull&);
    bool matches;
  };
  const TCase cases[] = {
      {"same", [](TKvResursFull&) {}, true},
      {"mass equal to 7 decimals", [](TKvResursFull& r) { r.Massa = 1.00000002; }, true},
      {"mass differing in the 7th decimal", [](TKvResursFull& r) { r.Massa = 1.0000002; }, false},
      {"estimate price", [](TKvResursFull& r) { r.PriceR[tprAll] = 10.000001; }, false},
      {"release price alone", [](TKvResursFull& r) { r.PriceR[tprOpt] = 1; }, true},
      {"region name", [](TKvResursFull& r) { r.Region.RegionName = "Другой"; }, false},
      {"catalog GUID", [](TKvResursFull& r) { r.Region.CatalogGuid.clear(); }, false},
      {"storage basis", [](TKvResursFull& r) { r.SetStorageCostBasis(true); }, false},
  };
  for (const TCase& c : cases) {
    TKvResursFull r = Resource("С1", 10);
    c.change(r);
    EXPECT_EQ(e.Matches(r), c.matches) << c.what;
  }
  e.State = defprice::Withdrawn;
  EXPECT_FALSE(e.Matches(Resource("С1", 10)));
}

TEST(DefaultPrices, OneEntryPerCodeAndWithdrawnOnesDropped) {
  TCashePrices cache;
  cache.SetFromResource(Resource("С2", 10));
  cache.SetFromResource(Resource("С2", 11));
  cache.SetFromResource(Resource("С1", 5));
  cache.SetFromResource(Resource("С3", 5));
  ASSERT_EQ(cache.Count(), 3);
  EXPECT_EQ(cache.Find("С2")->Prices[tprAll], 11);
  cache.Find("С1")->State |= defprice::Withdrawn;
  cache.Find("С3")->State |= defprice::Suspended;
  EXPECT_FALSE(cache.MatchesResource(Resource("С1", 5)));
  cache.ClearSuspendMarks();
  EXPECT_TRUE(cache.MatchesResource(Resource("С3", 5)));
  cache.Find("С3")->State |= defprice::Suspended;
  cache.RemoveWithdrawn();
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.Item(0).Key, "С2");
}

TEST(DefaultPrices, MergeKeepsChangesAndTakesTheRest) {
  TCashePrices stored;
  for (auto [code, price] : {std::pair{"А", 1.0}, {"Б", 2.0}, {"В", 3.0}})
    stored.SetFromResource(Resource(code, price));
  TMemoryStream s;
  stored.SaveToStream(s);

  TCashePrices cache;
  cache.SetFromResource(Resource("А", 10));  // changed here since loading
  cache.SetFromResource(Resource("Б", 20));
  cache.Find("Б")->State = 0;  // loaded, not changed
  cache.SetFromResource(Resource("Г", 40));
  s.SetPosition(0);
  cache.MergeStored(s);
  ASSERT_EQ(cache.Count(), 4);
  EXPECT_EQ(cache.Find("А")->Prices[tprAll], 10);
  EXPECT_EQ(cache.Find("Б")->Prices[tprAll], 2);
  EXPECT_EQ(cache.Find("В")->Prices[tprAll], 3);
  EXPECT_EQ(cache.Find("Г")->Prices[tprAll], 40);
}

TEST(DefaultPrices, CodeStoredTwiceKeepsItsFirstEntry) {
  TKvDefaultPrice first, second;
  first.AssignFromResource(Resource("С1", 10));
  second.AssignFromResource(Resource("С1", 20));
  TMemoryStream entries, block, stream;
  entries.WriteValue<std::int32_t>(2);
  first.SaveToStream(entries);
  second.SaveToStream(entries);
  WriteTaggedBlock(entries, stream, 1);
  WriteTaggedEndMark(stream);
  stream.SetPosition(0);
  TCashePrices cache;
  cache.LoadFromStream(stream);
  ASSERT_EQ(cache.Count(), 1);
  EXPECT_EQ(cache.Item(0).Prices[tprAll], 10);
}

TEST(DefaultPrices, DamagedFormsLeaveTheCache) {
  TCashePrices source;
  source.SetFromResource(Resource("С1", 10));
  source.SetFromResource(Resource("С2", 20));
  const std::string bytes = Saved(source);
  TCashePrices cache;
  cache.SetFromResource(Resource("С9", 9));
  const std::string before = Saved(cache);

  for (std::size_t cut : {std::size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
    TMemoryStream in(bytes.substr(0, cut));
    EXPECT_THROW(cache.LoadFromStream(in), EReadError) << cut;
    TMemoryStream again(bytes.substr(0, cut));
    EXPECT_THROW(cache.MergeStored(again), EReadError) << cut;
    EXPECT_EQ(Saved(cache), before) << cut;
  }
  // A count far beyond the bytes left is damage, not an allocation.
  std::string huge = bytes;
  huge[6] = '\xFF';
  huge[7] = '\xFF';
  huge[8] = '\xFF';
  huge[9] = '\x7F';
  TMemoryStream in(huge);
  EXPECT_THROW(cache.LoadFromStream(in), EReadError);
  EXPECT_THROW(cache.LoadCompressed("not zlib"), EReadError);
  EXPECT_THROW(cache.LoadCompressed(source.Compressed(), 16), EReadError) << "inflates beyond the cap";
  EXPECT_EQ(Saved(cache), before);
}

}  // namespace
}  // namespace orven
