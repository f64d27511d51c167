#include <gtest/gtest.h>

#include <sstream>
#include <utility>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/record_io.h"
#include "model/records/resource_orders.h"

namespace orven {
namespace {

// A tagged-block run standing for the stored form of a record kept opaque.
std::string SomeRun(char fill) {
  TMemoryStream p, s;
  p.WriteBuffer(std::string(5, fill).data(), 5);
  WriteTaggedBlock(p, s, 1);
  p.Clear();
  WriteTaggedBlock(p, s, 9);
  WriteTaggedEndMark(s);
  return s.ToString();
}

TKvResursFull Machine(std::uint8_t kind, bool customer) {
  TKvResursFull r;
  r.TipR = kind;
  r.Customer = customer;
  return r;
}

// The totals of the rarely used passes are made by their first write: a
// loaded line that no pass touches reads their defaults and holds none.
TEST(ResursRecord, RarelyUsedTotalsAreMadeOnlyByAWrite) {
  TKvResursFull r;
  const TKvResursFull& reader = r;
  EXPECT_EQ(reader.WorkTotals9[8], 0.0);
  EXPECT_EQ(reader.WorkTotals4[3], 0.0);
  EXPECT_EQ(reader.DocTotals[4], 1.0);
  double sum = 0;
  for (double v : reader.WorkTotals9) sum += v;
  EXPECT_EQ(sum, 0.0);
  r.Clear();
  TKvResursFull copy(r);
  copy.AssignPrices(r, {});
  for (const TKvResursFull* x : {&r, &copy}) {
    EXPECT_FALSE(x->WorkTotals9.IsMade());
    EXPECT_FALSE(x->WorkTotals4.IsMade());
    EXPECT_FALSE(x->DocTotals.IsMade());
  }

  r.WorkTotals9[2] += 3;
  r.WorkTotals4 = {1, 0, 0, 0};
  r.DocTotals[0] = 5;
  TKvResursFull written(r);
  written.AssignPriceData(r);
  EXPECT_EQ(written.WorkTotals9[2], 3);
  EXPECT_EQ(written.WorkTotals4[0], 1);
  EXPECT_EQ(written.DocTotals[0], 5);
  EXPECT_EQ(written.DocTotals[4], 1.0);
  r.Clear();
  EXPECT_EQ(std::as_const(r).WorkTotals9[2], 0.0);
  EXPECT_EQ(std::as_const(r).WorkTotals4[0], 0.0);
  EXPECT_EQ(std::as_const(r).DocTotals[0], 0.0);
  EXPECT_EQ(std::as_const(r).DocTotals[4], 1.0);
  EXPECT_EQ(written.WorkTotals9[2], 3) << "a copy has its own totals";
}

// The record's services come from scopes: a test's fakes are seen while
// their scope lasts, and the defaults come back after it.
TEST(ResursServices, ScopesInstallFakesAndGiveTheDefaultsBack) {
  TKvResursFull a;
  a.Name = "Цемент";
  a.Size = "т";
  TKvResursFull b = a;
  b.Size = "тн";
  EXPECT_EQ(a.GetVatRateText(), "20");
  EXPECT_NE(CompareForGrouping(a, b, false), 0);
  {
    TKvResursServices fake;
    fake.VatRateText = [](const TKvResursFull&) { return std::string("7"); };
    TKvResursServicesScope resurs(fake);
    TResourceOrderServices orders;
    orders.UnitsAreSynonyms = [](std::string_view, std::string_view) { return true; };
    TResourceOrderServicesScope ordersScope(orders);
    EXPECT_EQ(a.GetVatRateText(), "7");
    EXPECT_EQ(CompareForGrouping(a, b, false), 0);
  }
  EXPECT_EQ(a.GetVatRateText(), "20");
  EXPECT_NE(CompareForGrouping(a, b, false), 0);
}

TEST(ResursRecord, ClearedState) {
  TKvResursFull r;
  EXPECT_EQ(r.Id.size(), 36u);
  EXPECT_EQ(r.FTextColor, kNoColor);
  EXPECT_EQ(r.LinkA, -1);
  EXPECT_EQ(r.Marker, 32);
  EXPECT_DOUBLE_EQ(r.DocTotals[4], 1.0);
  EXPECT_TRUE(r.HasMaterial);
  EXPECT_EQ(r.Region.FRegionZonesMax, 1);
  r.Options = 0x20;
  r.WorkFlags = 5;
  r.ColumnValues = {1, 2};
  r.Name = "x";
  const std::string id = r.Id;
  r.Clear();
  EXPECT_EQ(r.Options, 0x20u);
  EXPECT_EQ(r.WorkFlags, 5);
  EXPECT_EQ(r.ColumnValues.size(), 2u);
  EXPECT_TRUE(r.Name.empty());
  EXPECT_NE(r.Id, id);
}

TEST(ResursFlags, ContractorCrewAndRent) {
  TKvResursFull material = Machine(1, true);
  material.SetContractorCrew(true);
  EXPECT_FALSE(material.HasContractorCrew());
  TKvResursFull machine = Machine(2, true);
  EXPECT_FALSE(machine.HasContractorCrew());
  machine.SetContractorCrew(true);
  EXPECT_TRUE(machine.HasContractorCrew());
  EXPECT_TRUE(Machine(1, false).HasContractorCrew());

  material.SetRentedMachine(true);
  EXPECT_FALSE(material.IsRentedMachine());
  machine.SetRentedMachine(true);
  EXPECT_TRUE(machine.IsRentedMachine());

  TKvResursFull r;
  EXPECT_FALSE(r.GetStorageCostBasis());
  r.SetStorageCostBasis(true);
  EXPECT_TRUE(r.GetStorageCostBasis());
  EXPECT_EQ(r.Options & 0xC, 0xCu);
  r.SetStorageCostBasis(false);
  EXPECT_EQ(r.Options & 0xC, 0x8u);
  r.StateFlags = 0xFF;
  r.ResetChangeFlags();
  EXPECT_EQ(r.StateFlags, 1);
  r.Options |= 0x80;
  r.CustomerVolume = 1e-9;
  EXPECT_FALSE(r.UsesCustomerVolumeForTransport());
  r.CustomerVolume = 2;
  EXPECT_TRUE(r.UsesCustomerVolumeForTransport());
}

TEST(ResursCodes, NormBaseCodeForms) {
  struct {
    std::uint8_t kind;
    const char* code;
    const char* result;
  } cases[] = {
      {2, "СН205-1", "КБМ205-1"},    {5, "205-1", "КБМ205-1"},         {2, "СН290-1", "СН290-1"},
      {2, "СН205-ВД", "СН205-ВД"},   {2, "СН205-1-П", "СН205-1-П"},    {2, "С205-1-2", "КБМС205-1-2"},
      {2, "СН205-1-А", "СН205-1-А"}, {2, "СН205-1-ДР", "КБМ205-1-ДР"}, {2, "СН205", "СН205"},
      {1, "СН205-1", "СН205-1"},     {2, "ПСН205-1", "КБМПСН205-1"},
  };
  for (const auto& c : cases) {
    TKvResursFull r;
    r.TipR = c.kind;
    r.SetCode(c.code);
    EXPECT_EQ(r.GetNormBaseCode(true), c.result) << c.code;
    EXPECT_EQ(r.GetNormBaseCode(false), c.code);
  }
  TKvResursFull r;
  r.SetCode("С1-1#2");
  EXPECT_EQ(r.DisplayCode, "С1-1");
  EXPECT_EQ(r.GetCodeSuffix(), "2");
  r.SetCode("   ");
  EXPECT_TRUE(r.IsCodeBlank());
}

TEST(ResursTexts, ImagesWarningsAndNotes) {
  const std::pair<int, int> images[] = {{0, 1},   {1, 11},  {2, 21},  {3, 30}, {8, 40},
                                        {10, 22}, {11, 27}, {12, 60}, {9, 10}};
  for (auto [kind, image] : images) {
    TKvResursFull r;
    r.TipR = static_cast<std::uint8_t>(kind);
    EXPECT_EQ(r.GetImageIndex(), image) << kind;
  }
  TKvResursFull m;
  m.TipR = 2;
  m.SetCode("КБМ1-1");
  EXPECT_EQ(m.GetImageIndex(), 23);

  m.StateFlags = 0x2 | 0x80 | 0x1;
  EXPECT_EQ(m.GetPriceWarnings(), "Сметная цена равна 0\r\nНе определена группа груза\r\n");
  m.Note = "<b>цена</b> по счёту#2";
  EXPECT_EQ(m.GetCodeWithNote(), "КБМ1-1\r\nцена по счёту\r\n2");
  m.Note = "<b></b>";
  EXPECT_EQ(m.GetCodeWithNote(), "КБМ1-1");
  m.Name = "Кран";
  m.AppendPowerStationNote(1);
  EXPECT_EQ(m.Name, "Кран\r\n (працює від пересувної електростанції)");
  EXPECT_EQ(m.GetVatRateText(), "20");
}

TEST(ResursCopy, AssignPricesWithAndWithoutBuildUp) {
  TKvResursFull s;
  s.SetCode("С1-1");
  s.Name = "Песок";
  s.Note = "<a";
  s.PriceR[tprAll] = 5;
  s.ChangeType = 2;
  s.ParamMashStored = SomeRun('p');
  s.Options = 0x2000;
  TKvResursFull t;
  t.AssignPrices(s, {.keepChange = true});
  EXPECT_EQ(t.Name, "Песок");
  EXPECT_EQ(t.Note, "<a>");
  EXPECT_EQ(t.ChangeType, 0);
  EXPECT_DOUBLE_EQ(t.PriceR[tprAll], 0);
  EXPECT_FALSE(t.ParamMashStored);
  EXPECT_EQ(t.Options, 0x2000u);
  t.AssignPrices(s, {.withBuildUp = true});
  EXPECT_EQ(t.ChangeType, 2);
  EXPECT_DOUBLE_EQ(t.PriceR[tprAll], 5);
  EXPECT_EQ(t.ParamMashStored, s.ParamMashStored);

  TKvResursFull d;
  d.Name = "keep";
  d.Norma = 3;
  s.HasMaterial = false;
  d.AssignPriceData(s);
  EXPECT_EQ(d.Name, "keep");
  EXPECT_DOUBLE_EQ(d.Norma, 3);
  EXPECT_FALSE(d.HasMaterial);
  d.TipR = 1;
  d.EnsureMaterialCalculation();
  EXPECT_TRUE(d.HasMaterial);
}

TKvResursFull Sample() {
  TKvResursFull r;
  r.SetCode("С111-22");
  r.Name = "Цемент";
  r.Size = "т";
  r.PriceR = {1, 2, 3, 4, 5};
  r.PriceC = {6, 7, 8, 9, 10};
  r.TipR = 1;
  r.SourceKind = 1;
  r.Region.FRegion = 20101234;
  r.Region.RegionName = "Київ";
  r.Region.CatalogGuid = "G";
  r.Perenos = -3;
  r.CustomerVolume = 0.5;
  r.Norma = 12.25;
  r.ExtraQuantity = 1;
  r.Customer = true;
  r.StateFlags = 0x41;
  r.Options = 0x20030;
  r.ParamMashStored = SomeRun('m');
  r.MaterialStored = SomeRun('c');
  r.Massa = 1.5;
  r.ChangeType = 3;
  r.ChangedCode = "С1";
  r.Caption = "cap";
  r.EntryId = "E";
  r.WageTable = 4;
  r.GruppaTr = 7;
  r.Note = "n";
  r.Marker = 'x';
  r.Note2 = "n2";
  r.FTextColor = 0xFF;
  r.LinkA = 8;
  r.LinkB = 9;
  r.NoCatalogPrice = true;
  return r;
}

TEST(ResursStream, RoundTripIsByteExact) {
  const TKvResursFull r = Sample();
  TMemoryStream s;
  r.SaveToStream(s);
  s.SetPosition(0);
  TKvResursFull back;
  back.LoadFromStream(s);
  EXPECT_EQ(s.Remaining(), 0);
  EXPECT_EQ(back.Obosnov, "С111-22");
  EXPECT_EQ(back.DisplayCode, "С111-22");
  EXPECT_EQ(back.PriceC, r.PriceC);
  EXPECT_EQ(back.Perenos, -3);
  EXPECT_EQ(back.Options, 0x20030u);
  EXPECT_EQ(back.ParamMashStored, r.ParamMashStored);
  EXPECT_EQ(back.MaterialStored, r.MaterialStored);
  EXPECT_TRUE(back.Region.IsEqual(r.Region));
  EXPECT_EQ(back.Id, r.Id);
  EXPECT_EQ(back.Marker, 'x');
  EXPECT_EQ(back.LinkB, 9);
  EXPECT_TRUE(back.NoCatalogPrice);
  EXPECT_DOUBLE_EQ(back.Massa, 1.5);
  TMemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(again.ToString(), s.ToString());
}

TEST(ResursStream, TagOneLayout) {
  TKvResursFull r;
  r.Obosnov = "A";
  r.TipR = 2;
  r.Region.FRegion = 7;
  r.Perenos = 1;
  r.Customer = true;
  r.StateFlags = 0x0102;
  r.Options = 0x01020304;
  TMemoryStream s;
  r.SaveToStream(s);
  s.SetPosition(0);
  TMemoryStream b;
  ASSERT_EQ(ReadTaggedBlock(s, b), 1);
  const std::string p = b.ToString();
  ASSERT_EQ(p.size(), 3u + 2 + 2 + 80 + 1 + 1 + 4 + 2 + 24 + 1 + 2 + 4);
  EXPECT_EQ(p.substr(0, 3), std::string("\x01\x00"
                                        "A",
                                        3));
  EXPECT_EQ(p.substr(87, 8), std::string("\x02\x00\x07\x00\x00\x00\x01\x00", 8));
  EXPECT_EQ(p.substr(119), std::string("\x01\x02\x01\x04\x03\x02\x01", 7));
  std::vector<int> tags;
  for (std::int16_t t; (t = ReadTaggedBlock(s, b)) != -1;) tags.push_back(t);
  EXPECT_EQ(tags, (std::vector<int>{2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19, 22, 23}));
}

// Writes `r` with its tag-1 code replaced and tag 18 left out when asked.
std::string Rewrite(const TKvResursFull& r, const std::string& code, bool withTag18) {
  TMemoryStream s, out, b;
  r.SaveToStream(s);
  s.SetPosition(0);
  for (std::int16_t t; (t = ReadTaggedBlock(s, b)) != -1;) {
    if (t == 18 && !withTag18) continue;
    if (t == 1) {
      std::string rest = b.ToString();
      const auto len = static_cast<unsigned char>(rest[0]) | (static_cast<unsigned char>(rest[1]) << 8);
      rest = rest.substr(2 + static_cast<std::size_t>(len));
      TMemoryStream p;
      StrToStream(p, code);
      p.WriteBuffer(rest.data(), rest.size());
      WriteTaggedBlock(p, out, 1);
    } else {
      WriteTaggedBlock(b, out, t);
    }
  }
  WriteTaggedEndMark(out);
  return out.ToString();
}

TEST(ResursStream, SuffixDroppedAndDisplayCodeFromTag10) {
  TKvResursFull r;
  r.SetCode("С1-1#2");
  r.DisplayCode = "shown";
  TMemoryStream s(Rewrite(r, "С1-1#2", true));
  TKvResursFull back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.Obosnov, "С1-1");
  EXPECT_EQ(back.DisplayCode, "shown");
}

TEST(ResursStream, ContractorCrewOfOlderStreams) {
  for (std::uint8_t kind : {2, 5}) {
    for (bool tag18 : {false, true}) {
      TKvResursFull r = Machine(kind, true);
      TMemoryStream s(Rewrite(r, "М1", tag18));
      TKvResursFull back;
      back.LoadFromStream(s);
      const bool expected = kind == 2 && !tag18;
      EXPECT_EQ(back.HasContractorCrew(), expected) << int(kind) << tag18;
    }
  }
}

TEST(ResursStream, DamagedStreams) {
  TMemoryStream s;
  Sample().SaveToStream(s);
  const std::string bytes = s.ToString();
  for (std::size_t cut = 1; cut < bytes.size(); cut += 37) {
    TMemoryStream t(bytes.substr(0, cut));
    TKvResursFull r;
    EXPECT_THROW(r.LoadFromStream(t), EReadError) << cut;
  }
  // Tag 2 whose stored run announces more bytes than its block holds.
  TMemoryStream p, bad;
  p.WriteValue<std::int32_t>(1);
  p.WriteValue<std::int16_t>(1);
  p.WriteValue<std::int32_t>(0x7FFFFFF0);
  WriteTaggedBlock(p, bad, 2);
  WriteTaggedEndMark(bad);
  bad.SetPosition(0);
  TKvResursFull r;
  EXPECT_THROW(r.LoadFromStream(bad), EReadError);
}

TEST(ResursXml, MassCarriedAsTara) {
  TKvResursFull r;
  r.TipR = 1;
  r.SetCode("С1-1");
  r.Massa = 1.5;
  r.PriceR[tprOpt] = 10.004;
  pugi::xml_document doc;
  r.SaveToXml(doc.append_child("C"), nullptr);
  const pugi::xml_node e = doc.child("C").child("Prices");
  EXPECT_EQ(std::string(e.child("PriceR").child("tprTara").text().get()), "1.5");
  EXPECT_FALSE(e.child("PriceR").child("tprAll"));
  EXPECT_EQ(std::string(e.child("CodeSale").text().get()), "89900000");
  EXPECT_EQ(std::string(e.child("FGColor").text().get()), "536870911");
  TKvResursFull back;
  back.LoadFromXml(e, nullptr, true);
  EXPECT_DOUBLE_EQ(back.Massa, 1.5);
  EXPECT_DOUBLE_EQ(back.PriceR[tprOpt], 10.0);
}

TEST(ResursXml, ZeroPriceBlockIsNotWritten) {
  TKvResursFull r;
  r.TipR = 2;
  pugi::xml_document doc;
  r.SaveToXml(doc.append_child("C"), nullptr);
  EXPECT_FALSE(doc.child("C").child("Prices").child("PriceR"));
  EXPECT_FALSE(doc.child("C").child("Prices").child("PriceC"));
}

TEST(ResursXml, ParamtrReading) {
  for (std::uint8_t kind : {2, 4}) {
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("Prices");
    e.append_child("TipR").text().set(kind);
    e.append_child("Paramtr").text().set(274);
    e.append_child("CodeSale").text().set(-189);
    TKvResursFull r;
    r.Options = 0xFFFFFFFF;
    r.LoadFromXml(e, nullptr, true);
    EXPECT_EQ(r.Options, kind == 2 ? 0x300u : 0x8200u) << int(kind);
    EXPECT_EQ(r.Region.FRegion, 89900189);
    EXPECT_EQ(r.Region.FIDBase, "899000");
  }
}

TEST(ResursXml, CustomerCrewAndRoundTrip) {
  TKvResursFull r = Machine(2, true);
  r.SetRentedMachine(true);
  r.SetCode("КБМ1-1#5");
  r.Region.FRegion = 89900239;
  r.Region.RegionName = "УП";
  r.Norma = 2.5;
  r.PriceR = {100, 100, 20, 1.5, 3.2};
  pugi::xml_document doc;
  r.SaveToXml(doc.append_child("C"), nullptr);
  pugi::xml_node e = doc.child("C").child("Prices");
  EXPECT_EQ(std::string(e.child("Customer").text().get()), "3");
  EXPECT_EQ(std::string(e.child("BuloZveno").text().get()), "0");
  EXPECT_EQ(std::string(e.child("Cust").text().get()), "1");
  EXPECT_EQ(std::string(e.child("CodeSale").text().get()), "-239");
  TKvResursFull back;
  back.LoadFromXml(e, nullptr, true);
  EXPECT_TRUE(back.IsRentedMachine());
  EXPECT_TRUE(back.Customer);
  EXPECT_FALSE(back.HasContractorCrew());
  EXPECT_EQ(back.Obosnov, "КБМ1-1#5");
  EXPECT_EQ(back.DisplayCode, "КБМ1-1#5");
  EXPECT_EQ(back.Region.RegionName, "УП");
  EXPECT_DOUBLE_EQ(back.Norma, 2.5);
  // A rented machine gives up its wage part and labour.
  EXPECT_DOUBLE_EQ(back.PriceR[tprTara], 0);
  EXPECT_DOUBLE_EQ(back.PriceR[tprTr], 0);
  EXPECT_DOUBLE_EQ(back.PriceR[tprZag], 3.2);

  e.remove_child("BuloZveno");
  TKvResursFull absent;
  absent.LoadFromXml(e, nullptr, true);
  EXPECT_TRUE(absent.HasContractorCrew());
}

// The region and quantity come back as written, for every kind of region;
// the sale codes older files hold still read as before.
TEST(ResursXml, RegionAndQuantityRoundTrip) {
  const struct {
    const char* name;
    std::int32_t region;
    const char* sale;
    const char* idBase;
  } cases[] = {
      {"none", 0, "89900000", ""},
      {"averaged", 89900189, "-189", "899000"},
      {"averaged first", 89900000, "0", "899000"},
      {"averaged last", 89999999, "-99999", "899000"},
      {"state catalog", 12300005, "77599995", "899000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TKvResursFull r;
    r.TipR = 1;
    r.SetCode("С1-1");
    r.Region.FRegion = c.region;
    r.Norma = 3.25;
    pugi::xml_document doc;
    r.SaveToXml(doc.append_child("C"), nullptr);
    const pugi::xml_node e = doc.child("C").child("Prices");
    EXPECT_STREQ(e.child("CodeSale").text().get(), c.sale);
    TKvResursFull back;
    back.LoadFromXml(e, nullptr, true);
    EXPECT_EQ(back.Region.FRegion, c.region);
    EXPECT_EQ(std::string(back.Region.FIDBase), c.idBase);
    EXPECT_DOUBLE_EQ(back.Norma, 3.25);
    pugi::xml_document again;
    back.SaveToXml(again.append_child("C"), nullptr);
    std::ostringstream first, second;
    doc.save(first);
    again.save(second);
    EXPECT_EQ(first.str(), second.str());
  }
}

TEST(ResursXml, BadNumberIsAClearError) {
  pugi::xml_document doc;
  pugi::xml_node e = doc.append_child("Prices");
  e.append_child("TipR").text().set("one");
  TKvResursFull r;
  EXPECT_THROW(r.LoadFromXml(e, nullptr, true), EInvalid);
}

}  // namespace
}  // namespace orven
