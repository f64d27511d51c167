#include "prices/machines/param_mash.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "prices/machines/machine_cipher.h"

namespace orven {
namespace {

// A record with every part of the stored forms set to something.
TParamMash FullRecord() {
  TParamMash p;
  double v = 1.25;
  for (double* f :
       {&p.VAll,        &p.VZp,          &p.VTrud,       &p.RazriadC,    &p.TrudMash,     &p.ZpMash,
        &p.ZpTarif,     &p.RemontMt,     &p.RemontZp,    &p.TrudRem,     &p.SredGodRem,   &p.BazaMt,
        &p.BazaZp,      &p.TrudBaza,     &p.KolReis,     &p.Dist,        &p.PriceTyagach, &p.Vsred,
        &p.TOzid,       &p.PricePricep,  &p.TPogruzki,   &p.PriceSopr,   &p.Sbor,         &p.TEkspl,
        &p.Amort,       &p.SBalans,      &p.SKol,        &p.AmorKoeff,   &p.STimePred,    &p.Osnastka,
        &p.PriseOsnast, &p.ResurOsnast,  &p.Nalogi,      &p.Procent,     &p.uRemont,      &p.uBustro,
        &p.uNalogVlad,  &p.uNalogZemlya, &p.uSreda,      &p.uGAI,        &p.uAmorDom,     &p.uEksplDom,
        &p.uOtherus,    &p.uBaza,        &p.RazriadPov,  &p.ZpTarifPov,  &p.TrudMashPov,  &p.ZpMashPov,
        &p.TrudRemPov,  &p.RemontZpPov,  &p.TrudBazaPov, &p.BazaZpPov,   &p.RazriadPod,   &p.ZpTarifPod,
        &p.TrudMashPod, &p.ZpMashPod,    &p.TrudRemPod,  &p.RemontZpPod, &p.TrudBazaPod,  &p.BazaZpPod,
        &p.ArendnaPlata}) {
    *f = v;
    v += 1.5;
  }
  for (int n = 1; n <= kCarrierSlotCount; ++n) {
    p.Slot(n) = {n * 0.5, n * 1.25, n * 0.625};
    p.Mark(n) = n % 3 == 0;
  }
  p.FTipAmort = 1;
  p.CheckProcentPusk = 2;
  p.flPrm = 1;
  p.FSetkaGos = 16;
  p.flRemont = p.flGAI = p.flSreda = p.flBaza = true;
  p.FlCheckArendaTrudM = p.FlCheckArendaTrudBPV = p.FlCheckArendaNalogi = true;
  p.FLCheckArenda = true;
  p.FLLimitDSTU = 2;
  return p;
}

std::string Bytes(const TParamMash& p) {
  TMemoryStream s;
  p.SaveToStream(s);
  return s.ToString();
}

TEST(ParamMash, DefaultsAndClear) {
  TParamMash p = FullRecord();
  p.LegacyFlag = true;
  p.Clear();
  EXPECT_DOUBLE_EQ(p.STimePred, 2040);
  EXPECT_EQ(p.FSetkaGos, 17);
  EXPECT_EQ(p.AirSlot, 4);
  EXPECT_EQ(p.LubricantSlot, 5);
  EXPECT_TRUE(p.LegacyFlag);
  EXPECT_DOUBLE_EQ(p.Slot(7).val, 0);

  TParamMash n = FullRecord();
  n.ExplicitCost = true;
  n.ClearKeepingNorms();
  EXPECT_FALSE(n.ExplicitCost);
  EXPECT_DOUBLE_EQ(n.VAll, 0);
  EXPECT_DOUBLE_EQ(n.ZpTarif, 0);
  EXPECT_DOUBLE_EQ(n.Amort, 0);
  EXPECT_DOUBLE_EQ(n.Slot(3).cena, 0);
  EXPECT_DOUBLE_EQ(n.Slot(3).val, 1.5);
  EXPECT_DOUBLE_EQ(n.TrudMash, FullRecord().TrudMash);
  EXPECT_DOUBLE_EQ(n.ZpTarifPov, FullRecord().ZpTarifPov);
  EXPECT_TRUE(n.FLCheckArenda);
  EXPECT_EQ(n.FLLimitDSTU, 2);
  EXPECT_TRUE(n.Mark(3));
  EXPECT_EQ(n.FSetkaGos, 17);
}

TEST(ParamMash, StartingPetrol) {
  TParamMash p;
  p.Slot(1).val = 0.7;
  EXPECT_FALSE(p.SetStartingPetrolPercent(1, 5));
  EXPECT_DOUBLE_EQ(p.Slot(1).val, 0.7);
  EXPECT_EQ(p.CheckProcentPusk, 0);
  p.Slot(2).val = 3.1234;
  EXPECT_TRUE(p.SetStartingPetrolPercent(1, 5));
  EXPECT_DOUBLE_EQ(p.Slot(1).val, 0.1562);
  EXPECT_DOUBLE_EQ(p.Procent, 5);
}

TEST(ParamMash, CarriersInUseByRentMarksAndMode) {
  TParamMash p;
  for (int n = 1; n <= kCarrierSlotCount; ++n) p.Slot(n) = {1, 2, 2};
  EXPECT_DOUBLE_EQ(p.GetCarrierNorm(22), 0);  // oils only in parametric mode
  EXPECT_DOUBLE_EQ(p.GetCarrierNorm(5), 1);
  p.flPrm = 1;
  EXPECT_DOUBLE_EQ(p.GetCarrierNorm(22), 1);
  EXPECT_DOUBLE_EQ(p.GetCarrierNorm(5), 0);  // the oils carry the lubricants
  p.FLCheckArenda = true;
  p.Mark(3) = true;
  EXPECT_DOUBLE_EQ(p.GetCarrierNorm(2), 0);
  EXPECT_DOUBLE_EQ(p.GetCarrierPrice(3), 2);
  p.SetCarrierPrice(2, 9);
  p.SetCarrierPrice(3, 9);
  EXPECT_DOUBLE_EQ(p.Slot(2).cena, 2);
  EXPECT_DOUBLE_EQ(p.Slot(3).cena, 9);
  EXPECT_FALSE(p.HasAirNorm());
  EXPECT_TRUE(TParamMash::IsMachineCarrierCode("С1999-9004и"));
  EXPECT_FALSE(TParamMash::IsMachineCarrierCode("С1999-9004"));
  EXPECT_FALSE(TParamMash::IsMachineCarrierCode("С1999-9022и"));
  std::string name, unit;
  TParamMash::GetCarrierName(3, 1, name, unit);
  EXPECT_EQ(name, "Електроенергiя");
  EXPECT_EQ(unit, "квт.г.");
  EXPECT_EQ(TParamMash::GetCarrierCode(24), "С1999-9023");
  EXPECT_TRUE(TParamMash::IsFuelSlot(11));
  EXPECT_FALSE(TParamMash::IsFuelSlot(3));
}

TEST(ParamMash, StreamRoundTripKeepsTheBytes) {
  const TParamMash p = FullRecord();
  const std::string bytes = Bytes(p);
  // Blocks 1..9 with their payloads, each with a 6-byte head, and the end mark.
  EXPECT_EQ(bytes.size(), 6u * 9 + 844 + 12 + 4 + 108 + 12 + 128 + 4 + 8 + 46 + 2);
  // The last payload byte of block 9: rented with DSTU limit 2.
  EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.size() - 3]), 201);
  TParamMash back;
  TMemoryStream s(bytes);
  back.LoadFromStream(s);
  EXPECT_EQ(Bytes(back), bytes);
  EXPECT_EQ(TParamMash::Compare(back, p, false), 0);
  EXPECT_TRUE(back.FLCheckArenda);
  EXPECT_EQ(back.FLLimitDSTU, 2);
}

TEST(ParamMash, OlderBlockFourWithoutTheLastFlag) {
  TParamMash p = FullRecord();
  TMemoryStream full;
  p.SaveToStream(full);
  // Rebuild the run with block 4 four bytes shorter.
  full.SetPosition(0);
  TMemoryStream old, block;
  for (std::int16_t tag = ReadTaggedBlock(full, block); tag != kTaggedEndMark;
       tag = ReadTaggedBlock(full, block)) {
    if (tag == 4) block.SetSize(block.Size() - 4);
    WriteTaggedBlock(block, old, tag);
  }
  WriteTaggedEndMark(old);
  old.SetPosition(0);
  TParamMash back;
  back.LoadFromStream(old);
  EXPECT_FALSE(back.flSreda);
  EXPECT_TRUE(back.flBaza);
  EXPECT_EQ(back.FSetkaGos, 16);
  EXPECT_EQ(back.FLLimitDSTU, 2);
  back.flSreda = true;
  EXPECT_EQ(Bytes(back), Bytes(p));
}

TEST(ParamMash, DamagedStreamsLeaveTheRecordAsItWas) {
  const std::string bytes = Bytes(FullRecord());
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::string hugeLength = bytes;
  hugeLength[2] = '\xFF';
  hugeLength[3] = '\xFF';
  hugeLength[4] = '\xFF';
  hugeLength[5] = '\x7F';
  std::string shortBlock1;  // block 1 of 100 bytes
  {
    TMemoryStream s, b;
    b.WriteBuffer(bytes.data() + 6, 100);
    WriteTaggedBlock(b, s, 1);
    WriteTaggedEndMark(s);
    shortBlock1 = s.ToString();
  }
  const Case kCases[] = {
      {"cut inside block 1", bytes.substr(0, 400)},
      {"cut before the end mark", bytes.substr(0, bytes.size() - 2)},
      {"length past the end", hugeLength},
      {"block shorter than its fields", shortBlock1},
      {"empty", std::string()},
  };
  for (const auto& c : kCases) {
    TParamMash p;
    p.VAll = 42;
    TMemoryStream s(c.bytes);
    EXPECT_THROW(p.LoadFromStream(s), EReadError) << c.name;
    EXPECT_DOUBLE_EQ(p.VAll, 42) << c.name;
    TMemoryStream n(c.bytes);
    EXPECT_THROW(p.LoadNormsFromStream(n), EReadError) << c.name;
    EXPECT_DOUBLE_EQ(p.VAll, 42) << c.name;
  }
}

TEST(ParamMash, NormFormKeepsOnlyTheNorms) {
  const TParamMash p = FullRecord();
  TMemoryStream s;
  p.SaveNormsToStream(s);
  EXPECT_EQ(s.Size(), 6 + 296 + 2);
  s.SetPosition(0);
  TParamMash back;
  back.VAll = 5;
  back.LoadNormsFromStream(s);
  EXPECT_DOUBLE_EQ(back.VAll, 0);
  EXPECT_DOUBLE_EQ(back.TrudBaza, p.TrudBaza);
  EXPECT_DOUBLE_EQ(back.STimePred, p.STimePred);
  EXPECT_DOUBLE_EQ(back.Slot(24).val, p.Slot(24).val);
  EXPECT_DOUBLE_EQ(back.Slot(24).cena, 0);
  EXPECT_DOUBLE_EQ(back.TrudBazaPod, p.TrudBazaPod);
  EXPECT_DOUBLE_EQ(back.ZpTarifPod, 0);
}

TEST(ParamMash, XmlRoundTrip) {
  TParamMash p = FullRecord();
  pugi::xml_document doc;
  p.SaveToXml(doc.append_child("R"));
  const pugi::xml_node parm = doc.child("R").child("PARM");
  ASSERT_TRUE(parm);
  EXPECT_STREQ(parm.attribute("FLLimitDSTU").value(), "2");
  EXPECT_STREQ(parm.last_attribute().name(), "ArendnaPlata");
  TParamMash back;
  back.LoadFromXml(parm);
  EXPECT_EQ(Bytes(back), Bytes(p));
  EXPECT_EQ(TParamMash::Compare(back, p, false), 0);
}

TEST(ParamMash, XmlSlotsWithoutItemsAndOutOfRange) {
  pugi::xml_document doc;
  pugi::xml_node parm = doc.append_child("PARM");
  parm.append_attribute("VAll").set_value("12,5");
  parm.append_attribute("VZp").set_value("abc");
  for (int num : {0, 25}) {
    pugi::xml_node item = parm.append_child("iteme");
    item.append_attribute("NUM").set_value(num);
    item.append_attribute("val").set_value("3");
  }
  TParamMash p;
  p.LoadFromXml(parm);
  EXPECT_DOUBLE_EQ(p.VAll, 12.5);
  EXPECT_DOUBLE_EQ(p.VZp, 0);
  for (const TCarrierSlot& s : p.Slots) EXPECT_DOUBLE_EQ(s.val, 0);
  EXPECT_EQ(p.FSetkaGos, 17);  // missing: kept
}

TEST(ParamMash, CompareOrders) {
  const TParamMash a = FullRecord();
  TParamMash b = a;
  b.Slot(4).cena += 1;
  EXPECT_EQ(TParamMash::Compare(a, b, true), 0);
  EXPECT_EQ(TParamMash::Compare(a, b, false), -1);
  EXPECT_EQ(TParamMash::Compare(b, a, false), 1);
  b = a;
  b.VAll += 0.001;
  EXPECT_EQ(TParamMash::Compare(a, b, true), 0);
  b.VAll += 0.01;
  EXPECT_EQ(TParamMash::Compare(a, b, true), -1);
  b = a;
  b.ExplicitCost = true;
  EXPECT_EQ(TParamMash::Compare(b, a, true), 1);
  b = a;
  b.FLCheckArenda = false;
  EXPECT_EQ(TParamMash::Compare(a, b, true), 1);
  b = a;
  b.Mark(5) = !b.Mark(5);
  EXPECT_NE(TParamMash::Compare(a, b, true), 0);
}

TEST(ParamMash, NormTextOfAnotherProgram) {
  struct Case {
    const char* text;
    double razriadC, razriadPov, trudMash, slot13;
  };
  const Case kCases[] = {
      {"3.5#1#0.1#2.5#0#0#0#0#0#0#0#0.2#0.3#0#0#0#4#0#0#0#0", 3.5, 0, 1, 4},
      {"3.5#1#0.1#2.5#0#0#0#0#0#0#0#0.2#0.3#0#0#0#4#0#0#0#0#2", 0, 3.5, 0, 4},
      {"3,5 # 1 #x", 3.5, 0, 1, 0},
      {"", 0, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    TParamMash p;
    p.LoadFromNormText(c.text);
    EXPECT_DOUBLE_EQ(p.RazriadC, c.razriadC) << c.text;
    EXPECT_DOUBLE_EQ(p.RazriadPov, c.razriadPov) << c.text;
    EXPECT_DOUBLE_EQ(p.TrudMash, c.trudMash) << c.text;
    EXPECT_DOUBLE_EQ(p.Slot(13).val, c.slot13) << c.text;
  }
  TParamMash p;
  p.LoadFromNormText("3.5#1#0.1#2.5");
  EXPECT_DOUBLE_EQ(p.Slot(2).val, 2.5);
}

TEST(ParamMash, EncipheredBlobsRoundTrip) {
  const TParamMash p = FullRecord();
  for (bool normForm : {false, true}) {
    const std::string blob = EncipherMachineCalc(p, normForm);
    EXPECT_EQ(blob.size() % 8, 0u);
    EXPECT_EQ(blob.find("PARM"), std::string::npos);
    TParamMash back;
    DecipherMachineCalc(blob, back, normForm);
    EXPECT_DOUBLE_EQ(back.TrudMash, p.TrudMash);
    EXPECT_DOUBLE_EQ(back.Slot(24).val, p.Slot(24).val);
  }
  TParamMash back;
  DecipherMachineCalc(EncipherMachineCalc(p, false), back, false);
  EXPECT_EQ(Bytes(back), Bytes(p));
  EXPECT_THROW(DecipherMachineCalc(std::string(16, 'x'), back, false), EReadError);
  EXPECT_EQ(Bytes(back), Bytes(p));
}

}  // namespace
}  // namespace orven
