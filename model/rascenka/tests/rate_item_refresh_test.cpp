// A rate item filled from a single resource, one item's calculation data
// copied into another, resource prices taken from another item while each
// resource keeps its own transport settings.

#include "model/rascenka/rate_item_refresh.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "model/rascenka/kv_rascenka.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"

namespace orven {
namespace {

TKvResursFull Resource(const char* code, std::uint8_t kind, double price) {
  TKvResursFull r;
  r.SetCode(code);
  r.TipR = kind;
  r.Name = std::string("Ресурс ") + code;
  r.Size = "т";
  r.PriceR = {price, price * 0.8, 1, 2, 3};
  return r;
}

struct AssignCase {
  const char* name;
  const char* code;
  std::uint8_t kind;
  const char* vehicleText;
  std::uint8_t itemKind;
  // Expected.
  std::uint8_t bookType;
  std::uint8_t tipRasc;
  int definition;
  const char* sostav;
};
void PrintTo(const AssignCase& c, std::ostream* os) { *os << c.name; }

class AssignFromResourceCases : public ::testing::TestWithParam<AssignCase> {};

TEST_P(AssignFromResourceCases, GiveKindBookAndTexts) {
  const AssignCase& c = GetParam();
  TKvRascenka item;
  item.TipRasc = c.itemKind;
  item.FDefinition = 7;
  item.Obosnov = "Е1-1";
  TKvResursFull r = Resource(c.code, c.kind, 100);
  r.TransportText = c.vehicleText;
  r.Note = "  примечание ";
  AssignFromResource(item, r);
  EXPECT_EQ(item.Obosnov, c.code);
  EXPECT_EQ(item.Name, r.Name);
  EXPECT_EQ(item.BookType, c.bookType);
  EXPECT_EQ(item.TipRasc, c.tipRasc);
  EXPECT_EQ(item.FDefinition, c.definition);
  EXPECT_EQ(item.Sostav, c.sostav);
  EXPECT_EQ(item.Price[tprAll], 100);
  EXPECT_EQ(item.PopravkaOB, "  примечание ");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, AssignFromResourceCases,
    ::testing::Values(AssignCase{"MachineKbm", "КБМ-12", 2, "", kRascNorm, 23, 2, 7, ""},
                      AssignCase{"MachineC", "С100-1", 2, "", kRascNorm, 21, 2, 7, ""},
                      AssignCase{"Material", "С111-1", 1, "", kRascNorm, 11, 1, 7, ""},
                      AssignCase{"Equipment", "ОБ-1", 4, "", kRascNorm, 20, 4, 7, ""},
                      AssignCase{"LorryAnyVehicle", "С311-1", 3, "*", kRascNorm, 30, 3, 8412, ""},
                      AssignCase{"LorryNamedVehicle", "С311-2", 3, "КамАЗ", kRascNorm, 30, 3, 7, "КамАЗ"},
                      AssignCase{"SpecialLineKeepsItsKind", "ОБ-2", 4, "", kRascSpecial, 20, 6, 7, ""}),
    [](const ::testing::TestParamInfo<AssignCase>& info) { return std::string(info.param.name); });

TEST(RateItemRefresh, SpecialLineFromEquipmentTakesTheReleasePriceAsMaterials) {
  TKvRascenka item;
  item.TipRasc = kRascSpecial;
  AssignFromResource(item, Resource("ОБ-2", 4, 100));
  EXPECT_EQ(item.Edinica[costrow::Materials], 80);
}

TEST(RateItemRefresh, OwnedPartsAreCopiesAndTheCustomerMarkFollows) {
  TKvRascenka item;
  TKvResursFull r = Resource("С111-1", 1, 10);
  r.Customer = true;
  r.ParamMashStored = std::string("run");
  r.SetIndividualPrice(true);
  AssignFromResource(item, r);
  EXPECT_TRUE(item.IsCustomerSupplied());
  EXPECT_TRUE(item.HasIndividualNorm());
  ASSERT_TRUE(item.MachineParams.has_value());
  EXPECT_EQ(*item.MachineParams, "run");
  // A resource with its own price record needs no recalculation mark.
  r.NoCatalogPrice = true;
  AssignFromResource(item, r);
  EXPECT_FALSE(item.HasIndividualNorm());
  EXPECT_EQ(item.BookType, 31);
}

TEST(RateItemRefresh, UpdateKeepsTheCodeAndTextsTheResourceLacks) {
  TKvRascenka item;
  item.Obosnov = "С111-1";
  item.Name = "Своё имя";
  item.Size = "м3";
  item.BookType = 29;
  item.PopravkaOB = "своя";
  TKvResursFull r = Resource("С111-9", 1, 12);
  r.Name.clear();
  r.Size = "т";
  UpdateFromResource(item, r);
  EXPECT_EQ(item.Obosnov, "С111-1");
  EXPECT_EQ(item.Name, "Своё имя");
  EXPECT_EQ(item.Size, "т");
  EXPECT_EQ(item.PopravkaOB, "своя");
  EXPECT_EQ(item.BookType, 11);  // a material line made from a resource, whatever it had
  EXPECT_EQ(item.Price[tprAll], 12);
}

TEST(RateItemRefresh, UpdateLeavesTheFreightTextsOfTheItem) {
  TKvRascenka item;
  item.Sostav = "свой";
  item.FDefinition = 3;
  TKvResursFull r = Resource("С311-1", 3, 5);
  r.TransportText = "*";
  UpdateFromResource(item, r);
  EXPECT_EQ(item.Sostav, "свой");
  EXPECT_EQ(item.FDefinition, 3);
}

TKvRascenka& WithResources(TKvRascenka& item, double norma) {
  auto r = std::make_unique<TKvResursFull>(Resource("С111-1", 1, 10));
  r->Norma = norma;
  item.AddResource(std::move(r), false);
  return item;
}

TEST(RateItemRefresh, CopyTakesEverythingButTheRemainderAndOwnsItsResources) {
  TKvRascenka source;
  source.Obosnov = "Е1-1";
  source.Name = "Работа";
  source.VolumeUser = 4;
  source.VipUser = 1;
  source.Ostatok = 3;
  source.Vsego[0] = 55;
  source.K1Nk = 1.2;
  source.PopravkaOB = "источник";
  source.Corrections = std::make_unique<_TPoprCollect>();
  WithResources(source, 0);  // a resource in force without quantity

  TKvRascenka item;
  item.PopravkaOB = "своя";
  item.TechReport.LastNumber = 9;
  WithResources(item, 5);
  WithResources(item, 6);
  CopyCalcPartsFrom(item, source, true);
  EXPECT_EQ(item.Obosnov, "Е1-1");
  EXPECT_EQ(item.Name, "Работа");
  EXPECT_EQ(item.VolumeUser, 4);
  EXPECT_EQ(item.VipUser, 1);
  EXPECT_EQ(item.Ostatok, 0);
  EXPECT_EQ(item.Vsego[0], 55);
  EXPECT_EQ(item.K1Nk, 1.2);
  EXPECT_EQ(item.PopravkaOB, "своя");  // kept with the own corrections
  EXPECT_EQ(item.Corrections, nullptr);
  EXPECT_EQ(item.TechReport.LastNumber, 0);
  EXPECT_NE(item.ChangeMarks & kMarkResourceGap, 0);
  ASSERT_EQ(item.ResourceCount(), 1);
  EXPECT_NE(item.GetResource(0), source.GetResource(0));
  source.GetResource(0)->Norma = 7;
  EXPECT_EQ(item.GetResource(0)->Norma, 0);

  CopyCalcPartsFrom(item, source, false);
  EXPECT_EQ(item.PopravkaOB, "источник");
  ASSERT_NE(item.Corrections, nullptr);
  EXPECT_NE(item.Corrections.get(), source.Corrections.get());
}

TEST(RateItemRefresh, ResourcePricesComeWithoutTheSourcesTransportSettings) {
  TKvRascenka item;
  WithResources(item, 2);
  TCalckMaterial own;
  own.chLoad = false;
  own.chCustTr = true;
  own.Calc1 = "5*2";
  own.LocDist = 12;
  own.NormaTransOb = 1;
  StoreMaterial(*item.GetResource(0), own);

  TKvRascenka source;
  WithResources(source, 9);
  source.GetResource(0)->PriceR = {20, 16, 0, 4, 0};
  TCalckMaterial theirs;
  theirs.Calc1 = "1";
  theirs.LocDist = 40;
  theirs.NormaTransOb = 3;
  StoreMaterial(*source.GetResource(0), theirs);

  EXPECT_EQ(UpdateResourcePricesFrom(item, source, 1u << 2), 0);  // machines only
  EXPECT_EQ(UpdateResourcePricesFrom(item, source, 0), 1);
  const TKvResursFull& r = *item.GetResource(0);
  EXPECT_EQ(r.PriceR[tprAll], 20);
  EXPECT_EQ(r.Norma, 2);  // the quantity is the item's
  const TCalckMaterial m = MaterialOf(r);
  EXPECT_FALSE(m.chLoad);
  EXPECT_TRUE(m.chCustTr);
  EXPECT_EQ(m.Calc1, "5*2");
  EXPECT_EQ(m.LocDist, 12);
  EXPECT_EQ(m.NormaTransOb, 3);  // the norm is a price datum
}

TEST(RateItemRefresh, AResourceWhoseCalculationDoesNotReadKeepsItsPrices) {
  TKvRascenka item;
  WithResources(item, 2);
  item.GetResource(0)->MaterialStored = std::string("\x01\x00\x05", 3);  // cut short
  TKvRascenka source;
  WithResources(source, 1);
  source.GetResource(0)->PriceR[tprAll] = 99;
  EXPECT_EQ(UpdateResourcePricesFrom(item, source, 0), 0);
  EXPECT_EQ(item.GetResource(0)->PriceR[tprAll], 10);
}

std::unique_ptr<_TPoprCollect> Corrections(const char* code) {
  auto c = std::make_unique<_TPoprCollect>();
  _TPoprItem p;
  p.Obosnov = code;
  p.PoprName = code;
  c->Add(p);
  return c;
}

struct TPair {
  TKvRascenka item;
  TKvRascenka source;
  TPair() {
    item.Obosnov = "Е1-1-1";
    item.Name = "старе";
    item.Num = 4;
    item.FUnicode = 17;
    item.LineKey = "K";
    item.VarName = "V1";
    item.Coefficients.Item(7).Changed = true;
    item.Corrections = Corrections("П1");
    item.PopravkaOB = "П1";
    item.TechReport.Numbers = "1-2";
    source.Obosnov = "С9";
    source.LineKey = "S";
    source.Name = "нове";
    source.Size = "т";
    source.TipRasc = kRascMaterial;
    source.VolumeUser = 3;
    source.Corrections = Corrections("П2");
    source.PopravkaOB = "П2";
    auto r = std::make_unique<TKvResursFull>();
    r->SetCode("С9");
    r->Norma = 1;
    source.AddResource(std::move(r), false);
  }
};

TEST(CopyCalcParts, TakesTheNormAndKeepsTheLinesPlace) {
  TPair p;
  const std::string id = p.item.FGUIDRASC;
  CopyCalcPartsFrom(p.item, p.source, false);
  EXPECT_EQ(p.item.Obosnov, "С9");
  EXPECT_EQ(p.item.Name, "нове");
  EXPECT_EQ(p.item.TipRasc, kRascMaterial);
  EXPECT_DOUBLE_EQ(p.item.VolumeUser, 3);
  ASSERT_EQ(p.item.ResourceCount(), 1);
  EXPECT_NE(p.item.GetResource(0), p.source.GetResource(0));
  EXPECT_EQ(p.item.PopravkaOB, "П2");
  ASSERT_TRUE(p.item.Corrections);
  EXPECT_EQ(p.item.Corrections->Item(0)->Obosnov, "П2");

  EXPECT_EQ(p.item.FGUIDRASC, id);
  EXPECT_EQ(p.item.Num, 4);
  EXPECT_EQ(p.item.FUnicode, 17);
  EXPECT_EQ(p.item.LineKey, "S");  // the identity mark is the norm's
  EXPECT_EQ(p.item.VarName, "V1");
  EXPECT_TRUE(p.item.Coefficients.Item(7).Changed);
  EXPECT_EQ(p.item.TechReport.Numbers, "");
}

TEST(CopyCalcParts, KeepingCorrections) {
  TPair p;
  CopyCalcPartsFrom(p.item, p.source, true);
  EXPECT_EQ(p.item.Obosnov, "С9");
  EXPECT_EQ(p.item.PopravkaOB, "П1");
  ASSERT_TRUE(p.item.Corrections);
  EXPECT_EQ(p.item.Corrections->Item(0)->Obosnov, "П1");
}

}  // namespace
}  // namespace orven
