// Labour summary lines of older exchange documents: the grade code and the
// name of the labour resource they become.

#include <gtest/gtest.h>

#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "calc/engine/rate_item_xml.h"
#include "core/stream/stream.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"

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

namespace orven {
namespace {

struct TRead {
  pugi::xml_document doc;
  TKvRascenka item;
  explicit TRead(const char* xml, const TCurParam* params = nullptr) {
    EXPECT_TRUE(doc.load_string(xml));
    LoadRateItemXml(item, doc.first_child(), params, 0, 0);
  }
  std::vector<std::string> Codes() const {
    std::vector<std::string> out;
    for (const auto& r : item.Resources())
      out.push_back(std::string(r->Obosnov) + "/" + std::to_string(r->ChangeType));
    return out;
  }
};

TEST(RateItemXml, AttributesAndTheirChildren) {
  TRead r(R"(<items Class="POSITION" FUnicode="12" BookType="1" VidZatrat="1" TipRasc="0" FDefinition="41"
                Num="7" Obosnov="Е1-1-1#2" ObosnovPrice="ціна" Name="Бетон" Size="м3">
              <ATTR VolumeUser="2.5" VolumeT="2,5" K1Nk="0.9" Massa="1.2" Sostav="склад" PopravkaOB="П"
                    FGUIDRASC="ABC" FTipGronayaPNR="2" FCalculatedStatus="1" Zakladka="1"/>
              <Price tprAll="10" tprOpt="8" tprTara="1" tprTr="0.5" tprZag="0.25"/>
              <Edinica Edinica0="100" Edinica4="60" Vsego0="250" SummaObTransport="3"/>
            </items>)");
  const TKvRascenka& i = r.item;
  EXPECT_EQ(i.FUnicode, 12);
  EXPECT_EQ(i.VidZatrat, 1);
  EXPECT_EQ(i.Num, 7);
  EXPECT_EQ(i.Obosnov, "Е1-1-1");  // the suffix goes
  EXPECT_EQ(i.DisplayCode, "Е1-1-1");
  EXPECT_EQ(i.VolumeUser, 2.5);
  EXPECT_EQ(i.VolumeT, "2,5");
  EXPECT_EQ(i.Sostav, "склад");
  EXPECT_EQ(i.FGUIDRASC, "ABC");
  EXPECT_EQ(i.FTipGronayaPNR, 2);
  EXPECT_FALSE(i.IsIncluded());
  EXPECT_TRUE(i.Zakladka);
  EXPECT_EQ(i.Price, (TPriceBlock{10, 8, 1, 0.5, 0.25}));
  EXPECT_EQ(i.Edinica[4], 60);
  EXPECT_EQ(i.Vsego[0], 250);
  EXPECT_EQ(i.SummaObTransport, 3);
}

TEST(RateItemXml, SummaryLinesOfOlderWritersBecomeLabourByGrade) {
  TRead r(R"(<items TipRasc="0" Obosnov="Е1-1">
              <FResurse>
                <R Obosnov="1" Norma="10"/><R Obosnov="2" Norma="3.8"/>
                <R Obosnov="3" Norma="1.5"/><R Obosnov="712" Norma="2"/><R Obosnov="6237" Norma="1"/>
                <R Obosnov="999"/>
                <R Obosnov="С111-1#1" TipI="1" Norma="0.5" StatusQ="2" chgObosnov="С111-2#3"/>
              </FResurse>
            </items>)");
  EXPECT_EQ(r.Codes(), (std::vector<std::string>{"ТСО-3-8/0", "3/0", "712/1", "6237/1", "С111-1/2"}));
  EXPECT_EQ(r.item.GetResource(0)->TipR, 12);
  EXPECT_EQ(r.item.GetResource(0)->Norma, 10);
  EXPECT_EQ(r.item.GetResource(4)->ChangedCode, "С111-2");
  EXPECT_EQ(r.item.GetResource(4)->SourceKind, 1);
}

TEST(RateItemXml, AFreightLineWithoutItsResourceTakesItsMassAsDistance) {
  TRead r(R"(<items TipRasc="9" Obosnov="С311-1"><ATTR Massa="35"/></items>)");
  ASSERT_TRUE(r.item.MaterialCalc.has_value());
  TCalckMaterial calc;
  TMemoryStream in(*r.item.MaterialCalc);
  calc.LoadFromStream(in);
  EXPECT_EQ(calc.LocDist, 35);
  EXPECT_TRUE(r.item.HasOwnTransportDistance());
}

TEST(RateItemXml, ALineOfOneResourceTakesItsPricesFromThePriceSet) {
  TCurParam params;
  TKvResursFull cement;
  cement.SetCode("С111-1#5");
  cement.TipR = 1;
  cement.Name = "Цемент";
  cement.PriceR = {120, 100, 0, 10, 10};
  params.Prices.Resources.push_back(cement);
  TRead r(R"(<items TipRasc="1" Obosnov="С111-1#5" Name="стара назва"><ATTR MatVStr="V*2"/></items>)",
          &params);
  EXPECT_EQ(r.item.Name, "Цемент");
  EXPECT_EQ(r.item.Price[tprAll], 120);
  EXPECT_EQ(r.item.MatVStr, "V*2");
  EXPECT_EQ(r.item.Obosnov, "С111-1");
}

TEST(RateItemXml, ALorryLineCarriesNoPriceCoefficients) {
  TRead r(R"(<items TipRasc="3" Obosnov="С311-1"/>)");
  for (const int n : {4, 10, 108}) {
    EXPECT_EQ(r.item.Coefficients.Koef(n), 1.0) << n;
    EXPECT_TRUE(std::as_const(r.item.Coefficients).Item(n).Changed) << n;
  }
}

}  // namespace
}  // namespace orven
