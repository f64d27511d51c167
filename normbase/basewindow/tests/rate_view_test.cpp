// The rate view of the normative-base window: resource rows and the unit
// cost page.

#include "normbase/basewindow/rate_view.h"

#include <gtest/gtest.h>

#include <string>

#include "normbase/rate/ib_rascenka.h"

namespace orven {
namespace {

TIBResurs Resource(std::string code, std::uint8_t type, std::uint8_t kind, double quantity,
                   std::string text = {}) {
  TIBResurs r;
  r.code = std::move(code);
  r.type = type;
  r.resource_class = kind;
  r.quantity = quantity;
  r.name = "<root><ru value=\"Имя\"/><ua value=\"Ім'я\"/></root>";
  r.unit = "т";
  r.text = std::move(text);
  return r;
}

TEST(RateView, ResourceRowsByClassAndKind) {
  TIBRascenka rate;
  rate.Items() = {Resource("1", kResBuiltin, 1, 2.5), Resource("2-1", kResFromBase, 1, 0),
                  Resource("3-1", kResFromBase, 2, 0.125), Resource("4-1", kResOwn, 12, 1),
                  Resource("5", kResOwnText, 1, 0, "см. проект")};
  struct Expect {
    std::string code, norm;
    TResourceColour colour;
  };
  const Expect expected[] = {
      {"1", "2,5", TResourceColour::kMaterials},
      {"2-1", "По проекту", TResourceColour::kLabour},
      {"3-1", "0,125", TResourceColour::kMachines},
      {"4-1\n(по проекту)", "1,0", TResourceColour::kHighlight},
      {"5", "см. проект", TResourceColour::kMaterials},
  };
  const auto rows = ResourceRows(rate, 0, false);
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i].code, expected[i].code);
    EXPECT_EQ(rows[i].norm, expected[i].norm);
    EXPECT_EQ(rows[i].colour, expected[i].colour);
  }
  EXPECT_EQ(rows[0].name, "Имя");
  EXPECT_EQ(ResourceRows(rate, 1, true)[3].code, "4-1");
  EXPECT_EQ(ResourceRows(rate, 1, true)[0].name, "Ім'я");
}

TEST(RateView, UnitCostPage) {
  TUnitCostResults r;
  r.directCost = 1234.5;
  r.overhead = 10;
  r.overheadWages = 4;
  r.overheadLabour = 0.25;
  TUnitCostPage p;
  p.meter = "100 м3 <грунта>";
  p.materialsText = "Ціни & Co";
  const std::string html = UnitCostHtml(r, p);
  EXPECT_NE(html.find("Измеритель: 100 м3 &lt;грунта&gt;"), std::string::npos) << html;
  EXPECT_NE(html.find("Ціни &amp; Co"), std::string::npos);
  EXPECT_EQ(html.find("K ="), std::string::npos);
  EXPECT_NE(html.find("Затраты труда</td>"), std::string::npos);
  EXPECT_NE(html.find("href=\"V2\""), std::string::npos);
  EXPECT_EQ(html.find("VPP"), std::string::npos);
  // Pricing method 2: the overhead table has only "Всего".
  p.pricingMethod = 2;
  p.materialsFactor = 1.2;
  p.projectNumber = "17";
  r.massText = "1.5 т";
  const std::string m2 = UnitCostHtml(r, p);
  const auto overhead = m2.find("Общепроизводственные расходы");
  ASSERT_NE(overhead, std::string::npos);
  const auto tableEnd = m2.find("</table>", overhead);
  EXPECT_EQ(m2.substr(overhead, tableEnd - overhead).find("Заработная плата"), std::string::npos);
  EXPECT_NE(m2.find("K = 1,2"), std::string::npos);
  EXPECT_NE(m2.find("href=\"VPP\""), std::string::npos);
  EXPECT_NE(m2.find("Масса оборудования 1.5 т"), std::string::npos);
  EXPECT_EQ(m2.find("Измеритель"), std::string::npos);
}

}  // namespace
}  // namespace orven
