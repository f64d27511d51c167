// Rate items: life, state, resources, flags, decimal counts and act volumes.

#include "model/rascenka/kv_rascenka.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/expr/evaluate_formula.h"
#include "core/expr/parametr.h"
#include "core/ids/new_id.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/rascenka/rascenka_services.h"
#include "model/services/classifiers.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

namespace {

// The stored run of an empty comment list: block 1 with the count 0.
const std::string& EmptyCommentsRun() {
  static const std::string run("\x01\x00\x04\x00\x00\x00\x00\x00\x00\x00\xFF\xFF", 12);
  return run;
}

bool IsInForce(std::uint8_t status) { return status == 0 || (status >= 5 && status <= 7); }

// Digits after the point of a unit amount under "#0.#######"; -1 when the
// text has no point (a whole number).
int ShownDecimals(double value) {
  const std::string text = FormatFloatPoint("#0.#######", value);
  const std::size_t point = text.find('.');
  if (point == std::string::npos) return -1;
  return static_cast<int>(text.size() - point - 1);
}

bool IsRestorationCollection(std::string code) {
  if (code.starts_with("КВ")) code.erase(0, std::string_view("К").size());
  if (!code.starts_with("В")) return false;
  const std::string rest = code.substr(std::string_view("В").size());
  if (rest.empty() || rest.size() > 2 || !IsDigitsOnly(rest) || rest[0] == '0') return false;
  const int n = std::stoi(rest);
  return n >= 1 && n <= 30;
}

}  // namespace

std::uint8_t BookTypeForResource(const TKvResursFull& resource, std::uint8_t currentBookType) {
  if (resource.NoCatalogPrice) return 31;
  switch (resource.TipR) {
    case 0:
    case 12:
      return 1;
    case 1:
      return currentBookType == 29 ? 29 : 11;
    case 2:
    case 5:
      return resource.Obosnov.starts_with("КБМ") ? 23 : 21;
    case 3:
    case 9:
      return 30;
    case 4:
      return 20;
    case 11:
      return 27;
    default:
      return 1;
  }
}

TKvRascenka::TKvRascenka() { Clear(); }

// LoadFromStream clears the fields before it reads.
TKvRascenka::TKvRascenka(TForReading) : Coefficients(kForReading) {}

TKvRascenka::~TKvRascenka() = default;

void TKvRascenka::Clear() {
  ClearFields();
  GetNewId(FGUIDRASC);
}

void TKvRascenka::ClearFields() {
  EnteredUnitPrice = 0;
  EnteredPriceInForce = 0;
  EnlargedUnitCost = 0;
  EnlargedTotal = 0;
  AuxText1.clear();
  AuxText2.clear();
  AuxValue2 = 0;
  NumFixed = -1;
  PopravkaOB.clear();
  AuxText8.clear();
  DisplayCode.clear();
  Region.Clear();
  CommentsStored = EmptyCommentsRun();
  State = 0;
  Zakladka = false;
  AuxValue1 = 0;
  FUnicode = 0;
  FDefinition = 0;
  SavedDefinition = 0;
  Num = 0;
  BookType = 0;
  StorageBasis = 0;
  AuxFlags = 0;
  VidZatrat = 0;
  AuxFlag1 = 0;
  Name.clear();
  Obosnov.clear();
  ObosnovPrice.clear();
  Size.clear();
  Sostav.clear();
  AuxText4.clear();
  AuxText5.clear();
  Massa = 0;
  ClassG = 0;
  VolumeT.clear();
  Volume = 0;
  VipT.clear();
  VolumePerformed = 0;
  Ostatok = 0;
  VolumeUser = 0;
  VipUser = 0;
  AuxText6.clear();
  AuxText7.clear();
  AuxValue3 = 0;
  Edinica.fill(0);
  UnitCost.fill(0);
  Vsego.fill(0);
  UnitCostAlt.fill(0);
  MatV = 0;
  MatVStr.clear();
  Price.fill(0);
  MachineParams.reset();
  MaterialCalc.reset();
  MaterialReturnSwitches.fill(false);
  Corrections.reset();
  PriceFactor = 0;
  NumUVR.clear();
  VarName.clear();
  Primechanie.clear();
  SsulkaNaCherteshi.clear();
  ChangeMarks = 0;
  TipRasc = 0;
  FreeResources();
  LineKey.clear();
  ShowAttrib.Clear();
  ExtraResources.clear();
  TechReport.Clear();
  DerivedAmounts.fill(0);
  PensionLevy = 0;
  AuxBool1 = false;
  AuxText9.clear();
}

void TKvRascenka::NewIdentity() {
  FUnicode = 0;
  FGUIDRASC = GetNewId();
}

void TKvRascenka::SetOwner(TCollectionRasc* section, const THProperties* sectionCoefficients,
                           int projectSwitch) {
  Owner = section;
  if (sectionCoefficients == nullptr) return;
  Coefficients.AssignFrom(*sectionCoefficients, false);
  if (Corrections) RascenkaServices().BuildResources(*this, projectSwitch);
}

bool TKvRascenka::HasDemolitionCorrection() const { return Corrections && Corrections->HasNamed("Демонтаж"); }

void TKvRascenka::ResetOverheadNorms(int overheadMethod, int pricingMethod) {
  if (overheadMethod != 2 && overheadMethod != 3 && overheadMethod != 102 && overheadMethod != 103) {
    for (int n : {37, 38}) {
      const TParamKoefItem& now = std::as_const(Coefficients).Item(n);
      if (now.Value == 0 && !std::signbit(now.Value) && now.ValueText.empty() && !now.Changed) continue;
      TParamKoefItem& item = Coefficients.Item(n);
      item.Value = 0;
      item.ValueText.clear();
      item.Changed = false;
    }
  }
  TRascenkaServices& services = RascenkaServices();
  const std::string collection = services.NormCollectionCode(*this);
  if (IsRestorationCollection(collection)) services.SetRepairWorkNorms(*this, collection, pricingMethod);
  if (FDefinition >= 1001 && FDefinition <= 1031) FDefinition = SavedDefinition;
  SavedDefinition = 0;
  services.CalcOverheadNorms(*this);
}

// ---- state ----------------------------------------------------------------------

void TKvRascenka::SetIncluded(bool on) { State = on ? (State & ~kRascExcluded) : (State | kRascExcluded); }

void TKvRascenka::SetDeleted(bool on) {
  if (on) {
    State |= kRascDeleted;
    ShowAttrib.DateOfDeleted = Now();
  } else {
    State &= ~kRascDeleted;
    ShowAttrib.DateOfDeleted = 0;
  }
}

// ---- resources ------------------------------------------------------------------

int TKvRascenka::AddResource(std::unique_ptr<TKvResursFull> resource, bool markChanged) {
  resources_.push_back(std::move(resource));
  if (markChanged) SetIndividualNorm(true);
  return ResourceCount() - 1;
}

TKvResursFull* TKvRascenka::GetResource(int index) const {
  if (index < 0 || index >= ResourceCount()) return nullptr;
  return resources_[static_cast<std::size_t>(index)].get();
}

int TKvRascenka::IndexOfResource(const TKvResursFull* resource) const {
  for (int i = 0; i < ResourceCount(); ++i) {
    if (resources_[static_cast<std::size_t>(i)].get() == resource) return i;
  }
  return -1;
}

TKvResursFull* TKvRascenka::FindResourceByCode(std::string_view code) const {
  for (const auto& r : resources_) {
    if (r->Obosnov == code) return r.get();
  }
  return nullptr;
}

TKvResursFull* TKvRascenka::FindResourceByLineKey(std::string_view key) const {
  for (const auto& r : resources_) {
    if (r->EntryId == key) return r.get();
  }
  return nullptr;
}

void TKvRascenka::SortResources() {
  const TRascenkaServices& services = RascenkaServices();
  std::stable_sort(resources_.begin(), resources_.end(),
                   [&services](const auto& a, const auto& b) { return services.ResourceBefore(*a, *b); });
}

void TKvRascenka::RemoveResource(int index, bool deleteAtOnce, bool excludeFirst) {
  if (!IsActive() || index < 0 || index >= ResourceCount()) return;
  const auto at = resources_.begin() + index;
  if (deleteAtOnce && !excludeFirst) {
    resources_.erase(at);
    SetIndividualNorm(true);
    return;
  }
  TKvResursFull& r = **at;
  if (r.ChangeType == 1 || IsEmptyOrControl(r.Obosnov)) {
    resources_.erase(at);
  } else {
    r.ChangeType = 1;
    SetIndividualNorm(true);
  }
}

bool TKvRascenka::RemoveResourceObject(TKvResursFull* resource) {
  if (!IsActive()) return false;
  const int index = IndexOfResource(resource);
  if (index < 0) return false;
  const int before = ResourceCount();
  RemoveResource(index, /*deleteAtOnce=*/false, /*excludeFirst=*/false);
  return ResourceCount() < before;
}

bool TKvRascenka::Matches(const TKvResursFull& r, int index, std::string_view key,
                          std::string_view position) const {
  if (position != "-1" && !position.empty()) {
    return r.EntryId == key || (r.Obosnov == key && std::to_string(index) == position);
  }
  return r.EntryId == key || r.Obosnov == key;
}

bool TKvRascenka::ExcludeResources(std::string_view key, std::string_view position) {
  if (!IsActive()) return false;
  bool any = false;
  for (int i = 0; i < ResourceCount(); ++i) {
    TKvResursFull& r = *resources_[static_cast<std::size_t>(i)];
    if (!Matches(r, i, key, position)) continue;
    r.ChangeType = 1;
    any = true;
  }
  if (any) SetIndividualNorm(true);
  return any;
}

bool TKvRascenka::IncludeResources(std::string_view key, std::string_view position) {
  if (!IsActive()) return false;
  bool any = false;
  for (int i = 0; i < ResourceCount(); ++i) {
    TKvResursFull& r = *resources_[static_cast<std::size_t>(i)];
    if (!Matches(r, i, key, position)) continue;
    r.ChangeType = 0;
    any = true;
  }
  if (any) SetIndividualNorm(true);
  return any;
}

TKvResursFull* TKvRascenka::ReplaceAt(int index, const TKvResursFull& templ, double factor) {
  TKvResursFull& old = *resources_[static_cast<std::size_t>(index)];
  const double quantity = RoundToDecimals(9, old.Norma * factor);
  old.ChangeType = 2;
  auto made = std::make_unique<TKvResursFull>();
  made->AssignPrices(templ, {.keepChange = true, .withBuildUp = true});
  made->Norma = quantity;
  made->StateFlags = static_cast<std::uint16_t>(made->StateFlags & ~1u);
  made->CustomerVolume = 0;
  made->ChangedCode = old.Obosnov;
  made->SourceKind = 1;
  TKvResursFull* result = made.get();
  AddResource(std::move(made), true);
  return result;
}

bool TKvRascenka::ReplaceResource(std::string_view key, std::string_view position, const TKvResursFull& templ,
                                  double factor) {
  if (!IsActive() || FDefinition == kDefinitionNoReplacement) return false;
  bool replaced = false;
  for (int i = 0; i < ResourceCount(); ++i) {
    if (!Matches(*resources_[static_cast<std::size_t>(i)], i, key, position)) continue;
    ReplaceAt(i, templ, factor);
    replaced = true;
    break;
  }
  if (replaced) SetIndividualNorm(true);
  UpdateResourceMark();
  return replaced;
}

TKvResursFull* TKvRascenka::ReplaceResourceObject(TKvResursFull* resource, const TKvResursFull& templ,
                                                  double factor) {
  if (!IsActive() || FDefinition == kDefinitionNoReplacement) return nullptr;
  const int index = IndexOfResource(resource);
  TKvResursFull* made = index >= 0 ? ReplaceAt(index, templ, factor) : nullptr;
  if (made != nullptr) SetIndividualNorm(true);
  UpdateResourceMark();
  return made;
}

bool TKvRascenka::UndoReplacement(const TKvResursFull* resource) {
  if (!IsActive() || resource == nullptr) return false;
  const std::string key = resource->EntryId;
  TKvResursFull* found = FindResourceByLineKey(key);
  if (found == nullptr) return false;
  if (found->ChangeType == 2 || found->ChangeType == 3) {
    // The resource itself is never its own replacement, whatever its
    // replacing code says: removing it would leave nothing to restore.
    for (int i = 0; i < ResourceCount(); ++i) {
      const TKvResursFull* r = resources_[static_cast<std::size_t>(i)].get();
      if (r != found && r->ChangedCode == found->Obosnov) {
        RemoveResource(i, /*deleteAtOnce=*/true, /*excludeFirst=*/false);
        break;
      }
    }
  }
  found->ChangeType = 0;
  SetIndividualNorm(true);
  return true;
}

bool TKvRascenka::UndoReplacementAt(std::string_view key, std::string_view position) {
  if (!IsActive()) return false;
  for (int i = 0; i < ResourceCount(); ++i) {
    const TKvResursFull* r = resources_[static_cast<std::size_t>(i)].get();
    if (Matches(*r, i, key, position)) return UndoReplacement(r);
  }
  return false;
}

bool TKvRascenka::ClearActualByKey(std::string_view key) {
  if (!IsActive()) return false;
  bool any = false;
  for (const auto& r : resources_) {
    if ((r->StateFlags & 1u) == 0 || r->EntryId != key) continue;
    r->CustomerVolume = 0;
    r->StateFlags = static_cast<std::uint16_t>(r->StateFlags & ~1u);
    any = true;
  }
  return any;
}

void TKvRascenka::KeepPriced(bool byCodeOnly) {
  for (const auto& r : resources_) {
    const bool priced = IsInForce(r->ChangeType) &&
                        (r->SourceKind == 0 || r->SourceKind == 1 || r->SourceKind == 4) &&
                        std::fabs(r->Norma) > 1e-10;
    if (!priced) r->ChangeType = 1;
  }
  for (const auto& first : resources_) {
    if (!IsInForce(first->ChangeType)) continue;
    for (const auto& other : resources_) {
      if (other == first || !IsInForce(other->ChangeType)) continue;
      const bool sameKey = !byCodeOnly && !first->EntryId.empty() && other->EntryId == first->EntryId;
      if (!sameKey && other->Obosnov != first->Obosnov) continue;
      first->Norma += other->Norma;
      other->ChangeType = 1;
    }
  }
}

void TKvRascenka::KeepPricedResources() { KeepPriced(false); }

void TKvRascenka::KeepPricedResourcesByCode() { KeepPriced(true); }

void TKvRascenka::UpdateResourceMark() {
  ChangeMarks = static_cast<std::uint8_t>(ChangeMarks & ~(kMarkResourceGap | kMarkVolumeError));
  for (const auto& r : resources_) {
    if (r->ChangeType == 0 && (r->SourceKind == 2 || r->Norma == 0)) {
      ChangeMarks = static_cast<std::uint8_t>(ChangeMarks | kMarkResourceGap);
      return;
    }
  }
}

// ---- flags ----------------------------------------------------------------------

bool TKvRascenka::HasMaterialOption() const {
  return (Options & rascopt::TransportModel) != 0 && MaterialCalc.has_value() &&
         RascenkaServices().MaterialHasTransportModel(*this);
}

bool TKvRascenka::IsMachineKind() const {
  return TipRasc == kRascMachine || TipRasc == kRascLorry || TipRasc == kRascMachine2;
}

bool TKvRascenka::GetResourceLineFlag() const {
  return IsMachineKind() && (Options & rascopt::RentedMachine) != 0;
}

void TKvRascenka::SetRentedMachine(bool on) {
  if (IsMachineKind()) SetOption(rascopt::RentedMachine, on);
}

bool TKvRascenka::HasContractorCrew() const {
  if (!IsCustomerSupplied()) return true;
  return IsMachineKind() && (Options & rascopt::ContractorCrew) != 0;
}

bool TKvRascenka::HasPriceVariants() const {
  return MaterialCalc.has_value() && RascenkaServices().MaterialHasPriceVariants(*this);
}

void TKvRascenka::SetCoefficientFlag1(bool on) {
  if (on && (TipRasc == kRascLorry || TipRasc == kRascTransport)) return;
  Coefficients.SetFirstKindOn(on);
}

bool TKvRascenka::IsFlaggedResourceItem() const {
  return (TipRasc == kRascMaterial || TipRasc == kRascEquipment) && (FVozvratMateriala & 1) != 0;
}

// ---- decimal counts -------------------------------------------------------------

int TKvRascenka::UnitDecimalsAtLeast(int minimum) const {
  if (TipRasc != kRascMaterial && TipRasc != kRascEquipment) return minimum;
  return std::max(std::max(ShownDecimals(Edinica[4]), 0), minimum);
}

int TKvRascenka::UnitDecimals5AtLeast(int minimum) const {
  return std::max(std::max(ShownDecimals(Edinica[5]), 0), minimum);
}

int TKvRascenka::UnitDecimalsOrNone(int minimum) const {
  if (TipRasc != kRascMaterial && TipRasc != kRascEquipment) return -1;
  const int shown = ShownDecimals(Edinica[4]);
  return shown < minimum ? -1 : shown;
}

int TKvRascenka::UnitDecimals5OrNone(int minimum) const {
  const int shown = ShownDecimals(Edinica[5]);
  return shown < minimum ? -1 : shown;
}

// ---- volumes --------------------------------------------------------------------

void TKvRascenka::EvaluateVolumeFormulas(const TVolumeFormulaSet& which, Parametr* variables) {
  auto evaluate = [this, variables](const std::string& text, double& target) {
    if (TrimText(text).empty()) return;
    Parametr table;
    if (variables != nullptr && variables->Count() > 0) table.Assign(*variables);
    table.SetValue("V", 1);
    double value = 0;
    std::string error;
    bool plain = false;
    if (EvaluateFormula(text, table, value, error, plain)) {
      target = value;
    } else {
      target = 0;
      SetMark(kMarkVolumeError, true);
    }
  };
  if (which.volume) {
    evaluate(VolumeT, VolumeUser);
    if (!VarName.empty() && variables != nullptr) variables->SetValue(VarName, VolumeUser);
  }
  if (which.performed) evaluate(VipT, VipUser);
}

void TKvRascenka::ResetActData() {
  for (const auto& r : resources_) {
    r->CustomerVolume = 0;
    r->StateFlags = 0;
  }
}

void TKvRascenka::CarryPerformedIntoVolume(Parametr* actVariables) {
  if (!IsActive()) return;
  ResetActData();
  EvaluateVolumeFormulas(kBothVolumeFormulas, actVariables);
  VolumeUser = Ostatok + VipUser;
  VolumeT.clear();
  VipUser = 0;
  VipT.clear();
  EvaluateVolumeFormulas(kBothVolumeFormulas, actVariables);
  if (std::fabs(VolumeUser) < 1e-8) SetDeleted(true);
}

void TKvRascenka::AddPerformedToRemaining(bool fillPerformed, Parametr* actVariables) {
  if (!IsActive()) return;
  ResetActData();
  EvaluateVolumeFormulas(kBothVolumeFormulas, actVariables);
  Ostatok += VipUser;
  if (!fillPerformed) {
    VipT.clear();
    VipUser = 0;
  } else if (Ostatok == 0) {
    VipT = VolumeT;
    VipUser = VolumeUser;
  } else {
    VipT.clear();
    VipUser = LimitRemainder(false, VolumeUser, Ostatok, 1.0);
  }
}

void TKvRascenka::ResetActVolumes(const TActVolumeReset& reset) {
  if (!IsActive()) return;
  if (reset.clearPerformed) {
    ResetActData();
    VipUser = 0;
    VipT.clear();
  }
  if (reset.clearRemaining) Ostatok = 0;
  if (reset.numberMode == 1) {
    NumFixed = -1;
  } else if (reset.numberMode == 2) {
    NumFixed = 0;
  }
}

}  // namespace orven
