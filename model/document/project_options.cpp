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

// ---- writing -------------------------------------------------------------------

void PutInt(TStream& s, std::int32_t v) { s.WriteValue<std::int32_t>(v); }
void PutDouble(TStream& s, double v) { s.WriteValue<double>(v); }
void PutByte(TStream& s, std::uint8_t v) { s.WriteValue<std::uint8_t>(v); }
void PutBool(TStream& s, bool v) { PutInt(s, v ? 1 : 0); }
void PutBool100(TStream& s, bool v) { PutInt(s, v ? 100 : 0); }

// ---- reading -------------------------------------------------------------------

std::string BlockError(std::int16_t tag, const std::string& what) {
  return std::string(EReadError().what()) + ": " + T("параметры проекта, блок") + " " + std::to_string(tag) +
         ": " + what;
}

// Reads the fields of one block in order. Older programs wrote shorter
// blocks, so a block that ends before a fixed-size field leaves that field
// and every later one at its value; a text or nested run that announces more
// than the block holds is damage and raises EReadError naming the block.
class TFieldReader {
 public:
  TFieldReader(TMemoryStream& block, std::int16_t tag) : s_(block), tag_(tag) {}

  std::int64_t Remaining() const { return ended_ ? 0 : s_.Remaining(); }

  template <typename V>
  bool Get(V& v) {
    if (ended_ || s_.Remaining() < static_cast<std::int64_t>(sizeof(V))) {
      ended_ = true;
      return false;
    }
    v = s_.ReadValue<V>();
    return true;
  }
  void Int(std::int32_t& v) { Get(v); }
  void Double(double& v) { Get(v); }
  void Byte(std::uint8_t& v) { Get(v); }
  // On when the stored integer equals `on`.
  void Switch(bool& v, std::int32_t on = 1) {
    std::int32_t n = 0;
    if (Get(n)) v = n == on;
  }
  void SwitchAbove0(bool& v) {
    std::int32_t n = 0;
    if (Get(n)) v = n > 0;
  }
  void Str(std::string& v) {
    if (ended_ || s_.Remaining() < 2) {
      ended_ = true;
      return;
    }
    const std::int64_t at = s_.Position();
    const std::uint16_t length = s_.ReadValue<std::uint16_t>();
    if (length > s_.Remaining()) {
      throw EReadError(BlockError(tag_, T("текст длиной") + " " + std::to_string(length) + " " +
                                            T("больше оставшихся байт") + " " +
                                            std::to_string(s_.Remaining())));
    }
    s_.SetPosition(at);
    StrFromStream(s_, v);
  }
  // A nested run closed by its end mark, read by `read`.
  template <typename F>
  void Run(const char* what, F&& read) {
    if (ended_ || s_.Remaining() == 0) {
      ended_ = true;
      return;
    }
    try {
      read(s_);
    } catch (const EReadError& e) {
      throw EReadError(BlockError(tag_, T(what) + ": " + e.what()));
    }
  }
  void Opaque(TOpaqueRun& run, const char* what) {
    Run(what, [&](TStream& s) { run.ReadFrom(s); });
  }
  void Region(_TRegionType& region) {
    Run("ценовой регион", [&](TStream& s) { region.LoadFromStream(s); });
  }
  // A count of items of at least `minBytes` each; refused when the block
  // cannot hold them.
  std::int32_t Count(std::int64_t minBytes) {
    std::int32_t n = 0;
    if (!Get(n)) return 0;
    if (n < 0 || n > Remaining() / minBytes) {
      throw EReadError(BlockError(tag_, T("число записей") + " " + std::to_string(n) + " " +
                                            T("больше оставшихся байт") + " " + std::to_string(Remaining())));
    }
    return n;
  }

 private:
  TMemoryStream& s_;
  std::int16_t tag_;
  bool ended_ = false;
};

void Flush(TMemoryStream& payload, TStream& dest, std::int16_t tag) {
  WriteTaggedBlock(payload, dest, tag);
  payload.Clear();
}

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

// Text order of block 6, as indices of the record's texts.
constexpr std::array<int, 8> kIndexTextOrder = {0, 1, 2, 4, 6, 3, 5, 7};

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

// ---- stream form ------------------------------------------------------------------

void TProjectOptions::SaveToStream(TStream& stream) const {
  TMemoryStream p;
  std::size_t nextUnknown = 0;
  // Kept blocks go back in tag order, before the first known block of a
  // greater tag.
  std::vector<const TUnknownBlock*> kept;
  for (const auto& u : unknown_) kept.push_back(&u);
  std::stable_sort(kept.begin(), kept.end(),
                   [](const TUnknownBlock* a, const TUnknownBlock* b) { return a->Tag < b->Tag; });
  auto flushKeptBefore = [&](int tag) {
    while (nextUnknown < kept.size() && (tag < 0 || kept[nextUnknown]->Tag < tag)) {
      TMemoryStream payload(kept[nextUnknown]->Payload);
      WriteTaggedBlock(payload, stream, kept[nextUnknown]->Tag);
      ++nextUnknown;
    }
  };
  auto flush = [&](std::int16_t tag) {
    flushKeptBefore(tag);
    Flush(p, stream, tag);
  };

  // Block 1.
  PutInt(p, FormatVersion);
  for (const std::string* text : {&ActInvestor,    &ActInvestor_OKPO, &ActZakazchik_OKPO,
                                  &ActVidOperacii, &NumZakaz,         &NameUtv,
                                  &DocUtv,         &ReservedText,     &Customer,
                                  &Podriadchik,    &NaStroitelistvo,  &VGody,
                                  &Contract,       &Genpodr,          &ActOrdinalText,
                                  &Chego,          &ApprovalDateText, &PricePoSostNa,
                                  &NameBuilding,   &BuildingAddress,  &DKUD,
                                  &EDRPOU,         &ActPodObject,     &ActEtap,
                                  &DateUtvS,       &Currency,         &ActSmetnStoimost}) {
    StrToStream(p, *text);
  }
  StrToStream(p, "");  // the printed-forms setting lives in the projects database
  for (std::int32_t v : {PriceVariant,
                         InvertedSwitchInts[0],
                         InvertedSwitchInts[1],
                         InvertedSwitchInts[2],
                         ModeByte,
                         TipZatratSv,
                         Block1Int6,
                         RounderVartistVsego,
                         TipSvodChN,
                         ParamInvertedInt,
                         ParamInt,
                         AutoNumbering,
                         ActNdsMode,
                         Block1Int13,
                         Block1Int14,
                         RounderVartistEdinica,
                         RounderVartistVsego,
                         RounderTrudEdinica,
                         RounderTrudVsegoR,
                         Block1Int19,
                         ConstructionKind,
                         ObjectKind,
                         Block1Int22}) {
    PutInt(p, v);
  }
  for (double v : {ActDogovor_Ot, ActOt, ActPeriod_S, ActPeriod_Po, Distance, ZagotDef, ZagotMetDef})
    PutDouble(p, v);
  for (bool v : {IncOborud, CapitalNormsInRepair, Block1Switch3, Block1Switch4, SimplifiedTaxation})
    PutBool(p, v);
  for (const auto& r : BaseRegions) r.SaveToStream(p);
  flush(1);

  StrToStream(p, IndexCollectionName);
  PutInt(p, IndexCollectionId);
  IndexCollection.WriteTo(p);
  flush(2);

  StrToStream(p, "");
  flush(3);

  DopZatrat.SaveToStream(p);
  flush(4);

  for (std::int32_t v : Block5Ints) PutInt(p, v);
  for (std::uint8_t v : Block5Bytes) PutByte(p, v);
  for (double v : Block5Doubles) PutDouble(p, v);
  PutInt(p, Block5Int);
  flush(5);

  PutDouble(p, IndexParticulars.Date);
  PutInt(p, IndexParticulars.Value);
  for (int i : kIndexTextOrder) StrToStream(p, IndexParticulars.Texts[static_cast<std::size_t>(i)]);
  flush(6);

  StrToStream(p, DesignerEDRPOU);
  StrToStream(p, Designer);
  flush(7);

  PutInt(p, kCatalogChoiceCount);
  for (const auto& c : CatalogChoices) {
    PutInt(p, c.Id);
    StrToStream(p, c.Name);
    PutDouble(p, c.Factor);
  }
  flush(8);

  PutBool(p, Block9Switches[0]);
  PutBool(p, Block9Switches[1]);
  flush(9);
  PutBool(p, Block10Switch);
  flush(10);

  // Block 11.
  PutInt(p, FLanguage);
  ProtokolCenMt.WriteTo(p);
  PutBool(p, checkPred);
  PutBool(p, IsOkruglVol);
  for (std::int32_t v :
       {FRounderTrudVsegoDopZt, RounderTrudVsegoA, RoundVolMt, RoundVolOb, RoundVolMash, TipResVed})
    PutInt(p, v);
  for (bool v : {FRaschetZimnih, FRaschetLetnih, FShowIndividual, Block11Switch}) PutBool(p, v);
  StrToStream(p, UserPeriodPred);
  for (double v : {DefaultRazriadPerevozki, FDefProcentFSS, FDefProcentFSS5, FDefProcentFSSB5, PensionLevy,
                   OprWageFactor, FKBenzinLitrToKG, FKDiselLitrToKG, KBlock3, KBlock1, OprWageGrade}) {
    PutDouble(p, v);
  }
  for (double v : OverheadFactors) PutDouble(p, v);
  for (std::int32_t v : {Block11Int, HozSposobA, HozSposobP, OverheadMethod, OverheadWorkKind, FVozvratCust,
                         RoundUsrednenieMT, RegimeNaklad}) {
    PutInt(p, v);
  }
  for (double v : {KSalesOB2, KSalesOB1, KSalesMT2, KSalesMt1, KMtTransport}) PutDouble(p, v);
  for (const auto& r : CalcRegions) r.SaveToStream(p);
  for (double v : {PreviousZatrat, PreviousTrud, PreviousZp, KSocStrah}) PutDouble(p, v);
  PutInt(p, Calck);
  PutDouble(p, PreviousZatratPom);
  for (std::uint8_t v : RecvFlags) PutByte(p, v);
  for (std::uint8_t v : NdsFlags) PutByte(p, v);
  PutInt(p, FSystemNalog);
  for (double v : EnergyPrices) PutDouble(p, v);
  for (double v : MachineEnergyPrices) PutDouble(p, v);
  for (double v : MachineEnergyPrices2) PutDouble(p, v);
  PutDouble(p, PLenta);
  AvtoDor.WriteTo(p);
  flush(11);

  for (double v : {DefMashinGora26, DefMashinGora27, FDefProcentFSSGr}) PutDouble(p, v);
  flush(12);
  Periods.WriteTo(p);
  flush(13);
  PutInt(p, TipDogovornoy);
  StrToStream(p, DataAndMesto);
  flush(14);
  PutBool(p, FRecalculateMashinaEnergy);
  flush(15);
  StrToStream(p, OprCalcName);
  PutInt(p, OprCalcId);
  PutDouble(p, OprCalcDate);
  flush(16);
  StrToStream(p, SummaryObjectName);
  flush(18);
  Meteo.WriteTo(p);
  KartaUsl.WriteTo(p);
  flush(19);
  StrToStream(p, PrintedFormsNote);
  flush(20);
  PutBool(p, RND);
  flush(21);
  PutBool(p, ElectroWithMobileStations);
  PutInt(p, RounderTransport);
  flush(22);
  for (bool v : ContractPriceSwitches) PutBool(p, v);
  flush(23);
  PutBool(p, LabourRoundedAsCost);
  flush(24);
  PutBool(p, Block25Switch);
  flush(25);
  PutBool(p, Version7Compatible);
  flush(27);
  PutInt(p, StateNumber);
  flush(29);
  ExpertSigners.WriteTo(p);
  ComparisonSigners.WriteTo(p);
  flush(30);
  StrToStream(p, SvodNumber);
  flush(31);
  StrToStream(p, NameUtvId);
  flush(32);
  PutBool(p, Block33Switch);
  flush(33);
  StrToStream(p, ActMaterialsXml);
  flush(34);
  PutInt(p, Block35Bits);
  flush(35);
  PutInt(p, OptionsVersion);
  flush(36);
  StrToStream(p, Block37Text);
  flush(37);
  PutBool100(p, CommercialIndex);
  flush(40);
  PutBool100(p, CommercialSumGiven);
  PutDouble(p, CommercialSum);
  StrToStream(p, CommercialSumText);
  flush(41);
  PutInt(p, PricingMethod);
  flush(50);
  PutInt(p, Block60Int);
  flush(60);
  PutInt(p, ConsequenceClass);
  flush(70);
  PutBool(p, GuidelineOption);
  flush(71);
  RegionItems.SaveToStream(p);
  flush(72);
  PutBool(p, Block73Switches[0]);
  PutBool(p, Block73Switches[1]);
  flush(73);
  for (bool v : GroupApply) PutBool(p, v);
  flush(74);
  PutBool(p, FollowsKNU);
  flush(75);
  PutBool(p, GroupApplyCoefficients);
  flush(76);
  PutBool(p, GroupApplyResources);
  PutInt(p, static_cast<std::int32_t>(ResourceReplacements.size()));
  for (const auto& r : ResourceReplacements) r.WriteTo(p);
  flush(77);
  PutInt(p, AggregateMode);
  flush(78);
  PutDouble(p, PricesDate);
  flush(79);
  PutBool(p, CompatibleBefore20240620);
  flush(80);
  MainResources.WriteTo(p);
  flush(83);
  PutBool100(p, SyncActRemainders);
  flush(84);
  PutBool(p, OtherCostsNotFromLabour);
  flush(85);
  PutBool(p, TransportFormulaOn);
  PutBool(p, ProcurementFormulaOn);
  StrToStream(p, TransportFormula);
  StrToStream(p, ProcurementFormula);
  flush(86);
  PutBool100(p, ApplyDistance);
  flush(87);
  for (const auto& r : UserBaseList) r.SaveToStream(p);
  flush(88);
  flushKeptBefore(-1);
  WriteTaggedEndMark(stream);
}

std::string TProjectOptions::StoredBytes() const {
  TMemoryStream run;
  SaveToStream(run);
  return run.ToString();
}

void TProjectOptions::LoadFromStream(TStream& stream) {
  ResetDefaults();
  StateNumber = 0;
  bool hadBlock21 = false;
  TMemoryStream block;
  // A document stream written for a node without project options carries an
  // empty payload: nothing was stored, so the defaults stand.
  if (stream.Remaining() > 0) {
    for (;;) {
      std::int16_t tag = 0;
      try {
        tag = ReadTaggedBlock(stream, block);
      } catch (const EReadError& e) {
        throw EReadError(std::string(e.what()) + ": " + T("параметры проекта повреждены"));
      }
      if (tag == kTaggedEndMark) break;
      ReadBlock(tag, block, hadBlock21);
    }
  }
  AfterLoad(hadBlock21);
}

void TProjectOptions::ReadBlock(std::int16_t tag, TMemoryStream& block, bool& hadBlock21) {
  TFieldReader r(block, tag);
  switch (tag) {
    case 1: {
      std::int32_t version = 0;
      r.Int(version);
      for (std::string* text : {&ActInvestor,     &ActInvestor_OKPO, &ActZakazchik_OKPO,
                                &ActVidOperacii,  &NumZakaz,         &NameUtv,
                                &DocUtv,          &ReservedText,     &Customer,
                                &Podriadchik,     &NaStroitelistvo,  &VGody,
                                &Contract,        &Genpodr,          &ActOrdinalText,
                                &Chego,           &ApprovalDateText, &PricePoSostNa,
                                &NameBuilding,    &BuildingAddress,  &DKUD,
                                &EDRPOU,          &ActPodObject,     &ActEtap,
                                &DateUtvS,        &Currency,         &ActSmetnStoimost,
                                &PrintedFormsText}) {
        r.Str(*text);
      }
      std::int32_t secondTotalDigits = 0;
      for (std::int32_t* v : {&PriceVariant,
                              &InvertedSwitchInts[0],
                              &InvertedSwitchInts[1],
                              &InvertedSwitchInts[2],
                              &ModeByte,
                              &TipZatratSv,
                              &Block1Int6,
                              &secondTotalDigits,
                              &TipSvodChN,
                              &ParamInvertedInt,
                              &ParamInt,
                              &AutoNumbering,
                              &ActNdsMode,
                              &Block1Int13,
                              &Block1Int14,
                              &RounderVartistEdinica,
                              &RounderVartistVsego,
                              &RounderTrudEdinica,
                              &RounderTrudVsegoR,
                              &Block1Int19,
                              &ConstructionKind,
                              &ObjectKind,
                              &Block1Int22}) {
        r.Int(*v);
      }
      ModeSwitch = (ModeByte & 2) == 0;
      for (double* v :
           {&ActDogovor_Ot, &ActOt, &ActPeriod_S, &ActPeriod_Po, &Distance, &ZagotDef, &ZagotMetDef})
        r.Double(*v);
      for (bool* v : {&IncOborud, &CapitalNormsInRepair, &Block1Switch3, &Block1Switch4, &SimplifiedTaxation})
        r.Switch(*v);
      for (auto& region : BaseRegions) r.Region(region);
      break;
    }
    case 2:
      r.Str(IndexCollectionName);
      r.Int(IndexCollectionId);
      r.Opaque(IndexCollection, "сборник индексов");
      break;
    case 3:
      r.Str(PrintedFormsText);
      break;
    case 4:
      r.Run("список затрат", [&](TStream& s) { DopZatrat.LoadFromStream(s); });
      break;
    case 5:
      for (auto& v : Block5Ints) r.Int(v);
      for (auto& v : Block5Bytes) r.Byte(v);
      for (auto& v : Block5Doubles) r.Double(v);
      r.Int(Block5Int);
      break;
    case 6:
      r.Double(IndexParticulars.Date);
      r.Int(IndexParticulars.Value);
      for (int i : kIndexTextOrder) r.Str(IndexParticulars.Texts[static_cast<std::size_t>(i)]);
      break;
    case 7:
      r.Str(DesignerEDRPOU);
      r.Str(Designer);
      break;
    case 9:
      r.SwitchAbove0(Block9Switches[0]);
      r.SwitchAbove0(Block9Switches[1]);
      break;
    case 10:
      r.Switch(Block10Switch);
      break;
    case 11: {
      r.Int(FLanguage);
      r.Opaque(ProtokolCenMt, "протокол цен");
      r.Switch(checkPred);
      r.Switch(IsOkruglVol);
      for (std::int32_t* v :
           {&FRounderTrudVsegoDopZt, &RounderTrudVsegoA, &RoundVolMt, &RoundVolOb, &RoundVolMash, &TipResVed})
        r.Int(*v);
      for (bool* v : {&FRaschetZimnih, &FRaschetLetnih, &FShowIndividual, &Block11Switch}) r.Switch(*v);
      r.Str(UserPeriodPred);
      for (double* v :
           {&DefaultRazriadPerevozki, &FDefProcentFSS, &FDefProcentFSS5, &FDefProcentFSSB5, &PensionLevy,
            &OprWageFactor, &FKBenzinLitrToKG, &FKDiselLitrToKG, &KBlock3, &KBlock1, &OprWageGrade}) {
        r.Double(*v);
      }
      FDefProcentFSSGr = FDefProcentFSS;
      for (auto& v : OverheadFactors) r.Double(v);
      for (std::int32_t* v : {&Block11Int, &HozSposobA, &HozSposobP, &OverheadMethod, &OverheadWorkKind,
                              &FVozvratCust, &RoundUsrednenieMT, &RegimeNaklad}) {
        r.Int(*v);
      }
      for (double* v : {&KSalesOB2, &KSalesOB1, &KSalesMT2, &KSalesMt1, &KMtTransport}) r.Double(*v);
      // A share of exactly one was the old way of saying "not set".
      if (std::fabs(KMtTransport - 1.0) < 0.00001) KMtTransport = 0;
      for (auto& region : CalcRegions) r.Region(region);
      for (double* v : {&PreviousZatrat, &PreviousTrud, &PreviousZp, &KSocStrah}) r.Double(*v);
      r.Int(Calck);
      r.Double(PreviousZatratPom);
      for (auto& v : RecvFlags) r.Byte(v);
      for (auto& v : NdsFlags) r.Byte(v);
      std::int32_t nalog = FSystemNalog;
      if (r.Get(nalog)) FSystemNalog = static_cast<std::uint8_t>(nalog);
      for (auto& v : EnergyPrices) r.Double(v);
      for (auto& v : MachineEnergyPrices) r.Double(v);
      for (auto& v : MachineEnergyPrices2) r.Double(v);
      r.Double(PLenta);
      if (r.Remaining() > 8) r.Opaque(AvtoDor, "дорожные нормы");
      break;
    }
    case 12:
      r.Double(DefMashinGora26);
      r.Double(DefMashinGora27);
      r.Double(FDefProcentFSSGr);
      break;
    case 13:
      r.Opaque(Periods, "периоды строительства");
      break;
    case 14:
      r.Int(TipDogovornoy);
      if (r.Remaining() > 2) r.Str(DataAndMesto);
      break;
    case 15:
      r.Switch(FRecalculateMashinaEnergy);
      break;
    case 16:
      r.Str(OprCalcName);
      r.Int(OprCalcId);
      r.Double(OprCalcDate);
      break;
    case 18:
      r.Str(SummaryObjectName);
      break;
    case 19:
      r.Opaque(Meteo, "метеофакторы");
      r.Opaque(KartaUsl, "карта условий труда");
      break;
    case 20:
      r.Str(PrintedFormsNote);
      break;
    case 21:
      hadBlock21 = true;
      r.Switch(RND);
      break;
    case 22:
      r.Switch(ElectroWithMobileStations);
      if (r.Remaining() > 3) r.Int(RounderTransport);
      break;
    case 23:
      for (auto& v : ContractPriceSwitches) r.Switch(v);
      break;
    case 24:
      r.Switch(LabourRoundedAsCost);
      break;
    case 25:
      r.Switch(Block25Switch);
      break;
    case 27:
      r.Switch(Version7Compatible);
      break;
    case 29:
      r.Int(StateNumber);
      break;
    case 30:
      r.Opaque(ExpertSigners, "подписанты");
      r.Opaque(ComparisonSigners, "подписанты");
      break;
    case 31:
      r.Str(SvodNumber);
      break;
    case 32:
      r.Str(NameUtvId);
      break;
    case 33:
      r.Switch(Block33Switch);
      break;
    case 34:
      r.Str(ActMaterialsXml);
      break;
    case 35:
      r.Int(Block35Bits);
      break;
    case 36:
      r.Int(OptionsVersion);
      break;
    case 37:
      r.Str(Block37Text);
      break;
    case 40:
      r.Switch(CommercialIndex, 100);
      break;
    case 41:
      r.Switch(CommercialSumGiven, 100);
      r.Double(CommercialSum);
      r.Str(CommercialSumText);
      break;
    case 50:
      r.Int(PricingMethod);
      break;
    case 60:
      r.Int(Block60Int);
      break;
    case 70:
      r.Int(ConsequenceClass);
      break;
    case 71:
      r.Switch(GuidelineOption);
      break;
    case 72:
      r.Run("регионы цен", [&](TStream& s) { RegionItems.LoadFromStream(s); });
      break;
    case 73:
      r.Switch(Block73Switches[0]);
      r.Switch(Block73Switches[1]);
      break;
    case 74:
      for (auto& v : GroupApply) r.Switch(v);
      break;
    case 75:
      r.Switch(FollowsKNU);
      break;
    case 76:
      r.Switch(GroupApplyCoefficients);
      break;
    case 77: {
      r.Switch(GroupApplyResources);
      ResourceReplacements.clear();
      // Each replacement is at least its end mark.
      for (std::int32_t n = r.Count(2); n > 0; --n) {
        TOpaqueRun item;
        r.Opaque(item, "замена ресурсов");
        ResourceReplacements.push_back(std::move(item));
      }
      break;
    }
    case 78:
      r.Int(AggregateMode);
      break;
    case 79:
      r.Double(PricesDate);
      break;
    case 80:
      r.Switch(CompatibleBefore20240620);
      break;
    case 83:
      r.Opaque(MainResources, "основные ресурсы");
      break;
    case 84:
      r.Switch(SyncActRemainders, 100);
      break;
    case 85:
      r.Switch(OtherCostsNotFromLabour);
      break;
    case 86:
      r.Switch(TransportFormulaOn);
      r.Switch(ProcurementFormulaOn);
      r.Str(TransportFormula);
      r.Str(ProcurementFormula);
      break;
    case 87:
      r.Switch(ApplyDistance, 100);
      break;
    case 88:
      for (auto& region : UserBaseList) r.Region(region);
      break;
    case 8:
      // Written for older readers; the choices are not read back.
      break;
    default:
      unknown_.push_back(TUnknownBlock{tag, block.ToString()});
      break;
  }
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
