#include "model/rascenka/rate_item_refresh.h"

#include <memory>
#include <string>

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

int UpdateResourcePricesFrom(TKvRascenka& item, const TKvRascenka& source, unsigned kinds) {
  int updated = 0;
  for (const auto& from : source.Resources()) {
    const std::string code = from->GetBaseCode();
    for (int i = 0; i < item.ResourceCount(); ++i) {
      TKvResursFull& to = *item.GetResource(i);
      if (kinds != 0 && (to.TipR >= 32 || (kinds & (1u << to.TipR)) == 0)) continue;
      if (to.GetBaseCode() != code) continue;
      std::optional<TCalckMaterial> merged;
      if (from->HasMaterial) {
        try {
          TCalckMaterial own = MaterialOf(to);
          merged = MaterialOf(*from);
          merged->chLoad = own.chLoad;
          merged->chTara = own.chTara;
          merged->chCustZgh = own.chCustZgh;
          merged->chCustTr = own.chCustTr;
          merged->chCustOpt = own.chCustOpt;
          merged->Calc1 = own.Calc1;
          merged->Calc2 = own.Calc2;
          merged->LocDist = own.LocDist;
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

}  // namespace orven
