#include "calc/engine/machine_hour_costs.h"

#include <gtest/gtest.h>

#include "model/records/kv_resurs_full.h"

namespace orven {
namespace {

TEST(MachineCarriers, ClassByteAndItemTestsDecideAirAndElectricity) {
  struct Case {
    const char* name;
    bool record;
    std::uint8_t klass;
    bool itemFlag;  // no group-205 material (air) / no listed electricity
    bool air, electricity;
  };
  const Case kCases[] = {
      {"no record", false, 211, true, false, false},
      {"blank, flag set", true, 32, true, true, true},
      {"blank, flag clear", true, 32, false, false, false},
      {"zero byte, flag set", true, 0, true, true, true},
      {"air class", true, 200, false, true, false},
      {"both carriers", true, 211, false, true, true},
      {"own power", true, 198, true, false, true},
      {"other class, flag set", true, 65, true, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TKvResursFull r;
    if (c.record) r.ParamMashStored = TLeanString("x");
    r.Marker = c.klass;
    EXPECT_EQ(MachineCountsExtraCost(c.itemFlag, r), c.air);
    EXPECT_EQ(MachineCountsElectricity(c.itemFlag, r), c.electricity);
  }
}

}  // namespace
}  // namespace orven
