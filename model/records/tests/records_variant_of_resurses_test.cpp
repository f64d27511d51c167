#include <gtest/gtest.h>

#include <optional>
#include <pugixml.hpp>
#include <string>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/record_io.h"
#include "model/records/variant_of_resurses.h"

namespace orven {
namespace {

TItemTMC Variant(double volume, double kvol, double opt, double trans = 0, double zagot = 0) {
  TItemTMC v;
  v.Volume = volume;
  v.KVol = kvol;
  v.Price.Opt = opt;
  v.Price.Trans = trans;
  v.Price.Zagot = zagot;
  return v;
}

std::string Saved(const TVariantOfResurses& v) {
  TMemoryStream s;
  v.SaveToStream(s);
  return s.ToString();
}

TVariantOfResurses Loaded(const std::string& bytes) {
  TMemoryStream s(bytes);
  TVariantOfResurses v;
  v.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  return v;
}

// A short tagged run standing in for the vehicle model's own form.
std::string ModelRun() {
  TMemoryStream run, p;
  p.WriteBuffer("model", 5);
  WriteTaggedBlock(p, run, 3);
  WriteTaggedEndMark(run);
  return run.ToString();
}

TVariantOfResurses Filled() {
  TVariantOfResurses v;
  v.AddVariant(Variant(0, 1, 100, 5, 2), false, 0)->Volume = 10;
  TItemTMC* second = v.AddVariant(Variant(0, 2, 210), false, 0);
  second->Volume = 5;
  second->sTMC = "М-17";
  second->KVolUser = "2";
  second->VolumeStr = "5";
  second->Price.OptC = 50;
  second->ImportItem.emplace();
  second->ImportItem->GUID = "6C18989B-CDF0-42A5-8566-E510432E314A";
  second->ImportItem->UID = "stock-17";
  second->ImportItem->NakladKind = "ТТН";
  second->ImportItem->PriceNetto = 175;
  second->StockData.BalansUnit = "BU1";
  second->StockData.CodeRes = "mat 7";
  second->StockData.Party = "P";
  second->StockData.VolumeText = "3.5";
  v.ExcangeGUID = "8F0E";
  v.VolumeMode = 2;
  v.SetActive(true);
  v.Average(2, 20);
  v.Snapshot.ReleasePrice = 99.5;
  v.Snapshot.Note2 = "примечание";
  _TRegionType region;
  region.FRegion = 12301100;
  region.RegionName = "Киев";
  v.Snapshot.Region = region;
  v.Snapshot.PriceStr = "100*1.1";
  v.Snapshot.Transport = ModelRun();
  v.Snapshot.PriceCustomer = {1, 2, 0, 3, 4};
  v.Snapshot.chCustOpt = true;
  v.Snapshot.VatReduced = true;
  v.Snapshot.CarriedPair = {7, 8};
  v.Snapshot.RefPrice = 11;
  v.Snapshot.Technological = true;
  return v;
}

TEST(LocalPrice, ContractorRemainderGoesToTheReleasePrice) {
  TLocalPrice p;
  p.Opt = p.Trans = p.Zagot = 1.004;
  p.Recalc();
  EXPECT_DOUBLE_EQ(p.All, 3.01);
  EXPECT_DOUBLE_EQ(p.OptP, 1.01);
  EXPECT_DOUBLE_EQ(p.TransP, 1.0);
  EXPECT_DOUBLE_EQ(p.ZagotP, 1.0);
}

TEST(ItemTMC, CustomerPartsAreLimitedByTheWhole) {
  TItemTMC v = Variant(1, 1, 100);
  v.Price.TransC = 15;
  v.Price.OptC = 40;
  v.SetTransportPrice(10, 0.02);
  EXPECT_DOUBLE_EQ(v.Price.Trans, 10);
  EXPECT_DOUBLE_EQ(v.Price.Zagot, 2.2);
  EXPECT_DOUBLE_EQ(v.Price.All, 112.2);
  EXPECT_DOUBLE_EQ(v.Price.TransC, 10);
  EXPECT_DOUBLE_EQ(v.Price.OptC, 40);
  TItemTMC noFactor = Variant(1, 0, 100);
  noFactor.SetTransportPrice(7.777, 0);
  EXPECT_DOUBLE_EQ(noFactor.Price.Trans, 7.777);
}

TEST(VariantOfResurses, AveragingCases) {
  struct Case {
    const char* name;
    std::vector<TItemTMC> items;
    double base;
    double volume, opt, remainderVolume;
  };
  TItemTMC remainderRow = Variant(0, 1, 0);
  remainderRow.FTip = 1;
  const Case cases[] = {
      {"two packages", {Variant(10, 1, 100), Variant(5, 2, 210)}, 20, 20, 102.5, 0},
      {"variants over the base", {Variant(10, 1, 100), Variant(5, 2, 210), remainderRow}, 12, 20, 102.5, -8},
      {"no volumes: no division", {Variant(0, 1, 100)}, 12, 0, 0, 12},
      {"no variants", {}, 3, 0, 0, 3},
  };
  for (const auto& c : cases) {
    TVariantOfResurses v;
    for (const auto& item : c.items) v.Items.push_back(std::make_unique<TItemTMC>(item));
    v.Average(2, c.base);
    EXPECT_DOUBLE_EQ(v.Volume, c.volume) << c.name;
    EXPECT_DOUBLE_EQ(v.Price.Opt, c.opt) << c.name;
    EXPECT_DOUBLE_EQ(v.Ostatok.Price.Opt, c.opt) << c.name;
    EXPECT_DOUBLE_EQ(v.Ostatok.Volume, c.remainderVolume) << c.name;
  }
}

TEST(VariantOfResurses, RemainderRowAndShareWhenTheVariantsExceedTheBase) {
  TVariantOfResurses v;
  v.AddVariant(Variant(0, 1, 100), false, 0)->Volume = 10;
  v.AddVariant(Variant(0, 2, 210), false, 0)->Volume = 5;
  TItemTMC rest;
  rest.FTip = 1;
  TItemTMC* row = v.AddVariant(rest, false, 0);
  v.Average(2, 12);
  EXPECT_EQ(row->Volume, 0);
  EXPECT_EQ(row->VolumeRest, -8);
  v.SetRequiredVolume(12, 12);
  EXPECT_DOUBLE_EQ(v.VolumeShare(12), 0.6);
  EXPECT_EQ(v.FirstActiveVariant(), row);
  EXPECT_FALSE(v.DiffersFromQuantity(20));
  EXPECT_TRUE(v.DiffersFromQuantity(12));
}

TEST(VariantOfResurses, SplittingAndDeletingVariants) {
  TVariantOfResurses v;
  TItemTMC* first = v.AddVariant(Variant(7, 1, 100), false, 0);
  EXPECT_EQ(first->Volume, 0);  // appended copies start empty
  first->Volume = 10;
  TItemTMC* part = v.AddVariant(*first, true, 4);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(v.GetItem(0), part);
  EXPECT_EQ(part->Volume, 4);
  EXPECT_EQ(first->Volume, 6);
  TItemTMC stranger;
  EXPECT_EQ(v.AddVariant(stranger, true, 1), nullptr);
  v.DeleteVariant(part, 2, 10);
  EXPECT_EQ(v.Count(), 1);
  EXPECT_DOUBLE_EQ(v.Volume, 6);
  EXPECT_EQ(v.GetItem(1), nullptr);
  EXPECT_EQ(v.GetItem(-1), nullptr);
}

TEST(VariantOfResurses, CustomerAndContractorParts) {
  struct Case {
    const char* name;
    double customerShare;  // of each of release, transport and procurement
    TPriceBlock customer, contractor;
    double customerVolume, contractorVolume;
  };
  const Case cases[] = {
      {"wholly customer's", 1.0, {1120, 1000, 0, 100, 20}, {0, 0, 0, 0, 0}, 10, 0},
      {"half each", 0.5, {560, 500, 0, 50, 10}, {560, 500, 0, 50, 10}, 10, 10},
      {"wholly contractor's", 0.0, {0, 0, 0, 0, 0}, {1120, 1000, 0, 100, 20}, 0, 10},
  };
  for (const auto& c : cases) {
    TVariantOfResurses v;
    TItemTMC* item = v.AddVariant(Variant(0, 1, 100, 10, 2), false, 0);
    item->Volume = 10;
    item->Price.OptC = 100 * c.customerShare;
    item->Price.TransC = 10 * c.customerShare;
    item->Price.ZagotC = 2 * c.customerShare;
    v.Average(2, 10);
    TPriceBlock customer{}, contractor{};
    EXPECT_DOUBLE_EQ(v.CustomerPartCost(2, 2, 10, 10, 112 * c.customerShare, 10, customer), c.customerVolume)
        << c.name;
    EXPECT_DOUBLE_EQ(v.ContractorPartCost(2, 10, 10, contractor), c.contractorVolume) << c.name;
    for (int i : {tprAll, tprOpt, tprTr, tprZag}) {
      EXPECT_DOUBLE_EQ(customer[i], c.customer[i]) << c.name << " customer " << i;
      EXPECT_DOUBLE_EQ(contractor[i], c.contractor[i]) << c.name << " contractor " << i;
    }
  }
}

TEST(VariantOfResurses, ResourceVariantFromACustomerSuppliedResource) {
  TKvResursFull r;
  r.Name = "Цемент";
  r.Size = "т";
  r.Norma = 3;
  r.PriceR = {120, 100, 0, 15, 5};
  r.Customer = true;
  TVariantOfResurses v;
  v.EnsureResourceVariant(r);
  v.EnsureResourceVariant(r);  // only once
  ASSERT_EQ(v.Count(), 1);
  const TItemTMC& item = *v.GetItem(0);
  EXPECT_EQ(item.FTip, 1);
  EXPECT_EQ(item.Volume, 3);
  EXPECT_EQ(item.Name, "Цемент");
  EXPECT_EQ(item.Price.All, 120);
  EXPECT_EQ(item.Price.AllC, 120);
  EXPECT_EQ(item.Price.TransC, 15);
  EXPECT_EQ(item.Price.AllP, 0);
}

TEST(VariantOfResurses, SnapshotTakenAndGivenBack) {
  TKvResursFull r;
  r.PriceR[tprOpt] = 77;
  r.Note2 = "из каталога";
  r.Region.FRegion = 12301100;
  TCalckMaterial calc;
  calc.PriceStr = "70+7";
  calc.TransportStored = ModelRun();
  calc.chCustTr = true;
  calc.CarriedPair = {1, 2};
  StoreMaterial(r, calc);
  r.SetTransportCalculation(true);
  TVariantOfResurses v;
  v.TakeFromResource(r);
  const TVariantOfResurses back = Loaded(Saved(v));

  TKvResursFull other;
  other.HasMaterial = false;
  back.ApplyToResource(other);
  EXPECT_EQ(other.PriceR[tprOpt], 77);
  EXPECT_EQ(other.Note2, "из каталога");
  EXPECT_EQ(other.Region.FRegion, 12301100);
  EXPECT_TRUE(other.HasTransportCalculation());
  const TCalckMaterial given = MaterialOf(other);
  EXPECT_EQ(given.PriceStr, "70+7");
  EXPECT_EQ(given.TransportStored, calc.TransportStored);
  EXPECT_TRUE(given.chCustTr);
  EXPECT_EQ(given.CarriedPair[1], 2);
}

// Every part of the calculation a snapshot keeps comes back as it was: the
// calculation given back stores the same bytes as the one taken.
TEST(VariantOfResurses, SnapshotGivesBackTheWholeCalculation) {
  TKvResursFull r;
  TCalckMaterial calc;
  calc.PriceStr = "70+7";
  calc.ExplicitPriceText = "80";
  calc.Calc1 = "ОТП*0.1";
  calc.Calc2 = "ОТП*0.02";
  calc.HasExplicitPrice = true;
  calc.ExplicitPrice = 80;
  calc.FZimaTip = 2;
  calc.LocDist = 12.5;
  calc.PriceCustomer = {5, 4, 0, 0.5, 0.5};
  calc.chLoad = false;
  calc.chTara = true;
  calc.chCustZgh = true;
  calc.chCustTr = true;
  calc.chCustOpt = true;
  calc.VatFreeZag = calc.VatFreeOpt = calc.VatFreeTr = calc.VatReduced = calc.NonMounted = true;
  calc.Technological = true;
  calc.CarriedPair = {1, 2};
  calc.RefPriceText = "75";
  calc.HasRefPrice = true;
  calc.RefPrice = 75;
  StoreMaterial(r, calc);
  TVariantOfResurses v;
  v.TakeFromResource(r);

  TKvResursFull other;
  other.HasMaterial = false;
  Loaded(Saved(v)).ApplyToResource(other);
  EXPECT_EQ(other.MaterialStored, r.MaterialStored);
}

TEST(VariantOfResursesStream, RoundTripIsByteForByte) {
  const TVariantOfResurses v = Filled();
  const std::string bytes = Saved(v);
  const TVariantOfResurses back = Loaded(bytes);
  EXPECT_EQ(Saved(back), bytes);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.GetItem(1)->sTMC, "М-17");
  ASSERT_TRUE(back.GetItem(1)->ImportItem);
  EXPECT_EQ(back.GetItem(1)->ImportItem->GUID, v.GetItem(1)->ImportItem->GUID);
  EXPECT_EQ(back.GetItem(1)->ImportItem->NakladKind, "ТТН");
  EXPECT_EQ(back.GetItem(1)->ImportItem->PriceNetto, 175);
  EXPECT_EQ(back.GetItem(1)->StockData.GetKey(), "BU1MAT7P");
  EXPECT_EQ(back.GetItem(1)->StockData.VolumeText, "3.5");
  EXPECT_DOUBLE_EQ(back.Price.Opt, v.Price.Opt);
  EXPECT_EQ(back.Snapshot.Region->RegionName, "Киев");
  EXPECT_EQ(back.Snapshot.Transport, ModelRun());
  EXPECT_EQ(back.Snapshot.PriceCustomer[tprZag], 4);
  EXPECT_EQ(back.Snapshot.PriceCustomer[tprTara], 0);  // packaging is not stored
  EXPECT_TRUE(back.IsActive());
  EXPECT_EQ(back.VolumeMode, 2);
  EXPECT_EQ(TVariantOfResurses::Compare(back, v), 0);
  TVariantOfResurses copy;
  copy = v;
  EXPECT_EQ(Saved(copy), bytes);
}

TEST(VariantOfResursesStream, OlderBlocksAndShortStreams) {
  TMemoryStream s, p;
  p.WriteValue<double>(42.5);
  WriteTaggedBlock(p, s, 5);
  p.Clear();
  p.WriteValue<std::int32_t>(12301100);
  WriteTaggedBlock(p, s, 7);
  p.Clear();
  StrToStream(p, "старое");
  WriteTaggedBlock(p, s, 8);
  WriteTaggedEndMark(s);
  const TVariantOfResurses v = Loaded(s.ToString());
  EXPECT_EQ(v.Snapshot.ReleasePrice, 42.5);
  ASSERT_TRUE(v.Snapshot.Region);
  EXPECT_EQ(v.Snapshot.Region->FRegion, 12301100);
  EXPECT_EQ(v.Snapshot.Note2, "старое");

  TVariantOfResurses filled = Filled();
  TMemoryStream oneByte(std::string(1, '\x01'));
  filled.LoadFromStream(oneByte);
  EXPECT_EQ(filled.Count(), 0);
  EXPECT_FALSE(filled.IsActive());
}

TEST(VariantOfResursesStream, DamagedStreamsRaiseAndLeaveTheVariantsAsTheyWere) {
  const std::string bytes = Saved(Filled());
  for (std::size_t cut : {std::size_t{3}, bytes.size() / 3, bytes.size() / 2, bytes.size() - 1}) {
    TVariantOfResurses v = Filled();
    TMemoryStream s(bytes.substr(0, cut));
    EXPECT_THROW(v.LoadFromStream(s), EReadError) << cut;
    EXPECT_EQ(Saved(v), bytes) << cut;
  }
  // A count of variants far beyond the bytes of its block.
  TMemoryStream s, p;
  p.WriteValue<std::int32_t>(0x7FFFFFFF);
  WriteTaggedBlock(p, s, 3);
  WriteTaggedEndMark(s);
  s.SetPosition(0);
  TVariantOfResurses v;
  EXPECT_THROW(v.LoadFromStream(s), EReadError);
}

TEST(VariantOfResurses, CompareByShortForm) {
  const TVariantOfResurses a = Filled();
  TVariantOfResurses more = Filled();
  more.AddVariant(Variant(1, 1, 1), false, 0);
  EXPECT_EQ(TVariantOfResurses::Compare(more, a), 1);
  EXPECT_EQ(TVariantOfResurses::Compare(a, more), -1);
  TVariantOfResurses cheaper = Filled();
  cheaper.GetItem(0)->Price.Opt = 99;  // a double's high word decides
  EXPECT_NE(TVariantOfResurses::Compare(cheaper, a), 0);
  EXPECT_EQ(TVariantOfResurses::Compare(cheaper, a), -TVariantOfResurses::Compare(a, cheaper));
}

TEST(StockData, KeysAndComparisons) {
  TStockData a;
  a.BalansUnit = " bu ";
  a.Zavod = "z 1";
  a.CodeRes =
      "ц\xC2\xA0"
      "7";
  a.Booked = "1";
  EXPECT_EQ(a.GetKey(), "BUZ1Ц7");
  TStockData b = a;
  EXPECT_EQ(TStockData::CompareStockData(a, b), 1);
  b.Booked = "2";
  EXPECT_EQ(TStockData::CompareStockData(a, b), 0);
  b.Party = "other";
  EXPECT_EQ(TStockData::CompareStockData(a, b), -1);
  EXPECT_EQ(TStockData::CompareStockData(a, TStockData()), -1);
  EXPECT_EQ(TStockData::CompareStockData(TStockData(), TStockData()), -1);
}

TEST(StockData, VolumeAndBookedTexts) {
  struct Case {
    const char* have;
    const char* amount;
    const char* sum;
    int compare;
  } cases[] = {{"1,5", "2.25", "3.75", -1},
               {"5", "x?", "5", 0},
               {"", "2", "2", -1},  // the evaluator reads an empty text as 0
               {"0.1", "0.2", "0.3", -1},
               {"10", "3", "13", 1}};
  for (const auto& c : cases) {
    TStockData s;
    s.VolumeText = c.have;
    EXPECT_EQ(TStockData::CompareVolumeText(s, c.amount), c.compare) << c.have;
    TStockData::AddVolumeText(s, c.amount);
    EXPECT_EQ(s.VolumeText, c.sum) << c.have;
  }
  TStockData s;
  s.Booked = "10";
  TStockData::SubtractBookedText(s, "2.6");
  EXPECT_EQ(s.Booked, "7.4");
  TStockData::SubtractBookedText(s, "abc(");
  EXPECT_EQ(s.Booked, "7.4");
}

TEST(StockData, StreamKeepsTheLineAndAcceptsBooked) {
  TStockData a;
  a.BalansUnit = "B";
  a.Stock = "S";
  a.MatName = "Арматура";
  a.Party = "17";
  TMemoryStream s;
  a.SaveToStream(s);
  TStockData back;
  s.SetPosition(0);
  back.LoadFromStream(s);
  EXPECT_EQ(back.GetKey(), "BS17");
  EXPECT_EQ(back.MatName, "Арматура");

  TMemoryStream withBooked, p;
  StrToStream(p, "");
  WriteTaggedBlock(p, withBooked, 1);
  p.Clear();
  StrToStream(p, "4.5");
  WriteTaggedBlock(p, withBooked, 3);
  WriteTaggedEndMark(withBooked);
  withBooked.SetPosition(0);
  back.LoadFromStream(withBooked);
  EXPECT_EQ(back.Booked, "4.5");
  EXPECT_TRUE(back.GetKey().empty());
}

TEST(StockData, SameStockOfTwoVariantLists) {
  TVariantOfResurses a = Filled();
  TVariantOfResurses b = Filled();
  EXPECT_TRUE(a.IsSameStock(&b));
  EXPECT_FALSE(a.IsSameStock(nullptr));
  b.GetItem(1)->StockData.Booked = "9";
  EXPECT_FALSE(a.IsSameStock(&b));  // the same line, changed
  TVariantOfResurses c = Filled();
  c.GetItem(1)->StockData.Party = "Q";
  c.GetItem(1)->StockData.MatName = "другое";
  EXPECT_FALSE(a.IsSameStock(&c));
  c.AddVariant(TItemTMC(), false, 0);
  EXPECT_FALSE(a.IsSameStock(&c));
}

TEST(BookingAnswer, ParsedOrMarkedFailed) {
  const TBookingAnswer ok = ParseBookingAnswer(
      R"({"STATUS":"true","MSG":"ok","MATERIALS":[{"BALANS_UNIT":"B","ZAVOD":"Z","STOCK":"S",)"
      R"("CODE_RES":"C","PARTY":"P","BOOKED":"2.5"}]})");
  EXPECT_FALSE(ok.Failed);
  EXPECT_TRUE(ok.Status);
  EXPECT_EQ(ok.Message, "ok");
  ASSERT_EQ(ok.Records.size(), 1u);
  EXPECT_EQ(ok.Records[0].GetKey(), "BZSCP");
  EXPECT_EQ(ok.Records[0].Booked, "2.5");

  const TBookingAnswer refused =
      ParseBookingAnswer(R"({"STATUS":false,"MSG":"нет","MATERIALS":[{"ZAVOD":"Z"}]})");
  EXPECT_FALSE(refused.Failed);
  EXPECT_FALSE(refused.Status);
  EXPECT_EQ(refused.Message, "нет");
  EXPECT_TRUE(refused.Records.empty());

  for (const char* damaged :
       {R"({"STATUS":"TRUE","MSG":"m","MATERIALS":[{"ZAVOD":)", "", "[1,2", "{\"STATUS\":1}x"}) {
    const TBookingAnswer a = ParseBookingAnswer(damaged);
    EXPECT_TRUE(a.Failed) << damaged;
  }
}

TEST(VariantOfResurses, ReadFromXml) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      R"(<Res><ListOfPr Volume="20" VolumeR="12" FActive="1" ExcangeGUID="G">)"
      R"(<Price Opt="102.5" All="102.5"/><Items>)"
      R"(<I sTMC="A" Name="Блок" KVol="2" Volume="5" FTip="0" KVolUser="2"><Price Opt="210" AllC="1"/></I>)"
      R"(<I Name="Остаток" FTip="1"/></Items><Ostatok><O Volume="-8"/></Ostatok></ListOfPr></Res>)"));
  TVariantOfResurses v;
  v.LoadFromXml(doc.child("Res"));
  EXPECT_EQ(v.Volume, 20);
  EXPECT_TRUE(v.IsActive());
  EXPECT_EQ(v.ExcangeGUID, "G");
  EXPECT_EQ(v.Price.Opt, 102.5);
  ASSERT_EQ(v.Count(), 2);
  EXPECT_EQ(v.GetItem(0)->Name, "Блок");
  EXPECT_EQ(v.GetItem(0)->Price.Opt, 210);
  EXPECT_EQ(v.GetItem(0)->Price.AllC, 1);
  EXPECT_EQ(v.GetItem(1)->FTip, 1);
  EXPECT_EQ(v.Ostatok.Volume, -8);
  TVariantOfResurses none;
  none.LoadFromXml(doc.child("Res").child("ListOfPr"));
  EXPECT_EQ(none.Count(), 0);
}

TEST(VariantOfResurses, MaterialCalculationSeesItsVariantsOnceInstalled) {
  TVariantOfResurses active = Filled();
  TVariantOfResurses inactive = Filled();
  inactive.SetActive(false);
  TCalckMaterialServices services;
  AddPriceVariantServices(services);
  std::optional<TCalckMaterialServicesScope> installed;
  installed.emplace(services);
  TCalckMaterial withActive, withInactive;
  StoreVariants(withActive, active);
  StoreVariants(withInactive, inactive);
  TMemoryStream sa, si;
  withActive.SaveToStream(sa);
  withInactive.SaveToStream(si);
  sa.SetPosition(0);
  si.SetPosition(0);
  TCalckMaterial readActive, readInactive;
  readActive.LoadFromStream(sa);
  readInactive.LoadFromStream(si);
  EXPECT_TRUE(readActive.HasPriceVariants());
  EXPECT_FALSE(readInactive.VariantsStored);  // inactive variants are dropped on reading
  EXPECT_EQ(VariantsOf(readActive).Count(), 2);
  TCalckMaterial cheaper = readActive;
  TVariantOfResurses changed = active;
  changed.GetItem(0)->Price.Opt = 1;
  StoreVariants(cheaper, changed);
  EXPECT_EQ(readActive.Compare(readActive, {}), 0);
  EXPECT_NE(readActive.Compare(cheaper, {}), 0);
  installed.reset();

  TKvResursFull r;
  r.Norma = 4;
  r.VariantVolume = 9;
  StoreMaterial(r, readActive);
  EXPECT_EQ(ResourceVolumeForVariants(true, &r), 9);
  EXPECT_EQ(ResourceVolumeForVariants(false, &r), 4);
  EXPECT_EQ(ResourceVolumeForVariants(true, nullptr), 0);
  EXPECT_EQ(ChooseVolumeForVariants(true, &active, 1, 2), 2);
  EXPECT_EQ(ChooseVolumeForVariants(false, &active, 1, 2), 1);
}

}  // namespace
}  // namespace orven
