#include "prices/transport/param_mash_perev.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <pugixml.hpp>

#include "core/errors.h"
#include "core/number/locale_state.h"
#include "core/stream/tagged.h"
#include "prices/wages/razriad.h"

namespace orven {
namespace {

std::string Bytes(const TParamMashPerev& r) {
  TMemoryStream s;
  r.SaveToStream(s);
  return s.ToString();
}

TParamMashPerev Lorry() {
  TParamMashPerev r;
  r.SetValue(4, 1000000);
  r.SetValue(6, 2000);
  r.SetValue(29, 30);  // diesel, l per 100 km
  r.SetValue(2, 5);    // trailer mass
  r.SetValue(39, 2.4);
  r.SetValue(44, 12000);
  r.SetValue(45, 6);
  r.SetValue(46, 90000);
  r.SetValue(49, 100);
  r.SetValue(50, 2);
  r.SetValue(17, 3);
  r.SetValue(21, 1.5);
  r.SetEnergyPrices({50, 45.5, 20, 25, 120, 110, 130, 90});
  r.SetValue(9, 100);
  r.Region.FRegion = 80101000;
  r.Region.RegionName = "Київ";
  return r;
}

TEST(ParamMashPerev, FreshRecordCalculated) {
  TParamMashPerev r;
  EXPECT_DOUBLE_EQ(r.KiZ, 1.815);
  r.Calculate();
  EXPECT_DOUBLE_EQ(r.AllAmort, 0);
  EXPECT_DOUBLE_EQ(r.AllNalogi, 0.46);
  EXPECT_DOUBLE_EQ(r.TrudRemont, 0);
  EXPECT_DOUBLE_EQ(r.AllTrud, 1.0);
  EXPECT_DOUBLE_EQ(r.AllZp, 0);
  EXPECT_DOUBLE_EQ(r.KiZ, 1.0815);
  EXPECT_DOUBLE_EQ(r.AllRemont, 0);
  EXPECT_DOUBLE_EQ(r.AllShina, 0);
  EXPECT_DOUBLE_EQ(r.All, 0.46);
}

TEST(ParamMashPerev, DepreciationByMethod) {
  struct Case {
    int method;
    double life, depreciation;
  };
  constexpr Case kCases[] = {{1, 10, 50.00}, {0, 25, 125.00}, {1, 0, 0}};
  for (const auto& c : kCases) {
    TParamMashPerev r;
    r.FTipAmort = c.method;
    r.SetValue(4, 1000000);
    r.SetValue(5, c.life);
    r.SetValue(6, 2000);
    r.Calculate();
    EXPECT_DOUBLE_EQ(r.AllAmort, c.depreciation) << c.method << " " << c.life;
  }
}

TEST(ParamMashPerev, CostPartsAndTheirTotal) {
  TParamMashPerev r = Lorry();
  r.SetValue(16, 0.5);
  r.Calculate();
  const double kiz = 1.0815;
  EXPECT_DOUBLE_EQ(r.MainToplivo, 30);
  EXPECT_NEAR(r.AllEnergo, (30 + 5 * 1.3) * 45.5 * kiz * 0.25, 1e-9);
  EXPECT_NEAR(r.HourUse(2), (30 + 5 * 1.3) * kiz * 0.25, 1e-12);
  EXPECT_NEAR(r.HourUse(1), 5 * 2.0 * kiz * 0.25, 1e-12);  // no norm: no cost, yet an hour use
  EXPECT_DOUBLE_EQ(r.Slot(1).stoim, 0);
  EXPECT_NEAR(r.AllMaslo, 2.4 * 30 / 100 * 120 * kiz * 0.25, 1e-9);
  EXPECT_NEAR(r.TrudRemont, (3.0 / 4000 + 1.5 / 1000) * 25, 1e-12);
  EXPECT_NEAR(r.AllTrud, 0.5 / 7.62 + 1 + r.TrudRemont, 1e-12);
  EXPECT_NEAR(r.AllShina, 12000 * 6 / (90000 * 0.85) * 25, 1e-9);
  EXPECT_DOUBLE_EQ(r.AllRemont, 5.0);
  EXPECT_NEAR(r.AllZp, r.AllTrud * 100, 1e-9);
  EXPECT_NEAR(
      r.All,
      r.AllZp + r.AllEnergo + r.AllShina + r.AllMaslo + r.AllAmort + r.AllNalogi + r.AllRemont + r.AllProch,
      1e-9);
  r.SetValue(13, 8);  // shift equal to preparation: no division
  r.Calculate();
  EXPECT_NEAR(r.AllTrud, 0.5 + 1 + r.TrudRemont, 1e-12);
}

TEST(ParamMashPerev, ExplicitCostMode) {
  TParamMashPerev r = Lorry();
  r.FABSBool = true;
  r.FABSAll = 900;
  r.FABSOzp = 300;
  r.FABSTrud = 2;
  r.Calculate();
  EXPECT_DOUBLE_EQ(r.All, 900);
  EXPECT_DOUBLE_EQ(r.AllZp, 300);
  EXPECT_DOUBLE_EQ(r.AllTrud, 2);
  EXPECT_DOUBLE_EQ(r.AllEnergo, 0);
  EXPECT_DOUBLE_EQ(r.AllNalogi, 0);
}

TEST(ParamMashPerev, SettersAndPrices) {
  TParamMashPerev r;
  for (double bad : {0.99, 8.00001}) {
    r.SetValue(8, bad);
    EXPECT_DOUBLE_EQ(r.Razriad, 3.0);
  }
  r.SetValue(8, 8.0);
  EXPECT_DOUBLE_EQ(r.Razriad, 8.0);
  r.SetValue(36, 1);
  EXPECT_DOUBLE_EQ(r.HW2, 1.3);
  r.SetValue(36, 2);
  EXPECT_DOUBLE_EQ(r.HW2, 0);
  r.HW2 = 4;
  r.SetValue(36, 1);
  EXPECT_DOUBLE_EQ(r.HW2, 0);
  r.SetValue(74, 5);  // П74 is no parameter to set
  EXPECT_DOUBLE_EQ(r.All, 0);
  r.SetValue(71, 9);
  EXPECT_DOUBLE_EQ(r.Slot(8).cena, 9);
  EXPECT_DOUBLE_EQ(r.GetValue(71), 9);
  r.SetEnergyPrices({45.123456, 1, 2, 3, 4, 5, 6, 7});
  EXPECT_DOUBLE_EQ(r.Slot(1).cena, 45.1235);
  EXPECT_DOUBLE_EQ(r.Slot(9).cena, 45.1235);
  EXPECT_DOUBLE_EQ(r.Slot(12).cena, 3);
  TRazriad grades = MakeRazriadGos(0);
  r.SetValue(8, 3.8);
  r.SetDriverWageRate(grades);
  EXPECT_DOUBLE_EQ(r.ZpTarif, 142.73);
}

TEST(ParamMashPerev, StreamAndXmlRoundTrips) {
  TParamMashPerev r = Lorry();
  r.usecoef = 1;
  r.FABSShina = true;
  r.Calculate();
  const std::string bytes = Bytes(r);
  TMemoryStream s(bytes);
  s.SetPosition(0);
  TMemoryStream block;
  ASSERT_EQ(ReadTaggedBlock(s, block), 1);
  EXPECT_EQ(block.Size(), 732);
  TParamMashPerev copy;
  copy.Assign(r);
  EXPECT_EQ(copy.Compare(r), 0);
  EXPECT_EQ(copy.Region.RegionName, "Київ");
  EXPECT_DOUBLE_EQ(copy.HourUse(2), 0);  // hour uses are not stored
  copy.Balans += 1;
  EXPECT_NE(copy.Compare(r), 0);
  EXPECT_EQ(copy.Compare(r), -r.Compare(copy));

  // Values with at most nine decimals come back from XML to the bit.
  r = Lorry();
  r.usecoef = 1;
  r.FABSRemont = true;
  r.KVD = 0;
  pugi::xml_document doc;
  r.SaveToXml(doc.append_child("R"));
  EXPECT_FALSE(doc.child("R").child("PRMAuto").attribute("KVD"));
  TParamMashPerev back;
  back.LoadFromXml(doc.child("R"));
  EXPECT_DOUBLE_EQ(back.KVD, 0);
  back.Region = r.Region;  // the region is not part of the XML form
  EXPECT_EQ(Bytes(back), Bytes(r));
  TParamMashPerev untouched = Lorry();
  untouched.LoadFromXml(doc.child("none"));
  EXPECT_EQ(Bytes(untouched), Bytes(Lorry()));
}

TEST(ParamMashPerev, ShortBlocksAndDamagedRuns) {
  TParamMashPerev r = Lorry();
  TMemoryStream whole;
  r.SaveToStream(whole);
  // Block 1 cut after П6: the rest of the block keeps the defaults.
  TMemoryStream shortRun, b;
  b.WriteValue<std::int32_t>(1);
  for (double v : {3.0, 100.0, 1.0, 0.0, 1000000.0, 25.0, 2000.0}) b.WriteValue(v);
  WriteTaggedBlock(b, shortRun, 1);
  WriteTaggedEndMark(shortRun);
  shortRun.SetPosition(0);
  TParamMashPerev p;
  p.LoadFromStream(shortRun);
  EXPECT_DOUBLE_EQ(p.Balans, 1000000);
  EXPECT_DOUBLE_EQ(p.GodovNalog, 800);
  EXPECT_DOUBLE_EQ(p.PZZ, 1.03);

  const std::string bytes = whole.ToString();
  for (const std::string& cut : {bytes.substr(0, 100), bytes.substr(0, bytes.size() - 1)}) {
    TParamMashPerev kept = Lorry();
    TMemoryStream s(cut);
    EXPECT_THROW(kept.LoadFromStream(s), EReadError);
    EXPECT_EQ(Bytes(kept), Bytes(Lorry()));
  }
}

TEST(ParamMashPerevTexts, LabelsAndValuesByMask) {
  TParamMashPerev v;
  v.Gruzopod = 10;         // П1 "0.0#"
  v.Narabotka = 1750;      // П6 "#,##0"
  v.Balans = 1234567.891;  // П4 "#,##0.00"
  v.IsSamosval = 1;        // П36 "0"
  v.All = 123.456789;      // ВСЕГО "0.00###"
  struct Case {
    int number;
    const char* label;
    const char* value;
  };
  const Case kCases[] = {{1, "П1", "10,0"}, {6, "П6", "1 750"},         {4, "П4", "1 234 567,89"},
                         {36, "П36", "1"},  {74, "ВСЕГО", "123,45679"}, {75, "?", ""},
                         {0, "?", ""}};
  for (const Case& c : kCases) {
    const auto [label, value] = v.GetValueText(c.number);
    EXPECT_EQ(label, c.label) << c.number;
    EXPECT_EQ(value, c.value) << c.number;
  }
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

TEST(ParamMashPerevTexts, CaptionsByMethod) {
  TParamMashPerev r;
  struct Case {
    const char* name;
    int number;
    std::int32_t amort;
    double fuelMethod;
    bool ukrainian;
    const char* caption;
  };
  const Case kCases[] = {
      {"by years", 5, 1, 0, false, "Срок полезного использования, лет"},
      {"by percent", 5, 0, 0, false, "Процент годовой нормы амортизационных отчислений, %"},
      {"by percent, ua", 5, 0, 0, true, "Відсоток годової норми амортизаційних відрахувань, %"},
      {"per hour", 32, 0, 2, false,
       "Норма расхода бензина на 1 час работы дополнительного оборудования, л/час"},
      {"per hour, rounded", 32, 0, 1.6, false,
       "Норма расхода бензина на 1 час работы дополнительного оборудования, л/час"},
      {"per transport work", 32, 0, 1, false,
       "Норма расхода бензина на транспортные работы на 100 т.км, л/100т.км"},
      {"price slot", 66, 0, 0, true, "Бензин, л"},
      {"total", 74, 0, 0, false, "Стоимость эксплуатации маш-часа, грн."},
      {"transport work", 1001, 0, 0, true, "Вартість енергоносіїв на транспортні роботи, грн."},
      {"none", 75, 0, 0, false, ""},
      {"none either", 0, 0, 0, false, ""},
  };
  for (const Case& c : kCases) {
    r.FTipAmort = c.amort;
    r.IsSamosval = c.fuelMethod;
    EXPECT_EQ(r.GetParamCaption(c.number, c.ukrainian), c.caption) << c.name;
  }
}

TEST(ParamMashPerevTexts, FormulaTexts) {
  SetLocaleSeparators(".", ",", ".");
  TParamMashPerev r;
  r.Balans = 1234567.5;
  r.NormaAmort = 25;
  r.Narabotka = 1750;
  EXPECT_EQ(r.GetFormulaText(3), "П3 = П4 * П5 / 100 / П6\nП3 = 1,234,567.5 * 25.00 / 100 / 1,750.0");
  r.FTipAmort = 1;
  r.NormaAmort = 8;
  EXPECT_EQ(r.GetFormulaText(3), "П3 = П4 / (П5 * П6)\nП3 = 1,234,567.5/(8.00 * 1,750.0)");
  r.Calculate();
  EXPECT_EQ(r.GetFormulaText(23),
            "П23 = (1 + (П24 + П25 + П26) / 100) * П27\nП23 = (1 + (0.0 + 5.0 + 0.0) / 100) * 1.03");
  EXPECT_EQ(r.GetFormulaText(1), "");
  EXPECT_EQ(r.GetFormulaText(28), "");
  r.FABSBool = true;
  r.FABSOzp = 120.5;
  r.Calculate();
  EXPECT_EQ(r.GetFormulaText(7), "П7 = 120.50");
  r.FABSBool = false;
  r.Calculate();
  const std::string total = r.GetFormulaText(74);
  EXPECT_EQ(total.substr(0, total.find('\n')), "ВСЕГО = П7 + П22 + П3 + П37 + П43 + П48 + П54 + П59");
  EXPECT_EQ(std::count(total.begin(), total.end(), '+'), 14);
  ResetLocaleSeparators();
}

}  // namespace
}  // namespace orven
