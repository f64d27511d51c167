// The rent pass through the program's resource services: a rented machine
// line met by a replacement list, or whose price the user updates, is
// priced again at its rented-machine price from its own record.

#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "core/stream/tagged.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rented_machine_line.h"
#include "model/section/collection_rasc.h"
#include "model/section/resource_replacements.h"
#include "prices/machines/param_mash.h"
#include "prices/resources/machine_price.h"
#include "prices/resources/resource_services.h"

namespace orven {
namespace {

std::string RecordRun(const char* attributes) {
  pugi::xml_document doc;
  doc.load_string(
      (std::string("<PARM ") + attributes + "><iteme NUM=\"1\" val=\"10\" cena=\"3\"/></PARM>").c_str());
  TParamMash record;
  record.LoadFromXml(doc.child("PARM"));
  TMemoryStream out;
  record.SaveToStream(out);
  return out.ToString();
}

std::unique_ptr<TKvRascenka> RentedLine(const char* attributes) {
  auto line = std::make_unique<TKvRascenka>();
  line->Obosnov = "С1-1";
  line->Name = "Кран";
  line->Size = "маш.-год";
  line->TipRasc = kRascMachine;
  line->Options = rascopt::RentedMachine;
  line->Price = {500, 500, 100, 2, 4};
  line->MachineParams = RecordRun(attributes);
  return line;
}

TParamMash RecordOf(const TKvRascenka& line) {
  TParamMash record;
  TMemoryView in(line.MachineParams->data(), line.MachineParams->size());
  record.LoadFromStream(in);
  return record;
}

class RentPass : public ::testing::Test {
 protected:
  TKvResursServices services_ = ResourceRecordServices();
  TKvResursServicesScope scope_{services_};
};

// Priced as the rented machine the resource made from the line would be:
// the record now in rent mode with limit 2 and the line's price from it.
TEST_F(RentPass, ARentedLineIsPricedFromItsRecord) {
  const auto line = RentedLine(R"(RazriadC="4" TrudMash="2" ZpMash="100" Amort="20" FLLimitDSTU="1")");
  TKvResursFull expected;
  AssignFromEstimateLine(expected, *line, 1.0);
  CalcRentedMachinePrice(expected, TMachinePricing{});

  ASSERT_TRUE(RepriceRentedMachineLine(*line, nullptr));
  EXPECT_EQ(line->Price, expected.PriceR);
  EXPECT_NE(line->Price[tprAll], 500);
  const TParamMash record = RecordOf(*line);
  EXPECT_TRUE(record.IsRentMode());
  EXPECT_EQ(record.FLLimitDSTU, 2);
  EXPECT_EQ(line->Obosnov, "С1-1");
  EXPECT_EQ(line->TipRasc, kRascMachine);
  EXPECT_NE(line->Options & rascopt::RentedMachine, 0u);
}

TEST_F(RentPass, ALineWhoseRecordAsksNoRentStays) {
  for (const char* attributes : {R"(RazriadC="4" TrudMash="2" ZpMash="100")", R"(FLLimitDSTU="0")"}) {
    const auto line = RentedLine(attributes);
    const std::string before = *line->MachineParams;
    EXPECT_FALSE(RepriceRentedMachineLine(*line, nullptr)) << attributes;
    EXPECT_DOUBLE_EQ(line->Price[tprAll], 500);
    EXPECT_EQ(*line->MachineParams, before);
  }
  auto notRented = RentedLine(R"(FLLimitDSTU="1")");
  notRented->Options = 0;
  EXPECT_FALSE(RepriceRentedMachineLine(*notRented, nullptr));
  EXPECT_DOUBLE_EQ(notRented->Price[tprAll], 500);
}

// A replacement list that names the rented line prices it again and says
// so; the line keeps its code.
TEST_F(RentPass, AReplacementListPricesTheRentedLine) {
  TCollectionRasc root;
  auto owned = RentedLine(R"(RazriadC="4" TrudMash="2" ZpMash="100" FLLimitDSTU="1")");
  TKvRascenka* line = owned.get();
  root.AddItem(std::move(owned));
  _Titemzamenares record;
  record.OldCode = "С1-1";
  record.Operation = kZamenaReplace;
  record.NewCode = "С2-2";
  TZamenaList list{record};
  EXPECT_TRUE(ApplyResourceReplacements(root, list, nullptr));
  EXPECT_EQ(line->Obosnov, "С1-1");
  EXPECT_NE(line->Price[tprAll], 500);
  EXPECT_EQ(RecordOf(*line).FLLimitDSTU, 2);
}

}  // namespace
}  // namespace orven
