#include "prices/resources/material_calc.h"

#include <cmath>
#include <string>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

bool NearZero(double v) { return std::fabs(v) <= 1e-4; }

std::string PercentNote(const char* mask, double percent) {
  return " " + FormatFloatPoint(mask, percent) + "%";
}

}  // namespace

double CargoTariffRate(const TKvResursFull& resource, const TCalckMaterial& calc, const TCargoGroup& group,
                       const TMaterialPricing& pricing, double& packagingPart, double& loadingPart) {
  double rate = 0;
  if (resource.HasOwnDistance()) {
    rate = pricing.CarriageFee ? pricing.CarriageFee(group, calc.LocDist, calc.chLoad, calc.chTara) : 0.0;
    loadingPart = calc.chLoad ? group.Pogr : 0.0;
    packagingPart = calc.chTara ? group.Tara : 0.0;
    return rate;
  }
  rate = group.TnKm;
  loadingPart = group.Pogr;
  if (!calc.chLoad) {
    rate -= group.Pogr;
    loadingPart = 0;
  }
  packagingPart = group.Tara;
  if (!calc.chTara) {
    rate -= group.Tara;
    packagingPart = 0;
  }
  return rate < 0 ? 0.0 : rate;
}

void SplitCustomerPart(TCalckMaterial& calc, bool customer, const TPriceBlock& price) {
  auto& c = calc.PriceCustomer;
  if (!customer) {
    c[tprAll] = c[tprOpt] = c[tprTr] = c[tprZag] = 0;
    return;
  }
  c = price;
  if (!calc.chCustZgh) {
    c[tprAll] -= c[tprZag];
    c[tprZag] = 0;
  }
  if (!calc.chCustTr) {
    c[tprAll] -= c[tprTr];
    c[tprTr] = 0;
  }
  if (!calc.chCustOpt) {
    c[tprAll] -= c[tprOpt];
    c[tprOpt] = 0;
  }
}

void CalculateMaterial(TCalckMaterial& calc, bool& customer, TPriceBlock& dest, const TKvResursFull& resource,
                       const TMaterialCalcInput& in, const TMaterialPricing& pricing) {
  const int r = pricing.TransportDigits();
  calc.TransportNote.clear();
  calc.StorageNote.clear();
  calc.NormaTransOb = in.NormaTrans;
  calc.TransportPerTonne = in.TransportPerTonne;
  calc.NormaZagotOb = in.NormaZagot;

  if (calc.HasPriceVariants() && pricing.AverageVariants) {
    if (const auto averaged = pricing.AverageVariants(*calc.VariantsStored)) {
      const TPriceBlock& l = averaged->Local;
      const TPriceBlock& c = averaged->Customer;
      dest = {l[tprAll], l[tprOpt], 0.0, l[tprTr], l[tprZag]};
      calc.PriceCustomer[tprAll] = c[tprAll];
      calc.PriceCustomer[tprOpt] = c[tprOpt];
      calc.PriceCustomer[tprTr] = c[tprTr];
      calc.PriceCustomer[tprZag] = c[tprZag];
      customer = !NearZero(c[tprAll]);
      calc.chCustZgh = !NearZero(c[tprZag]);
      calc.chCustTr = !NearZero(c[tprTr]);
      calc.chCustOpt = !NearZero(c[tprOpt]);
      calc.Calc1.clear();
      calc.Calc2.clear();
      return;
    }
  }

  if (calc.HasExplicitPrice) {
    if (!IsEmptyOrSpaces(calc.ExplicitPriceText))
      calc.ExplicitPrice = EvaluatePriceText(calc.ExplicitPriceText);
    dest[tprAll] = RoundToDecimals(pricing.PartDigits, calc.ExplicitPrice);
    dest[tprTr] = dest[tprZag] = dest[tprTara] = 0;
    return;
  }
  calc.ExplicitPriceText.clear();

  double opt = IsEmptyOrSpaces(calc.PriceStr) ? in.ReleasePrice : EvaluatePriceText(calc.PriceStr);
  const std::int32_t region = resource.Region.FRegion;
  if (region != 0 && (region % 100000 != 0 || !IsUserCatalogCode(region))) {
    // A price from a catalog zone is the catalog's price: no factor.
    opt = RoundToDecimals(9, opt);
  } else if (std::fabs(in.Factor - 1.0) > 1e-4) {
    opt = RoundToDecimals(9, in.Factor * opt);
  }

  auto findGroup = [&]() -> std::optional<TCargoGroup> {
    return pricing.FindCargoGroup ? pricing.FindCargoGroup(resource.GruppaTr) : std::nullopt;
  };

  double tr = 0;
  if (IsEmptyOrSpaces(calc.Calc1)) {
    std::optional<TVehicleModelResult> model;
    if (!resource.UsesCargoTariffTransport() && in.UseTransportModel && calc.TransportStored &&
        pricing.CalculateVehicleModel)
      model = pricing.CalculateVehicleModel(*calc.TransportStored, 1.0, in.Mass, pricing.PreciseRounding);
    if (resource.UsesCargoTariffTransport()) {
      const auto group = findGroup();
      double rate = 0, packaging = 0, loading = 0, distance = 0;
      if (group) {
        rate = CargoTariffRate(resource, calc, *group, pricing, packaging, loading);
        distance = resource.HasOwnDistance() ? calc.LocDist : group->Prinyato;
      } else {
        distance = resource.HasOwnDistance() ? calc.LocDist : pricing.DefaultDistance;
      }
      // The resource's own mass, not the given one: equipment is carried as
      // the resource weighs.
      tr = resource.Massa * rate;
      calc.TransportNote = " " + FormatFloatPoint("#,##0.##", distance) + " " + T("км, Группа груза:") + " " +
                           (group ? group->NumGrp : T("не определена"));
    } else if (model) {
      calc.TransportNote = T("по данным подрядчика") + model->ResultText + "    " +
                           FormatFloatPoint("#,##0.00##", model->WorkTime) + " " + T("часа");
      tr = model->TransportCost;
    } else if (calc.TransportPerTonne != 0 && in.Mass != 0) {
      tr = in.Mass * calc.TransportPerTonne;
      calc.TransportNote =
          " " + FormatFloatPoint("#, ##0.0######", calc.TransportPerTonne) + " " + T("грн/т");
    } else {
      tr = opt * calc.NormaTransOb / 100;
      calc.TransportNote =
          PercentNote(calc.TransportPerTonne == 0 ? "#,##0.0#####" : "#, ##0.0######", calc.NormaTransOb);
    }
    tr = RoundToDecimals(r, tr);
  } else {
    double rate = 0;
    if (AnsiUpperCase(calc.Calc1).find("ТНКМ") != std::string::npos) {
      if (const auto group = findGroup()) {
        double packaging = 0, loading = 0;
        rate = CargoTariffRate(resource, calc, *group, pricing, packaging, loading);
      }
    }
    tr = RoundToDecimals(
        r, EvaluatePriceFormula(calc.Calc1, {{"ТНКМ", rate}, {"МАССА", in.Mass}, {"ОТП", opt}}));
  }

  double zag = 0;
  if (IsEmptyOrSpaces(calc.Calc2)) {
    zag = RoundToDecimals(r, (opt + tr) * calc.NormaZagotOb / 100);
    calc.StorageNote = PercentNote("#,##0.0#####", calc.NormaZagotOb);
  } else {
    zag = RoundToDecimals(r, EvaluatePriceFormula(calc.Calc2, {{"ОТП", opt}, {"ТРАНС", tr}}));
  }

  dest = {RoundToDecimals(9, opt + tr + zag), opt, 0.0, tr, zag};
  SplitCustomerPart(calc, customer, dest);
}

}  // namespace orven
