#include <gtest/gtest.h>

#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

#include "model/dopz/dop_zatrat.h"

namespace orven {
namespace {

TDopZatrat Item(std::string def, std::string var = "", bool user = false, int chaper = 1) {
  TDopZatrat d;
  d.Def = std::move(def);
  d.SostavSvod.VARNAME = var.empty() ? d.Def : std::move(var);
  d.SostavSvod.USR = user;
  d.SostavSvod.chaper = static_cast<std::uint8_t>(chaper);
  return d;
}

TEST(DopItemOrder, VatLastThenTheContractTotalThenByCatalog) {
  const TSostavSvodTable D = TSostavSvodTable::D;
  EXPECT_EQ(CompareItemsByCatalog(Item("НДС"), Item("ПДВ"), D), 0);
  EXPECT_EQ(CompareItemsByCatalog(Item("НДС"), Item("ИТОГОДС"), D), 1);
  EXPECT_EQ(CompareItemsByCatalog(Item("ИТОГОДС"), Item("НДС"), D), -1);
  EXPECT_EQ(CompareItemsByCatalog(Item("ИТОГОДС"), Item("ЗИМА"), D), 1);
  EXPECT_EQ(CompareItemsByCatalog(Item("ЗИМА"), Item("ИТОГОДС"), D), -1);
  EXPECT_EQ(CompareItemsByCatalog(Item("ИТОГОДС"), Item("ИТОГОДС"), D), 0);
  EXPECT_EQ(CompareItemsByCatalog(Item("ЗИМА"), Item("ВРЕМ"), D), 1);
  EXPECT_EQ(CompareItemsByCatalog(Item("ВРЕМ"), Item("ЗИМА"), D), -1);
  EXPECT_EQ(CompareItemsByCatalog(Item("ЗИМА"), Item("ЗИМА2", "ЗИМА"), D), 0);
  // Position by the chapter data's variable name, not by the code.
  EXPECT_EQ(CompareItemsByCatalog(Item("А", "ПРИБ"), Item("Б", "ВРЕМ"), D), 1);
}

TEST(DopItemOrder, AUsersItemSortsWithTheLastEntryOfItsChapter) {
  const TSostavSvodTable D = TSostavSvodTable::D;
  // Chapter index 1 holds only "ВРЕМ" in table D.
  EXPECT_EQ(CompareItemsByCatalog(Item("МОЁ", "МОЁ", true, 1), Item("ВРЕМ"), D), 0);
  EXPECT_EQ(CompareItemsByCatalog(Item("МОЁ", "МОЁ", true, 6), Item("ИНФЛ"), D), 1);
  EXPECT_EQ(CompareItemsByCatalog(Item("МОЁ", "МОЁ", true, 6), Item("П146"), D), 0);
  // Not a user's item and unknown: before everything.
  EXPECT_EQ(CompareItemsByCatalog(Item("ЧУЖОЕ", "ЧУЖОЕ", false, 6), Item("П11"), D), -1);
  // The catalog decides: "П9701" is in the mining-industry catalog, not in D.
  EXPECT_EQ(CompareItemsByCatalog(Item("П9701"), Item("П16"), TSostavSvodTable::F), 1);
  EXPECT_EQ(CompareItemsByCatalog(Item("П9701"), Item("П16"), D), -1);
}

TEST(DopItemOrder, CatalogIndexOfACode) {
  EXPECT_EQ(FindCatalogIndexOfCode("П16"), 0);
  EXPECT_EQ(FindCatalogIndexOfCode("П10"), 1);
  EXPECT_EQ(FindCatalogIndexOfCode("П11"), 0);  // only in D
  EXPECT_EQ(FindCatalogIndexOfCode("П12"), 1);
  EXPECT_EQ(FindCatalogIndexOfCode("НЕТ"), -1);
}

TEST(DopItemAmountsXml, WorkKindsInTheAccumulatorsNames) {
  TDopZatrat d;
  const auto set = [&d](std::string_view code, double v) {
    d.Itogo[static_cast<std::size_t>(DopColumnIndex(code))] = v;
  };
  set("СР", 100.456);
  set("ЗПС", 20);
  set("ТРУДС", 1.23456);
  set("МР", 0.00005);
  set("ОБ", 7);
  set("НР", 3);
  set("ЗПНР", 1);
  set("ТРУДНР", 0.5);
  set("ПР", 10);
  struct Case {
    int kind;
    bool overheads;
    int digits;
    int roundingKind;
    bool result;
    std::vector<std::pair<const char*, const char*>> attrs;
  };
  const std::vector<Case> cases{
      {0, false, 2, 0, true, {{"ALLP", "100.46"}, {"OZP", "20.00"}, {"TRUD", "1.23"}, {"All", "100.46"}}},
      {0, false, 3, 1, true, {{"ALLP", "100.5"}, {"TRUD", "1.2"}}},
      {0, false, 4, 2, true, {{"ALLP", "100.46"}}},
      {1, false, 2, 0, false, {{"ALLP", "0.00"}, {"OZP", "0.00"}}},
      {2, false, 2, 0, true, {{"ALLP", "10.00"}, {"All", "10.00"}, {"OZP", nullptr}}},
      {3, false, 2, 0, false, {{"ALLP", "0.00"}}},
      {-2, false, 2, 0, true, {{"ALLOBV", "7.00"}, {"ALLP", nullptr}}},
      {-1,
       true,
       2,
       0,
       true,
       {{"ALLP", "113.46"},
        {"OZP", "19.00"},
        {"TRUD", "0.73"},
        {"OPRA", "3.00"},
        {"All", "110.46"},
        {"ALLOBV", "7.00"},
        {"RET", "0.00"}}},
      {-1, false, 2, 0, true, {{"ALLP", "110.46"}, {"OPRA", nullptr}, {"TRUD", "1.23"}}},
      {5, false, 2, 0, false, {{"ALLP", nullptr}}},
  };
  for (const Case& c : cases) {
    d.Params.RoundingKind = c.roundingKind;
    pugi::xml_document doc;
    pugi::xml_node n = doc.append_child("R");
    EXPECT_EQ(d.WriteAmountsXml(n, c.kind, c.overheads, c.digits), c.result) << c.kind;
    for (const auto& [name, value] : c.attrs) {
      if (value) {
        EXPECT_STREQ(n.attribute(name).value(), value) << c.kind << " " << name;
      } else {
        EXPECT_FALSE(n.attribute(name)) << c.kind << " " << name;
      }
    }
  }
}

}  // namespace
}  // namespace orven
