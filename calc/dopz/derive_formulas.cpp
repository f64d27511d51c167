#include "calc/dopz/derive_formulas.h"

#include <cmath>
#include <initializer_list>

#include "calc/dopz/dop_evaluate.h"
#include "core/number/number_format.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr double kZero = 0.000001;

bool NonZero(double v) { return std::fabs(v) > kZero; }

std::size_t Col(std::string_view code) { return static_cast<std::size_t>(DopColumnIndex(code)); }

double ValueOf(const Parametr& variables, const std::string& name) {
  double v = 0;
  variables.GetValue(name, v);
  return v;
}

std::string Share(double k) { return FormatFloatLocale("#0.0000########", k); }

bool OneOf(std::string_view code, std::initializer_list<std::string_view> codes) {
  for (std::string_view c : codes)
    if (c == code) return true;
  return false;
}

bool Listed(const TDopZatrat& item) { return !IsEmptyOrSpaces(item.Def) && item.Calculate; }

// The base's values: B(x) per column and the bare base, less the early sums.
struct TBase {
  std::string name;
  std::array<double, kDopColumnCount> b{};
  double bare = 0;
  double B(std::string_view code) const { return b[Col(code)]; }
};

TBase BaseOf(const Parametr& variables, const std::string& base, const TEarlySums* subtract) {
  TBase t;
  t.name = base;
  for (int c = 0; c < kDopColumnCount; ++c)
    t.b[static_cast<std::size_t>(c)] =
        ValueOf(variables, base + "." + std::string(kDopColumnCodes[static_cast<std::size_t>(c)]));
  t.bare = ValueOf(variables, base);
  if (subtract) {
    for (int c = 0; c < kSvodColumnCount; ++c)
      t.b[static_cast<std::size_t>(c)] -= subtract->columns[static_cast<std::size_t>(c)];
    for (int c = kSvodColumnCount; c < kDopColumnCount; ++c)
      t.b[static_cast<std::size_t>(c)] -= subtract->further[static_cast<std::size_t>(c - kSvodColumnCount)];
    t.bare -= subtract->total;
  }
  return t;
}

void Finish(TDopZatrat& item, const std::string& s) {
  item.Expr = s;
  item.ExprCalc = s;
  item.Params.UserInputMode = 2;
}

void Freeze(TDopZatrat& item) {
  std::string s;
  for (int c = 0; c < kSvodColumnCount; ++c) {
    const double v = item.Itogo[static_cast<std::size_t>(c)];
    if (std::fabs(v) <= 0.00001) continue;
    s += " " + item.Def + "." + std::string(kDopColumnCodes[static_cast<std::size_t>(c)]) + "=" +
         FormatFloatPoint("#0.#####", v) + ";";
  }
  Finish(item, s);
}

// How one list operation derives an item: the base's chapter, whether the
// early sums are taken off.
struct TDerivation {
  bool derive = false;
  int baseChapter = 0;
  bool subtract = false;
};

bool ApplyDerivation(const TDerivation& d, TDopZatrat& item, const Parametr& variables,
                     const TDeriveContext& context, const TEarlySums& early, bool adminOnly) {
  if (!d.derive) return false;
  const std::string base = context.RunningTotal(d.baseChapter);
  // A kind without that running total has nothing to share.
  if (base.empty()) return false;
  return DeriveShareFormula(variables, item, base, adminOnly, d.subtract ? &early : nullptr);
}

// How the old method runs: its mode, whether marked items keep their
// calculation switch, whether the winter and summer rises are derived too.
struct TOldMethodRun {
  int mode = 0;
  bool keepMarked = false;
  bool winterSummer = false;
};

bool OldMethod(DopZatratList& list, const Parametr& variables, const TDeriveContext& context,
               const TOldMethodRun& run) {
  const int mode = run.mode;
  const bool keepMarked = run.keepMarked;
  const bool winterSummer = run.winterSummer;
  const TEarlySums early = EarlyChapterSums(list, context);
  const int L = context.LastEstimateChapter();
  const int F = context.FirstExtraChapter();
  const int T = context.LastExtraChapter();
  bool seasonal = mode <= 0;
  if (seasonal && std::fabs(early.columns[Col("СР")]) < 1e-12 &&
      std::fabs(early.columns[Col("МР")]) < 1e-12 && std::fabs(early.columns[Col("ГОР")]) < 1e-12)
    seasonal = std::fabs(early.columns[Col("ПНР")]) >= 1e-12;
  bool result = false;
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& item = *list.GetItem(i);
    if (!Listed(item)) continue;
    if (item.MsProjectProperty) {
      if (!keepMarked) item.Calculate = false;
      continue;
    }
    const int C = item.Chapter;
    const std::string& code = item.Def;
    TDerivation d;
    if (C < F) {
      item.Calculate = false;
    } else if (C == F + 1) {
      if (HasFixedAmounts(item, false))
        d = {true, L, false};
      else if (seasonal && code == "ВРЕМ")
        d = {true, L, true};
    } else if (C == F + 2) {
      const bool whole = IsWholeCostInOther(item);
      const bool yes = HasFixedAmounts(item, false) || (code == "КОМАНД" && mode <= 0) ||
                       (whole && !IsFreightCode(code) && !(code == "КОМАНД" && !item.CommandUAUsred));
      if (yes)
        d = {true, L, true};
      else if (winterSummer && (code == "ЗИМА" || code == "ЛЕТО") && seasonal &&
               (!whole || IsFreightCode(code)))
        d = {true, L, true};
    } else if (C > F + 2 && C <= T) {
      d = {true, F + 1, true};
    } else if (C == T + 1) {
      const bool byMode =
          mode > 0 ? (OneOf(code, {"ИНФЛ", "СТРАХ", "П146", "СПОЖ", "П140", "НАЛЗ", "АДМИН", "ПРИБС"}) ||
                      (code == "ПРИБ" && !item.Params.SwitchB))
                   : OneOf(code, {"ИНФЛ", "СТРАХ", "РИСК", "П146", "СПОЖ", "П140", "НАЛЗ", "ПРИБ", "АДМИН"});
      if (HasFixedAmounts(item, false) || byMode) d = {true, L, true};
    }
    result = ApplyDerivation(d, item, variables, context, early, false) || result;
  }
  BuildContractTotalFormulas(list, variables);
  return result;
}

// How the derivation by chapters runs (see DeriveFormulasByChapters and its
// variant from the estimates' chapters).
struct TChaptersRun {
  bool keepEarly = false;
  bool adminOnly = false;
  bool keepMarked = false;
  bool fromEstimates = false;
};

bool ByChapters(DopZatratList& list, const Parametr& variables, const TDeriveContext& context,
                const TChaptersRun& run) {
  const bool keepEarly = run.keepEarly;
  const bool adminOnly = run.adminOnly;
  const bool keepMarked = run.keepMarked;
  const bool fromEstimates = run.fromEstimates;
  const TEarlySums early = EarlyChapterSums(list, context);
  const int L = context.LastEstimateChapter();
  const int F = context.FirstExtraChapter();
  const int T = context.LastExtraChapter();
  const bool strict = context.optionsVersion > 2;
  const int later = fromEstimates ? L : F + 1;
  bool result = false;
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& item = *list.GetItem(i);
    if (!Listed(item)) continue;
    if (item.MsProjectProperty) {
      if (!keepEarly && !keepMarked) item.Calculate = false;
      continue;
    }
    const int C = item.Chapter;
    TDerivation d;
    if (C < F) {
      if (!keepEarly) item.Calculate = false;
    } else if (C == F + 1) {
      if (HasFixedAmounts(item, strict)) d = {true, L, false};
    } else if (C == F + 2) {
      if (HasFixedAmounts(item, strict))
        d = {true, later, !keepEarly};
      else if (item.Def == "КОМАНД" && item.CommandUAUsred)
        d = {true, L, !keepEarly};
    } else if (C > F + 2 && C <= T + 1) {
      if (HasFixedAmounts(item, strict)) d = {true, later, !keepEarly};
    }
    result = ApplyDerivation(d, item, variables, context, early, adminOnly) || result;
  }
  BuildContractTotalFormulas(list, variables);
  return result;
}

}  // namespace

TEarlySums EarlyChapterSums(const DopZatratList& list, const TDeriveContext& context) {
  TEarlySums s;
  for (int i = 0; i < list.Count(); ++i) {
    const TDopZatrat& item = *list.GetItem(i);
    if (!Listed(item) || item.Chapter >= context.FirstExtraChapter()) continue;
    for (int c = 0; c < kSvodColumnCount; ++c)
      s.columns[static_cast<std::size_t>(c)] += item.Itogo[static_cast<std::size_t>(c)];
    for (int c = kSvodColumnCount; c < kDopColumnCount; ++c)
      s.further[static_cast<std::size_t>(c - kSvodColumnCount)] += item.Itogo[static_cast<std::size_t>(c)];
    s.total += item.GetSumOfColumns();
  }
  return s;
}

bool IsConstantText(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || (c >= '0' && c <= '9') || std::string_view("()*+,-./").find(c) != std::string_view::npos)
      continue;
    // The non-breaking blank, as UTF-8.
    if (text.substr(i, 2) == "\xC2\xA0") {
      ++i;
      continue;
    }
    return false;
  }
  return true;
}

bool HasFixedAmounts(const TDopZatrat& item, bool strict) {
  if (item.Std > 1) return false;
  if (item.Params.UserInputMode == 2) return true;
  const std::vector<std::string> statements = SplitStatements(StatementSource(item));
  if (statements.empty()) return !strict;
  static constexpr std::string_view kCostColumns[] = {"СР", "МР", "ОБ", "ПР", "ГОР", "ПНР", "ПИР"};
  for (const std::string& st : statements) {
    const std::size_t eq = st.find('=');
    const std::string name =
        eq == std::string::npos ? std::string() : TrimText(std::string_view(st).substr(0, eq));
    if (IsEmptyOrSpaces(name)) {
      const std::string text = AnsiUpperCase(TrimText(st));
      if (text.starts_with("СУММА(") && !text.starts_with("//")) return false;
      continue;
    }
    for (std::string_view c : kCostColumns)
      if (name == item.Def + "." + std::string(c) && !IsConstantText(std::string_view(st).substr(eq + 1)))
        return false;
  }
  return true;
}

bool IsWholeCostInOther(const TDopZatrat& item) {
  return std::fabs(item.GetSumOfColumns() - item.Itogo[Col("ПР")]) <= 0.00001;
}

bool IsFreightCode(std::string_view code) { return code == "ПЕРЕВОЗТ" || code == "ПЕРЕВОЗ"; }

bool IsLabourShareCode(std::string_view code, bool adminOnly) {
  if (adminOnly) return code == "АДМИН";
  return OneOf(code, {"ПРИБ", "АДМИН", "КОМПОТВР", "ПЕРЕВОЗ", "КОМАНД"});
}

bool DeriveShareFormula(const Parametr& variables, TDopZatrat& item, const std::string& base, bool adminOnly,
                        const TEarlySums* subtract) {
  const TBase b = BaseOf(variables, base, subtract);
  const double W = b.bare - b.B("ОБ");
  const std::string& code = item.Def;
  const auto amount = [&item](std::string_view c) { return item.Itogo[Col(c)]; };
  const bool labourShare = IsLabourShareCode(code, adminOnly);
  item.Std = 0;
  item.Expr.clear();
  std::string s;
  bool result = false;
  const auto put = [&](std::string_view column, const std::string& expression, double k) {
    s += code + "." + std::string(column) + "=" + expression + Share(k) + "; ";
    result = true;
  };
  const std::string others = "(" + base + " - " + base + ".ОБ)*";
  if (IsWholeCostInOther(item)) {
    const double labour = ValueOf(variables, base + ".ТРУД");
    if (labourShare && NonZero(labour)) {
      put("ПР", base + ".ТРУД * ", amount("ПР") / labour);
    } else if (NonZero(amount("ПР")) && NonZero(W)) {
      put("ПР", others, amount("ПР") / W);
    }
    Finish(item, s);
    return result;
  }
  if ((!NonZero(b.B("ОБ")) && NonZero(amount("ОБ"))) || (!NonZero(W) && NonZero(amount("ПР")))) return false;

  const double labourSM = b.B("ТРУДС") + b.B("ТРУДМ");
  if (!labourShare || !NonZero(labourSM)) {
    const double H = b.B("СР") + b.B("МР");
    if ((NonZero(b.B("СР")) || NonZero(b.B("МР"))) && NonZero(H)) {
      const std::string e = "(" + base + ".СР + " + base + ".МР)*";
      put("СР", e, amount("СР") / H);
      put("МР", e, amount("МР") / H);
    }
  } else {
    const double H = labourSM + b.B("ТРУДМАШ");
    if (NonZero(H)) {
      const std::string e = "(" + base + ".ТРУДС + " + base + ".ТРУДМ + " + base + ".ТРУДМАШ)*";
      put("СР", e, amount("СР") / H);
      put("МР", e, amount("МР") / H);
    }
  }
  if (NonZero(b.B("ОБ")) && NonZero(amount("ОБ"))) put("ОБ", base + ".ОБ*", amount("ОБ") / b.B("ОБ"));
  const double labourOthers = b.B("ТРУДГ") + b.B("ТРУДПНР") + b.B("ТРУДПИР");
  for (int c = 3; c < kSvodColumnCount; ++c) {
    const std::string_view column = kDopColumnCodes[static_cast<std::size_t>(c)];
    const double v = item.Itogo[static_cast<std::size_t>(c)];
    if (!NonZero(v)) continue;
    if (!labourShare || !NonZero(labourOthers)) {
      if (column == "ПР" || column == "ПИР") {
        if (NonZero(W)) put(column, others, v / W);
      } else if (NonZero(b.B(column))) {
        put(column, base + "." + std::string(column) + "*", v / b.B(column));
      }
    } else {
      static constexpr std::pair<std::string_view, std::string_view> kLabourOf[] = {
          {"ГОР", "ТРУДГ"}, {"ПНР", "ТРУДПНР"}, {"ПИР", "ТРУДПИР"}};
      for (const auto& [col, lab] : kLabourOf)
        if (col == column && NonZero(b.B(lab)))
          put(column, base + "." + std::string(lab) + "*", v / b.B(lab));
    }
  }
  for (int c = kSvodColumnCount; c < kDopColumnCount; ++c) {
    const std::string_view column = kDopColumnCodes[static_cast<std::size_t>(c)];
    const double v = item.Itogo[static_cast<std::size_t>(c)];
    if (NonZero(v) && NonZero(b.B(column)))
      put(column, base + "." + std::string(column) + "*", v / b.B(column));
  }
  Finish(item, s);
  return result;
}

bool DeriveColumnShareFormula(const Parametr& variables, TDopZatrat& item, const std::string& base,
                              const TEarlySums* subtract) {
  const TBase b = BaseOf(variables, base, subtract);
  item.Std = 0;
  item.Expr.clear();
  std::string s;
  bool result = false;
  for (int c = 0; c < kDopColumnCount; ++c) {
    const std::string_view column = kDopColumnCodes[static_cast<std::size_t>(c)];
    const double v = item.Itogo[static_cast<std::size_t>(c)];
    if (!NonZero(v)) continue;
    if (column == "ПР") {
      if (!NonZero(b.bare)) continue;
      s += item.Def + ".ПР=" + base + "*" + Share(v / b.bare) + "; ";
    } else {
      if (!NonZero(b.B(column))) continue;
      s += item.Def + "." + std::string(column) + "=" + base + "." + std::string(column) + "*" +
           Share(v / b.B(column)) + "; ";
    }
    result = true;
  }
  Finish(item, s);
  return result;
}

bool DeriveFormulasOldMethod(DopZatratList& list, const Parametr& variables, const TDeriveContext& context,
                             int mode, bool keepMarked) {
  return OldMethod(list, variables, context, {.mode = mode, .keepMarked = keepMarked, .winterSummer = false});
}

bool DeriveFormulasWithWinterSummer(DopZatratList& list, const Parametr& variables,
                                    const TDeriveContext& context, int mode, bool keepMarked) {
  return OldMethod(list, variables, context, {.mode = mode, .keepMarked = keepMarked, .winterSummer = true});
}

bool DeriveFormulasByChapters(DopZatratList& list, const Parametr& variables, const TDeriveContext& context,
                              bool keepEarly, bool adminOnly, bool keepMarked) {
  return ByChapters(
      list, variables, context,
      {.keepEarly = keepEarly, .adminOnly = adminOnly, .keepMarked = keepMarked, .fromEstimates = false});
}

bool DeriveFormulasFromEstimates(DopZatratList& list, const Parametr& variables,
                                 const TDeriveContext& context, bool keepEarly, bool adminOnly,
                                 bool keepMarked) {
  return ByChapters(
      list, variables, context,
      {.keepEarly = keepEarly, .adminOnly = adminOnly, .keepMarked = keepMarked, .fromEstimates = true});
}

bool DeriveChapterShareFormulas(DopZatratList& list, const Parametr& variables,
                                const TDeriveContext& context) {
  bool result = false;
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& item = *list.GetItem(i);
    if (!Listed(item) || item.MsProjectProperty || item.Std == 2 || item.Chapter <= 1) continue;
    const std::string base = context.RunningTotal(item.Chapter - 1);
    if (base.empty()) continue;
    result = DeriveColumnShareFormula(variables, item, base, nullptr) || result;
  }
  BuildContractTotalFormulas(list, variables);
  return result;
}

void SwitchOffMarkedAndEstimateItems(DopZatratList& list, const Parametr& variables,
                                     const TDeriveContext& context) {
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& item = *list.GetItem(i);
    if (Listed(item) && (item.MsProjectProperty || item.Chapter < context.FirstExtraChapter()))
      item.Calculate = false;
  }
  BuildContractTotalFormulas(list, variables);
}

void FreezeAmountsAsFormulas(DopZatratList& list) {
  if (TDopZatrat* trips = list.FindByCode("КОМАНД")) trips->CommandUAUsred = true;
  if (TDopZatrat* profit = list.FindByCode("ПРИБ"); profit && profit->Calculate && !profit->Params.SwitchB) {
    profit->Params.SwitchB = true;
    Freeze(*profit);
  }
  for (std::string_view code : kFreezableDopCodes)
    if (TDopZatrat* item = list.FindByCode(code); item && item->Calculate) Freeze(*item);
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& item = *list.GetItem(i);
    if (item.Calculate && item.SostavSvod.USR && item.Std == 0) Freeze(item);
  }
}

void BuildContractTotalFormulas(DopZatratList& list, const Parametr& variables) {
  const auto contract = [](double v) { return FormatFloatPoint("#0.#########", v); };
  if (TDopZatrat* item = list.FindByCode("ИТОГОДС"); !list.DOGOVP && item && item->Calculate) {
    const std::string& c = item->Def;
    const double D = ValueOf(variables, "ИТОГОДДС") - ValueOf(variables, "ИТОГОДДС.ОБ");
    std::string e;
    if (D != 0) e += "ДОГК=" + contract((item->Itogo[Col("СР")] + item->Itogo[Col("ПР")]) / D) + ";";
    e += c + ".СР = (ИТОГОДДС - ИТОГОДДС.ОБ - ИТОГОДДС.ПР) * ДОГК; ";
    e += c + ".ПР = ИТОГОДДС.ПР  * ДОГК; ";
    for (std::string_view col : {"ПР", "СР"})
      e += "ИТОГ_Б." + std::string(col) + "=ИТОГ_Б." + std::string(col) + " - " + c + "." + std::string(col) +
           ";";
    e += "ИТОГ_Б=ИТОГ_Б - " + c + ";";
    item->Expr = e;
    item->ExprCalc.clear();
    item->Params.UserInputMode = 0;
  }
  if (TDopZatrat* item = list.FindByCode("ИТОГОДСОБ"); !list.DOGOVPOB && item && item->Calculate) {
    const std::string& c = item->Def;
    const double D = ValueOf(variables, "ИТОГОДДС.ОБ");
    std::string e;
    if (D != 0) e += "ДОГКОБ=" + contract(item->Itogo[Col("ОБ")] / D) + ";";
    e += c + ".ОБ = ИТОГОДДС.ОБ * ДОГКОБ; ";
    e += "ИТОГ_Б.ОБ=ИТОГ_Б.ОБ - " + c + ".ОБ;";
    e += "ИТОГ_Б=ИТОГ_Б - " + c + ";";
    item->Expr = e;
    item->ExprCalc.clear();
    item->Params.UserInputMode = 0;
  }
}

bool DeriveFormulas(DopZatratList& list, const Parametr& variables, const TDeriveContext& context,
                    bool keepEarly, bool keepMarked, int mode) {
  bool result = false;
  if (context.optionsVersion < 3) {
    result = DeriveFormulasOldMethod(list, variables, context, mode, keepMarked);
  } else {
    if (context.usesNewMethod) FreezeAmountsAsFormulas(list);
    result = DeriveFormulasByChapters(list, variables, context, keepEarly, false, keepMarked);
  }
  BuildContractTotalFormulas(list, variables);
  return result;
}

bool NeedsRecalculation(const DopZatratList& list, const TDeriveContext& context) {
  if (context.usesNewMethod) return true;
  if ((std::fabs(list.DOGOV) > 0.00001 && !list.DOGOVP) ||
      (std::fabs(list.DOGOVOB) > 0.00001 && !list.DOGOVPOB))
    return true;
  const int F = context.FirstExtraChapter();
  const int T = context.LastExtraChapter();
  const int V = context.optionsVersion;
  const bool strict = V > 2;
  for (int i = 0; i < list.Count(); ++i) {
    const TDopZatrat& item = *list.GetItem(i);
    if (!Listed(item) || item.MsProjectProperty) continue;
    const int C = item.Chapter;
    if (C == F + 1 || C == T + 1) {
      if (HasFixedAmounts(item, strict)) return true;
    } else if (C == F + 2) {
      if (HasFixedAmounts(item, strict)) return true;
      if (V > 2 && item.Def == "КОМАНД" && item.CommandUAUsred) return true;
      if (V <= 2 && IsWholeCostInOther(item) && !IsFreightCode(item.Def)) return true;
    } else if (C > F + 2 && C <= T) {
      if (V <= 2 || HasFixedAmounts(item, strict)) return true;
    }
  }
  return false;
}

}  // namespace orven
