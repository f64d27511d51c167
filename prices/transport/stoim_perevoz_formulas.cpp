// Formula texts of the numbered parameters of a freight cost calculated for
// a lorry or a machine: the formula in symbols, then with the values put in.

#include <string>

#include "core/number/number_format.h"
#include "model/records/kv_resurs_full.h"
#include "prices/machines/machine_pricing.h"
#include "prices/machines/param_mash.h"
#include "prices/transport/param_mash_perev.h"
#include "prices/transport/stoim_perevoz.h"

namespace orven {

namespace {

std::string F(const char* mask, double v) { return FormatFloatLocale(mask, v); }

constexpr const char* k2 = "#,##0.00";
constexpr const char* k7 = "#,##0.0######";
constexpr const char* k6 = "#,##0.0#####";
constexpr const char* k5 = "#,##0.0####";
constexpr const char* k4 = "#,##0.0###";
constexpr const char* k3 = "#,##0.0##";

// Г6 (carriage) or Г7 (zero run): the harmonic average over the road kinds,
// or the speed alone when no kind has a distance.
std::string SpeedText(const TStoimPerevoz& t, int n, bool compact) {
  const auto& kinds = n == 6 ? t.RSC : t.RSZ;
  const int first = n == 6 ? 8 : 16;
  bool any = false;
  for (const auto& k : kinds) any = any || k[0] != 0;
  if (!any) return "Г" + std::to_string(n) + " = " + F(k2, t.GetValue(n));
  const auto g = [&](int i) { return "Г" + std::to_string(first + i); };
  std::string symbols = "(" + g(0) + " + " + g(2) + " + " + g(4) + " + " + g(6) + ") / (";
  for (int i = 0; i < 8; i += 2) symbols += (i ? " + " : "") + g(i) + "*" + g(i + 1);
  symbols += ")";
  std::string values = "(";
  for (std::size_t k = 0; k < 4; ++k) values += (k ? " + " : "") + F(k == 3 ? k4 : k2, kinds[k][0]);
  values += ") / (";
  for (std::size_t k = 0; k < 4; ++k)
    values += (k ? " + " : "") + F(k2, kinds[k][0]) + "*" + F(k2, kinds[k][1]);
  values += ")";
  if (compact) return "Г" + std::to_string(n) + "=" + values;
  const std::string head = "Г" + std::to_string(n) + " = ";
  return head + symbols + "\n" + head + values;
}

// The inputs Г35..Г38 and Г56: the value alone.
std::string InputText(const TStoimPerevoz& t, int n) {
  return "Г" + std::to_string(n) + " = " + F(n == 56 ? "#,##0.0#" : "#,##0.00##", t.GetValue(n));
}

// Г34 of the per-tonne and machine builders.
std::string FuelCoefficientText(const TStoimPerevoz& t) {
  return "Г34 = (1 + (Г35 + Г36 + Г37) / 100) * Г38\nП23 = (1 + (" + F(k5, t.GetValue(35)) + " + " +
         F(k5, t.GetValue(36)) + " + " + F(k5, t.GetValue(37)) + ") / 100) * " + F(k5, t.GetValue(38));
}

class TFormulas {
 public:
  TFormulas(const TStoimPerevoz& t, const TParamMashPerev& v, bool compact)
      : t_(t), v_(v), compact_(compact), perTonne_(t.FTipPerevozki == 1), rounded_(t.FRoundReis == 1) {}

  std::string Text(int n) const;

 private:
  // "Гn = symbols" and "Гn = values", on two lines or, one-line, joined by
  // " = ".
  std::string Two(int n, const std::string& symbols, const std::string& values, bool oneLine) const {
    const std::string head = "Г" + std::to_string(n) + " = ";
    return head + symbols + (oneLine ? " = " : "\n" + head) + values;
  }
  std::string Two(int n, const std::string& symbols, const std::string& values) const {
    return Two(n, symbols, values, compact_);
  }
  double G(int n) const {
    if (perTonne_) {
      if (n == 26 || n == 30) return t_.Tperev;
      if (n == 47) return t_.EnergoE;
      if (n == 48) return t_.MasloE;
    }
    return t_.GetValue(n);
  }
  // The trips (25) and shifts (28) as the rounding shows them.
  std::string Whole(int n, const char* otherwise) const { return F(rounded_ ? "#,##0" : otherwise, G(n)); }
  double P1() const { return perTonne_ ? t_.FGruzopod : v_.Gruzopod; }
  std::string Energy() const;

  const TStoimPerevoz& t_;
  const TParamMashPerev& v_;
  bool compact_;
  bool perTonne_;
  bool rounded_;
};

// The fuel of the hours, of the trips' extra equipment and of the transport
// work, as the calculation adds them up.
std::string TFormulas::Energy() const {
  const auto slots = [&](int) {
    std::string s;
    for (int j = 0; j < 4; ++j)
      s += std::string(j ? "+" : "") + F(k3, v_.Slot(9 + j).val) + "*" + F("#,##0.0000", v_.Slot(9 + j).cena);
    return s;
  };
  const double hw[4] = {v_.HW1, v_.HW2, v_.HW3, v_.HW4};
  std::string work;
  for (int j = 0; j < 4; ++j)
    work += std::string(j ? "+" : "") + F(k3, hw[j]) + "*" + F("#,##0.0000", v_.Slot(1 + j).cena);
  if (!perTonne_)
    return Two(47,
               "Г30*Г32*П22 + Г25*(П62*П66+П63*П67+П64*П68+П65*П69) + "
               "П36*Г2*Г3*Г4*П23*(П32*П66+П33*П67+П34*П68+П35*П69)/100",
               F(k5, G(30)) + "*" + F(k5, G(32)) + "*" + F(k6, v_.AllEnergo) + " + " + Whole(25, k6) + "*(" +
                   slots(9) + ") + " + F("#,##0", v_.IsSamosval) + "*" + F(k7, G(2)) + "*" + F(k5, G(3)) +
                   "*" + F(k4, G(4)) + "*" + F(k6, v_.KiZ) + "*(" + work + ")/100",
               false);
  return Two(47,
             "Г26*Г3*Г32*П22 + [(Г56*(П62*П66+П63*П67+П64*П68+П65*П69) + "
             "П36*Г1*П1*Г57*(П32*П66+П33*П67+П34*П68+П35*П69)/100) / (Г1*П1)]*Г3",
             F(k5, G(26)) + "*" + F(k7, G(3)) + "*" + F(k5, G(32)) + "*" + F(k6, v_.AllEnergo) + " + [(" +
                 F("#,##0", G(56)) + "*(" + slots(9) + ") + " + F("#,##0", v_.IsSamosval) + "*" +
                 F(k5, G(1)) + "*" + F(k4, P1()) + "*" + F(k5, G(57)) + "*(" + work + ")/100) / (" +
                 F(k5, G(1)) + "*" + F(k4, P1()) + ")]*" + F(k7, G(3)),
             false);
}

std::string TFormulas::Text(int n) const {
  const bool expl = v_.FABSBool;
  const auto g7 = [&](int i) { return F(k7, G(i)); };
  const auto p7 = [&](double x) { return F(k7, x); };
  if (n == 6 || (n == 7 && !perTonne_)) return SpeedText(t_, n, compact_);
  if (n == 35 || n == 36 || n == 37 || n == 38 || n == 56) {
    if (!perTonne_) return {};
    return InputText(t_, n);
  }
  if (!perTonne_) {
    switch (n) {
      case 25: {
        const std::string values = "(" + g7(2) + " * " + F(k5, G(3)) + " ) / (" + F(k2, G(1));
        if (!rounded_) return Two(25, "(Г2 * Г3 ) / (Г1 * П1)", values + " * " + F(k2, P1()) + ")");
        return Two(25, "((Г2 * Г3 ) / (Г1*П1*1,05))$", "(" + values + "*" + F(k2, P1()) + " * 1.05))$") +
               "\n(Ц)$ - Округление Ц до большего целого\n1.05 - Коэффициент допустимого перегруза - 5%";
      }
      case 26:
        return Two(26, "2 * Г25 * Г4 / Г6",
                   "2 * " + Whole(25, k7) + " * " + F(k5, G(4)) + " / " + F(k6, G(6)));
      case 27:
        return Two(27, "2 * Г2 * Г3 * (Г24/60)",
                   "2 * " + g7(2) + " * " + F(k5, G(3)) + " * (" + F(k6, G(24)) + "/60)");
      case 28: {
        const std::string values =
            "(" + g7(26) + " + " + F(k5, G(27)) + ") / (" + F(k2, v_.Tsm) + "-" + F(k2, v_.VVpz) + ")";
        if (!rounded_) return Two(28, "(Г26 + Г27) / (П12-П13)", values);
        return Two(28, "((Г26 + Г27 ) / (П12-П13))$", "(" + values + ")$") + (compact_ ? ", " : "\n") +
               "(Ц)$ - Округление Ц до большего целого";
      }
      case 29:
        return Two(29, "Г5 * Г28", g7(5) + " * " + Whole(28, k7));
      case 30:
        return Two(30, "Г29 / Г7 + Г26 + Г27",
                   g7(29) + " / " + F(k5, G(7)) + " + " + F(k5, G(26)) + " + " + F(k5, G(27)));
      case 31: {
        const std::string run = g7(4) + " * 2 * " + Whole(25, k7) + " + " + g7(29);
        return Two(31, "Г6 * (Г4 * 2 * Г25 + Г29) / (Г27 * Г6 + (Г4 * 2 * Г25 + Г29))",
                   g7(6) + " * (" + run + ") / (" + g7(27) + " * " + g7(6) + " + (" + run + "))");
      }
      case 32:
        return Two(32, "Г31 / 25.0", g7(31) + " / 25.0");
      case 45:
        if (expl) return Two(45, "Г30 * Г32 * П11", g7(30) + " * " + g7(32) + " * " + p7(v_.AllTrud), false);
        return Two(45, "Г30 * (Г32 * П15 + (П11-П15))",
                   g7(30) + " * (" + g7(32) + " * " + p7(v_.TrudRemont) + " + (" + p7(v_.AllTrud) + "-" +
                       p7(v_.TrudRemont) + "))");
      case 46:
        if (expl) return Two(46, "Г30 * Г32 * П7", g7(30) + " * " + g7(32) + " * " + p7(v_.AllZp), false);
        return Two(46, "Г45 * П9 * П10", g7(45) + " * " + p7(v_.ZpTarif) + " * " + p7(v_.Kzp));
      case 47:
        return expl ? std::string() : Energy();
      case 48:
        if (expl) return {};
        if (v_.AllEnergo != 0)
          return Two(48, "П37 * Г47 / П22", p7(v_.AllMaslo) + " * " + g7(47) + " / " + p7(v_.AllEnergo));
        return Two(48, "П37 * Г32 * Г30", p7(v_.AllMaslo) + " * " + g7(32) + " * " + g7(30));
      case 49:
        if (expl) return Two(49, "Г30 * Г32 * ВСЕГО", g7(30) + " * " + g7(32) + " * " + p7(v_.All), false);
        return Two(49, "Г30 * (П43*Г32 + П48*Г32 + П54 + П59 + П3) + Г47 + Г48 + Г46",
                   g7(30) + " * (" + p7(v_.AllShina) + "*" + g7(32) + " + " + p7(v_.AllRemont) + "*" +
                       g7(32) + " + " + p7(v_.AllNalogi) + " + " + p7(v_.AllProch) + " + " + p7(v_.AllAmort) +
                       ") + " + g7(47) + " + " + g7(48) + " + " + g7(46),
                   false);
      case 50:
        return Two(50, "Г45 / Г2", g7(45) + " / " + g7(2));
      case 51:
        return Two(51, "Г46 / Г2", g7(46) + " / " + g7(2));
      case 52:
        return Two(52, "Г49 / Г2", g7(49) + " / " + g7(2));
      default:
        return {};
    }
  }
  // The per-tonne builder has no one-line form of its own.
  const bool oneLine = false;
  switch (n) {
    case 26:
      return Two(26, "2 * (Г53 + Г57) / (Г31 * П1 * Г1)",
                 "2 * (" + F(k5, G(57)) + " + " + F(k5, G(53)) + ") / (" + F(k2, G(31)) + " * " +
                     F(k2, P1()) + " * " + F(k2, G(1)) + ")",
                 oneLine);
    case 27:
      return Two(27, "(Г24/60)*П1*Г1", "(" + F(k6, G(24)) + "/60)*" + F(k2, P1()) + "*" + F(k2, G(1)),
                 oneLine);
    case 31: {
      const std::string run = F(k5, G(57)) + " + " + F(k5, G(53));
      return Two(31, "(Г6 * (Г57 + Г53))/((Г57 + Г53) + Г27*Г6*Г58)",
                 "(" + g7(6) + " * (" + run + "))/((" + run + ") + " + F(k5, G(27)) + "*" + F(k5, G(6)) +
                     "*" + F(k5, G(58)) + ")",
                 oneLine);
    }
    case 32:
      return Two(32, "Г31 / 25.0", g7(31) + " / 25.0", oneLine);
    case 34:
      return FuelCoefficientText(t_);
    case 45:
      return Two(45, "Г50 * Г2", g7(50) + " * " + g7(2), oneLine);
    case 46:
      return Two(46, "Г51 * Г2", g7(51) + " * " + g7(2), oneLine);
    case 47:
      return expl ? std::string() : Energy();
    case 48:
      if (expl) return {};
      if (v_.AllEnergo != 0)
        return Two(48, "П37 * Г47 / П22", p7(v_.AllMaslo) + " * " + g7(47) + " / " + p7(v_.AllEnergo), true);
      return Two(48, "П37 * Г32 * Г26 * Г3",
                 p7(v_.AllMaslo) + " * " + g7(32) + " * " + g7(26) + " * " + g7(3), true);
    case 49:
      return Two(49, "Г52 * Г2", g7(52) + " * " + g7(2), oneLine);
    case 50:
      if (expl)
        return Two(50, "Г26 * Г32 * П11 * Г3",
                   g7(26) + " * " + g7(32) + " * " + p7(v_.AllTrud) + " * " + g7(3), oneLine);
      return Two(50, "Г26 * Г3* (Г32 * П15 + (П11-П15))",
                 g7(26) + " * " + g7(3) + "* (" + g7(32) + " * " + p7(v_.TrudRemont) + " + (" +
                     p7(v_.AllTrud) + "-" + p7(v_.TrudRemont) + "))",
                 true);
    case 51:
      if (expl)
        return Two(51, "Г26 * Г32 * П7 * Г3", g7(26) + " * " + g7(32) + " * " + p7(v_.AllZp) + " * " + g7(3),
                   oneLine);
      // The wages per unit are the labour per unit at the driver's rate
      // (ZpE = TrudE × П9 × П10), so the text says so.
      return Two(51, "Г50 * П9 * П10", g7(50) + " * " + p7(v_.ZpTarif) + " * " + p7(v_.Kzp), true);
    case 52:
      if (expl)
        return Two(52, "Г26 * Г32 * ВСЕГО * Г3", g7(26) + " * " + g7(32) + " * " + p7(v_.All) + " * " + g7(3),
                   oneLine);
      return Two(52, "Г26 * Г3 * (П43*Г32 + П48*Г32 + П54 + П59 + П3) + Г47 + Г48 + Г46",
                 g7(26) + " * " + g7(3) + " * (" + p7(v_.AllShina) + "*" + g7(32) + " + " + p7(v_.AllRemont) +
                     "*" + g7(32) + " + " + p7(v_.AllNalogi) + " + " + p7(v_.AllProch) + " + " +
                     p7(v_.AllAmort) + ") + " + g7(47) + " + " + g7(48) + " + " + g7(46),
                 oneLine);
    case 53:
      return Two(53, "((Г54 + Г55) - (2*Г57))/(2*Г56)",
                 "((" + F("#,##0.0#", G(54)) + " + " + F("#,##0.0#", G(55)) + ") - (2*" +
                     F("#,##0.0#", G(57)) + "))/(2*" + F("#,##0.0#", G(56)) + ")",
                 oneLine);
    default:
      return {};
  }
}

// The texts of a machine resource: its explicit price fields, or the
// machine-hour figures of its record computed as the calculation computes
// them (a resource without a record explains itself from empty
// parameters).
class TMachineFormulas {
 public:
  TMachineFormulas(const TStoimPerevoz& t, const TKvResursFull& m)
      : t_(t), perTonne_(t.FTipPerevozki == 1), rounded_(t.FRoundReis == 1), explicit_(m.IsExplicitPrice()) {
    if (explicit_) {
      labour_ = m.PriceR[tprTr];
      wages_ = m.PriceR[tprTara];
      cost_ = m.PriceR[tprAll];
      return;
    }
    TParamMash copy;
    ReadMachineRecord(m, copy);
    const THourCostTexts c = copy.BuildCalculationText(t.FAvtodorKi);
    labour_ = c.Costs.Labour;
    wages_ = c.Costs.Wages;
    cost_ = c.Costs.Cost;
    fuel_ = c.FuelText;
    other_ = c.OtherEnergyText;
  }

  std::string Text(int n) const;

 private:
  static std::string Two(int n, const std::string& symbols, const std::string& values) {
    const std::string head = "Г" + std::to_string(n) + " = ";
    return head + symbols + "\n" + head + values;
  }
  // Г26 and Г30 of the per-tonne method are the hours per tonne.
  double G(int n) const { return perTonne_ && (n == 26 || n == 30) ? t_.Tperev : t_.GetValue(n); }
  std::string g7(int n) const { return F(k7, G(n)); }
  std::string Whole(int n, const char* otherwise) const { return F(rounded_ ? "#,##0" : otherwise, G(n)); }
  std::string Basic(int n) const;
  std::string PerTonne(int n) const;

  const TStoimPerevoz& t_;
  bool perTonne_;
  bool rounded_;
  bool explicit_;
  double labour_ = 0, wages_ = 0, cost_ = 0;
  std::string fuel_, other_;
};

std::string TMachineFormulas::Text(int n) const {
  if (n == 6 || (n == 7 && !perTonne_)) return SpeedText(t_, n, false);
  if ((n >= 35 && n <= 38) || (n == 56 && perTonne_)) return InputText(t_, n);
  if (n == 34) return FuelCoefficientText(t_);
  return perTonne_ ? PerTonne(n) : Basic(n);
}

std::string TMachineFormulas::Basic(int n) const {
  switch (n) {
    case 25: {
      const std::string values = "(" + g7(2) + " * " + F(k5, G(3)) + " ) / (" + F(k2, G(1));
      if (!rounded_) return Two(25, "(Г2 * Г3 ) / (Г1 * Г33)", values + " * " + F(k2, G(33)) + ")");
      return Two(25, "((Г2 * Г3 ) / (Г1*Г33*1,05))$", "(" + values + "*" + F(k2, G(33)) + " * 1.05))$") +
             "\n(Ц)$ - Округление Ц до большего целого\n1.05 - Коэффициент допустимого перегруза - 5%";
    }
    case 26:
      return Two(26, "2 * Г25 * Г4 / Г6", "2 * " + Whole(25, k7) + " * " + F(k5, G(4)) + " / " + F(k6, G(6)));
    case 27:
      return Two(27, "2 * Г2 * Г3 * (Г24/60)",
                 "2 * " + g7(2) + " * " + F(k5, G(3)) + " * (" + F(k6, G(24)) + "/60)");
    case 28: {
      const std::string values =
          "(" + g7(26) + " + " + F(k5, G(27)) + ") / (" + F(k2, G(39)) + "-" + F(k2, G(40)) + ")";
      if (!rounded_) return Two(28, "(Г26 + Г27) / (Г39-Г40)", values);
      return Two(28, "((Г26 + Г27 ) / (Г39-Г40))$", "(" + values + ")$") +
             "\n(Ц)$ - Округление Ц до большего целого";
    }
    case 29:
      // The shifts are written whole here whether rounded or not.
      return Two(29, "Г5 * Г28", g7(5) + " * " + F("#,##0", G(28)));
    case 30:
      return Two(30, "Г29 / Г7 + Г26 + Г27",
                 g7(29) + " / " + F(k5, G(7)) + " + " + F(k5, G(26)) + " + " + F(k5, G(27)));
    case 45:
      return Two(45, "Г30 * П15", g7(30) + " * " + F(k7, labour_));
    case 46:
      return Two(46, "Г30 * П7", g7(30) + " * " + F(k7, wages_));
    case 47:
      if (explicit_) return {};
      return Two(47, "Г30 * П22", F(k5, G(30)) + " *( " + fuel_ + ")");
    case 48:
      if (explicit_) return {};
      return Two(48, "Г30 * П37", F(k5, G(30)) + " * (" + other_ + ")");
    case 49:
      return Two(49, "Г30 * ВСЕГО", g7(30) + " * " + F(k7, cost_));
    case 50:
      return Two(50, "Г45 / Г2", g7(45) + " / " + g7(2));
    case 51:
      return Two(51, "Г46 / Г2", g7(46) + " / " + g7(2));
    case 52:
      return Two(52, "Г49 / Г2", g7(49) + " / " + g7(2));
    default:
      return {};
  }
}

std::string TMachineFormulas::PerTonne(int n) const {
  switch (n) {
    case 26:
      // П1 is the load capacity used, Г33.
      return Two(26, "2 * (Г53 + Г57) / (Г31 * П1 * Г1)",
                 "2 * (" + F(k5, G(57)) + " + " + F(k5, G(53)) + ") / (" + F(k2, G(31)) + " * " +
                     F(k2, G(33)) + " * " + F(k2, G(1)) + ")");
    case 27:
      return Two(27, "(Г24/60)*П1*Г1", "(" + F(k6, G(24)) + "/60)*" + F(k2, G(33)) + "*" + F(k2, G(1)));
    case 31: {
      const std::string run = F(k5, G(57)) + " + " + F(k5, G(53));
      return Two(31, "(Г6 * (Г57 + Г53))/((Г57 + Г53) + Г27*Г6*Г58)",
                 "(" + g7(6) + " * (" + run + "))/((" + run + ") + " + F(k5, G(27)) + "*" + F(k5, G(6)) +
                     "*" + F(k5, G(58)) + ")");
    }
    case 45:
      return Two(45, "Г50 * Г2", g7(50) + " * " + g7(2));
    case 46:
      return Two(46, "Г51 * Г2", g7(51) + " * " + g7(2));
    case 47:
      if (explicit_) return {};
      return Two(47, "Г26 * П22", F(k5, G(26)) + " *( " + fuel_ + ")");
    case 48:
      if (explicit_) return {};
      return Two(48, "Г26 * П37", F(k5, G(26)) + " * (" + other_ + ")");
    case 49:
      return Two(49, "Г52 * Г2", g7(52) + " * " + g7(2));
    case 50:
      return Two(50, "Г26 * П15 * Г3", g7(26) + " * " + F(k7, labour_) + " * " + g7(3));
    case 51:
      if (explicit_) return Two(51, "Г30 * П7*Г3", g7(30) + " * " + F(k7, wages_) + "*" + g7(3));
      return Two(51, "Г26 * П7*Г3", g7(26) + " * " + F(k7, wages_) + "*" + g7(3));
    case 52:
      return Two(52, "Г26 * ВСЕГО * Г3", g7(26) + " * " + F(k7, cost_) + " * " + g7(3));
    case 53:
      return Two(53, "((Г54 + Г55) - (2*Г57))/(2*Г56)",
                 "((" + F("#,##0.0#", G(54)) + " + " + F("#,##0.0#", G(55)) + ") - (2*" +
                     F("#,##0.0#", G(57)) + "))/(2*" + F("#,##0.0#", G(56)) + ")");
    default:
      return {};
  }
}

}  // namespace

std::string TStoimPerevoz::GetFormulaText(int number, const TParamMashPerev* vehicle,
                                          const TKvResursFull* machine, bool compact) const {
  if (vehicle != nullptr) return TFormulas(*this, *vehicle, compact).Text(number);
  // A machine's texts have no one-line form.
  if (machine != nullptr) return TMachineFormulas(*this, *machine).Text(number);
  return {};
}

}  // namespace orven
