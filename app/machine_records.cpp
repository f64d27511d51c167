#include "app/machine_records.h"

#include "core/stream/stream.h"
#include "core/stream/tagged.h"
#include "model/records/kv_resurs_full.h"
#include "normbase/prices/machine_calc.h"
#include "prices/machines/param_mash.h"

namespace orven {

TMachineRecordRead MachineRecordReader(TdmNDI& base) {
  return [&base](std::int32_t region, std::string_view code) -> std::optional<std::string> {
    std::string run;
    bool catalogWide = false;
    if (!LoadMachineCalc(base, region, code, run, catalogWide)) return std::nullopt;
    return run;
  };
}

bool LoadResourceMachineCalc(std::int32_t region, TKvResursFull& resource, TdmNDI& base) {
  TParamMash record;
  record.Clear();
  const std::optional<std::string> run = MachineRecordReader(base)(region, resource.GetBaseCode());
  if (run) {
    TMemoryView stored(run->data(), run->size());
    record.LoadFromStream(stored);  // throws before the resource changes
  }
  const bool explicitPrice = record.ExplicitCost;
  record.ExplicitCost = false;
  TMemoryStream out;
  record.SaveToStream(out);
  resource.ParamMashStored = out.ToString();
  if (!run) return false;
  resource.SetExplicitPrice(explicitPrice);
  if (explicitPrice) {
    resource.PriceR[tprAll] = resource.PriceR[tprOpt];
  } else {
    resource.PriceR[tprAll] = record.VAll;
    resource.PriceR[tprOpt] = record.VAll;
    resource.PriceR[tprTara] = record.VZp;
    resource.PriceR[tprTr] = record.VTrud;
    resource.PriceR[tprZag] = record.GetCrewGrade();
  }
  return true;
}

}  // namespace orven
