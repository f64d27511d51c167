// The rate-list slot as the normative-base window writes it, byte for byte,
// and the row kinds by book type.

#include "normbase/basewindow/rate_clip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clipboard/kv_clipboard.h"
#include "core/errors.h"
#include "normbase/basewindow/rate_row_kinds.h"

namespace orven {
namespace {

TRateClipEntry Rate(std::string code, std::string name) {
  TRateClipEntry e;
  e.RowKind = 0;
  e.Region = 80100001;
  e.Code = std::move(code);
  e.BaseCode = "801000";
  e.Price = "1 234,50";
  e.ShownCode = e.Code;
  e.Unit = "м3";
  e.Name = std::move(name);
  return e;
}

std::string Int32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

// A string field: 16-bit length, windows-1251 bytes (given here as bytes).
std::string Field(const std::string& cp1251) {
  return std::string{static_cast<char>(cp1251.size() & 0xFF), static_cast<char>(cp1251.size() >> 8)} + cp1251;
}

std::string Payload(const TKvCLipboard& clip) {
  const TGlobalMemBlock* block = clip.GetSlotData(kClipSlotNorms);
  return block == nullptr ? std::string() : std::string(block->Payload());
}

class RateClip : public ::testing::Test {
 protected:
  RateClip() { RegisterStandardSlots(clip_); }
  TKvCLipboard clip_;
};

TEST_F(RateClip, EntryBytesFollowTheLayout) {
  TRateClipEntry e = Rate("Е1-1", "Бетон");
  e.RowKind = 4;
  e.CatalogName = "Ц";
  e.Corrections = "К";
  AppendRatesToClipboard(clip_, std::vector{e});
  const std::string expected = Int32(1) + "\x04" + Int32(80100001) + Field("\xC5\x31\x2D\x31") +
                               Field("801000") + Field("\xD6") + Field("") + Field("1 234,50") +
                               Field("\xC5\x31\x2D\x31") + Field("\xEC\x33") + Field("\xC1\xE5\xF2\xEE\xED") +
                               Field("\xCA");
  EXPECT_EQ(Payload(clip_), expected);
  EXPECT_EQ(ReadRateClip(clip_), std::vector{e});
}

TEST_F(RateClip, SecondCopyAppendsAndRewritesTheCount) {
  const std::vector first{Rate("Е1-1", "Бетон")};
  const std::vector second{Rate("Е1-2", "Розчин"), Rate("Е1-3", "Арматура")};
  EXPECT_EQ(AppendRatesToClipboard(clip_, first), 1);
  const std::string once = Payload(clip_);
  EXPECT_EQ(AppendRatesToClipboard(clip_, second), 3);
  const std::string twice = Payload(clip_);
  // The head now counts three; the first entry's bytes are kept unchanged.
  EXPECT_EQ(twice.substr(0, 4), Int32(3));
  EXPECT_EQ(twice.substr(4, once.size() - 4), once.substr(4));
  const std::vector<TRateClipEntry> all = ReadRateClip(clip_);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0], first[0]);
  EXPECT_EQ(all[2], second[1]);
}

TEST_F(RateClip, CopyEmptiesTheOtherSlots) {
  clip_.SetSlotData(kClipSlotDocuments,
                    std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload("doc")));
  AppendRatesToClipboard(clip_, std::vector{Rate("Е1-1", "Бетон")});
  EXPECT_FALSE(clip_.HasSlotData(kClipSlotDocuments));
  EXPECT_TRUE(clip_.HasSlotData(kClipSlotNorms));
}

TEST_F(RateClip, ResourcesReplaceTheContent) {
  AppendRatesToClipboard(clip_, std::vector{Rate("Е1-1", "Бетон"), Rate("Е1-2", "Розчин")});
  TRateClipEntry resource = Rate("С111-1", "Цемент");
  resource.RowKind = kRowKindServiceResource;
  ReplaceClipboardWithEntries(clip_, std::vector{resource});
  EXPECT_EQ(ReadRateClip(clip_), std::vector{resource});
  ReplaceClipboardWithEntries(clip_, {});
  EXPECT_FALSE(clip_.HasSlotData(kClipSlotNorms));
}

// Every cut of a valid slot is refused with the same text, and a copy onto
// it leaves its bytes as they were.
TEST_F(RateClip, TruncatedSlotGivesAClearError) {
  AppendRatesToClipboard(clip_, std::vector{Rate("Е1-1", "Бетон"), Rate("Е1-2", "Розчин")});
  const std::string whole = Payload(clip_);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    clip_.SetSlotData(kClipSlotNorms,
                      std::make_unique<TGlobalMemBlock>(TGlobalMemBlock::FromPayload(whole.substr(0, cut))));
    const std::string before = Payload(clip_);
    try {
      ReadRateClip(clip_);
      ADD_FAILURE() << "read a cut slot";
    } catch (const EInvalid& e) {
      EXPECT_STREQ(e.what(), "Данные буфера обмена повреждены");
    }
    EXPECT_THROW(AppendRatesToClipboard(clip_, std::vector{Rate("Е1-3", "Арматура")}), EInvalid);
    EXPECT_EQ(Payload(clip_), before);
  }
  // A block whose own byte count runs past its bytes.
  std::string raw = Int32(100) + whole;
  clip_.SetSlotData(kClipSlotNorms,
                    std::make_unique<TGlobalMemBlock>(std::vector<std::uint8_t>(raw.begin(), raw.end())));
  EXPECT_THROW(ReadRateClip(clip_), EInvalid);
}

TEST_F(RateClip, EmptySlotReadsAsNoEntries) { EXPECT_TRUE(ReadRateClip(clip_).empty()); }

struct KindCase {
  int bookType;
  int codeKind;
  int copy;    // -1: nothing is copied
  int direct;  // from "Добавить в смету"; -1: nothing
  int menu;    // from an estimate menu's item
  std::vector<int> accepted;
};

TEST(RateRowKinds, ByBookType) {
  const KindCase cases[] = {
      {1, 0, 0, 0, 0, {0}},         {10, 0, 0, 0, 0, {0}},     {28, 0, 0, 0, 0, {0}},
      {11, 0, 1, 1, 1, {1, 4}},     {15, 0, 1, 1, 1, {1, 4}},  {16, 0, -1, 1, 1, {1, 4}},
      {19, 0, -1, 1, 1, {1, 4}},    {20, 40, 4, 4, 4, {1, 4}}, {20, -1, 4, 4, 4, {1, 4}},
      {20, 10000, 4, 4, 4, {1, 4}}, {20, 1, 1, 1, 1, {1, 4}},  {21, 0, 2, 2, 2, {2, 5}},
      {23, 0, 2, 2, 2, {2, 5}},     {22, 0, 10, 10, 10, {10}}, {27, 0, 11, 11, 11, {11}},
      {29, 0, 1, 1, 1, {1}},        {30, 0, 3, 3, 3, {3}},     {40, 0, 8, 8, 8, {8}},
      {50, 0, 8, 8, 8, {8}},        {60, 0, 12, 12, 12, {12}}, {24, 0, -1, 0, -1, {}},
      {0, 0, -1, 0, -1, {}},        {51, 0, -1, 0, -1, {}},
  };
  auto asInt = [](std::optional<std::uint8_t> k) { return k ? static_cast<int>(*k) : -1; };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "book type " << c.bookType << ", code kind " << c.codeKind);
    EXPECT_EQ(asInt(CopyRowKind(c.bookType, c.codeKind)), c.copy);
    EXPECT_EQ(asInt(DirectAddRowKind(c.bookType, c.codeKind, TDirectAddSource::kToSmetCommand)), c.direct);
    EXPECT_EQ(asInt(DirectAddRowKind(c.bookType, c.codeKind, TDirectAddSource::kEstimateMenuItem)), c.menu);
    std::vector<int> accepted;
    for (int kind = 0; kind < 256; ++kind)
      if (PasteAccepts(c.bookType, static_cast<std::uint8_t>(kind))) accepted.push_back(kind);
    EXPECT_EQ(accepted, c.accepted);
  }
}

}  // namespace
}  // namespace orven
