#include <gtest/gtest.h>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/records/individual.h"
#include "model/records/kv_naklad.h"
#include "model/records/record_io.h"

namespace orven {
namespace {

TEST(IndividualNorm, FreshAndCleared) {
  TIndividualRisk risk;
  TIndividualPribul profit;
  EXPECT_TRUE(risk.TIndividual::IsEqual(profit));
  EXPECT_EQ(profit.FNameRU, "не определён");
  EXPECT_EQ(profit.FNameUA, "не визначено");
  EXPECT_EQ(profit.PokazNormakey, "*");
  EXPECT_DOUBLE_EQ(profit.PokazatelVozvrat, 15.0);
  profit.Columns1[30] = 5;  // beyond the stored places: kept by Clear
  profit.Columns1[3] = 5;
  profit.Clear();
  EXPECT_DOUBLE_EQ(profit.Columns1[30], 5);
  EXPECT_DOUBLE_EQ(profit.Columns1[3], 0);
}

TEST(IndividualNorm, Tolerances) {
  TIndividual a, b;
  b.Pokazatel = 5e-8;
  EXPECT_TRUE(a.IsEqual(b));
  b.Pokazatel = 2e-7;
  EXPECT_FALSE(a.IsEqual(b));
  b.Pokazatel = 0;
  b.Koeff = 1 + 5e-7;
  EXPECT_TRUE(a.IsEqual(b));
  b.FZona = 2;
  EXPECT_FALSE(a.IsEqual(b));
  TIndividualPribul p, q;
  q.PokazatelTrud = 3;
  q.FNameRU = "x";
  q.FZona = 2;
  EXPECT_TRUE(p.IsEqual(q));
  q.FDopUsl = true;
  EXPECT_FALSE(p.IsEqual(q));
}

TIndividual Filled() {
  TIndividual n;
  n.FChekIndividual = true;
  n.Pokazatel = 1.25;
  n.PokazatelTrud = 2;
  n.Koeff = 1.1;
  n.PokazatelVozvrat = 12.5;
  n.KoeffNaTrud = 0.9;
  n.FUslovie = true;
  n.FDopUsl = true;
  n.FShifr = "92";
  n.FNameRU = "Прибыль";
  n.FNameUA = "Прибуток";
  n.FAbsNodeIndex = 7;
  n.FCollectID = 8;
  n.PokazNormakey = "п.7";
  n.FZona = 3;
  n.LParam = -1;
  n.ZonaVal2 = 4;
  n.ZonaVal1 = 5;
  n.Koeff1 = 1.5;
  n.Koeff2 = 1;
  n.Koeff3 = 2;
  n.Shifr2 = "s2";
  n.Def = "def";
  n.Columns2[28] = 6;
  n.UdelVes = 0.5;
  n.TrudOtProchih = 0.25;
  return n;
}

TEST(IndividualNorm, StreamRoundTripAndLayout) {
  const TIndividual n = Filled();
  TMemoryStream s;
  n.SaveToStream(s);
  s.SetPosition(0);
  TIndividual back;
  back.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_TRUE(back.IsEqual(n));
  EXPECT_DOUBLE_EQ(back.PokazatelVozvrat, 12.5);
  EXPECT_DOUBLE_EQ(back.Columns2[28], 6);
  EXPECT_DOUBLE_EQ(back.UdelVes, 0.5);
  EXPECT_TRUE(back.FChekIndividual);

  s.SetPosition(0);
  TMemoryStream b;
  ASSERT_EQ(ReadTaggedBlock(s, b), 1);
  // 29 places of three doubles, then the check flag 1.
  b.SetPosition(29 * 3 * 8);
  EXPECT_EQ(b.ReadValue<std::int32_t>(), 1);
  ASSERT_EQ(ReadTaggedBlock(s, b), 2);
  EXPECT_EQ(b.Size(), 5 * 8 + 2 + 2);
  ASSERT_EQ(ReadTaggedBlock(s, b), 3);
  EXPECT_EQ(b.Size(), 8);
}

// Blocks stored before the whole return indicator was kept: the 4-byte slot
// alone leaves the cleared value.
TEST(IndividualNorm, OldBlocksKeepTheDefaultReturnIndicator) {
  TIndividual n = Filled();
  TMemoryStream s, old, b;
  n.SaveToStream(s);
  s.SetPosition(0);
  for (std::int16_t t; (t = ReadTaggedBlock(s, b)) != -1;)
    if (t != 3) WriteTaggedBlock(b, old, t);
  WriteTaggedEndMark(old);
  old.SetPosition(0);
  TIndividual back;
  back.LoadFromStream(old);
  EXPECT_DOUBLE_EQ(back.PokazatelVozvrat, 15.0);
  EXPECT_DOUBLE_EQ(back.KoeffNaTrud, 0.9);
}

TEST(IndividualNorm, ShortBlockRaisesReadError) {
  TMemoryStream p, s;
  p.WriteValue<double>(1);
  WriteTaggedBlock(p, s, 1);
  WriteTaggedEndMark(s);
  s.SetPosition(0);
  TIndividual n;
  EXPECT_THROW(n.LoadFromStream(s), EReadError);
}

TEST(IndividualXml, AttributesAndRoundTrip) {
  TIndividual n = Filled();
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  EXPECT_FALSE(TIndividual().SaveToXml(root, "ipribul", false));
  pugi::xml_node e = n.SaveToXml(root, "ipribul", false);
  ASSERT_TRUE(e);
  const char* order[] = {"FAbsNodeIndex", "FCollectID",      "FZona",        "PokazatelVozvrat",
                         "LParam",        "FChekIndividual", "FUslovie",     "FDopUsl",
                         "Pokazatel",     "PokazatelTrud",   "Koeff",        "UdelVes",
                         "TrudOtProchih", "KoeffNaTrud",     "Def",          "FShifr",
                         "FNameRU",       "FNameUA",         "PokazNormakey"};
  int i = 0;
  for (pugi::xml_attribute a = e.first_attribute(); a; a = a.next_attribute(), ++i)
    EXPECT_STREQ(a.name(), order[i]);
  EXPECT_EQ(i, 19);
  EXPECT_EQ(std::string(e.attribute("Pokazatel").value()), "1.25");
  EXPECT_EQ(std::string(e.attribute("Koeff").value()), "1.1");
  TIndividual back;
  back.LoadFromXml(root, "IPRIBUL");
  EXPECT_TRUE(back.FChekIndividual);
  EXPECT_DOUBLE_EQ(back.Pokazatel, 1.25);
  EXPECT_EQ(back.FNameUA, "Прибуток");
  EXPECT_EQ(back.PokazNormakey, "п.7");
  back.LoadFromXml(root, "iadmin");
  EXPECT_EQ(back.FNameRU, "не определён");
}

TEST(IndividualXml, WinterFactorsAndTemporaryBuildings) {
  TIndividualZima z;
  z.Koeff = 2;
  z.Koeff1 = 1.5;
  z.Koeff2 = 1;
  z.Koeff3 = 2;
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("R");
  z.SaveToXml(root, "izima", true);
  EXPECT_EQ(std::string(root.child("izima").attribute("Koeff").value()), "6.0");
  TIndividualZima back;
  back.LoadFromXml(root, "izima");
  EXPECT_DOUBLE_EQ(back.Koeff, 6);
  EXPECT_DOUBLE_EQ(back.Koeff1, 1);

  pugi::xml_node v = root.append_child("ivrem");
  v.append_attribute("FZona") = 4;
  TIndividualVrem vrem;
  vrem.LoadFromXml(root, "ivrem");
  EXPECT_DOUBLE_EQ(vrem.PokazatelVozvrat, 15.0);
  EXPECT_TRUE(vrem.FDopUsl);
  EXPECT_EQ(vrem.FZona, 1);
  v.append_attribute("PokazatelVozvrat") = "0";
  vrem.LoadFromXml(root, "ivrem");
  EXPECT_FALSE(vrem.FDopUsl);
  EXPECT_EQ(vrem.FZona, 4);
  vrem.FDopUsl = true;
  pugi::xml_node w = vrem.SaveToXml(root, "ivrem", true);
  EXPECT_FALSE(w.attribute("FDopUsl"));
}

TEST(IndividualXml, IdLikeKeysBecomeStar) {
  const std::pair<const char*, const char*> cases[] = {
      {"B4972DBE-0D75", "*"}, {"", "*"}, {"12-3", "*"}, {"п.7 табл.2", "п.7 табл.2"}, {"abc", "abc"}};
  for (auto [stored, read] : cases) {
    pugi::xml_document doc;
    doc.append_child("R").append_child("irisk").append_attribute("PokazNormakey") = stored;
    TIndividualRisk r;
    r.LoadFromXml(doc.child("R"), "irisk");
    EXPECT_EQ(r.PokazNormakey, read) << stored;
  }
}

// ---- overhead and profit norm records ------------------------------------------

TEST(NormRecords, RoundTripLeavesUnstoredFieldsZero) {
  TKvNaklad n;
  for (int i = 0; i < 17; ++i) n.D[static_cast<std::size_t>(i)] = i + 1;
  n.Texts = {"один", "два", "три"};
  TMemoryStream s;
  n.SaveToStream(s);
  s.SetPosition(0);
  TKvNaklad back;
  back.LoadFromStream(s);
  TKvNaklad expected = n;
  expected.D[3] = expected.D[15] = expected.D[16] = 0;
  EXPECT_EQ(back, expected);

  TKvPribul p;
  for (int i = 0; i < 9; ++i) p.D[static_cast<std::size_t>(i)] = i + 1;
  p.Texts = {"a", "b", "c"};
  TMemoryStream t;
  p.SaveToStream(t);
  t.SetPosition(0);
  TKvPribul pb;
  pb.LoadFromStream(t);
  TKvPribul pe = p;
  pe.D[3] = pe.D[8] = 0;
  EXPECT_EQ(pb, pe);
}

TEST(NormRecords, ProfitWithoutBlockThreeKeepsBlockTwosValue) {
  TKvPribul p;
  p.D[6] = 7;
  TMemoryStream s, cut, b;
  p.SaveToStream(s);
  s.SetPosition(0);
  for (std::int16_t t; (t = ReadTaggedBlock(s, b)) != -1;)
    if (t != 3) WriteTaggedBlock(b, cut, t);
  WriteTaggedEndMark(cut);
  cut.SetPosition(0);
  TKvPribul back;
  back.LoadFromStream(cut);
  EXPECT_DOUBLE_EQ(back.D[6], 7);
}

}  // namespace
}  // namespace orven
