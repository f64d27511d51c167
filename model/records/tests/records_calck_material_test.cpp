#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/record_io.h"

namespace orven {
namespace {

std::string Saved(const TCalckMaterial& m) {
  TMemoryStream s;
  m.SaveToStream(s);
  return s.ToString();
}

bool Load(const std::string& bytes, TCalckMaterial& m) {
  TMemoryStream s(bytes);
  const bool reference = m.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  return reference;
}

// A short tagged run standing in for the vehicle model's own form.
std::string ModelRun() {
  TMemoryStream run, p;
  p.WriteBuffer("model", 5);
  WriteTaggedBlock(p, run, 3);
  WriteTaggedEndMark(run);
  return run.ToString();
}

TCalckMaterial Filled() {
  TCalckMaterial m;
  m.PriceStr = "100*1.2";
  m.ExplicitPriceText = "55+5";
  m.Calc1 = "МАССА*ТНКМ";
  m.Calc2 = "ОТП*0.02";
  m.TransportNote = " 5.0%";
  m.StorageNote = " 2.0%";
  m.PriceNote = "Ціна";
  m.HasExplicitPrice = true;
  m.ExplicitPrice = 60;
  m.NormaTransOb = 5;
  m.TransportPerTonne = 30;
  m.NormaZagotOb = 2;
  m.Factor1 = 1.1;
  m.Factor2 = 0.9;
  m.CarriedValue = 7;
  m.FZimaTip = 23;
  m.LocDist = 12.5;
  m.TransportStored = ModelRun();
  m.PriceCustomer = {120, 100, 0, 15, 5};
  m.chLoad = false;
  m.chTara = true;
  m.chCustZgh = true;
  m.chCustTr = false;
  m.chCustOpt = true;
  m.VatFreeZag = true;
  m.VatFreeOpt = false;
  m.VatFreeTr = true;
  m.VatReduced = true;
  m.NonMounted = true;
  m.Technological = true;
  m.CarriedPair = {1.5, 2.5};
  m.RefPriceText = "99.00";
  m.RefPriceText2 = "r2";
  m.HasRefPrice = true;
  m.RefPrice = 99;
  m.VariantsStored = std::string("variants-bytes", 14);
  return m;
}

TEST(CalckMaterialStream, ClearedRecordBytes) {
  // Every block with its cleared payload, written in the fixed order.
  TMemoryStream expected, p;
  auto block = [&](std::int16_t tag) {
    WriteTaggedBlock(p, expected, tag);
    p.Clear();
  };
  for (int i = 0; i < 3; ++i) p.WriteValue<std::uint16_t>(0);
  p.WriteValue<std::int32_t>(0);
  block(1);
  p.WriteValue<std::uint8_t>(0);
  p.WriteValue<double>(0);
  block(2);
  p.WriteValue<std::uint16_t>(0);
  block(3);
  p.WriteValue<std::int32_t>(0);
  for (int i = 0; i < 4; ++i) p.WriteValue<double>(0);
  block(4);
  p.WriteValue<std::uint16_t>(0);
  p.WriteValue<std::uint16_t>(0);
  block(5);
  for (int i = 0; i < 3; ++i) p.WriteValue<double>(0);
  block(6);
  p.WriteValue<std::int32_t>(0);
  p.WriteValue<double>(-10.0);
  p.WriteValue<std::int32_t>(0);
  for (int i = 0; i < 5; ++i) p.WriteValue<double>(0);
  for (int v : {1, 1, 0, 0, 0}) p.WriteValue<std::int32_t>(v);
  block(9);
  p.WriteValue<double>(1.0);
  p.WriteValue<double>(1.0);
  p.WriteValue<std::uint16_t>(0);
  block(10);
  p.WriteValue<std::uint16_t>(0);
  p.WriteValue<std::uint16_t>(0);
  p.WriteValue<std::int32_t>(0);
  p.WriteValue<double>(0);
  block(11);
  for (int i = 0; i < 5; ++i) p.WriteValue<std::int32_t>(0);
  block(12);
  p.WriteValue<double>(0);
  p.WriteValue<double>(0);
  block(13);
  block(14);
  p.WriteValue<double>(0);
  block(15);
  p.WriteValue<std::int32_t>(0);
  block(17);
  WriteTaggedEndMark(expected);
  EXPECT_EQ(Saved(TCalckMaterial()), expected.ToString());
}

TEST(CalckMaterialStream, RoundTripIsByteForByte) {
  const TCalckMaterial m = Filled();
  const std::string bytes = Saved(m);
  TCalckMaterial back;
  EXPECT_TRUE(Load(bytes, back));
  EXPECT_EQ(Saved(back), bytes);
  EXPECT_EQ(back.Compare(m, {true, true, true}), 0);
  EXPECT_EQ(back.PriceCustomer, m.PriceCustomer);
  EXPECT_EQ(back.TransportStored, m.TransportStored);
  EXPECT_EQ(back.VariantsStored, m.VariantsStored);
  EXPECT_EQ(back.PriceNote, "Ціна");
  EXPECT_TRUE(back.PriceNote2.empty());  // not stored
}

// Block 9 as older versions wrote it: three values where the marker stands.
TEST(CalckMaterialStream, ReadsBlock9WithoutTheFormatMarker) {
  TMemoryStream old, p;
  p.WriteValue<std::int32_t>(0);
  p.WriteValue<double>(4.0);
  p.WriteValue<double>(5.0);
  p.WriteValue<double>(6.0);
  p.WriteValue<std::int32_t>(2);
  for (double v : {50.0, 40.0, 3.0, 7.0, 9.5}) p.WriteValue<double>(v);
  for (int v : {0, 1, 1, 0, 1}) p.WriteValue<std::int32_t>(v);
  WriteTaggedBlock(p, old, 9);
  WriteTaggedEndMark(old);
  TCalckMaterial m;
  EXPECT_FALSE(Load(old.ToString(), m));
  EXPECT_EQ(m.FZimaTip, 2);
  EXPECT_EQ(m.PriceCustomer, (std::array<double, 5>{50, 40, 0, 7, 3}));
  EXPECT_EQ(m.LocDist, 9.5);
  EXPECT_FALSE(m.chLoad);
  EXPECT_TRUE(m.chTara);
  EXPECT_TRUE(m.chCustZgh);
  EXPECT_FALSE(m.chCustTr);
  EXPECT_TRUE(m.chCustOpt);
  EXPECT_FALSE(m.TransportStored);
  // Written back in the current form, which reads to the same record.
  TCalckMaterial again;
  Load(Saved(m), again);
  EXPECT_EQ(Saved(again), Saved(m));
}

TEST(CalckMaterialStream, VariantsBlockKeptOnlyWhenLongerThanEightBytes) {
  struct Case {
    const char* name;
    std::string payload;
    bool kept;
  } cases[] = {{"empty", "", false},
               {"eight bytes", std::string(8, 'v'), false},
               {"nine bytes", std::string(9, 'v'), true}};
  for (const auto& c : cases) {
    TMemoryStream s, p(c.payload);
    WriteTaggedBlock(p, s, 14);
    WriteTaggedEndMark(s);
    TCalckMaterial m;
    Load(s.ToString(), m);
    EXPECT_EQ(m.VariantsStored.has_value(), c.kept) << c.name;
  }
}

TEST(CalckMaterialStream, VariantsWithoutAnActiveOneAreDroppedWhenKnown) {
  const std::string bytes = Saved(Filled());
  TCalckMaterialServices services;
  services.HasActiveVariants = [](std::string_view) { return false; };
  TCalckMaterial m;
  {
    TCalckMaterialServicesScope installed(services);
    Load(bytes, m);
  }
  EXPECT_FALSE(m.VariantsStored);
}

TEST(CalckMaterialStream, UnknownBlocksAreSkippedAndBlock11IsReported) {
  TMemoryStream s, p;
  p.WriteBuffer("later", 5);
  WriteTaggedBlock(p, s, 40);
  p.Clear();
  p.WriteValue<double>(3.25);
  WriteTaggedBlock(p, s, 15);
  WriteTaggedEndMark(s);
  TCalckMaterial m;
  EXPECT_FALSE(Load(s.ToString(), m));
  EXPECT_EQ(m.CarriedValue, 3.25);
}

TEST(CalckMaterialStream, DamagedStreamsRaiseReadErrors) {
  const std::string bytes = Saved(Filled());
  for (std::size_t cut : {std::size_t{1}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
    TMemoryStream s(bytes.substr(0, cut));
    TCalckMaterial m;
    EXPECT_THROW(m.LoadFromStream(s), EReadError) << cut;
  }
  // A block whose payload is shorter than its fields.
  TMemoryStream s, p;
  p.WriteValue<double>(1.0);
  WriteTaggedBlock(p, s, 6);
  WriteTaggedEndMark(s);
  TCalckMaterial m;
  EXPECT_THROW(m.LoadFromStream(s), EReadError);
}

TEST(CalckMaterialRecord, ClearAssignAndClearExplicitPrice) {
  TCalckMaterial m = Filled();
  TCalckMaterial copy;
  copy.Assign(m);
  EXPECT_FALSE(copy.VariantsStored);  // no active variants without a variants service
  EXPECT_EQ(copy.TransportStored, m.TransportStored);
  m.ClearExplicitPrice();
  EXPECT_TRUE(m.PriceStr.empty() && m.ExplicitPriceText.empty() && m.RefPriceText.empty());
  EXPECT_FALSE(m.HasExplicitPrice || m.HasRefPrice);
  EXPECT_EQ(m.ExplicitPrice, 60);
  m.Clear();
  EXPECT_EQ(Saved(m), Saved(TCalckMaterial()));
}

struct CompareCase {
  const char* name;
  void (*change)(TCalckMaterial&);
  bool isEquipment, withWinter, withCustomer;
  int expected;  // Compare(changed, base)
};

TEST(CalckMaterialRecord, CompareOrdersByTheFirstDifference) {
  TCalckMaterial base;
  base.PriceStr = "10";
  const CompareCase cases[] = {
      {"equal", [](TCalckMaterial&) {}, true, true, true, 0},
      {"price text", [](TCalckMaterial& m) { m.PriceStr = "11"; }, false, false, false, 1},
      {"explicit beats build-up", [](TCalckMaterial& m) { m.HasExplicitPrice = true; }, false, false, false,
       1},
      {"transport formula", [](TCalckMaterial& m) { m.Calc1 = "1"; }, false, false, false, 1},
      {"carried pair first only", [](TCalckMaterial& m) { m.CarriedPair[1] = 5; }, false, false, false, 0},
      {"norm counts for equipment", [](TCalckMaterial& m) { m.NormaTransOb = -1; }, true, false, false, -1},
      {"norm ignored for materials", [](TCalckMaterial& m) { m.NormaTransOb = -1; }, false, false, false, 0},
      {"reference price", [](TCalckMaterial& m) { m.HasRefPrice = true; }, false, false, false, 1},
      {"customer part with it", [](TCalckMaterial& m) { m.PriceCustomer[tprAll] = -2; }, false, false, true,
       -1},
      {"customer part without it", [](TCalckMaterial& m) { m.PriceCustomer[tprAll] = -2; }, false, false,
       false, 0},
      {"loading switch", [](TCalckMaterial& m) { m.chLoad = false; }, false, false, true, -1},
      {"explicit winter group maps back", [](TCalckMaterial& m) { m.FZimaTip = 21; }, false, true, true, 0},
      {"winter group", [](TCalckMaterial& m) { m.FZimaTip = 2; }, false, true, true, 1},
      {"winter group needs the customer part", [](TCalckMaterial& m) { m.FZimaTip = 2; }, false, true, false,
       0},
      {"vehicle model", [](TCalckMaterial& m) { m.TransportStored = ModelRun(); }, false, false, false, 1},
      {"technological", [](TCalckMaterial& m) { m.Technological = true; }, false, false, false, 1},
  };
  for (const auto& c : cases) {
    TCalckMaterial changed = base;
    c.change(changed);
    EXPECT_EQ(changed.Compare(base, {c.isEquipment, c.withWinter, c.withCustomer}), c.expected) << c.name;
    EXPECT_EQ(base.Compare(changed, {c.isEquipment, c.withWinter, c.withCustomer}), -c.expected) << c.name;
  }
  // Texts order by their windows-1251 bytes, where "ё" stands before "я"
  // (in UTF-8 it stands after).
  TCalckMaterial yo, ya;
  yo.PriceStr = "ё";
  ya.PriceStr = "я";
  EXPECT_EQ(yo.Compare(ya, {}), -1);
}

// The customer prices written over their place give the bytes of the whole
// calculation stored again, with a vehicle model ahead of them or without,
// and for a resource that had no calculation.
TEST(CalckMaterialStream, CustomerPricesInPlaceGiveTheBytesOfAWholeStore) {
  TCalckMaterial noModel = Filled();
  noModel.TransportStored.reset();
  for (const TCalckMaterial& m : {Filled(), noModel, TCalckMaterial()}) {
    TKvResursFull patched;
    if (m.Compare(TCalckMaterial(), {true, true, true}) != 0) StoreMaterial(patched, m);
    TCalckMaterial changed = m;
    changed.PriceCustomer = {1.25, 2.5, 0, 3.75, 5};
    TKvResursFull whole;
    StoreMaterial(whole, changed);
    ASSERT_TRUE(StoreCustomerPrices(patched, changed.PriceCustomer));
    EXPECT_TRUE(patched.HasMaterial);
    EXPECT_EQ(std::string(patched.MaterialStored), std::string(whole.MaterialStored));
    EXPECT_EQ(MaterialOf(patched).PriceCustomer, changed.PriceCustomer);
  }
}

// A run of the older form or a damaged one is left for a whole store.
TEST(CalckMaterialStream, CustomerPricesInPlaceRefuseOlderAndDamagedRuns) {
  TMemoryStream old, p;
  p.WriteValue<std::int32_t>(0);
  for (double v : {4.0, 5.0, 6.0}) p.WriteValue<double>(v);
  p.WriteValue<std::int32_t>(2);
  for (double v : {50.0, 40.0, 3.0, 7.0, 9.5}) p.WriteValue<double>(v);
  for (int v : {0, 1, 1, 0, 1}) p.WriteValue<std::int32_t>(v);
  WriteTaggedBlock(p, old, 9);
  WriteTaggedEndMark(old);
  const std::string whole = Saved(Filled());
  for (const std::string& run :
       {old.ToString(), whole.substr(0, whole.size() / 2), std::string("\x09\x00", 2)}) {
    TKvResursFull r;
    r.MaterialStored = run;
    EXPECT_FALSE(StoreCustomerPrices(r, {1, 2, 3, 4, 5}));
    EXPECT_EQ(std::string(r.MaterialStored), run);
  }
}

}  // namespace
}  // namespace orven
