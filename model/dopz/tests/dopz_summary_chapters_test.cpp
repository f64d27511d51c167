#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "model/dopz/item_of_sostav_svod.h"
#include "model/dopz/parametrs_dop_zt.h"
#include "model/dopz/summary_chapters.h"

namespace orven {
namespace {

TEST(SummaryChapters, ChapterIndexToSummaryChapterByTotalsChapter) {
  struct Case {
    int index;
    int capital;
    int railway;
  };
  for (const Case c : {Case{0, 1, 1}, Case{1, 9, 11}, Case{2, 10, 12}, Case{3, 11, 13}, Case{4, 12, 14},
                       Case{5, 13, 15}, Case{6, 14, 16}, Case{7, 14, 16}, Case{8, 14, 16}, Case{9, 15, 17},
                       Case{10, 10, 17}, Case{-1, 10, 17}, Case{255, 10, 17}}) {
    EXPECT_EQ(ChapterIndexToSummaryChapter(c.index, 9), c.capital) << c.index;
    EXPECT_EQ(ChapterIndexToSummaryChapter(c.index, 14), c.railway) << c.index;
  }
}

TEST(SummaryChapters, GroupTablesNameTheChapterOfAnIndex) {
  const auto& general = ChapterGroupTable(TChapterGroupVariant::General);
  ASSERT_EQ(general.size(), 10u);
  const TRecItemsListChapter* row = FindChapterGroupRow(general, 2);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->chapters, 4);
  EXPECT_EQ(row->Label, "Глава 9");
  EXPECT_EQ(row->Label2, "Глава 9");
  EXPECT_EQ(row->NameUa, "Кошти на інші роботи і витрати");
  EXPECT_EQ(FindChapterGroupRow(general, 16), nullptr);
  EXPECT_EQ(FindChapterGroupRow(general, 10), nullptr);
  EXPECT_EQ(FindChapterGroupRow(general, 9)->chapters, 512);

  const auto& railway = ChapterGroupTable(TChapterGroupVariant::Railway);
  EXPECT_EQ(FindChapterGroupRow(railway, 1)->Label, "Глава 10");
  EXPECT_EQ(FindChapterGroupRow(railway, 5)->Label, "Глава 14");
  EXPECT_EQ(FindChapterGroupRow(railway, 0)->Label, "Глава 1");
  EXPECT_EQ(FindChapterGroupRow(railway, 3)->NameRu, "Содержание службы заказчика");

  const auto& housing = ChapterGroupTable(TChapterGroupVariant::Housing);
  EXPECT_EQ(housing.size(), 9u);
  EXPECT_EQ(FindChapterGroupRow(housing, 4), nullptr);
  EXPECT_EQ(FindChapterGroupRow(housing, 5)->NameUa, "роектно-вишукувальні роботи та авторський нагляд");
  EXPECT_EQ(FindChapterGroupRow(ChapterGroupTable(TChapterGroupVariant::Mining), 4)->NameRu,
            "Подготовка эксплуатационных кадров");
  const auto* m2 = FindChapterGroupRow(ChapterGroupTable(TChapterGroupVariant::RoadMethod2), 5);
  EXPECT_EQ(m2->NameRu, "Проектные, изыскательские работы, экспертиза и авторский надзор");
  EXPECT_EQ(m2->NameUa, "Проєктні, вишукувальні роботи, експертиза та авторський нагляд");
  EXPECT_EQ(FindChapterGroupRow(ChapterGroupTable(TChapterGroupVariant::Road), 0)->NameRu,
            "Подготовка территории строительства, реконструкции и ремонта");
}

TEST(SummaryChapters, CollectionKeysByVariableName) {
  TCollectionOfSostavSvod list;
  TInfoOfSostavSvod entry;
  entry.VARNAME = "ЗИМА";
  entry.Val = 1.5;
  TItemOfSostavSvod& first = list.AddInfo(entry);
  EXPECT_FALSE(first.USR);
  entry.Val = 9;
  TItemOfSostavSvod& again = list.AddInfo(entry);
  EXPECT_EQ(&again, &first);
  EXPECT_EQ(again.Val, 1.5);
  entry.VARNAME = "ЛЕТО";
  list.AddInfo(entry);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOfVarName("ЛЕТО"), 1);
  EXPECT_EQ(list.IndexOfVarName("лето"), -1);
  EXPECT_EQ(list.FindByVarName("НЕТ"), nullptr);
  EXPECT_EQ(list.GetItem(2), nullptr);
  EXPECT_EQ(list.GetItem(-1), nullptr);
}

TEST(SummaryChaptersXml, TaxSystemsTravelInTheExchangeBitLayout) {
  std::bitset<11> only10;
  only10.set(10);
  EXPECT_EQ(TaxSystemsToExchangeBits(only10), 2048u);
  EXPECT_EQ(TaxSystemsFromExchangeBits(2048), only10);
  std::bitset<11> vat;  // members 1, 2, 5, 8
  for (int m : {1, 2, 5, 8}) vat.set(static_cast<std::size_t>(m));
  EXPECT_EQ(TaxSystemsToExchangeBits(vat), 1u + 2 + 32 + 128);
  EXPECT_EQ(TaxSystemsFromExchangeBits(16 | 256), std::bitset<11>(1 | 128));
  EXPECT_EQ(TaxSystemsToExchangeBits(std::bitset<11>(2047)), 4095u - 1024);
  EXPECT_EQ(TaxSystemsFromExchangeBits(1024).none(), true);

  TItemOfSostavSvod item;
  item.VARNAME = "Н10";
  item.IBD = "Z15.148";
  item.sysNalog = only10;
  item.PIR = true;
  item.STR = true;
  pugi::xml_document doc;
  pugi::xml_node holder = doc.append_child("X").append_child("InfoOfSostavSvod");
  WriteSostavSvodExchangeItem(item, holder, nullptr, 0);
  const pugi::xml_node written = holder.child("Item");
  EXPECT_STREQ(written.attribute("sysNalog").value(), "2048");
  EXPECT_STREQ(written.attribute("STR").value(), "1");
  EXPECT_FALSE(written.attribute("PIR"));
  EXPECT_FALSE(written.attribute("GOR"));
  EXPECT_FALSE(written.attribute("Ident"));

  TItemOfSostavSvod back;
  back.VARNAME = "ДРУГОЕ";
  back.LoadFromXml(doc.child("X"));
  EXPECT_EQ(back.sysNalog, only10);
  EXPECT_EQ(back.IBD, "Z15.148");
  EXPECT_EQ(back.VARNAME, "ДРУГОЕ");  // not read from this element
  EXPECT_TRUE(back.STR);
  EXPECT_FALSE(back.USR);
}

TEST(SummaryChaptersXml, MissingElementsChangeNothingAndDefaultsApply) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string("<A><InfoOfSostavSvod><Item IBD='Z1' flUser='1'/></InfoOfSostavSvod><B/></A>"));
  TItemOfSostavSvod item;
  item.NAME = "было";
  item.LoadFromXml(doc.child("A").child("B"));
  EXPECT_EQ(item.NAME, "было");
  item.LoadFromXml(doc.child("A"));
  EXPECT_EQ(item.NAME, "");
  EXPECT_EQ(item.tSelect, 5);
  EXPECT_EQ(item.chaper, 2);
  EXPECT_TRUE(item.USR);
  EXPECT_EQ(item.sysNalog.count(), 11u);
}

TEST(SummaryChaptersXml, ParametersByCode) {
  struct Case {
    const char* code;
    void (*set)(TParametrsDopZt&);
    std::vector<std::pair<const char*, const char*>> attrs;
  };
  const std::vector<Case> cases{
      {"ВРЕМ",
       [](TParametrsDopZt& p) {
         p.Linear = true;
         p.Coefficient = 2.5;
         p.ValueC = 1.2;
         p.SwitchB = true;
         p.NormValue = 3.1;
       },
       {{"lineynoe", "1"}, {"Val2", "2.5"}, {"Val3", "1.2"}, {"Zona", "0"}, {"Val4", "3.1"}}},
      {"ВРЕМ",
       [](TParametrsDopZt& p) { p.SwitchB = false; },
       {{"lineynoe", "0"}, {"Val2", "1.0"}, {"Val3", "1.0"}, {"Zona", "1"}, {"Val4", "0.0"}}},
      {"ЗИМА",
       [](TParametrsDopZt& p) {
         p.Zone = 3;
         p.Linear = true;
         p.Coefficient = 2;
         p.FactorB = 1.5;
         p.LParamBase = 2;
       },
       {{"Zona", "2"}, {"fCheckVal3", "1"}, {"Val3", "3.0"}, {"LParam", "32"}, {"Val4", "2.3"}}},
      {"ЗИМА", [](TParametrsDopZt& p) { p.SwitchB = false; }, {{"fCheckVal3", "0"}, {"Val3", "1.0"}}},
      {"ЛЕТО",
       [](TParametrsDopZt& p) {
         p.Linear = true;
         p.Coefficient = 1.1;
         p.LParamBase = 1;
       },
       {{"Zona", "0"},
        {"fCheckVal3", "1"},
        {"Val3", "1.1"},
        {"LParam", "8"},
        {"Val2", "2.3"},
        {"lineynoe", "1"}}},
      {"ПРИБ", [](TParametrsDopZt& p) { p.HozSposob = 2; }, {{"HozSposob", "2"}, {"Val3", "1.0"}}},
      {"АДМИН",
       [](TParametrsDopZt& p) {
         p.Linear = true;
         p.Coefficient = 0.9;
       },
       {{"HozSposob", "0"}, {"Val2", "0.9"}}},
      {"ЭКСП",
       [](TParametrsDopZt& p) {
         p.HozSposob = 1;
         p.ValueC = 4;
         p.Zone = 2;
       },
       {{"Val2", "4.0"}, {"Val4", "1.0"}, {"Zona", "20"}}},
      {"РИСК", [](TParametrsDopZt&) {}, {{"Zona", nullptr}, {"Val2", nullptr}}},
  };
  for (const Case& c : cases) {
    TItemOfSostavSvod item;
    item.VARNAME = c.code;
    TParametrsDopZt p;
    p.DescriptionRu = "рус";
    p.DescriptionUa = "укр";
    p.Val = 7;
    c.set(p);
    pugi::xml_document doc;
    pugi::xml_node holder = doc.append_child("InfoOfSostavSvod");
    WriteSostavSvodExchangeItem(item, holder, &p, 1);
    const pugi::xml_node n = holder.child("Item");
    EXPECT_STREQ(n.attribute("Opis").value(), "укр") << c.code;
    EXPECT_STREQ(n.attribute("Val").value(), "7.0") << c.code;
    for (const auto& [name, value] : c.attrs) {
      if (value) {
        EXPECT_STREQ(n.attribute(name).value(), value) << c.code << " " << name;
      } else {
        EXPECT_FALSE(n.attribute(name)) << c.code << " " << name;
      }
    }
    if (std::string(c.code) == "ВРЕМ" && p.Linear) {
      EXPECT_EQ(p.HozSposob, 1);
    }
  }
}

}  // namespace
}  // namespace orven
