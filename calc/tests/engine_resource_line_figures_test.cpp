// The figures of a resource's line in the resources grid: per-unit quantity
// with the item's coefficients, prices, total and amount, and which lines
// carry no money.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "calc/engine/resource_line_figures.h"
#include "calc/tests/table_grades.h"
#include "model/rascenka/kv_rascenka.h"

namespace orven {
namespace {

struct FiguresCase {
  const char* name;
  const char* code;
  std::uint8_t kind;
  std::uint8_t group;
  double norma;
  double price;
  double fact;
  bool factMode;
  std::uint8_t itemKind;
  const char* unit;
  // Expected.
  double quantity, linePrice, total, amount;
  bool noMoney;
};
void PrintTo(const FiguresCase& c, std::ostream* os) { *os << c.name; }

class ResourceLineFigures : public ::testing::TestWithParam<FiguresCase> {};

// Volume 2, coef 0 = 1.2, coef 1 = 1.1, coef 5 = 1.5, coef 6 = 0.8.
TEST_P(ResourceLineFigures, GiveTheGridFigures) {
  const FiguresCase& c = GetParam();
  TKvRascenka item;
  for (int n = 0; n < kKoeffCount; ++n) item.Coefficients.Item(n).Value = 1.0;
  item.Coefficients.Item(0).Value = 1.2;
  item.Coefficients.Item(1).Value = 1.1;
  item.Coefficients.Item(5).Value = 1.5;
  item.Coefficients.Item(6).Value = 0.8;
  item.TipRasc = c.itemKind;
  item.Size = c.unit;
  item.Volume = 2;
  item.CostLines[0][0] = 42;
  TKvResursFull r;
  r.SetCode(c.code);
  r.TipR = c.kind;
  r.SourceKind = c.group;
  r.Norma = c.norma;
  r.PriceR[tprAll] = c.price;
  r.CustomerVolume = c.fact;
  test::TableGrades grades;
  grades.rates["ТСО-3-8"] = 100;
  TCalcParams p;
  p.Grades = &grades;
  p.CountFactQuantities = c.factMode;

  const TResourceLineFigures f = GetResourceLineFigures(item, r, 0, p);
  EXPECT_NEAR(f.Quantity, c.quantity, 1e-12);
  EXPECT_NEAR(f.Price, c.linePrice, 1e-12);
  EXPECT_NEAR(f.Total, c.total, 1e-12);
  EXPECT_NEAR(f.Amount, c.amount, 1e-9);
  EXPECT_EQ(f.NoMoney, c.noMoney);
  EXPECT_EQ(item.CostLines[0][0], 42);  // the item's own blocks stay
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceLineFigures,
    ::testing::Values(
        // 0.2 · 1.2 · 1.1 · 1.5; the price is the machine's own.
        FiguresCase{"machine", "С200-1", 2, 1, 0.2, 500, 0, false, 0, "М3", 0.396, 500, 0.792, 396, false},
        FiguresCase{"material", "С111-1", 1, 1, 0.5, 40, 0, false, 0, "М3", 0.528, 40, 1.056, 42.24, false},
        // Labour by its grade: 2 · coef 0 · coef 2.
        FiguresCase{"labour", "ТСО-3-8", 12, 1, 2, 0, 0, false, 0, "М3", 2.4, 100, 4.8, 480, false},
        FiguresCase{"labour_summary", "3", 12, 0, 2, 0, 0, false, 0, "М3", 3.96, 0, 7.92, 0, true},
        FiguresCase{"average_grade", "2.1", 0, 0, 3.8, 0, 0, false, 0, "М3", 3.8 * 1.32, 0, 3.8 * 1.32 * 2, 0,
                    true},
        FiguresCase{"mass_in_tonnes", "9", 0, 0, 1.5, 0, 0, false, 0, "Т", 1.5, 0, 0, 0, true},
        FiguresCase{"marker_machine", "С200-2", 2, 2, 0.1, 500, 0, false, 0, "М3", 0.198, 0, 0.396, 0, false},
        FiguresCase{"returnable", "С400-1", 1, 6, 0.25, 10, 0, false, 0, "М3", 0.264, 10, 0.528, 5.28, false},
        FiguresCase{"fact_mode", "С111-1", 1, 1, 0.5, 10, 3, true, 0, "М3", 0.528, 10, 1.056, 30, false},
        FiguresCase{"fact_ignored", "С111-1", 1, 1, 0.5, 10, 3, false, 0, "М3", 0.528, 10, 1.056, 10.56,
                    false},
        FiguresCase{"not_a_rate", "2.1", 0, 0, 3.8, 0, 0, false, 2, "М3", 0, 0, 0, 0, true}),
    [](const ::testing::TestParamInfo<FiguresCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orven
