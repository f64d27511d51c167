// The stored run of a document's options: block layout, the row-8 rules, the
// 1-only switches and the blocks kept for records read elsewhere.

#include <gtest/gtest.h>

#include <string>

#include "core/stream/tagged.h"
#include "model/document/options.h"

namespace orven {
namespace {

std::string Bytes(const TOptions& o) {
  TMemoryStream s;
  o.SaveToStream(s);
  return s.ToString();
}

TOptions Read(const std::string& bytes) {
  TMemoryStream s(bytes);
  TOptions o;
  o.LoadFromStream(s);
  return o;
}

// Splits a run into (tag, payload) pairs.
std::vector<std::pair<int, std::string>> Blocks(const std::string& run) {
  TMemoryStream s(run);
  TMemoryStream b;
  std::vector<std::pair<int, std::string>> out;
  for (;;) {
    const auto tag = ReadTaggedBlock(s, b);
    if (tag == kTaggedEndMark) break;
    out.emplace_back(tag, b.ToString());
  }
  EXPECT_EQ(s.Remaining(), 0);
  return out;
}

std::string JoinRun(const std::vector<std::pair<int, std::string>>& blocks) {
  TMemoryStream s;
  for (const auto& [tag, payload] : blocks) {
    TMemoryStream p(payload);
    WriteTaggedBlock(p, s, static_cast<std::int16_t>(tag));
  }
  WriteTaggedEndMark(s);
  return s.ToString();
}

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Str(const std::string& cp1251) {
  const auto n = static_cast<std::uint16_t>(cp1251.size());
  return std::string(reinterpret_cast<const char*>(&n), 2) + cp1251;
}

TEST(DocumentOptionsStream, NewObjectWritesTheFieldBlocksInOrder) {
  TOptions o;
  std::vector<int> tags;
  for (const auto& [tag, payload] : Blocks(Bytes(o))) tags.push_back(tag);
  EXPECT_EQ(tags, (std::vector<int>{1, 3, 5, 8, 9, 10, 11, 13, 14, 15, 16, 17, 18, 19}));
}

TEST(DocumentOptionsStream, BlockOneLayout) {
  TOptions o;
  o.FCalculateDoc = 1;
  o.FStatus = 2;
  o.Priznak = 3;
  o.IspolCode = 4;
  o.Complecs = 5;
  o.Step = 6;
  o.GLAVA = 7;
  o.PriceLevel = 1;
  o.CalcMethod = 2;
  o.IzmEdVol = 12.5;
  o.SpareText1 = "s1";
  o.Number = "2-1";
  o.ArhivNumber = "A";
  o.SpareText2 = "s2";
  o.Obosnov = "Черт.";
  o.IzmEdSize = "м2";
  o.VarName = "V";
  o.ObjectName = "Об";
  o.Act2Name = "a2";
  o.UniqMash = "u";
  o.UIDSRC = "src";
  o.Calculated = false;
  const auto blocks = Blocks(Bytes(o));
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks[0].first, 1);
  const std::string expected = I32(1) + I32(1) + I32(2) + I32(3) + I32(4) + I32(5) + I32(6) + I32(7) +
                               I32(1) + I32(2) + F64(12.5) + Str("s1") + Str("2-1") + Str("A") + Str("s2") +
                               Str("\xD7\xE5\xF0\xF2.") + Str("\xEC\x32") + Str("V") + Str("\xCE\xE1") +
                               Str("a2") + Str("u") + Str("src") + I32(0);
  EXPECT_EQ(blocks[0].second, expected);
}

TEST(DocumentOptionsStream, RoundTripKeepsEveryStoredField) {
  TOptions o;
  o.Number = "7";
  o.SavedNumber = "6";
  o.OwnComplecs = true;
  o.RiskShares = true;
  o.RiskShareWorks = 1.5;
  o.RiskShareEquipment = 2.5;
  o.PrintParamsXml = "<x/>";
  o.CoeffReplaceText = "К16=1,2=1,32;";
  o.PrintFormsChoice = "pf";
  o.PriznakEkologii = 4;
  for (int r = 0; r < kCostLineCount; ++r) {
    for (int c = 0; c < 13; ++c) o.InputP[r][c] = r * 100 + c;
    o.InputK[r] = {1.0 + r, "k" + std::to_string(r)};
    for (int c = 0; c < 12; ++c) o.KindValues[r][c] = r + c / 100.0;
    for (int c = 0; c < 6; ++c) o.SpareTable[r][c] = -r - c;
  }
  for (int r = 0; r <= 7; ++r) o.VolumeShares[r][0] = 10 + r;
  o.VolumeShares[8] = o.VolumeShares[4];
  for (int i = 0; i < kSummaryColumnCount; ++i) o.ColumnTotals[i] = i * 0.5;
  o.MiningFaceTotals = {1, 2, 3};
  o.WinterTable.Pokazatel = 3.25;
  o.WinterTable.FChekIndividual = true;
  o.RiskTable.FNameUA = "Ризики";
  o.ShowAttrib.FTextColor = 0xFF;
  o.ShowAttrib.SostavRabot = "Состав";
  o.PreviousPeriod.Entered[2][3] = 7.5;
  o.PreviousPeriod.UserPeriod = "01.2024";

  const std::string first = Bytes(o);
  const TOptions back = Read(first);
  EXPECT_EQ(Bytes(back), first);
  EXPECT_EQ(back.InputP, o.InputP);
  EXPECT_EQ(back.KindValues, o.KindValues);
  EXPECT_EQ(back.SpareTable, o.SpareTable);
  EXPECT_EQ(back.InputK[9].Text, "k9");
  EXPECT_EQ(back.CoeffReplaceText, "К16=1,2=1,32;");
  EXPECT_TRUE(back.OwnComplecs);
  EXPECT_TRUE(back.WinterTable.FChekIndividual);
  EXPECT_EQ(back.RiskTable.FNameUA, "Ризики");
  EXPECT_EQ(back.ShowAttrib.SostavRabot, "Состав");
  EXPECT_EQ(back.PreviousPeriod.Entered[2][3], 7.5);
  EXPECT_EQ(back.PreviousPeriod.UserPeriod, "01.2024");
}

TEST(DocumentOptionsStream, RowEightComesFromRowFourWithoutBlockTen) {
  TOptions o;
  o.InputP[4][0] = 44;
  o.InputK[4] = {4.4, "четыре"};
  o.InputP[8][0] = 88;
  o.InputK[8] = {8.8, "восемь"};
  o.VolumeShares[4][0] = 40;
  auto blocks = Blocks(Bytes(o));
  std::erase_if(blocks, [](const auto& b) { return b.first == 10; });

  TOptions into;
  into.VolumeShares[9][0] = 99;  // rows 9 and 10 are not stored: they stay
  TMemoryStream s(JoinRun(blocks));
  into.LoadFromStream(s);
  EXPECT_EQ(into.InputP[8][0], 44);
  EXPECT_EQ(into.InputK[8].Text, "четыре");
  EXPECT_EQ(into.VolumeShares[8][0], 40);
  EXPECT_EQ(into.VolumeShares[9][0], 99);

  const TOptions full = Read(Bytes(o));
  EXPECT_EQ(full.InputP[8][0], 88);
  EXPECT_EQ(full.InputK[8].Value, 8.8);
}

TEST(DocumentOptionsStream, SwitchesAreOnOnlyForOne) {
  auto blocks = Blocks(Bytes(TOptions{}));
  for (auto& [tag, payload] : blocks) {
    if (tag == 1) payload.replace(payload.size() - 4, 4, I32(2));  // Calculated
    if (tag == 14) payload = I32(2);
    if (tag == 16) payload.replace(0, 4, I32(-1));
  }
  const TOptions o = Read(JoinRun(blocks));
  EXPECT_FALSE(o.Calculated);
  EXPECT_FALSE(o.OwnComplecs);
  EXPECT_FALSE(o.RiskShares);
}

TEST(DocumentOptionsStream, OtherFormatVersionsReadTheSame) {
  TOptions o;
  o.Number = "N";
  auto blocks = Blocks(Bytes(o));
  blocks[0].second.replace(0, 4, I32(7));
  const TOptions back = Read(JoinRun(blocks));
  EXPECT_EQ(back.Number, "N");
  EXPECT_EQ(back.FormatVersion, 1);
}

TEST(DocumentOptionsStream, KeptBlocksAndUnknownTagsAreHandled) {
  auto blocks = Blocks(Bytes(TOptions{}));
  blocks.insert(blocks.begin() + 1, {2, "\x01\x02\x03"});
  blocks.insert(blocks.begin() + 2, {77, "unknown"});
  blocks.push_back({6, std::string("\x01\x00\x04\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 12)});
  blocks.push_back({12, I32(0)});
  const TOptions o = Read(JoinRun(blocks));
  EXPECT_TRUE(o.Signers.Present);
  EXPECT_EQ(o.Signers.Payload, "\x01\x02\x03");
  EXPECT_TRUE(o.Comments.Present);
  EXPECT_TRUE(o.WorkSections.Present);
  std::vector<int> tags;
  for (const auto& [tag, payload] : Blocks(Bytes(o))) tags.push_back(tag);
  EXPECT_EQ(tags, (std::vector<int>{1, 2, 3, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}));
  EXPECT_EQ(Bytes(Read(Bytes(o))), Bytes(o));
}

TEST(DocumentOptionsStream, ColumnCountBeyondTheBlockIsAnError) {
  auto blocks = Blocks(Bytes(TOptions{}));
  blocks[1].second.replace(0, 4, I32(0x7FFFFFFF));
  TMemoryStream s(JoinRun(blocks));
  TOptions o;
  EXPECT_THROW(o.LoadFromStream(s), EReadError);
}

TEST(DocumentOptionsStream, ExtraColumnsAreReadPast) {
  auto blocks = Blocks(Bytes(TOptions{}));
  std::string& b3 = blocks[1].second;
  std::string columns;
  for (int i = 0; i < 28; ++i) columns += F64(i);
  b3 = I32(28) + columns + b3.substr(4 + 26 * 8);
  const TOptions o = Read(JoinRun(blocks));
  EXPECT_EQ(o.ColumnTotals[25], 25.0);
  EXPECT_EQ(o.InputK[0].Value, 1.0);
}

TEST(DocumentOptionsStream, TruncatedRunIsAReadError) {
  const std::string bytes = Bytes(TOptions{});
  for (std::size_t n = 0; n < bytes.size(); n += 7) {
    TMemoryStream s(bytes.substr(0, n));
    TOptions o;
    EXPECT_THROW(o.LoadFromStream(s), EReadError) << n;
  }
}

}  // namespace
}  // namespace orven
