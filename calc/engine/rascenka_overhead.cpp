#include "calc/engine/rascenka_overhead.h"

#include <cmath>
#include <limits>
#include <string>

#include "calc/engine/rounding_remainder.h"
#include "core/number/rounding.h"
#include "model/rascenka/kv_rascenka.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

constexpr std::uint8_t kLabourResource = 12;
constexpr int kDefaultOverheadGrade = 7;

double R(int digits, double v) { return RoundToDecimals(digits, v); }

// The grid kind stored as a coefficient; a value no grid can have reads as
// the base grid.
int GridOfCoefficient(double v) {
  if (!std::isfinite(v) || std::abs(v) > 1000.0) return 1;
  return static_cast<int>(std::lround(v));
}

double OverheadHourlyRate(const TCalcParams& params, const THProperties& k) {
  if (k.Koef(64) != 0) return k.Koef(64);
  const int grid = GridOfCoefficient(k.Koef(68));
  double z = k.Koef(65);
  if (!(z >= 1 && z <= 9)) z = kDefaultOverheadGrade;
  const double rate = params.WageGrades().RateForGrade(grid, z);
  return std::isfinite(rate) ? rate : 0.0;
}

void Zero(TOverheadRow& row, std::initializer_list<int> elements) {
  for (int e : elements) row[static_cast<std::size_t>(e)] = 0;
}

void UnitPath(TOverheadRow& e, const TOverheadInput& in, const TCalcParams& p, const THProperties& k,
              double rate) {
  const int pT = p.TotalDigits;
  const int pL = p.TotalLabourDigits;
  const double v = in.Volume;
  e[4] = in.UnitLabour * e[2];
  if (p.RoundCoefficients) e[4] = R(5, e[4]);
  e[5] = R(pL, e[4] * v);
  e[6] = R(2, e[4] * rate * k.Koef(35));
  e[4] = R(4, e[4]);
  e[7] = R(pT, v * e[6]);
  e[8] = R(2, in.UnitWages);
  e[9] = in.TotalWages;
  auto contributions = [&] {
    return R(2, R(2, e[0] * k.Koef(63)) + R(2, (e[6] + e[19]) * k.Koef(31) / 100));
  };
  if (std::abs(k.Koef(92) - 1.0) < 1e-5) {
    e[19] = e[8];
    e[20] = R(pT, v * e[19]);
    e[21] = e[22] = 0;
    e[23] = contributions();
    e[24] = R(pT, v * e[23]);
    e[25] = e[26] = 0;
    e[11] = e[23];
  } else {
    e[19] = R(2, e[8] * k.Koef(92));
    e[21] = e[8] - e[19];
    e[23] = contributions();
    e[25] = R(2, k.Koef(91) / 100 * e[21]);
    e[11] = R(2, e[23] + e[25]);
    e[20] = R(pT, v * e[19]);
    e[22] = R(pT, v * e[21]);
    e[24] = R(pT, v * e[23]);
    e[26] = R(pT, v * e[25]);
  }
  e[17] = k.Koef(31) / 100;
  e[18] = k.Koef(63);
  e[12] = R(pT, e[24] + e[26]);
  e[13] = R(2, e[0] * e[3]);
  e[14] = R(pT, v * e[13]);
  e[15] = R(2, e[6] + e[11] + e[13]);
  e[16] = R(pT, v * e[15]);
  // Wages, other costs and contributions of the volume must add up to its
  // overhead; element 11 is the unit counterpart of the contributions.
  DistributeRoundingRemainder(e[16], e[7], e[14], pT, e[11], e[12]);
}

void TotalsPath(TOverheadRow& e, const TOverheadInput& in, const TCalcParams& p, const THProperties& k,
                double rate) {
  const int pT = p.TotalDigits;
  e[5] = R(p.TotalLabourDigits, in.TotalLabour * e[2]);
  e[7] = R(k.Koef(64) != 0 ? 2 : pT, e[5] * rate * k.Koef(35));
  e[8] = R(2, in.UnitWages);
  e[9] = in.TotalWages;
  auto contributions = [&] {
    return R(pT, R(2, e[1] * k.Koef(63)) + R(pT, (e[20] + e[7]) * k.Koef(31) / 100));
  };
  if (std::abs(k.Koef(92) - 1.0) < 1e-5) {
    e[20] = e[9];
    e[22] = 0;
    e[24] = contributions();
    e[26] = 0;
    e[12] = e[24];
  } else {
    e[20] = R(pT, e[9] * k.Koef(92));
    e[22] = e[9] - e[20];
    e[24] = contributions();
    e[26] = R(pT, k.Koef(91) / 100 * e[22]);
    e[12] = R(pT, e[24] + e[26]);
  }
  e[17] = k.Koef(31) / 100;
  e[18] = k.Koef(63);
  e[14] = R(pT, e[1] * e[3]);
  e[16] = R(pT, e[7] + e[12] + e[14]);
}

}  // namespace

TOverheadResult CalcOverhead(TOverheadRow& e, const TOverheadInput& in, bool returnedMaterial,
                             const TCalcParams& p, const THProperties& k) {
  TOverheadResult out;
  const int m = p.OverheadMethod;
  const bool byNorms = m >= 0 && m <= 3;
  if (byNorms && in.Definition != 0 && !returnedMaterial) {
    TOverheadNorms def;
    bool defRead = false;
    auto definition = [&]() -> const TOverheadNorms& {
      if (!defRead && p.DefinitionNorms && !p.DefinitionNorms(in.Definition, def)) def = TOverheadNorms{};
      defRead = true;
      return def;
    };
    if (std::abs(k.Koef(37)) > 1e-6)
      out.Norm1 = k.Koef(37);
    else
      out.Norm1 = in.UseExplicitNorms ? in.ExplicitNorm1 : definition().Labour;
    if (std::abs(k.Koef(38)) > 1e-6)
      out.Norm2 = k.Koef(38);
    else
      out.Norm2 = in.UseExplicitNorms ? in.ExplicitNorm2 : definition().Other;
    e[2] = out.Norm1 * k.Koef(7) * k.Koef(33);
    e[3] = out.Norm2 * k.Koef(7) * k.Koef(34);
    e[0] = in.UnitLabour;
    e[1] = in.TotalLabour;
    const double rate = OverheadHourlyRate(p, k);
    e[10] = R(4, rate * k.Koef(35));
    if (in.PerVolume)
      TotalsPath(e, in, p, k, rate);
    else
      UnitPath(e, in, p, k, rate);
    out.AmountPerManHour = e[1] * k.Koef(63);
    return out;
  }
  if (byNorms || (m >= 100 && m <= 103)) {
    e[0] = in.UnitLabour;
    e[1] = in.TotalLabour;
    e[8] = R(2, in.UnitWages);
    e[9] = in.TotalWages;
    e[20] = e[9];
    Zero(e, {2, 3, 4, 5, 6, 7, 10, 12, 14, 15, 16, 17, 18, 22, 24, 26});
    return out;
  }
  if (m >= 200 && m <= 299) {
    Zero(e, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 15, 16, 17, 18, 20, 22, 24, 26});
    if (!returnedMaterial) {
      e[16] = in.TotalDirectCost * k.Koef(153) / 100;
      e[15] = in.UnitDirectCost * k.Koef(153) / 100;
      e[14] = e[16];
    }
  }
  return out;
}

TOverheadInput ItemOverheadInput(const TKvRascenka& item, double volume, double unitLabour) {
  namespace cr = costrow;
  TOverheadInput in;
  in.UnitDirectCost = item.UnitCost[cr::Direct];
  in.TotalDirectCost = item.Vsego[cr::Direct];
  in.Volume = volume;
  in.TotalWages = item.Vsego[cr::Wages] + item.Vsego[cr::DriversWages];
  in.TotalLabour = item.Vsego[cr::Labour] + item.Vsego[cr::DriversLabour];
  in.UnitWages = item.UnitCost[cr::Wages] + item.UnitCost[cr::DriversWages];
  in.UnitLabour = unitLabour;
  in.Definition = item.FDefinition;
  return in;
}

void SetItemOverhead(TKvRascenka& item, const TOverheadInput& in, const TCalcParams& params) {
  const TOverheadResult r =
      CalcOverhead(item.DerivedAmounts, in, IsReturnedMaterial(item), params, item.Coefficients);
  item.PensionLevy = r.AmountPerManHour;
  item.K1Nk = r.Norm1;
  item.K2Nk = r.Norm2;
}

TOverheadResult CalcItemOverhead(TKvRascenka& item, const TCalcParams& params, double volume) {
  const TOverheadInput in =
      ItemOverheadInput(item, volume, item.UnitCost[costrow::Labour] + item.UnitCost[costrow::DriversLabour]);
  const TOverheadResult r =
      CalcOverhead(item.DerivedAmounts, in, IsReturnedMaterial(item), params, item.Coefficients);
  item.K1Nk = r.Norm1;
  item.K2Nk = r.Norm2;
  return r;
}

bool IsReturnedMaterial(const TKvRascenka& item) {
  return (item.TipRasc == kRascMaterial || item.TipRasc == kRascEquipment) &&
         (item.FVozvratMateriala & 1) != 0;
}

void SetReturnedMaterial(TKvRascenka& item, bool on) {
  item.FVozvratMateriala = on ? (item.FVozvratMateriala | 1) : (item.FVozvratMateriala & ~1);
}

void SetLabourTariffPrefix(TKvRascenka& item, std::string_view prefix) {
  for (const auto& r : item.Resources()) {
    if (r->TipR != kLabourResource) continue;
    const auto dash = r->Obosnov.find('-');
    if (dash == std::string::npos) continue;
    r->SetCode(std::string(prefix) + r->Obosnov.substr(dash));
  }
}

void SetMiningCommissioningType(TKvRascenka& item, bool s, int t) {
  if (t < 0 || t > 3) return;
  auto set = [&item](int n, double v) {
    item.Coefficients.SetCoefficient(n, FormatFloat("#0.0###", v),
                                     {.hidden = item.Coefficients.Item(n).Hidden, .changed = true}, v);
  };
  if (item.Obosnov.starts_with("ГР1-")) {
    switch (t) {
      case 0:
        item.FDefinition = 230;
        set(68, 1.0);
        set(65, 7.0);
        SetLabourTariffPrefix(item, "ТСО");
        break;
      case 1:
        item.FDefinition = 230;
        set(35, s ? 1.0 : 1.2);
        set(68, s ? 11.0 : 35.0);
        set(65, 6.0);
        SetLabourTariffPrefix(item, "ТС41");
        break;
      case 2:
        item.FDefinition = 231;
        set(35, s ? 1.4 : 1.7);
        set(68, s ? 11.0 : 35.0);
        set(65, s ? 7.0 : 6.0);
        SetLabourTariffPrefix(item, "ТС42");
        break;
      default:
        item.FDefinition = 232;
        set(35, 1.0);
        set(68, s ? 11.0 : 35.0);
        set(65, s ? 7.0 : 6.0);
        SetLabourTariffPrefix(item, "ТС43");
        break;
    }
  } else if (t > 0) {
    if (t == 2)
      item.FDefinition = s ? 239 : 207;
    else
      item.FDefinition = s ? 238 : 206;
    set(35, t == 1 ? (s ? 1.0 : 1.2) : t == 2 ? (s ? 1.4 : 1.7) : 1.0);
    set(68, s ? 11.0 : 35.0);
    set(65, s ? 7.0 : 6.0);
  } else if (item.FTipGronayaPNR > 0) {
    item.FDefinition = 34;
    set(68, 1.0);
    set(65, 7.0);
  }
  item.FTipGronayaPNR = t;
}

}  // namespace orven
