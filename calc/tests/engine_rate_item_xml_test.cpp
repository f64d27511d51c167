// Labour summary lines of older exchange documents: the grade code and the
// name of the labour resource they become.

#include <gtest/gtest.h>

#include <ostream>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "calc/engine/rate_item_xml.h"
#include "calc/engine/tariff_code.h"
#include "core/stream/stream.h"
#include "model/params/cur_param.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/variant_of_resurses.h"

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

// The tariff ranges compare as text and so hold other summary lines too
// ("11" is the freight tonnage): those make no labour of builders.
TEST(RateItemXml, SummaryLinesInsideTheTextRangesThatNameNoTariffMakeNoLabour) {
  TRead r(R"(<items TipRasc="0" Obosnov="Е1-1">
              <FResurse>
                <R Obosnov="11" Norma="5"/><R Obosnov="12" Norma="2"/><R Obosnov="31" Norma="1"/>
                <R Obosnov="25" Norma="3"/><R Obosnov="120" Norma="4"/>
              </FResurse>
            </items>)");
  EXPECT_EQ(r.Codes(), (std::vector<std::string>{"ТСП1-120/0"}));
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

// The tariff code a labour summary code stands for.
struct TariffCase {
  const char* summary;
  const char* tariff;
};
void PrintTo(const TariffCase& c, std::ostream* os) { *os << c.summary << " -> " << c.tariff; }

class SummaryTariffCode : public ::testing::TestWithParam<TariffCase> {};

TEST_P(SummaryTariffCode, IsTheTablesRow) {
  EXPECT_EQ(TariffCodeOfSummaryLine(GetParam().summary), GetParam().tariff);
}

INSTANTIATE_TEST_SUITE_P(Rows, SummaryTariffCode,
                         ::testing::Values(TariffCase{"109", "ТСП1-109"}, TariffCase{"130", "ТСП1-130"},
                                           TariffCase{"131", "ТСО-"}, TariffCase{"201", "ТСП2-201"},
                                           TariffCase{"254", "ТСП2-254"}, TariffCase{"255", "ТСО-"},
                                           TariffCase{"300", "ТСП3-300"}, TariffCase{"371", "ТСП3-371"},
                                           TariffCase{"28", "ТСП1-109"}, TariffCase{"1.1", "ТС1-"},
                                           TariffCase{"1.32", "ТС32-"}, TariffCase{"1.43", "ТС43-"},
                                           TariffCase{"1.4", "ТСО-"}, TariffCase{"70", "ТС70-"},
                                           TariffCase{"72", "ТС72-"}, TariffCase{"1", "ТСО-"},
                                           TariffCase{"", "ТСО-"}, TariffCase{"1100", "ТСО-"}));

// Every tariff the table gives names a grid the labour pricing knows: a
// row that named no grid would price its labour as a builder's.
TEST(SummaryTariffCode, EveryRowNamesAKnownGrid) {
  std::vector<std::string> codes = {"28", "70", "72"};
  for (int n = 0; n <= 400; ++n) codes.push_back(std::to_string(n));
  for (int n = 0; n <= 50; ++n) codes.push_back("1." + std::to_string(n));
  int listed = 0;
  for (const std::string& c : codes) {
    const std::string tariff = TariffCodeOfSummaryLine(c);
    if (tariff == "ТСО-") continue;
    ++listed;
    const std::string full = tariff.ends_with('-') ? tariff + "3-8" : tariff;
    EXPECT_NE(ParseTariffCode(full, 0).Kind, 1) << c << " -> " << full;
  }
  EXPECT_GT(listed, 150);
}

// Labour summary lines of older writers become labour of the grid their
// code names, at the grade of their average-grade line.
struct SummaryLineCase {
  const char* name;
  const char* resources;
  const char* code;
};
void PrintTo(const SummaryLineCase& c, std::ostream* os) { *os << c.name; }

class SummaryLineResource : public ::testing::TestWithParam<SummaryLineCase> {};

TEST_P(SummaryLineResource, TakesItsGridAndGrade) {
  const SummaryLineCase& c = GetParam();
  const std::string xml =
      std::string(R"(<items TipRasc="0" Obosnov="Е1-1"><FResurse>)") + c.resources + "</FResurse></items>";
  TRead r(xml.c_str());
  ASSERT_EQ(r.item.ResourceCount(), 1);
  EXPECT_EQ(std::string(r.item.GetResource(0)->Obosnov), c.code);
  EXPECT_EQ(r.item.GetResource(0)->TipR, 12);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryLineResource,
    ::testing::Values(
        SummaryLineCase{"builders", R"(<R Obosnov="1" Norma="8"/><R Obosnov="2" Norma="3.8"/>)", "ТСО-3-8"},
        SummaryLineCase{"grid_of_1_1", R"(<R Obosnov="1.1" Norma="8"/><R Obosnov="2.1" Norma="4.2"/>)",
                        "ТС1-4-2"},
        SummaryLineCase{"grid_of_1_41", R"(<R Obosnov="1.41" Norma="8"/><R Obosnov="2.41" Norma="3.5"/>)",
                        "ТС41-3-5"},
        SummaryLineCase{"unlisted_1_4", R"(<R Obosnov="1.4" Norma="8"/><R Obosnov="2.4" Norma="3.8"/>)",
                        "ТСО-3-8"},
        SummaryLineCase{"machinists_70", R"(<R Obosnov="70" Norma="8"/><R Obosnov="71" Norma="5.5"/>)",
                        "ТС70-5-5"},
        SummaryLineCase{"machinists_72", R"(<R Obosnov="72" Norma="8"/><R Obosnov="73" Norma="4"/>)",
                        "ТС72-4"},
        SummaryLineCase{"commissioning_115", R"(<R Obosnov="115" Norma="8"/>)", "ТСП1-115"},
        SummaryLineCase{"repair_250", R"(<R Obosnov="250" Norma="8"/>)", "ТСП2-250"},
        SummaryLineCase{"hydro_371", R"(<R Obosnov="371" Norma="8"/>)", "ТСП3-371"},
        SummaryLineCase{"staff_28", R"(<R Obosnov="28" Norma="8"/>)", "ТСП1-109"}),
    [](const ::testing::TestParamInfo<SummaryLineCase>& info) { return std::string(info.param.name); });

// An equipment line's transport (24) and procurement (27) coefficients
// follow its material calculation unless something else gives them.
struct EquipmentCase {
  const char* name;
  double transport;  // tprTr of the line
  const char* ownTransportFormula;
  const char* ownProcurementFormula;
  bool ownDistance;
  bool sets24;
  double coef24;
  const char* text24;
  bool sets27;
};
void PrintTo(const EquipmentCase& c, std::ostream* os) { *os << c.name; }

class EquipmentLineCoefficients : public ::testing::TestWithParam<EquipmentCase> {};

TEST_P(EquipmentLineCoefficients, FollowItsMaterialCalculation) {
  const EquipmentCase& c = GetParam();
  TCalckMaterial calc;
  calc.NormaTransOb = 2.5;
  calc.NormaZagotOb = 1.2;
  calc.Calc1 = c.ownTransportFormula;
  calc.Calc2 = c.ownProcurementFormula;
  TMemoryStream run;
  calc.SaveToStream(run);
  TKvResursFull pump;
  pump.SetCode("ОБ1-1");
  pump.TipR = 4;
  pump.PriceR = {500, 480, 0, c.transport, 20};
  pump.HasMaterial = true;
  pump.MaterialStored = run.ToString();
  pump.SetOwnDistance(c.ownDistance);
  TCurParam params;
  params.Prices.Resources.push_back(pump);
  TRead r(R"(<items TipRasc="4" Obosnov="ОБ1-1"/>)", &params);
  const THProperties& k = std::as_const(r.item.Coefficients);
  EXPECT_EQ(k.Item(24).Changed, c.sets24);
  if (c.sets24) {
    EXPECT_EQ(k.Koef(24), c.coef24);
    EXPECT_EQ(k.Item(24).ValueText, c.text24);
    EXPECT_TRUE(k.Item(25).Changed);
    EXPECT_EQ(k.Item(25).ValueText, "0.0");
  }
  EXPECT_EQ(k.Item(27).Changed, c.sets27);
  if (c.sets27) {
    EXPECT_EQ(k.Koef(27), 1.2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EquipmentLineCoefficients,
    ::testing::Values(EquipmentCase{"norms", 12, "", "", false, true, 2.5, "2.5", true},
                      EquipmentCase{"no_transport_price", 0, "", "", false, true, 0, "0.0", true},
                      EquipmentCase{"own_transport_formula", 12, "10", "", false, false, 0, "", true},
                      EquipmentCase{"own_distance", 12, "", "", true, false, 0, "", true},
                      EquipmentCase{"own_procurement_formula", 12, "", "3", false, true, 2.5, "2.5", false}),
    [](const ::testing::TestParamInfo<EquipmentCase>& info) { return std::string(info.param.name); });

TEST(RateItemXml, ALinePricedByVariantsKeepsTheirAveragedPriceToKopecks) {
  TCalckMaterialServices services;
  AddPriceVariantServices(services);
  TCalckMaterialServicesScope scope(services);
  TVariantOfResurses variants;
  variants.SetActive(true);
  TItemTMC source;
  source.Volume = 3;
  variants.AddVariant(source, false, 0);
  std::array<double, 12> prices{};
  for (std::size_t i = 0; i < prices.size(); ++i) prices[i] = 10.0 + static_cast<double>(i) + 0.12345;
  variants.Price.SetValues(prices);
  TCalckMaterial calc;
  StoreVariants(calc, variants);
  ASSERT_TRUE(calc.HasPriceVariants());
  TMemoryStream run;
  calc.SaveToStream(run);
  TKvResursFull brick;
  brick.SetCode("С111-3");
  brick.TipR = 1;
  brick.HasMaterial = true;
  brick.MaterialStored = run.ToString();
  TCurParam params;
  params.Prices.Resources.push_back(brick);
  TRead r(R"(<items TipRasc="1" Obosnov="С111-3"/>)", &params);
  ASSERT_TRUE(r.item.MaterialCalc.has_value());
  TCalckMaterial read;
  TMemoryStream in(*r.item.MaterialCalc);
  read.LoadFromStream(in);
  const std::array<double, 12> rounded = VariantsOf(read).Price.Values();
  for (std::size_t i = 0; i < rounded.size(); ++i)
    EXPECT_DOUBLE_EQ(rounded[i], 10.0 + static_cast<double>(i) + 0.12) << i;
}

}  // namespace
}  // namespace orven
