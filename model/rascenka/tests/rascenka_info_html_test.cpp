// The rate item's information panel.

#include "model/rascenka/rascenka_info_html.h"

#include <gtest/gtest.h>

#include <string>

namespace orven {
namespace {

bool Has(const std::string& html, const std::string& part) { return html.find(part) != std::string::npos; }

int Count(const std::string& html, const std::string& part) {
  int n = 0;
  for (std::size_t p = html.find(part); p != std::string::npos; p = html.find(part, p + 1)) ++n;
  return n;
}

void MakeWork(TKvRascenka& item) {
  item.Obosnov = "Е1-1-1";
  item.Size = "100 м3";
  item.Region.RegionName = "Київ";
  item.Edinica[costrow::Direct] = 10;
  item.UnitCost[costrow::Direct] = 10;
}

TEST(RascenkaInfoHtml, NoCostKindsGiveABlank) {
  TKvRascenka item;
  for (std::uint8_t kind : {kRascNoCost, kRascRemovedOutright}) {
    item.TipRasc = kind;
    EXPECT_EQ(BuildInfoPanel(item, 500, {}, false), "&nbsp;");
  }
}

TEST(RascenkaInfoHtml, WidthPlaceholder) {
  TKvRascenka item;
  MakeWork(item);
  EXPECT_TRUE(Has(BuildInfoPanel(item, 0, {}, true), R"(<table border="0" width="98%" )"));
  EXPECT_TRUE(Has(BuildInfoPanel(item, 640, {}, true), R"(<table border="0" width="640" )"));
  EXPECT_FALSE(Has(BuildInfoPanel(item, 640, {}, false), "$$$"));
  EXPECT_FALSE(Has(BuildInfoPanel(item, 640, {}, true), "<caption"));
}

TEST(RascenkaInfoHtml, HeadRowsAndLinks) {
  TKvRascenka item;
  MakeWork(item);
  item.FDefinition = -1;
  const std::string html = BuildInfoHtml(item, {}, true);
  EXPECT_TRUE(Has(html, "не определён&nbsp;&nbsp;<a href=\"NVDR\"><Редактировать></a>"));
  EXPECT_TRUE(Has(html, "Строительные работы&nbsp;&nbsp;<a href=\"NVDZ\">"));
  EXPECT_TRUE(Has(html, R"(Е1-1-1&nbsp;&nbsp;<a href="NSMT"><Найти в СНБ></a>)"));
  EXPECT_TRUE(html.ends_with("</table>&nbsp;<BR>"));
  TRateInfoContext ua;
  ua.ukrainianInterface = true;
  ua.overheadMethod = 200;
  const std::string uaHtml = BuildInfoHtml(item, ua, true);
  EXPECT_TRUE(Has(uaHtml, "<Знайти в КНБ>"));
  EXPECT_FALSE(Has(uaHtml, "NVDR"));
  item.TipRasc = kRascSpecial;
  EXPECT_FALSE(Has(BuildInfoHtml(item, {}, true), "href=\"NSMT\""));
}

TEST(RascenkaInfoHtml, CatalogLinkByName) {
  TKvRascenka item;
  MakeWork(item);
  EXPECT_TRUE(Has(BuildInfoHtml(item, {}, false), R"(<a href="NSMT">Київ</a>)"));
  item.Region.RegionName = "https://prices.example/<x>";
  const std::string html = BuildInfoHtml(item, {}, false);
  EXPECT_TRUE(Has(html, R"(<a href="NSMTHTP">https://prices.example/&lt;x&gt;</a>)")) << html;
}

TEST(RascenkaInfoHtml, DataTextsAreEscaped) {
  TKvRascenka item;
  MakeWork(item);
  item.Obosnov = "<b>Е1</b>";
  item.Size = "м<sup>3</sup>";
  TRateInfoContext c;
  c.workKindName = [](const TKvRascenka&) { return std::string("<img src=x>"); };
  c.remark = [](const TKvRascenka&) { return std::string("\"quoted\" & <i>"); };
  c.normComment = [](const TKvRascenka&) { return std::string("<script>"); };
  const std::string html = BuildInfoHtml(item, c, false);
  for (const char* raw : {"<b>", "<sup>", "<img", "<i>", "<script>"}) EXPECT_FALSE(Has(html, raw)) << raw;
  EXPECT_TRUE(Has(html, "&lt;img src=x&gt;"));
  EXPECT_TRUE(Has(html, "<BR>&quot;quoted&quot; &amp; &lt;i&gt;"));
  EXPECT_TRUE(Has(html, ",&nbsp;&nbsp;&nbsp; &lt;script&gt;"));
}

TEST(RascenkaInfoHtml, OneRowOrTwoWithCoefficients) {
  TKvRascenka item;
  MakeWork(item);
  EXPECT_EQ(Count(BuildInfoHtml(item, {}, false), "С учётом коэффициентов"), 0);
  item.UnitCost[costrow::Direct] = 12;
  const std::string html = BuildInfoHtml(item, {}, false);
  EXPECT_EQ(Count(html, "С учётом коэффициентов"), 1);
  EXPECT_TRUE(Has(html, "<td align=left >&nbsp;С учётом коэффициентов</td>"));
}

TEST(RascenkaInfoHtml, OverheadHeadByMethod) {
  TKvRascenka item;
  MakeWork(item);
  item.Coefficients.Item(153).Value = 12.5;
  TRateInfoContext c;
  c.overheadMethod = 200;
  std::string html = BuildInfoHtml(item, c, false);
  EXPECT_TRUE(Has(html, ">ОПР</td>"));
  EXPECT_FALSE(Has(html, "Общепроизводственные расходы"));
  EXPECT_TRUE(Has(html, "%</td>"));
  c.ukrainianInterface = true;
  EXPECT_TRUE(Has(BuildInfoHtml(item, c, false), ">ЗВВ</td>"));
  c.overheadMethod = 0;
  html = BuildInfoHtml(item, c, false);
  EXPECT_TRUE(Has(html, "Общепроизводственные расходы"));
  EXPECT_TRUE(Has(html, "K1 = "));
}

TEST(RascenkaInfoHtml, MaterialAndEquipmentTables) {
  TKvRascenka material;
  MakeWork(material);
  material.TipRasc = kRascMaterial;
  material.Price[tprAll] = 120;
  std::string html = BuildInfoHtml(material, {}, false);
  EXPECT_TRUE(Has(html, ">Возврат</td>"));
  EXPECT_TRUE(Has(html, ">Отпускная цена</td>"));
  material.FVozvratMateriala = 1;
  EXPECT_TRUE(Has(BuildInfoHtml(material, {}, false), ">(10"));

  TKvRascenka equipment;
  MakeWork(equipment);
  equipment.TipRasc = kRascEquipment;
  TRateInfoContext c;
  c.priceBuildUp = [](const TKvRascenka&, double factor) -> std::optional<TRatePriceBuildUp> {
    TRatePriceBuildUp b;
    b.Total = 100 * factor;
    return b;
  };
  equipment.Coefficients.Item(155).Value = 1.5;
  html = BuildInfoHtml(equipment, c, false);
  EXPECT_FALSE(Has(html, ">Возврат</td>"));
  EXPECT_EQ(Count(html, "С учётом коэффициентов"), 1);
}

}  // namespace
}  // namespace orven
