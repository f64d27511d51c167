#pragma once
// One line of a local estimate: a position priced by a norm (a rate with its
// resources), a single resource on its own line, or a line without cost.
// It carries the position's identity and numbering, its code, name and unit,
// its volumes, prices and resources, its coefficient set and corrections, the
// amounts the cost calculation writes into it and the flags the project
// window and the calculation test. The section that holds an item owns it.
//
// Resource fields as the resource record names them: the status byte is
// ChangeType (0 in force, 1 excluded, 2 and 3 replaced, 5 to 7 further
// in-force states), the replacing code ChangedCode, the entry kind
// SourceKind, the actual quantity CustomerVolume, the 16-bit flag word
// StateFlags (bit 0: actual quantity entered) and the line key EntryId.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ids/new_id.h"
#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/rascenka/popr_collect.h"
#include "model/rascenka/show_attrib.h"
#include "model/records/array_on_write.h"
#include "model/records/h_properties.h"
#include "model/records/kv_resurs_full.h"
#include "model/records/kv_tech_report.h"
#include "model/records/region_type.h"

namespace orven {

class Parametr;
class TCollectionRasc;
class TClassifierSet;

// Position kinds (TipRasc).
inline constexpr std::uint8_t kRascNorm = 0;
inline constexpr std::uint8_t kRascMaterial = 1;
inline constexpr std::uint8_t kRascMachine = 2;
inline constexpr std::uint8_t kRascLorry = 3;
inline constexpr std::uint8_t kRascEquipment = 4;
inline constexpr std::uint8_t kRascMachine2 = 5;
inline constexpr std::uint8_t kRascSpecial = 6;
inline constexpr std::uint8_t kRascNoCost = 7;
inline constexpr std::uint8_t kRascNoCost2 = 8;
inline constexpr std::uint8_t kRascTransport = 9;
inline constexpr std::uint8_t kRascRemovedOutright = 13;

// State word bits.
inline constexpr std::int32_t kRascExcluded = 1;
inline constexpr std::int32_t kRascDeleted = 2;

// Change marks (ChangeMarks).
inline constexpr std::uint8_t kMarkResourceGap = 1;      // a resource in force of entry kind 2 or norm 0
inline constexpr std::uint8_t kMarkVolumeError = 2;      // a volume text did not evaluate
inline constexpr std::uint8_t kMarkCustomerSupply = 8;   // supplied by the customer
inline constexpr std::uint8_t kMarkIndividualNorm = 16;  // resources, prices or norms edited

// Option flags (Options); the bit values of the resource record's option word.
namespace rascopt {
inline constexpr std::uint32_t RentedMachine = 0x40;
inline constexpr std::uint32_t TransportModel = 0x100;
inline constexpr std::uint32_t ExplicitPrice = 0x200;
inline constexpr std::uint32_t GeneralContractorSupply = 0x1000;
inline constexpr std::uint32_t MainResource = 0x2000;
inline constexpr std::uint32_t OwnTransportDistance = 0x4000;
inline constexpr std::uint32_t OwnLorry = 0x8000;
inline constexpr std::uint32_t ContractorCrew = 0x10000;
}  // namespace rascopt

// Definition code that blocks resource replacement.
inline constexpr std::int32_t kDefinitionNoReplacement = 1039;

inline constexpr int kCostComponents = 9;
inline constexpr int kCostLineCount40 = 40;
inline constexpr int kDerivedAmountCount = 27;

using TCostRow = std::array<double, kCostComponents>;

// The volume formulas an evaluation takes.
struct TVolumeFormulaSet {
  bool volume = false;     // VolumeT into VolumeUser
  bool performed = false;  // VipT into VipUser
};
inline constexpr TVolumeFormulaSet kBothVolumeFormulas{.volume = true, .performed = true};

// What a reset of the act volumes clears.
struct TActVolumeReset {
  bool clearPerformed = false;  // the performed volume, its text and the resources' act data
  bool clearRemaining = false;  // the remaining volume
  int numberMode = 0;           // 1: fixed numbers dropped, 2: set to 0; other values keep them
};

// Components of a cost row (Edinica, UnitCost, UnitCostAlt, Vsego). The
// 40 cost lines are laid out as the accumulator's grid rows (nakop::GLabour
// and the other grid-row columns).
namespace costrow {
inline constexpr int Direct = 0;         // direct costs
inline constexpr int Wages = 1;          // workers' wages
inline constexpr int Machines = 2;       // machine operation
inline constexpr int DriversWages = 3;   // machine drivers' wages; an equipment line's procurement price
inline constexpr int Materials = 4;      // materials
inline constexpr int Returnable = 5;     // returnable amounts
inline constexpr int Labour = 6;         // workers' labour, man-hours
inline constexpr int DriversLabour = 7;  // machine drivers' labour
inline constexpr int Transport = 8;      // an equipment line's transport price
}  // namespace costrow
using TResourceList = std::vector<std::unique_ptr<TKvResursFull>>;

// The norm-source code (BookType) a line made from a single resource gets.
// `currentBookType` is kept when it is 29 for a material.
std::uint8_t BookTypeForResource(const TKvResursFull& resource, std::uint8_t currentBookType);

class TKvRascenka {
 public:
  TKvRascenka();
  // A line for LoadFromStream to fill: it has no FGUIDRASC and no
  // coefficient set until then; the reading clears it and gives it both when
  // the stored form has none.
  explicit TKvRascenka(TForReading);
  ~TKvRascenka();
  TKvRascenka(const TKvRascenka&) = delete;
  TKvRascenka& operator=(const TKvRascenka&) = delete;

  // ---- fields (stream tags in brackets) -------------------------------------
  std::int32_t AuxValue1 = 0;        // [11] kept for other subsystems
  std::int32_t State = 0;            // [12] kRascExcluded, kRascDeleted
  _TclShowAttrib ShowAttrib;         // [16]
  std::string FGUIDRASC;             // [22] GUID text without braces
  std::int32_t AuxValue2 = 0;        // [32]
  THProperties Coefficients;         // [3]
  std::string AuxText1;              // [35]
  std::string AuxText2;              // [36]
  TCollectionRasc* Owner = nullptr;  // the section holding the item; not owned
  std::uint8_t AuxFlag1 = 0;         // [13] 5: excluded-cost line made by a price set
  // [17] The user comments' stored run, kept as read until the comment list
  // lives here; an empty list when cleared.
  std::string CommentsStored;
  std::int32_t FUnicode = 0;         // [1] unique within the local estimate; 0 = not given
  std::int32_t FDefinition = 0;      // [1] normative definition of the overhead norms
  std::int32_t SavedDefinition = 0;  // [34]
  std::int32_t Num = 0;              // [1] running position number
  std::uint8_t BookType = 0;         // [1] norm-source code; 0 = none
  std::uint8_t VidZatrat = 0;        // [1] kind of works
  std::string LineKey;               // [15] by which a price set finds the item's own price
  std::string Name;                  // [1]
  std::string Obosnov;               // [1] norm code
  std::string ObosnovPrice;          // [1]
  std::string Size;                  // [1]
  std::string Sostav;                // [1]
  std::string AuxText4;              // [1]
  std::string AuxText5;              // [1]
  double Massa = 0;                  // [1]
  std::int32_t ClassG = 0;           // [21]
  std::int32_t NumFixed = -1;        // [27] -1 = not fixed
  std::string VarName;               // [28]
  std::string VolumeT;               // [1]
  double Volume = 0;                 // [1]
  std::string VipT;                  // [1]
  double VolumePerformed = 0;        // [1]
  double Ostatok = 0;                // [1]
  double VolumeUser = 0;             // [1]
  double VipUser = 0;                // [1]
  std::string AuxText6;              // [1]
  std::string AuxText7;              // [1]
  std::int32_t AuxValue3 = 0;        // [1]
  TCostRow Edinica{};                // [5]
  TCostRow UnitCost{};               // [5]
  TCostRow Vsego{};                  // [5]
  TCostRow UnitCostAlt{};            // not stored
  double MatV = 0;                   // [1]
  std::string MatVStr;               // [1]
  TPriceBlock Price{};               // [1] tprAll, tprOpt, tprTara, tprTr, tprZag
  _TRegionType Region;               // [19]; its code also in [1]
  // [4] Stored runs of the machine parameters and the material price
  // calculation, kept as read; none when the item has none.
  std::optional<std::string> MachineParams;
  std::optional<std::string> MaterialCalc;
  // The three return switches of the material calculation as block 33
  // carries them for a returned-material line.
  std::array<bool, 3> MaterialReturnSwitches{};
  std::unique_ptr<_TPoprCollect> Corrections;  // [4]
  // The first of the three summary quantities of the norm's summary lines
  // ("5", construction debris, t); the calculation scales it with the
  // other two and the accumulator adds it to its debris mass.
  double PriceFactor = 0;                // not stored
  std::string NumUVR;                    // [1]
  std::string Primechanie;               // [1]
  std::uint8_t ChangeMarks = 0;          // [1]
  std::uint8_t TipRasc = 0;              // [1] position kind
  std::uint8_t StorageBasis = 0;         // [6]
  std::int32_t AuxFlags = 0;             // [8] bits 0x10, 0x20: transport mode
  bool Zakladka = false;                 // [9] bookmark
  std::string DisplayCode;               // [19]
  std::string PopravkaOB;                // [20]
  std::string AuxText8;                  // [25]
  std::uint32_t Options = 0;             // [24]
  std::int32_t GruppaTr = 0;             // [23]
  TResourceList ExtraResources;          // [23] the item's own resources kept apart
  bool AuxBool1 = false;                 // [23]
  bool AuxObject = false;                // [23] presence only
  bool ShownAsReturnedMaterial = false;  // [23] material line also shown as returned material
  std::int32_t FVozvratMateriala = 0;    // [23] bit 0: returned-material line
  bool AuxBool3 = false;                 // [23]
  bool AuxBool4 = false;                 // [23]
  std::int32_t FTipGronayaPNR = 0;       // [23]
  std::int32_t AuxValue4 = 0;            // [23]
  std::int32_t FBulChange = 0;           // [23]
  std::string chgObosnov;                // [23] norm code the item replaced
  // The cost lines and their pairs are made when the calculation first
  // writes them; a line never calculated reads as zeros.
  TArrayOnWrite<TCostRow, kCostLineCount40> CostLines;                   // [23]
  TArrayOnWrite<std::array<double, 2>, kCostLineCount40> CostLinePairs;  // [23]
  std::array<double, kDerivedAmountCount> DerivedAmounts{};              // [23]
  double PensionLevy = 0;                                                // [23] preferential-pension levy
  double K1Nk = 0;                                                       // [23]
  double K2Nk = 0;                                                       // [23]
  // The other two summary quantities: norm summary lines "6" (soil
  // volume, m3) and "7" (soil mass, t), scaled with the item's quantity.
  double SoilVolume = 0;        // [23]
  double SoilMass = 0;          // [23]
  std::uint8_t AuxFlag2 = 0;    // [23]
  double SummaObTransport = 0;  // [23]
  double ObTransport = 0;       // [23]
  // The labour and wages of the item that belong to overhead group a and
  // to group b; the accumulator adds them to its overhead rows a and b.
  double GroupALabour = 0;               // [23]
  double GroupAWages = 0;                // [23]
  double GroupBLabour = 0;               // [23]
  double GroupBWages = 0;                // [23]
  double EnlargedUnitCost = 0;           // not stored
  double EnlargedTotal = 0;              // not stored
  double EnteredUnitPrice = 0;           // [37] entered in the project window
  std::int32_t EnteredPriceInForce = 0;  // [37] above 0: the price in force
  double VolumeFactor = 0;               // [23]
  _TKvTechReport TechReport;             // [23]
  // Classifier sets, set by the classifier subsystem; not stored here.
  std::unique_ptr<TClassifierSet> Classifiers;
  std::unique_ptr<TClassifierSet> Classifiers2;
  std::string SsulkaNaCherteshi;  // [29]
  std::string AuxText9;           // [31]

  // ---- life ---------------------------------------------------------------------
  // Back to an empty line with a new FGUIDRASC and NumFixed -1. Leaves
  // Options, GruppaTr, the tag-23 fields not named by the reset, CostLines,
  // CostLinePairs, K1Nk, K2Nk, VolumeFactor, the coefficient set and
  // AuxObject as they are.
  void Clear();
  // FUnicode 0 and a new FGUIDRASC (copies of documents).
  void NewIdentity();
  // The section that holds the item. With the section's coefficient set the
  // item's set takes over the section's coefficients (not the individual
  // norms), and an item with corrections has its resources rebuilt.
  void SetOwner(TCollectionRasc* section, const THProperties* sectionCoefficients = nullptr,
                int projectSwitch = 0);
  // A correction named exactly "Демонтаж".
  bool HasDemolitionCorrection() const;
  // Overhead norms back to the item's definition: `overheadMethod` is the
  // method of the general-production-cost calculation, `pricingMethod` the
  // pricing method of the calculation parameters.
  void ResetOverheadNorms(int overheadMethod, int pricingMethod);

  // ---- state ------------------------------------------------------------------
  bool IsActive() const { return (State & (kRascExcluded | kRascDeleted)) == 0; }
  bool IsIncluded() const { return (State & kRascExcluded) == 0; }
  bool IsDeleted() const { return (State & kRascDeleted) != 0; }
  void SetIncluded(bool on);
  // Sets the deleted bit and stamps the deletion date (now); off clears both.
  void SetDeleted(bool on);

  // ---- resources --------------------------------------------------------------
  int AddResource(std::unique_ptr<TKvResursFull> resource, bool markChanged);
  // Null without a resource or outside 0..count-1.
  TKvResursFull* GetResource(int index) const;
  int ResourceCount() const { return static_cast<int>(resources_.size()); }
  const TResourceList& Resources() const { return resources_; }
  int IndexOfResource(const TKvResursFull* resource) const;
  // The first resource whose code equals the text exactly; null when none.
  TKvResursFull* FindResourceByCode(std::string_view code) const;
  TKvResursFull* FindResourceByLineKey(std::string_view key) const;
  void FreeResources() { resources_.clear(); }
  // Sorts the resources into the standard resource order.
  void SortResources();

  void RemoveResource(int index, bool deleteAtOnce, bool excludeFirst);
  bool RemoveResourceObject(TKvResursFull* resource);
  bool ExcludeResources(std::string_view key, std::string_view position);
  bool IncludeResources(std::string_view key, std::string_view position);
  // Replaces the first matching resource by a copy of the template with the
  // quantity times `factor`; false for an inactive item, definition 1039 or
  // no match.
  bool ReplaceResource(std::string_view key, std::string_view position, const TKvResursFull& templ,
                       double factor);
  // The same for the given resource; returns the new resource or null.
  TKvResursFull* ReplaceResourceObject(TKvResursFull* resource, const TKvResursFull& templ, double factor);
  bool UndoReplacement(const TKvResursFull* resource);
  bool UndoReplacementAt(std::string_view key, std::string_view position);
  bool ClearActualByKey(std::string_view key);
  void KeepPricedResources();
  void KeepPricedResourcesByCode();
  // Recomputes change mark 1 (clears marks 1 and 2 first).
  void UpdateResourceMark();

  // ---- flags ------------------------------------------------------------------
  bool HasMaterialOption() const;
  void SetTransportModel(bool on) { SetOption(rascopt::TransportModel, on); }
  bool IsExplicitPrice() const { return (Options & rascopt::ExplicitPrice) != 0; }
  void SetExplicitPrice(bool on) { SetOption(rascopt::ExplicitPrice, on); }
  bool IsGeneralContractorSupply() const { return (Options & rascopt::GeneralContractorSupply) != 0; }
  void SetGeneralContractorSupply(bool on) { SetOption(rascopt::GeneralContractorSupply, on); }
  bool IsMainResource() const { return (Options & rascopt::MainResource) != 0; }
  void SetMainResource(bool on) { SetOption(rascopt::MainResource, on); }
  bool HasOwnTransportDistance() const { return (Options & rascopt::OwnTransportDistance) != 0; }
  bool UsesOwnLorry() const { return (Options & rascopt::OwnLorry) != 0; }
  bool IsMachineKind() const;
  bool GetResourceLineFlag() const;
  void SetRentedMachine(bool on);
  bool HasContractorCrew() const;
  void SetContractorCrew(bool on) { SetOption(rascopt::ContractorCrew, on); }
  bool HasPriceVariants() const;
  bool CoefficientFlag1() const { return Coefficients.HasFirstKindOn(); }
  bool CoefficientFlag2() const { return Coefficients.HasSecondKindOn(); }
  void SetCoefficientFlag1(bool on);
  void SetCoefficientFlag2(bool on) { Coefficients.SetSecondKindOn(on); }
  bool HasAuxSwitchAndSecondFlag() const { return AuxBool3 && CoefficientFlag2(); }
  void SetNumFixed(std::int32_t value) { NumFixed = value; }
  bool IsCustomerSupplied() const { return (ChangeMarks & kMarkCustomerSupply) != 0; }
  void SetCustomerSupplied(bool on) { SetMark(kMarkCustomerSupply, on); }
  bool HasIndividualNorm() const { return (ChangeMarks & kMarkIndividualNorm) != 0; }
  void SetIndividualNorm(bool on) { SetMark(kMarkIndividualNorm, on); }
  // A material or equipment line (kinds 1, 4) with bit 0 of FVozvratMateriala.
  bool IsFlaggedResourceItem() const;

  // ---- decimal counts of printed forms ----------------------------------------
  int UnitDecimalsAtLeast(int minimum) const;
  int UnitDecimals5AtLeast(int minimum) const;
  int UnitDecimalsOrNone(int minimum) const;
  int UnitDecimals5OrNone(int minimum) const;

  // ---- volumes ----------------------------------------------------------------
  // Evaluates VolumeT into VolumeUser and VipT into VipUser (those the set
  // names) with the variables (and "V" = 1); a text that does not evaluate
  // gives 0 and change mark 2. With variables, a VarName publishes
  // VolumeUser into them.
  void EvaluateVolumeFormulas(const TVolumeFormulaSet& which, Parametr* variables);
  // Act volumes; each only for an active item.
  void CarryPerformedIntoVolume(Parametr* actVariables);
  void AddPerformedToRemaining(bool fillPerformed, Parametr* actVariables);
  void ResetActVolumes(const TActVolumeReset& reset);

  // ---- stream form ------------------------------------------------------------
  // Appends the item's run of tagged blocks.
  void SaveToStream(TStream& dest) const;
  // Clears the item and reads a run to its end mark; tags it does not know
  // are skipped. The closing step (region from its legacy code when no
  // region record was read, displayed code, resource order) runs also when
  // reading fails. Throws EReadError when the run or a block is cut short or
  // a count exceeds the bytes of its block; EObjectBudgetExceeded (a read
  // error) when the resources and corrections it makes pass the read's
  // memory budget (model/rascenka/object_budget.h; without one installed,
  // a budget for the bytes left in `source`); EInvalid when a correction
  // formula holds a value that is no number.
  void LoadFromStream(TStream& source, int flag = 0);

 private:
  // The stream form (kv_rascenka_fields.h) reads the resource list in place.
  friend struct TKvRascenkaFields;

  void SetOption(std::uint32_t bit, bool on) { Options = on ? (Options | bit) : (Options & ~bit); }
  void SetMark(std::uint8_t bit, bool on) {
    ChangeMarks = static_cast<std::uint8_t>(on ? (ChangeMarks | bit) : (ChangeMarks & ~bit));
  }
  bool Matches(const TKvResursFull& r, int index, std::string_view key, std::string_view position) const;
  TKvResursFull* ReplaceAt(int index, const TKvResursFull& templ, double factor);
  void KeepPriced(bool byCodeOnly);
  void ResetActData();
  // Clear without touching FGUIDRASC.
  void ClearFields();
  void LoadBlock(std::int16_t tag, TMemoryView& b, bool& regionRead, bool& guidRead);
  void FinishLoading(bool regionRead);

  TResourceList resources_;
};

}  // namespace orven
