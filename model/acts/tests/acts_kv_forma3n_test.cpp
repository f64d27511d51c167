#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/errors.h"
#include "model/acts/kv_forma3n.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

using TLines = VipolRecN1::TLines;

TDateTime At(int y, int m, int d, int hh = 0, int nn = 0, int ss = 0) {
  return ComposeDateTime(EncodeDate(y, m, d), EncodeTime(hh, nn, ss, 0));
}

VipolRecN1 Act(const std::string& guid, const std::string& name, const std::string& num, TDateTime date) {
  VipolRecN1 a;
  a.GUID = guid;
  a.ActName = name;
  a.ActNum = num;
  a.DATUS = date;
  return a;
}

double& Line(TLines& a, int n) { return a[static_cast<std::size_t>(n - 1)]; }
double Line(const TLines& a, int n) { return a[static_cast<std::size_t>(n - 1)]; }

// ---- Calculate ---------------------------------------------------------------

TEST(Forma3Calculate, EveryAdditionIntoTheTotalIsRounded) {
  TKvForma3N c;
  for (double v : {100.004, 200.004}) {
    VipolRecN1 a = Act("A" + std::to_string(c.VIPACTS.size()), "", "", At(2024, 3, 1));
    Line(a.curmonth, 3) = v;
    Line(a.curmonth, 4) = v * 0.2;  // 20.0008, 40.0008
    Line(a.predmonth, 3) = 10;
    Line(a.predYear, 3) = 1;
    Line(a.Obcurmonth, 3) = 5.555;
    c.VIPACTS.push_back(a);
  }
  c.Calculate(2, 2);
  const VipolRecN1& t = c.VSEGOV;
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.curmonth, 3), 300.00);  // not 300.01
  // Line 5 of the total is the rounded sum of the acts' own lines 5.
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[0].curmonth, 5), 120.0);
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[1].curmonth, 5), 240.0);
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.curmonth, 5), 360.0);
  // Acts: lines 12-14 derived; cumulative arrays from their own periods.
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[0].curmonth, 12), 100.004);
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[0].fullYear, 3), 111.0);
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[0].FullMonth, 3), 110.0);
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[0].ObfullYear, 3), 5.56);
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[0].ObFullMonth, 5), 5.56);
  EXPECT_DOUBLE_EQ(Line(t.Obcurmonth, 3), 11.12);
  // The total's cumulative arrays come from the total's own earlier lines
  // (none here), not from the acts'.
  EXPECT_DOUBLE_EQ(Line(t.fullYear, 3), 300.0);
  EXPECT_DOUBLE_EQ(Line(t.FullMonth, 14), 360.0);
  EXPECT_DOUBLE_EQ(t.KOplateWithAvansW, 360.0);
  EXPECT_DOUBLE_EQ(t.KOplateNDSC, 60.0);
  EXPECT_TRUE(c.VIPACTS[0].HasFigures());
}

TEST(Forma3Calculate, WithoutActsTheTotalKeepsItsCurrentLines) {
  TKvForma3N c;
  Line(c.VSEGOV.curmonth, 3) = 50.123;
  Line(c.VSEGOV.predYear, 3) = 1000;
  Line(c.VSEGOV.predmonth, 3) = 100;
  Line(c.VSEGOV.Obcurmonth, 6) = -1.23456;
  Line(c.VSEGOV.Obpredmonth, 6) = -1;
  c.VSEGOV.KOplateNDSY = 9;
  c.Calculate(2, 1);
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.curmonth, 3), 50.123);
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.fullYear, 3), 1150.1);  // work digits 1
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.FullMonth, 3), 150.1);
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.ObFullMonth, 6), -2.2346);  // lines 6-8: four decimals
  EXPECT_DOUBLE_EQ(c.VSEGOV.KOplateNDSY, 0);
}

// ---- Earlier certificates -------------------------------------------------------

TKvForma3N Earlier() {
  TKvForma3N e;
  VipolRecN1 a = Act("A1", "Акт 1", "1", At(2024, 2, 10));
  Line(a.curmonth, 3) = 100;
  Line(a.curmonth, 4) = 20;
  Line(a.curmonth, 5) = 120;
  Line(a.Obcurmonth, 3) = 10.004;
  e.VIPACTS.push_back(a);
  Line(e.VSEGOV.curmonth, 3) = 100;
  Line(e.VSEGOV.curmonth, 5) = 120;
  e.VSEGOV.KOplateNDSC = 20;
  return e;
}

TEST(Forma3Earlier, SameYearGoesIntoPredmonth) {
  TKvForma3N c;
  TKvForma3N e = Earlier();
  c.AddEarlierCertificate(e, 2, 2024, true);
  ASSERT_EQ(c.VIPACTS.size(), 1u);
  const VipolRecN1& a = c.VIPACTS[0];
  EXPECT_TRUE(a.Calculated);
  EXPECT_EQ(a.ActName, "Акт 1");
  EXPECT_EQ(a.DATUS, At(2024, 2, 10));
  EXPECT_DOUBLE_EQ(Line(a.predmonth, 3), 100);
  EXPECT_DOUBLE_EQ(Line(a.predmonth, 14), 120);    // lines 12-14 took 3-5
  EXPECT_DOUBLE_EQ(Line(a.Obpredmonth, 3), 10.0);  // rounded to the work digits
  EXPECT_DOUBLE_EQ(Line(a.predYear, 3), 0);
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.predmonth, 14), 120);
  EXPECT_DOUBLE_EQ(c.VSEGOV.KOplateNDSPM, 20);
  EXPECT_DOUBLE_EQ(c.VSEGOV.KOplateNDSPY, 0);
  EXPECT_DOUBLE_EQ(Line(e.VIPACTS[0].curmonth, 12), 100);  // the earlier one is changed
  EXPECT_FALSE(c.flNotUsePokaz);
}

TEST(Forma3Earlier, OtherYearGoesIntoPredYearAndMergesByGuid) {
  TKvForma3N c;
  c.VIPACTS.push_back(Act("A1", "Акт 1", "1", At(2025, 1, 5)));
  Line(c.VIPACTS[0].predYear, 3) = 1;
  TKvForma3N e = Earlier();
  e.VSEGOV.PokazDNS7 = 0.14;
  c.AddEarlierCertificate(e, 2, 2025, false);
  ASSERT_EQ(c.VIPACTS.size(), 1u);
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[0].predYear, 3), 101);
  EXPECT_DOUBLE_EQ(Line(c.VIPACTS[0].predmonth, 3), 0);
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.predYear, 5), 120);
  EXPECT_DOUBLE_EQ(Line(c.VSEGOV.predmonth, 5), 0);
  EXPECT_DOUBLE_EQ(c.VSEGOV.KOplateNDSPY, 20);
  EXPECT_DOUBLE_EQ(c.VSEGOV.KOplateNDSPM, 0);
  EXPECT_TRUE(c.flNotUsePokaz);
}

TEST(Forma3Earlier, PreliminaryActsByTheirYear) {
  struct Case {
    int actYear;
    bool sameYear;
    double predYear, predmonth;
  };
  const Case cases[] = {{2024, true, 1, 2}, {2023, true, 3, 0}, {2024, false, 3, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.actYear) + (k.sameYear ? " same" : " other"));
    TKvForma3N c;
    TKvForma3N e;
    VipolRecN1 p = Act("P", "", "", At(k.actYear, 6, 1));
    p.Haspredvar = true;
    Line(p.predYear, 1) = 1;
    Line(p.predmonth, 1) = 2;
    Line(p.Obpredmonth, 2) = 4;
    e.VIPACTS.push_back(p);
    c.AddEarlierCertificate(e, 2, 2024, k.sameYear);
    EXPECT_TRUE(c.VIPACTS.empty());
    EXPECT_DOUBLE_EQ(Line(c.VSEGOV.predYear, 1), k.predYear);
    EXPECT_DOUBLE_EQ(Line(c.VSEGOV.predmonth, 1), k.predmonth);
    EXPECT_DOUBLE_EQ(Line(c.VSEGOV.Obpredmonth, 2), k.predmonth == 0 ? 0 : 4);
    EXPECT_DOUBLE_EQ(Line(c.VSEGOV.Obpredyear, 2), k.predmonth == 0 ? 4 : 0);
  }
}

// ---- Acts and resets ---------------------------------------------------------------

TEST(Forma3Acts, IndexSortAndReset) {
  TKvForma3N c;
  c.VIPACTS.push_back(Act("g-2", "beta", "2", 0));
  c.VIPACTS.push_back(Act("g-1", "Alpha", "10", 0));
  c.VIPACTS.push_back(Act("g-3", "ALPHA", "1", 0));
  c.VIPACTS.push_back(Act("g-4", "Альфа", "1", 0));
  EXPECT_EQ(c.IndexOfAct("g-1"), 1);
  EXPECT_EQ(c.IndexOfAct("G-1"), -1);
  EXPECT_EQ(c.IndexOfAct("  "), -1);
  c.SortActs();
  std::vector<std::string> order;
  for (const VipolRecN1& a : c.VIPACTS) order.push_back(a.GUID);
  // "1" < "10" within the same name; Cyrillic after Latin by code.
  EXPECT_EQ(order, (std::vector<std::string>{"g-3", "g-1", "g-2", "g-4"}));

  for (VipolRecN1& a : c.VIPACTS) {
    a.Calculated = true;
    Line(a.curmonth, 1) = 1;
    Line(a.predYear, 1) = 2;
    Line(a.Obcurmonth, 1) = 3;
  }
  c.ExcelColontitul = "x";
  c.Rootes_Options_DataAndMesto = "Київ";
  c.NameValutu = "$";
  c.VSEGOV.AvansValue = 5;
  Line(c.VSEGOV.predYear, 2) = 7;
  c.flNotUsePokaz = true;
  c.ResetFigures(false, "g-2");
  EXPECT_FALSE(c.VIPACTS[2].Calculated);
  EXPECT_EQ(Line(c.VIPACTS[2].curmonth, 1), 0);
  EXPECT_EQ(Line(c.VIPACTS[2].predYear, 1), 2);
  EXPECT_EQ(Line(c.VIPACTS[2].Obcurmonth, 1), 3);  // equipment of acts untouched
  EXPECT_TRUE(c.VIPACTS[0].Calculated);
  EXPECT_TRUE(c.ExcelColontitul.empty());
  EXPECT_TRUE(c.Rootes_Options_DataAndMesto.empty());
  EXPECT_EQ(c.NameValutu, "$");
  EXPECT_EQ(c.VSEGOV.AvansValue, 0);
  EXPECT_EQ(Line(c.VSEGOV.predYear, 2), 7);
  EXPECT_FALSE(c.flNotUsePokaz);
  c.ResetFigures(true, "missing");
  EXPECT_TRUE(c.VIPACTS[0].Calculated);
  EXPECT_EQ(Line(c.VSEGOV.predYear, 2), 0);
  c.ResetFigures(true);
  for (const VipolRecN1& a : c.VIPACTS) {
    EXPECT_FALSE(a.Calculated);
    EXPECT_EQ(Line(a.predYear, 1), 0);
  }
  c.ClearActs();
  EXPECT_TRUE(c.VIPACTS.empty());
}

TEST(Forma3Acts, GroupByLooseNameWithCurrentSubjects) {
  TKvForma3N c;
  const char* ids[] = {"A", "B", "C", "D"};
  for (int i = 0; i < 4; ++i) {
    VipolRecN1 a = Act(ids[i], "old", std::to_string(i), 0);
    Line(a.fullYear, 14) = i == 3 ? 0.001 : 1;  // D has no figures
    Line(a.curmonth, 3) = 0.1 * (i + 1);
    Line(a.Obcurmonth, 3) = 5;
    c.VIPACTS.push_back(a);
  }
  const auto subject = [](const std::string& id) -> std::string {
    if (id == "A") return "Покрівля, корпус 1";
    if (id == "B") return "ПОКРIВЛЯ корпус 1.";  // Latin I, other case and punctuation
    if (id == "C") return "";                    // the row is gone
    return "never asked";
  };
  const std::vector<VipolRecN1> groups = c.GroupActsByName(subject);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0].GUID, "A");
  EXPECT_EQ(groups[0].ActName, "Покрівля, корпус 1");
  EXPECT_DOUBLE_EQ(Line(groups[0].curmonth, 3), 0.1 + 0.2);  // unrounded
  EXPECT_DOUBLE_EQ(Line(groups[0].fullYear, 14), 2);
  EXPECT_EQ(Line(groups[0].Obcurmonth, 3), 0);  // equipment is not grouped
  EXPECT_EQ(groups[1].GUID, "C");
  EXPECT_EQ(c.VIPACTS[3].ActName, "old");
  EXPECT_EQ(c.VIPACTS[1].ActName, "ПОКРIВЛЯ корпус 1.");
}

// ---- XML form "Forma3" -------------------------------------------------------------

TKvForma3N Filled() {
  TKvForma3N c;
  c.DataSost = At(2024, 4, 2, 9, 15, 0);
  c.Period1 = At(2024, 3, 1);
  c.Period2 = At(2024, 3, 31);
  c.Rootes_POptions_Contractza = At(2023, 12, 1);
  c.Rootes_pOptions_BaseDogovorZa = At(2022, 1, 10);
  c.DataOplata = At(2024, 5, 5);
  c.flOplacheno = true;
  c.flNotUsePokaz = true;
  c.ExcelColontitul = "Колонтитул\n2";
  c.Rootes_POptions_Investor = "ТОВ \"Інвест\" & <Ко>";
  c.Rootes_POptions_EDRPOU = "12345678";
  c.Rootes_pOptions_BaseDogovorNomer = "Б-1";
  c.Rootes_Options_DataAndMesto = "м. Київ";
  c.NameValutu = "грн.";
  c.SignList = "Іванов;Петров";
  for (int g = 0; g < 2; ++g)
    for (int k = 0; k < 5; ++k) c.VSEGOV.Block(g, k)[static_cast<std::size_t>(k * 3 + g)] = 1000.5 + k + g;
  c.VSEGOV.AvansValue = 12.34;
  c.VSEGOV.RounderSMR = 2;
  c.VSEGOV.RounderNDS = 2;
  c.VSEGOV.DATUS = At(2024, 3, 31);
  for (int i = 0; i < 3; ++i) {
    VipolRecN1 a =
        Act("ID-" + std::to_string(i), "Акт " + std::to_string(i), std::to_string(i), At(2024, 3, 10 + i));
    a.Calculated = i != 1;
    for (int g = 0; g < 2; ++g)
      for (int k = 0; k < 5; ++k) a.Block(g, k)[static_cast<std::size_t>(31 - k)] = -(i + 1) * 0.125 - k;
    a.KOplateNDSPY = i;
    a.RounderNDS = 3;
    c.VIPACTS.push_back(a);
  }
  return c;
}

TEST(Forma3Xml, RoundTripKeepsEverythingButPreliminaryFlags) {
  TKvForma3N c = Filled();
  c.VIPACTS[0].Haspredvar = true;
  c.VIPACTS[0].flOplacheno = true;
  const std::string text = c.SaveToXmlText();
  TKvForma3N back;
  back.LoadFromXmlText(text);
  EXPECT_EQ(back.SaveToXmlText(), text);
  EXPECT_EQ(back.Rootes_POptions_Investor, c.Rootes_POptions_Investor);
  EXPECT_EQ(back.ExcelColontitul, "Колонтитул 2");  // control characters are blanks
  EXPECT_EQ(back.SignList, c.SignList);
  EXPECT_EQ(back.DataSost, c.DataSost);
  EXPECT_EQ(back.Period2, c.Period2);
  EXPECT_EQ(back.Rootes_pOptions_BaseDogovorZa, c.Rootes_pOptions_BaseDogovorZa);
  EXPECT_EQ(back.DataOplata, c.DataOplata);
  EXPECT_TRUE(back.flOplacheno);
  EXPECT_TRUE(back.flNotUsePokaz);
  ASSERT_EQ(back.VIPACTS.size(), 3u);
  for (int g = 0; g < 2; ++g)
    for (int k = 0; k < 5; ++k) {
      EXPECT_EQ(back.VSEGOV.Block(g, k), c.VSEGOV.Block(g, k)) << g << k;
      for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(back.VIPACTS[i].Block(g, k), c.VIPACTS[i].Block(g, k));
    }
  EXPECT_EQ(back.VSEGOV.AvansValue, 12.34);
  EXPECT_EQ(back.VIPACTS[2].KOplateNDSPY, 2);
  EXPECT_EQ(back.VIPACTS[1].RounderNDS, 3);
  EXPECT_FALSE(back.VIPACTS[1].Calculated);
  EXPECT_EQ(back.VIPACTS[2].DATUS, At(2024, 3, 12));
  EXPECT_FALSE(back.VIPACTS[0].Haspredvar);
  EXPECT_FALSE(back.VIPACTS[0].flOplacheno);
}

TEST(Forma3Xml, PinnedLayout) {
  TKvForma3N c;
  c.DataSost = At(2024, 4, 2, 9, 15, 0);
  c.Period1 = At(2024, 3, 1);
  c.Period2 = At(2024, 3, 31);
  c.Rootes_POptions_Contractza = At(2023, 12, 1);
  c.Rootes_pOptions_BaseDogovorZa = At(2022, 1, 10);
  c.Rootes_POptions_Contract = "15";
  c.VSEGOV.DATUS = At(2024, 3, 31);
  Line(c.VSEGOV.fullYear, 14) = 1.5;
  VipolRecN1 a = Act("A", "Б", "1", At(2024, 3, 5));
  Line(a.Obcurmonth, 2) = 0.25;
  a.Calculated = true;
  c.VIPACTS.push_back(a);
  const std::string scalars0 =
      "AvansValue=\"0.0\" KOplateWithAvansW=\"0.0\" PokazNDS20=\"0.2\" KOplateNDSC=\"0.0\" "
      "KOplateNDSM=\"0.0\" "
      "KOplateNDSY=\"0.0\" KOplateNDSPM=\"0.0\" KOplateNDSPY=\"0.0\" AvansOb=\"0.0\" AvansNDS=\"0.0\" "
      "AvansOBNDS=\"0.0\" PokazDNS7=\"0.07\" KOplateWithAvansOb=\"0.0\" RounderSMR=\"0\" RounderNDS=\"0\" "
      "AvansName=\"\" NameValutu=\"грн.\"";
  std::string expected =
      "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<Forma3>\n\t<SOSTAV LV=\"1\">\n\t\t<OBSHIE>\n";
  for (const char* name :
       {"ExcelColontitul", "Rootes_POptions_Podobject", "Rootes_POptions_Etap", "Rootes_POptions_Investor",
        "Rootes_POptions_InvestorGUI", "Rootes_POptions_InvestorOKPO", "Rootes_POptions_Customer",
        "Rootes_POptions_CustomerOKPO", "Rootes_POptions_Podriadchik", "Rootes_POptions_EDRPOU",
        "Rootes_POptions_NameBuilding", "Rootes_POptions_DKUD"})
    expected += std::string("\t\t\t<") + name + " VAL=\"\" />\n";
  expected +=
      "\t\t\t<Rootes_POptions_Contract VAL=\"15\" />\n"
      "\t\t\t<Rootes_POptions_CodOper VAL=\"\" />\n"
      "\t\t\t<Rootes_POptions_Act2NameOld VAL=\"\" />\n"
      "\t\t\t<Rootes_pOptions_BaseDogovorNomer VAL=\"\" />\n"
      "\t\t\t<Rootes_Options_DataAndMesto VAL=\"\" />\n"
      "\t\t\t<NameValutu VAL=\"грн.\" />\n"
      "\t\t\t<SignList VAL=\"\" />\n"
      "\t\t\t<DataSost VAL=\"2024.04.02  09:15:00\" />\n"
      "\t\t\t<Period1 VAL=\"2024.03.01  00:00:00\" />\n"
      "\t\t\t<Period2 VAL=\"2024.03.31  00:00:00\" />\n"
      "\t\t\t<Rootes_POptions_Contractza VAL=\"2023.12.01  00:00:00\" />\n"
      "\t\t\t<Rootes_pOptions_BaseDogovorZa VAL=\"2022.01.10  00:00:00\" />\n"
      "\t\t\t<DataOplata VAL=\"1991.01.01  00:00:00\" />\n"
      "\t\t</OBSHIE>\n"
      "\t\t<VSEGOV DATUS=\"2024.03.31  00:00:00\" ActNum=\"\" ActName=\"\" GUID=\"\" " +
      scalars0 +
      ">\n\t\t\t<curmonth />\n\t\t\t<Obcurmonth />\n\t\t\t<predYear />\n\t\t\t<predmonth />\n"
      "\t\t\t<fullYear CRM14=\"1.5\" />\n\t\t\t<FullMonth />\n\t\t\t<Obpredyear />\n\t\t\t<Obpredmonth />\n"
      "\t\t\t<ObfullYear />\n\t\t\t<ObFullMonth />\n\t\t</VSEGOV>\n"
      "\t\t<VIPACTS>\n"
      "\t\t\t<VIPA DATUS=\"2024.03.05  00:00:00\" ActNum=\"1\" ActName=\"Б\" GUID=\"A\" Calculated=\"1\" " +
      scalars0 +
      ">\n\t\t\t\t<curmonth />\n\t\t\t\t<Obcurmonth CRM2=\"0.25\" />\n\t\t\t\t<predYear />\n"
      "\t\t\t\t<predmonth />\n\t\t\t\t<fullYear />\n\t\t\t\t<FullMonth />\n\t\t\t\t<Obpredyear />\n"
      "\t\t\t\t<Obpredmonth />\n\t\t\t\t<ObfullYear />\n\t\t\t\t<ObFullMonth />\n\t\t\t</VIPA>\n"
      "\t\t</VIPACTS>\n\t</SOSTAV>\n</Forma3>\n";
  EXPECT_EQ(c.SaveToXmlText(), Utf8ToCp1251(expected));
}

TEST(Forma3Xml, ReadingRules) {
  TKvForma3N c = Filled();
  c.LoadFromXmlText("   ");  // a blank text changes nothing
  EXPECT_EQ(c.VIPACTS.size(), 3u);

  // Acts whatever their element name; a missing child keeps its array; a
  // missing OBSHIE child gives an empty text; old dates become today.
  c.LoadFromXmlText(
      "<Forma3><SOSTAV><OBSHIE><SignList VAL=\"S\"/><Period1 VAL=\"1980.01.01\"/>"
      "<DataOplata VAL=\"2020.01.01\"/></OBSHIE>"
      "<VSEGOV RounderSMR=\"4\"><curmonth CRM1=\"1\"/></VSEGOV>"
      "<VIPACTS><ACT GUID=\"x\"/><!-- note --><VIPA GUID=\"y\"><fullYear CRM32=\"2,5\"/></VIPA></VIPACTS>"
      "</SOSTAV></Forma3>");
  EXPECT_EQ(c.SignList, "S");
  EXPECT_TRUE(c.ExcelColontitul.empty());
  EXPECT_EQ(c.Period1, Today());
  EXPECT_FALSE(c.flOplacheno);
  EXPECT_EQ(c.DataOplata, At(2024, 5, 5));  // read only when paid
  EXPECT_EQ(c.VSEGOV.RounderNDS, 4);
  EXPECT_EQ(c.VSEGOV.curmonth[0], 1);
  EXPECT_EQ(c.VSEGOV.fullYear[9], 0);  // ClearActs emptied the total first
  ASSERT_EQ(c.VIPACTS.size(), 2u);
  EXPECT_EQ(c.VIPACTS[0].GUID, "x");
  EXPECT_EQ(c.VIPACTS[1].fullYear[31], 2.5);

  // Without SOSTAV only the acts are cleared.
  TKvForma3N d = Filled();
  d.LoadFromXmlText("<Forma3/>");
  EXPECT_TRUE(d.VIPACTS.empty());
  EXPECT_EQ(d.SignList, "Іванов;Петров");
}

TEST(Forma3Xml, DamagedTexts) {
  for (const char* text :
       {"<Forma3><SOSTAV>", "garbage", "<Forma3><SOSTAV><VSEGOV AvansValue=\"1x\"/></SOSTAV></Forma3>",
        "<Forma3><SOSTAV><VIPACTS><VIPA><curmonth CRM3=\"--\"/></VIPA></VIPACTS></SOSTAV></Forma3>"}) {
    TKvForma3N c;
    EXPECT_THROW(c.LoadFromXmlText(text), EInvalid) << text;
  }
  std::string many = "<Forma3><SOSTAV><VIPACTS>";
  for (std::size_t i = 0; i <= TKvForma3N::kMaxActs; ++i) many += "<V/>";
  many += "</VIPACTS></SOSTAV></Forma3>";
  TKvForma3N c;
  EXPECT_THROW(c.LoadFromXmlText(many), EInvalid);
  EXPECT_LE(c.VIPACTS.size(), TKvForma3N::kMaxActs);
}

TEST(Forma3Create, Defaults) {
  const TDateTime before = Now();
  const TKvForma3N c;
  EXPECT_GE(c.DataSost, before - 1.0 / 86400);
  EXPECT_EQ(c.Period1, c.DataSost);
  EXPECT_EQ(c.Period2, c.DataSost);
  EXPECT_TRUE(c.VIPACTS.empty());
  EXPECT_FALSE(c.flOplacheno);
  EXPECT_EQ(c.DataOplata, EncodeDate(1991, 1, 1));
  EXPECT_EQ(c.VSEGOV.PokazNDS20, 0.2);
  EXPECT_EQ(c.NameValutu, "грн.");
}

}  // namespace
}  // namespace orven
