#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <pugixml.hpp>
#include <string>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/params/cur_param.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/region_type.h"

namespace orven {
namespace {

TEST(RegionCode, MakeAndSplit) {
  EXPECT_EQ(MakeRegionCode(899, 0, 2, 39), 89900239);
  std::int32_t c, z, q, i;
  SplitRegionCode(89900239, c, z, q, i);
  EXPECT_EQ(c, 899);
  EXPECT_EQ(z, 0);
  EXPECT_EQ(q, 2);
  EXPECT_EQ(i, 39);
  std::int32_t g, x;
  SplitCatalogRegionCode(40312345, g, x, q, i);
  EXPECT_EQ(g, 400);
  EXPECT_EQ(x, 3);
  EXPECT_EQ(MakeCatalogRegionCode(400, 3, 3, 45), 40300345);
  EXPECT_EQ(LastCodeOfCatalog(401), 40199999);
}

TEST(RegionCode, Ranges) {
  struct {
    std::int32_t code;
    bool user, state, fresh, any;
  } cases[] = {
      {10000000, false, true, false, true},   {39999999, false, true, false, true},
      {40000000, true, false, false, true},   {69999999, true, false, false, true},
      {70000000, false, false, false, false}, {89900007, false, true, false, true},
      {89900221, false, true, false, true},   {89900222, false, true, true, true},
      {89999999, false, true, true, true},    {90000000, false, false, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsUserCatalogCode(c.code), c.user) << c.code;
    EXPECT_EQ(IsStateCatalogCode(c.code), c.state) << c.code;
    EXPECT_EQ(IsNewAveragedIndicatorsCode(c.code), c.fresh) << c.code;
    EXPECT_EQ(IsAnyCatalogCode(c.code), c.any) << c.code;
  }
  EXPECT_TRUE(IsCatalog901To909(905));
  EXPECT_TRUE(IsCatalog901To909(90512345));
  EXPECT_FALSE(IsCatalog901To909(91000000));
  EXPECT_TRUE(IsUserCatalogNumberOrCode(450));
  EXPECT_TRUE(IsKindCatalogCode(40300000));
  EXPECT_TRUE(IsSameCatalogAndZone(40102345, 40102999));
  EXPECT_FALSE(IsSameCatalogAndZone(40102345, 40103000));
}

// Each part of a code stays in its field: nothing spills into the next part
// or past 32 bits.
TEST(RegionCode, MakeRefusesPartsOutsideTheirFields) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  const struct {
    const char* name;
    std::int32_t catalog, zone, quarter, item;
    std::int64_t code;  // -1: refused
  } cases[] = {
      {"smallest", 0, 0, 0, 0, 0},
      {"largest", 999, 99, 9, 99, kMaxLayoutRegionCode},
      {"catalog of four digits", 1000, 0, 0, 0, -1},
      {"catalog that overflows", 21475, 0, 0, 0, -1},
      {"negative catalog", -1, 0, 0, 0, -1},
      {"zone of three digits", 1, 100, 0, 0, -1},
      {"quarter of two digits", 1, 0, 10, 0, -1},
      {"item of three digits", 1, 0, 0, 100, -1},
      {"largest int", kMax, kMax, kMax, kMax, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.code < 0) {
      EXPECT_THROW(MakeRegionCode(c.catalog, c.zone, c.quarter, c.item), EInvalid);
    } else {
      EXPECT_EQ(MakeRegionCode(c.catalog, c.zone, c.quarter, c.item), c.code);
    }
  }
  EXPECT_EQ(MakeCatalogRegionCode(990, 9, 9, 99), 99900999);
  EXPECT_THROW(MakeCatalogRegionCode(kMax, 1, 0, 0), EInvalid);
  EXPECT_THROW(MakeCatalogRegionCode(990, 10, 0, 0), EInvalid);
  EXPECT_THROW(DefaultRegionCodeOfCatalog(401, "401=401.100"), EInvalid);
  EXPECT_THROW(DefaultRegionCodeOfCatalog(21475, ""), EInvalid);
  _TRegionType r;
  r.FRegion = 7;
  r.FIDBase = "-12";  // no catalog number: the code stays
  r.SetCodeFromCatalogCode();
  EXPECT_EQ(r.FRegion, 7);
}

// Stored codes at the edges of the range, as every reader of region codes
// meets them: accepted as they are, or refused with a read error naming the
// code.
struct StoredCodeCase {
  const char* name;
  std::int64_t code;
  bool accepted;
};
constexpr StoredCodeCase kStoredCodes[] = {
    {"smallest int", std::numeric_limits<std::int32_t>::min(), false},
    {"minus one", -1, false},
    {"no region", 0, true},
    {"largest layout code", kMaxLayoutRegionCode, true},
    {"sale code of a record without region", kMaxStoredRegionCode, true},
    {"one past the stored range", std::int64_t{kMaxStoredRegionCode} + 1, false},
    {"last code the legacy arithmetic fits", 214749999, false},
    {"first code the legacy arithmetic overflows", 214750000, false},
    {"largest int", std::numeric_limits<std::int32_t>::max(), false},
};

void ExpectRefusedCode(const std::function<void()>& read, std::int64_t code) {
  try {
    read();
    ADD_FAILURE() << "code " << code << " was accepted";
  } catch (const EReadError& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(code)), std::string::npos) << e.what();
  }
}

TEST(RegionCode, StoredCodesOutsideTheRangeAreRefusedByEveryReader) {
  for (const StoredCodeCase& c : kStoredCodes) {
    SCOPED_TRACE(c.name);
    const auto code32 = static_cast<std::int32_t>(c.code);
    EXPECT_EQ(IsStoredRegionCodeInRange(c.code), c.accepted);

    // The region record's stream.
    _TRegionType region;
    region.FRegion = code32;
    TMemoryStream regionStream;
    region.SaveToStream(regionStream);
    // A resource's stream, which carries the code twice.
    TKvResursFull resource;
    resource.Region.FRegion = code32;
    TMemoryStream resourceStream;
    resource.SaveToStream(resourceStream);
    // The calculation parameters' XML.
    TCurParam params;
    params.SalesRegions[3].FRegion = code32;
    pugi::xml_document paramsXml;
    params.WriteXml(paramsXml.append_child("P"));

    const auto readRegion = [&] {
      regionStream.SetPosition(0);
      _TRegionType back;
      back.LoadFromStream(regionStream);
      EXPECT_EQ(back.FRegion, c.code);
    };
    const auto readResource = [&] {
      resourceStream.SetPosition(0);
      TKvResursFull back;
      back.LoadFromStream(resourceStream);
      EXPECT_EQ(back.Region.FRegion, c.code);
    };
    const auto readParams = [&] {
      TCurParam back;
      back.ReadXml(paramsXml.child("P"));
      EXPECT_EQ(back.SalesRegions[3].FRegion, c.code);
    };
    for (const auto& read : {std::function<void()>(readRegion), std::function<void()>(readResource),
                             std::function<void()>(readParams)}) {
      if (c.accepted) {
        EXPECT_NO_THROW(read());
      } else {
        ExpectRefusedCode(read, c.code);
      }
    }
  }
}

// The XML sale code: 89900000 plus the absolute value of an averaged
// region's number, the writer's 89900000 minus the code otherwise.
TEST(RegionCode, SaleCodesBeyondTheStoredRangeAreRefused) {
  const struct {
    const char* sale;
    std::int64_t code;  // the region code it gives
    bool accepted;
  } cases[] = {
      {"-189", 89900189, true},
      {"189", 89900189, true},  // older files without the sign
      {"99999", 89999999, true},
      {"100000", 89800000, true},
      {"-10099999", kMaxLayoutRegionCode, true},
      {"-89900000", kMaxStoredRegionCode, true},
      {"-89900001", std::int64_t{kMaxStoredRegionCode} + 1, false},
      {"89900000", 0, true},  // written for a resource without region
      {"89900001", -1, false},
      {"-2147483648", 89900000 + 2147483648LL, false},
      {"4294967295", 89900000 - 4294967295LL, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sale);
    pugi::xml_document doc;
    pugi::xml_node e = doc.append_child("Prices");
    e.append_child("CodeSale").text().set(c.sale);
    const auto read = [&] {
      TKvResursFull r;
      r.LoadFromXml(e, nullptr, true);
      EXPECT_EQ(r.Region.FRegion, c.code);
    };
    if (c.accepted) {
      EXPECT_NO_THROW(read());
    } else {
      ExpectRefusedCode(read, c.code);
    }
  }
}

TEST(RegionCode, DefaultZoneAndMinistries) {
  EXPECT_EQ(DefaultRegionCodeOfCatalog(401, ""), 40101000);
  EXPECT_EQ(DefaultRegionCodeOfCatalog(401, "300=300.2$401=401.3"), 40103000);
  EXPECT_THROW(DefaultRegionCodeOfCatalog(401, "401=401.x"), EInvalid);
  EXPECT_EQ(MinistryNameByCode("3", true), "Державне агентство автомобільних доріг");
  EXPECT_EQ(MinistryNameByCode("3", false), "Государственное агентство автомобильных дорог");
  EXPECT_EQ(MinistryNameByCode("7", true), "");
}

TEST(RegionRecord, UserCatalogTests) {
  _TRegionType r;
  r.FIDBase = "000000###abc";
  EXPECT_FALSE(r.IsUserCatalog());
  r.FIDBase = "123456";
  EXPECT_FALSE(r.IsUserCatalog());
  r.FIDBase = "1234567";
  EXPECT_TRUE(r.IsUserCatalog());
  r.FIDBase = "000000###";
  r.FRegion = 40100000;
  EXPECT_TRUE(r.IsUserCatalog());
}

TEST(RegionRecord, DisplayNames) {
  _TRegionType r;
  EXPECT_EQ(r.GetDisplayName(), "\u00A0\u00A0\u00A0");
  r.FZonaName = "зона 2";
  EXPECT_EQ(r.GetDisplayName(), "зона 2");
  r.RegionName = "Киев";
  EXPECT_EQ(r.GetDisplayName(), "Киев");
  r.FRegion = 45000000;
  EXPECT_EQ(r.GetDisplayName(), "Киев, зона 2");
}

TEST(RegionRecord, Ordering) {
  _TRegionType a, b;
  a.FRegion = 45001001;
  b.FRegion = 47001002;
  a.CatalogGuid = "abc-1";
  b.CatalogGuid = "ABC-1";
  EXPECT_EQ(a.Compare(b), -1);  // same GUID in other case: local parts decide
  b.FRegion = 47001001;
  EXPECT_EQ(a.Compare(b), 0);
  b.CatalogGuid = "ABD-1";
  EXPECT_LT(a.Compare(b), 0);
  _TRegionType c, d;
  c.FRegion = d.FRegion = 89900239;
  c.FIDBase = "899000";
  d.FIDBase = "123";
  EXPECT_EQ(c.Compare(d), 0);
  c.FRegion = d.FRegion = 20100000;
  EXPECT_GT(c.Compare(d), 0);
  d.FRegion = 20200000;
  EXPECT_EQ(c.Compare(d), -1);
}

TEST(RegionRecord, PresetsAndKnownGuids) {
  _TRegionType r;
  r.CatalogGuid = "G";
  r.SetRekn();
  EXPECT_EQ(r.FRegion, 80101000);
  EXPECT_EQ(r.FRegionZonesMax, 0);
  EXPECT_EQ(r.CatalogGuid, "G");
  r.SetAveragedIndicators2023(1);
  EXPECT_EQ(r.FRegion, 89900239);
  EXPECT_EQ(r.RegionName, "Усереднені показники на 01.03.2023 (ЦБ №3 за 2023р.)");
  r.SetAveragedIndicators2008(0);
  EXPECT_EQ(r.RegionName, "Госстрой 2008");
  r.SetResourcesCatalogLang(1);
  EXPECT_EQ(r.FRegionZonesMax, 17);
  EXPECT_EQ(r.RegionName, "Ресурси");
  r.FIDBase = "508008";
  r.SetCodeFromCatalogCode();
  EXPECT_EQ(r.FRegion, 50801000);

  _TRegionType u;
  u.FRegion = 40500000;
  u.RegionName = "Матеріали ВЕЛМ";
  EXPECT_TRUE(u.AssignKnownCatalogGuid());
  EXPECT_EQ(u.CatalogGuid, "B4972DBE-0D75-4B43-B533-15C16771DA16");
  EXPECT_FALSE(u.AssignKnownCatalogGuid());  // already has one
  EXPECT_EQ(DefaultRegion().FRegion, kReknRegionCode);
}

struct LegacyCase {
  std::int32_t code;
  std::int32_t region;
  const char* name;
  const char* base;
  std::int32_t zones;
  const char* zone;
};

TEST(RegionLegacy, Conversions) {
  const LegacyCase cases[] = {
      {861521, 8601121, "ХМАО 1 квартал 2021г", "686121", 5, "зона 1, с учетом вахтовой надбавки"},
      {862319, 8602319, "ХМАО 3 квартал 2019г", "686319", 5, "зона 2, без учета вахтовой надбавки"},
      {820215, 8201215, "Крым 2 квартал 2015г", "682215", 1, "зона 1"},
      {923114, 9203114, "г. Севастополь 1 квартал 2014г", "692114", 1, "зона 3"},
      {501420, 5001420, "Московская область 4 квартал 2020г.", "650420", 20, "зона 1"},
      {100, 80101000, "РЕКН", "801012", 0, "old"},
      {1005, 501000, "Республика Дагестан ред. 2014", "05014", 20, "зона 1"},
      {1031, 3101000, "Белгородская область ред. 2014", "031014", 1, "зона 1"},
      {1087, 8602000, "ХМАО ред. 2009 И2", "086209", 5, "зона 2"},
      {1096, 8904000, "ЯНАО ред. 2009 И2", "089209", 4, "зона 4"},
      {1120, 6102000, "Ростовская область ред. 2014", "061014", 4, "зона 2"},
      {1182, 8201000, "Крым ред. 2014", "082014", 1, "зона 1"},
      {1192, 9201000, "Севастополь ред. 2014", "092014", 1, "зона 1"},
      {1218, 1120000, "Республика Коми ред. 2014", "011014", 21, "зона 20"},
      {1224, 7206000, "Тюменская область ред. 2014", "072014", 6, "зона 6"},
      {1260, 4202000, "Кемеровская область ред. 2014", "042014", 7, "зона 2"},
  };
  for (const LegacyCase& c : cases) {
    SCOPED_TRACE(c.code);
    _TRegionType r;
    r.FRegion = c.code;
    r.FZonaName = "old";
    r.CatalogGuid = "keep";
    r.ConvertLegacyCode(DefaultRegion());
    EXPECT_EQ(r.FRegion, c.region);
    EXPECT_EQ(r.RegionName, c.name);
    EXPECT_EQ(r.FIDBase, c.base);
    EXPECT_EQ(r.FRegionZonesMax, c.zones);
    EXPECT_EQ(r.FZonaName, c.zone);
    EXPECT_EQ(r.CatalogGuid, "keep");
  }
}

// A legacy code whose region number has four digits or more makes no
// catalog (and multiplied up, overflowed the code): refused, the record
// unchanged.
TEST(RegionLegacy, CodesBeyondThreeDigitRegionsAreRefused) {
  const struct {
    std::int32_t code;
    bool accepted;
  } cases[] = {
      {9999999, true},    // region 999
      {10000000, false},  // region 1000
      {214749999, false}, {214750000, false}, {std::numeric_limits<std::int32_t>::max(), false}, {-7, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    _TRegionType r;
    r.FRegion = c.code;
    r.RegionName = "n";
    if (c.accepted) {
      EXPECT_NO_THROW(r.ConvertLegacyCode(DefaultRegion()));
      EXPECT_TRUE(IsStoredRegionCodeInRange(r.FRegion)) << r.FRegion;
    } else {
      ExpectRefusedCode([&] { r.ConvertLegacyCode(DefaultRegion()); }, c.code);
      EXPECT_EQ(r.FRegion, c.code);
      EXPECT_EQ(r.RegionName, "n");
    }
  }
}

TEST(RegionLegacy, UnknownCodesStayAndZeroTakesTheDefault) {
  for (std::int32_t code : {1011, 1042, 1097, 50}) {
    _TRegionType r;
    r.FRegion = code;
    r.RegionName = "n";
    r.ConvertLegacyCode(DefaultRegion());
    EXPECT_EQ(r.FRegion, code);
    EXPECT_EQ(r.RegionName, "n");
  }
  _TRegionType r;
  r.CatalogGuid = "x";
  r.ConvertLegacyCode(DefaultRegion());
  EXPECT_TRUE(r.IsEqual(DefaultRegion()));
}

TEST(RegionStream, LayoutAndRoundTrip) {
  _TRegionType r;
  r.FRegion = 0x01020304;
  r.RegionName = "Я";
  r.FIDBase = "1";
  r.FRegionZonesMax = 2;
  r.FZonaName = "z";
  r.CatalogGuid = "";
  TMemoryStream s;
  r.SaveToStream(s);
  EXPECT_EQ(s.ToString(), std::string("\x01\x00\x0E\x00\x00\x00"
                                      "\x04\x03\x02\x01"
                                      "\x01\x00\xDF"
                                      "\x01\x00"
                                      "1"
                                      "\x02\x00\x00\x00"
                                      "\x02\x00\x03\x00\x00\x00\x01\x00z"
                                      "\x03\x00\x02\x00\x00\x00\x00\x00"
                                      "\xFF\xFF",
                                      39));
  s.SetPosition(0);
  _TRegionType back;
  back.LoadFromStream(s);
  EXPECT_TRUE(back.IsEqual(r));
  EXPECT_EQ(back.FRegionZonesMax, 2);

  TMemoryStream onlyTwo, p;
  StrToStream(p, "zone");
  WriteTaggedBlock(p, onlyTwo, 2);
  WriteTaggedEndMark(onlyTwo);
  onlyTwo.SetPosition(0);
  back.LoadFromStream(onlyTwo);
  EXPECT_EQ(back.FRegion, 0);
  EXPECT_EQ(back.FRegionZonesMax, 1);
  EXPECT_EQ(back.FZonaName, "zone");

  TMemoryStream cut(s.ToString().substr(0, 20));
  EXPECT_THROW(back.LoadFromStream(cut), EReadError);
}

TEST(RegionList, TextRoundTripAndGuids) {
  _Tcollectionregionitem list;
  for (int k : {1, 2, 4}) {
    auto item = std::make_unique<_TregionItem>();
    item->Kind = k;
    item->Region.FRegion = 40100000 * (k == 2 ? 1 : 0) + 20100000 + k;
    item->Region.CatalogGuid = "Guid" + std::to_string(k);
    item->Comment = "комментарий";
    item->Factor = 1.5 * k;
    item->DateFrom = 45000;
    item->DateTo = 45100;
    list.Items.push_back(std::move(item));
  }
  list.PricePriority = 3;
  const std::string text = list.SaveToText();
  EXPECT_EQ(text.find("\r\n"), 76u);
  _Tcollectionregionitem back;
  back.LoadFromText(text);
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.PricePriority, 3);
  EXPECT_EQ(back.Items[2]->Kind, 4);
  EXPECT_DOUBLE_EQ(back.Items[2]->Factor, 6);
  EXPECT_EQ(back.Items[1]->Comment, "комментарий");
  EXPECT_TRUE(back.ContainsGuid("Guid2"));
  EXPECT_FALSE(back.ContainsGuid("GUID2"));
  EXPECT_EQ(back.Items[0]->GetKindText(0), "Матеріали");
  back.Items[0]->Region.FRegion = 40400000;
  EXPECT_EQ(back.Items[0]->GetKindText(0), "Перевезення");
  back.LoadFromText("  ");
  EXPECT_EQ(back.Count(), 0);
  EXPECT_EQ(back.PricePriority, 3);
  EXPECT_THROW(back.LoadFromText("not base64!"), EInvalid);
  auto detached = list.ClearDetached();
  EXPECT_EQ(detached.size(), 3u);
  EXPECT_EQ(list.Count(), 0);
}

TEST(RegionList, InflatedCountIsRefused) {
  TMemoryStream p, s;
  p.WriteValue<std::int32_t>(1000000000);
  WriteTaggedBlock(p, s, 1);
  WriteTaggedEndMark(s);
  s.SetPosition(0);
  _Tcollectionregionitem list;
  EXPECT_THROW(list.LoadFromStream(s), EReadError);
}

}  // namespace
}  // namespace orven
