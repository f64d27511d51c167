#include "model/document/project_options.h"

#include <algorithm>
#include <cmath>
#include <pugixml.hpp>

#include "core/datetime/date_text.h"
#include "core/errors.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "model/document/project_options_startup.h"
#include "model/dopz/dop_zatrat.h"
#include "model/profile/user_profile.h"
#include "model/services/shell_services.h"
#include "platform/text/delphi_datetime.h"

namespace orven {
namespace {

// Cost-item kinds whose rounding decides the decimals of money totals.
bool IsTotalsKind(std::int32_t tipZt) { return tipZt == 1 || tipZt == 3 || tipZt == 10 || tipZt == 12; }

// True when a switched-on item of those kinds rounds with at least the kind.
bool HasRoundedTotalsItem(const DopZatratList& list, std::int32_t minKind) {
  for (int i = 0; i < list.Count(); ++i) {
    const TDopZatrat* item = list.GetItem(i);
    if (item->Calculate && IsTotalsKind(item->TipZt) && item->Params.RoundingKind >= minKind) return true;
  }
  return false;
}

const std::array<const char*, 12> kMonthGenitiveRu = {"января",   "февраля", "марта",  "апреля",
                                                      "мая",      "июня",    "июля",   "августа",
                                                      "сентября", "октября", "ноября", "декабря"};
// The long date of the document language: "16 грудня 2026 р." or
// "16 декабря 2026 г.".
std::string LongDateText(TDateTime value, int language) {
  DateTimeParts p;
  if (!TryDecodeDateTime(value, p)) return {};
  const bool ua = language == 1;
  const auto& months = ua ? kMonthGenitiveUa : kMonthGenitiveRu;
  return std::to_string(p.day) + " " + months[static_cast<std::size_t>(p.month - 1)] + " " +
         std::to_string(p.year) + (ua ? " р." : " г.");
}

// Resource codes of the energy prices looked up in the base.
constexpr std::array<const char*, 13> kMachineEnergyCodes = {
    "С1999-9003", "С1999-9004", "С1999-9001", "С1999-9010", "С1999-9005", "С1999-9006", "С1999-9007",
    "С1999-9008", "С1999-9009", "С1999-9013", "С1999-9012", "С1999-9011", "С1999-9014"};
constexpr std::array<const char*, 3> kMachineEnergyCodes22 = {"С1999-9022", "С1999-9025", "С1999-9023"};
constexpr std::array<const char*, 8> kEnergyCarrierCodes = {"С1999-9020", "С1999-9021", "С1999-9013",
                                                            "С1999-9012", "С1999-9022", "С1999-9023",
                                                            "С1999-9024", "С1999-9025"};

}  // namespace

TServiceSlot<TProjectBaseServices>& ProjectBaseServicesSlot() {
  static TServiceSlot<TProjectBaseServices> slot;
  return slot;
}

// ---- the guideline query ----------------------------------------------------------

bool TGuidelineOptionQuery::operator()() const {
  return owner_->PricingMethod == 1 && owner_->GuidelineOption;
}

TGuidelineOptionQuery& TGuidelineOptionQuery::operator=(bool on) {
  owner_->GuidelineOption = on;
  return *this;
}

// ---- life ---------------------------------------------------------------------------

TProjectOptions::TProjectOptions() : PrintedForms(CreatePrintedForms()) {
  FormatVersion = 1;
  StateNumber = 2;
  ResetDefaults();
}

TProjectOptions::TProjectOptions(TForReading) : PrintedForms(CreatePrintedForms()) {}

TProjectOptions::~TProjectOptions() = default;

TProjectOptions::TProjectOptions(const TProjectOptions& other) : PrintedForms(CreatePrintedForms()) {
  Assign(other);
}

TProjectOptions& TProjectOptions::operator=(const TProjectOptions& other) {
  Assign(other);
  return *this;
}

void TProjectOptions::Assign(const TProjectOptions& other) {
  if (&other == this) return;
  // The stored run carries every stored field and owned record.
  TMemoryStream run;
  other.SaveToStream(run);
  run.SetPosition(0);
  LoadFromStream(run);
  // What the stream does not carry, or carries differently.
  PrintedFormsText = other.PrintedFormsText;
  CatalogChoices = other.CatalogChoices;
  ParamInt = other.ParamInt;
  if (other.PrintedForms) {
    if (!PrintedForms) PrintedForms = CreatePrintedForms();
    PrintedForms->Assign(*other.PrintedForms);
  }
  WorkDopZatrat.Assign(other.WorkDopZatrat);
  StateNumber = other.StateNumber;
  RND = other.RND;
  OprCalcId = other.OprCalcId;
  PriceVariant = other.PriceVariant;
  ModeSwitch = other.ModeSwitch;
  FDefProcentFSSGr = other.FDefProcentFSSGr;
  KMtTransport = other.KMtTransport;
  ProjectNumber = other.ProjectNumber;
  ContractNumber = other.ContractNumber;
  MainContractNumber = other.MainContractNumber;
  MainContractDate = other.MainContractDate;
  ContractKindCode = other.ContractKindCode;
  ActNomer = other.ActNomer;
  BuildingCode = other.BuildingCode;
  ContractPriceNumber = other.ContractPriceNumber;
  OpenData = other.OpenData;
  OpenDataActDog = other.OpenDataActDog;
  PrintMode = other.PrintMode;
  TransientMark = other.TransientMark;
  Modified = other.Modified;
}

// ---- defaults -------------------------------------------------------------------

void TProjectOptions::ResetDefaults() {
  const TStartupDefaults& program = StartupDefaults();
  const TUserProfile& profile = UserProfile();
  const double now = Now();
  const double today = Today();

  for (auto& r : UserBaseList) r.Clear();
  WorkDopZatrat.Clear();
  SyncActRemainders = false;
  AggregateMode = 1;
  CompatibleBefore20240620 = true;
  OtherCostsNotFromLabour = false;
  Block73Switches.fill(false);
  GroupApplyCoefficients = false;
  GroupApplyResources = false;
  TransportFormulaOn = false;
  ProcurementFormulaOn = false;
  GroupApply.fill(true);
  TransportFormula.clear();
  ProcurementFormula.clear();
  MainResources.Clear();
  RegionItems.Items.clear();
  RegionItems.PricePriority = 0;
  ResourceReplacements.clear();
  OpenData = false;
  OpenDataActDog = false;
  PricingMethod = 0;
  ConsequenceClass = 0;
  CommercialIndex = false;
  CommercialSumGiven = false;
  CommercialSum = 0;
  CommercialSumText.clear();
  StateNumber = 2;
  ExpertSigners = TOpaqueRun(DefaultSignersRun());
  ComparisonSigners = TOpaqueRun(DefaultSignersRun());
  PrintedFormsNote.clear();
  ActMaterialsXml.clear();
  RounderTransport = 3;
  ElectroWithMobileStations = false;
  RND = false;
  GuidelineOption = false;
  Meteo.Clear();
  KartaUsl.Clear();
  OprCalcName.clear();
  OprCalcId = -1;
  OprCalcDate = now;
  DataAndMesto.clear();
  SvodNumber.clear();
  Block37Text.clear();
  ContractPriceNumber.clear();
  TipDogovornoy = 0;
  Periods.Clear();
  FLanguage = profile.DefaultLanguage;
  TransientMark = 0;
  CatalogChoices.fill(TPriceCatalogChoice{});
  MainContractDate = kEarliestDate;

  for (std::string* text : {&ActInvestor,
                            &ActInvestor_OKPO,
                            &ActZakazchik_OKPO,
                            &ActVidOperacii,
                            &NumZakaz,
                            &NameUtv,
                            &DocUtv,
                            &ReservedText,
                            &Customer,
                            &Podriadchik,
                            &NaStroitelistvo,
                            &VGody,
                            &Genpodr,
                            &ActOrdinalText,
                            &Chego,
                            &ApprovalDateText,
                            &NameBuilding,
                            &BuildingAddress,
                            &DKUD,
                            &EDRPOU,
                            &ActPodObject,
                            &ActEtap,
                            &DateUtvS,
                            &ActSmetnStoimost,
                            &PrintedFormsText,
                            &DesignerEDRPOU,
                            &Designer,
                            &SummaryObjectName,
                            &NameUtvId,
                            &UserPeriodPred,
                            &MainContractNumber,
                            &ContractKindCode,
                            &ActNomer,
                            &BuildingCode}) {
    text->clear();
  }
  InvertedSwitchInts.fill(0);
  ModeByte = 0;
  ModeSwitch = true;
  TipZatratSv = 0;
  Block1Int6 = 0;
  ParamInvertedInt = 0;
  ParamInt = 0;
  ActNdsMode = 0;
  Block1Int13 = 0;
  Block1Int14 = 0;
  Block1Int19 = 0;
  ConstructionKind = 0;
  ObjectKind = 0;
  Block1Int22 = 1;
  CapitalNormsInRepair = false;
  Block1Switch3 = false;
  Block1Switch4 = false;
  SimplifiedTaxation = false;
  Block9Switches.fill(false);
  Block10Switch = false;
  FRecalculateMashinaEnergy = false;
  ContractPriceSwitches.fill(false);
  LabourRoundedAsCost = false;
  Block25Switch = false;
  Version7Compatible = false;
  Block33Switch = false;
  Block35Bits = 2;
  Block60Int = 0;
  FollowsKNU = false;
  ApplyDistance = false;
  unknown_.clear();

  AutoNumbering = profile.chAvtoDoc ? 0 : 1;
  RounderVartistEdinica = 2;
  RounderVartistVsego = 0;
  RounderTrudEdinica = 4;
  RounderTrudVsegoR = kDefaultRounderTrud;
  PriceVariant = kMinPriceVariant;
  IndexParticulars = _TStrOfParamRaschet{};
  IndexParticulars.Date = now;
  IndexParticulars.Value = 4;
  IndexParticulars.Texts[1] = kIndexNote;
  if (!PrintedForms) PrintedForms = CreatePrintedForms();
  PrintedForms->Reset();
  IndexCollection.Clear();
  TipSvodChN = program.DefaultSummaryKind;
  Currency = "грн.";
  Block5Ints.fill(2);
  DopZatrat.Clear();
  Contract = "Договор № ";
  ActDogovor_Ot = now;
  ActPeriod_S = now;
  ActPeriod_Po = now;
  ActOt = EncodeDate(2001, 1, 1);
  Distance = 30.0;
  ZagotDef = 2.0;
  ZagotMetDef = 0.75;
  IncOborud = true;
  PricesDate = today;
  PricePoSostNa = LongDateText(today, FLanguage);
  BaseRegions[0].SetAveragedIndicators2023(profile.InterfaceLang);
  BaseRegions[1].SetAveragedIndicators2023(profile.InterfaceLang);
  BaseRegions[2].Clear();
  BaseRegions[2].SetRekn();
  for (int i = 0; i < kCalcRegionCount; ++i) {
    if (i % 2 == 0) {
      CalcRegions[static_cast<std::size_t>(i)] = DefaultCalcRegion();
    } else {
      CalcRegions[static_cast<std::size_t>(i)].Clear();
    }
  }
  Block5Bytes.fill(0);
  Block5Doubles.fill(0);
  Block5Int = 0;
  IndexCollectionName = "не установлен";
  IndexCollectionId = 0;
  AvtoDor.Clear();
  ProtokolCenMt.Clear();

  // Block 11.
  checkPred = false;
  IsOkruglVol = false;
  FRounderTrudVsegoDopZt = 2;
  RounderTrudVsegoA = 0;
  RoundVolMt = RoundVolOb = RoundVolMash = kDefaultRoundVol;
  TipResVed = 2;
  FRaschetZimnih = false;
  FRaschetLetnih = false;
  FShowIndividual = false;
  Block11Switch = false;
  DefaultRazriadPerevozki = 4.7;
  FDefProcentFSS = 22.0;
  FDefProcentFSS5 = 0.78;
  FDefProcentFSSB5 = 0.3739;
  PensionLevy = 0;
  OprWageFactor = 1.0;
  FKBenzinLitrToKG = 0.74;
  FKDiselLitrToKG = 0.85;
  KBlock3 = 1.0;
  KBlock1 = 1.0;
  OprWageGrade = 7.0;
  OverheadFactors.fill(0);
  Block11Int = 0;
  HozSposobA = 0;
  HozSposobP = 0;
  OverheadMethod = 0;
  OverheadWorkKind = 0;
  FVozvratCust = 0;
  RoundUsrednenieMT = 2;
  RegimeNaklad = 0;
  KSalesOB2 = KSalesOB1 = KSalesMT2 = KSalesMt1 = 1.0;
  KMtTransport = 0;
  PreviousZatrat = PreviousTrud = PreviousZp = KSocStrah = 0;
  Calck = 0;
  PreviousZatratPom = 0;
  RecvFlags.fill(0);
  for (TRecvFlag f : {kRecvMt, kRecvMtOpt, kRecvMtTr, kRecvMtZgh, kRecvMash, kRecvVarOb, kRecvFVozvratSMRIn,
                      kRecvFVozvratVremIn}) {
    RecvFlags[f] = 1;
  }
  NdsFlags.fill(0);
  FSystemNalog = 1;
  EnergyPrices.fill(0);
  MachineEnergyPrices.fill(0);
  MachineEnergyPrices2.fill(0);
  PLenta = 0;
  DefMashinGora26 = 1.0;
  DefMashinGora27 = 1.0;
  FDefProcentFSSGr = 22.0;

  TProjectBaseServices& base = ProjectBaseServices();
  if (base.HasOpenBase()) {
    base.FillRegionFromBase(CalcRegions[0], FLanguage);
    base.ResetRegionForBase(CalcRegions[1]);
    CalcRegions[2] = CalcRegions[0];
    CalcRegions[3] = CalcRegions[1];
    const _TRegionType& energyRegion = CalcRegions[kSalesEN1];
    auto look = [&](const char* code, double& slot) {
      double price = 0;
      if (base.FindResourcePrice(energyRegion, code, price)) slot = price;
    };
    for (std::size_t i = 0; i < kMachineEnergyCodes.size(); ++i)
      look(kMachineEnergyCodes[i], MachineEnergyPrices[i]);
    for (std::size_t i = 0; i < kMachineEnergyCodes22.size(); ++i)
      look(kMachineEnergyCodes22[i], MachineEnergyPrices[21 + i]);
    for (std::size_t i = 0; i < kEnergyCarrierCodes.size(); ++i)
      look(kEnergyCarrierCodes[i], EnergyPrices[i]);
    EnergyPrices[0] = RoundToDecimals(4, MachineEnergyPrices[0] * FKBenzinLitrToKG);
    EnergyPrices[1] = RoundToDecimals(4, MachineEnergyPrices[1] * FKDiselLitrToKG);
    MachineEnergyPrices2 = MachineEnergyPrices;
  }
  OptionsVersion = 0;
}

void TProjectOptions::AfterLoad(bool hadBlock21) {
  ParamInt = 0;
  if (OprCalcId == 0 && OverheadMethod != 2 && OverheadMethod != 102) OprCalcId = -1;
  if (!hadBlock21) {
    const TDopZatrat* vat = DopZatrat.FindEnabledByCode("НДС");
    RND = vat != nullptr && vat->Params.RoundingKind == 2;
  }
  if (PriceVariant < kMinPriceVariant && PricingMethod > 0) PriceVariant = kMinPriceVariant;
  if (!PrintedForms) PrintedForms = CreatePrintedForms();
  PrintedForms->FillFromDefaultCatalog(PricingMethod);
  if (!PrintedFormsText.empty()) PrintedForms->ReadFromText(PrintedFormsText);
}

// ---- helpers ----------------------------------------------------------------------

TSummaryKind SummaryKindOf(std::int32_t tipSvodChN) {
  switch (tipSvodChN) {
    case 1:
      return TSummaryKind::Zhelezo;
    case 2:
      return TSummaryKind::Auto;
    case 3:
      return TSummaryKind::ZKH;
    case 5:
      return TSummaryKind::MinProm;
    case 6:
      return TSummaryKind::AutoSod;
    default:
      return TSummaryKind::Cap;
  }
}

std::string TProjectOptions::GetMoneyFormat(bool withKopecks) const {
  if (withKopecks && RND) return "#,##0.00";
  std::string format = "#,##0";
  const std::int32_t digits = std::clamp(RounderVartistVsego, 0, 20);
  if (digits > 0) {
    format += "." + std::string(static_cast<std::size_t>(digits), '0');
  } else if (withKopecks && HasRoundedTotalsItem(DopZatrat, 2)) {
    format += ".00";
  }
  return format;
}

std::int32_t TProjectOptions::GetTotalRounding() const {
  if (RounderVartistVsego != 0) return RounderVartistVsego;
  return HasRoundedTotalsItem(DopZatrat, 2) ? 2 : 0;
}

std::string TProjectOptions::GetLabourFormat() const {
  std::string format = "#,##0";
  const std::int32_t digits = std::clamp(RounderTrudVsegoR, 0, 20);
  if (digits > 0) format += "." + std::string(static_cast<std::size_t>(digits), '0');
  return format;
}

bool TProjectOptions::IsRoadRepairOrMaintenance() const {
  return ObjectKind == 5 && (ConstructionKind == 1 || ConstructionKind == 2 || ConstructionKind == 5);
}

bool TProjectOptions::IsRoadRepairWithNorms(std::int32_t roadNormsKind) const {
  return IsRoadRepairOrMaintenance() && roadNormsKind >= 0 && roadNormsKind <= 7;
}

bool TProjectOptions::HasAnyRecvFlag() const {
  for (int i = 0; i < 8; ++i)
    if (RecvFlags[static_cast<std::size_t>(i)] != 0) return true;
  return false;
}

bool TProjectOptions::IsAdditionalCostOn(std::string_view code) const {
  const TDopZatrat* item = DopZatrat.FindByCode(code);
  return item != nullptr && item->Calculate;
}

int TProjectOptions::GetAdditionalCostMode(std::string_view code) const {
  const TDopZatrat* item = DopZatrat.FindByCode(code);
  if (item == nullptr || !item->Calculate) return 0;
  return item->Params.UserInputMode != 0 ? 1 : 2;
}

void TProjectOptions::ReadHistoryXml(const pugi::xml_node& node) {
  const pugi::xml_node history = node.child("FHistory");
  if (!history) return;
  // Writers have put these keys as attributes and as child elements; both
  // are taken, the attribute first.
  auto key = [](const pugi::xml_node& n, const char* name) -> std::string {
    if (const pugi::xml_attribute a = n.attribute(name)) return a.as_string();
    return n.child(name).text().as_string();
  };
  auto integer = [&](const pugi::xml_node& n, const char* name) {
    const std::string text = key(n, name);
    try {
      return text.empty() ? 0 : std::stoi(text);
    } catch (const std::exception&) {
      return 0;  // a damaged number counts as missing
    }
  };
  FSystemNalog = static_cast<std::uint8_t>(integer(history, "FSystemNalog"));
  FLanguage = integer(history, "FLanguage");
  static constexpr std::array<const char*, kRecvFlagCount> kRecvKeys = {
      "Mt",        "MtOpt", "MtTr",       "MtZgh",        "Mash",          "VarElectro",
      "VarVozduh", "VarOb", "MtVozvrat8", "MtVozvratSmr", "FVozvratSMRIn", "FVozvratVremIn"};
  static constexpr std::array<const char*, kNdsFlagCount> kNdsKeys = {"Mt", "MtOpt", "MtTr", "MtZgh", "Mash"};
  const pugi::xml_node recv = history.child("RECV");
  for (std::size_t i = 0; i < kRecvKeys.size(); ++i) RecvFlags[i] = key(recv, kRecvKeys[i]) == "1" ? 1 : 0;
  const pugi::xml_node nds = history.child("FNDS");
  for (std::size_t i = 0; i < kNdsKeys.size(); ++i) NdsFlags[i] = key(nds, kNdsKeys[i]) == "1" ? 1 : 0;
  FVozvratCust = integer(history, "FVozvratCust");
}

}  // namespace orven
