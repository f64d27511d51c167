// A resource made from its line, and rented machines priced again.

#include "model/rascenka/rented_machine_line.h"

#include <optional>
#include <string>

#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rate_item_refresh.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

void AssignFromEstimateLine(TKvResursFull& r, const TKvRascenka& line, double quantity) {
  r.SetCode(line.Obosnov);
  r.Name = line.Name;
  r.Size = line.Size;
  r.ExtraQuantity = 0;
  r.TipR = line.TipRasc;
  r.SourceKind = 1;
  r.Note = line.PopravkaOB;
  r.Note2 = line.AuxText8;
  r.FTextColor = line.ShowAttrib.FTextColor;
  r.FBackColor = line.ShowAttrib.FBackColor;
  r.NoCatalogPrice = line.TipRasc == kRascSpecial || line.BookType == 31;
  r.PriceR = line.Price;
  r.Customer = line.IsCustomerSupplied();
  r.SetRegion(line.Region);
  r.Massa = line.Massa;
  r.ParamMashStored = line.MachineParams ? std::optional<TLeanString>(*line.MachineParams) : std::nullopt;
  r.HasMaterial = line.MaterialCalc.has_value();
  r.MaterialStored = line.MaterialCalc ? *line.MaterialCalc : std::string();
  r.Norma = quantity;
  r.CustomerVolume = 0;
  r.GruppaTr = line.GruppaTr;
  r.Options = line.Options;
  r.SetIndividualPrice(line.HasIndividualNorm());
  r.SetStorageCostBasis(line.StorageBasis != 0);
}

namespace {

bool RentAsked(const TKvResursFull& r) {
  const TKvResursServices& s = KvResursServices();
  return s.RentSetting && s.PriceRentedMachine && s.RentSetting(r) >= 1;
}

}  // namespace

bool RepriceRentedMachineLine(TKvRascenka& line, const TCurParam* parameters) {
  if (!line.IsMachineKind() || (line.Options & rascopt::RentedMachine) == 0) return false;
  TKvResursFull r;
  AssignFromEstimateLine(r, line, 1.0);
  if (!RentAsked(r)) return false;
  KvResursServices().PriceRentedMachine(r, parameters);
  AssignFromResource(line, r);
  return true;
}

bool RentReplacingMachine(TKvResursFull& replacing, const TKvResursFull& replaced,
                          const TCurParam* parameters) {
  if (!replaced.IsRentedMachine() || !RentAsked(replaced)) return false;
  // The rented-machine price sets the record's own rent setting.
  replacing.SetRentedMachine(true);
  KvResursServices().PriceRentedMachine(replacing, parameters);
  return true;
}

}  // namespace orven
