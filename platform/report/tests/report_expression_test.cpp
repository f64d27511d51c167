#include "platform/report/report_expression.h"

#include <gtest/gtest.h>

#include <map>

#include "core/errors.h"
#include "platform/report/report_text.h"

namespace orven::report {
namespace {

// The names a row offers in these cases.
std::optional<std::string> Row(std::string_view name) {
  static const std::map<std::string, std::string, std::less<>> kRow = {
      {"Condition", "1"},  {"Empty", "   "}, {"Name", "Итого по разделу"}, {"udDSmt.Line1", "*"},
      {"Amount", "12.50"}, {"Zero", "0"},    {"PrintParam", "J7"},
  };
  const auto it = kRow.find(name);
  if (it == kRow.end()) return std::nullopt;
  return it->second;
}

struct HoldsCase {
  const char* name;
  const char* expr;
  bool holds;
};

class ExpressionHolds : public testing::TestWithParam<HoldsCase> {};

TEST_P(ExpressionHolds, OnTheRow) {
  const auto e = TReportExpression::Parse(GetParam().expr);
  EXPECT_EQ(e.Holds(Row), GetParam().holds) << GetParam().expr;
}

INSTANTIATE_TEST_SUITE_P(
    Grammar, ExpressionHolds,
    testing::Values(
        HoldsCase{"absent_condition_holds", "", true}, HoldsCase{"equal_text", "Condition = '1'", true},
        HoldsCase{"equal_other_text", "Condition = '2'", false},
        HoldsCase{"double_quotes", "Condition = \"1\"", true},
        HoldsCase{"not_equal", "Condition <> '1'", false},
        HoldsCase{"numbers_by_value", "Amount = 12.5", true},
        HoldsCase{"in_list", "Condition in ('4', '5', '1')", true},
        HoldsCase{"not_in_list", "Condition in ('4', '5')", false},
        HoldsCase{"and_binds_tighter_than_or", "Condition = '2' and Zero = 0 or Line1 = '*'", false},
        HoldsCase{"brackets", "Condition = '2' and (Zero = 0 or Condition = '1')", false},
        HoldsCase{"not", "not Condition = '2'", true},
        HoldsCase{"keywords_without_case", "NOT Condition = '2' AND Condition IN ('1')", true},
        HoldsCase{"empty_of_blanks", "empty(Empty)", true},
        HoldsCase{"empty_of_unknown_name", "empty(Nobody)", true},
        HoldsCase{"empty_of_text", "EMPTY(Name)", false},
        HoldsCase{"contains", "contains(PrintParam, 'J')", true},
        HoldsCase{"contains_cyrillic", "contains(Name, 'Итого')", true},
        HoldsCase{"contains_not", "contains(PrintParam, 'Z')", false},
        HoldsCase{"dataset_field", "udDSmt.Line1 = '*'", true},
        HoldsCase{"bracketed_name", "[Condition] = 1", true}, HoldsCase{"bare_name_truth", "Condition", true},
        HoldsCase{"bare_zero_is_false", "Zero", false},
        HoldsCase{"unknown_name_is_empty", "Nobody = ''", true}),
    [](const testing::TestParamInfo<HoldsCase>& info) { return std::string(info.param.name); });

struct BadCase {
  const char* name;
  std::string expr;
};

class ExpressionRefuses : public testing::TestWithParam<BadCase> {};

TEST_P(ExpressionRefuses, WithAnError) { EXPECT_THROW(TReportExpression::Parse(GetParam().expr), EInvalid); }

std::string Nested(int depth) { return std::string(depth, '(') + "a" + std::string(depth, ')'); }

std::string LongOr(int terms) {
  std::string s = "a";
  for (int i = 1; i < terms; ++i) s += " or a";
  return s;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ExpressionRefuses,
    testing::Values(BadCase{"unclosed_text", "Condition = '1"},
                    BadCase{"unclosed_bracket", "(Condition = '1'"},
                    BadCase{"dangling_operator", "Condition ="},
                    BadCase{"trailing_text", "Condition = '1' '2'"}, BadCase{"keyword_as_operand", "and = 1"},
                    BadCase{"script_call", "Copy(Name, 1, 2) = 'И'"},
                    BadCase{"unknown_sign", "Condition > 1"}, BadCase{"empty_in_list", "Condition in ()"},
                    BadCase{"too_deep", Nested(40)}, BadCase{"too_many_nodes", LongOr(200)},
                    BadCase{"too_long", "a = '" + std::string(1100, 'x') + "'"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

struct ExpandCase {
  const char* name;
  const char* text;
  const char* expanded;
};

class ReportTextExpands : public testing::TestWithParam<ExpandCase> {};

// Values that hold references of their own.
std::optional<std::string> Values(std::string_view name) {
  static const std::map<std::string, std::string, std::less<>> kValues = {
      {"Title", "Смета [Number]"},   {"Number", "5"}, {"Self", "<[Self]>"}, {"Odd", "a [b c] [1] [Unknown]"},
      {"udDSmt.Namerasc", "Кладка"}, {"PageN", "7"},
  };
  const auto it = kValues.find(name);
  if (it == kValues.end()) return std::nullopt;
  return it->second;
}

TEST_P(ReportTextExpands, AsTheTemplateSays) {
  EXPECT_EQ(ExpandReportText(GetParam().text, Values), GetParam().expanded);
}

INSTANTIATE_TEST_SUITE_P(
    References, ReportTextExpands,
    testing::Values(ExpandCase{"plain", "Без ссылок", "Без ссылок"},
                    ExpandCase{"variable", "- [PageN] -", "- 7 -"},
                    ExpandCase{"dataset_field_with_blanks", "[ udDSmt.Namerasc ]", "Кладка"},
                    ExpandCase{"unknown_name_prints_nothing", "a[Nobody]b", "ab"},
                    ExpandCase{"non_name_prints_as_is", "[1] [a b] [", "[1] [a b] ["},
                    ExpandCase{"value_expands_known_names", "[Title]", "Смета 5"},
                    ExpandCase{"value_keeps_unknown_and_odd", "[Odd]", "a [b c] [1] [Unknown]"},
                    ExpandCase{"own_reference_stops", "[Self]", "<<<<[Self]>>>>"}),
    [](const testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.name); });

TEST(ReportText, ExpansionIsCapped) {
  const auto doubling = [](std::string_view name) -> std::optional<std::string> {
    if (name == "X") return std::string(30000, 'x') + "[X][X]";
    return std::nullopt;
  };
  EXPECT_EQ(ExpandReportText("[X]", doubling).size(), kMaxExpandedChars);
}

}  // namespace
}  // namespace orven::report
