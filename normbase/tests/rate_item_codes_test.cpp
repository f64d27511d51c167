#include "normbase/codes/rate_item_codes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/rascenka/kv_rascenka.h"
#include "normbase/codes/norm_code_forms.h"

namespace orven {
namespace {

TEST(RateItemCodes, ComplexCodes) {
  struct Case {
    const char* code;
    bool complex;
  };
  const Case cases[] = {
      {"СН1-1", true},   {"СН1-1-1", false}, {"СН1-1-ДР", true}, {"Е1-2-3-ДР", true},  {"ВД1-1", false},
      {"СНП1-1", false}, {"П1-1", true},     {"СН1", false},     {"СН1-1-1-1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsComplexCode(c.code), c.complex) << c.code;
}

TEST(RateItemCodes, DisplayAndBaseCodesFollowTheRegionUnlessKept) {
  TKvRascenka item;
  item.Obosnov = "С111-1#2";
  item.Region.FRegion = 80201000;
  const std::string regionForm = FormatResourceCodeForRegion("С111-1#2", 80201000, false);
  EXPECT_EQ(GetRascenkaDisplayCode(item), regionForm);
  EXPECT_EQ(GetRascenkaBaseCode(item), FormatResourceCodeForRegion("С111-1", 80201000, false));

  item.Region.FRegion = 999998;
  EXPECT_EQ(GetRascenkaDisplayCode(item), "С111-1#2");
  item.Region.FRegion = 80201000;
  item.TipRasc = kRascSpecial;
  EXPECT_EQ(GetRascenkaDisplayCode(item), "С111-1#2");
  EXPECT_EQ(GetRascenkaBaseCode(item), "С111-1#2");
  item.TipRasc = kRascNorm;
  item.BookType = 31;
  EXPECT_EQ(GetRascenkaDisplayCode(item), "С111-1#2");
  EXPECT_EQ(GetRascenkaBaseCode(item), "С111-1#2");
}

TEST(RateItemCodes, MachineLinesOfComplexCodesAreKnownUnderKbm) {
  TKvRascenka item;
  item.Obosnov = "СН1-2";
  for (std::uint8_t kind : {kRascMachine, kRascMachine2}) {
    item.TipRasc = kind;
    EXPECT_EQ(GetRascenkaNormBaseCode(item, true), "КБМ1-2");
    EXPECT_EQ(GetRascenkaNormBaseCode(item, false), "СН1-2");
  }
  item.TipRasc = kRascMaterial;
  EXPECT_EQ(GetRascenkaNormBaseCode(item, true), "СН1-2");
  item.TipRasc = kRascMachine;
  item.Obosnov = "СН1-2-3";
  EXPECT_EQ(GetRascenkaNormBaseCode(item, true), "СН1-2-3");
}

TEST(RateItemCodes, ResourceCodeContaining) {
  TKvRascenka item;
  auto r = std::make_unique<TKvResursFull>();
  r->SetCode("С111-25");
  item.AddResource(std::move(r), false);
  EXPECT_TRUE(HasResourceCodeContaining(item, "111-2"));
  EXPECT_FALSE(HasResourceCodeContaining(item, "С200"));
}

}  // namespace
}  // namespace orven
