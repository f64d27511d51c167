// The stream form of a rate item: the writer's tags and their layouts, byte
// for byte round trips, the reader's rules for older and newer runs, and
// damaged streams.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/kv_rascenka_fields.h"
#include "model/rascenka/rascenka_services.h"
#include "model/rascenka/tests/test_records.h"

namespace orven {
namespace {

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string I16(std::int16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string U8(std::uint8_t v) { return std::string(1, static_cast<char>(v)); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Str(const std::string& cp1251) { return I16(static_cast<std::int16_t>(cp1251.size())) + cp1251; }
std::string Block(std::int16_t tag, const std::string& payload) {
  return I16(tag) + I32(static_cast<std::int32_t>(payload.size())) + payload;
}
std::string Zeros(std::size_t n) { return std::string(n, '\0'); }
const std::string kEnd("\xFF\xFF", 2);

template <typename T>
std::string StreamOf(const T& record) {
  TMemoryStream s;
  record.SaveToStream(s);
  return s.ToString();
}

using TBlocks = std::vector<std::pair<std::int16_t, std::string>>;

TBlocks Split(const std::string& run) {
  TMemoryStream s(run);
  TMemoryStream b;
  TBlocks blocks;
  for (std::int16_t tag; (tag = ReadTaggedBlock(s, b)) != kTaggedEndMark;)
    blocks.emplace_back(tag, b.ToString());
  EXPECT_EQ(s.Remaining(), 0);
  return blocks;
}

std::string Join(const TBlocks& blocks) {
  std::string run;
  for (const auto& [tag, payload] : blocks) run += Block(tag, payload);
  return run + kEnd;
}

std::string PayloadOf(const TBlocks& blocks, std::int16_t tag) {
  for (const auto& [t, payload] : blocks) {
    if (t == tag) return payload;
  }
  ADD_FAILURE() << "no block " << tag;
  return {};
}

TBlocks Without(TBlocks blocks, std::int16_t tag) {
  std::erase_if(blocks, [tag](const auto& b) { return b.first == tag; });
  return blocks;
}

TBlocks Replaced(TBlocks blocks, std::int16_t tag, const std::string& payload) {
  for (auto& b : blocks) {
    if (b.first == tag) b.second = payload;
  }
  return blocks;
}

// "" when two runs are equal, else the first block that differs (binary
// dumps of whole items would drown the report).
std::string RunDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  const TBlocks x = Split(a);
  const TBlocks y = Split(b);
  for (std::size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
    if (x[i] == y[i]) continue;
    std::size_t at = 0;
    while (at < x[i].second.size() && at < y[i].second.size() && x[i].second[at] == y[i].second[at]) ++at;
    return "block " + std::to_string(x[i].first) + "/" + std::to_string(y[i].first) +
           " differs at payload byte " + std::to_string(at);
  }
  return "block counts " + std::to_string(x.size()) + "/" + std::to_string(y.size());
}

void Read(TKvRascenka& item, const std::string& bytes) {
  TMemoryStream s(bytes);
  item.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
}

using test::Res;

// An item with every stored field set.
void Fill(TKvRascenka& item) {
  item.FUnicode = 7;
  item.BookType = 1;
  item.VidZatrat = 2;
  item.FDefinition = 1005;
  item.Num = 3;
  item.TipRasc = 0;
  item.Name = "Кладка";
  item.Obosnov = "Е8-1-1";
  item.ObosnovPrice = "op";
  item.Size = "м3";
  item.Sostav = "s";
  item.AuxText4 = "a4";
  item.AuxText5 = "a5";
  item.Massa = 1.25;
  item.VolumeT = "2*3";
  item.Volume = 6;
  item.VipT = "1";
  item.VolumePerformed = 1;
  item.Ostatok = 0.5;
  item.AuxText6 = "a6";
  item.VolumeUser = 6;
  item.AuxText7 = "a7";
  item.VipUser = 1;
  item.AuxValue3 = 9;
  item.MatV = 2.5;
  item.MatVStr = "2,5";
  item.Price = {10, 8, 0, 1.5, 0.5};
  item.Region.FRegion = 80101000;
  item.Region.RegionName = "РЕКН";
  item.NumUVR = "u";
  item.Primechanie = "p";
  item.ChangeMarks = 16;
  item.AddResource(Res("С1", 0.5), false);
  item.AddResource(Res("С2", 2), false);
  item.Coefficients.SetCoefficient(4, "1.2", {.changed = true}, 1.2);
  item.MachineParams = Block(1, I32(5)) + kEnd;
  item.MaterialCalc = Block(2, Str("calc")) + kEnd;
  item.Corrections = std::make_unique<_TPoprCollect>();
  _TPoprItem c;
  c.Obosnov = "ТЧ1";
  c.PoprK = "2=1.15";
  c.PoprName = "Имя";
  item.Corrections->Add(c);
  item.Corrections->Recalc(false);
  for (int i = 0; i < kCostComponents; ++i) {
    item.Edinica[i] = 1 + i;
    item.UnitCost[i] = 10 + i;
    item.Vsego[i] = 100 + i;
  }
  item.StorageBasis = 2;
  item.AuxFlags = 0x30;
  item.Zakladka = true;
  item.AuxValue1 = -4;
  item.State = 1;
  item.AuxFlag1 = 5;
  item.LineKey = "key";
  item.ShowAttrib.FTextColor = 255;
  item.ShowAttrib.SostavRabot = "Состав";
  item.CommentsStored =
      Block(1, I32(1) + Block(1, Str("u") + Str("c") + Str("*") + Str("t") + F64(45000) + I32(0) + I32(3)) +
                   kEnd) +
      kEnd;
  item.DisplayCode = "Е8-1-1 (РЕКН)";
  item.PopravkaOB = "ТЧ1";
  item.ClassG = 3;
  item.FGUIDRASC = "0F6B2A8E-1C3D-4E5F-8A9B-0C1D2E3F4A5B";
  item.TechReport.Numbers = "1-3";
  item.TechReport.AmountC = 2;
  item.ExtraResources.push_back(Res("С9", 1));
  item.ShownAsReturnedMaterial = true;
  item.AuxBool3 = true;
  item.AuxBool4 = false;
  item.AuxBool1 = true;
  item.FVozvratMateriala = 0;
  item.FTipGronayaPNR = 2;
  item.AuxValue4 = 4;
  item.FBulChange = 6;
  item.GruppaTr = 8;
  item.chgObosnov = "Е8-1-0";
  item.PensionLevy = 1.1;
  item.K1Nk = 1.2;
  item.K2Nk = 1.3;
  item.SoilVolume = 1.4;
  item.SoilMass = 1.5;
  item.SummaObTransport = 1.6;
  item.ObTransport = 1.7;
  item.GroupALabour = 1.8;
  item.GroupAWages = 1.9;
  item.GroupBLabour = 2.0;
  item.GroupBWages = 2.1;
  item.AuxFlag2 = 9;
  item.VolumeFactor = 0.75;
  for (int line = 0; line < kCostLineCount40; ++line) {
    for (int k = 0; k < kCostComponents; ++k) item.CostLines[line][k] = line * 100 + k;
    item.CostLinePairs[line] = {-1.0 * line, -2.0 * line};
  }
  for (int k = 0; k < kDerivedAmountCount; ++k) item.DerivedAmounts[k] = 0.5 * k;
  item.Options = 0x2040;
  item.AuxText8 = "a8";
  item.NumFixed = 12;
  item.VarName = "Q1";
  item.SsulkaNaCherteshi = "черт";
  item.AuxText9 = "a9";
  item.AuxValue2 = 22;
  item.SavedDefinition = 1020;
  item.AuxText1 = "t1";
  item.AuxText2 = "t2";
  item.EnteredUnitPrice = 3.25;
  item.EnteredPriceInForce = 1;
}

std::string FullStream() {
  TKvRascenka item;
  Fill(item);
  return StreamOf(item);
}

// ---- the writer --------------------------------------------------------------------

TEST(RascenkaStreamWriter, TagOrder) {
  std::vector<std::int16_t> tags;
  for (const auto& [tag, payload] : Split(FullStream())) tags.push_back(tag);
  const std::vector<std::int16_t> expected = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13,
                                              14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25,
                                              27, 28, 29, 31, 32, 33, 34, 35, 36, 37};
  EXPECT_EQ(tags, expected);
}

TEST(RascenkaStreamWriter, MainRecordLayout) {
  const std::string expected =
      I32(7) + U8(1) + U8(2) + I32(1005) + I32(3) + U8(0) + Str("\xCA\xEB\xE0\xE4\xEA\xE0") +
      Str("\xC5"
          "8-1-1") +
      Str("op") +
      Str("\xEC"
          "3") +
      Str("s") + Str("a4") + Str("a5") + F64(1.25) + Str("2*3") + F64(6) + Str("1") + F64(1) + F64(0.5) +
      Str("a6") + F64(6) + Str("a7") + F64(1) + I32(9) + F64(2.5) + Str("2,5") + F64(10) + F64(8) + F64(0) +
      F64(1.5) + F64(0.5) + I32(80101000) + Str("u") + Str("p") + U8(16);
  EXPECT_EQ(PayloadOf(Split(FullStream()), 1), expected);
}

TEST(RascenkaStreamWriter, SingleFieldTags) {
  TKvRascenka item;
  Fill(item);
  const TBlocks blocks = Split(StreamOf(item));
  const std::pair<std::int16_t, std::string> cases[] = {
      {6, U8(2)},
      {7, I32(0)},
      {8, I32(0x30)},
      {9, U8(1)},
      {11, I32(-4)},
      {12, I32(1)},
      {13, U8(5)},
      {14, Str("")},
      {15, Str("key")},
      {16, StreamOf(item.ShowAttrib)},
      {17, item.CommentsStored},
      {18, Str("")},
      {19, StreamOf(item.Region) + Str("\xC5"
                                       "8-1-1 (\xD0\xC5\xCA\xCD)")},
      {20, Str("\xD2\xD7"
               "1")},
      {21, I32(3)},
      {22, Str("0F6B2A8E-1C3D-4E5F-8A9B-0C1D2E3F4A5B")},
      {24, I32(0x2040)},
      {25, Str("a8")},
      {27, I32(12)},
      {28, Str("Q1")},
      {29, Str("\xF7\xE5\xF0\xF2")},
      {31, Str("a9")},
      {32, I32(22)},
      {33, ""},
      {34, I32(1020)},
      {35, Str("t1")},
      {36, Str("t2")},
      {37, F64(3.25) + I32(1)},
      {3, StreamOf(item.Coefficients)},
  };
  for (const auto& [tag, payload] : cases) EXPECT_EQ(PayloadOf(blocks, tag), payload) << "tag " << tag;
}

TEST(RascenkaStreamWriter, ResourcesAndCalculationParts) {
  TKvRascenka item;
  Fill(item);
  const TBlocks blocks = Split(StreamOf(item));
  EXPECT_EQ(PayloadOf(blocks, 2), I32(2) + StreamOf(*item.GetResource(0)) + StreamOf(*item.GetResource(1)));
  EXPECT_EQ(PayloadOf(blocks, 4), I32(1) + *item.MachineParams + I32(1) + *item.MaterialCalc + I32(1) +
                                      StreamOf(*item.Corrections));

  TKvRascenka bare;
  const TBlocks empty = Split(StreamOf(bare));
  EXPECT_EQ(PayloadOf(empty, 2), I32(0));
  EXPECT_EQ(PayloadOf(empty, 4), I32(0) + I32(0) + I32(0));
  // An empty comment list: block 1 with the count 0.
  EXPECT_EQ(PayloadOf(empty, 17), Block(1, I32(0)) + kEnd);
}

TEST(RascenkaStreamWriter, CostComponentsBlock) {
  TKvRascenka item;
  Fill(item);
  const std::string payload = PayloadOf(Split(StreamOf(item)), 5);
  ASSERT_EQ(payload.size(), 424u);
  std::string expected;
  for (const auto* row : {&item.Edinica, &item.UnitCost, &item.Vsego, &item.UnitCost, &item.Vsego}) {
    for (double v : *row) expected += F64(v);
  }
  expected += Zeros(64);
  EXPECT_EQ(payload, expected);
}

TEST(RascenkaStreamWriter, ExtendedRecordLayout) {
  TKvRascenka item;
  Fill(item);
  std::string expected = I32(0) + I32(1) + StreamOf(item.TechReport) + I32(1) +
                         StreamOf(*item.ExtraResources[0]) + I32(1) + I32(1) + I32(0) + I32(1) + I32(0) +
                         I32(2) + I32(4) + I32(6) + I32(8) +
                         Str("\xC5"
                             "8-1-0");
  for (double v : {1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 1.7, 1.8, 1.9, 2.0, 2.1}) expected += F64(v);
  expected += U8(9) + F64(0.75);
  for (int line = 0; line < kCostLineCount40; ++line) {
    for (int k = 0; k < kCostComponents; ++k) expected += F64(line * 100 + k);
    expected += F64(-1.0 * line) + F64(-2.0 * line);
  }
  for (int k = 0; k < kDerivedAmountCount; ++k) expected += F64(0.5 * k);
  EXPECT_EQ(PayloadOf(Split(StreamOf(item)), 23), expected);
}

TEST(RascenkaStreamWriter, ReturnSwitchesOnlyForReturnedMaterialWithCalculation) {
  struct Case {
    std::uint8_t kind;
    std::int32_t vozvrat;
    bool calc;
    bool written;
  };
  const Case cases[] = {{1, 1, true, true},   {4, 3, true, true},  {1, 0, true, false},
                        {1, 1, false, false}, {0, 1, true, false}, {2, 1, true, false}};
  for (const Case& c : cases) {
    TKvRascenka item;
    item.TipRasc = c.kind;
    item.FVozvratMateriala = c.vozvrat;
    if (c.calc) item.MaterialCalc = std::string(kEnd);
    item.MaterialReturnSwitches = {true, false, true};
    const std::string payload = PayloadOf(Split(StreamOf(item)), 33);
    EXPECT_EQ(payload, c.written ? I32(1) + I32(0) + I32(1) : "") << int(c.kind);
  }
}

// ---- round trips -------------------------------------------------------------------

TEST(RascenkaStreamRoundTrip, ByteForByte) {
  const std::string first = FullStream();
  TKvRascenka item;
  Read(item, first);
  EXPECT_EQ(RunDifference(StreamOf(item), first), "");

  TKvRascenka filled;
  Fill(filled);
  EXPECT_EQ(item.Name, filled.Name);
  EXPECT_EQ(item.FGUIDRASC, filled.FGUIDRASC);
  EXPECT_EQ(item.ResourceCount(), 2);
  EXPECT_EQ(item.GetResource(1)->Obosnov, "С2");
  EXPECT_EQ(item.Edinica, filled.Edinica);
  EXPECT_EQ(item.UnitCost, filled.UnitCost);
  EXPECT_EQ(item.Vsego, filled.Vsego);
  EXPECT_EQ(item.CostLines, filled.CostLines);
  EXPECT_EQ(item.DerivedAmounts, filled.DerivedAmounts);
  EXPECT_EQ(item.ShowAttrib, filled.ShowAttrib);
  EXPECT_EQ(item.TechReport, filled.TechReport);
  ASSERT_TRUE(item.Corrections);
  EXPECT_EQ(item.Corrections->Factors(), filled.Corrections->Factors());
  EXPECT_EQ(item.DisplayCode, "Е8-1-1 (РЕКН)");
  EXPECT_EQ(item.Region.RegionName, "РЕКН");
  EXPECT_EQ(item.MachineParams, filled.MachineParams);
  EXPECT_EQ(item.CommentsStored, filled.CommentsStored);
}

TEST(RascenkaStreamRoundTrip, AuxObjectPresenceIsWrittenButNotRead) {
  TKvRascenka source;
  source.AuxObject = true;
  const std::string bytes = StreamOf(source);
  EXPECT_EQ(PayloadOf(Split(bytes), 23).substr(0, 4), I32(1));
  TKvRascenka item;
  Read(item, bytes);
  EXPECT_FALSE(item.AuxObject);
}

TEST(RascenkaStreamRoundTrip, NewItem) {
  TKvRascenka item;
  const std::string first = StreamOf(item);
  TKvRascenka read;
  Read(read, first);
  EXPECT_EQ(RunDifference(StreamOf(read), first), "");
}

TEST(RascenkaStreamRoundTrip, CostArraysTwoAndThreeHaveNoEffect) {
  TBlocks blocks = Split(FullStream());
  std::string payload = PayloadOf(blocks, 5);
  for (std::size_t i = 72; i < 216; ++i) payload[i] = '\x55';
  TKvRascenka item;
  Read(item, Join(Replaced(blocks, 5, payload)));
  TKvRascenka filled;
  Fill(filled);
  EXPECT_EQ(item.Edinica, filled.Edinica);
  EXPECT_EQ(item.UnitCost, filled.UnitCost);
  EXPECT_EQ(item.Vsego, filled.Vsego);
}

// Cost lines are made by their first write: a reader of lines never written
// sees zeros without making them, and lines read as zeros are not made. The
// stored bytes stay the same either way, -0.0 included.
TEST(RascenkaCostLines, MadeOnlyByAWriteOrANonZeroStoredLine) {
  TKvRascenka fresh;
  const TKvRascenka& reader = fresh;
  EXPECT_EQ(reader.CostLines[39][8], 0.0);
  EXPECT_EQ(reader.CostLinePairs[0][1], 0.0);
  EXPECT_FALSE(fresh.CostLines.IsMade());
  EXPECT_FALSE(fresh.CostLinePairs.IsMade());
  fresh.CostLines.Clear();
  fresh.CostLines.fill(TCostRow{});
  EXPECT_FALSE(fresh.CostLines.IsMade()) << "clearing or filling with zeros makes nothing";

  const std::string zeros = StreamOf(fresh);
  TKvRascenka read;
  Read(read, zeros);
  EXPECT_FALSE(read.CostLines.IsMade());
  EXPECT_FALSE(read.CostLinePairs.IsMade());
  EXPECT_EQ(RunDifference(StreamOf(read), zeros), "");

  struct TCase {
    const char* name;
    std::size_t line;
    double value;
  };
  for (const TCase& c :
       {TCase{"first line", 0, 3.5}, TCase{"last line", 39, -1}, TCase{"minus zero", 17, -0.0}}) {
    SCOPED_TRACE(c.name);
    TKvRascenka source;
    source.CostLines[c.line][4] = c.value;
    source.CostLinePairs[c.line][1] = c.value;
    const std::string bytes = StreamOf(source);
    EXPECT_NE(bytes, zeros);
    TKvRascenka item;
    Read(item, bytes);
    EXPECT_TRUE(item.CostLines.IsMade());
    EXPECT_TRUE(item.CostLinePairs.IsMade());
    EXPECT_EQ(RunDifference(StreamOf(item), bytes), "");
    // Reading zeros over made lines gives zeros back.
    Read(item, zeros);
    EXPECT_EQ(RunDifference(StreamOf(item), zeros), "");
  }
}

TEST(RascenkaCostLines, CopiesAreDeepAndCompareByValue) {
  TKvRascenka item;
  item.CostLines[2][1] = 7;
  auto copy = item.CostLines;
  EXPECT_EQ(copy, item.CostLines);
  item.CostLines[2][1] = 8;
  EXPECT_EQ(copy[2][1], 7);
  item.CostLines = decltype(item.CostLines){};
  EXPECT_EQ(std::as_const(item).CostLines[2][1], 0);
}

// ---- the declared form -------------------------------------------------------------

// Gives every plain field of the form its own value, unlike its default and
// unlike the other fields' (switches are turned over), so that a field the
// reader puts into another member, or one side alone stores, shows.
struct TDistinctValues {
  int next = 0;
  template <typename V>
  void operator()(std::int16_t, V& v) {
    if constexpr (std::is_same_v<V, bool>) {
      v = !v;
    } else if constexpr (std::is_same_v<V, std::string>) {
      v = "значення " + std::to_string(next++);
    } else if constexpr (std::is_same_v<V, std::uint8_t>) {
      v = static_cast<std::uint8_t>(40 + next++ % 200);
    } else if constexpr (std::is_arithmetic_v<V>) {
      v = static_cast<V>(1000 + next++);
    } else {
      for (double& d : v) d = 1000.5 + next++;
    }
  }
};

// Each plain field as "tag:value", in stored order.
std::vector<std::string> FieldTexts(TKvRascenka& item) {
  std::vector<std::string> texts;
  TKvRascenkaFields::VisitPlainFields(item, [&texts](std::int16_t tag, auto& v) {
    using V = std::remove_cvref_t<decltype(v)>;
    std::string value;
    if constexpr (std::is_same_v<V, std::string>) {
      value = v;
    } else if constexpr (std::is_arithmetic_v<V>) {
      value = std::to_string(v);
    } else {
      for (double d : v) value += std::to_string(d) + " ";
    }
    texts.push_back(std::to_string(tag) + ":" + value);
  });
  return texts;
}

TEST(RascenkaStreamForm, EveryFieldIsWrittenAndReadBackIntoItsOwnMember) {
  TKvRascenka item;
  TDistinctValues values;
  TKvRascenkaFields::VisitPlainFields(item, values);
  EXPECT_GT(values.next, 60);
  const std::vector<std::string> written = FieldTexts(item);

  TKvRascenka fresh;
  const std::vector<std::string> defaults = FieldTexts(fresh);
  ASSERT_EQ(defaults.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) EXPECT_NE(written[i], defaults[i]) << "field " << i;

  TKvRascenka back;
  Read(back, StreamOf(item));
  EXPECT_EQ(FieldTexts(back), written);
  EXPECT_EQ(RunDifference(StreamOf(back), StreamOf(item)), "");
}

// ---- the reader ----------------------------------------------------------------------

TEST(RascenkaStreamReader, EndMarkOnlyGivesClearedItemWithDefaultRegion) {
  TKvRascenka a;
  Read(a, kEnd);
  TKvRascenka b;
  Fill(b);
  const std::string before = b.FGUIDRASC;
  Read(b, kEnd);
  EXPECT_NE(b.FGUIDRASC, before);
  EXPECT_NE(a.FGUIDRASC, b.FGUIDRASC);
  EXPECT_EQ(a.FGUIDRASC.size(), 36u);
  EXPECT_EQ(a.NumFixed, -1);
  EXPECT_EQ(a.Name, "");
  EXPECT_TRUE(a.Region.IsEqual(DefaultRegion()));
  EXPECT_EQ(a.Region.FRegion, DefaultRegion().FRegion);
  EXPECT_EQ(b.ResourceCount(), 0);
  EXPECT_FALSE(b.Corrections);
}

TEST(RascenkaStreamReader, CodeLosesItsVariantSuffix) {
  TBlocks blocks = Split(FullStream());
  std::string payload = PayloadOf(blocks, 1);
  const std::string from =
      Str("\xC5"
          "8-1-1");
  const std::string to =
      Str("\xD1"
          "1999-9009#2");
  payload.replace(payload.find(from), from.size(), to);
  TKvRascenka item;
  Read(item, Join(Replaced(blocks, 1, payload)));
  EXPECT_EQ(item.Obosnov, "С1999-9009");
}

TEST(RascenkaStreamReader, LorryReleasePriceTakesEstimatePrice) {
  struct Case {
    std::uint8_t bookType;
    std::uint8_t kind;
    double opt;
    double expectedOpt;
  };
  const Case cases[] = {{30, 3, 0, 12.5}, {30, 3, 1, 1}, {30, 2, 0, 0}, {21, 3, 0, 0}};
  for (const Case& c : cases) {
    TKvRascenka source;
    source.BookType = c.bookType;
    source.TipRasc = c.kind;
    source.Price[tprAll] = 12.5;
    source.Price[tprOpt] = c.opt;
    TKvRascenka item;
    Read(item, StreamOf(source));
    EXPECT_EQ(item.Price[tprOpt], c.expectedOpt) << int(c.bookType) << " " << int(c.kind);
  }
}

TEST(RascenkaStreamReader, BlankResourcesAreDroppedAndMarkTheGap) {
  TKvRascenka source;
  source.AddResource(Res("  ", 1), false);
  source.AddResource(Res("A", 0), false);  // in force with no quantity
  source.AddResource(Res("B", 1), false);
  TKvRascenka item;
  Read(item, StreamOf(source));
  EXPECT_EQ(item.ResourceCount(), 2);
  EXPECT_EQ(item.GetResource(0)->Obosnov, "A");
  EXPECT_EQ(item.ChangeMarks & kMarkResourceGap, kMarkResourceGap);
  EXPECT_FALSE(item.HasIndividualNorm());
}

TEST(RascenkaStreamReader, UnknownNeverWrittenAndOldTagsAreSkipped) {
  TKvRascenka filled;
  Fill(filled);
  TBlocks blocks = Split(StreamOf(filled));
  TBlocks extra;
  for (const auto& b : blocks) {
    extra.push_back(b);
    if (b.first == 9) extra.emplace_back(10, "garbage");
    if (b.first == 25) extra.emplace_back(26, "x");
    if (b.first == 29) extra.emplace_back(30, F64(1) + I32(2) + Str("old"));
    if (b.first == 12) extra.emplace_back(50, "unknown payload");
  }
  TKvRascenka item;
  Read(item, Join(extra));
  EXPECT_EQ(RunDifference(StreamOf(item), StreamOf(filled)), "");
}

TEST(RascenkaStreamReader, ReturnSwitchesComeFromTagThirtyThree) {
  TKvRascenka returned;
  returned.TipRasc = 1;
  returned.FVozvratMateriala = 1;
  returned.MaterialCalc = std::string(kEnd);
  returned.MaterialReturnSwitches = {true, true, false};
  TKvRascenka item;
  Read(item, StreamOf(returned));
  EXPECT_EQ(item.MaterialReturnSwitches, (std::array<bool, 3>{true, true, false}));

  // Without tag 33 the extended record leaves them cleared.
  TKvRascenka cleared;
  Read(cleared, Join(Without(Split(StreamOf(returned)), 33)));
  EXPECT_EQ(cleared.MaterialReturnSwitches, (std::array<bool, 3>{false, false, false}));

  // Another line leaves a tag 33 payload unread.
  TKvRascenka other;
  other.TipRasc = 2;
  other.MaterialCalc = std::string(kEnd);
  TKvRascenka read;
  Read(read, Join(Replaced(Split(StreamOf(other)), 33, I32(1) + I32(1) + I32(1))));
  EXPECT_EQ(read.MaterialReturnSwitches, (std::array<bool, 3>{false, false, false}));
}

class RascenkaStreamServices : public ::testing::Test, public TRascenkaServices {
 protected:
  TRascenkaServicesScope scope{*this};
  std::string DisplayCode(const TKvRascenka& item) const override { return "shown:" + item.Obosnov; }
  bool ResourceBefore(const TKvResursFull& a, const TKvResursFull& b) const override {
    return a.Obosnov > b.Obosnov;
  }
};

TEST_F(RascenkaStreamServices, WithoutRegionRecordTheCodeOfTagOneIsConverted) {
  TKvRascenka source;
  Fill(source);
  source.Region.FRegion = 0;
  const TBlocks blocks = Split(StreamOf(source));
  TKvRascenka item;
  Read(item, Join(Without(blocks, 19)));
  EXPECT_TRUE(item.Region.IsEqual(DefaultRegion()));
  EXPECT_EQ(item.DisplayCode, "shown:Е8-1-1");
  // Resources in the standard order (here: descending codes).
  EXPECT_EQ(item.GetResource(0)->Obosnov, "С2");

  // With the region record the stored display code stays.
  TKvRascenka withRegion;
  Read(withRegion, Join(blocks));
  EXPECT_EQ(withRegion.DisplayCode, "Е8-1-1 (РЕКН)");
}

TEST_F(RascenkaStreamServices, ClosingStepRunsWhenReadingFails) {
  TKvRascenka source;
  Fill(source);
  source.Region.FRegion = 0;
  const std::string bytes = StreamOf(source);
  const std::size_t cut = Block(1, PayloadOf(Split(bytes), 1)).size() + 3;  // inside block 2's header
  TKvRascenka item;
  TMemoryStream s(bytes.substr(0, cut));
  EXPECT_THROW(item.LoadFromStream(s), EReadError);
  EXPECT_EQ(item.Name, "Кладка");
  EXPECT_TRUE(item.Region.IsEqual(DefaultRegion()));
  EXPECT_EQ(item.DisplayCode, "shown:Е8-1-1");
}

// ---- damaged streams -------------------------------------------------------------------

void ExpectReadOrCleanFailure(const std::string& bytes, const std::string& what) {
  TKvRascenka item;
  TMemoryStream s(bytes);
  try {
    item.LoadFromStream(s);
    StreamOf(item);
  } catch (const EReadError&) {
  } catch (const EInvalid&) {
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": " << e.what();
  }
}

TEST(RascenkaStreamDamage, EveryTruncationIsAReadError) {
  const std::string good = FullStream();
  for (std::size_t cut = 0; cut < good.size(); ++cut) {
    TKvRascenka item;
    TMemoryStream s(good.substr(0, cut));
    EXPECT_THROW(item.LoadFromStream(s), EReadError) << cut;
  }
}

TEST(RascenkaStreamDamage, CountsBeyondTheBlock) {
  const TBlocks blocks = Split(FullStream());
  for (std::int32_t count : {3, 1000, 0x7FFFFFFF}) {
    std::string resources = PayloadOf(blocks, 2);
    std::memcpy(resources.data(), &count, 4);
    TKvRascenka a;
    TMemoryStream s(Join(Replaced(blocks, 2, resources)));
    EXPECT_THROW(a.LoadFromStream(s), EReadError) << count;

    // The count of ExtraResources follows two integers and the technical report.
    std::string extended = PayloadOf(blocks, 23);
    TKvRascenka filled;
    Fill(filled);
    const std::size_t countAt = 8 + StreamOf(filled.TechReport).size();
    std::memcpy(extended.data() + countAt, &count, 4);
    TKvRascenka b;
    TMemoryStream t(Join(Replaced(blocks, 23, extended)));
    EXPECT_THROW(b.LoadFromStream(t), EReadError) << count;
  }
  // A block whose length exceeds the bytes left.
  TKvRascenka c;
  TMemoryStream u(I16(1) + I32(1 << 30) + "abc");
  EXPECT_THROW(c.LoadFromStream(u), EReadError);
}

TEST(RascenkaStreamDamage, RandomBitFlipsFailCleanly) {
  const std::string good = FullStream();
  std::mt19937 rng(20240611);
  std::uniform_int_distribution<std::size_t> pos(0, good.size() - 1);
  std::uniform_int_distribution<int> bit(0, 7);
  for (int round = 0; round < 3000; ++round) {
    std::string bad = good;
    const int flips = 1 + round % 4;
    for (int f = 0; f < flips; ++f) bad[pos(rng)] ^= static_cast<char>(1 << bit(rng));
    ExpectReadOrCleanFailure(bad, "round " + std::to_string(round));
  }
}

TEST(RascenkaStreamDamage, DamagedCorrectionFormulaIsInvalid) {
  TKvRascenka source;
  source.Corrections = std::make_unique<_TPoprCollect>();
  _TPoprItem c;
  c.PoprK = "2=abc";
  source.Corrections->Add(c);
  // A list run without block 2 recalculates the factors on reading.
  TMemoryStream listRun;
  TMemoryStream b;
  StrToStream(b, "");
  StrToStream(b, "");
  b.WriteValue<std::int32_t>(0);
  b.WriteValue<std::int32_t>(1);
  c.SaveToStream(b);
  WriteTaggedBlock(b, listRun, 1);
  WriteTaggedEndMark(listRun);
  const TBlocks blocks = Split(StreamOf(source));
  TKvRascenka item;
  TMemoryStream s(Join(Replaced(blocks, 4, I32(0) + I32(0) + I32(1) + listRun.ToString())));
  EXPECT_THROW(item.LoadFromStream(s), EInvalid);
}

}  // namespace
}  // namespace orven
