// Labour summary lines of older exchange documents: the grade code and the
// name of the labour resource they become.

#include <gtest/gtest.h>

#include <ostream>
#include <pugixml.hpp>
#include <string>

#include "calc/engine/rate_item_xml.h"

namespace orven {
namespace {

struct GradeCase {
  const char* name;
  const char* resources;  // the FResurse element
  const char* code;
  const char* suffix;  // what the name gains
};
void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.name; }

class SummaryLineGrade : public ::testing::TestWithParam<GradeCase> {};

TEST_P(SummaryLineGrade, GivesTheGradeCodeAndName) {
  const GradeCase& c = GetParam();
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(c.resources));
  std::string name = "Затраты труда";
  EXPECT_EQ(GradeCodeFromSummaryLine(doc.first_child(), "2", name), c.code);
  EXPECT_EQ(name, std::string("Затраты труда") + c.suffix);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryLineGrade,
    ::testing::Values(
        GradeCase{"one_decimal",
                  R"(<FResurse><R Obosnov="1" Norma="10"/><R Obosnov="2" Norma="3.8"/></FResurse>)", "3-8",
                  ""},
        GradeCase{"two_decimals", R"(<FResurse><R Obosnov="2" Norma="3.85"/></FResurse>)", "3-85",
                  " (разряда 3,85)"},
        GradeCase{"zero_in_fraction", R"(<FResurse><R Obosnov="2" Norma="3.05"/></FResurse>)", "3-O5",
                  " (разряда 3,05)"},
        GradeCase{"no_grade_line", R"(<FResurse><R Obosnov="1" Norma="10"/></FResurse>)", "1-0", ""},
        GradeCase{"not_a_number", R"(<FResurse><R Obosnov="2" Norma="x"/></FResurse>)", "0", ""}),
    [](const ::testing::TestParamInfo<GradeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orven
