// Calculation parameters of a project window: mode tests, cargo classes,
// copying, the CurParam XML node and the stored form; the sorted keyed
// collection and the executor record.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "core/errors.h"
#include "core/ids/stream_helpers.h"
#include "model/params/cur_param.h"
#include "model/params/default_prices.h"
#include "model/params/kv_collection.h"

namespace orven {
namespace {

TEST(CurParamModeFlags, Table) {
  const struct {
    int mode;
    bool lowBit, plain, bit1;
  } cases[] = {
      {0, false, true, false},  {1, true, false, false}, {2, false, false, true},   {3, false, false, true},
      {4, false, false, false}, {8, false, true, false}, {16, false, false, false}, {9, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(TCurParam::IsLowBitModeFlag(static_cast<std::uint8_t>(c.mode)), c.lowBit);
    EXPECT_EQ(TCurParam::IsPlainModeFlag(static_cast<std::uint8_t>(c.mode)), c.plain);
    EXPECT_EQ(TCurParam::IsModeBit1(static_cast<std::uint8_t>(c.mode)), c.bit1);
  }
}

TEST(CurParamCargoClass, Table) {
  const struct {
    const char* code;
    int cls;
  } cases[] = {{"П34.3", 4}, {"П34.1", 1}, {"П30", 3}, {"П23", 1},   {"П43", 2},
               {"П30.1", 2}, {"П3", 3},    {"", 3},    {"П40.2", 1}, {"34.3", 3}};
  for (const auto& c : cases) EXPECT_EQ(TCurParam::CargoClassOfGroupCode(c.code), c.cls) << c.code;
}

TEST(CurParamOwnForces, MembershipModulo32) {
  TCurParam p;
  p.HozSposobA = (1u << 0) | (1u << 3);
  p.HozSposobP = 1u << 31;
  EXPECT_TRUE(p.IsHozSposobA(0));
  EXPECT_TRUE(p.IsHozSposobA(3));
  EXPECT_TRUE(p.IsHozSposobA(35));
  EXPECT_FALSE(p.IsHozSposobA(1));
  EXPECT_TRUE(p.IsHozSposobP(31));
  EXPECT_TRUE(p.IsHozSposobP(-1));
  EXPECT_FALSE(p.IsHozSposobP(0));
}

TEST(CurParamDefaults, Constructor) {
  TCurParam p;
  EXPECT_TRUE(p.FRaschetLetnih);
  EXPECT_DOUBLE_EQ(p.Zagot, 2.0);
  EXPECT_DOUBLE_EQ(p.ZagotMet, 0.75);
  EXPECT_EQ(p.StateNumber, 1);
  EXPECT_EQ(p.RounderVartistEdinica, 0);
  EXPECT_EQ(p.RounderVartistVsego, 0);
  EXPECT_EQ(p.RounderTrudEdinica, 0);
  EXPECT_EQ(p.RounderTrudVsegoR, 2);
  EXPECT_EQ(p.RounderTrudTotals, 2);
  EXPECT_EQ(p.RounderTransport, 3);
  EXPECT_DOUBLE_EQ(p.DefaultRazriadPerevozki, 4.7);
  EXPECT_EQ(p.TemporaryDisability, 1);
  EXPECT_EQ(p.RoundVolMt, 9);
  EXPECT_EQ(p.RounderPrice, 2);
  EXPECT_TRUE(p.FOnlyOtklon);
  EXPECT_TRUE(p.FUseHKoeff);
  EXPECT_FALSE(p.PerformedVolumes);
  EXPECT_DOUBLE_EQ(p.KSalesMt1, 1.0);
  EXPECT_DOUBLE_EQ(p.DefMashinGora27, 1.0);
  EXPECT_EQ(p.Prices.PLenta, 0.0);
}

TEST(CurParamDefaults, EnergyFromProgramTables) {
  TDefaultEnergyTables tables;
  tables.Carriers[0] = 11;
  tables.Machines[23] = 24;
  std::optional<TDefaultEnergyTablesScope> installed(tables);
  TCurParam p;
  installed.reset();
  EXPECT_EQ(p.Prices.Energos[0], 11);
  EXPECT_EQ(p.Prices.EnergosI[23], 24);
  EXPECT_EQ(p.Prices.EnergosM[23], 24);
  EXPECT_EQ(p.Prices.EnergosGM[23], 24);
}

TEST(CurParamAssign, WithoutPricesKeepsResourcesButCopiesEnergy) {
  TCurParam src;
  src.Prices.Resources.resize(3);
  src.Prices.EnergosM[5] = 6.5;
  src.Prices.Energos[7] = 8.5;
  src.Prices.PLenta = 1.25;
  src.RounderVartistVsego = 2;
  src.SalesRegions[6].FRegion = 42;
  src.ActFigures.Haspredvar = true;
  TCurParam dst;
  dst.Prices.Resources.resize(1);
  dst.Assign(src, false);
  EXPECT_EQ(dst.Prices.Resources.size(), 1u);
  EXPECT_EQ(dst.Prices.EnergosM[5], 6.5);
  EXPECT_EQ(dst.Prices.Energos[7], 8.5);
  EXPECT_EQ(dst.Prices.PLenta, 1.25);
  EXPECT_EQ(dst.RounderVartistVsego, 2);
  EXPECT_EQ(dst.SalesRegions[6].FRegion, 42);
  EXPECT_FALSE(dst.ActFigures.Haspredvar);

  dst.Assign(src, true);
  EXPECT_EQ(dst.Prices.Resources.size(), 3u);
  EXPECT_TRUE(dst.ActFigures.Haspredvar);
}

pugi::xml_node CurParamOf(pugi::xml_document& doc, const char* xml) {
  EXPECT_TRUE(doc.load_string(xml));
  return doc.document_element();
}

TEST(CurParamXml, EnergyItemsOutsideTheSlotsAreIgnored) {
  pugi::xml_document doc;
  const pugi::xml_node root =
      CurParamOf(doc,
                 "<R><CurParam><EnergosM>"
                 "<item NUM=\"25\" Val=\"9\"/><item NUM=\"24\" Val=\"7.5\"/>"
                 "<item NUM=\"0\" Val=\"3\"/></EnergosM>"
                 "<Energos><item NUM=\"9\" Val=\"1\"/><item NUM=\"8\" Val=\"2\"/></Energos>"
                 "</CurParam></R>");
  TCurParam p;
  p.Prices.EnergosM.fill(1);
  p.Prices.Energos.fill(5);
  p.ReadXml(root);
  EXPECT_EQ(p.Prices.EnergosM[23], 7.5);
  EXPECT_EQ(p.Prices.EnergosM[0], 1);
  EXPECT_EQ(p.Prices.Energos[7], 2);
  EXPECT_EQ(p.Prices.Energos[0], 5);
}

TEST(CurParamXml, MissingNodeChangesNothing) {
  pugi::xml_document doc;
  const pugi::xml_node root = CurParamOf(doc, "<R/>");
  TCurParam p;
  p.FOnlyOtklon = true;
  p.Dist = 12;
  p.ReadXml(root);
  EXPECT_TRUE(p.FOnlyOtklon);
  EXPECT_EQ(p.Dist, 12);
}

TEST(CurParamXml, RoundTrip) {
  TCurParam p;
  p.FOnlyOtklon = false;
  p.FUseHKoeff = true;
  p.InBasis = true;
  p.Prices.PLenta = 3.5;
  p.Prices.EnergosGM[11] = 12.25;
  p.SalesRegions[2].FRegion = 80101000;
  p.SalesRegions[2].RegionName = "Київ";
  p.SalesRegions[2].FZonaName = "зона";
  p.chAutoCalckMashin = true;
  p.KSalesOB2 = 1.15;
  p.Dist = 31;
  p.RegionItemsText = "1#2#";
  p.DefinitionXml = "<DEFIN A=\"1\"><X/></DEFIN>";
  p.TariffXml = "<GRUZ T=\"2\"/>";
  p.GradesXml = "<RAZR N=\"3\"/>";
  pugi::xml_document doc;
  pugi::xml_node parent = doc.append_child("SOSTAV");
  p.WriteXml(parent);
  const pugi::xml_node n = parent.child("CurParam");
  ASSERT_TRUE(n);
  EXPECT_FALSE(n.attribute("FOnlyOtklon"));
  EXPECT_STREQ(n.attribute("FUseHKoeff").as_string(), "1");
  ASSERT_TRUE(n.child("edSalesEN1"));
  EXPECT_EQ(std::distance(n.child("EnergosGM").children("item").begin(),
                          n.child("EnergosGM").children("item").end()),
            24);

  TCurParam back;
  back.ReadXml(parent);
  EXPECT_FALSE(back.FOnlyOtklon);
  EXPECT_TRUE(back.FUseHKoeff);
  EXPECT_TRUE(back.InBasis);
  EXPECT_FALSE(back.FOprDefault);
  EXPECT_EQ(back.Prices.PLenta, 3.5);
  EXPECT_EQ(back.Prices.EnergosGM[11], 12.25);
  EXPECT_EQ(back.SalesRegions[2].FRegion, 80101000);
  EXPECT_EQ(back.SalesRegions[2].RegionName, "Київ");
  EXPECT_TRUE(back.chAutoCalckMashin);
  EXPECT_DOUBLE_EQ(back.KSalesOB2, 1.15);
  EXPECT_EQ(back.Dist, 31);
  EXPECT_EQ(back.RegionItemsText, "1#2#");
  EXPECT_EQ(back.DefinitionXml, p.DefinitionXml);
  EXPECT_EQ(back.TariffXml, p.TariffXml);
  EXPECT_EQ(back.GradesXml, p.GradesXml);
}

TEST(CurParamXml, DefinitionAndTariffReadersNeedANode) {
  TCurParam p;
  EXPECT_FALSE(p.ReadDefinitionXml(pugi::xml_node()));
  EXPECT_FALSE(p.ReadTariffXml(pugi::xml_node()));
  pugi::xml_document doc;
  EXPECT_TRUE(p.ReadDefinitionXml(doc.append_child("X")));
}

TEST(CurParamStream, RoundTripAndLayout) {
  TCurParam p;
  p.GradesXml = "<RAZR N=\"Ї\"/>";
  p.DefinitionXml = "<DEFIN A=\"1\"/>";
  p.TariffXml = "<GRUZ T=\"2\"/>";
  TMemoryStream s;
  p.SaveToStream(s);
  s.SetPosition(0);
  const std::string first = ReadLongString(s);
  EXPECT_NE(first.find("<PROPERTY1 FROM="), std::string::npos);
  EXPECT_NE(first.find("<SOSTAV><RAZR N=\"Ї\"/></SOSTAV>"), std::string::npos) << first;
  EXPECT_EQ(first.rfind("<?xml version=\"1.0\" encoding=\"windows-1251\"?>", 0), 0u);
  s.SetPosition(0);
  TCurParam back;
  back.LoadFromStream(s);
  EXPECT_EQ(back.GradesXml, p.GradesXml);
  EXPECT_EQ(back.DefinitionXml, p.DefinitionXml);
  EXPECT_EQ(back.TariffXml, p.TariffXml);
  EXPECT_FALSE(back.TariffsReset);
  EXPECT_EQ(s.Remaining(), 0);
}

TEST(CurParamStream, EmptyThirdTextResetsTariffs) {
  TCurParamServices services;
  services.CurrentGradeWage = [](const TCurParam&) { return 57.5; };
  TCurParamServicesScope installed(services);
  TMemoryStream s;
  WriteLongString(s, "<PROPERTY1><SOSTAV/></PROPERTY1>");
  WriteLongString(s, "<PROPERTY2><SOSTAV><DEFIN/></SOSTAV></PROPERTY2>");
  WriteLongString(s, "");
  s.SetPosition(0);
  TCurParam p;
  p.TariffXml = "<GRUZ/>";
  p.LoadFromStream(s);
  EXPECT_TRUE(p.TariffsReset);
  EXPECT_TRUE(p.TariffXml.empty());
  EXPECT_EQ(p.TariffWageLevel, 57.5);
}

TEST(CurParamStream, DamagedInputIsRefused) {
  {
    TMemoryStream s;
    s.WriteValue<std::int32_t>(1000);  // longer than what follows
    s.WriteValue<std::int32_t>(0);
    s.SetPosition(0);
    TCurParam p;
    EXPECT_THROW(p.LoadFromStream(s), EReadError);
  }
  {
    TMemoryStream s;
    WriteLongString(s, "<PROPERTY1><SOSTAV>");
    WriteLongString(s, "");
    WriteLongString(s, "");
    s.SetPosition(0);
    TCurParam p;
    EXPECT_THROW(p.LoadFromStream(s), EInvalid);
  }
}

// ---- keyed collection -------------------------------------------------------

std::unique_ptr<TKvCollectionItem> Keyed(const char* key) {
  auto item = std::make_unique<TKvDefaultPrice>();
  item->Key = key;
  return item;
}

TEST(KvCollection, SortedInsertFindAndIndexOf) {
  TKvCollection c(true);
  EXPECT_EQ(c.IndexOf("A"), -1);
  EXPECT_EQ(c.Add(Keyed("b")), 0);
  EXPECT_EQ(c.Add(Keyed("a")), 0);
  EXPECT_EQ(c.Add(Keyed("B")), 0);  // byte order: "B" < "a" < "b"
  ASSERT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Item(0)->Key, "B");
  EXPECT_EQ(c.Item(2)->Key, "b");
  EXPECT_EQ(c.IndexOf("c"), -3 - 1);  // above all of 3 items
  EXPECT_EQ(c.IndexOf("A"), -1);
  ASSERT_NE(c.Find("a"), nullptr);
  EXPECT_EQ(c.Find("A"), nullptr);
}

TEST(KvCollection, DuplicateKeyIsRefusedAndReturned) {
  TKvCollection c(true);
  c.Add(Keyed("k"));
  std::unique_ptr<TKvCollectionItem> refused;
  EXPECT_EQ(c.Add(Keyed("k"), &refused), -1);
  EXPECT_EQ(c.Count(), 1);
  ASSERT_NE(refused, nullptr);
  EXPECT_EQ(refused->Key, "k");
}

TEST(KvCollection, DeleteOutsideTheListDoesNothing) {
  TKvCollection c(true);
  c.Add(Keyed("x"));
  c.Add(Keyed("y"));
  c.Delete(c.Count());
  c.Delete(-1);
  EXPECT_EQ(c.Count(), 2);
  c.Delete(0);
  ASSERT_EQ(c.Count(), 1);
  EXPECT_EQ(c.Item(0)->Key, "y");
}

TEST(KvCollection, NotOwningLeavesItemsAlive) {
  TKvDefaultPrice a;
  a.Key = "a";
  TKvDefaultPrice b;
  b.Key = "b";
  {
    TKvCollection c(false);
    EXPECT_EQ(c.Add(&b), 0);
    EXPECT_EQ(c.Add(&a), 0);
    EXPECT_EQ(c.Add(&a), -1);
    c.ClearItems();
    EXPECT_EQ(c.Count(), 0);
  }
  EXPECT_EQ(a.Key, "a");
  EXPECT_EQ(b.Key, "b");
}

TEST(KvCollection, SortAfterAppend) {
  TKvCollection c(true);
  for (const char* k : {"d", "a", "c", "b"}) c.Append(Keyed(k));
  c.Sort();
  std::string keys;
  for (int i = 0; i < c.Count(); ++i) keys += c.Item(i)->Key;
  EXPECT_EQ(keys, "abcd");
  EXPECT_EQ(c.IndexOf("c"), 2);
}

TEST(Ispolnitel, ClearGivesDefaults) {
  _TIspolnitel e;
  EXPECT_EQ(e.Code, 0xFFFFFF);
  e.Id = 5;
  e.Name = "Иванов";
  e.Code = 3;
  e.Attached = std::make_shared<int>(1);
  e.Clear();
  EXPECT_EQ(e.Id, 0);
  EXPECT_TRUE(e.Name.empty());
  EXPECT_EQ(e.Code, 0xFFFFFF);
  EXPECT_EQ(e.Attached, nullptr);
}

}  // namespace
}  // namespace orven

namespace orven {
namespace {

// Services that keep the material part's switches and cargo class beside
// the resource, keyed by its name.
class CurParamResources : public ::testing::Test {
 protected:
  void SetUp() override {
    TCurParamServices& s = services_;
    s.GetSupplySwitches = [this](const TKvResursFull& r) { return switches_[r.Name]; };
    s.SetSupplySwitches = [this](TKvResursFull& r, const TSupplySwitches& v) { switches_[r.Name] = v; };
    s.FindFreightGroup = [](const TCurParam&, const TKvResursFull& r, std::string& code) {
      if (r.Obosnov.empty()) return false;
      code = r.Obosnov;
      return true;
    };
    s.SetCargoClass = [this](TKvResursFull& r, int c) { cargo_[r.Name] = c; };
    s.PriceMachine = [this](TKvResursFull& r, const std::array<double, kMachineEnergySlots>& e) {
      r.PriceR = {e[0], e[1], 0, 0, 0};
      ++priced_;
    };
    s.SetCustomerSupplyAmounts = [this](TKvResursFull& r, bool fill) { supplyFilled_[r.Name] = fill; };
  }
  TCurParamServices services_;  // filled by SetUp, installed for the test
  TCurParamServicesScope servicesScope_{services_};

  static TKvResursFull Res(const char* name, int kind, bool customer) {
    TKvResursFull r;
    r.Name = name;
    r.TipR = static_cast<std::uint8_t>(kind);
    r.Customer = customer;
    return r;
  }

  std::map<std::string, TSupplySwitches> switches_;
  std::map<std::string, int> cargo_;
  std::map<std::string, bool> supplyFilled_;
  int priced_ = 0;
};

TEST_F(CurParamResources, ReturnFlagsWithoutTheFirstEight) {
  TCurParam p;
  p.Prices.Resources = {Res("eq-customer", 4, true), Res("eq-own", 4, false), Res("mach", 2, true)};
  std::array<bool, 12> flags{};
  flags[9] = true;  // beyond the first eight: still "none of the first eight"
  p.ApplyReturnFlags(flags);
  EXPECT_TRUE(switches_["eq-customer"].Storage && switches_["eq-customer"].Transport &&
              switches_["eq-customer"].ReleasePrice);
  EXPECT_EQ(switches_.count("eq-own"), 0u);
  EXPECT_TRUE(p.Prices.Resources[2].Customer);  // machines untouched
}

TEST_F(CurParamResources, ReturnFlagsTable) {
  TCurParam p;
  p.Prices.Resources = {Res("mat", 1, false), Res("mat-off", 1, false), Res("mach", 2, true),
                        Res("eq", 4, true)};
  switches_["mat"] = {true, false, false};
  std::array<bool, 12> flags{};
  flags[2] = true;  // MtTr
  flags[3] = true;  // MtZgh
  p.ApplyReturnFlags(flags);
  EXPECT_TRUE(switches_["mat"].Storage);
  EXPECT_TRUE(switches_["mat"].Transport);
  EXPECT_FALSE(switches_["mat"].ReleasePrice);
  // A material part with no switch on is left alone.
  EXPECT_FALSE(switches_["mat-off"].Storage || switches_["mat-off"].Transport);
  EXPECT_FALSE(p.Prices.Resources[2].Customer);  // Mash off
  EXPECT_FALSE(p.Prices.Resources[3].Customer);  // VarOb off
  EXPECT_FALSE(switches_["eq"].Storage);
}

TEST_F(CurParamResources, CargoClassOfResource) {
  TCurParam p;
  TKvResursFull m = Res("m", 1, false);
  m.Obosnov = "П34.3";
  EXPECT_TRUE(p.SetResourceCargoClass(m));
  EXPECT_EQ(cargo_["m"], 4);
  TKvResursFull noGroup = Res("n", 1, false);
  EXPECT_FALSE(p.SetResourceCargoClass(noGroup));
  TKvResursFull machine = Res("k", 2, false);
  machine.Obosnov = "П23";
  EXPECT_FALSE(p.SetResourceCargoClass(machine));
  EXPECT_EQ(cargo_.count("k"), 0u);
}

TEST_F(CurParamResources, MachineResourcesTakeTheirEnergyTables) {
  TCurParam p;
  p.Prices.EnergosM[0] = 7;
  p.Prices.EnergosI[0] = 9;
  TKvResursFull a = Res("a", 2, true);
  p.PrepareMaterialResource(a, nullptr);
  EXPECT_EQ(a.PriceR[0], 7);
  EXPECT_EQ(a.PriceC, a.PriceR);
  EXPECT_TRUE(supplyFilled_["a"]);
  TKvResursFull b = Res("b", 5, false);
  EXPECT_TRUE(p.PrepareMachineResource(b));
  EXPECT_EQ(b.PriceC[0], 9);
  EXPECT_FALSE(supplyFilled_["b"]);
  TKvResursFull c = Res("c", 1, false);
  EXPECT_FALSE(p.PrepareMachineResource(c));
  p.PrepareMaterialResource(c, nullptr);
  EXPECT_EQ(priced_, 2);  // a material is not priced from machine parameters
}

}  // namespace
}  // namespace orven
