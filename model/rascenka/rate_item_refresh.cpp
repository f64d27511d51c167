#include "model/rascenka/rate_item_refresh.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_services.h"
#include "model/records/calck_material.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

namespace {

constexpr std::uint8_t kResourceMaterial = 1;
constexpr std::uint8_t kResourceTransport = 3;
constexpr std::uint8_t kResourceEquipment = 4;
constexpr std::uint8_t kBookOwnMaterial = 11;
constexpr std::uint8_t kBookMaterial = 1;
constexpr std::uint8_t kWorksNonMountedEquipment = 8;

// The resource's material calculation as the item stores it: a resource's
// empty run stands for a cleared calculation, which the item writes whole.
std::optional<std::string> MaterialRunOf(const TKvResursFull& r) {
  if (!r.HasMaterial) return std::nullopt;
  if (!r.MaterialStored.empty()) return std::string(r.MaterialStored);
  TMemoryStream out;
  TCalckMaterial().SaveToStream(out);
  return out.ToString();
}

// A resource in force without quantity or of entry kind 2 leaves a gap the
// item shows.
bool LeavesGap(const TKvResursFull& r) { return r.SourceKind == 2 || (r.Norma == 0 && r.ChangeType == 0); }

bool MaterialIsNonMounted(const TKvResursFull& r) {
  if (!r.HasMaterial || r.MaterialStored.empty()) return false;
  try {
    return MaterialOf(r).NonMounted;
  } catch (const EReadError&) {
    // A calculation that does not read says nothing of the equipment: the
    // kind of works stays; the run itself is carried over unchanged.
    return false;
  }
}

// The settings a refresh never takes from elsewhere: loading, container,
// the customer-supply and VAT switches, both formulas and the own distance.
void KeepOwnTransportSettings(TCalckMaterial& to, const TCalckMaterial& own) {
  to.chLoad = own.chLoad;
  to.chTara = own.chTara;
  to.chCustZgh = own.chCustZgh;
  to.chCustTr = own.chCustTr;
  to.chCustOpt = own.chCustOpt;
  to.VatFreeZag = own.VatFreeZag;
  to.VatFreeOpt = own.VatFreeOpt;
  to.VatFreeTr = own.VatFreeTr;
  to.VatReduced = own.VatReduced;
  to.Calc1 = own.Calc1;
  to.Calc2 = own.Calc2;
  to.LocDist = own.LocDist;
}

std::string StoredMaterial(const TCalckMaterial& calc) {
  TMemoryStream out;
  calc.SaveToStream(out);
  return out.ToString();
}

// What the two operations share; `update` marks UpdateFromResource.
void FillFromResource(TKvRascenka& item, const TKvResursFull& r, bool update) {
  item.ShowAttrib.FTextColor = r.FTextColor;
  item.ShowAttrib.FBackColor = r.FBackColor;
  if (!update || !r.Note.empty()) item.PopravkaOB = std::string(r.Note);
  if (!update || !r.Note2.empty()) item.AuxText8 = std::string(r.Note2);
  if (!update) item.Obosnov = std::string(r.Obosnov);
  if (!update || !r.Name.empty()) item.Name = std::string(r.Name);
  if (!update || !r.Size.empty()) item.Size = std::string(r.Size);
  item.LineKey.clear();
  if (item.TipRasc != kRascSpecial) item.TipRasc = r.TipR;
  item.Price = r.PriceR;
  if (item.TipRasc == kRascSpecial && r.TipR == kResourceEquipment)
    item.Edinica[costrow::Materials] = r.PriceR[tprOpt];
  item.SetCustomerSupplied(r.Customer);
  item.Region = r.Region;
  item.Massa = r.Massa;
  item.StorageBasis = r.GetStorageCostBasis() ? 1 : 0;
  item.GruppaTr = r.GruppaTr;
  item.SetIndividualNorm(r.IsIndividualPrice() && !r.NoCatalogPrice);
  if (update)
    item.BookType = r.TipR == kResourceMaterial && !r.NoCatalogPrice ? kBookOwnMaterial
                                                                     : BookTypeForResource(r, item.BookType);
  else
    item.BookType = BookTypeForResource(r, item.BookType);
  if (!update && r.TipR == kResourceTransport) {
    if (r.TransportText == "*")
      item.FDefinition = kAnyVehicleFreightDefinition;
    else
      item.Sostav = std::string(r.TransportText);
    item.Primechanie = TrimText(std::string(r.Note));
  }
  item.MachineParams =
      r.ParamMashStored ? std::optional<std::string>(std::string(*r.ParamMashStored)) : std::nullopt;
  item.MaterialCalc = MaterialRunOf(r);
  if (MaterialIsNonMounted(r)) item.VidZatrat = kWorksNonMountedEquipment;
  item.Options = r.Options;
  item.DisplayCode = RascenkaServices().DisplayCode(item);
}

}  // namespace

void AssignFromResource(TKvRascenka& item, const TKvResursFull& resource) {
  FillFromResource(item, resource, false);
}

void UpdateFromResource(TKvRascenka& item, const TKvResursFull& resource) {
  FillFromResource(item, resource, true);
}

void CopyCalcPartsFrom(TKvRascenka& item, const TKvRascenka& s, bool keepOwnCorrections) {
  if (&item == &s) return;
  item.FreeResources();
  if (!keepOwnCorrections) {
    item.PopravkaOB = s.PopravkaOB;
    item.AuxText8 = s.AuxText8;
    item.Corrections = s.Corrections ? std::make_unique<_TPoprCollect>(*s.Corrections) : nullptr;
  }
  item.Obosnov = s.Obosnov;
  item.ObosnovPrice = s.ObosnovPrice;
  item.AuxText4 = s.AuxText4;
  item.AuxText5 = s.AuxText5;
  item.Name = s.Name;
  item.Size = s.Size;
  item.Sostav = s.Sostav;
  item.AuxText6 = s.AuxText6;
  item.AuxText7 = s.AuxText7;
  item.FDefinition = s.FDefinition;
  item.VidZatrat = s.VidZatrat;
  item.Options = s.Options;
  item.LineKey = s.LineKey;
  item.ChangeMarks = s.ChangeMarks;
  item.AuxFlags = s.AuxFlags;
  item.BookType = s.BookType;
  item.Massa = s.Massa;
  item.ClassG = s.ClassG;
  item.MatVStr = s.MatVStr;
  item.MatV = s.MatV;
  item.StorageBasis = s.StorageBasis;
  item.VolumeT = s.VolumeT;
  item.VipT = s.VipT;
  item.VolumeUser = s.VolumeUser;
  item.VipUser = s.VipUser;
  item.Volume = s.Volume;
  item.VolumePerformed = s.VolumePerformed;
  item.Ostatok = 0;
  item.Price = s.Price;
  item.TipRasc = s.TipRasc;
  item.Region = s.Region;
  item.Edinica = s.Edinica;
  item.UnitCost = s.UnitCost;
  item.UnitCostAlt = s.UnitCostAlt;
  item.Vsego = s.Vsego;
  item.MachineParams = s.MachineParams;
  item.MaterialCalc = s.MaterialCalc;
  item.MaterialReturnSwitches = s.MaterialReturnSwitches;
  item.PriceFactor = s.PriceFactor;
  item.SoilVolume = s.SoilVolume;
  item.SoilMass = s.SoilMass;
  item.NumUVR = s.NumUVR;
  item.Primechanie = s.Primechanie;
  item.SsulkaNaCherteshi = s.SsulkaNaCherteshi;
  bool gap = false;
  for (const auto& r : s.Resources()) {
    gap = gap || LeavesGap(*r);
    item.AddResource(std::make_unique<TKvResursFull>(*r), false);
  }
  if (gap) item.ChangeMarks |= kMarkResourceGap;
  item.ShowAttrib = s.ShowAttrib;
  item.DisplayCode = s.DisplayCode;
  item.FVozvratMateriala = s.FVozvratMateriala;
  item.ShownAsReturnedMaterial = s.ShownAsReturnedMaterial;
  item.FTipGronayaPNR = s.FTipGronayaPNR;
  item.FBulChange = s.FBulChange;
  item.chgObosnov = s.chgObosnov;
  item.GruppaTr = s.GruppaTr;
  item.CostLines = s.CostLines;
  item.CostLinePairs = s.CostLinePairs;
  item.DerivedAmounts = s.DerivedAmounts;
  item.K1Nk = s.K1Nk;
  item.K2Nk = s.K2Nk;
  item.PensionLevy = s.PensionLevy;
  item.SummaObTransport = s.SummaObTransport;
  item.ObTransport = s.ObTransport;
  item.GroupALabour = s.GroupALabour;
  item.GroupAWages = s.GroupAWages;
  item.GroupBLabour = s.GroupBLabour;
  item.GroupBWages = s.GroupBWages;
  item.VolumeFactor = s.VolumeFactor;
  item.TechReport.Clear();
  item.ExtraResources.clear();
  for (const auto& r : s.ExtraResources) item.ExtraResources.push_back(std::make_unique<TKvResursFull>(*r));
}

namespace {

bool KindInSet(unsigned kinds, std::uint8_t kind) {
  return kinds == 0 || (kind < 32 && (kinds & (1u << kind)) != 0);
}

// UpdateResourcePricesFrom; `skipOwnPriced` leaves alone the item's
// resources that carry their own price record.
int TakeResourcePrices(TKvRascenka& item, const TKvRascenka& source, unsigned kinds, bool skipOwnPriced) {
  int updated = 0;
  for (const auto& from : source.Resources()) {
    const std::string code = from->GetBaseCode();
    for (int i = 0; i < item.ResourceCount(); ++i) {
      TKvResursFull& to = *item.GetResource(i);
      if (kinds != 0 && (to.TipR >= 32 || (kinds & (1u << to.TipR)) == 0)) continue;
      if (to.GetBaseCode() != code) continue;
      if (skipOwnPriced && to.IsWithoutCatalogPrice()) break;
      std::optional<TCalckMaterial> merged;
      if (from->HasMaterial) {
        try {
          const TCalckMaterial own = MaterialOf(to);
          merged = MaterialOf(*from);
          KeepOwnTransportSettings(*merged, own);
        } catch (const EReadError&) {
          // Prices taken over a calculation that does not read would lose
          // the resource's own settings: this one keeps what it has.
          break;
        }
      }
      to.PriceR = from->PriceR;
      to.PriceC = from->PriceC;
      to.SetRegion(from->Region);
      to.ParamMashStored = from->ParamMashStored;
      if (merged) {
        StoreMaterial(to, *merged);
      } else {
        to.HasMaterial = false;
        to.MaterialStored.clear();
      }
      ++updated;
      break;
    }
  }
  return updated;
}

// The copy takes the remembered resource's calculation settings; a
// calculation that does not read on either side stays the copy's.
void RestoreOwnSettings(TKvResursFull& copy, const TKvResursFull& own) {
  if (!copy.HasMaterial || !own.HasMaterial) return;
  try {
    TCalckMaterial merged = MaterialOf(copy);
    KeepOwnTransportSettings(merged, MaterialOf(own));
    StoreMaterial(copy, merged);
  } catch (const EReadError&) {
  }
  copy.SetOwnDistance(own.HasOwnDistance());
}

// A region of a user catalog without a catalog number is not taken over.
bool RegionIsTaken(const _TRegionType& region) {
  return !(region.IsUserCatalog() && (region.FRegion == 0 || region.FRegion % 100000 == 0));
}

}  // namespace

std::string WithoutTaggedNotes(const std::string& text) {
  std::string out;
  int depth = 0;
  for (const char c : text) {
    if (c == '<') {
      ++depth;
    } else if (c == '>' && depth > 0) {
      --depth;
    } else if (depth == 0) {
      out += c;
    }
  }
  return TrimText(out);
}

namespace {

std::string WithoutAngleBrackets(const std::string& text) {
  std::string out;
  for (const char c : text)
    if (c != '<' && c != '>') out += c;
  return out;
}

void MarkGap(TKvRascenka& item) {
  bool gap = false;
  for (const auto& r : item.Resources()) gap = gap || LeavesGap(*r);
  item.ChangeMarks = static_cast<std::uint8_t>(gap ? (item.ChangeMarks | kMarkResourceGap)
                                                   : (item.ChangeMarks & ~kMarkResourceGap));
}

void ReplaceResources(TKvRascenka& item, const TKvRascenka& s) {
  // Customer-supplied resources are remembered by code with their own
  // settings; the others go.
  std::map<std::string, std::unique_ptr<TKvResursFull>> customer;
  for (const auto& r : item.Resources())
    if (r->IsCustomerSupplied())
      customer.try_emplace(std::string(r->Obosnov), std::make_unique<TKvResursFull>(*r));
  item.FreeResources();
  item.Obosnov = s.Obosnov;
  item.ObosnovPrice = s.ObosnovPrice;
  item.AuxText4 = s.AuxText4;
  item.AuxText8 = s.AuxText8;
  if (item.Region.IsUserCatalog()) {
    const std::string added = WithoutAngleBrackets(s.PopravkaOB);
    if (item.PopravkaOB.find(added) == std::string::npos) item.PopravkaOB += added;
  } else {
    item.PopravkaOB = WithoutTaggedNotes(item.PopravkaOB);
  }
  item.Name = s.Name;
  item.Size = s.Size;
  item.Sostav = s.Sostav;
  item.AuxText5 = s.AuxText5;
  item.FDefinition = s.FDefinition;
  item.VidZatrat = s.VidZatrat;
  item.LineKey = s.LineKey;
  item.BookType = s.BookType;
  item.Massa = s.Massa;
  item.ClassG = s.ClassG;
  item.StorageBasis = s.StorageBasis;
  item.TipRasc = s.TipRasc;
  item.PriceFactor = s.PriceFactor;
  item.SoilVolume = s.SoilVolume;
  item.SoilMass = s.SoilMass;
  item.NumUVR = s.NumUVR;
  for (const auto& r : s.Resources()) {
    auto copy = std::make_unique<TKvResursFull>(*r);
    if (const auto kept = customer.find(std::string(r->Obosnov)); kept != customer.end()) {
      copy->Customer = true;
      RestoreOwnSettings(*copy, *kept->second);
    }
    item.AddResource(std::move(copy), false);
  }
  MarkGap(item);
  item.DisplayCode = RascenkaServices().DisplayCode(item);
  item.GruppaTr = s.GruppaTr;
  item.DerivedAmounts = s.DerivedAmounts;
  item.K1Nk = s.K1Nk;
  item.K2Nk = s.K2Nk;
  item.ExtraResources.clear();
  item.SetIndividualNorm(false);
  if (RegionIsTaken(s.Region)) item.Region = s.Region;
  if (item.TipRasc == kRascMachine) {
    item.SetRentedMachine(false);
    if (item.MachineParams && RateItemRefreshServices().LeaveRentMode)
      RateItemRefreshServices().LeaveRentMode(*item.MachineParams);
  }
}

// The source's material calculation with the item's own transport
// settings; the item's transport model stays when `keepModel`. None when
// the source has none; the item's own when either does not read.
std::optional<std::string> MergedMaterial(const TKvRascenka& item, const TKvRascenka& s, bool keepModel) {
  if (!s.MaterialCalc) return std::nullopt;
  if (!item.MaterialCalc) return s.MaterialCalc;
  TCalckMaterial own;
  TCalckMaterial theirs;
  try {
    TMemoryStream a(*item.MaterialCalc);
    own.LoadFromStream(a);
    TMemoryStream b(*s.MaterialCalc);
    theirs.LoadFromStream(b);
  } catch (const EReadError&) {
    return item.MaterialCalc;
  }
  KeepOwnTransportSettings(theirs, own);
  if (keepModel) theirs.TransportStored = own.TransportStored;
  return StoredMaterial(theirs);
}

bool HadTransportModel(const TKvRascenka& item) {
  if (!item.MaterialCalc) return false;
  try {
    TCalckMaterial own;
    TMemoryStream a(*item.MaterialCalc);
    own.LoadFromStream(a);
    return own.TransportStored.has_value();
  } catch (const EReadError&) {
    return false;
  }
}

bool LeftOut(const TKvRascenka& item, const TUpdateChoices& choices) {
  if (choices.transport || choices.kinds == 0) return false;
  const unsigned kinds = choices.kinds & ~kRefreshUserCatalogs;
  if (item.TipRasc < 13 && (kinds & (1u << item.TipRasc)) != 0) return false;
  return !((choices.kinds & kRefreshUserCatalogs) != 0 && item.Region.IsUserCatalog());
}

}  // namespace

int UpdateResourcePricesFrom(TKvRascenka& item, const TKvRascenka& source, unsigned kinds) {
  return TakeResourcePrices(item, source, kinds, false);
}

void UpdateResourcesFrom(TKvRascenka& item, const TKvRascenka& s, bool resourcesOnly,
                         const TUpdateChoices& choices) {
  if (&item == &s) return;
  if (resourcesOnly)
    TakeResourcePrices(item, s, choices.kinds & ~kRefreshUserCatalogs, false);
  else
    ReplaceResources(item, s);
  if (LeftOut(item, choices)) return;
  const bool transport = choices.transport || resourcesOnly;
  const bool keepModel = transport && HadTransportModel(item);
  item.AuxText8 = s.AuxText8;
  item.Price = s.Price;
  if (RegionIsTaken(s.Region)) item.Region = s.Region;
  const auto machine = [](std::uint8_t k) { return k == kRascMachine || k == kRascMachine2; };
  if (machine(item.TipRasc) && machine(s.TipRasc)) item.TipRasc = s.TipRasc;
  item.Edinica = s.Edinica;
  item.MachineParams = s.MachineParams;
  item.MaterialCalc = MergedMaterial(item, s, keepModel);
  if (keepModel) RefreshTransportModel(item, choices.parameters, transportrefresh::Reload, false);
}

void UpdateFromItem(TKvRascenka& item, const TKvRascenka& s, const TItemUpdateChoices& choices) {
  if (&item == &s) return;
  item.ObosnovPrice = s.ObosnovPrice;
  item.AuxText4 = s.AuxText4;
  if (choices.texts) {
    item.Name = s.Name;
    item.Size = s.Size;
    item.Sostav = s.Sostav;
  }
  if (choices.overhead) {
    item.FDefinition = s.FDefinition;
    item.VidZatrat = s.VidZatrat;
    item.LineKey = s.LineKey;
    item.DerivedAmounts = s.DerivedAmounts;
    item.K1Nk = s.K1Nk;
    item.K2Nk = s.K2Nk;
    TRascenkaServices& services = RascenkaServices();
    services.CalcOverheadNorms(item);
    const std::string collection = services.NormCollectionCode(item);
    if (!collection.empty()) services.SetRepairWorkNorms(item, collection, choices.pricingMethod);
  }
  if (choices.resources) {
    // The item's resources by code, in their order; each matches once.
    std::vector<std::unique_ptr<TKvResursFull>> own;
    for (const auto& r : item.Resources()) own.push_back(std::make_unique<TKvResursFull>(*r));
    item.FreeResources();
    std::vector<bool> used(own.size(), false);
    for (const auto& from : s.Resources()) {
      std::size_t twin = own.size();
      for (std::size_t i = 0; i < own.size(); ++i)
        if (!used[i] && own[i]->Obosnov == from->Obosnov) {
          twin = i;
          break;
        }
      if (twin == own.size()) {
        if (KindInSet(choices.kinds, from->TipR))
          item.AddResource(std::make_unique<TKvResursFull>(*from), false);
        continue;
      }
      used[twin] = true;
      const TKvResursFull& mine = *own[twin];
      if (!KindInSet(choices.kinds, mine.TipR)) {
        item.AddResource(std::make_unique<TKvResursFull>(mine), false);
        continue;
      }
      auto copy = std::make_unique<TKvResursFull>(*from);
      if (!mine.IsWithoutCatalogPrice()) {
        if (choices.keepPrices) {
          copy->Customer = mine.Customer;
          RestoreOwnSettings(*copy, mine);
        } else {
          copy->PriceR = mine.PriceR;
          copy->PriceC = mine.PriceC;
          copy->SetRegion(mine.Region);
          copy->ParamMashStored = mine.ParamMashStored;
          copy->HasMaterial = mine.HasMaterial;
          copy->MaterialStored = mine.MaterialStored;
          copy->ChangeType = 0;
          copy->ChangedCode.clear();
        }
      }
      item.AddResource(std::move(copy), false);
    }
    for (std::size_t i = 0; i < own.size(); ++i)
      if (!used[i] && !KindInSet(choices.kinds, own[i]->TipR)) item.AddResource(std::move(own[i]), false);
    MarkGap(item);
    item.ExtraResources.clear();
    item.SetIndividualNorm(false);
  } else if (choices.keepPrices) {
    TakeResourcePrices(item, s, choices.kinds, true);
  }
}

TServiceSlot<TRateItemRefreshServices>& RateItemRefreshServicesSlot() {
  static TServiceSlot<TRateItemRefreshServices> slot;
  return slot;
}

void RefreshTransportModel(TKvRascenka& item, const TCurParam* parameters, unsigned flags, bool reload) {
  const TRateItemRefreshServices& services = RateItemRefreshServices();
  if (services.RefreshTransportModel) services.RefreshTransportModel(item, parameters, flags, reload);
}

}  // namespace orven
