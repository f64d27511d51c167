#include <gtest/gtest.h>

#include "core/errors.h"
#include "model/dopz/parametrs_dop_zt.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

TParametrsDopZt Filled() {
  TParametrsDopZt p;
  p.Justification = "Обоснование";
  p.Ident = "ИД";
  p.NormId = "A1B2";
  p.NormPosition = "1 2 3";
  p.Zone = 4;
  p.FactorA = 1.1;
  p.FactorB = 1.2;
  p.SwitchA = true;
  p.Linear = true;
  p.SwitchB = false;
  p.HozSposob = 1;
  p.SwitchC = 2;
  p.NormValue = 3.5;
  p.ValueB = 4.5;
  p.Coefficient = 7;
  p.ValueC = 1.3;
  p.ValueD = 1.4;
  p.ValueE = 5.5;
  p.ValueF = 6.5;
  p.Val = 20;
  p.DescriptionRu = "описание";
  p.DescriptionUa = "опис";
  p.NormNameRu = "норма";
  p.NormNameUa = "норма укр";
  p.LParamBase = 3;
  p.ValueG = 9.75;
  for (int i = 0; i < 7; ++i) {
    p.UserAmounts[i] = 100.0 * (i + 1);
    p.ExtraTexts[i] = "текст " + std::to_string(i);
  }
  p.UserInputMode = 2;
  p.RoundingKind = 1;
  return p;
}

std::string Stream(const TParametrsDopZt& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return s.ToString();
}

Bytes Block1(const TParametrsDopZt& p, std::int32_t linear) {
  Bytes b;
  b.Str(p.Justification).Str(p.Ident).Str(p.NormId).Str(p.NormPosition).Str(p.DescriptionRu);
  b.I32(p.Zone).F64(p.FactorA).F64(p.FactorB);
  b.I32(p.SwitchA ? 1 : 0).I32(linear).I32(p.SwitchB ? 1 : 0);
  b.I32(p.HozSposob).I32(p.SwitchC);
  b.F64(p.NormValue).F64(p.ValueB).F64(p.Coefficient).F64(p.ValueC).F64(p.ValueD).F64(p.Val);
  for (double v : p.UserAmounts) b.F64(v);
  b.I32(p.UserInputMode).I32(p.RoundingKind);
  return b;
}

TEST(ItemParametersStream, LayoutOfTheSixBlocks) {
  const TParametrsDopZt p = Filled();
  Bytes texts;
  for (const std::string& t : p.ExtraTexts) texts.Str(t);
  Bytes expected;
  expected.Block(1, Block1(p, 1))
      .Block(2, Bytes().F64(5.5).F64(6.5))
      .Block(3, texts)
      .Block(4, Bytes().I32(3).F64(9.75))
      .Block(5, Bytes().Str("опис"))
      .Block(6, Bytes().Str("норма").Str("норма укр"))
      .End();
  EXPECT_EQ(Stream(p), expected.str());
}

TEST(ItemParametersStream, DefaultsAndTheSizeOfAFreshForm) {
  const TParametrsDopZt p;
  EXPECT_EQ(p.Zone, 1);
  EXPECT_EQ(p.FactorA, 1.0);
  EXPECT_EQ(p.FactorB, 1.0);
  EXPECT_FALSE(p.SwitchA);
  EXPECT_FALSE(p.Linear);
  EXPECT_TRUE(p.SwitchB);
  EXPECT_EQ(p.Coefficient, 1.0);
  EXPECT_EQ(p.ValueC, 1.0);
  EXPECT_EQ(p.ValueD, 1.0);
  EXPECT_EQ(p.ValueG, 2.3);
  EXPECT_EQ(p.UserInputMode, 0);
  // Block 1 of a fresh object: five empty strings, 4 + 16 + 12 + 8 bytes,
  // 13 doubles and two integers.
  EXPECT_EQ(Block1(p, 0).str().size(), 10u + 40 + 104 + 8);
  EXPECT_EQ(Stream(p).size(), 6 + 162 + 6 + 16 + 6 + 14 + 6 + 12 + 6 + 2 + 6 + 4 + 2u);
}

TEST(ItemParametersStream, RoundTripKeepsEveryField) {
  const TParametrsDopZt p = Filled();
  TMemoryStream s(Stream(p));
  TParametrsDopZt q;
  q.LoadFromStream(s);
  EXPECT_EQ(q, p);
  EXPECT_EQ(Stream(q), Stream(p));
}

TEST(ItemParametersStream, OnlyBlock1LeavesTheOtherFieldsAtDefaults) {
  TParametrsDopZt source = Filled();
  Bytes stream;
  stream.Block(1, Block1(source, 1)).End();
  TMemoryStream s(stream.str());
  TParametrsDopZt p = Filled();
  p.LoadFromStream(s);
  EXPECT_EQ(p.ValueG, 2.3);
  EXPECT_EQ(p.LParamBase, 0);
  EXPECT_EQ(p.DescriptionUa, "");
  EXPECT_EQ(p.NormNameRu, "");
  EXPECT_EQ(p.NormNameUa, "");
  EXPECT_EQ(p.ValueE, 0);
  EXPECT_EQ(p.ExtraTexts[3], "");
  EXPECT_EQ(p.Justification, "Обоснование");
  EXPECT_EQ(p.UserAmounts[6], 700);
}

TEST(ItemParametersStream, StoredBooleanIsTrueOnlyAtOne) {
  const TParametrsDopZt source = Filled();
  for (std::int32_t stored : {0, 2, -1}) {
    Bytes stream;
    stream.Block(1, Block1(source, stored)).End();
    TMemoryStream s(stream.str());
    TParametrsDopZt p;
    p.LoadFromStream(s);
    EXPECT_FALSE(p.Linear) << stored;
  }
}

TEST(ItemParametersStream, CutStreamsAreReadErrors) {
  const std::string full = Stream(Filled());
  for (std::size_t n = 0; n < full.size(); ++n) {
    TMemoryStream s(full.substr(0, n));
    TParametrsDopZt p;
    EXPECT_THROW(p.LoadFromStream(s), EReadError) << n;
  }
}

TEST(ItemParametersValues, UserTotalOnlyInUserInputMode) {
  TParametrsDopZt p = Filled();
  for (int mode : {0, 2, 3, -1}) {
    p.UserInputMode = mode;
    EXPECT_EQ(p.GetUserTotal(), 0) << mode;
  }
  p.UserInputMode = 1;
  EXPECT_EQ(p.GetUserTotal(), 2800);
  EXPECT_EQ(p.GetDescription(1), "опис");
  EXPECT_EQ(p.GetDescription(0), "описание");
  EXPECT_EQ(p.GetDescription(2), "описание");
  EXPECT_EQ(p.GetNormName(1), "норма укр");
  p.Clear();
  EXPECT_EQ(p, TParametrsDopZt{});
}

}  // namespace
}  // namespace orven
