#include <gtest/gtest.h>

#include <set>
#include <string>

#include "model/dopz/sostav_svod_catalogs.h"

namespace orven {
namespace {

using T = TSostavSvodTable;

TEST(SostavSvodCatalogs, TablesHaveTheirSizesAndUniqueNames) {
  struct Case {
    T table;
    std::size_t rows;
  };
  for (const Case c : {Case{T::A, 84}, Case{T::B, 46}, Case{T::C, 46}, Case{T::D, 99}, Case{T::E, 43},
                       Case{T::F, 43}, Case{T::G, 99}, Case{T::H, 72}}) {
    const auto& rows = SostavSvodCatalog(c.table);
    EXPECT_EQ(rows.size(), c.rows) << static_cast<int>(c.table);
    std::set<std::string> names;
    for (const auto& e : rows) {
      names.insert(e.VARNAME);
      EXPECT_FALSE(e.IBD.empty()) << e.VARNAME;
      EXPECT_FALSE(e.NAME.empty()) << e.VARNAME;
      EXPECT_LE(e.chaper, 9) << e.VARNAME;
    }
    EXPECT_EQ(names.size(), c.rows);
  }
  // Latin A in the first, Cyrillic А in the others.
  EXPECT_EQ(SostavSvodCatalog(T::D)[13].VARNAME, "П421A");
  EXPECT_EQ(SostavSvodCatalog(T::D)[14].VARNAME, "П422\xD0\x90");
}

// The rows the rules name, with every field that tells.
TEST(SostavSvodCatalogs, TellingRowsOfTableD) {
  struct Row {
    int tSelect, codSelect, codRaschet, chaper;
    const char* ibd;
    const char* var;
    const char* columns;  // ГОР СР МР ОБ ПР ПНР as G S M O P N
    unsigned systems;
    double val;
    bool def;
  };
  const Row rows[] = {
      {5, 0, 0, 0, "Z1.1", "П11", "P", 2047, 0, false},
      {3, 0, 31, 0, "Z1.99", "П10", "P", 2047, 0, false},
      {0, 1, 0, 1, "Z8.29", "ВРЕМ", "SM", 2047, 0, false},
      {0, 2, 0, 2, "Z9.30", "ЗИМА", "GSMN", 2047, 0, false},
      {0, 11, 0, 2, "Z9.31", "ЛЕТО", "GSMN", 2047, 0, false},
      {3, 0, 8, 2, "Z9.38", "КОМПОТВР", "P", 2047, 2.8, false},
      {4, 0, 0, 2, "Z9.3900", "ПЕРЕВОЗЛ", "P", 2047, 1.5, false},
      {3, 0, 9, 2, "Z9.39", "ПЕРЕВОЗ", "P", 2047, 0, false},
      {3, 0, 10, 2, "Z9.40", "КОМАНД", "P", 2047, 0, false},
      {6, 0, 0, 2, "Z9.4813", "П974", "P", 2047, 1.0, false},
      {4, 0, 0, 3, "Z10.49", "П101", "P", 2047, 2.5, false},
      {2, 4, 0, 5, "Z12.552", "ПРОЕКТР", "P", 2047, 0, false},
      {2, 3, 0, 5, "Z12.56", "ЭКСП", "P", 2047, 0, false},
      {1, 5, 0, 6, "Z13.58", "ПРИБ", "GSMN", 2047, 0, false},
      {1, 6, 0, 6, "Z13.59", "АДМИН", "P", 2047, 0, false},
      {4, 0, 0, 6, "Z13.5900", "НАКС", "GSMN", 2047, 16.0, false},
      {0, 7, 0, 6, "Z13.60", "РИСК", "GSMOPN", 2047, 0, false},
      {3, 0, 21, 6, "Z13.61", "ИНФЛ", "GSMOPN", 2047, 0, false},
      {3, 0, 13, 8, "Z16.70", "Н1", "P", 1u << 4, 0, true},
      {4, 0, 13, 8, "Z16.71", "Н2", "P", 1u << 2, 6.0, true},
      {4, 0, 13, 8, "Z16.68", "НДС", "OP", (1u << 1) | (1u << 2) | (1u << 5) | (1u << 8), 20.0, true},
  };
  for (const Row& r : rows) {
    const TInfoOfSostavSvod* e = FindCatalogEntryByCode(r.var, 1);
    ASSERT_NE(e, nullptr) << r.var;
    EXPECT_EQ(e, FindCatalogEntryByIbd(r.ibd, 1)) << r.var;
    EXPECT_EQ(e->tSelect, r.tSelect) << r.var;
    EXPECT_EQ(e->CodSelect, r.codSelect) << r.var;
    EXPECT_EQ(e->CodRaschet, r.codRaschet) << r.var;
    EXPECT_EQ(e->chaper, r.chaper) << r.var;
    EXPECT_EQ(e->IBD, r.ibd) << r.var;
    const std::string cols = r.columns;
    EXPECT_EQ(e->GOR, cols.find('G') != std::string::npos) << r.var;
    EXPECT_EQ(e->STR, cols.find('S') != std::string::npos) << r.var;
    EXPECT_EQ(e->MNT, cols.find('M') != std::string::npos) << r.var;
    EXPECT_EQ(e->OB, cols.find('O') != std::string::npos) << r.var;
    EXPECT_EQ(e->PR, cols.find('P') != std::string::npos) << r.var;
    EXPECT_EQ(e->PNR, cols.find('N') != std::string::npos) << r.var;
    EXPECT_FALSE(e->PIR) << r.var;
    EXPECT_EQ(e->sysNalog.to_ulong(), r.systems) << r.var;
    EXPECT_EQ(e->Val, r.val) << r.var;
    EXPECT_EQ(e->DEF, r.def) << r.var;
  }
}

TEST(SostavSvodCatalogs, TaxationSetsOfEveryTable) {
  for (T t : {T::A, T::B, T::C, T::D, T::E, T::F, T::G, T::H}) {
    const bool older = t == T::A || t == T::B || t == T::C;
    for (const auto& e : SostavSvodCatalog(t)) {
      if (e.VARNAME == "НДС") {
        EXPECT_EQ(e.sysNalog.to_ulong(), older ? 0b1100100110u : 0b0100100110u);
      } else if (e.VARNAME == "Н9") {
        EXPECT_EQ(e.sysNalog.to_ulong(), 1u << 9);
      } else if (e.VARNAME == "Н110") {
        EXPECT_EQ(e.sysNalog.to_ulong(), (1u << 5) | (1u << 6));
      } else if (e.VARNAME == "КОММ") {
        EXPECT_EQ(e.sysNalog.to_ulong(), 3u);
      } else if (e.VARNAME == "КОМП_ПЕНС") {
        EXPECT_EQ(e.sysNalog.to_ulong(), 0b11100u);
      } else if (e.VARNAME.rfind("Н", 0) != 0 || e.VARNAME == "НАКС" || e.VARNAME == "НАЛЗ") {
        EXPECT_EQ(e.sysNalog.count(), 11u) << e.VARNAME;
      }
    }
  }
}

TEST(SostavSvodCatalogs, LookupsWalkTheTablesOfTheSet) {
  EXPECT_EQ(FindCatalogEntryByCode("ЗИМА", 0), &SostavSvodCatalog(T::A)[5]);
  EXPECT_EQ(FindCatalogEntryByCode("ЗИМА", 1), &SostavSvodCatalog(T::D)[11]);
  EXPECT_EQ(FindCatalogEntryByCode("ЗИМА", 11), &SostavSvodCatalog(T::H)[10]);
  EXPECT_EQ(FindCatalogEntryByCode("П9701", 1), &SostavSvodCatalog(T::F)[12]);
  EXPECT_EQ(FindCatalogEntryByCode("ПРИБП", 11), nullptr);
  EXPECT_EQ(FindCatalogEntryByCode("ПРИБП", 0), &SostavSvodCatalog(T::A)[58]);
  EXPECT_EQ(FindCatalogEntryByCode("зима", 1), nullptr);
  const TInfoOfSostavSvod* single = FindCatalogEntryByIbd("Z15.148", 11);
  ASSERT_NE(single, nullptr);
  EXPECT_EQ(single->VARNAME, "Н1");
  EXPECT_EQ(FindCatalogEntryByCode("ВАУДИТ", 5), FindCatalogEntryByCode("ВАУДИТ", 10));
  EXPECT_EQ(FindCatalogEntryByCode("П107", 10)->Val, 0);
  EXPECT_EQ(FindCatalogEntryByCode("П107", 1)->Val, 0);
  EXPECT_EQ(SostavSvodCatalog(T::F)[18].VARNAME, "П107");
  EXPECT_EQ(SostavSvodCatalog(T::F)[18].Val, 0.06);
  EXPECT_EQ(CatalogSetOfPricingMethod(0), 1);
  EXPECT_EQ(CatalogSetOfPricingMethod(1), 10);
  EXPECT_EQ(CatalogSetOfPricingMethod(2), 11);
}

TEST(SostavSvodCatalogs, TheLoadedListsSkipNamesAlreadyPresent) {
  TCollectionOfSostavSvod list;
  for (T t : kLoadedCatalogs) AddCatalogTo(list, t);
  std::set<std::string> names;
  for (T t : kLoadedCatalogs)
    for (const auto& e : SostavSvodCatalog(t)) names.insert(e.VARNAME);
  EXPECT_EQ(list.Count(), static_cast<int>(names.size()));
  EXPECT_EQ(list.GetItem(0)->VARNAME, "П11");
  EXPECT_EQ(list.FindByVarName("ЗИМА")->IBD, "Z9.30");
  EXPECT_FALSE(list.FindByVarName("ЗИМА")->USR);
}

}  // namespace
}  // namespace orven
