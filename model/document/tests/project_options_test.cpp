// Project options: defaults of a new project, the tagged stream form and its
// round trips, the reading rules for older and damaged runs, the helpers,
// the history XML and the start-up defaults.

#include "model/document/project_options.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/tagged.h"
#include "model/document/project_options_fields.h"
#include "model/document/project_options_startup.h"
#include "model/dopz/dop_zatrat.h"
#include "model/profile/user_profile.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

std::string I32(std::int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string I16(std::int16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
std::string F64(double v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string Str(const std::string& utf8) {
  const std::string cp = Utf8ToCp1251(utf8);
  return I16(static_cast<std::int16_t>(cp.size())) + cp;
}
std::string Block(std::int16_t tag, const std::string& payload) {
  return I16(tag) + I32(static_cast<std::int32_t>(payload.size())) + payload;
}
const std::string kEnd = "\xFF\xFF";

struct TRunBlock {
  std::int16_t Tag = 0;
  std::string Payload;
};

// Splits a run written by the options into its blocks (end mark dropped).
std::vector<TRunBlock> SplitRun(const std::string& run) {
  std::vector<TRunBlock> blocks;
  std::size_t at = 0;
  while (at + 2 <= run.size()) {
    std::int16_t tag = 0;
    std::memcpy(&tag, run.data() + at, 2);
    if (tag == -1) break;
    std::int32_t len = 0;
    std::memcpy(&len, run.data() + at + 2, 4);
    blocks.push_back({tag, run.substr(at + 6, static_cast<std::size_t>(len))});
    at += 6 + static_cast<std::size_t>(len);
  }
  return blocks;
}
std::string JoinRun(const std::vector<TRunBlock>& blocks) {
  std::string run;
  for (const auto& b : blocks) run += Block(b.Tag, b.Payload);
  return run + kEnd;
}
const TRunBlock* FindBlock(const std::vector<TRunBlock>& blocks, std::int16_t tag) {
  for (const auto& b : blocks)
    if (b.Tag == tag) return &b;
  return nullptr;
}
std::vector<TRunBlock> Without(std::vector<TRunBlock> blocks, std::int16_t tag) {
  std::erase_if(blocks, [tag](const TRunBlock& b) { return b.Tag == tag; });
  return blocks;
}
std::vector<TRunBlock> Replaced(std::vector<TRunBlock> blocks, std::int16_t tag, const std::string& payload) {
  for (auto& b : blocks)
    if (b.Tag == tag) b.Payload = payload;
  return blocks;
}

void Load(TProjectOptions& po, const std::string& run) {
  TMemoryStream s(run);
  po.LoadFromStream(s);
}

std::string ReadErrorOf(const std::string& run) {
  TProjectOptions po;
  try {
    Load(po, run);
  } catch (const EReadError& e) {
    return e.what();
  }
  return "no error";
}

// ---- defaults -----------------------------------------------------------------

TEST(ProjectOptionsDefaults, NewProjectGetsTheResetValues) {
  const TProjectOptions po;
  EXPECT_EQ(po.Contract, "Договор № ");
  EXPECT_EQ(po.Currency, "грн.");
  EXPECT_EQ(po.IndexCollectionName, "не установлен");
  EXPECT_EQ(po.IndexCollectionId, 0);
  EXPECT_EQ(po.IndexParticulars.Value, 4);
  EXPECT_EQ(po.IndexParticulars.Texts[1], TProjectOptions::kIndexNote);
  EXPECT_EQ(po.GetPriceVariant(), 13);
  EXPECT_EQ(po.StateNumber, 2);
  EXPECT_EQ(po.FormatVersion, 1);
  EXPECT_EQ(po.AutoNumbering, 1);
  EXPECT_EQ(po.RounderVartistEdinica, 2);
  EXPECT_EQ(po.RounderVartistVsego, 0);
  EXPECT_EQ(po.RounderTrudEdinica, 4);
  EXPECT_EQ(po.RounderTrudVsegoR, 2);
  EXPECT_EQ(po.RoundVolMt, 9);
  EXPECT_EQ(po.RoundVolOb, 9);
  EXPECT_EQ(po.RoundVolMash, 9);
  EXPECT_EQ(po.TipResVed, 2);
  EXPECT_EQ(po.FRounderTrudVsegoDopZt, 2);
  EXPECT_EQ(po.RoundUsrednenieMT, 2);
  EXPECT_EQ(po.RounderTransport, 3);
  EXPECT_EQ(po.AggregateMode, 1);
  EXPECT_EQ(po.OprCalcId, -1);
  EXPECT_EQ(po.Block1Int22, 1);
  EXPECT_EQ(po.FSystemNalog, 1);
  EXPECT_EQ(po.Block35Bits, 2);  // temporary disability on
  EXPECT_EQ(po.OptionsVersion, 0);
  EXPECT_DOUBLE_EQ(po.ActOt, EncodeDate(2001, 1, 1));
  EXPECT_DOUBLE_EQ(po.MainContractDate, TProjectOptions::kEarliestDate);
  EXPECT_DOUBLE_EQ(po.PricesDate, Today());
  EXPECT_DOUBLE_EQ(po.Distance, 30.0);
  EXPECT_DOUBLE_EQ(po.ZagotDef, 2.0);
  EXPECT_DOUBLE_EQ(po.ZagotMetDef, 0.75);
  EXPECT_DOUBLE_EQ(po.DefaultRazriadPerevozki, 4.7);
  EXPECT_DOUBLE_EQ(po.FDefProcentFSS, 22.0);
  EXPECT_DOUBLE_EQ(po.FDefProcentFSSGr, 22.0);
  EXPECT_DOUBLE_EQ(po.FDefProcentFSS5, 0.78);
  EXPECT_DOUBLE_EQ(po.FDefProcentFSSB5, 0.3739);
  EXPECT_DOUBLE_EQ(po.FKBenzinLitrToKG, 0.74);
  EXPECT_DOUBLE_EQ(po.FKDiselLitrToKG, 0.85);
  EXPECT_DOUBLE_EQ(po.OprWageGrade, 7.0);
  EXPECT_DOUBLE_EQ(po.KSalesMt1, 1.0);
  EXPECT_DOUBLE_EQ(po.KMtTransport, 0.0);
  EXPECT_DOUBLE_EQ(po.DefMashinGora26, 1.0);
  EXPECT_TRUE(po.IncOborud);
  EXPECT_TRUE(po.CompatibleBefore20240620);
  EXPECT_TRUE(po.ModeSwitch);
  for (bool g : po.GroupApply) EXPECT_TRUE(g);
  EXPECT_FALSE(po.GroupApplyCoefficients);
  EXPECT_FALSE(po.GroupApplyResources);
  for (int v : po.Block5Ints) EXPECT_EQ(v, 2);
  for (const auto& c : po.CatalogChoices) EXPECT_EQ(c, TPriceCatalogChoice{});
  EXPECT_EQ(po.Designer, "");
  EXPECT_FALSE(po.UsesGuidelineOption);
}

TEST(ProjectOptionsDefaults, ReturnableSwitchesByName) {
  const TProjectOptions po;
  const std::vector<std::pair<TRecvFlag, bool>> cases = {{kRecvMt, true},
                                                         {kRecvMtOpt, true},
                                                         {kRecvMtTr, true},
                                                         {kRecvMtZgh, true},
                                                         {kRecvMash, true},
                                                         {kRecvVarElectro, false},
                                                         {kRecvVarVozduh, false},
                                                         {kRecvVarOb, true},
                                                         {kRecvMtVozvrat8, false},
                                                         {kRecvMtVozvratSmr, false},
                                                         {kRecvFVozvratSMRIn, true},
                                                         {kRecvFVozvratVremIn, true}};
  for (const auto& [flag, on] : cases) EXPECT_EQ(po.Recv(flag), on) << flag;
  for (int f = 0; f < kNdsFlagCount; ++f) EXPECT_FALSE(po.Nds(static_cast<TNdsFlag>(f)));
  EXPECT_TRUE(po.HasAnyRecvFlag());
}

TEST(ProjectOptionsDefaults, RegionsAndSignersComeFromTheStartupValues) {
  const TProjectOptions po;
  EXPECT_EQ(po.BaseRegions[0].FIDBase, "899000");
  EXPECT_EQ(po.BaseRegions[1].FIDBase, "899000");
  EXPECT_EQ(po.BaseRegions[2].RegionName, "РЕКН");
  for (int i = 0; i < kCalcRegionCount; ++i) {
    const auto& r = po.CalcRegions[static_cast<std::size_t>(i)];
    if (i % 2 == 0) {
      EXPECT_TRUE(r.IsEqual(DefaultCalcRegion())) << i;
    } else {
      EXPECT_FALSE(r.HasCode()) << i;
    }
  }
  EXPECT_EQ(po.ExpertSigners.Bytes(), DefaultSignersRun());
  EXPECT_EQ(po.ComparisonSigners.Bytes(), DefaultSignersRun());
}

TEST(ProjectOptionsDefaults, PricesAsOfIsTodayAsALongDateInTheDocumentLanguage) {
  TProjectOptions po;
  const DateTimeParts today = DecodeDateTime(Today());
  ASSERT_EQ(po.FLanguage, 1);
  EXPECT_EQ(po.PricePoSostNa.rfind(std::to_string(today.day) + " ", 0), 0u) << po.PricePoSostNa;
  EXPECT_NE(po.PricePoSostNa.find(std::to_string(today.year) + " р."), std::string::npos) << po.PricePoSostNa;

  UserProfile().DefaultLanguage = 0;
  po.ResetDefaults();
  UserProfile().DefaultLanguage = 1;
  EXPECT_EQ(po.FLanguage, 0);
  EXPECT_NE(po.PricePoSostNa.find(std::to_string(today.year) + " г."), std::string::npos) << po.PricePoSostNa;
}

TEST(ProjectOptionsDefaults, ProgramSettingsDecideNumberingAndChapterComposition) {
  UserProfile().chAvtoDoc = true;
  StartupDefaults().DefaultSummaryKind = 3;
  const TProjectOptions po;
  UserProfile().chAvtoDoc = false;
  StartupDefaults().DefaultSummaryKind = 0;
  EXPECT_EQ(po.AutoNumbering, 0);
  EXPECT_EQ(po.TipSvodChN, 3);
}

class TFakeBase : public TProjectBaseServices {
 public:
  bool HasOpenBase() override { return true; }
  void FillRegionFromBase(_TRegionType& region, int language) override {
    region.FRegion = 12345000;
    region.RegionName = language == 1 ? "База" : "База ru";
  }
  void ResetRegionForBase(_TRegionType& region) override { region.FRegion = 777; }
  bool FindResourcePrice(const _TRegionType&, std::string_view code, double& price) override {
    if (code == "С1999-9003")
      price = 50.0;  // machine slot 1
    else if (code == "С1999-9004")
      price = 40.0;  // machine slot 2
    else if (code == "С1999-9025")
      price = 9.5;  // machine slot 23, carrier slot 8
    else
      return false;
    return true;
  }
};

TEST(ProjectOptionsDefaults, OpenBaseFillsRegionsAndEnergyPrices) {
  TFakeBase base;
  const TProjectOptions po = [&] {
    TProjectBaseServicesScope scope(base);
    return TProjectOptions();
  }();
  EXPECT_EQ(po.CalcRegions[0].FRegion, 12345000);
  EXPECT_EQ(po.CalcRegions[1].FRegion, 777);
  EXPECT_EQ(po.CalcRegions[2].FRegion, 12345000);
  EXPECT_EQ(po.CalcRegions[3].FRegion, 777);
  EXPECT_DOUBLE_EQ(po.MachineEnergyPrices[0], 50.0);
  EXPECT_DOUBLE_EQ(po.MachineEnergyPrices[1], 40.0);
  EXPECT_DOUBLE_EQ(po.MachineEnergyPrices[22], 9.5);
  EXPECT_DOUBLE_EQ(po.MachineEnergyPrices[2], 0.0);  // a code the base lacks leaves the slot
  EXPECT_DOUBLE_EQ(po.EnergyPrices[7], 9.5);
  EXPECT_DOUBLE_EQ(po.EnergyPrices[0], 37.0);  // 50 * 0.74
  EXPECT_DOUBLE_EQ(po.EnergyPrices[1], 34.0);  // 40 * 0.85
  EXPECT_EQ(po.MachineEnergyPrices2, po.MachineEnergyPrices);
  EXPECT_EQ(po.OptionsVersion, 0);
}

// ---- stream layout ------------------------------------------------------------

TEST(ProjectOptionsStream, BlocksComeInTheirOrderAndEndWithTheMark) {
  const TProjectOptions po;
  const std::string run = po.StoredBytes();
  ASSERT_EQ(run.substr(run.size() - 2), kEnd);
  std::vector<int> tags;
  for (const auto& b : SplitRun(run)) tags.push_back(b.Tag);
  const std::vector<int> expected = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                     15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 27, 29, 30, 31,
                                     32, 33, 34, 35, 36, 37, 40, 41, 50, 60, 70, 71, 72, 73,
                                     74, 75, 76, 77, 78, 79, 80, 83, 84, 85, 86, 87, 88};
  EXPECT_EQ(tags, expected);
  EXPECT_EQ(JoinRun(SplitRun(run)), run);
}

TEST(ProjectOptionsStream, SmallBlocksByteForByte) {
  TProjectOptions po;
  po.PricingMethod = 2;
  po.CommercialIndex = true;
  po.CommercialSumGiven = true;
  po.CommercialSum = 1.5;
  po.CommercialSumText = "1,5";
  po.SyncActRemainders = true;
  po.ApplyDistance = false;
  po.TransportFormulaOn = true;
  po.TransportFormula = "МАССА*РАССТ";
  po.ProcurementFormula = "ОТП";
  po.TipDogovornoy = 1;
  po.DataAndMesto = "Київ";
  po.ElectroWithMobileStations = true;
  po.RounderTransport = 2;
  po.OprCalcName = "№5";
  po.OprCalcId = 7;
  po.OprCalcDate = 45000.25;
  po.DefMashinGora26 = 1.1;
  po.Designer = "ПІ";
  po.DesignerEDRPOU = "123";
  const auto blocks = SplitRun(po.StoredBytes());
  const std::vector<std::pair<int, std::string>> cases = {
      {3, Str("")},
      {7, Str("123") + Str("ПІ")},
      {12, F64(1.1) + F64(1.0) + F64(22.0)},
      {14, I32(1) + Str("Київ")},
      {16, Str("№5") + I32(7) + F64(45000.25)},
      {22, I32(1) + I32(2)},
      {29, I32(2)},
      {40, I32(100)},
      {41, I32(100) + F64(1.5) + Str("1,5")},
      {50, I32(2)},
      {74, I32(1) + I32(1) + I32(1) + I32(1) + I32(1) + I32(1) + I32(1)},
      {77, I32(0) + I32(0)},
      {84, I32(100)},
      {86, I32(1) + I32(0) + Str("МАССА*РАССТ") + Str("ОТП")},
      {87, I32(0)},
  };
  for (const auto& [tag, payload] : cases) {
    const TRunBlock* b = FindBlock(blocks, static_cast<std::int16_t>(tag));
    ASSERT_NE(b, nullptr) << tag;
    EXPECT_EQ(b->Payload, payload) << "block " << tag;
  }
}

TEST(ProjectOptionsStream, BlockSixWritesItsTextsInTheStoredOrder) {
  TProjectOptions po;
  po.IndexParticulars.Date = 40000.0;
  po.IndexParticulars.Value = 9;
  for (int i = 0; i < 8; ++i) po.IndexParticulars.Texts[static_cast<std::size_t>(i)] = std::to_string(i + 1);
  const auto blocks = SplitRun(po.StoredBytes());
  const TRunBlock* b = FindBlock(blocks, 6);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Payload, F64(40000.0) + I32(9) + Str("1") + Str("2") + Str("3") + Str("5") + Str("7") +
                            Str("4") + Str("6") + Str("8"));
  TProjectOptions back;
  Load(back, po.StoredBytes());
  EXPECT_EQ(back.IndexParticulars, po.IndexParticulars);
}

TEST(ProjectOptionsStream, BlockOneStartsWithTheVersionAndTheTextsInOrder) {
  TProjectOptions po;
  po.ActInvestor = "Інвестор";
  po.ActInvestor_OKPO = "1";
  po.Currency = "EUR";
  po.PrintedFormsText = "settings";
  const auto blocks = SplitRun(po.StoredBytes());
  const TRunBlock* b = FindBlock(blocks, 1);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Payload.substr(0, 4 + 2 + 8 + 2 + 1), I32(1) + Str("Інвестор") + Str("1"));
  // The printed-forms setting text is written empty both in block 1 and 3.
  const std::string tail = Str("EUR") + Str(po.ActSmetnStoimost) + Str("") + I32(13);
  EXPECT_NE(b->Payload.find(tail), std::string::npos);
}

// ---- round trips ------------------------------------------------------------------

struct TFieldCase {
  const char* name;
  std::function<void(TProjectOptions&)> set;
};

// Every stored field, set to a value that is not its default and survives
// the rules applied after loading.
const std::vector<TFieldCase>& FieldCases() {
  static const std::vector<TFieldCase> cases = [] {
    std::vector<TFieldCase> c;
    auto text = [&c](const char* name, std::string TProjectOptions::*field) {
      c.push_back({name, [field](TProjectOptions& po) { po.*field = "значення"; }});
    };
    auto integer = [&c](const char* name, std::int32_t TProjectOptions::*field, std::int32_t v) {
      c.push_back({name, [field, v](TProjectOptions& po) { po.*field = v; }});
    };
    auto real = [&c](const char* name, double TProjectOptions::*field, double v) {
      c.push_back({name, [field, v](TProjectOptions& po) { po.*field = v; }});
    };
    auto flag = [&c](const char* name, bool TProjectOptions::*field) {
      c.push_back({name, [field](TProjectOptions& po) { po.*field = !(po.*field); }});
    };
    text("ActInvestor", &TProjectOptions::ActInvestor);
    text("ActInvestor_OKPO", &TProjectOptions::ActInvestor_OKPO);
    text("ActZakazchik_OKPO", &TProjectOptions::ActZakazchik_OKPO);
    text("ActVidOperacii", &TProjectOptions::ActVidOperacii);
    text("NumZakaz", &TProjectOptions::NumZakaz);
    text("NameUtv", &TProjectOptions::NameUtv);
    text("DocUtv", &TProjectOptions::DocUtv);
    text("ReservedText", &TProjectOptions::ReservedText);
    text("Customer", &TProjectOptions::Customer);
    text("Podriadchik", &TProjectOptions::Podriadchik);
    text("NaStroitelistvo", &TProjectOptions::NaStroitelistvo);
    text("VGody", &TProjectOptions::VGody);
    text("Contract", &TProjectOptions::Contract);
    text("Genpodr", &TProjectOptions::Genpodr);
    text("ActOrdinalText", &TProjectOptions::ActOrdinalText);
    text("Chego", &TProjectOptions::Chego);
    text("ApprovalDateText", &TProjectOptions::ApprovalDateText);
    text("PricePoSostNa", &TProjectOptions::PricePoSostNa);
    text("NameBuilding", &TProjectOptions::NameBuilding);
    text("BuildingAddress", &TProjectOptions::BuildingAddress);
    text("DKUD", &TProjectOptions::DKUD);
    text("EDRPOU", &TProjectOptions::EDRPOU);
    text("ActPodObject", &TProjectOptions::ActPodObject);
    text("ActEtap", &TProjectOptions::ActEtap);
    text("DateUtvS", &TProjectOptions::DateUtvS);
    text("Currency", &TProjectOptions::Currency);
    text("ActSmetnStoimost", &TProjectOptions::ActSmetnStoimost);
    integer("PriceVariant", &TProjectOptions::PriceVariant, 15);
    c.push_back({"InvertedSwitchInts", [](TProjectOptions& po) { po.InvertedSwitchInts = {1, 2, 3}; }});
    integer("ModeByte", &TProjectOptions::ModeByte, 2);
    integer("TipZatratSv", &TProjectOptions::TipZatratSv, 4);
    integer("Block1Int6", &TProjectOptions::Block1Int6, 5);
    integer("TipSvodChN", &TProjectOptions::TipSvodChN, 6);
    integer("ParamInvertedInt", &TProjectOptions::ParamInvertedInt, 1);
    integer("AutoNumbering", &TProjectOptions::AutoNumbering, 0);
    integer("ActNdsMode", &TProjectOptions::ActNdsMode, 2);
    integer("Block1Int13", &TProjectOptions::Block1Int13, 7);
    integer("Block1Int14", &TProjectOptions::Block1Int14, 8);
    integer("RounderVartistEdinica", &TProjectOptions::RounderVartistEdinica, 3);
    integer("RounderVartistVsego", &TProjectOptions::RounderVartistVsego, 2);
    integer("RounderTrudEdinica", &TProjectOptions::RounderTrudEdinica, 5);
    integer("RounderTrudVsegoR", &TProjectOptions::RounderTrudVsegoR, 3);
    integer("Block1Int19", &TProjectOptions::Block1Int19, 9);
    integer("ConstructionKind", &TProjectOptions::ConstructionKind, 5);
    integer("ObjectKind", &TProjectOptions::ObjectKind, 8);
    integer("Block1Int22", &TProjectOptions::Block1Int22, 0);
    real("ActDogovor_Ot", &TProjectOptions::ActDogovor_Ot, 40000.5);
    real("ActOt", &TProjectOptions::ActOt, 40001.0);
    real("ActPeriod_S", &TProjectOptions::ActPeriod_S, 40002.0);
    real("ActPeriod_Po", &TProjectOptions::ActPeriod_Po, 40003.0);
    real("Distance", &TProjectOptions::Distance, 12.5);
    real("ZagotDef", &TProjectOptions::ZagotDef, 1.2);
    real("ZagotMetDef", &TProjectOptions::ZagotMetDef, 0.5);
    flag("IncOborud", &TProjectOptions::IncOborud);
    flag("CapitalNormsInRepair", &TProjectOptions::CapitalNormsInRepair);
    flag("Block1Switch3", &TProjectOptions::Block1Switch3);
    flag("Block1Switch4", &TProjectOptions::Block1Switch4);
    flag("SimplifiedTaxation", &TProjectOptions::SimplifiedTaxation);
    for (std::size_t i = 0; i < 3; ++i) {
      c.push_back(
          {"BaseRegions", [i](TProjectOptions& po) { po.BaseRegions[i].FRegion = 4242000 + int(i); }});
      c.push_back({"UserBaseList", [i](TProjectOptions& po) { po.UserBaseList[i].RegionName = "Каталог"; }});
    }
    text("IndexCollectionName", &TProjectOptions::IndexCollectionName);
    integer("IndexCollectionId", &TProjectOptions::IndexCollectionId, 3);
    c.push_back({"IndexCollection", [](TProjectOptions& po) { po.IndexCollection.FirstCode = 5; }});
    c.push_back({"DopZatrat", [](TProjectOptions& po) {
                   auto item = std::make_unique<TDopZatrat>();
                   item->Def = "НДС";
                   item->Calculate = true;
                   po.DopZatrat.Add(std::move(item));
                 }});
    c.push_back({"Block5Ints", [](TProjectOptions& po) { po.Block5Ints[4] = 9; }});
    c.push_back({"Block5Bytes", [](TProjectOptions& po) { po.Block5Bytes[7] = 200; }});
    c.push_back({"Block5Doubles", [](TProjectOptions& po) { po.Block5Doubles[6] = 3.25; }});
    integer("Block5Int", &TProjectOptions::Block5Int, 11);
    c.push_back({"IndexParticulars", [](TProjectOptions& po) { po.IndexParticulars.Texts[7] = "8"; }});
    text("DesignerEDRPOU", &TProjectOptions::DesignerEDRPOU);
    text("Designer", &TProjectOptions::Designer);
    c.push_back({"Block9Switches", [](TProjectOptions& po) { po.Block9Switches[1] = true; }});
    flag("Block10Switch", &TProjectOptions::Block10Switch);
    integer("FLanguage", &TProjectOptions::FLanguage, 0);
    c.push_back({"ProtokolCenMt", [](TProjectOptions& po) { po.ProtokolCenMt.CustomerParty = "Замовник"; }});
    flag("checkPred", &TProjectOptions::checkPred);
    flag("IsOkruglVol", &TProjectOptions::IsOkruglVol);
    integer("FRounderTrudVsegoDopZt", &TProjectOptions::FRounderTrudVsegoDopZt, 3);
    integer("RounderTrudVsegoA", &TProjectOptions::RounderTrudVsegoA, 2);
    integer("RoundVolMt", &TProjectOptions::RoundVolMt, 3);
    integer("RoundVolOb", &TProjectOptions::RoundVolOb, 4);
    integer("RoundVolMash", &TProjectOptions::RoundVolMash, 5);
    integer("TipResVed", &TProjectOptions::TipResVed, 3);
    flag("FRaschetZimnih", &TProjectOptions::FRaschetZimnih);
    flag("FRaschetLetnih", &TProjectOptions::FRaschetLetnih);
    flag("FShowIndividual", &TProjectOptions::FShowIndividual);
    flag("Block11Switch", &TProjectOptions::Block11Switch);
    text("UserPeriodPred", &TProjectOptions::UserPeriodPred);
    real("DefaultRazriadPerevozki", &TProjectOptions::DefaultRazriadPerevozki, 3.5);
    real("FDefProcentFSS5", &TProjectOptions::FDefProcentFSS5, 0.5);
    real("FDefProcentFSSB5", &TProjectOptions::FDefProcentFSSB5, 0.25);
    real("PensionLevy", &TProjectOptions::PensionLevy, 1.25);
    real("OprWageFactor", &TProjectOptions::OprWageFactor, 1.5);
    real("FKBenzinLitrToKG", &TProjectOptions::FKBenzinLitrToKG, 0.7);
    real("FKDiselLitrToKG", &TProjectOptions::FKDiselLitrToKG, 0.8);
    real("KBlock3", &TProjectOptions::KBlock3, 1.2);
    real("KBlock1", &TProjectOptions::KBlock1, 1.3);
    real("OprWageGrade", &TProjectOptions::OprWageGrade, 6.0);
    c.push_back({"OverheadFactors", [](TProjectOptions& po) { po.OverheadFactors = {1, 2, 3, 4, 5}; }});
    integer("Block11Int", &TProjectOptions::Block11Int, 1);
    integer("HozSposobA", &TProjectOptions::HozSposobA, 3);
    integer("HozSposobP", &TProjectOptions::HozSposobP, 4);
    integer("OverheadMethod", &TProjectOptions::OverheadMethod, 103);
    integer("OverheadWorkKind", &TProjectOptions::OverheadWorkKind, 2);
    integer("FVozvratCust", &TProjectOptions::FVozvratCust, 1);
    integer("RoundUsrednenieMT", &TProjectOptions::RoundUsrednenieMT, 6);
    integer("RegimeNaklad", &TProjectOptions::RegimeNaklad, 1);
    real("KSalesOB2", &TProjectOptions::KSalesOB2, 1.1);
    real("KSalesOB1", &TProjectOptions::KSalesOB1, 1.2);
    real("KSalesMT2", &TProjectOptions::KSalesMT2, 1.3);
    real("KSalesMt1", &TProjectOptions::KSalesMt1, 1.4);
    real("KMtTransport", &TProjectOptions::KMtTransport, 0.05);
    for (std::size_t i = 0; i < kCalcRegionCount; ++i)
      c.push_back({"CalcRegions", [i](TProjectOptions& po) { po.CalcRegions[i].FZonaName = "зона 3"; }});
    real("PreviousZatrat", &TProjectOptions::PreviousZatrat, 100.0);
    real("PreviousTrud", &TProjectOptions::PreviousTrud, 200.0);
    real("PreviousZp", &TProjectOptions::PreviousZp, 300.0);
    real("KSocStrah", &TProjectOptions::KSocStrah, 1.22);
    integer("Calck", &TProjectOptions::Calck, 1);
    real("PreviousZatratPom", &TProjectOptions::PreviousZatratPom, 50.0);
    c.push_back({"RecvFlags", [](TProjectOptions& po) { po.RecvFlags[kRecvVarVozduh] = 1; }});
    c.push_back({"NdsFlags", [](TProjectOptions& po) { po.NdsFlags[kNdsMash] = 1; }});
    c.push_back({"FSystemNalog", [](TProjectOptions& po) { po.FSystemNalog = 6; }});
    c.push_back({"EnergyPrices", [](TProjectOptions& po) { po.EnergyPrices[7] = 8.5; }});
    c.push_back({"MachineEnergyPrices", [](TProjectOptions& po) { po.MachineEnergyPrices[23] = 2.5; }});
    c.push_back({"MachineEnergyPrices2", [](TProjectOptions& po) { po.MachineEnergyPrices2[0] = 3.5; }});
    real("PLenta", &TProjectOptions::PLenta, 4.5);
    c.push_back({"AvtoDor", [](TProjectOptions& po) { po.AvtoDor = TOpaqueRun(Block(1, I32(3)) + kEnd); }});
    real("DefMashinGora26", &TProjectOptions::DefMashinGora26, 1.1);
    real("DefMashinGora27", &TProjectOptions::DefMashinGora27, 1.2);
    real("FDefProcentFSSGr", &TProjectOptions::FDefProcentFSSGr, 20.0);
    c.push_back({"Periods", [](TProjectOptions& po) {
                   po.Periods.YearCount = 2;
                   po.Periods.FillYears(2024);
                   po.Periods.BalanceShares();
                 }});
    integer("TipDogovornoy", &TProjectOptions::TipDogovornoy, 1);
    text("DataAndMesto", &TProjectOptions::DataAndMesto);
    flag("FRecalculateMashinaEnergy", &TProjectOptions::FRecalculateMashinaEnergy);
    text("OprCalcName", &TProjectOptions::OprCalcName);
    integer("OprCalcId", &TProjectOptions::OprCalcId, 12);
    real("OprCalcDate", &TProjectOptions::OprCalcDate, 41000.0);
    text("SummaryObjectName", &TProjectOptions::SummaryObjectName);
    c.push_back({"Meteo", [](TProjectOptions& po) { po.Meteo = TOpaqueRun(Block(1, I32(2)) + kEnd); }});
    c.push_back({"KartaUsl", [](TProjectOptions& po) { po.KartaUsl = TOpaqueRun(Block(2, F64(1)) + kEnd); }});
    text("PrintedFormsNote", &TProjectOptions::PrintedFormsNote);
    flag("RND", &TProjectOptions::RND);
    flag("ElectroWithMobileStations", &TProjectOptions::ElectroWithMobileStations);
    integer("RounderTransport", &TProjectOptions::RounderTransport, 2);
    c.push_back({"ContractPriceSwitches", [](TProjectOptions& po) { po.ContractPriceSwitches[2] = true; }});
    flag("LabourRoundedAsCost", &TProjectOptions::LabourRoundedAsCost);
    flag("Block25Switch", &TProjectOptions::Block25Switch);
    flag("Version7Compatible", &TProjectOptions::Version7Compatible);
    integer("StateNumber", &TProjectOptions::StateNumber, 5);
    c.push_back({"ExpertSigners", [](TProjectOptions& po) { po.ExpertSigners = TOpaqueRun(kEnd); }});
    c.push_back({"ComparisonSigners", [](TProjectOptions& po) { po.ComparisonSigners = TOpaqueRun(kEnd); }});
    text("SvodNumber", &TProjectOptions::SvodNumber);
    text("NameUtvId", &TProjectOptions::NameUtvId);
    flag("Block33Switch", &TProjectOptions::Block33Switch);
    text("ActMaterialsXml", &TProjectOptions::ActMaterialsXml);
    integer("Block35Bits", &TProjectOptions::Block35Bits, 1);
    integer("OptionsVersion", &TProjectOptions::OptionsVersion, 3);
    text("Block37Text", &TProjectOptions::Block37Text);
    flag("CommercialIndex", &TProjectOptions::CommercialIndex);
    flag("CommercialSumGiven", &TProjectOptions::CommercialSumGiven);
    real("CommercialSum", &TProjectOptions::CommercialSum, 99.5);
    text("CommercialSumText", &TProjectOptions::CommercialSumText);
    integer("PricingMethod", &TProjectOptions::PricingMethod, 1);
    integer("Block60Int", &TProjectOptions::Block60Int, 6);
    integer("ConsequenceClass", &TProjectOptions::ConsequenceClass, 3);
    flag("GuidelineOption", &TProjectOptions::GuidelineOption);
    c.push_back({"RegionItems", [](TProjectOptions& po) {
                   po.RegionItems.PricePriority = 2;
                   po.RegionItems.Items.push_back(std::make_unique<_TregionItem>());
                 }});
    c.push_back({"Block73Switches", [](TProjectOptions& po) { po.Block73Switches[1] = true; }});
    c.push_back({"GroupApply", [](TProjectOptions& po) { po.GroupApply[kApplyReturnables] = false; }});
    flag("FollowsKNU", &TProjectOptions::FollowsKNU);
    flag("GroupApplyCoefficients", &TProjectOptions::GroupApplyCoefficients);
    flag("GroupApplyResources", &TProjectOptions::GroupApplyResources);
    c.push_back({"ResourceReplacements", [](TProjectOptions& po) {
                   po.ResourceReplacements.push_back(TOpaqueRun(Block(1, Str("С111")) + kEnd));
                   po.ResourceReplacements.push_back(TOpaqueRun(kEnd));
                 }});
    integer("AggregateMode", &TProjectOptions::AggregateMode, 3);
    real("PricesDate", &TProjectOptions::PricesDate, 45500.0);
    flag("CompatibleBefore20240620", &TProjectOptions::CompatibleBefore20240620);
    c.push_back({"MainResources",
                 [](TProjectOptions& po) { po.MainResources = TOpaqueRun(Block(1, Str("2024")) + kEnd); }});
    flag("SyncActRemainders", &TProjectOptions::SyncActRemainders);
    flag("OtherCostsNotFromLabour", &TProjectOptions::OtherCostsNotFromLabour);
    flag("TransportFormulaOn", &TProjectOptions::TransportFormulaOn);
    flag("ProcurementFormulaOn", &TProjectOptions::ProcurementFormulaOn);
    text("TransportFormula", &TProjectOptions::TransportFormula);
    text("ProcurementFormula", &TProjectOptions::ProcurementFormula);
    flag("ApplyDistance", &TProjectOptions::ApplyDistance);
    return c;
  }();
  return cases;
}

TEST(ProjectOptionsRoundTrip, EveryStoredFieldIsWrittenAndReadBack) {
  for (const auto& c : FieldCases()) {
    TProjectOptions po;
    const std::string before = po.StoredBytes();
    c.set(po);
    const std::string after = po.StoredBytes();
    EXPECT_NE(after, before) << c.name << " is not written";
    TProjectOptions back;
    Load(back, after);
    EXPECT_EQ(back.StoredBytes(), after) << c.name << " is not read back";
  }
}

// Block 2 of older forms holds only the collection's name and code: the
// collection takes them, chosen when the code is above 0; its own run, when
// stored, overrides them.
TEST(ProjectOptionsIndexCollection, OlderFormsTakeTheNameAndCodeBeforeIt) {
  TProjectOptions older;
  Load(older, Block(2, Str("Збірник 5") + I32(5)) + kEnd);
  EXPECT_EQ(older.IndexCollection.FirstName, "Збірник 5");
  EXPECT_EQ(older.IndexCollection.FirstCode, 5);
  EXPECT_EQ(older.IndexCollection.Mode, 1);

  _TSbornikIndexov own;
  own.FirstCode = 7;
  own.Mode = 2;
  TMemoryStream run;
  own.SaveToStream(run);
  TProjectOptions newer;
  Load(newer, Block(2, Str("Збірник 5") + I32(5) + run.ToString()) + kEnd);
  EXPECT_EQ(newer.IndexCollection.FirstCode, 7);
  EXPECT_EQ(newer.IndexCollection.Mode, 2);
  EXPECT_EQ(newer.IndexCollection.FirstName, own.FirstName);
}

TEST(ProjectOptionsRoundTrip, AllFieldsAtOnceAndTheCopies) {
  TProjectOptions po;
  for (const auto& c : FieldCases()) c.set(po);
  po.ProjectNumber = "P-1";
  po.ContractNumber = "D-2";
  po.ActNomer = "7";
  po.ContractKindCode = "ДС";
  po.OpenData = true;
  po.PrintMode = 101;
  TProjectOptions back;
  Load(back, po.StoredBytes());
  EXPECT_EQ(back.StoredBytes(), po.StoredBytes());
  EXPECT_EQ(back.Designer, "значення");
  EXPECT_EQ(back.ResourceReplacements.size(), 2u);
  EXPECT_EQ(back.DopZatrat.Count(), 1);
  EXPECT_EQ(back.RegionItems.PricePriority, 2);

  // Copies also carry what a load resets or does not read.
  po.ParamInt = 4;
  po.CatalogChoices[2] = TPriceCatalogChoice{3, "Каталог", 1.5};
  const std::string run = po.StoredBytes();

  const TProjectOptions copy(po);
  EXPECT_EQ(copy.StoredBytes(), run);
  EXPECT_EQ(copy.ProjectNumber, "P-1");
  EXPECT_EQ(copy.ContractNumber, "D-2");
  EXPECT_EQ(copy.ActNomer, "7");
  EXPECT_EQ(copy.ContractKindCode, "ДС");
  EXPECT_TRUE(copy.OpenData);
  EXPECT_EQ(copy.PrintMode, 101);
  EXPECT_EQ(copy.ParamInt, 4);
  EXPECT_EQ(copy.CatalogChoices[2], po.CatalogChoices[2]);

  TProjectOptions assigned;
  assigned = po;
  EXPECT_EQ(assigned.StoredBytes(), run);
  assigned = assigned;  // self-assignment keeps everything
  EXPECT_EQ(assigned.StoredBytes(), run);
}

TEST(ProjectOptionsRoundTrip, UnknownBlocksAreKeptInTagOrder) {
  const TProjectOptions po;
  auto blocks = SplitRun(po.StoredBytes());
  // A block between known ones, one in a gap of the numbering and one past
  // the last known tag.
  std::vector<TRunBlock> with;
  for (const auto& b : blocks) {
    if (b.Tag == 18) with.push_back({17, "seventeen"});
    if (b.Tag == 27) with.push_back({26, std::string("\x00\x01", 2)});
    with.push_back(b);
  }
  with.push_back({95, "later"});
  with.push_back({120, ""});
  const std::string run = JoinRun(with);
  TProjectOptions back;
  Load(back, run);
  EXPECT_EQ(back.StoredBytes(), run);
  TProjectOptions copy(back);
  EXPECT_EQ(copy.StoredBytes(), run);
}

// ---- reading rules -------------------------------------------------------------------

TEST(ProjectOptionsLoad, OnlyTheEndMarkGivesTheDefaultsWithStateNumberZero) {
  TProjectOptions po;
  po.Customer = "old";
  po.PricingMethod = 2;
  Load(po, kEnd);
  EXPECT_EQ(po.StateNumber, 0);
  EXPECT_EQ(po.GetPriceVariant(), 13);
  EXPECT_EQ(po.Customer, "");
  EXPECT_EQ(po.PricingMethod, 0);
  EXPECT_EQ(po.Contract, "Договор № ");
}

TEST(ProjectOptionsLoad, AnEmptyPayloadIsARunWithoutBlocks) {
  TProjectOptions po;
  po.Customer = "old";
  Load(po, "");
  EXPECT_EQ(po.Customer, "");
  EXPECT_EQ(po.StateNumber, 0);
}

TEST(ProjectOptionsLoad, BlockEightIsNotReadBack) {
  TProjectOptions po;
  po.CatalogChoices[0] = TPriceCatalogChoice{5, "К", 2.0};
  const auto blocks = SplitRun(po.StoredBytes());
  const TRunBlock* b = FindBlock(blocks, 8);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->Payload.substr(0, 4 + 4 + 3 + 8), I32(5) + I32(5) + Str("К") + F64(2.0));
  TProjectOptions back;
  Load(back, po.StoredBytes());
  for (const auto& c : back.CatalogChoices) EXPECT_EQ(c, TPriceCatalogChoice{});
}

TEST(ProjectOptionsLoad, PrintedFormsSettingTextIsHandedToTheCatalog) {
  TProjectOptions po;
  const auto blocks = Replaced(SplitRun(po.StoredBytes()), 3, Str("forms=1"));
  TProjectOptions back;
  Load(back, JoinRun(blocks));
  EXPECT_EQ(back.PrintedFormsText, "forms=1");
  ASSERT_TRUE(back.PrintedForms);
  EXPECT_EQ(back.PrintedForms->WriteToText(), "forms=1");
  // ... and is never written back.
  const auto written = SplitRun(back.StoredBytes());
  EXPECT_EQ(FindBlock(written, 3)->Payload, Str(""));
}

TEST(ProjectOptionsLoad, TransportShareOfOneReadsAsZero) {
  for (const auto& [stored, loaded] : std::vector<std::pair<double, double>>{
           {1.000004, 0.0}, {0.999995, 0.0}, {1.0, 0.0}, {1.00002, 1.00002}, {0.3, 0.3}}) {
    TProjectOptions po;
    po.KMtTransport = stored;
    TProjectOptions back;
    Load(back, po.StoredBytes());
    EXPECT_DOUBLE_EQ(back.KMtTransport, loaded) << stored;
  }
}

TEST(ProjectOptionsLoad, PriceVariantIsRaisedUnderTheNewerMethods) {
  struct Case {
    int method, stored, loaded;
  };
  for (const Case& c : {Case{2, 5, 13}, Case{1, 12, 13}, Case{0, 5, 5}, Case{2, 14, 14}}) {
    TProjectOptions po;
    po.PricingMethod = c.method;
    po.SetPriceVariant(c.stored);
    TProjectOptions back;
    Load(back, po.StoredBytes());
    EXPECT_EQ(back.GetPriceVariant(), c.loaded) << c.method << " " << c.stored;
  }
}

TEST(ProjectOptionsLoad, DerivedValuesAfterTheLastBlock) {
  TProjectOptions po;
  po.ParamInt = 9;
  po.ModeByte = 2;
  po.OprCalcId = 0;
  TProjectOptions back;
  Load(back, po.StoredBytes());
  EXPECT_EQ(back.ParamInt, 0);
  EXPECT_FALSE(back.ModeSwitch);
  EXPECT_EQ(back.OprCalcId, -1);

  po.OverheadMethod = 102;
  Load(back, po.StoredBytes());
  EXPECT_EQ(back.OprCalcId, 0);
  po.ModeByte = 5;
  Load(back, po.StoredBytes());
  EXPECT_TRUE(back.ModeSwitch);
}

TEST(ProjectOptionsLoad, MissingStateBlockGivesZero) {
  const TProjectOptions po;
  TProjectOptions back;
  Load(back, JoinRun(Without(SplitRun(po.StoredBytes()), 29)));
  EXPECT_EQ(back.StateNumber, 0);
}

TEST(ProjectOptionsLoad, MissingRoundingBlockFollowsTheVatItem) {
  struct Case {
    bool on;
    int rounding;
    bool rnd;
  };
  for (const Case& c : {Case{true, 2, true}, Case{true, 1, false}, Case{false, 2, false}}) {
    TProjectOptions po;
    auto item = std::make_unique<TDopZatrat>();
    item->Def = "НДС";
    item->Calculate = c.on;
    item->Params.RoundingKind = c.rounding;
    po.DopZatrat.Add(std::move(item));
    TProjectOptions back;
    Load(back, JoinRun(Without(SplitRun(po.StoredBytes()), 21)));
    EXPECT_EQ(back.RND, c.rnd) << c.on << " " << c.rounding;
    // With the block the stored switch wins.
    Load(back, po.StoredBytes());
    EXPECT_FALSE(back.RND);
  }
}

TEST(ProjectOptionsLoad, SwitchValuesOtherThanTheirOnValue) {
  const TProjectOptions po;
  auto blocks = SplitRun(po.StoredBytes());
  blocks = Replaced(blocks, 9, I32(2) + I32(-1));  // block 9: on above 0
  blocks = Replaced(blocks, 10, I32(2));           // others: on only at 1
  blocks = Replaced(blocks, 40, I32(1));           // 100/0 switches: on only at 100
  blocks = Replaced(blocks, 84, I32(100));
  TProjectOptions back;
  Load(back, JoinRun(blocks));
  EXPECT_TRUE(back.Block9Switches[0]);
  EXPECT_FALSE(back.Block9Switches[1]);
  EXPECT_FALSE(back.Block10Switch);
  EXPECT_FALSE(back.CommercialIndex);
  EXPECT_TRUE(back.SyncActRemainders);
}

TEST(ProjectOptionsLoad, ShortBlocksKeepTheDefaultsOfWhatTheyLack) {
  TProjectOptions po;
  po.DataAndMesto = "Львів";
  po.RounderTransport = 2;
  po.DefMashinGora27 = 1.7;
  po.AvtoDor = TOpaqueRun(Block(1, I32(3)) + kEnd);
  auto blocks = SplitRun(po.StoredBytes());
  blocks = Replaced(blocks, 14, I32(1) + "\x05");          // too short for a text
  blocks = Replaced(blocks, 22, I32(1) + "\x02\x00\x00");  // three bytes: no digits
  blocks = Replaced(blocks, 12, F64(1.3));                 // only the first value
  // Block 11 without the road norms at its end.
  std::string b11 = FindBlock(blocks, 11)->Payload;
  b11.resize(b11.size() - po.AvtoDor.Bytes().size());
  blocks = Replaced(blocks, 11, b11);
  TProjectOptions back;
  Load(back, JoinRun(blocks));
  EXPECT_EQ(back.TipDogovornoy, 1);
  EXPECT_EQ(back.DataAndMesto, "");
  EXPECT_TRUE(back.ElectroWithMobileStations);
  EXPECT_EQ(back.RounderTransport, 3);
  EXPECT_DOUBLE_EQ(back.DefMashinGora26, 1.3);
  EXPECT_DOUBLE_EQ(back.DefMashinGora27, 1.0);
  EXPECT_TRUE(back.AvtoDor.Empty());
  EXPECT_DOUBLE_EQ(back.FKBenzinLitrToKG, 0.74);
}

TEST(ProjectOptionsLoad, SocialPercentOfBlockElevenReachesTheGroupPercentWithoutBlockTwelve) {
  TProjectOptions po;
  po.FDefProcentFSS = 18.5;
  po.FDefProcentFSSGr = 30.0;
  TProjectOptions back;
  Load(back, JoinRun(Without(SplitRun(po.StoredBytes()), 12)));
  EXPECT_DOUBLE_EQ(back.FDefProcentFSSGr, 18.5);
  Load(back, po.StoredBytes());
  EXPECT_DOUBLE_EQ(back.FDefProcentFSSGr, 30.0);
}

// ---- the field table -----------------------------------------------------------------

// Gives every plain field of the table its own value, unlike its default and
// unlike the other fields' (switches are turned over), so that a field the
// reader puts into another member, or one side alone stores, shows.
class TDistinctValues : public TProjectOptionsFieldVisitor {
 public:
  void Field(std::int16_t, std::int32_t& v) override { v = 1000 + next_++; }
  void Field(std::int16_t, std::uint8_t& v) override { v = static_cast<std::uint8_t>(20 + next_++ % 200); }
  void Field(std::int16_t, double& v) override { v = 1000.25 + next_++; }
  void Field(std::int16_t, bool& v) override { v = !v; }
  void Field(std::int16_t, std::string& v) override { v = "значення " + std::to_string(next_++); }
  int Count() const { return next_; }

 private:
  int next_ = 0;
};

// Each plain field as "tag:value", in table order.
class TFieldTexts : public TProjectOptionsFieldVisitor {
 public:
  void Field(std::int16_t tag, std::int32_t& v) override { Add(tag, std::to_string(v)); }
  void Field(std::int16_t tag, std::uint8_t& v) override { Add(tag, std::to_string(v)); }
  void Field(std::int16_t tag, double& v) override { Add(tag, std::to_string(v)); }
  void Field(std::int16_t tag, bool& v) override { Add(tag, v ? "on" : "off"); }
  void Field(std::int16_t tag, std::string& v) override { Add(tag, v); }
  std::vector<std::string> texts;

 private:
  void Add(std::int16_t tag, const std::string& value) { texts.push_back(std::to_string(tag) + ":" + value); }
};

std::vector<std::string> FieldTexts(TProjectOptions& po) {
  TFieldTexts texts;
  VisitProjectOptionsFields(po, texts);
  return texts.texts;
}

TEST(ProjectOptionsFieldTable, EveryEntryIsWrittenAndReadBackIntoItsOwnMember) {
  TProjectOptions po;
  TDistinctValues values;
  VisitProjectOptionsFields(po, values);
  EXPECT_GT(values.Count(), 150);
  const std::vector<std::string> written = FieldTexts(po);

  TProjectOptions fresh;
  const std::vector<std::string> defaults = FieldTexts(fresh);
  ASSERT_EQ(defaults.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) EXPECT_NE(written[i], defaults[i]) << "entry " << i;

  TProjectOptions back;
  Load(back, po.StoredBytes());
  EXPECT_EQ(FieldTexts(back), written);
  EXPECT_EQ(back.StoredBytes(), po.StoredBytes());
}

TEST(ProjectOptionsFieldTable, WrittenTagsAreTheTableTagsInOrder) {
  std::vector<std::int16_t> written;
  for (const auto& b : SplitRun(TProjectOptions().StoredBytes())) written.push_back(b.Tag);
  EXPECT_EQ(written, ProjectOptionsTags());
}

// ---- damaged runs ------------------------------------------------------------------------

TEST(ProjectOptionsDamaged, EveryTruncationFailsCleanly) {
  TProjectOptions po;
  for (const auto& c : FieldCases()) c.set(po);
  const std::string run = po.StoredBytes();
  std::vector<std::size_t> cuts = {run.size() - 1, run.size() - 2};  // end mark cut or missing
  for (std::size_t cut = 1; cut < run.size(); cut += 7) cuts.push_back(cut);
  for (std::size_t cut : cuts) {
    TProjectOptions back;
    EXPECT_THROW(Load(back, run.substr(0, cut)), EReadError) << cut;
  }
}

// A damaged block is refused naming its block, and the options being read
// into stay exactly as they were (no half-read set).
TEST(ProjectOptionsDamaged, ErrorsNameTheBlockAndChangeNothing) {
  TProjectOptions po;
  po.Customer = "Замовник";
  po.ResourceReplacements.push_back(TOpaqueRun(kEnd));
  const auto blocks = SplitRun(po.StoredBytes());
  struct Case {
    const char* what;
    std::int16_t tag;
    std::string payload;
  };
  const std::vector<Case> cases = {
      {"text longer than its block", 7, I16(500) + "abc"},
      {"replacement count over the bytes left", 77, I32(0) + I32(1000000)},
      {"negative replacement count", 77, I32(0) + I32(-1)},
      {"nested run without its end mark", 13, Block(1, I32(1))},
      {"construction periods with a year cut short", 13, Block(1, Block(1, I32(2019)) + kEnd) + kEnd},
      {"region cut short", 88, Block(1, I32(4))},
      {"index collection block longer than its run", 2, Str("x") + I32(1) + I16(1) + I32(1000)},
  };
  for (const Case& c : cases) {
    const std::string run = JoinRun(Replaced(blocks, c.tag, c.payload));
    const std::string message = ReadErrorOf(run);
    EXPECT_NE(message.find("блок " + std::to_string(c.tag)), std::string::npos) << c.what << ": " << message;
    TProjectOptions back;
    back.Customer = "раніше";
    back.PricingMethod = 2;
    back.ResourceReplacements.push_back(TOpaqueRun(Block(1, Str("С1")) + kEnd));
    const std::string before = back.StoredBytes();
    EXPECT_THROW(Load(back, run), EReadError) << c.what;
    EXPECT_EQ(back.StoredBytes(), before) << c.what;
    EXPECT_EQ(back.Customer, "раніше") << c.what;  // block 1 of the damaged run was whole
  }
}

TEST(ProjectOptionsDamaged, BlockLengthOverTheBytesLeft) {
  const std::string run = I16(1) + I32(0x7FFFFFFF) + "abc";
  EXPECT_NE(ReadErrorOf(run).find("параметры проекта повреждены"), std::string::npos);
}

// ---- helpers ----------------------------------------------------------------------------

std::unique_ptr<TDopZatrat> Item(const char* code, int kind, int rounding, bool on, int mode = 0) {
  auto item = std::make_unique<TDopZatrat>();
  item->Def = code;
  item->TipZt = kind;
  item->Params.RoundingKind = rounding;
  item->Params.UserInputMode = mode;
  item->Calculate = on;
  return item;
}

TEST(ProjectOptionsHelpers, MoneyFormat) {
  TProjectOptions po;
  EXPECT_EQ(po.GetMoneyFormat(true), "#,##0");
  EXPECT_EQ(po.GetMoneyFormat(false), "#,##0");
  EXPECT_EQ(po.GetTotalRounding(), 0);
  po.RND = true;
  EXPECT_EQ(po.GetMoneyFormat(true), "#,##0.00");
  EXPECT_EQ(po.GetMoneyFormat(false), "#,##0");
  po.RND = false;
  po.RounderVartistVsego = 3;
  EXPECT_EQ(po.GetMoneyFormat(true), "#,##0.000");
  EXPECT_EQ(po.GetTotalRounding(), 3);
  po.RounderVartistVsego = 0;
  po.DopZatrat.Add(Item("A", 2, 2, true));   // kind that does not count
  po.DopZatrat.Add(Item("B", 3, 2, false));  // switched off
  EXPECT_EQ(po.GetMoneyFormat(true), "#,##0");
  EXPECT_EQ(po.GetTotalRounding(), 0);
  po.DopZatrat.Add(Item("C", 12, 2, true));
  EXPECT_EQ(po.GetMoneyFormat(true), "#,##0.00");
  EXPECT_EQ(po.GetMoneyFormat(false), "#,##0");
  EXPECT_EQ(po.GetTotalRounding(), 2);
}

TEST(ProjectOptionsHelpers, LabourFormatAndAdditionalCostModes) {
  TProjectOptions po;
  EXPECT_EQ(po.GetLabourFormat(), "#,##0.00");
  po.RounderTrudVsegoR = 0;
  EXPECT_EQ(po.GetLabourFormat(), "#,##0");
  po.DopZatrat.Add(Item("ПРИБ", 0, 0, true, 1));
  po.DopZatrat.Add(Item("АДМ", 0, 0, true, 0));
  po.DopZatrat.Add(Item("ВРЕМ", 0, 0, false, 0));
  EXPECT_EQ(po.GetAdditionalCostMode("ПРИБ"), 1);
  EXPECT_EQ(po.GetAdditionalCostMode("АДМ"), 2);
  EXPECT_EQ(po.GetAdditionalCostMode("ВРЕМ"), 0);
  EXPECT_EQ(po.GetAdditionalCostMode("НЕТ"), 0);
  EXPECT_TRUE(po.IsAdditionalCostOn("АДМ"));
  EXPECT_FALSE(po.IsAdditionalCostOn("ВРЕМ"));
}

TEST(ProjectOptionsHelpers, Queries) {
  TProjectOptions po;
  po.UsesGuidelineOption = true;  // sets the УПС switch
  EXPECT_TRUE(po.GuidelineOption);
  EXPECT_FALSE(po.UsesGuidelineOption());  // method 0
  po.PricingMethod = 1;
  EXPECT_TRUE(po.UsesGuidelineOption());
  const TProjectOptions& view = po;
  EXPECT_TRUE(static_cast<bool>(view.UsesGuidelineOption));

  struct Kinds {
    int object, construction;
    bool road, housing;
  };
  for (const Kinds& k : {Kinds{5, 1, true, false}, Kinds{5, 2, true, false}, Kinds{5, 5, true, false},
                         Kinds{5, 0, false, false}, Kinds{1, 2, false, true}, Kinds{4, 1, false, false}}) {
    po.ObjectKind = k.object;
    po.ConstructionKind = k.construction;
    EXPECT_EQ(po.IsRoadRepairOrMaintenance(), k.road) << k.object << k.construction;
    EXPECT_EQ(po.IsHousingMaintenance(), k.housing) << k.object << k.construction;
    EXPECT_EQ(po.IsRoadRepairWithNorms(7), k.road);
    EXPECT_FALSE(po.IsRoadRepairWithNorms(-1));
    EXPECT_FALSE(po.IsRoadRepairWithNorms(8));
  }
  po.InvertedSwitchInts = {0, 1, 0};
  EXPECT_TRUE(po.InvertedSwitch(0));
  EXPECT_TRUE(po.IsRateNumberingOff());
  po.InvertedSwitchInts[1] = 0;
  EXPECT_FALSE(po.IsRateNumberingOff()) << "a new project numbers its rate items";
  po.RecvFlags.fill(0);
  po.RecvFlags[kRecvFVozvratVremIn] = 1;
  EXPECT_FALSE(po.HasAnyRecvFlag());
  po.RecvFlags[kRecvVarOb] = 1;
  EXPECT_TRUE(po.HasAnyRecvFlag());
  po.Calck = 2;
  EXPECT_TRUE(po.IsCalcVariant1Or2());
  po.Calck = 3;
  EXPECT_FALSE(po.IsCalcVariant1Or2());
  const std::vector<std::pair<int, TSummaryKind>> kinds = {
      {0, TSummaryKind::Cap},     {1, TSummaryKind::Zhelezo}, {2, TSummaryKind::Auto},
      {3, TSummaryKind::ZKH},     {4, TSummaryKind::Cap},     {5, TSummaryKind::MinProm},
      {6, TSummaryKind::AutoSod}, {7, TSummaryKind::Cap},     {-1, TSummaryKind::Cap}};
  for (const auto& [n, kind] : kinds) {
    po.TipSvodChN = n;
    EXPECT_EQ(po.SummaryKind(), kind) << n;
    EXPECT_EQ(po.IsRoadSummaryKind(), n == 2 || n == 6) << n;
  }
  po.TipSvodChN = 6;
  EXPECT_TRUE(po.IsRoadSummaryKind());
  po.TipSvodChN = 3;
  EXPECT_FALSE(po.IsRoadSummaryKind());
  EXPECT_FALSE(po.HasOprMethod());
  po.OverheadMethod = 200;
  EXPECT_TRUE(po.HasOprMethod());
  EXPECT_FALSE(po.IsCostRulesLevelSet());
  po.OptionsVersion = 3;
  EXPECT_TRUE(po.IsCostRulesLevelSet());
  po.NumZakaz = "З-1";
  EXPECT_EQ(po.GetOrderNumber(), "З-1");
  EXPECT_TRUE(po.IncludesOverheadCosts());
}

TEST(ProjectOptionsHistoryXml, ReadsTaxationLanguageAndSwitches) {
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(
      "<POPT><FHistory FSystemNalog=\"6\" FLanguage=\"0\" FVozvratCust=\"1\">"
      "<RECV Mt=\"1\" VarVozduh=\"1\" FVozvratVremIn=\"0\"/><FNDS><Mash>1</Mash><Mt>0</Mt></FNDS>"
      "</FHistory></POPT>"));
  TProjectOptions po;
  po.ReadHistoryXml(doc.child("POPT"));
  EXPECT_EQ(po.FSystemNalog, 6);
  EXPECT_EQ(po.FLanguage, 0);
  EXPECT_EQ(po.FVozvratCust, 1);
  EXPECT_TRUE(po.Recv(kRecvMt));
  EXPECT_TRUE(po.Recv(kRecvVarVozduh));
  EXPECT_FALSE(po.Recv(kRecvMtOpt));
  EXPECT_FALSE(po.Recv(kRecvFVozvratVremIn));
  EXPECT_TRUE(po.Nds(kNdsMash));
  EXPECT_FALSE(po.Nds(kNdsMt));

  TProjectOptions untouched;
  pugi::xml_document none;
  none.load_string("<POPT/>");
  untouched.ReadHistoryXml(none.child("POPT"));
  EXPECT_EQ(untouched.FSystemNalog, 1);
  EXPECT_TRUE(untouched.Recv(kRecvMt));

  pugi::xml_document bad;
  bad.load_string("<POPT><FHistory FSystemNalog=\"x\"/></POPT>");
  untouched.ReadHistoryXml(bad.child("POPT"));
  EXPECT_EQ(untouched.FSystemNalog, 0);
}

// ---- start-up defaults ---------------------------------------------------------------------

TEST(StartupDefaults, SignersRunHoldsFourteenEmptySlots) {
  std::string tag1 = I32(14);
  std::string tag2 = I32(14);
  for (int i = 1; i <= 14; ++i) {
    tag1 += Str("") + Str("");
    tag2 += Str(std::to_string(i)) + Str("") + Str("") + Str("") + Str("");
  }
  EXPECT_EQ(DefaultSignersRun(), Block(1, tag1) + Block(2, tag2) + kEnd);
}

TEST(StartupDefaults, SignatureLayoutsOfThePrintedFormGroups) {
  InitStartupDefaults();
  for (int g : {0, 16, 22, 26, 27, 28, -1}) EXPECT_TRUE(DefaultSignLayout(g).Lines.empty()) << g;
  auto signers = [](int g) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& l : DefaultSignLayout(g).Lines) out.emplace_back(l.Signer, l.Caption);
    return out;
  };
  using L = std::vector<std::pair<int, std::string>>;
  EXPECT_EQ(signers(1), (L{{1, ""}, {2, ""}, {3, ""}}));
  for (int g : {2, 3, 4, 7, 11, 13, 14, 15, 18, 20, 21, 23, 25})
    EXPECT_EQ(signers(g), (L{{4, "Составил"}, {5, "Проверил"}})) << g;
  for (int g : {5, 6, 19})
    EXPECT_EQ(signers(g), (L{{2, ""}, {3, ""}, {4, "Составил"}, {5, "Проверил"}})) << g;
  EXPECT_EQ(signers(9), (L{{1, "Сдал "}, {0, ""}, {6, "Принял "}}));
  EXPECT_EQ(signers(17), (L{{6, "Заказчик"}, {0, ""}, {10, "Подрядчик "}}));
  EXPECT_EQ(signers(24), (L{{8, "Сдал"}, {0, ""}, {9, "Принял "}}));
  EXPECT_EQ(signers(12), (L{{1, ""}, {2, ""}, {3, ""}, {0, "Согласовано:"}, {6, "Заказчик"}}));
  const TSignLayout g10 = DefaultSignLayout(10);
  ASSERT_EQ(g10.Lines.size(), 4u);
  EXPECT_EQ(g10.Lines[2].Flag1, 0);
  EXPECT_EQ(g10.Lines[2].Flag2, 1);
  EXPECT_EQ(g10.Kind, kSignLayoutOneColumn);

  const TSignLayout g8 = DefaultSignLayout(8);
  EXPECT_EQ(g8.Kind, kSignLayoutTwoColumn);
  ASSERT_EQ(g8.Lines.size(), 2u);
  TSignLayoutLine head;
  head.Caption = "ЗАКАЗЧИК";
  head.Caption2 = "ПОДРЯДЧИК";
  head.Flag1 = head.Flag2 = head.Flag3 = head.Flag4 = 1;
  EXPECT_EQ(g8.Lines[0], head);
  TSignLayoutLine second;
  second.Signer = 6;
  second.Signer2 = 1;
  second.Flag1 = 1;
  second.Flag3 = 1;
  EXPECT_EQ(g8.Lines[1], second);
}

TEST(StartupDefaults, ValuesAndFolders) {
  const auto temp = std::filesystem::temp_directory_path() / ("orven_startup_" + std::to_string(::getpid()));
  std::filesystem::create_directories(temp / "PAGES" / "sub");
  InitStartupDefaults(temp.string(), "/data/orven", "/opt/orven/bin");
  const TStartupDefaults& d = StartupDefaults();
  EXPECT_FALSE(std::filesystem::exists(temp / "PAGES"));
  std::filesystem::remove_all(temp);
  EXPECT_TRUE(d.Initialized);
  EXPECT_EQ(d.Fonts[0].Name, "Arial Cyr");
  EXPECT_EQ(d.Fonts[0].Size, 11);
  EXPECT_EQ(d.Fonts[1].Name, "Times New Roman Cyr");
  EXPECT_EQ(d.Fonts[3].Size, 8);
  EXPECT_EQ(d.ProgramId.size(), 36u);
  EXPECT_EQ(d.Signers.size(), 14u);
  EXPECT_FALSE(UserProfile().Proxy.UseProxy);
  EXPECT_EQ(UserProfile().Proxy.Port, 0);
  EXPECT_EQ(d.DocumentsFolder, "/data/orven/Документы");
  EXPECT_EQ(d.ArchiveFolder, "/data/orven/Архив");
  EXPECT_EQ(d.SharedFilesFolder, "/opt/Common Files/");
  EXPECT_EQ(d.MissingBaseMessages[0].rfind("Відсутнє підключення до бази проектів!\n\r", 0), 0u);
  EXPECT_EQ(d.MissingBaseMessages[2].rfind("Відсутня база контрагентів!\n\r", 0), 0u);
  for (const std::string& m : d.MissingBaseMessages) {
    // Head and three lines, each readable text.
    std::size_t breaks = 0;
    for (std::size_t at = m.find("\n\r"); at != std::string::npos; at = m.find("\n\r", at + 2)) ++breaks;
    EXPECT_EQ(breaks, 3u) << m;
    EXPECT_NE(m.find("адміністратора"), std::string::npos) << m;
  }
  EXPECT_TRUE(DefaultCalcRegion().IsEqual(DefaultRegion()));
  FreeStartupDefaults();
  EXPECT_TRUE(StartupDefaults().ProgramId.empty());
  InitStartupDefaults();
}

}  // namespace
}  // namespace orven
