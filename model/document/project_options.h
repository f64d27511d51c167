#pragma once
// The options of a whole project: pricing method, construction and contract
// particulars, kinds of construction and object, rounding digits, the
// general-production-cost and social-charge figures, energy prices and price
// regions, taxation and returnable-amount switches, and the owned records
// (additional-cost list, main resources, periods, working-conditions card,
// signers, road norms, price protocol, resource replacements). The root
// document of a project owns one; every document of the project reads it.
//
// Stored as a run of tagged blocks (1 to 88, end mark) inside the document
// stream. Records whose classes live elsewhere (signers, periods, the card,
// road norms, price protocol, index collection, main resources, resource
// replacements) are kept here in their own stored runs and written back
// unchanged. Blocks this version does not know are kept and written back in
// tag order, so a newer program's blocks survive a save.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/new_id.h"
#include "core/stream/stream.h"
#include "core/util/service_slot.h"
#include "model/dopz/dop_zatrat_list.h"
#include "model/dopz/opaque_run.h"
#include "model/dopz/periods_budivnuctva.h"
#include "model/records/price_protocol.h"
#include "model/records/region_type.h"
#include "model/records/sbornik_indexov.h"
#include "model/services/printed_forms.h"

namespace pugi {
class xml_node;
}

namespace orven {

class TProjectOptions;

// The guideline option: true when the pricing method is 1 and the УПС switch
// (block 71, `GuidelineOption`) is on. Reads as a bool or is called;
// assigning sets the switch.
class TGuidelineOptionQuery {
 public:
  explicit TGuidelineOptionQuery(TProjectOptions& owner) : owner_(&owner) {}
  TGuidelineOptionQuery(const TGuidelineOptionQuery&) = delete;
  TGuidelineOptionQuery& operator=(const TGuidelineOptionQuery&) = delete;

  bool operator()() const;
  operator bool() const { return (*this)(); }  // NOLINT: reads as the query
  TGuidelineOptionQuery& operator=(bool on);

 private:
  TProjectOptions* owner_;
};

// Price-index calculation particulars (block 6). Texts in the record's own
// field order 1 to 8; text 2 is the note printed under the index.
struct _TStrOfParamRaschet {
  double Date = 0;
  std::int32_t Value = 0;
  std::array<std::string, 8> Texts;
  bool operator==(const _TStrOfParamRaschet&) const = default;
};

// One price-catalog choice of block 8.
struct TPriceCatalogChoice {
  std::int32_t Id = 0;
  std::string Name;
  double Factor = 1.0;
  bool operator==(const TPriceCatalogChoice&) const = default;
};

// Indices of the returnable-amount switches (block 11, XML node RECV).
enum TRecvFlag : int {
  kRecvMt,
  kRecvMtOpt,
  kRecvMtTr,
  kRecvMtZgh,
  kRecvMash,
  kRecvVarElectro,
  kRecvVarVozduh,
  kRecvVarOb,
  kRecvMtVozvrat8,
  kRecvMtVozvratSmr,
  kRecvFVozvratSMRIn,
  kRecvFVozvratVremIn,
  kRecvFlagCount
};
// Indices of the VAT switches (block 11, XML node FNDS).
enum TNdsFlag : int { kNdsMt, kNdsMtOpt, kNdsMtTr, kNdsMtZgh, kNdsMash, kNdsFlagCount };

// Indices of the seven calculation regions of block 11.
enum TCalcRegion : int {
  kSalesMT1,
  kSalesMT2,
  kSalesOb1,
  kSalesOb2,
  kSalesMS1,
  kSalesMS2,
  kSalesEN1,
  kCalcRegionCount
};

// Groups of block 74 (passed on when the options are applied to another
// document).
enum TApplyGroup : int {
  kApplyOverheads,
  kApplyPrices,
  kApplyPricePeriods,
  kApplyRounding,
  kApplyTaxation,
  kApplyOtherCosts,
  kApplyReturnables,
  kApplyGroupCount
};

// What the reset asks of the open normative base. The default answers as a
// program without an open base; the normative-base area installs its own.
class TProjectBaseServices {
 public:
  virtual ~TProjectBaseServices() = default;
  virtual bool HasOpenBase() { return false; }
  // Fills the region from the base for the document language, with the
  // base's id text and the name of its current catalog when it gives one.
  virtual void FillRegionFromBase(_TRegionType& /*region*/, int /*language*/) {}
  // Resets the region for the open base.
  virtual void ResetRegionForBase(_TRegionType& /*region*/) {}
  // The price of the resource code in the region; false when the base lacks
  // the code.
  virtual bool FindResourcePrice(const _TRegionType& /*region*/, std::string_view /*code*/,
                                 double& /*price*/) {
    return false;
  }
};
TServiceSlot<TProjectBaseServices>& ProjectBaseServicesSlot();
inline TProjectBaseServices& ProjectBaseServices() { return ProjectBaseServicesSlot().Get(); }
using TProjectBaseServicesScope = TServiceScope<TProjectBaseServices, &ProjectBaseServicesSlot>;

// The summary-estimate kind class that a chapter composition (`TipSvodChN`)
// selects: 0 TTipSvCap, 1 TTipSvZhelezo, 2 TTipSvAuto, 3 TTipSvZKH,
// 5 TTipSvMinProm, 6 TTipSvAutoSod, any other value TTipSvCap. The kind
// objects themselves belong to the calculation.
enum class TSummaryKind { Cap, Zhelezo, Auto, ZKH, MinProm, AutoSod };
TSummaryKind SummaryKindOf(std::int32_t tipSvodChN);

class TProjectOptions {
 public:
  static constexpr std::int32_t kDefaultRoundVol = 9;
  static constexpr std::int32_t kDefaultRounderTrud = 2;
  static constexpr std::int32_t kMinPriceVariant = 13;
  static constexpr std::int32_t kBlock1StringCount = 28;
  static constexpr int kMachineEnergySlots = 24;
  static constexpr int kEnergyCarrierSlots = 8;
  static constexpr int kCatalogChoiceCount = 5;
  // The note of the price-index particulars.
  static constexpr const char* kIndexNote =
      "Индекс рассчитан для подрядной организации, работающей по обычной системе налогообложения.";
  // The earliest date (0100-01-01) of the main contract after a reset.
  static constexpr double kEarliestDate = -657434.0;

  // Creates the owned records, format version 1, state number 2, then the
  // defaults.
  TProjectOptions();
  ~TProjectOptions();
  // Copies every stored and in-memory field and owned record.
  TProjectOptions(const TProjectOptions& other);
  TProjectOptions& operator=(const TProjectOptions& other);
  void Assign(const TProjectOptions& other);

  // Every field to its default, as a new project gets them; consults the
  // program-wide start-up defaults and, when one is open, the normative base.
  void ResetDefaults();

  // Writes blocks 1 to 88 (and the kept unknown blocks, in tag order) and the
  // end mark. Throws EInvalid when the additional-cost list is too long for
  // its form.
  void SaveToStream(TStream& stream) const;
  // Resets (state number 0), then reads blocks to the end mark; an empty
  // stream counts as a run without blocks. A block that
  // ends early leaves the fields it does not hold at their defaults. Throws
  // EReadError naming the block when the run or a block is damaged (a block
  // or text longer than the bytes left, a count the bytes cannot hold, a
  // nested run without its end mark); the options are then left as they
  // were.
  void LoadFromStream(TStream& stream);
  // The stored run as SaveToStream writes it.
  std::string StoredBytes() const;

  // Marks the options as changed since they were read.
  void SetModified() { Modified = true; }

  // ---- queries and helpers --------------------------------------------------
  // Pricing method 1 with the УПС switch on (see TGuidelineOptionQuery).
  TGuidelineOptionQuery UsesGuidelineOption{*this};
  bool IncludesOverheadCosts() const { return true; }
  std::int32_t GetPriceVariant() const { return PriceVariant; }
  void SetPriceVariant(std::int32_t n) { PriceVariant = n; }
  void SetSimplifiedTaxation(bool on) { SimplifiedTaxation = on; }
  bool HasOprMethod() const { return OverheadMethod > 0; }
  bool IsCostRulesLevelSet() const { return OptionsVersion > 0; }
  // "#,##0.00" with kopecks when the block-21 switch is on; otherwise
  // "#,##0" with as many decimals as the total-cost digits, or two when
  // those are 0, kopecks are asked and a switched-on cost item of kind 1, 3,
  // 10 or 12 rounds to kopecks.
  std::string GetMoneyFormat(bool withKopecks) const;
  // The total-cost digits, or 2 / 0 from the additional-cost list when 0.
  std::int32_t GetTotalRounding() const;
  std::string GetLabourFormat() const;
  const std::string& GetOrderNumber() const { return NumZakaz; }
  bool IsOpenDate() const { return OpenData; }
  bool IsOpenActContractDate() const { return OpenDataActDog; }
  void SetTransientMark(bool on) { TransientMark = on ? 1 : 0; }
  bool IsRoadRepairOrMaintenance() const;
  // Needs the road norms' kind: 0 to 7 counts, -1 (none) does not.
  bool IsRoadRepairWithNorms(std::int32_t roadNormsKind) const;
  bool HasAnyRecvFlag() const;
  bool IsAdditionalCostOn(std::string_view code) const;
  // 0 missing or off; 1 on with a non-zero source mode; 2 on otherwise.
  int GetAdditionalCostMode(std::string_view code) const;
  bool IsCalcVariant1Or2() const { return Calck == 1 || Calck == 2; }
  TSummaryKind SummaryKind() const { return SummaryKindOf(TipSvodChN); }
  // The road kinds (TTipSvAuto, TTipSvAutoSod).
  bool IsRoadSummaryKind() const {
    return SummaryKind() == TSummaryKind::Auto || SummaryKind() == TSummaryKind::AutoSod;
  }
  bool IsHousingMaintenance() const { return ConstructionKind == 2 && ObjectKind == 1; }
  // Switch i (0..2) of the three inverted switches of block 1: on while its
  // integer is 0.
  bool InvertedSwitch(int i) const { return InvertedSwitchInts[static_cast<std::size_t>(i)] == 0; }
  // Rate items are numbered while the second inverted switch is on (its
  // integer 0, as in a new project); a project that stores 1 there keeps
  // its items unnumbered.
  bool IsRateNumberingOff() const { return !InvertedSwitch(1); }
  bool Recv(TRecvFlag f) const { return RecvFlags[f] != 0; }
  bool Nds(TNdsFlag f) const { return NdsFlags[f] != 0; }
  // Reads the child FHistory of the node (missing: nothing changes):
  // FSystemNalog, FLanguage, the RECV and FNDS keys ("1" on), FVozvratCust.
  void ReadHistoryXml(const pugi::xml_node& node);

  // ---- block 1: construction and contract particulars ----------------------
  std::int32_t FormatVersion = 1;  // written first, read and dropped
  std::string ActInvestor;         // 1
  std::string ActInvestor_OKPO;    // 2
  std::string ActZakazchik_OKPO;   // 3
  std::string ActVidOperacii;      // 4
  std::string NumZakaz;            // 5 order number
  std::string NameUtv;             // 6 approving organisation
  std::string DocUtv;              // 7 approval document
  std::string ReservedText;        // 8
  std::string Customer;            // 9
  std::string Podriadchik;         // 10 contractor
  std::string NaStroitelistvo;     // 11
  std::string VGody;               // 12 years of construction
  std::string Contract;            // 13 contract number text
  std::string Genpodr;             // 14 general contractor
  std::string ActOrdinalText;      // 15
  std::string Chego;               // 16
  std::string ApprovalDateText;    // 17 the "Утверждён" field
  std::string PricePoSostNa;       // 18 prices as of (text of PricesDate)
  std::string NameBuilding;        // 19
  std::string BuildingAddress;     // 20
  std::string DKUD;                // 21
  std::string EDRPOU;              // 22 contractor's enterprise code
  std::string ActPodObject;        // 23
  std::string ActEtap;             // 24 stage and subject of the contract
  std::string DateUtvS;            // 25
  std::string Currency;            // 26
  std::string ActSmetnStoimost;    // 27
  std::string PrintedFormsText;    // 28 and block 3; written empty

  std::int32_t PriceVariant = kMinPriceVariant;
  // The three integers the calculation parameters take as inverted switches.
  std::array<std::int32_t, 3> InvertedSwitchInts{};
  std::int32_t ModeByte = 0;  // bit 1 set: ModeSwitch off
  bool ModeSwitch = true;     // derived from ModeByte on reading
  std::int32_t TipZatratSv = 0;
  std::int32_t Block1Int6 = 0;
  std::int32_t TipSvodChN = 0;
  std::int32_t ParamInvertedInt = 0;  // a switch of the parameters, on while 0
  std::int32_t ParamInt = 0;          // reset to 0 after a load
  std::int32_t AutoNumbering = 1;     // non-zero: on
  std::int32_t ActNdsMode = 0;        // VAT mode of an act (ACTNDS)
  std::int32_t Block1Int13 = 0;
  std::int32_t Block1Int14 = 0;
  std::int32_t RounderVartistEdinica = 2;
  std::int32_t RounderVartistVsego = 0;  // also "RounderDoc"
  std::int32_t RounderTrudEdinica = 4;
  std::int32_t RounderTrudVsegoR = kDefaultRounderTrud;
  std::int32_t Block1Int19 = 0;
  std::int32_t ConstructionKind = 0;  // 0 new .. 5 current repair
  std::int32_t ObjectKind = 0;        // 0 production .. 8 other
  std::int32_t Block1Int22 = 1;

  double ActDogovor_Ot = 0;  // contract date
  double ActOt = 0;          // act date
  double ActPeriod_S = 0;
  double ActPeriod_Po = 0;
  double Distance = 30.0;
  double ZagotDef = 2.0;
  double ZagotMetDef = 0.75;

  bool IncOborud = true;
  bool CapitalNormsInRepair = false;
  bool Block1Switch3 = false;
  bool Block1Switch4 = false;
  bool SimplifiedTaxation = false;
  // Supplier catalog, resource-price catalog, a third region.
  std::array<_TRegionType, 3> BaseRegions;

  // ---- block 2: price indices -------------------------------------------------
  std::string IndexCollectionName;
  std::int32_t IndexCollectionId = 0;  // chosen when above 0
  _TSbornikIndexov IndexCollection;    // the collection's own run, after the two above

  // ---- block 4: the project's additional-cost list ---------------------------
  DopZatratList DopZatrat;
  // A working list; cleared by the reset, never stored.
  DopZatratList WorkDopZatrat;

  // ---- block 5 -----------------------------------------------------------------
  std::array<std::int32_t, 5> Block5Ints{2, 2, 2, 2, 2};
  std::array<std::uint8_t, 8> Block5Bytes{};
  std::array<double, 7> Block5Doubles{};
  std::int32_t Block5Int = 0;

  // ---- blocks 6 to 10 ------------------------------------------------------------
  _TStrOfParamRaschet IndexParticulars;
  std::string DesignerEDRPOU;                                           // 7
  std::string Designer;                                                 // 7
  std::array<TPriceCatalogChoice, kCatalogChoiceCount> CatalogChoices;  // 8, written only
  std::array<bool, 2> Block9Switches{};
  bool Block10Switch = false;

  // ---- block 11: document language and calculation parameters ----------------
  std::int32_t FLanguage = 1;    // document language: 0 Russian, 1 Ukrainian
  TProtokolCenMt ProtokolCenMt;  // material price protocol
  bool checkPred = false;        // previous-period totals entered by the user are used
  bool IsOkruglVol = false;
  std::int32_t FRounderTrudVsegoDopZt = 2;
  std::int32_t RounderTrudVsegoA = 0;
  std::int32_t RoundVolMt = kDefaultRoundVol;
  std::int32_t RoundVolOb = kDefaultRoundVol;
  std::int32_t RoundVolMash = kDefaultRoundVol;
  std::int32_t TipResVed = 2;
  bool FRaschetZimnih = false;
  bool FRaschetLetnih = false;
  bool FShowIndividual = false;
  bool Block11Switch = false;
  std::string UserPeriodPred;
  double DefaultRazriadPerevozki = 4.7;  // wage grade of haulage
  double FDefProcentFSS = 22.0;
  double FDefProcentFSS5 = 0.78;
  double FDefProcentFSSB5 = 0.3739;
  double PensionLevy = 0;      // hryvnias per man-hour
  double OprWageFactor = 1.0;  // coefficient to the wages in the overheads
  double FKBenzinLitrToKG = 0.74;
  double FKDiselLitrToKG = 0.85;
  double KBlock3 = 1.0;  // coefficient to the indicator of block III
  double KBlock1 = 1.0;  // coefficient to the indicator of block I
  double OprWageGrade = 7.0;
  // K1, K2 of the kind-of-work method, K1, K2 of the calculation-analytic
  // method, one more.
  std::array<double, 5> OverheadFactors{};
  std::int32_t Block11Int = 0;
  std::int32_t HozSposobA = 0;
  std::int32_t HozSposobP = 0;
  std::int32_t OverheadMethod = 0;    // 0, 2, 3, 200; +100 without the DSTU box
  std::int32_t OverheadWorkKind = 0;  // definition row number
  std::int32_t FVozvratCust = 0;
  std::int32_t RoundUsrednenieMT = 2;
  std::int32_t RegimeNaklad = 0;
  double KSalesOB2 = 1.0;
  double KSalesOB1 = 1.0;
  double KSalesMT2 = 1.0;
  double KSalesMt1 = 1.0;
  double KMtTransport = 0;
  std::array<_TRegionType, kCalcRegionCount> CalcRegions;
  double PreviousZatrat = 0;
  double PreviousTrud = 0;
  double PreviousZp = 0;
  double KSocStrah = 0;
  std::int32_t Calck = 0;
  double PreviousZatratPom = 0;
  std::array<std::uint8_t, kRecvFlagCount> RecvFlags{};  // see TRecvFlag
  std::array<std::uint8_t, kNdsFlagCount> NdsFlags{};    // see TNdsFlag
  std::uint8_t FSystemNalog = 1;  // 1 general with VAT, 6 single 5 %, 5 single 3 % with VAT
  std::array<double, kEnergyCarrierSlots> EnergyPrices{};
  std::array<double, kMachineEnergySlots> MachineEnergyPrices{};
  std::array<double, kMachineEnergySlots> MachineEnergyPrices2{};
  double PLenta = 0;
  TOpaqueRun AvtoDor;  // road-construction norms, kept as stored

  // ---- blocks 12 to 23 ---------------------------------------------------------------
  double DefMashinGora26 = 1.0;
  double DefMashinGora27 = 1.0;
  double FDefProcentFSSGr = 22.0;
  TPeriodsBudivnuctva Periods;                  // 13
  std::int32_t TipDogovornoy = 0;               // 14
  std::string DataAndMesto;                     // 14
  bool FRecalculateMashinaEnergy = false;       // 15
  std::string OprCalcName;                      // 16
  std::int32_t OprCalcId = -1;                  // 16, -1 none
  double OprCalcDate = 0;                       // 16
  std::string SummaryObjectName;                // 18
  TOpaqueRun Meteo;                             // 19 TListItemMeteo
  TOpaqueRun KartaUsl;                          // 19 TKartaUsl
  std::string PrintedFormsNote;                 // 20
  bool RND = false;                             // 21 VAT and single tax to kopecks
  bool ElectroWithMobileStations = false;       // 22
  std::int32_t RounderTransport = 3;            // 22
  std::array<bool, 3> ContractPriceSwitches{};  // 23

  // ---- blocks 24 to 41 ---------------------------------------------------------------
  bool LabourRoundedAsCost = false;  // 24 labour totals take the total-cost digits
  bool Block25Switch = false;
  bool Version7Compatible = false;  // 27
  std::int32_t StateNumber = 2;     // 29
  TOpaqueRun ExpertSigners;         // 30 TSignPerson
  TOpaqueRun ComparisonSigners;     // 30 TSignPerson
  std::string SvodNumber;           // 31
  std::string NameUtvId;            // 32
  bool Block33Switch = false;
  std::string ActMaterialsXml;      // 34
  std::int32_t Block35Bits = 2;     // bit 0 hides work done as of a date; bit 1 temporary disability
  std::int32_t OptionsVersion = 0;  // 36 level of the additional-cost rules
  std::string Block37Text;
  bool CommercialIndex = false;     // 40
  bool CommercialSumGiven = false;  // 41
  double CommercialSum = 0;         // 41
  std::string CommercialSumText;    // 41

  // ---- blocks 50 to 88 ---------------------------------------------------------------
  std::int32_t PricingMethod = 0;  // 50: 0, 1 or 2
  std::int32_t Block60Int = 0;
  std::int32_t ConsequenceClass = 0;   // 70: 1..3, 0 not set
  bool GuidelineOption = false;        // 71 УПС
  _Tcollectionregionitem RegionItems;  // 72
  std::array<bool, 2> Block73Switches{};
  std::array<bool, kApplyGroupCount> GroupApply{true, true, true, true, true, true, true};  // 74
  bool FollowsKNU = false;                                                                  // 75
  bool GroupApplyCoefficients = false;                                                      // 76
  bool GroupApplyResources = false;                                                         // 77
  std::vector<TOpaqueRun> ResourceReplacements;  // 77 _Titemzamenares
  std::int32_t AggregateMode = 1;                // 78: 1 classifier, 2 items, 3 sections
  double PricesDate = 0;                         // 79
  bool CompatibleBefore20240620 = true;          // 80
  TOpaqueRun MainResources;                      // 83 uTmainResursList
  bool SyncActRemainders = false;                // 84
  bool OtherCostsNotFromLabour = false;          // 85
  bool TransportFormulaOn = false;               // 86
  bool ProcurementFormulaOn = false;             // 86
  std::string TransportFormula;                  // 86
  std::string ProcurementFormula;                // 86
  bool ApplyDistance = false;                    // 87
  std::array<_TRegionType, 3> UserBaseList;      // 88: materials, equipment, machines

  // ---- not stored -----------------------------------------------------------------
  std::string ProjectNumber;   // number of a project (kind 1)
  std::string ContractNumber;  // number of a contract price or act (kinds 2 and 3)
  std::string MainContractNumber;
  double MainContractDate = kEarliestDate;
  std::string ContractKindCode;  // "ДП", "ХС", "ДС"
  std::string ActNomer;
  std::string BuildingCode;  // construction cipher
  std::string ContractPriceNumber;
  bool OpenData = false;        // act and contract dates print as blanks
  bool OpenDataActDog = false;  // the open contract date of acts
  std::int32_t PrintMode = 0;   // 0, 1, 100 or 101
  std::uint8_t TransientMark = 0;
  bool Modified = false;
  std::unique_ptr<TPrintedForms> PrintedForms;

 private:
  // Blocks of tags this version does not read, in the order read.
  struct TUnknownBlock {
    std::int16_t Tag = 0;
    std::string Payload;
  };
  std::vector<TUnknownBlock> unknown_;
  // Owned records only, without the defaults: a scratch set a load reads
  // into first.
  explicit TProjectOptions(TForReading);
  void AfterLoad(bool hadBlock21);
  void ReadBlock(std::int16_t tag, TMemoryStream& block, bool& hadBlock21);
};

}  // namespace orven
