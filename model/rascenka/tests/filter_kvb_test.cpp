// The rate-item filter: completeness, the dialog's answer, its caption and
// which lines it admits.

#include "model/rascenka/filter_kvb.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/rascenka/kv_rascenka.h"

namespace orven {
namespace {

TEST(FilterKVB, IncompleteWithoutAKindOrASource) {
  _TFilterKVB f;
  EXPECT_TRUE(f.IsIncomplete());
  f.ShowWork = true;
  EXPECT_TRUE(f.IsIncomplete());
  f.ShowWork = false;
  f.ShowText = true;
  EXPECT_TRUE(f.IsIncomplete());
  f.ShowTransport = true;
  EXPECT_FALSE(f.IsIncomplete());
}

TEST(FilterKVB, TheDialogsAnswer) {
  _TFilterKVB window;
  window.ShowWork = true;
  window.ShowSnbNorms = true;
  window.Active = 1;
  _TFilterKVB edited = window;
  edited.ShowSnbNorms = false;
  // Accepted but incomplete: kept, not in force.
  EXPECT_EQ(window.TakeDialogResult(edited, true), 0);
  EXPECT_FALSE(window.ShowSnbNorms);
  EXPECT_EQ(window.Active, 0);
  edited.ShowText = true;
  EXPECT_EQ(window.TakeDialogResult(edited, true), 1);
  EXPECT_EQ(window.Active, 1);
  _TFilterKVB ignored;
  EXPECT_EQ(window.TakeDialogResult(ignored, false), 2);
  EXPECT_TRUE(window.ShowText);
  EXPECT_EQ(window.Active, 1);
}

TEST(FilterKVB, CaptionInItsOrder) {
  _TFilterKVB f;
  f.ShowSnbNorms = true;
  f.ShowMachine = true;
  f.ShowWork = true;
  f.ShowTransport = true;
  EXPECT_EQ(f.ComposeCaption(), "работы, перевозки, механизмы, нормы СНБ");
}

struct TAdmitCase {
  const char* label;
  std::uint8_t kind;
  std::uint8_t bookType;
  std::int32_t region;
  bool admitted;
};

class FilterAdmits : public ::testing::TestWithParam<TAdmitCase> {};

TEST_P(FilterAdmits, Table) {
  const TAdmitCase& c = GetParam();
  _TFilterKVB f;
  f.ShowMachine = true;
  f.ShowTransport = true;
  f.ShowUserNorms = true;
  f.ShowText = true;
  auto item = std::make_unique<TKvRascenka>();
  item->TipRasc = c.kind;
  item->BookType = c.bookType;
  item->Region.FRegion = c.region;
  EXPECT_EQ(f.Admits(*item), c.admitted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FilterAdmits,
    ::testing::Values(TAdmitCase{"MachineFromAUserCatalog", kRascMachine2, 1, 40012345, true},
                      TAdmitCase{"MachineFromAStateCatalog", kRascMachine, 1, 80101000, false},
                      TAdmitCase{"TextLine", kRascLorry, 31, 0, true},
                      TAdmitCase{"TransportKind11", 11, 31, 0, true},
                      TAdmitCase{"WorkOff", kRascNorm, 31, 40012345, false},
                      TAdmitCase{"EquipmentOff", kRascEquipment, 31, 0, false}),
    [](const ::testing::TestParamInfo<TAdmitCase>& i) { return std::string(i.param.label); });

}  // namespace
}  // namespace orven
