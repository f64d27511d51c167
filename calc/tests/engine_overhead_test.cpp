#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "calc/engine/rascenka_overhead.h"
#include "model/rascenka/kv_rascenka.h"

namespace orven {
namespace {

// Rate 10 per grade; remembers the grid and grade asked.
class FakeGrades : public TWageGrades {
 public:
  double RateForTariffCode(std::string_view, int) const override { return 0; }
  double CoefficientForGrade(int, double) const override { return 1; }
  double RateForGrade(int kind, double grade) const override {
    lastKind = kind;
    lastGrade = grade;
    return 10 * grade;
  }
  mutable int lastKind = 0;
  mutable double lastGrade = 0;
};

void SetK(THProperties& k, int n, double v) { k.Item(n).Value = v; }

class Overhead : public ::testing::Test {
 protected:
  Overhead() {
    params.Grades = &grades;
    params.TotalDigits = 2;
    params.TotalLabourDigits = 4;
    params.DefinitionNorms = [](int def, TOverheadNorms& n) {
      if (def != 7) return false;
      n = {0.1, 5.0};
      return true;
    };
    for (int n = 0; n < kKoeffCount; ++n) SetK(k, n, 1);
    SetK(k, 37, 0);
    SetK(k, 38, 0);
    SetK(k, 64, 0);
    SetK(k, 68, 1);
    SetK(k, 65, 0);  // outside 1..9: grade 7, rate 70
    SetK(k, 92, 0.8);
    SetK(k, 91, 10);
    SetK(k, 31, 22);
    SetK(k, 63, 0.5);
    in.UnitLabour = 2;
    in.TotalLabour = 20;
    in.Volume = 10;
    in.UnitWages = 300;
    in.TotalWages = 3000;
    in.UnitDirectCost = 500;
    in.TotalDirectCost = 5000;
    in.Definition = 7;
  }
  FakeGrades grades;
  TCalcParams params;
  THProperties k;
  TOverheadInput in;
  TOverheadRow row{};
};

TEST_F(Overhead, UnitPathWorkedFigures) {
  const TOverheadResult r = CalcOverhead(row, in, false, params, k);
  EXPECT_DOUBLE_EQ(r.Norm1, 0.1);
  EXPECT_DOUBLE_EQ(r.Norm2, 5.0);
  EXPECT_DOUBLE_EQ(r.AmountPerManHour, 10);
  EXPECT_EQ(grades.lastKind, 1);
  EXPECT_DOUBLE_EQ(grades.lastGrade, 7);
  const double expected[kOverheadRowSize] = {2,    20,  0.1,   5,     0.2, 2,     14,    140,   300,
                                             3000, 70,  62.88, 628.8, 10,  100,   86.88, 868.8, 0.22,
                                             0.5,  240, 2400,  60,    600, 56.88, 568.8, 6,     60};
  for (int e = 0; e < kOverheadRowSize; ++e)
    EXPECT_NEAR(row[static_cast<std::size_t>(e)], expected[e], 1e-9) << e;
}

TEST_F(Overhead, TotalsPathWorkedFigures) {
  in.PerVolume = true;
  CalcOverhead(row, in, false, params, k);
  EXPECT_NEAR(row[5], 2, 1e-9);
  EXPECT_NEAR(row[7], 140, 1e-9);
  EXPECT_NEAR(row[20], 2400, 1e-9);
  EXPECT_NEAR(row[22], 600, 1e-9);
  EXPECT_NEAR(row[24], 568.8, 1e-9);
  EXPECT_NEAR(row[26], 60, 1e-9);
  EXPECT_NEAR(row[12], 628.8, 1e-9);
  EXPECT_NEAR(row[14], 100, 1e-9);
  EXPECT_NEAR(row[16], 868.8, 1e-9);
  EXPECT_DOUBLE_EQ(row[4], 0);  // not a unit-path element
}

TEST_F(Overhead, AllWagesInContributionBase) {
  SetK(k, 92, 1);
  CalcOverhead(row, in, false, params, k);
  for (int e : {21, 22, 25, 26}) EXPECT_DOUBLE_EQ(row[static_cast<std::size_t>(e)], 0) << e;
  EXPECT_DOUBLE_EQ(row[19], 300);
  EXPECT_NEAR(row[23], 1 + 69.08, 1e-9);  // R(2, 2 * 0.5) + R(2, (14 + 300) * 0.22)
  EXPECT_DOUBLE_EQ(row[11], row[23]);
}

TEST_F(Overhead, OverheadWorkersGradeFallsBackTo7) {
  for (double z : {0.0, 12.0, std::numeric_limits<double>::quiet_NaN()}) {
    SetK(k, 65, z);
    CalcOverhead(row, in, false, params, k);
    EXPECT_DOUBLE_EQ(grades.lastGrade, 7) << z;
  }
  SetK(k, 65, 4);
  SetK(k, 68, 35.4);
  CalcOverhead(row, in, false, params, k);
  EXPECT_DOUBLE_EQ(grades.lastGrade, 4);
  EXPECT_EQ(grades.lastKind, 35);
  SetK(k, 64, 55);  // an explicit rate wins
  CalcOverhead(row, in, false, params, k);
  EXPECT_DOUBLE_EQ(row[10], 55);
}

TEST_F(Overhead, NormsPrecedence) {
  SetK(k, 37, 0.3);
  in.UseExplicitNorms = true;
  in.ExplicitNorm1 = 0.2;
  in.ExplicitNorm2 = 4;
  TOverheadResult r = CalcOverhead(row, in, false, params, k);
  EXPECT_DOUBLE_EQ(r.Norm1, 0.3);
  EXPECT_DOUBLE_EQ(r.Norm2, 4);
  in.UseExplicitNorms = false;
  in.Definition = 99;  // not in the definition set
  r = CalcOverhead(row, in, false, params, k);
  EXPECT_DOUBLE_EQ(r.Norm1, 0.3);
  EXPECT_DOUBLE_EQ(r.Norm2, 0);
  params.DefinitionNorms = nullptr;
  SetK(k, 37, 0);
  r = CalcOverhead(row, in, false, params, k);
  EXPECT_DOUBLE_EQ(r.Norm1, 0);
}

TEST_F(Overhead, ReturnedMaterialGetsZeroRow) {
  row.fill(9);
  const TOverheadResult r = CalcOverhead(row, in, true, params, k);
  EXPECT_DOUBLE_EQ(r.AmountPerManHour, 0);
  EXPECT_DOUBLE_EQ(row[0], 2);
  EXPECT_DOUBLE_EQ(row[1], 20);
  EXPECT_DOUBLE_EQ(row[8], 300);
  EXPECT_DOUBLE_EQ(row[9], 3000);
  EXPECT_DOUBLE_EQ(row[20], 3000);
  for (int e : {2, 3, 4, 5, 6, 7, 10, 12, 14, 15, 16, 17, 18, 22, 24, 26})
    EXPECT_DOUBLE_EQ(row[static_cast<std::size_t>(e)], 0) << e;
  for (int e : {11, 13, 19, 21, 23, 25}) EXPECT_DOUBLE_EQ(row[static_cast<std::size_t>(e)], 9) << e;
}

TEST_F(Overhead, MethodsOutsideNormsMethods) {
  params.OverheadMethod = 101;
  CalcOverhead(row, in, false, params, k);
  EXPECT_DOUBLE_EQ(row[16], 0);
  EXPECT_DOUBLE_EQ(row[20], 3000);

  params.OverheadMethod = 150;
  row.fill(3);
  CalcOverhead(row, in, false, params, k);
  for (double v : row) EXPECT_DOUBLE_EQ(v, 3);

  params.OverheadMethod = 250;
  SetK(k, 153, 10);
  CalcOverhead(row, in, false, params, k);
  EXPECT_DOUBLE_EQ(row[16], 500);
  EXPECT_DOUBLE_EQ(row[15], 50);
  EXPECT_DOUBLE_EQ(row[14], 500);
  EXPECT_DOUBLE_EQ(row[9], 0);
  EXPECT_DOUBLE_EQ(row[13], 3);  // kept
  row.fill(3);
  CalcOverhead(row, in, true, params, k);
  EXPECT_DOUBLE_EQ(row[16], 0);
  EXPECT_DOUBLE_EQ(row[14], 0);
  EXPECT_DOUBLE_EQ(row[13], 3);
}

TEST_F(Overhead, UnitPathPartsAddUpToOverhead) {
  SetK(k, 31, 22.37);
  SetK(k, 63, 0.37);
  for (int i = 1; i < 400; ++i) {
    in.Volume = i * 0.173;
    in.UnitLabour = 1.0 + i * 0.0371;
    in.UnitWages = 13.7 * i;
    CalcOverhead(row, in, false, params, k);
    EXPECT_NEAR(row[7] + row[14] + row[12], row[16], 1e-9) << in.Volume;
  }
}

TEST_F(Overhead, ZeroAndNanVolumesDoNotBreak) {
  in.Volume = 0;
  EXPECT_NO_THROW(CalcOverhead(row, in, false, params, k));
  EXPECT_DOUBLE_EQ(row[16], 0);
  in.Volume = std::numeric_limits<double>::quiet_NaN();
  EXPECT_NO_THROW(CalcOverhead(row, in, false, params, k));
  SetK(k, 68, std::numeric_limits<double>::infinity());
  EXPECT_NO_THROW(CalcOverhead(row, in, false, params, k));
  EXPECT_EQ(grades.lastKind, 1);
}

TEST(OverheadItem, ItemCallKeepsNorms) {
  TKvRascenka item;
  TCalcParams params;
  params.DefinitionNorms = [](int, TOverheadNorms& n) {
    n = {0.2, 3};
    return true;
  };
  item.FDefinition = 5;
  item.Coefficients.Item(37).Value = 0;
  item.Coefficients.Item(38).Value = 0;
  item.UnitCost[6] = 1;
  item.UnitCost[7] = 0.5;
  item.Vsego[6] = 10;
  item.Vsego[7] = 5;
  const TOverheadResult r = CalcItemOverhead(item, params, 10);
  EXPECT_DOUBLE_EQ(item.K1Nk, 0.2);
  EXPECT_DOUBLE_EQ(item.K2Nk, 3);
  EXPECT_DOUBLE_EQ(item.DerivedAmounts[0], 1.5);
  EXPECT_DOUBLE_EQ(item.DerivedAmounts[1], 15);
  EXPECT_DOUBLE_EQ(r.AmountPerManHour, 15 * item.Coefficients.Koef(63));
}

TEST(ReturnedMaterial, OnlyMaterialAndEquipmentLines) {
  TKvRascenka item;
  SetReturnedMaterial(item, true);
  EXPECT_EQ(item.FVozvratMateriala & 1, 1);
  for (int kind = 0; kind <= 9; ++kind) {
    item.TipRasc = static_cast<std::uint8_t>(kind);
    EXPECT_EQ(IsReturnedMaterial(item), kind == 1 || kind == 4) << kind;
  }
  SetReturnedMaterial(item, false);
  EXPECT_FALSE(IsReturnedMaterial(item));
}

std::unique_ptr<TKvResursFull> Resource(const char* code, int kind) {
  auto r = std::make_unique<TKvResursFull>();
  r->TipR = static_cast<std::uint8_t>(kind);
  r->SetCode(code);
  return r;
}

struct MiningCase {
  const char* code;
  bool miningSwitch;
  int variant;
  int definition;
  double k35, k68, k65;
  const char* labourCode;
};

TEST(MiningCommissioningType, ByVariant) {
  const MiningCase cases[] = {
      {"ГР1-1-1", false, 0, 230, 9, 1, 7, "ТСО-4"},     {"ГР1-1-1", true, 1, 230, 1.0, 11, 6, "ТС41-4"},
      {"ГР1-1-1", false, 1, 230, 1.2, 35, 6, "ТС41-4"}, {"ГР1-1-1", false, 2, 231, 1.7, 35, 6, "ТС42-4"},
      {"ГР1-1-1", true, 2, 231, 1.4, 11, 7, "ТС42-4"},  {"ГР1-1-1", false, 3, 232, 1.0, 35, 6, "ТС43-4"},
      {"Е1-1-1", true, 1, 238, 1.0, 11, 7, "ТСП-4"},    {"Е1-1-1", false, 1, 206, 1.2, 35, 6, "ТСП-4"},
      {"Е1-1-1", true, 2, 239, 1.4, 11, 7, "ТСП-4"},    {"Е1-1-1", false, 2, 207, 1.7, 35, 6, "ТСП-4"},
      {"Е1-1-1", false, 3, 206, 1.0, 35, 6, "ТСП-4"},
  };
  for (const auto& c : cases) {
    TKvRascenka item;
    item.Obosnov = c.code;
    item.Coefficients.Item(35).Value = 9;
    item.AddResource(Resource("ТСП-4", 12), false);
    item.AddResource(Resource("ТСП", 12), false);
    item.AddResource(Resource("С1-4", 1), false);
    SetMiningCommissioningType(item, c.miningSwitch, c.variant);
    EXPECT_EQ(item.FTipGronayaPNR, c.variant);
    EXPECT_EQ(item.FDefinition, c.definition) << c.code << c.variant;
    EXPECT_DOUBLE_EQ(item.Coefficients.Koef(35), c.k35) << c.code << c.variant;
    EXPECT_DOUBLE_EQ(item.Coefficients.Koef(68), c.k68);
    EXPECT_DOUBLE_EQ(item.Coefficients.Koef(65), c.k65);
    EXPECT_TRUE(item.Coefficients.Item(68).Changed);
    EXPECT_EQ(item.GetResource(0)->Obosnov, c.labourCode);
    EXPECT_EQ(item.GetResource(1)->Obosnov, "ТСП");   // no "-": kept
    EXPECT_EQ(item.GetResource(2)->Obosnov, "С1-4");  // not labour
  }
}

TEST(MiningCommissioningType, TextsAndReturnToVariant0) {
  TKvRascenka item;
  item.Obosnov = "Е1-1-1";
  SetMiningCommissioningType(item, false, 2);
  EXPECT_EQ(item.Coefficients.Item(35).ValueText, "1.7");
  EXPECT_EQ(item.Coefficients.Item(68).ValueText, "35.0");
  SetMiningCommissioningType(item, false, 0);
  EXPECT_EQ(item.FDefinition, 34);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(68), 1);
  EXPECT_DOUBLE_EQ(item.Coefficients.Koef(65), 7);
  item.FDefinition = 12;
  SetMiningCommissioningType(item, false, 0);  // previous variant 0: nothing changes
  EXPECT_EQ(item.FDefinition, 12);
  SetMiningCommissioningType(item, false, 7);  // no such variant
  EXPECT_EQ(item.FTipGronayaPNR, 0);
  EXPECT_EQ(item.FDefinition, 12);
}

}  // namespace
}  // namespace orven
