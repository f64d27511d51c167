#include "calc/engine/resource_line_figures.h"

#include <cmath>
#include <string>
#include <string_view>

#include "calc/engine/labour_by_grade.h"
#include "calc/engine/rascenka_cost.h"
#include "calc/engine/rascenka_overhead.h"
#include "core/number/rounding.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/records/kv_resurs_full.h"

namespace orven {

namespace {

bool InTonnes(const TKvRascenka& item) { return item.Size == "Т" || item.Size == "ТН"; }

bool IsMassLine(std::string_view code, const TKvRascenka& item) {
  return (code == "9" || code == "10" || code == "11") && InTonnes(item);
}

std::string WithoutLineBreaks(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n') c = ' ';
  return s;
}

}  // namespace

TResourceLineFigures GetResourceLineFigures(TKvRascenka& item, const TKvResursFull& resource, int mode,
                                            const TCalcParams& p) {
  TResourceLineFigures f;
  const std::string code = resource.GetBaseCode();
  f.NoMoney = code == "2" || code.starts_with("2.") || code == "3" || code == "71" || code == "73" ||
              IsMassLine(code, item);
  if (item.TipRasc != kRascNorm || IsReturnedMaterial(item)) return f;

  const double v = p.ByPerformedVolumes ? item.VolumePerformed : item.Volume;
  const THProperties& k = item.Coefficients;
  auto coef = [&k](int n) { return k.Koef(n); };
  const auto [kc, wl, wm] = CostMultipliers(item);
  f.Name = resource.Name;
  f.Unit = resource.Size;
  f.Fact = resource.CustomerVolume;
  f.BaseQuantity = f.Quantity = resource.Norma;
  int group = resource.SourceKind;
  std::uint8_t kind = resource.TipR;
  if (code == "5") {
    // Construction debris with a price is a priced material line.
    if (std::fabs(resource.PriceR[tprAll]) > 1e-4) group = 1;
    kind = 1;
  }
  const bool machine = kind == 2 || kind == 3 || kind == 5;
  const bool mass = IsMassLine(code, item);

  switch (group) {
    case 0:
      if (code == "3")
        f.Quantity *= coef(0) * kc * wm * coef(1) * coef(5);
      else if (!mass)
        f.Quantity *= coef(0) * coef(1);
      break;
    case 1:
    case 4: {
      TKvResursFull copy = resource;
      if (!(p.CountFactQuantities && resource.CustomerVolume != 0)) copy.CustomerVolume = 0;
      if (machine) {
        if (copy.FromPowerStation) {
          copy.AppendPowerStationNote(p.PrintLanguage);
          f.Name = WithoutLineBreaks(copy.Name);
        }
        // Energy machines in the grades mode are priced by their machine
        // parameters, which the price services hold; the line shows the
        // resource's own price with unit factors either way.
        (void)mode;
        f.BasePrice = f.Price = resource.PriceR[tprAll];
        f.Quantity *= coef(0) * kc * wm * coef(1) * coef(5);
      } else if (kind == 12) {
        f.BasePrice = PriceLabourLine(item, copy, p, kc * wl);
        f.Price = copy.PriceR[tprAll];
        f.Quantity = copy.Norma;
      } else if (code == "50" || code == "15" || code == "6" || code == "7") {
        f.Quantity = RoundToDecimals(4, f.Quantity * coef(0) * coef(1));
      } else if (!mass) {
        f.BasePrice = f.Price = copy.PriceR[tprAll];
        f.Quantity *= coef(0) * coef(1) * coef(6);
      }
      break;
    }
    case 2:
      f.Quantity = machine ? resource.Norma * coef(0) * coef(1) * coef(5) * kc
                           : resource.Norma * coef(0) * coef(1) * coef(6);
      break;
    case 6:
      f.BasePrice = f.Price = resource.PriceR[tprAll];
      f.Quantity *= coef(0) * coef(1) * coef(6);
      break;
    default:
      break;
  }
  f.Total = mass ? 0.0 : f.Quantity * v;
  f.Amount = f.Total * f.Price;
  if (p.CountFactQuantities && std::fabs(f.Fact) > 1e-7) f.Amount = f.Price * f.Fact;
  return f;
}

}  // namespace orven
