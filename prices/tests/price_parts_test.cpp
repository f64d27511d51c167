#include "prices/params/price_parts.h"

#include <gtest/gtest.h>

#include "core/ids/stream_helpers.h"
#include "core/number/rounding.h"
#include "core/stream/stream.h"
#include "model/records/calck_material.h"
#include "prices/resources/params_pricing.h"
#include "prices/transport/stoim_perevoz.h"
#include "prices/wages/wage_editions.h"

namespace orven {
namespace {

// Installs the real parts for one test; the previous ones come back after it.
class PriceParts : public ::testing::Test {
 private:
  TCurParamPartFactory parts_ = PricePartFactory();
  TCurParamPartsScope partsScope_{parts_};
  TCalckMaterialServices material_ = MaterialPriceServices();
  TCalckMaterialServicesScope materialScope_{material_};
};

std::string Stored(const TCurParam& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return s.ToString();
}

TTransGrup Group(int nomer) {
  TTransGrup g;
  g.Nomer = nomer;
  g.Name = "Кирпич";
  g.V1 = 10;
  g.V7 = 22;
  g.Tara = 0.5;
  g.CopyBaseColumns();  // as every reader leaves a group
  return g;
}

// A machine's wage part is renewed from the project's own grade tables, and
// its С226 / С227 coefficients are the project's.
TEST_F(PriceParts, MachinePricingTakesTheProjectsGradesAndCoefficients) {
  TCurParam params;
  params.DefMashinGora26 = 1.2;
  params.DefMashinGora27 = 1.3;
  params.PricingMethod = 2;
  params.Prices.EnergosM[2] = 4.5;
  const TMachinePricing p = MachinePricingOf(params);
  ASSERT_EQ(p.Grades, GradesOf(params));
  EXPECT_DOUBLE_EQ(p.Class1Coefficient, 1.2);
  EXPECT_DOUBLE_EQ(p.Class2Coefficient, 1.3);
  EXPECT_EQ(p.PricingMethod, 2);
  EXPECT_DOUBLE_EQ(p.EnergyPrices[2], 4.5);

  TKvResursFull r;
  r.TipR = 2;
  r.SetCode("С1-1");
  r.PriceR = {500, 500, 200, 1.5, 4};
  RecalcMachinistWages(r, p, 1, 1, 1);
  const double rate = GradesOf(params)->RateForGrade(kMachinistWageTable, 4);
  ASSERT_GT(rate, 0);
  EXPECT_DOUBLE_EQ(r.PriceR[tprTara], RoundToDecimals(2, 1.5 * rate));
  EXPECT_DOUBLE_EQ(r.PriceR[tprAll], RoundToDecimals(2, 300 + r.PriceR[tprTara]));
}

TEST_F(PriceParts, NewParametersStartFromTheNewestEdition) {
  const TCurParam p;
  ASSERT_NE(GradesOf(p), nullptr);
  EXPECT_EQ(GradesOf(p)->Edition, 44);
  EXPECT_DOUBLE_EQ(GradesOf(p)->RateForGrade(1, 3.8), 142.73);
  ASSERT_NE(TariffsOf(p), nullptr);
  EXPECT_NE(PriceServicesOf(p), nullptr);
}

TEST_F(PriceParts, StoredFormRoundTripsToTheSameBytes) {
  TCurParam p;
  GradesOf(p)->LoadStandardGrid(29, "");
  GradesOf(p)->GridVerho.ApplyAverageWage(false, 15000, 3.8, 166);
  TariffsOf(p)->Edition = 20;
  TariffsOf(p)->Comment = "демо";
  TariffsOf(p)->Groups = {Group(1), Group(53)};
  const std::string bytes = Stored(p);

  TMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  s.SetPosition(0);
  TCurParam back;
  back.LoadFromStream(s);
  EXPECT_TRUE(GradesOf(back)->Equals(*GradesOf(p)));
  EXPECT_TRUE(TCurParam::SameGradeTables(back, p));
  EXPECT_TRUE(TariffsOf(back)->IsEqual(*TariffsOf(p)));
  EXPECT_EQ(Stored(back), bytes);
  EXPECT_TRUE(back.GradesXml.empty());
  EXPECT_TRUE(back.TariffXml.empty());
}

TEST_F(PriceParts, CopiesAreIndependent) {
  TCurParam p;
  TariffsOf(p)->Groups = {Group(1)};
  TCurParam copy;
  copy.Assign(p, false);
  EXPECT_TRUE(TCurParam::SameGradeTables(copy, p));
  GradesOf(copy)->GridBase.ApplyAverageWage(true, 1000, 3.8, 100);
  TariffsOf(copy)->Groups.clear();
  EXPECT_FALSE(TCurParam::SameGradeTables(copy, p));
  EXPECT_EQ(TariffsOf(p)->Groups.size(), 1u);
  // The copy's services read the copy's tariffs.
  EXPECT_DOUBLE_EQ(PriceServicesOf(copy)->CarriageFeeForDistance(1, 5), 0);
  EXPECT_GT(PriceServicesOf(p)->CarriageFeeForDistance(1, 5), 0);
}

TEST_F(PriceParts, MaterialsCompareTheirTransportCostsByWhatCounts) {
  TStoimPerevoz a;
  a.DistCommon = 20;
  TStoimPerevoz b = a;
  b.KolGruza = 7;  // the quantity takes no part
  const auto stored = [](const TStoimPerevoz& t) {
    TMemoryStream s;
    t.SaveToStream(s);
    return s.ToString();
  };
  const auto& compare = CalckMaterialServices().CompareTransportModels;
  ASSERT_TRUE(compare);
  EXPECT_EQ(compare(stored(a), stored(b)), 0);
  b.DistCommon = 30;
  EXPECT_LT(compare(stored(a), stored(b)), 0);
}

TEST_F(PriceParts, ABadNumberLeavesTheGridsWhole) {
  TCurParam p;
  const _uTCollectionRaz before = *GradesOf(p);
  pugi::xml_document doc;
  pugi::xml_node sostav = doc.append_child("SOSTAV");
  pugi::xml_node tarifs = sostav.append_child("TARIFS");
  tarifs.append_attribute("StvolK").set_value("1.5");
  tarifs.append_attribute("MPODZ1").set_value("x");
  EXPECT_ANY_THROW(p.ReadGradesXml(sostav, 0));
  EXPECT_TRUE(GradesOf(p)->Equals(before));
}

}  // namespace
}  // namespace orven
