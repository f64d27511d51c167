#include "prices/wages/labour_catalog.h"

#include <gtest/gtest.h>

namespace orven {
namespace {

TEST(LabourCatalog, SizesOfBothArrays) {
  EXPECT_EQ(LabourCatalogSize(), 2098u);
  EXPECT_EQ(CommissioningCatalogSize(), 153u);
}

TEST(LabourCatalog, NamesByCode) {
  struct Case {
    const char* code;
    int language;
    const char* name;
    const char* unit;
    bool found;
  };
  const Case kCases[] = {
      {"ТС1-3-8", 0, "Затраты труда рабочих-ремонтников разряда 3,8 (вредные условия труда)", "чел-ч", true},
      {"ТС1-3", 0, "Затраты труда рабочих-ремонтников разряда 3,0 (вредные условия труда)", "чел-ч", true},
      {"ТС3-2-5", 1, "Витрати труда водолазів розряду 2,5", "люд-г", true},
      {"ТСО", 0, "Затраты труда рабочих-строителей ", "чел-ч", true},
      {"ТС1-9", 0, "Затраты труда рабочих-ремонтников разряда 9 (вредные условия труда)", "чел-ч", true},
      {"ТСП2-203", 1, "Електромонтер 1 розряду", "люд-г", true},
      {"ТСП1-117", 0, "Наладчик 5-го разряда", "чел-ч", true},
      {"ТСП1-28", 0, "Затраты труда пусконаладочного персонала", "чел-ч", true},
      {"ТС99-1", 0, "caller", "unit", false},
      {"тс1-3-8", 0, "caller", "unit", false},
  };
  for (const auto& c : kCases) {
    const TLabourName n = LabourResourceName(c.code, c.language, "caller", "unit");
    EXPECT_EQ(n.Code, c.code);
    EXPECT_EQ(n.Name, c.name) << c.code;
    EXPECT_EQ(n.Unit, c.unit) << c.code;
    EXPECT_EQ(n.Found, c.found) << c.code;
  }
}

TEST(LabourCatalog, CommissioningWorkers) {
  EXPECT_EQ(CommissioningWorkerName("ТСП2-211", 0).Found, true);
  EXPECT_EQ(CommissioningWorkerName("ТСП3-314", 0).Name, "Токарь 5 разряда");
  EXPECT_EQ(CommissioningWorkerName("ТСП3-317", 1).Name, "Інженер 4 категорії");
  EXPECT_EQ(CommissioningWorkerName("ТСП1-109", 1).Name, "Провідний інженер");
  EXPECT_EQ(CommissioningWorkerName("ТСП4-805", 0).Name, "Начальник отдела");
  const TLabourName missing = CommissioningWorkerName("ТСП1-28", 0);
  EXPECT_FALSE(missing.Found);
  EXPECT_TRUE(missing.Name.empty());
  EXPECT_TRUE(missing.Unit.empty());
  EXPECT_FALSE(CommissioningWorkerName("ТСП1-129", 0).Found);
}

TEST(LabourCatalog, TariffCodeForNumber) {
  const std::pair<const char*, const char*> kCases[] = {
      {"1.1", "ТС1-"},     {"1", "ТСО-"},       {"72", "ТС72-"},     {"28", "ТСП1-109"},
      {"314", "ТСП3-314"}, {"211", "ТСП2-211"}, {"805", "ТСП4-805"}, {"999", "ТСО-"},
  };
  for (auto [number, code] : kCases) EXPECT_EQ(TariffCodeForNumber(number), code) << number;
}

}  // namespace
}  // namespace orven
