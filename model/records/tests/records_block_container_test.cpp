#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "model/records/block_container.h"

namespace orven {
namespace {

std::string Bytes(const TMemoryStream& s) { return s.ToString(); }

TRecHeaderBlockKv PlainHeader(std::int32_t id) {
  TRecHeaderBlockKv h;
  h.Magic = kBlockMagicPlain;
  h.Id = id;
  return h;
}

// A container built block by block with the writer under test's header form.
std::string Container(std::initializer_list<std::pair<TRecHeaderBlockKv, std::string>> blocks) {
  TMemoryStream s;
  for (auto [h, payload] : blocks) {
    h.Length = static_cast<std::uint32_t>(payload.size());
    WriteBlockHeader(s, h);
    s.WriteBuffer(payload.data(), payload.size());
  }
  return s.ToString();
}

std::string Store(const std::string& container, const TRecHeaderBlockKv& h, const std::string& payload) {
  TMemoryStream c(container), p(payload), dest;
  EXPECT_TRUE(StoreBlock(h, c, dest, p));
  return Bytes(dest);
}

bool Find(const std::string& container, const TRecHeaderBlockKv& h, std::string& payload) {
  TMemoryStream c(container), out;
  const bool found = FindBlock(h, c, out);
  payload = Bytes(out);
  return found;
}

TEST(BlockContainer, HeaderBytesInStreamOrder) {
  TMemoryStream s;
  TRecHeaderBlockKv h = KeyedBlockHeader(7, "AB");
  h.Length = 3;
  WriteBlockHeader(s, h);
  const std::string expected(
      "\x01\x55\xBB\xAA"
      "\x01\x00\x00\x00"
      "\x00\x00\x00\x00"
      "\x07\x00\x00\x00"
      "\x00\x00\x00\x00"
      "\x02\x00"
      "AB"
      "\x00\x00"
      "\x03\x00\x00\x00",
      30);
  EXPECT_EQ(Bytes(s), expected);
  s.SetPosition(0);
  TRecHeaderBlockKv back;
  ReadBlockHeader(s, back);
  EXPECT_TRUE(HeadersMatch(back, h));
  EXPECT_EQ(back.Length, 3u);
}

TEST(BlockContainer, MatchingIgnoresLengthAndHonoursEveryOtherField) {
  const TRecHeaderBlockKv base = KeyedBlockHeader(5, "Цены");
  TRecHeaderBlockKv other = base;
  other.Length = 99;
  EXPECT_TRUE(HeadersMatch(base, other));
  struct Case {
    const char* name;
    void (*change)(TRecHeaderBlockKv&);
  } cases[] = {
      {"magic", [](TRecHeaderBlockKv& h) { h.Magic = kBlockMagicSingle; }},
      {"version", [](TRecHeaderBlockKv& h) { h.Version = 2; }},
      {"reserved1", [](TRecHeaderBlockKv& h) { h.Reserved1 = 1; }},
      {"id", [](TRecHeaderBlockKv& h) { h.Id = 6; }},
      {"reserved2", [](TRecHeaderBlockKv& h) { h.Reserved2 = 1; }},
      {"key case", [](TRecHeaderBlockKv& h) { h.Key = "цены"; }},
      {"key2", [](TRecHeaderBlockKv& h) { h.Key2 = "x"; }},
  };
  for (const auto& c : cases) {
    TRecHeaderBlockKv changed = base;
    c.change(changed);
    EXPECT_FALSE(HeadersMatch(base, changed)) << c.name;
  }
}

TEST(BlockContainer, EmptyContainerFindsNothingAndStoresOneBlock) {
  std::string payload;
  EXPECT_FALSE(Find("", SingleBlockHeader(), payload));
  const std::string stored = Store("", SingleBlockHeader(), "data");
  EXPECT_EQ(stored, Container({{SingleBlockHeader(), "data"}}));
  EXPECT_TRUE(Find(stored, SingleBlockHeader(), payload));
  EXPECT_EQ(payload, "data");
}

TEST(BlockContainer, KeyedBlockStoredTwiceStaysOneBlock) {
  TMemoryStream empty, first, second, p1("one"), p2("second payload");
  StoreKeyedBlock(empty, first, p1, "Смета", 3);
  first.SetPosition(0);
  StoreKeyedBlock(first, second, p2, "Смета", 3);
  EXPECT_EQ(Bytes(second), Container({{KeyedBlockHeader(3, "Смета"), "second payload"}}));
  TMemoryStream out;
  EXPECT_TRUE(FindKeyedBlock(second, out, 3, "Смета"));
  EXPECT_EQ(Bytes(out), "second payload");
}

TEST(BlockContainer, KeysDifferingInCaseAreDifferentBlocks) {
  std::string c = Store("", KeyedBlockHeader(1, "Abc"), "upper");
  c = Store(c, KeyedBlockHeader(1, "abc"), "lower");
  std::string payload;
  ASSERT_TRUE(Find(c, KeyedBlockHeader(1, "Abc"), payload));
  EXPECT_EQ(payload, "upper");
  ASSERT_TRUE(Find(c, KeyedBlockHeader(1, "abc"), payload));
  EXPECT_EQ(payload, "lower");
}

TEST(BlockContainer, OtherBlocksStayByteForByteAndDuplicatesAreEachReplaced) {
  // The plain block's key holds a byte the texts of this program never
  // produce; copied blocks must keep it.
  TMemoryStream odd;
  TRecHeaderBlockKv plain = PlainHeader(9);
  odd.WriteValue(plain.Magic);
  odd.WriteValue(plain.Version);
  odd.WriteValue(plain.Reserved1);
  odd.WriteValue(plain.Id);
  odd.WriteValue(plain.Reserved2);
  odd.WriteValue<std::uint16_t>(1);
  odd.WriteValue<char>('\x98');
  odd.WriteValue<std::uint16_t>(0);
  odd.WriteValue<std::uint32_t>(2);
  odd.WriteBuffer("zz", 2);
  const std::string keyed = Container({{KeyedBlockHeader(2, "k"), "old"}});
  const std::string single = Container({{SingleBlockHeader(), ""}});
  const std::string container = keyed + Bytes(odd) + keyed + single;
  const std::string stored = Store(container, KeyedBlockHeader(2, "k"), "new!");
  const std::string fresh = Container({{KeyedBlockHeader(2, "k"), "new!"}});
  EXPECT_EQ(stored, fresh + Bytes(odd) + fresh + single);
}

TEST(BlockContainer, FilterKeepsPlainBlocksOnlyUnlessAll) {
  const std::string plain = Container({{PlainHeader(1), "p"}});
  const std::string container =
      Container({{KeyedBlockHeader(1, "a"), "k"}}) + plain + Container({{SingleBlockHeader(), "s"}});
  TMemoryStream c(container), onlyPlain, all;
  EXPECT_TRUE(FilterBlocks(false, c, onlyPlain));
  EXPECT_EQ(Bytes(onlyPlain), plain);
  EXPECT_TRUE(FilterBlocks(true, c, all));
  EXPECT_EQ(Bytes(all), container);
}

// Damaged containers: cut inside a header, inside a payload, or with a
// length far beyond the bytes left. None hands out a partial payload, none
// allocates by the damaged length, and the writers leave `dest` untouched.
TEST(BlockContainer, DamagedContainersGiveNothingAndChangeNothing) {
  const std::string first = Container({{KeyedBlockHeader(1, "a"), "first"}});
  const std::string second = Container({{KeyedBlockHeader(2, "b"), "second"}});
  std::string huge = second;
  huge[huge.size() - 10] = '\xF0';  // Length's low byte
  huge[huge.size() - 7] = '\x7F';   // Length's high byte
  struct Case {
    const char* name;
    std::string container;
  } cases[] = {
      {"cut in payload", first + second.substr(0, second.size() - 2)},
      {"cut in header", first + second.substr(0, 10)},
      {"length beyond the end", first + huge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string payload;
    EXPECT_TRUE(Find(c.container, KeyedBlockHeader(1, "a"), payload));
    EXPECT_EQ(payload, "first");
    EXPECT_FALSE(Find(c.container, KeyedBlockHeader(2, "b"), payload));
    TMemoryStream in(c.container), p("x"), dest("before");
    EXPECT_THROW(StoreKeyedBlock(in, dest, p, "a", 1), EInvalid);
    EXPECT_EQ(Bytes(dest), "before");
    EXPECT_FALSE(FilterBlocks(true, in, dest));
    EXPECT_EQ(Bytes(dest), "before");
  }
}

TEST(BlockContainer, EmptyPayloadIsABlockOfItsOwn) {
  std::string c = Store("", SingleBlockHeader(), "");
  c = Store(c, KeyedBlockHeader(4, ""), "after");
  std::string payload = "stale";
  ASSERT_TRUE(Find(c, SingleBlockHeader(), payload));
  EXPECT_EQ(payload, "");
  ASSERT_TRUE(Find(c, KeyedBlockHeader(4, ""), payload));
  EXPECT_EQ(payload, "after");
}

}  // namespace
}  // namespace orven
