#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "calc/engine/labour_by_grade.h"
#include "calc/engine/tariff_code.h"
#include "core/number/rounding.h"
#include "model/rascenka/kv_rascenka.h"
#include "prices/wages/tariff_grids.h"
#include "prices/wages/wage_editions.h"

namespace orven {
namespace {

// Grades whose rate is 10 per grade and whose tariff coefficient is the
// grade over 10; remembers the last question so the tests see what was asked.
class FakeGrades : public TWageGrades {
 public:
  double RateForTariffCode(std::string_view code, int variant) const override {
    lastCode = std::string(code);
    lastVariant = variant;
    return rate;
  }
  double CoefficientForGrade(int kind, double grade) const override {
    lastKind = kind;
    lastGrade = grade;
    return grade / 10;
  }
  double RateForGrade(int, double grade) const override { return 10 * grade; }
  double rate = 100;
  mutable std::string lastCode;
  mutable int lastVariant = -1;
  mutable int lastKind = 0;
  mutable double lastGrade = 0;
};

void SetK(TKvRascenka& item, int n, double v) { item.Coefficients.Item(n).Value = v; }

TKvResursFull& AddLabour(TKvRascenka& item, const std::string& code, double quantity) {
  auto r = std::make_unique<TKvResursFull>();
  r->TipR = 12;
  r->SourceKind = 1;
  r->SetCode(code);
  r->Norma = quantity;
  item.AddResource(std::move(r), false);
  return *item.GetResource(item.ResourceCount() - 1);
}

struct ParseCase {
  const char* code;
  int variant;
  int kind;
  double grade;
};

class TariffCodeParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(TariffCodeParse, GivesKindAndGrade) {
  const auto& c = GetParam();
  const TTariffCode t = ParseTariffCode(c.code, c.variant);
  EXPECT_EQ(t.Kind, c.kind) << c.code;
  EXPECT_DOUBLE_EQ(t.Grade, c.grade) << c.code;
}

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.code << "\" variant " << c.variant; }

INSTANTIATE_TEST_SUITE_P(
    Codes, TariffCodeParse,
    ::testing::Values(
        ParseCase{"ТСО-3-8", 0, 1, 3.8}, ParseCase{"ТСО-3.8", 0, 1, 3.8}, ParseCase{"ТСО-3,8", 0, 1, 3.8},
        ParseCase{"ТСО-4-O", 0, 1, 4.0}, ParseCase{"ТСО-4-О", 0, 1, 4.0}, ParseCase{"ТСО", 0, 1, 3.8},
        ParseCase{"ТСО-", 0, 1, 3.8}, ParseCase{"ТСО-abc", 0, 1, 1.0}, ParseCase{"ХХХ-2", 0, 1, 2.0},
        ParseCase{"ТСП4-5", 0, 1, 5.0}, ParseCase{"ТС32-2", 0, 2, 2.0}, ParseCase{"ТС1-3", 0, 3, 3.0},
        ParseCase{"ТС2-3", 0, 4, 3.0}, ParseCase{"ТС5-3", 0, 5, 3.0}, ParseCase{"ТС3-3", 0, 6, 3.0},
        ParseCase{"ТСП1-125", 0, 7, 125}, ParseCase{"ТСП1-130", 0, 8, 130}, ParseCase{"ТСП1-130", 2, 8, 130},
        ParseCase{"ТСП1-125", 1, 28, 125}, ParseCase{"ТСП1-125", 3, 30, 125}, ParseCase{"ТС6-5", 0, 11, 5},
        ParseCase{"ТС10-5", 0, 15, 5}, ParseCase{"ТС11-4", 0, 18, 4}, ParseCase{"ТСП2-201", 0, 19, 201},
        ParseCase{"ТС12-4", 0, 20, 4}, ParseCase{"ТС13-4", 0, 21, 4}, ParseCase{"ТСП3-300", 0, 22, 300},
        ParseCase{"ТС23-2-5", 0, 23, 2.5}, ParseCase{"ТС27-2", 0, 27, 2}, ParseCase{"ТС41-5", 0, 31, 5},
        ParseCase{"ТС43-5", 0, 33, 5}, ParseCase{"ТС70-3", 0, 34, 3}, ParseCase{"ТС72-3", 0, 35, 3}));

TEST(CommissioningTariffGrade, ByTariffNumber) {
  const std::pair<int, double> cases[] = {{130, 6}, {125, 3}, {128, 7}, {203, 1}, {127, 2},
                                          {118, 4}, {117, 5}, {109, 6}, {999, 6}, {-5, 6}};
  for (const auto& [n, g] : cases) EXPECT_DOUBLE_EQ(GradeOfCommissioningTariff(n), g) << n;
}

struct GridCase {
  int codeKind;
  int definition;
  int vidZatrat;
  int variant;
  int grid;
};

TEST(LabourGridKind, ByItem) {
  const GridCase cases[] = {
      {1, 46, 6, 1, 20}, {1, 0, 6, 1, 11},  {1, 0, 0, 2, 32}, {1, 0, 0, 0, 1},   {3, 0, 6, 0, 11},
      {3, 0, 0, 0, 3},   {9, 0, 0, 3, 30},  {9, 0, 0, 0, 7},  {11, 0, 0, 1, 31}, {11, 0, 0, 0, 11},
      {0, 0, 0, 0, 1},   {10, 0, 0, 0, 1},  {16, 0, 0, 0, 1}, {17, 0, 0, 0, 1},  {36, 0, 0, 0, 1},
      {-3, 0, 0, 0, 1},  {23, 0, 0, 0, 23}, {8, 0, 0, 2, 8},
  };
  for (const auto& c : cases) {
    TKvRascenka item;
    item.FDefinition = c.definition;
    item.VidZatrat = static_cast<std::uint8_t>(c.vidZatrat);
    item.FTipGronayaPNR = c.variant;
    EXPECT_EQ(LabourGridKind(item, c.codeKind), c.grid) << c.codeKind << " " << c.definition;
  }
}

struct CoefCase {
  int grid;
  bool installation;
  int labourCoef;  // -1: none; the multiplier x is applied unless noted
  bool withMultiplier;
  double wages;  // expected k2 with coef n = n (n > 0)
};

// With every coefficient n set to n + 1000 the products name the numbers used.
TEST(LabourGradeCoefficients, ByGridKind) {
  auto c = [](int n) { return 1000.0 + n; };
  const double x = 2;
  const CoefCase cases[] = {
      {1, true, 3, true, c(9)},
      {1, false, 2, true, c(8)},
      {2, true, 101, true, c(105)},
      {2, false, 100, true, c(104)},
      {3, true, 103, true, c(107)},
      {3, false, 102, true, c(106)},
      {4, false, 49, true, c(13)},
      {5, false, 51, true, c(40)},
      {6, false, 50, true, c(39)},
      {9, false, 52, true, c(41)},
      {11, false, 48, true, c(12) * c(109)},
      {12, false, 48, true, c(12) * c(110)},
      {13, false, 48, true, c(12) * c(111) * c(83)},
      {15, true, 48, true, c(12) * c(113) * c(83) * c(146)},
      {18, false, 61, true, c(62)},
      {19, false, 61, true, c(62)},
      {20, true, 3, true, c(9)},
      {33, false, 2, true, c(8)},
      {21, false, 29, true, c(30)},
      {22, false, 85, true, c(84)},
      {25, true, 3, true, c(11) * c(88)},
      {27, false, 2, true, c(11) * c(90)},
      {34, false, 48, true, c(12) * c(143)},
      {35, true, 48, true, c(12) * c(144) * c(145)},
      {35, false, 48, true, c(12) * c(144)},
  };
  for (const auto& cs : cases) {
    TKvRascenka item;
    for (int n = 0; n < kKoeffCount; ++n) SetK(item, n, c(n));
    item.VidZatrat = cs.installation ? 1 : 0;
    const TGradeCoefficients k = GradeCoefficients(item, cs.grid, x);
    EXPECT_DOUBLE_EQ(k.Labour, c(0) * x * c(cs.labourCoef)) << cs.grid;
    EXPECT_DOUBLE_EQ(k.Wages, cs.wages) << cs.grid;
  }
  TKvRascenka item;
  for (int n = 0; n < kKoeffCount; ++n) SetK(item, n, c(n));
  for (int g : {7, 8, 28, 29, 30}) {
    const TGradeCoefficients k = GradeCoefficients(item, g, x);
    EXPECT_DOUBLE_EQ(k.Labour, c(0) * c(18) * c(47)) << g;  // no multiplier
    EXPECT_DOUBLE_EQ(k.Wages, c(11)) << g;
  }
  for (int g : {10, 16, 17, 23, 24, 36}) {
    const TGradeCoefficients k = GradeCoefficients(item, g, x);
    EXPECT_DOUBLE_EQ(k.Labour, 1.0) << g;
    EXPECT_DOUBLE_EQ(k.Wages, 1.0) << g;
  }
}

class LabourByGrade : public ::testing::Test {
 protected:
  LabourByGrade() { params.Grades = &grades; }
  FakeGrades grades;
  TCalcParams params;
  TKvRascenka item;
};

TEST_F(LabourByGrade, InstallationBuildersGridInUkrainian) {
  item.VidZatrat = 1;
  SetK(item, 0, 1.1);
  SetK(item, 3, 1.2);
  SetK(item, 9, 1.3);
  params.PrintLanguage = 1;
  TKvResursFull& r = AddLabour(item, "ТСО-3-8", 2);
  const double rate = AddLabourByGrade(item, r, params, {.accumulate = true}, 1.5);
  EXPECT_DOUBLE_EQ(rate, 100);
  EXPECT_EQ(r.Name, "Витрати труда робiтникiв-монтажників розряду 3.8");
  EXPECT_EQ(r.Size, "люд-год");
  const TCostRow& b = item.CostLines[0];
  const double labour = 2 * 1.1 * 1.5 * 1.2;
  EXPECT_DOUBLE_EQ(b[0], labour);
  EXPECT_DOUBLE_EQ(b[5], labour * 100 * 1.3);
  EXPECT_DOUBLE_EQ(b[7], b[5]);
  EXPECT_DOUBLE_EQ(b[8], labour);
  EXPECT_DOUBLE_EQ(item.CostLinePairs[0][0], labour * 0.38);
  EXPECT_DOUBLE_EQ(item.CostLinePairs[0][1], labour);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[1], 200);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[6], 2);
  EXPECT_DOUBLE_EQ(r.Norma, 2);             // no write-back
  EXPECT_DOUBLE_EQ(r.PriceR[tprAll], 100);  // the grid rate as price
}

TEST_F(LabourByGrade, NamesByLanguageAndWorkKind) {
  TKvResursFull& r = AddLabour(item, "ТСО-4", 1);
  AddLabourByGrade(item, r, params, {}, 1);
  EXPECT_EQ(r.Name, "Затраты труда рабочих-строителей разряда 4");
  EXPECT_EQ(r.Size, "чел-ч");
  item.VidZatrat = 1;
  AddLabourByGrade(item, r, params, {}, 1);
  EXPECT_EQ(r.Name, "Затраты труда рабочих-монтажников разряда 4");
  params.PrintLanguage = 1;
  item.VidZatrat = 0;
  AddLabourByGrade(item, r, params, {}, 1);
  EXPECT_EQ(r.Name, "Витрати труда робiтникiв-будiвельникiв розряду 4");
}

TEST_F(LabourByGrade, MiningDefinitionGoesToGrid20AndKeepsName) {
  item.FDefinition = 46;
  TKvResursFull& r = AddLabour(item, "ТСО-4-2", 3);
  r.Name = "свое";
  AddLabourByGrade(item, r, params, {.accumulate = true}, 1);
  EXPECT_EQ(r.Name, "свое");
  EXPECT_DOUBLE_EQ(item.CostLines[19][0], 3);
  EXPECT_DOUBLE_EQ(item.CostLines[0][0], 0);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[6], 3);
}

TEST_F(LabourByGrade, ServiceGridAddsNothingToUnitCosts) {
  for (int n = 0; n < kKoeffCount; ++n) SetK(item, n, 3);
  TKvResursFull& r = AddLabour(item, "ТС23-2-5", 4);
  AddLabourByGrade(item, r, params, {.accumulate = true}, 2);
  EXPECT_DOUBLE_EQ(item.CostLines[22][0], 4);
  EXPECT_DOUBLE_EQ(item.CostLines[22][5], 400);
  EXPECT_DOUBLE_EQ(item.CostLinePairs[22][0], 4 * 0.25);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[1], 0);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[6], 0);
}

TEST_F(LabourByGrade, CommissioningTariff130) {
  TKvResursFull& r = AddLabour(item, "ТСП1-130", 1);
  AddLabourByGrade(item, r, params, {.accumulate = true}, 1);
  EXPECT_DOUBLE_EQ(item.CostLines[7][0], 1);
  EXPECT_EQ(grades.lastKind, 8);
  EXPECT_DOUBLE_EQ(grades.lastGrade, 6);
  EXPECT_EQ(grades.lastCode, "ТСП1-130");
}

TEST_F(LabourByGrade, MiningCommissioningGradeAbove499TakesCoefficient148) {
  SetK(item, 148, 2);
  SetK(item, 8, 1);
  item.FTipGronayaPNR = 1;
  TKvResursFull& high = AddLabour(item, "ТСО-5", 1);
  AddLabourByGrade(item, high, params, {}, 1);
  EXPECT_DOUBLE_EQ(item.CostLines[30][5], 200);
  TKvRascenka other;
  other.FTipGronayaPNR = 1;
  SetK(other, 148, 2);
  TKvResursFull& low = AddLabour(other, "ТСО-4.99", 1);
  AddLabourByGrade(other, low, params, {}, 1);
  EXPECT_DOUBLE_EQ(other.CostLines[30][5], 100);
  EXPECT_EQ(grades.lastVariant, 1);
}

TEST_F(LabourByGrade, WriteBackChangesQuantityAndPrice) {
  SetK(item, 0, 2);
  SetK(item, 2, 1);
  SetK(item, 8, 1.5);
  TKvResursFull& r = AddLabour(item, "ТСО-3", 3);
  AddLabourByGrade(item, r, params, {.writeBack = true}, 1);
  EXPECT_DOUBLE_EQ(r.Norma, 6);
  EXPECT_DOUBLE_EQ(r.PriceR[tprAll], 150);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[6], 0);  // not accumulated
}

TEST_F(LabourByGrade, OwnRateMarkUsesStoredRate) {
  TKvResursFull& r = AddLabour(item, "ТСО-3", 1);
  r.Marker = 125;
  r.PriceR[tprTr] = 77;
  EXPECT_DOUBLE_EQ(AddLabourByGrade(item, r, params, {.accumulate = true}, 1), 77);
  EXPECT_DOUBLE_EQ(item.CostLines[0][5], 77);
}

TEST_F(LabourByGrade, RunningTwiceWithoutClearDoubles) {
  TKvResursFull& r = AddLabour(item, "ТСО-3", 1);
  AddLabourByGrade(item, r, params, {.accumulate = true}, 1);
  AddLabourByGrade(item, r, params, {.accumulate = true}, 1);
  EXPECT_DOUBLE_EQ(item.CostLines[0][0], 2);
  ClearCalculatedValues(item, false);
  EXPECT_DOUBLE_EQ(item.CostLines[0][0], 0);
  EXPECT_DOUBLE_EQ(item.UnitCostAlt[6], 0);
}

TEST_F(LabourByGrade, OddInputNeverBreaks) {
  grades.rate = std::numeric_limits<double>::quiet_NaN();
  TKvResursFull& r = AddLabour(item, "ТСП1-1e300", 0);
  EXPECT_DOUBLE_EQ(AddLabourByGrade(item, r, params, {.accumulate = true, .writeBack = true}, 1),
                   0);  // a rate that is no number counts 0
  TKvResursFull& empty = AddLabour(item, "", 1);
  EXPECT_NO_THROW(AddLabourByGrade(item, empty, params, {.accumulate = true, .writeBack = true}, 1));
  TCalcParams noGrades;
  TKvResursFull& r2 = AddLabour(item, "ТСО-3", 1);
  EXPECT_DOUBLE_EQ(AddLabourByGrade(item, r2, noGrades, {.accumulate = true}, 1), 0);
}

TEST_F(LabourByGrade, DisplayCoefficientStoresRateOnly) {
  SetK(item, 0, 2);
  SetK(item, 2, 1.5);
  TKvResursFull& r = AddLabour(item, "ТСО-3", 1);
  EXPECT_DOUBLE_EQ(GradeLabourCoefficient(item, r, params, 3), 2 * 3 * 1.5);
  EXPECT_DOUBLE_EQ(r.PriceR[tprAll], 100);
  EXPECT_EQ(r.Name, "");
  EXPECT_DOUBLE_EQ(item.CostLines[0][0], 0);
}

TEST(LabourByGradeEdition, RatesFromBuiltInWageEdition) {
  _uTCollectionRaz grades;
  grades.LoadStandardGrid(kLatestWageEdition, "");
  TCalcParams params;
  params.Grades = &grades;
  TKvRascenka item;
  for (int n = 0; n < kKoeffCount; ++n) SetK(item, n, 1);
  TKvResursFull& r = AddLabour(item, "ТСО-3-8", 10);
  const double rate = AddLabourByGrade(item, r, params, {.accumulate = true}, 1);
  // 23812.34 a month for 166.83 hours at grade 3.8.
  EXPECT_DOUBLE_EQ(rate, 142.73);
  EXPECT_NEAR(item.CostLines[0][5], 1427.3, 1e-9);
  EXPECT_NEAR(item.UnitCostAlt[1], 1427.3, 1e-9);
}

}  // namespace
}  // namespace orven
