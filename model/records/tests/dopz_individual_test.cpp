#include <gtest/gtest.h>

#include <cstring>

#include "core/stream/tagged.h"
#include "model/records/individual.h"
#include "model/records/tests/dopz_test_bytes.h"

namespace orven {
namespace {

using dopz_test::Bytes;

// The individual norms of a document as the additional-cost items carry
// them: the two blocks whose layout older readers know, field by field.
TEST(DopIndividualNormStream, BlocksOneAndTwoFieldByField) {
  TIndividualZima n;
  for (int i = 0; i < 29; ++i) {
    n.Columns1[i] = i;
    n.Columns2[i] = 100 + i;
    n.Columns3[i] = 200 + i;
  }
  n.FChekIndividual = true;
  n.Pokazatel = 1.5;
  n.PokazatelTrud = 2.5;
  n.Koeff = 1.1;
  n.FUslovie = false;
  n.Def = "ЗИМА";
  n.FShifr = "A-1";
  n.FNameRU = "Зона 1";
  n.FNameUA = "Зона 1 укр";
  n.UdelVes = 0.3;
  n.TrudOtProchih = 0.4;
  n.FAbsNodeIndex = 12;
  n.FCollectID = -3;
  n.PokazNormakey = "п. 3.2";
  n.FDopUsl = true;
  n.FZona = 2;
  n.PokazatelVozvrat = 12.5;
  n.LParam = 9;
  n.KoeffNaTrud = 0.8;
  n.ZonaVal2 = 3.3;
  n.ZonaVal1 = 4.4;
  n.Koeff1 = 1.2;
  n.Koeff2 = 1.3;
  n.Koeff3 = 1.4;
  n.Shifr2 = "Б2";

  Bytes b1;
  for (int i = 0; i < 29; ++i) b1.F64(i).F64(100 + i).F64(200 + i);
  std::uint64_t vozvrat = 0;
  std::memcpy(&vozvrat, &n.PokazatelVozvrat, 8);
  b1.I32(1).F64(1.5).F64(2.5).F64(1.1).I32(0);
  b1.Str("ЗИМА").Str("A-1").Str("Зона 1").Str("Зона 1 укр");
  b1.F64(0.3).F64(0.4).I32(12).I32(-3).Str("п. 3.2").I32(1).I32(2);
  b1.I32(static_cast<std::int32_t>(static_cast<std::uint32_t>(vozvrat)));  // the 4-byte slot
  b1.I32(9).F64(0.8);
  Bytes b2;
  b2.F64(3.3).F64(4.4).F64(1.2).F64(1.3).F64(1.4).Str("Б2");

  TMemoryStream s, block;
  n.SaveToStream(s);
  s.SetPosition(0);
  ASSERT_EQ(ReadTaggedBlock(s, block), 1);
  EXPECT_EQ(block.ToString(), b1.str());
  ASSERT_EQ(ReadTaggedBlock(s, block), 2);
  EXPECT_EQ(block.ToString(), b2.str());

  // A stream of those two blocks alone reads every field but the return
  // indicator, which keeps its default.
  Bytes old;
  old.Block(1, b1).Block(2, b2).End();
  TMemoryStream o(old.str());
  TIndividual back;
  back.LoadFromStream(o);
  EXPECT_EQ(o.Remaining(), 0);
  EXPECT_TRUE(back.IsEqual([&] {
    TIndividual expected = n;
    expected.PokazatelVozvrat = 15.0;
    return expected;
  }()));
  EXPECT_EQ(back.Columns3[28], 228);
  EXPECT_TRUE(back.FChekIndividual);
}

}  // namespace
}  // namespace orven
