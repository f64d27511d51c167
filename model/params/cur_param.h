#pragma once
// The calculation parameters of one project window (or of a tool that
// calculates a project outside a window): the switches and rounding digits
// taken from the project options, the price regions, the project's price set
// with its energy tables, the completed-work figures and the parts that are
// stored with a project as three small XML texts (wage grades, overhead
// definitions, freight tariffs).
//
// The grade collection, the overhead definitions and the freight tariffs
// have their classes in the pricing areas: the factory of cur_param_parts.h
// makes them. A part without a factory is kept as its XML (the children of
// its SOSTAV node) as read and written back unchanged.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"
#include "core/util/service_slot.h"
#include "model/acts/vipol_rec_n1.h"
#include "model/params/cur_param_parts.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/price_nabor.h"
#include "model/records/region_type.h"

namespace orven {

class TClassifierSet;
class TKvDocument;
class TProjectOptions;
class TCurParam;

// The default energy tables the constructor starts from, installed through
// TDefaultEnergyTablesScope (zeros until then).
struct TDefaultEnergyTables {
  std::array<double, kEnergyCarrierSlots> Carriers{};
  std::array<double, kMachineEnergySlots> Machines{};
};
TServiceSlot<TDefaultEnergyTables>& DefaultEnergyTablesSlot();
inline const TDefaultEnergyTables& DefaultEnergyTables() { return DefaultEnergyTablesSlot().Get(); }
using TDefaultEnergyTablesScope = TServiceScope<TDefaultEnergyTables, &DefaultEnergyTablesSlot>;

// The three customer-supply switches of a resource's material part.
struct TSupplySwitches {
  bool Storage = false;  // procurement and storage
  bool Transport = false;
  bool ReleasePrice = false;
};

// What the parameters ask of higher areas, installed through
// TCurParamServicesScope. Every member may stay empty.
struct TCurParamServices {
  // The material part and machine parameters of a resource are kept in their
  // stored form in the model; their owner reads and writes them.
  std::function<TSupplySwitches(const TKvResursFull&)> GetSupplySwitches;
  std::function<void(TKvResursFull&, const TSupplySwitches&)> SetSupplySwitches;
  // Sets the double of the machine's current energy slot.
  std::function<void(TKvResursFull&, double)> SetMachineSlot;
  // Creates the machine parameters when missing, sets energy slots 1 to 13
  // and 22 to 24 from the table and prices the resource from them.
  std::function<void(TKvResursFull&, const std::array<double, kMachineEnergySlots>&)> PriceMachine;
  // Fills (supplied by the customer) or clears the customer-supply amounts
  // of the material part from the five price components.
  std::function<void(TKvResursFull&, bool fill)> SetCustomerSupplyAmounts;
  // Hands the eight energy-carrier prices to a haulage calculation and
  // recalculates it.
  std::function<void(void* haulage, const std::array<double, kEnergyCarrierSlots>&)> RecalcHaulage;
  // The freight group code of the resource in the tariffs; false when none.
  std::function<bool(const TCurParam&, const TKvResursFull&, std::string& groupCode)> FindFreightGroup;
  // Stores the cargo class in the resource's material part.
  std::function<void(TKvResursFull&, int cargoClass)> SetCargoClass;
  // The price set's own XML in the exchange form.
  std::function<void(const TPriceNabor&, pugi::xml_node parent)> WritePriceSetXml;
  std::function<void(TPriceNabor&, const pugi::xml_node& parent, int mode)> ReadPriceSetXml;
  // The XML text of the user's grade row ("ZGTARIFZZ" + user); empty when
  // there is none.
  std::function<std::string()> LoadUserGradesXml;
  // The program's caption written as FROM of the stored texts.
  std::function<std::string()> ProgramCaption;
  // The wage value of the grade collection's current table, handed to the
  // freight tariffs when a stored form carries none.
  std::function<double(const TCurParam&)> CurrentGradeWage;
  // The kind of the project's road-construction norms (-1 none); without a
  // hook the norms count as none.
  std::function<int(const TProjectOptions&)> RoadNormsKind;
  // The document's individual profit and administrative norms, for a
  // project whose profit ("ПРИБ") or administrative ("АДМИН") costs take
  // the rate from the document (mode 2); without a hook they count 0.
  std::function<void(const TKvDocument&, double& profit, double& admin)> DocumentProfitAdminRates;
  // The printed-form text composed for some taxation systems.
  std::function<std::string(const TProjectOptions&)> TaxationPrintText;
};
TServiceSlot<TCurParamServices>& CurParamServicesSlot();
// The installed services, or the empty defaults. Never throws.
inline const TCurParamServices& CurParamServices() { return CurParamServicesSlot().Get(); }
using TCurParamServicesScope = TServiceScope<TCurParamServices, &CurParamServicesSlot>;

class TCurParam {
 public:
  TCurParam();
  ~TCurParam();
  TCurParam(const TCurParam&) = delete;
  TCurParam& operator=(const TCurParam&) = delete;

  // Copies every scalar, text and region, the grades, definitions, tariffs
  // and road norms, the four energy tables and PLenta; with `withPrices`
  // also the price set's resources, the default-price cache, the
  // completed-work figures and the compensation collection.
  void Assign(const TCurParam& source, bool withPrices);

  // ---- mode byte and own-forces sets --------------------------------------
  // Bit 0 unless bit 1 is set.
  static bool IsLowBitModeFlag(std::uint8_t mode);
  // Bit 1 clear and none of bits 0, 2, 4 set.
  static bool IsPlainModeFlag(std::uint8_t mode);
  static bool IsModeBit1(std::uint8_t mode);
  bool IsHozSposobA(std::int32_t n) const;
  bool IsHozSposobP(std::int32_t n) const;

  // 1, 2, 4 or 3 for a freight group code ("П34.3" gives 4).
  static int CargoClassOfGroupCode(std::string_view code);

  void SetSupplierRegion(const _TRegionType& region) { SupplierRegion = region; }
  void SetSecondRegion(const _TRegionType& region) { SecondRegion = region; }

  // For every resource of kind 2 or 5 of the price set: the double of the
  // machine's current energy slot := value. Machine parameters are kept in
  // their stored form here, so this only records the value for their owner.
  void SetMachineSlotValue(double value);

  // The twelve returnable-amount switches in their stored order (Mt, MtOpt,
  // MtTr, MtZgh, Mash, VarElectro, VarVozduh, VarOb, ...): applies them to
  // the customer-supply marks of the price set's resources.
  void ApplyReturnFlags(const std::array<bool, 12>& flags);

  // Readies a resource for pricing: a material part; for a machine (kind 2)
  // its energy slots from EnergosM, its price, the second price components
  // and the customer-supply amounts; then the haulage calculation, when
  // given, takes the energy-carrier prices.
  void PrepareMaterialResource(TKvResursFull& resource, void* haulage) const;
  // For a resource of kind 5 only (false otherwise): the same with EnergosI.
  bool PrepareMachineResource(TKvResursFull& resource);
  // For a resource of kind 1 or 4 with a material part: its freight group's
  // cargo class goes to the material part. True when a group was found.
  bool SetResourceCargoClass(TKvResursFull& resource) const;

  // True when both hold equal grade tables (their parts' figures, or their
  // XML when the parts are kept as XML).
  static bool SameGradeTables(const TCurParam& a, const TCurParam& b);

  // ---- XML ------------------------------------------------------------------
  // The child CurParam of parent.
  void WriteXml(pugi::xml_node parent) const;
  // Nothing when the child CurParam is missing; missing attributes keep the
  // current values. Throws EReadError when a region code is out of range.
  void ReadXml(const pugi::xml_node& parent);
  // Exchange form: child CurParam with the grades, DEFIN, GRUZ and the price
  // set's own XML.
  void WriteExchangeXml(pugi::xml_node parent) const;
  // `node` is the CurParam element; nothing without it.
  void ReadExchangeXml(const pugi::xml_node& node, int mode);
  void WriteGradesXml(pugi::xml_node node) const;
  void ReadGradesXml(const pugi::xml_node& node, int mode);
  void WriteDefinitionXml(pugi::xml_node parent) const;
  // False when no node is given.
  bool ReadDefinitionXml(const pugi::xml_node& parent);
  void WriteTariffXml(pugi::xml_node parent) const;
  bool ReadTariffXml(const pugi::xml_node& parent);

  // ---- stored form ------------------------------------------------------------
  // Three windows-1251 XML texts (PROPERTY1 grades, PROPERTY2 definitions,
  // PROPERTY3 tariffs), each a 32-bit length and its bytes.
  void SaveToStream(TStream& stream) const;
  // Throws EReadError when a text is longer than the bytes that remain,
  // EInvalid when a text is not well-formed XML.
  void LoadFromStream(TStream& stream);
  // The same three texts on their own (the rows of the projects database
  // keep them as OPT1, OPT2, OPT3). Loading an empty tariff text resets the
  // tariffs as the stream form does; EInvalid when a text is not
  // well-formed XML (the parts read before stay).
  std::array<std::string, 3> StoredTexts() const;
  void LoadStoredTexts(const std::array<std::string, 3>& texts);

  // ---- owned parts ---------------------------------------------------------
  TPriceNabor Prices;
  VipolRecN1 ActFigures;  // the completed-work figures
  // The parts made by the installed factory; null when none is installed.
  // Each replaces its XML text below, which then stays empty.
  std::unique_ptr<TCurParamPart> GradesPart;
  std::unique_ptr<TCurParamPart> TariffsPart;
  std::unique_ptr<TCurParamPart> DefinitionsPart;
  // Opaque XML of the parts that have no class here: the children of their
  // SOSTAV node (grades) or the DEFIN / GRUZ element.
  std::string GradesXml;
  std::string DefinitionXml;
  std::string TariffXml;
  bool TariffsReset = false;    // the tariffs were reset to no edition on load
  double TariffWageLevel = 0;   // their second wage level after that reset
  std::string RoadNormsXml;     // TAvtoDor, copied from the project options
  std::string RoadNormsStored;  // the same norms' stored run, as the project options keep it
  std::string CompensationXml;
  std::string RegionItemsText;                // PSNB DATUS: the region items of block 72
  std::vector<std::string> DefaultPriceKeys;  // keys of the default-price cache

  // Classifier filter of a calculation by classifiers: count 0 means none.
  int ClassifierFilterCount = 0;
  std::unique_ptr<TClassifierSet> ClassifierFilter1;
  std::unique_ptr<TClassifierSet> ClassifierFilter2;

  // ---- scalars filled from the project options ---------------------------------
  std::int32_t PricingMethod = 0;  // 0, 1, 2
  bool CostRulesLevelSet = false;
  bool FRaschetLetnih = true;   // summer rises
  bool FRaschetZimnih = false;  // winter rises
  bool FShowIndividual = false;
  bool RoadRepair = false;  // road repair or maintenance with road norms
  std::string DocumentText;
  double Dist = 0;
  double Zagot = 2.0;
  double ZagotMet = 0.75;
  std::int32_t StateNumber = 1;
  bool FollowsKNU = false;
  // On while the three integers of project-options block 1 are 0; the
  // second is the renumbering switch of the document calculation.
  std::array<bool, 3> InvertedSwitches{};
  // The renumbering switch the document calculation hands to the numbering
  // of rate items.
  bool NumberingSwitch() const { return InvertedSwitches[1]; }
  std::uint8_t ModeByte = 0;
  // Further block 1 values.
  std::int32_t PriceVariant = 13;
  std::int32_t TipZatratSv = 0;
  std::int32_t Block1Extra = 0;
  std::int32_t TipSvodChN = 0;
  bool PairSwitch = false;  // on while the first of the pair is 0
  std::int32_t PairSecond = 0;
  bool AutoNumbering = true;
  std::int32_t ActVatMode = 0;
  std::int32_t KindOfConstruction = 0;
  std::int32_t KindOfObject = 0;
  std::int32_t SummaryKindNumber = 0;
  // Chapters above this one are the summary's own (temporary buildings,
  // other works...); 7, or 9 for railway construction.
  std::int32_t SummaryChapterLimit = 7;
  bool IsProjectDocument = false;
  bool IsContractOrAct = false;
  bool IsContractOrActWithState = false;
  bool ActMode = false;            // the calculated root is an act of completed work
  bool ActualConsumption = false;  // resources consumed "по факту"
  _TRegionType SupplierRegion;
  _TRegionType SecondRegion;
  std::int32_t RounderVartistEdinica = 0;
  std::int32_t RounderVartistVsego = 0;
  std::int32_t RounderTrudEdinica = 0;
  std::int32_t RounderTrudVsegoR = 2;
  std::int32_t RounderTrudTotals = 2;  // total-cost digits with block 24, else total-labour
  std::int32_t DocumentLanguage = 0;   // 0 Russian, 1 Ukrainian
  // Amounts printed in thousands: print option "O", set by the print
  // commands for the time of printing only.
  bool ThousandsSwitch = false;
  // Rate-item lines print the rate item's second quantity.
  bool SecondQuantity = false;
  bool CalcVariant1Or2 = false;
  bool CommercialIndex = false;
  bool Version7Compatible = false;
  bool Block33Switch = false;
  // edSalesMT1, edSalesMT2, edSalesOb1, edSalesOb2, edSalesMS1, edSalesMS2,
  // edSalesEN1.
  std::array<_TRegionType, 7> SalesRegions;
  double KSalesMt1 = 1.0;
  double KSalesMT2 = 1.0;
  double KSalesOB1 = 1.0;
  double KSalesOB2 = 1.0;
  std::int32_t RounderTransport = 3;
  bool ElectricityWithMobileStations = false;
  double DefMashinGora26 = 1.0;
  double DefMashinGora27 = 1.0;
  std::uint32_t HozSposobP = 0;
  std::uint32_t HozSposobA = 0;
  double PreviousZatrat = 0;
  double PreviousTrud = 0;
  double PreviousZp = 0;
  double KSocStrah = 0;
  std::int32_t Calck = 0;
  double PreviousZatratPom = 0;
  bool Uranium = false;
  bool Mining = false;
  double KMtTransport = 0;
  double DefaultRazriadPerevozki = 4.7;
  std::int32_t OprMethod = 0;  // method of general production costs
  std::int32_t FRounderTrudVsegoDopZt = 2;
  std::int32_t TemporaryDisability = 1;
  bool chAutoCalckMashin = false;
  std::array<bool, 3> ContractPriceSwitches{};
  std::int32_t RoundVolMt = 9;
  std::int32_t RoundVolOb = 9;
  std::int32_t RoundVolMash = 9;
  std::int32_t RounderPrice = 2;  // unit-cost digits for prices
  bool FOnlyOtklon = true;
  bool FUseHKoeff = true;
  bool PerformedVolumes = false;  // price by performed quantities
  bool FOprDefault = false;
  bool FOnlyResurs = false;
  bool InBasis = false;
  bool Rasshifredinica = false;
  double ProfitRate = 0;
  double AdminRate = 0;
  double VatRate = 0;
  std::string PrintNumber;
  std::string PrintDocumentText;
  std::string PrintTaxText;
  bool GroupedMode = false;
  bool UsesGuidelineOption = false;  // pricing method 1 with the УПС switch
  std::string MoneyFormat;           // the project options' money mask with kopecks
  // ---- switches of the document calculation ---------------------------------
  bool BuildFormulaTexts = false;  // accumulators build their formula texts
  bool AccumulateSummer = false;   // summer totals even without the summer pass
  bool ApplyVolumeShares = false;  // VolumeShares column 0 scales hand-set costs
};

}  // namespace orven
