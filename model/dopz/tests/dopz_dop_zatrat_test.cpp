#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <utility>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/dopz/dop_zatrat.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

// One parameter of an individual calculation in its stored form, and a list
// holding it: the item carries both as they are.
std::string ParamListBytes() {
  Bytes param;
  param.Block(1, Bytes().U8(1).U8(1).F64(42.5).Str("Площадь").Str("42,5").Str("ПР1").Str("42.5").U8(8))
      .Block(2, Bytes().Str(""))
      .Block(3, Bytes().Str("УСЛ"))
      .End();
  Bytes list;
  list.Block(1, Bytes().I16(1).Raw(param.str())).End();
  return list.str();
}

std::string DesignWorkBytes() {
  Bytes run;
  run.Block(1, Bytes().I32(3).F64(1.5)).Block(4, Bytes().I32(1)).End();
  return run.str();
}

TDopZatrat Filled() {
  TDopZatrat d;
  d.Reset();
  d.CheckMode = 2;
  d.Fusevedomost = true;
  d.MsProjectProperty = true;
  d.Chapter = 9;
  d.AuxByte = 4;
  d.Std = 1;
  d.TipVid = 3;
  d.Separate = true;
  d.Calculate = true;
  d.Include = false;
  d.Align = true;
  d.PrintF = true;
  d.InObjSmt = true;
  d.InSvodSmt = false;
  d.InLocSmet = true;
  d.InShapka = true;
  d.CommandUAUsred = false;
  d.AuxValue = 77;
  d.TipZt = 7;
  d.Name = "Зимнее удорожание";
  d.NamePrimA = "(примечание)";
  d.NameRaschet = "Расчёт";
  d.NumRaschet = "12";
  d.Def = "ЗИМА";
  d.Obosnov = "ДСТУ";
  d.Expr = "ЗИМА.СР=СР*0,01;";
  d.ExprCalc = "ЗИМА.СР=СР*0.01;";
  TMemoryStream params(ParamListBytes());
  d.VV1.LoadFromStream(params);
  d.SostavSvod.VARNAME = "ЗИМА";
  d.SostavSvod.IBD = "Z9.4";
  d.SostavSvod.chaper = 1;
  d.Params.Val = 1.2;
  d.Params.Linear = true;
  d.Params.UserInputMode = 2;
  d.paramproj = TOpaqueRun(DesignWorkBytes());
  d.OnePeriod = false;
  d.ustpredel = true;
  d.IPRD.UserPeriod = "2025";
  d.IPRD.Results[0][0] = 10;
  d.flagneed = 5;
  return d;
}

std::string Stream(const TDopZatrat& d) {
  TMemoryStream s;
  d.SaveToStream(s);
  return s.ToString();
}

std::string StreamOf(const TItemOfSostavSvod& x) {
  TMemoryStream s;
  x.SaveToStream(s);
  return s.ToString();
}
std::string StreamOf(const TParametrsDopZt& x) {
  TMemoryStream s;
  x.SaveToStream(s);
  return s.ToString();
}
std::string StreamOf(const TItogoUserInputPred& x) {
  TMemoryStream s;
  x.SaveToStream(s);
  return s.ToString();
}

// The top-level blocks of a run without those of the given tags.
std::string WithoutBlocks(const std::string& run, std::set<int> dropped) {
  TMemoryStream in(run), out, block;
  for (std::int16_t tag; (tag = ReadTaggedBlock(in, block)) != kTaggedEndMark;)
    if (!dropped.count(tag)) WriteTaggedBlock(block, out, tag);
  WriteTaggedEndMark(out);
  return out.ToString();
}

TDopZatrat Read(const std::string& bytes) {
  TMemoryStream s(bytes);
  TDopZatrat d;
  d.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  return d;
}

TEST(DopItemStream, LayoutOfEveryBlock) {
  const TDopZatrat d = Filled();
  Bytes b1;
  b1.U8(9).U8(1).U8(1).U8(1).U8(0);
  b1.Str(d.Name).Str(d.Def).Str(d.Obosnov).Str(d.Expr);
  b1.U8(1).I32(7).U8(1);
  b1.Raw(ParamListBytes()).Raw(std::string("\x01\x00\x02\x00\x00\x00\x00\x00\xFF\xFF", 10));
  b1.Str(d.NameRaschet).Str(d.NumRaschet).U8(3).U8(1);
  Bytes expected;
  expected.Block(1, b1)
      .Block(2, Bytes().U8(0))
      .Block(3, Bytes().U8(1).U8(4).Raw(StreamOf(d.SostavSvod)))
      .Block(4, Bytes().Raw(StreamOf(d.Params)))
      .Block(5, Bytes().Str("(примечание)"))
      .Block(6, Bytes().I32(2))
      .Block(7, Bytes().I32(1).Raw(DesignWorkBytes()))
      .Block(8, Bytes().U8(1))
      .Block(9, Bytes().Str(d.ExprCalc))
      .Block(10, Bytes().I32(0))
      .Block(11, Bytes().I32(1))
      .Block(12, Bytes().I32(1))
      .Block(13, Bytes().I32(0))
      .Block(14, Bytes().Raw(StreamOf(d.IPRD)))
      .Block(15, Bytes().U8(0))
      .Block(17, Bytes().I32(5))
      .Block(18, Bytes().I32(77))
      .Block(19, Bytes().I32(1))
      .Block(20, Bytes().I32(1))
      .End();
  EXPECT_EQ(Stream(d), expected.str());
}

TEST(DopItemStream, WithoutDesignWorkParametersBlock7HoldsZero) {
  TDopZatrat d = Filled();
  d.paramproj.reset();
  TMemoryStream s(Stream(d)), block;
  for (std::int16_t tag; (tag = ReadTaggedBlock(s, block)) != kTaggedEndMark;)
    if (tag == 7) {
      EXPECT_EQ(block.ToString(), std::string(4, '\0'));
    }
  EXPECT_FALSE(Read(Stream(d)).paramproj.has_value());
}

TEST(DopItemStream, RoundTripIsByteForByteAndCarriesNoAmounts) {
  TDopZatrat d = Filled();
  for (int i = 0; i < kDopColumnCount; ++i) d.Itogo[i] = i + 0.5;
  d.Resa = "пояснение";
  d.AmountBeforeLimit = 5;
  d.LimitBase = 6;
  d.WorkKindTotals[2] = 7;
  const std::string bytes = Stream(d);
  const TDopZatrat back = Read(bytes);
  EXPECT_EQ(Stream(back), bytes);
  for (double v : back.Itogo) EXPECT_EQ(v, 0);
  EXPECT_EQ(back.Resa, "");
  EXPECT_EQ(back.AmountBeforeLimit, 0);
  EXPECT_EQ(back.LimitBase, 0);
  EXPECT_EQ(back.WorkKindTotals[2], 0);
  EXPECT_EQ(back.Def, "ЗИМА");
  EXPECT_EQ(back.VV1, d.VV1);
  EXPECT_EQ(back.VV2, TDopZatrat::EmptyParamList());
  ASSERT_TRUE(back.paramproj.has_value());
  EXPECT_EQ(back.paramproj->Bytes(), DesignWorkBytes());
  EXPECT_EQ(back.SostavSvod, d.SostavSvod);
  EXPECT_EQ(back.Params, d.Params);
  EXPECT_EQ(back.IPRD.UserPeriod, "2025");
  EXPECT_EQ(back.IPRD.Results[0][0], 10);
  EXPECT_FALSE(back.OnePeriod);
  EXPECT_TRUE(back.MsProjectProperty);
  EXPECT_TRUE(back.ustpredel);
  EXPECT_EQ(back.CheckMode, 2);
  EXPECT_EQ(back.AuxValue, 77);
  EXPECT_EQ(back.flagneed, 5);

  TDopZatrat copy;
  copy.Itogo[0] = 99;
  copy.Assign(d);
  EXPECT_EQ(Stream(copy), bytes);
  EXPECT_EQ(copy.Itogo[0], 0);
}

TEST(DopItemStream, ItemWithoutBlock15CountsAsDerived) {
  const TDopZatrat back = Read(WithoutBlocks(Stream(Filled()), {15}));
  EXPECT_TRUE(back.CommandUAUsred);
}

TEST(DopItemStream, FlagsOfBlocks10And11AreNotReadBack) {
  Bytes stream;
  stream.Block(10, Bytes().I32(0)).Block(11, Bytes().I32(1)).End();
  const TDopZatrat back = Read(stream.str());
  EXPECT_TRUE(back.OnePeriod);
  EXPECT_FALSE(back.MsProjectProperty);
}

TEST(DopItemStream, FlagBytesAreTrueForAnyValueButZeroFourByteFlagsOnlyAtOne) {
  Bytes stream;
  stream.Block(2, Bytes().U8(7))
      .Block(8, Bytes().U8(255))
      .Block(12, Bytes().I32(2))
      .Block(20, Bytes().I32(1))
      .End();
  const TDopZatrat back = Read(stream.str());
  EXPECT_TRUE(back.InSvodSmt);
  EXPECT_TRUE(back.InShapka);
  EXPECT_FALSE(back.MsProjectProperty);
  EXPECT_TRUE(back.ustpredel);
}

TEST(DopItemStream, VatItemStoredWithoutItsRateSwitchTakesTheReducedRate) {
  TDopZatrat d = Filled();
  d.SostavSvod.VARNAME = "НДС";
  d.Params.Linear = false;
  d.Params.Coefficient = 20;
  d.NamePrimA = "(20 %)";
  const TDopZatrat back = Read(Stream(d));
  EXPECT_TRUE(back.Params.Linear);
  EXPECT_EQ(back.Params.Coefficient, 7.0);
  EXPECT_EQ(back.NamePrimA, "");

  d.Params.Linear = true;
  const TDopZatrat kept = Read(Stream(d));
  EXPECT_EQ(kept.Params.Coefficient, 20);
  EXPECT_EQ(kept.NamePrimA, "(20 %)");
}

// The reading rules look at the whole item: blocks in another order, or
// repeated, read as the written order does.
TEST(DopItemStream, BlockOrderDoesNotChangeWhatIsRead) {
  TDopZatrat d = Filled();
  d.SostavSvod.VARNAME = "НДС";
  d.SostavSvod.IBD = "Z11.2";
  d.Params.Linear = false;
  d.OnePeriod = true;
  const std::string canonical = Stream(Read(Stream(d)));
  TMemoryStream in(Stream(d)), block;
  std::vector<std::pair<std::int16_t, std::string>> blocks;
  for (std::int16_t tag; (tag = ReadTaggedBlock(in, block)) != kTaggedEndMark;)
    blocks.emplace_back(tag, block.ToString());
  TMemoryStream reversed;
  for (auto it = blocks.rbegin(); it != blocks.rend(); ++it) {
    TMemoryStream p(it->second);
    WriteTaggedBlock(p, reversed, it->first);
  }
  WriteTaggedEndMark(reversed);
  const TDopZatrat back = Read(reversed.ToString());
  EXPECT_EQ(Stream(back), canonical);
  EXPECT_TRUE(back.Params.Linear);
  EXPECT_FALSE(back.OnePeriod);
  EXPECT_EQ(back.NamePrimA, "");
  // A VAT item without its parameters block takes the reduced rate as well.
  EXPECT_EQ(Read(WithoutBlocks(Stream(d), {4})).Params.Coefficient, 7.0);
}

TEST(DopItemStream, ChapterCodesThatAreNotOnePeriod) {
  const std::pair<const char*, bool> cases[] = {
      {"Z10.3", false},  {"Z10.", false}, {"Z11.1", false},  {"Z12.77", false}, {"Z9.46", false},
      {"Z9.321", false}, {"Z9.4", true},  {"Z9.3", true},    {"Z9.32", true},   {"Z11", true},
      {"", true},        {"Z10", true},   {"Z9.46.1", true},
  };
  for (const auto& [ibd, onePeriod] : cases) {
    TDopZatrat d = Filled();
    d.SostavSvod.IBD = ibd;
    d.OnePeriod = true;
    EXPECT_EQ(Read(WithoutBlocks(Stream(d), {10, 13})).OnePeriod, onePeriod) << ibd;
    EXPECT_EQ(Read(Stream(d)).OnePeriod, onePeriod) << "with the flag stored: " << ibd;
  }
}

TEST(DopItemStream, FormulaInUseWhenNoneWasStored) {
  TDopZatrat d = Filled();
  d.ExprCalc.clear();
  d.SostavSvod.USR = true;
  d.Params.UserInputMode = 0;
  EXPECT_EQ(Read(Stream(d)).ExprCalc, d.Expr);

  d.Params.UserInputMode = 1;
  EXPECT_EQ(Read(Stream(d)).ExprCalc, "") << "nothing builds it by default";
  TDopServices services{.ExprCalcBuilder = [](const TDopZatrat& item) { return item.Def + ".ПР=1;"; }};
  TDopServicesScope scope(services);
  EXPECT_EQ(Read(Stream(d)).ExprCalc, "ЗИМА.ПР=1;");
  d.Params.UserInputMode = 0;
  d.SostavSvod.USR = false;
  EXPECT_EQ(Read(Stream(d)).ExprCalc, "ЗИМА.ПР=1;");
  d.ExprCalc = "своя";
  EXPECT_EQ(Read(Stream(d)).ExprCalc, "своя");
}

TEST(DopItemStream, UnknownBlocksAreSkippedAndMissingOnesKeepTheBlankDefaults) {
  Bytes stream;
  stream.Block(16, Bytes().I32(5)).Block(99, Bytes().Str("x")).End();
  const TDopZatrat back = Read(stream.str());
  EXPECT_EQ(back.Chapter, 8);
  EXPECT_EQ(back.TipVid, 1);
  EXPECT_EQ(back.AuxByte, 1);
  EXPECT_TRUE(back.Calculate);
  EXPECT_TRUE(back.Include);
  EXPECT_TRUE(back.InSvodSmt);
  EXPECT_TRUE(back.OnePeriod);
  EXPECT_FALSE(back.Align);
  EXPECT_EQ(back.VV1, TDopZatrat::EmptyParamList());
  EXPECT_FALSE(back.paramproj.has_value());
}

TEST(DopItemStream, DamagedStreamsFailCleanly) {
  const std::string full = Stream(Filled());
  for (std::size_t n = 0; n < full.size(); ++n) {
    TMemoryStream s(full.substr(0, n));
    TDopZatrat d;
    EXPECT_THROW(d.LoadFromStream(s), EReadError) << n;
  }
  // A nested list whose block announces more bytes than its item block holds.
  Bytes inflated;
  inflated
      .Block(
          1,
          Bytes().U8(1).U8(0).U8(0).U8(0).U8(0).Str("").Str("").Str("").Str("").U8(0).I32(0).U8(0).I16(1).I32(
              0x7FFFFFF0))
      .End();
  TMemoryStream a(inflated.str());
  TDopZatrat d;
  EXPECT_THROW(d.LoadFromStream(a), EReadError);
  // Design-work parameters announced but absent.
  Bytes absent;
  absent.Block(7, Bytes().I32(1)).End();
  TMemoryStream b(absent.str());
  EXPECT_THROW(d.LoadFromStream(b), EReadError);
  // Chapter data whose rate is no number.
  Bytes badChapter;
  badChapter.Block(3, Bytes().U8(0).U8(1).Block(1, Bytes().Str("Val@x1")).End()).End();
  TMemoryStream c(badChapter.str());
  EXPECT_THROW(d.LoadFromStream(c), EInvalid);
}

TEST(DopItemDefaults, CreateAndReset) {
  TDopZatrat d;
  EXPECT_EQ(d.Chapter, 0);
  EXPECT_EQ(d.TipVid, 0);
  EXPECT_FALSE(d.Calculate);
  EXPECT_TRUE(d.OnePeriod);
  EXPECT_TRUE(d.SostavSvod.USR);
  EXPECT_EQ(d.Params.ValueG, 2.3);
  d = Filled();
  d.Itogo[3] = 5;
  d.Reset();
  EXPECT_EQ(d.Chapter, 8);
  EXPECT_EQ(d.TipVid, 1);
  EXPECT_EQ(d.AuxByte, 1);
  EXPECT_TRUE(d.Calculate && d.Include && d.InSvodSmt && d.OnePeriod);
  EXPECT_FALSE(d.Align || d.Separate || d.PrintF || d.InObjSmt || d.InLocSmet || d.InShapka ||
               d.MsProjectProperty || d.CommandUAUsred || d.ustpredel || d.Fusevedomost);
  EXPECT_EQ(d.Name, "");
  EXPECT_EQ(d.Itogo[3], 0);
  EXPECT_EQ(d.VV1, TDopZatrat::EmptyParamList());
  EXPECT_EQ(d.SostavSvod, TItemOfSostavSvod{});
  EXPECT_EQ(d.Params, TParametrsDopZt{});
  EXPECT_FALSE(d.paramproj.has_value());
  EXPECT_EQ(d.IPRD.UserPeriod, "");
}

TEST(DopItemCodes, ReturnItems) {
  const std::pair<const char*, bool> cases[] = {
      {"ВОЗВРАТ", true},    {"ВОЗВРАТСМРП", true}, {"ВОЗВРАТСМРНДС", true}, {"ЛСМТВ", true},
      {"ВРЕММТВНДС", true}, {"", false},           {"ВОЗВР", false},        {"ВРЕММТ", false},
      {"возврат", false},   {"СМРП", false},
  };
  for (const auto& [code, expected] : cases) {
    TDopZatrat d;
    d.Def = code;
    EXPECT_EQ(d.IsReturnItem(), expected) << code;
  }
}

TEST(DopItemCodes, ColumnTables) {
  EXPECT_EQ(kDopColumnCodes[0], "СР");
  EXPECT_EQ(kDopColumnCodes[25], "ПРБ");
  EXPECT_EQ(kDopColumnCodes[28], "ТРУДГЗБ");
  EXPECT_EQ(DopColumnIndex("ЗПМАШ"), 18);
  EXPECT_EQ(DopColumnIndex("зпмаш"), -1);
  EXPECT_EQ(kDopColumnNamesRu[21], "стоимость возвращаемых материалов");
  EXPECT_EQ(kDopColumnNamesUa[21], "вартість матеріалів що повертаються");
  int labour = 0;
  for (int i = 0; i < kDopColumnCount; ++i) {
    const bool isLabour = IsDopLabourColumn(i);
    labour += isLabour;
    EXPECT_EQ(isLabour, kDopColumnCodes[i].starts_with("ТРУД")) << i;
  }
  EXPECT_EQ(labour, 8);
  EXPECT_EQ(kFreezableDopCodes.front(), "ЭКСП");
  EXPECT_EQ(kFreezableDopCodes.back(), "ИТОГОДС");
  EXPECT_TRUE(IsRateTableName("ПРИБЫЛЬ6"));
  EXPECT_TRUE(IsRateTableName("АДМИН6"));
  EXPECT_FALSE(IsRateTableName("прибыль6"));
}

TEST(OpaqueRun, KeepsARunUpToItsEndMark) {
  const std::string run = ParamListBytes();
  TMemoryStream s(run + "tail");
  TOpaqueRun r;
  r.ReadFrom(s);
  EXPECT_EQ(r.Bytes(), run);
  EXPECT_EQ(s.Position(), static_cast<std::int64_t>(run.size()));
  TMemoryStream out;
  r.WriteTo(out);
  EXPECT_EQ(out.ToString(), run);
  TMemoryStream empty;
  TOpaqueRun().WriteTo(empty);
  EXPECT_EQ(empty.ToString(), "\xFF\xFF");
  // A block length of 0 or below carries no payload.
  TMemoryStream odd(std::string("\x05\x00\xFE\xFF\xFF\xFF\xFF\xFF", 8));
  r.ReadFrom(odd);
  EXPECT_EQ(r.Bytes().size(), 8u);
  for (std::size_t n = 0; n < run.size(); ++n) {
    TMemoryStream cut(run.substr(0, n));
    EXPECT_THROW(r.ReadFrom(cut), EReadError) << n;
  }
}

}  // namespace
}  // namespace orven
