#include "platform/report/band_fitting.h"

#include <gtest/gtest.h>

namespace orven::report {
namespace {

TReportMemo Memo(const char* name, double left, double width, double top = 0, bool visible = true) {
  TReportMemo m;
  m.name = name;
  m.box = {left, top, width, 10};
  m.visible = visible;
  return m;
}

std::vector<double> Widths(const std::vector<TReportObject>& objects) {
  std::vector<double> out;
  for (const auto& o : objects) {
    if (const auto* m = std::get_if<TReportMemo>(&o)) out.push_back(m->box.width);
  }
  return out;
}

std::vector<double> Lefts(const std::vector<TReportObject>& objects) {
  std::vector<double> out;
  for (const auto& o : objects) {
    if (const auto* m = std::get_if<TReportMemo>(&o)) out.push_back(m->box.left);
  }
  return out;
}

struct FitCase {
  const char* name;
  std::vector<TReportObject> objects;
  double band_width;
  TFitResult result;
  std::vector<double> lefts;
  std::vector<double> widths;
};

class ColumnFitting : public testing::TestWithParam<FitCase> {};

TEST_P(ColumnFitting, SharesTheWidth) {
  std::vector<TReportObject> objects = GetParam().objects;
  EXPECT_EQ(FitBandColumns(objects, GetParam().band_width), GetParam().result);
  EXPECT_EQ(Lefts(objects), GetParam().lefts);
  EXPECT_EQ(Widths(objects), GetParam().widths);
}

std::vector<TReportObject> ManyColumns(int n) {
  std::vector<TReportObject> out;
  for (int i = 0; i < n; ++i) out.push_back(Memo(i == 0 ? "_v" : "c", i * 10.0, 10));
  return out;
}

std::vector<double> Steps(int n, double step) {
  std::vector<double> out;
  for (int i = 0; i < n; ++i) out.push_back(i * step);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColumnFitting,
    testing::Values(FitCase{"no_variable_columns",
                            {Memo("a", 0, 100), Memo("b", 100, 50)},
                            180,
                            TFitResult::kUnchanged,
                            {0, 100},
                            {100, 50}},
                    FitCase{"already_fills_the_width",
                            {Memo("_a", 0, 100), Memo("b", 100, 80)},
                            180.005,
                            TFitResult::kUnchanged,
                            {0, 100},
                            {100, 80}},
                    FitCase{"two_variable_columns_share_by_width",
                            {Memo("_a", 0, 100), Memo("_b", 100, 50), Memo("c", 150, 20)},
                            200,
                            TFitResult::kFitted,
                            {0, 120, 180},
                            {120, 60, 20}},
                    FitCase{"one_variable_column_takes_all",
                            {Memo("_a", 0, 100), Memo("c", 100, 50)},
                            180,
                            TFitResult::kFitted,
                            {0, 130},
                            {130, 50}},
                    FitCase{"a_column_never_shrinks_to_one_unit",
                            {Memo("_a", 0, 10), Memo("c", 10, 50)},
                            40,
                            TFitResult::kFitted,
                            {0, 10},
                            {10, 50}},
                    FitCase{"max_width_line_caps_the_row",
                            {Memo("_a", 0, 300), Memo("c", 300, 100),
                             TReportLine{"MaxWidth1", 0, 0, 600, 0, 1, false}},
                            800,
                            TFitResult::kFitted,
                            {0, 500},
                            {500, 100}},
                    FitCase{"stacked_memos_move_together_and_spans_keep_their_right_edge",
                            {Memo("_a", 0, 100), Memo("b", 100, 50), Memo("b2", 100, 50, 10),
                             Memo("span", 0, 150, 20), Memo("c", 150, 30)},
                            200,
                            TFitResult::kFitted,
                            {0, 120, 120, 0, 170},
                            {120, 50, 50, 170, 30}},
                    FitCase{"hidden_helper_memos_stay_out",
                            {Memo("_a", 0, 100), Memo("_xx_note", 40, 5, 0, false), Memo("c", 100, 50)},
                            160,
                            TFitResult::kFitted,
                            {0, 40, 110},
                            {110, 5, 50}},
                    FitCase{"more_than_31_columns_stop_the_fitting", ManyColumns(32), 500,
                            TFitResult::kTooManyColumns, Steps(32, 10), std::vector<double>(32, 10)}),
    [](const testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

TEST(BandDelimiter, MarksTheLowestTexts) {
  TPreparedText a, b, c;
  a.box = {0, 0, 10, 20};
  b.box = {10, 5, 10, 15.001};
  c.box = {20, 0, 10, 12};
  std::vector<TPreparedText*> texts{&a, &b, &c};
  MarkLowestBottoms(texts);
  EXPECT_TRUE(a.frame & kFrameBottom);
  EXPECT_TRUE(b.frame & kFrameBottom);
  EXPECT_FALSE(c.frame & kFrameBottom);
}

}  // namespace
}  // namespace orven::report
