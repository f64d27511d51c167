#include "prices/resources/resource_material_price.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"
#include "prices/resources/material_calc.h"

namespace orven {

namespace {

bool NearZero(double v) { return std::fabs(v) <= 1e-4; }
bool HasOperator(std::string_view text) { return text.find_first_of("*+-/") != std::string_view::npos; }
bool IsReleaseOnlyCode(const TKvResursFull& r) { return r.GetBaseCode() == kReleaseOnlyCode; }
bool IsMaterialOrEquipment(const TKvResursFull& r) { return r.TipR == 1 || r.TipR == 4; }

std::optional<TCargoGroup> FindGroup(const TKvResursFull& r, const TMaterialPricing& p) {
  return p.FindCargoGroup ? p.FindCargoGroup(r.GruppaTr) : std::nullopt;
}

double ChosenStorageRate(const TKvResursFull& r, const TMaterialPricing& p) {
  return r.GetStorageCostBasis() ? p.StorageRates[1] : p.StorageRates[0];
}

// The stored vehicle model as pricing sees it: none without a model or
// without the transport area to read it.
std::optional<TVehicleModelInfo> ModelInfo(const TCalckMaterial& calc, const TMaterialPricing& p) {
  if (!calc.TransportStored || !p.VehicleModelInfo) return std::nullopt;
  return p.VehicleModelInfo(*calc.TransportStored);
}

const char* Text(const TMaterialPricing& p, const char* russian, const char* ukrainian) {
  return p.Language == 1 ? ukrainian : russian;
}

}  // namespace

void TakeAveragedPrice(TKvResursFull& r, TCalckMaterial& calc, const TAveragedVariantPrice& averaged) {
  const TPriceBlock& l = averaged.Local;
  const TPriceBlock& c = averaged.Customer;
  for (int i : {tprAll, tprOpt, tprTr, tprZag}) {
    r.PriceR[i] = l[i];
    calc.PriceCustomer[i] = c[i];
  }
  r.Customer = !NearZero(c[tprAll]);
  calc.chCustZgh = !NearZero(c[tprZag]);
  calc.chCustTr = !NearZero(c[tprTr]);
  calc.chCustOpt = !NearZero(c[tprOpt]);
  calc.Calc1.clear();
  calc.Calc2.clear();
  r.PriceC = r.PriceR;
  StoreMaterial(r, calc);
}

void CalcMaterialPrice(TKvResursFull& r, const TMaterialPricing& p, const TMaterialPriceArgs& args) {
  TCalckMaterial calc = MaterialOf(r);
  TPriceBlock& price = r.PriceR;

  if (calc.HasPriceVariants() && p.AverageVariants) {
    if (const auto averaged = p.AverageVariants(*calc.VariantsStored)) {
      TakeAveragedPrice(r, calc, *averaged);
      return;
    }
  }

  price[tprTr] = price[tprZag] = price[tprAll] = price[tprTara] = 0;
  if (calc.HasExplicitPrice) {
    if (!IsEmptyOrSpaces(calc.ExplicitPriceText))
      calc.ExplicitPrice = EvaluatePriceText(calc.ExplicitPriceText);
    price[tprAll] = RoundToDecimals(9, calc.ExplicitPrice);
  } else {
    if (std::fabs(args.Factor - 1.0) > 1e-4) price[tprOpt] = RoundToDecimals(2, args.Factor * price[tprOpt]);
    if (IsReleaseOnlyCode(r)) {
      price[tprAll] = RoundToDecimals(5, price[tprOpt]);
    } else {
      const auto group = FindGroup(r, p);
      double rate = 0, packaging = 0, loading = 0, storageRate = 0;
      if (group) {
        rate = CargoTariffRate(r, calc, *group, p, packaging, loading);
        storageRate = ChosenStorageRate(r, p);
      }
      if (!IsEmptyOrSpaces(calc.Calc1)) {
        price[tprTr] = RoundToDecimals(2, EvaluatePriceFormula(calc.Calc1, {{"МАССА", r.Massa},
                                                                            {"ОТП", price[tprOpt]},
                                                                            {"ТНКМ", rate},
                                                                            {"ПОГРУЗКА", loading},
                                                                            {"ТАРА", packaging}}));
        r.SetTransportCalculation(false);
      } else if (const auto model = r.HasTransportCalculation() ? ModelInfo(calc, p) : std::nullopt) {
        double cost = model->TransportCost;
        if (args.RecalculateModel && (args.ForceModel || !model->Fixed) && p.CalculateVehicleModel) {
          double quantity =
              p.CustomerVolume && r.UsesCustomerVolumeForTransport() ? r.CustomerVolume : r.Norma;
          if (RoundToDecimals(6, quantity) == 0) quantity = 1.0;
          if (const auto result =
                  p.CalculateVehicleModel(*calc.TransportStored, quantity, r.Massa, p.PreciseRounding))
            cost = result->TransportCost;
        }
        price[tprTr] = RoundToDecimals(2, cost);
      } else if (r.Massa != 0 || p.TransportShare == 0) {
        price[tprTr] = RoundToDecimals(2, r.Massa * rate);
      } else {
        price[tprTr] = RoundToDecimals(2, p.TransportShare * price[tprOpt]);
      }
      if (IsEmptyOrSpaces(calc.Calc2)) {
        price[tprZag] = group ? RoundToDecimals(2, (price[tprOpt] + price[tprTr]) * storageRate / 100) : 0.0;
      } else {
        price[tprZag] = RoundToDecimals(
            2, EvaluatePriceFormula(
                   calc.Calc2, {{"ОТП", price[tprOpt]}, {"ТРАНС", price[tprTr]}, {"ЗАГОТ", storageRate}}));
      }
      // The sum of the rounded parts stands as it is.
      price[tprAll] = price[tprOpt] + price[tprTr] + price[tprZag];
    }
  }
  r.PriceC = r.PriceR;
  SplitCustomerPart(calc, r.Customer, r.PriceR);
  StoreMaterial(r, calc);
  r.ResetChangeFlags();
}

double GetTransportDistance(const TKvResursFull& r, const TMaterialPricing& p) {
  if (!r.HasMaterial || !IsMaterialOrEquipment(r)) return 0;
  const TCalckMaterial calc = MaterialOf(r);
  if (calc.HasExplicitPrice || !IsEmptyOrSpaces(calc.Calc1)) return kDistanceByFormula;
  const auto model = r.HasTransportCalculation() ? ModelInfo(calc, p) : std::nullopt;
  if (r.TipR == 4 && !r.UsesCargoTariffTransport()) return model ? model->Distance : 0.0;
  if (r.TipR == 1 && model) return model->Distance;
  if (!r.HasOwnDistance()) {
    const auto group = FindGroup(r, p);
    return group ? group->Prinyato : p.DefaultDistance;
  }
  return calc.LocDist;
}

std::string GetTransportExplanation(const TKvResursFull& r, const TMaterialPricing& p, bool showFormula) {
  if (!r.HasMaterial) return {};
  TCalckMaterial calc = MaterialOf(r);
  if (calc.HasExplicitPrice) return {};
  if (!IsEmptyOrSpaces(calc.Calc1)) return showFormula ? calc.Calc1 : std::string();
  auto groupText = [&]() -> std::string {
    const auto group = FindGroup(r, p);
    return group ? group->NumGrp : Text(p, "не определена", "не визначена");
  };
  if (r.TipR == 1) {
    if (r.HasTransportCalculation() && calc.TransportStored) {
      if (!p.CalculateVehicleModel) return {};
      const auto result = p.CalculateVehicleModel(*calc.TransportStored, 1.0, r.Massa, p.PreciseRounding);
      if (!result) return {};
      return " " + result->VehicleKey + " " + result->VehicleName + " " +
             FormatFloatPoint("#,##0.00##", result->WorkTime) + Text(p, " часа", " годин");
    }
    return groupText();
  }
  if (r.TipR == 4) {
    if (r.UsesCargoTariffTransport()) return groupText();
    if ((r.Options & resopt::TransportCalculation) != 0) return calc.TransportNote;
  }
  return {};
}

std::string GetPriceExpression(const TKvResursFull& r) {
  if (!IsMaterialOrEquipment(r) || !r.HasMaterial) return {};
  const TCalckMaterial calc = MaterialOf(r);
  if (!calc.PriceNote.empty()) return calc.PriceNote;
  if (calc.HasExplicitPrice)
    return HasOperator(calc.ExplicitPriceText) ? calc.ExplicitPriceText : std::string();
  if (!HasOperator(calc.PriceStr)) return {};
  return "(" + calc.PriceStr + ")+" + FormatFloatPoint("#0.00##", r.PriceR[tprTr]) + "+" +
         FormatFloatPoint("#0.00##", r.PriceR[tprZag]);
}

std::string GetPriceFormulaText(const TKvResursFull& r, int language) {
  if (!IsMaterialOrEquipment(r) || !r.HasMaterial) return {};
  const TCalckMaterial calc = MaterialOf(r);
  const std::string prefix = language == 1 ? "Ціна = " : "Цена = ";
  if (!calc.PriceNote.empty()) return prefix + calc.PriceNote;
  if (calc.HasExplicitPrice && HasOperator(calc.ExplicitPriceText)) return prefix + calc.ExplicitPriceText;
  if (!HasOperator(calc.PriceStr)) return {};
  return prefix + "(" + calc.PriceStr + ") + " + FormatFloatPoint("#0.00##", r.PriceR[tprTr]) + " + " +
         FormatFloatPoint("#0.00##", r.PriceR[tprZag]);
}

std::string GetPriceFormulaLine(const TKvResursFull& r, int language) {
  const std::string text = GetPriceFormulaText(r, language);
  return text.empty() ? text : "\n" + text;
}

double EvalPriceFormula(const TKvResursFull& r) {
  if (!r.HasPriceFormula) return 0;
  if (IsEmptyOrSpaces(r.PriceFormula)) return RoundToDecimals(2, r.PriceR[tprOpt] * r.PriceFactor);
  return EvaluatePriceFormula(r.PriceFormula, {{"ОТП", r.PriceR[tprOpt]},
                                               {"ТРАНС", r.PriceR[tprTr]},
                                               {"ЗАГОТ", r.PriceR[tprZag]},
                                               {"СМТМ", r.PriceR[tprAll]},
                                               {"ССМ", r.PriceR[tprAll]}});
}

double CalcTransportForPrice(const TKvResursFull& r, const TMaterialPricing& p, double release) {
  if (IsReleaseOnlyCode(r)) return 0;
  const TCalckMaterial calc = MaterialOf(r);
  if (const auto model = r.HasTransportCalculation() ? ModelInfo(calc, p) : std::nullopt)
    return model->TransportCost;
  if (r.TipR == 4) return RoundToDecimals(6, release * calc.NormaTransOb / 100);
  if (r.Massa != 0 || p.TransportShare == 0) {
    double rate = 0, packaging = 0, loading = 0;
    if (const auto group = FindGroup(r, p)) rate = CargoTariffRate(r, calc, *group, p, packaging, loading);
    return RoundToDecimals(2, r.Massa * rate);
  }
  return RoundToDecimals(2, p.TransportShare * release);
}

double GetStorageRate(const TKvResursFull& r, const TMaterialPricing& p) {
  if (IsReleaseOnlyCode(r)) return 0;
  const std::string guid = AnsiUpperCase(r.Region.CatalogGuid);
  if (guid == kCustomerStockMaterialsGuid || guid == kCustomerStockEquipmentGuid) return 0;
  if (r.TipR == 4) return MaterialOf(r).NormaZagotOb / 100;
  return ChosenStorageRate(r, p) / 100;
}

namespace {

TPriceBlock VatFreeOf(const TCalckMaterial& calc, const TPriceBlock& price) {
  TPriceBlock out{};
  if (calc.HasExplicitPrice) {
    if (calc.VatFreeZag || calc.VatFreeOpt || calc.VatFreeTr) out[tprAll] = price[tprAll];
    return out;
  }
  if (calc.VatFreeZag) out[tprZag] = price[tprZag];
  if (calc.VatFreeOpt) out[tprOpt] = price[tprOpt];
  if (calc.VatFreeTr) out[tprTr] = price[tprTr];
  out[tprAll] = out[tprZag] + out[tprOpt] + out[tprTr];
  return out;
}

TPriceBlock ReducedOf(const TCalckMaterial& calc, const TPriceBlock& price) {
  TPriceBlock out{};
  if (!calc.VatReduced) return out;
  if (calc.HasExplicitPrice) {
    out[tprAll] = price[tprAll];
  } else {
    out[tprOpt] = out[tprAll] = price[tprOpt];
  }
  return out;
}

}  // namespace

TPriceBlock GetVatFreeAmounts(const TKvResursFull& r) {
  return r.HasMaterial ? VatFreeOf(MaterialOf(r), r.PriceR) : TPriceBlock{};
}

TPriceBlock GetCustomerVatFreeAmounts(const TKvResursFull& r) {
  if (!r.HasMaterial || !r.Customer) return {};
  const TCalckMaterial calc = MaterialOf(r);
  return VatFreeOf(calc, calc.PriceCustomer);
}

TPriceBlock GetReducedVatAmounts(const TKvResursFull& r) {
  return r.HasMaterial ? ReducedOf(MaterialOf(r), r.PriceR) : TPriceBlock{};
}

TPriceBlock GetCustomerReducedVatAmounts(const TKvResursFull& r) {
  if (!r.HasMaterial) return {};
  const TCalckMaterial calc = MaterialOf(r);
  return ReducedOf(calc, calc.PriceCustomer);
}

TPriceBlock GetCustomerPriceComponents(const TKvResursFull& r) {
  if (!r.Customer) return {};
  if (r.TipR == 2 || r.TipR == 3 || r.TipR == 9 || !r.HasMaterial) return r.PriceR;
  return MaterialOf(r).PriceCustomer;
}

TPriceBlock GetCustomerSuppliedAmounts(const TKvResursFull& r, const TMaterialPricing& p) {
  if (r.Customer && !r.HasMaterial) return {};
  if (!r.HasMaterial) return r.PriceR;
  const TCalckMaterial calc = MaterialOf(r);
  if (calc.HasPriceVariants() && p.AverageVariants) {
    if (const auto averaged = p.AverageVariants(*calc.VariantsStored)) {
      TPriceBlock out{};
      for (int i : {tprAll, tprOpt, tprTr, tprZag}) out[i] = averaged->Local[i] - averaged->Customer[i];
      return out;
    }
  }
  if (!r.Customer) return r.PriceR;
  TPriceBlock out{};
  for (int i : {tprAll, tprOpt, tprTr, tprZag}) out[i] = r.PriceR[i] - calc.PriceCustomer[i];
  return out;
}

}  // namespace orven
