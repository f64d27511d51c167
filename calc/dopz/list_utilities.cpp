#include "calc/dopz/list_utilities.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "calc/dopz/derive_formulas.h"
#include "calc/dopz/dop_evaluate.h"
#include "calc/dopz/item_variables.h"
#include "core/expr/evaluate_formula.h"
#include "core/ids/new_id.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

// The columns of the parameters' per-column fields, in their order.
constexpr std::array<std::string_view, 7> kUserColumns{"СР", "МР", "ГОР", "ПНР", "ОБ", "ПР", "ПИР"};

int UserIndexOf(std::string_view column) {
  for (std::size_t i = 0; i < kUserColumns.size(); ++i)
    if (kUserColumns[i] == column) return static_cast<int>(i);
  return -1;
}

// The display order of the columns (-1: a gap).
constexpr std::array<int, 26> kDisplayOrder{3, 0,  1,  5,  2,  4,  20, 21, 17, 22, -1, 7,  8,
                                            9, 10, 11, 12, 13, 14, 18, 19, 23, 24, 6,  15, 16};

std::string Amount(double v) { return FormatFloatLocale("#0.#####", v); }

// The spaced formula of the 26 columns with the given value texts.
template <typename ValueOf>
std::string SpacedFormula(const std::string& code, ValueOf value) {
  std::string s;
  for (int c = 0; c < kSvodColumnCount; ++c)
    s += " " + code + "." + std::string(kDopColumnCodes[static_cast<std::size_t>(c)]) + "=" + value(c) + ";";
  return s;
}

std::string AmountOrEmpty(double v) { return std::fabs(v) <= 1e-5 ? std::string() : Amount(v); }

void SetFixed(TDopZatrat& item, const std::string& formula, bool mark) {
  item.Expr = formula;
  item.ExprCalc = formula;
  item.Params.UserInputMode = 2;
  if (mark) item.MsProjectProperty = true;
}

std::string CommentOf(const std::string& expr) {
  std::string text = expr;
  std::replace(text.begin(), text.end(), ';', ' ');
  return "// " + text + "; ";
}

struct TStatementParts {
  std::string name;
  std::string value;
  bool assignment = false;
};

TStatementParts PartsOf(const std::string& statement) {
  TStatementParts p;
  const std::size_t eq = statement.find('=');
  if (eq == std::string::npos) return p;
  p.name = TrimText(std::string_view(statement).substr(0, eq));
  p.value = statement.substr(eq + 1);
  p.assignment = !IsEmptyOrSpaces(p.name);
  return p;
}

bool IsSumStatement(const std::string& statement) {
  const std::string text = AnsiUpperCase(TrimText(statement));
  return !text.starts_with("//") && text.starts_with("СУММА(");
}

// The column of one of the item's 26 column variables, -1 otherwise.
int ItemColumnOf(const TDopZatrat& item, const std::string& name) {
  const std::string prefix = item.Def + ".";
  if (!name.starts_with(prefix)) return -1;
  const int c = DopColumnIndex(std::string_view(name).substr(prefix.size()));
  return c < kSvodColumnCount ? c : -1;
}

// A line of the coefficient texts.
void AppendCoefficient(std::string& text, std::string_view label, double value, std::string_view unit = "") {
  text += '\n';
  text += label;
  text += FormatFloatLocale("#,##0.#####", value);
  text += unit;
}

}  // namespace

bool IsNumericText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return (c >= '0' && c <= '9') || c == ',' || c == '.'; });
}

bool IsNotContractTotalCode(std::string_view code) {
  return code != "ТКДОГРБ" && code != "ТКДОГМТ" && code != "ТКДОГОБ";
}

bool IsColumnOfItem(const TDopZatrat& item, int column) {
  if (column < 0 || column >= kSvodColumnCount) return false;
  const std::string_view c = kDopColumnCodes[static_cast<std::size_t>(column)];
  const auto in = [c](std::initializer_list<std::string_view> codes) {
    return std::find(codes.begin(), codes.end(), c) != codes.end();
  };
  const TItemOfSostavSvod& data = item.SostavSvod;
  if (data.USR) return true;
  if (item.Def == "ВРЕМ") return in({"СР", "МР", "ТРУДС", "ТРУДМ", "МТВ"});
  if (item.Def == "ЗИМА" || item.Def == "ЛЕТО")
    return in({"СР", "МР", "ГОР", "ПНР", "ТРУДС", "ТРУДМ", "ТРУДГ", "ТРУДПНР"});
  return (data.STR && in({"СР", "ЗПС", "ТРУДС"})) || (data.MNT && in({"МР", "ЗПМ", "ТРУДМ"})) ||
         (data.GOR && in({"ГОР", "ЗПГ", "ТРУДГ"})) || (data.PNR && in({"ПНР", "ЗППНР", "ТРУДПНР"})) ||
         (data.OB && c == "ОБ") || (data.PR && c == "ПР") || (data.PIR && in({"ПИР", "ЗППИР", "ТРУДПИР"}));
}

std::string BuildColumnFormulaText(const TDopZatrat& item) {
  std::string s;
  if (IsEmptyOrSpaces(item.Def)) return s;
  for (int column : kDisplayOrder) {
    if (column < 0) continue;
    const std::string_view code = kDopColumnCodes[static_cast<std::size_t>(column)];
    const int user = UserIndexOf(code);
    const std::string value =
        user >= 0 ? item.Params.ExtraTexts[static_cast<std::size_t>(user)] : std::string();
    if (IsColumnOfItem(item, column) || !value.empty())
      s += item.Def + "." + std::string(code) + "=" + value + ";";
  }
  return s;
}

void BuildColumnFormula(TDopZatrat& item) { item.ExprCalc = BuildColumnFormulaText(item); }

TDopServices DopCalcServices() {
  TDopServices services;
  services.ExprCalcBuilder = [](const TDopZatrat& item) { return BuildColumnFormulaText(item); };
  return services;
}

bool HasOnlyNumericStatements(const TDopZatrat& item) {
  if (item.Std != 0) return false;
  for (const std::string& st : SplitStatements(StatementSource(item))) {
    const TStatementParts p = PartsOf(st);
    if (!p.assignment) {
      if (IsSumStatement(st)) return false;
      continue;
    }
    if (!IsNumericText(p.value)) return false;
  }
  return true;
}

void UpdateFormulaMode(TDopZatrat& item) {
  if (item.Std == 1) {
    item.Params.UserInputMode = 0;
    return;
  }
  bool qualifies = true;
  for (const std::string& st : SplitStatements(StatementSource(item))) {
    const TStatementParts p = PartsOf(st);
    if (!p.assignment) {
      if (IsSumStatement(st)) qualifies = false;
      continue;
    }
    const int c = ItemColumnOf(item, p.name);
    if (c < 0 || c >= kDopCostColumnCount) continue;
    double value = 0;
    int tokens = 0;
    std::string error;
    if (!EvaluateFormulaWithParams(p.value, value, tokens, error)) qualifies = false;
  }
  if (qualifies) {
    item.Params.UserInputMode = 2;
    item.ExprCalc = item.Expr;
  } else {
    item.Params.UserInputMode = 0;
  }
}

void ReadUserAmounts(TDopZatrat& item) {
  bool qualifies = true;
  for (const std::string& st : SplitStatements(StatementSource(item))) {
    if (!qualifies) break;
    const TStatementParts p = PartsOf(st);
    if (!p.assignment) continue;
    double value = 0;
    int tokens = 0;
    std::string error;
    if (!EvaluateFormulaWithParams(p.value, value, tokens, error)) {
      qualifies = false;
      break;
    }
    value = RoundToDecimals(2, value);
    const int c = ItemColumnOf(item, p.name);
    if (c < 0) continue;
    const int user = UserIndexOf(kDopColumnCodes[static_cast<std::size_t>(c)]);
    if (user >= 0) {
      item.Params.UserAmounts[static_cast<std::size_t>(user)] = value;
    } else if (!IsEmptyOrSpaces(p.value) && std::fabs(value) > 1e-4) {
      qualifies = false;
    }
  }
  item.Params.UserInputMode = qualifies ? 1 : 2;
}

void CopyWithAmounts(TDopZatrat& target, const TDopZatrat& source) {
  if (&target == &source) return;
  target.Assign(source);
  target.Itogo = source.Itogo;
  target.Resa = source.Resa;
  target.AmountBeforeLimit = source.AmountBeforeLimit;
  target.LimitBase = source.LimitBase;
}

void SortByCatalog(DopZatratList& list, const TTipSvCom& kind, int sortKind) {
  if (list.Count() == 0) return;
  TSostavSvodTable table;
  if (sortKind == 2) {
    table = TSostavSvodTable::H;
  } else if (sortKind == 0 || sortKind == 1) {
    if (kind.KindNumber() == 3)
      table = TSostavSvodTable::E;
    else if (kind.KindNumber() == 5)
      table = TSostavSvodTable::F;
    else
      table = sortKind == 1 ? TSostavSvodTable::G : TSostavSvodTable::D;
  } else {
    return;
  }
  list.SortItems(
      [table](const TDopZatrat& a, const TDopZatrat& b) { return CompareItemsByCatalog(a, b, table) < 0; });
}

void ClearAllVariables(DopZatratList& list, Parametr& variables) {
  for (int i = 0; i < list.Count(); ++i) ResetItemVariables(*list.GetItem(i), &variables);
}

bool VatRoundsToTwoDigits(const DopZatratList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    const TDopZatrat& d = *list.GetItem(i);
    if (d.Calculate && d.SostavSvod.VARNAME == "НДС") return d.Params.RoundingKind == 2;
  }
  return false;
}

void MergeImportedItems(DopZatratList& list, const DopZatratList& other, bool comment) {
  for (int i = 0; i < other.Count(); ++i) {
    const TDopZatrat& b = *other.GetItem(i);
    TDopZatrat* a = list.FindByCode(b.Def);
    if (!a) {
      auto copy = std::make_unique<TDopZatrat>();
      copy->Assign(b);
      list.Add(std::move(copy));
      continue;
    }
    const bool ordinary = IsNotContractTotalCode(b.Def);
    if (ordinary && comment && HasOnlyNumericStatements(b)) a->Expr += CommentOf(b.Expr);
    for (int c = 0; c < kDopColumnCount; ++c) {
      const auto k = static_cast<std::size_t>(c);
      a->Itogo[k] = ordinary ? a->Itogo[k] + b.Itogo[k] : b.Itogo[k];
    }
  }
}

void AddWorkKindTotals(DopZatratList& list, const DopZatratList& other, int kind) {
  for (int i = 0; i < other.Count(); ++i) {
    const TDopZatrat& b = *other.GetItem(i);
    TDopZatrat* a = list.FindByCode(b.Def);
    if (!a) {
      auto copy = std::make_unique<TDopZatrat>();
      copy->Assign(b);
      a = &list.Add(std::move(copy));
    }
    if (IsNotContractTotalCode(b.Def) && kind >= 0 && kind < TDopZatrat::kWorkKindCount)
      a->WorkKindTotals[static_cast<std::size_t>(kind)] += b.GetSumOfColumns();
  }
}

void AddAmountsFrom(DopZatratList& list, const DopZatratList& other) {
  for (int i = 0; i < other.Count(); ++i) {
    const TDopZatrat& b = *other.GetItem(i);
    if (TDopZatrat* a = list.FindByCode(b.Def)) {
      for (int c = 0; c < kDopColumnCount; ++c)
        a->Itogo[static_cast<std::size_t>(c)] += b.Itogo[static_cast<std::size_t>(c)];
      continue;
    }
    auto copy = std::make_unique<TDopZatrat>();
    CopyWithAmounts(*copy, b);
    copy->AuxValue = 0;
    list.Add(std::move(copy));
  }
}

void ResetFormulasToColumnTemplate(DopZatratList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& d = *list.GetItem(i);
    if (!HasOnlyNumericStatements(d)) continue;
    std::string s;
    for (std::string_view c : {"СР", "МР", "ГОР", "ОБ", "ПР", "ПНР"})
      s += d.Def + "." + std::string(c) + "=; ";
    s += CommentOf(d.Expr);
    d.Expr = s;
    d.ExprCalc = s;
  }
}

void SetFixedFormulasFromMatching(DopZatratList& list, const DopZatratList& other, bool mark) {
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& d = *list.GetItem(i);
    if (!d.Calculate || !HasFixedAmounts(d, false)) continue;
    const TDopZatrat* o = other.FindByCode(d.Def);
    if (!o) continue;
    SetFixed(
        d, SpacedFormula(d.Def, [o](int c) { return AmountOrEmpty(o->Itogo[static_cast<std::size_t>(c)]); }),
        mark);
  }
}

void SetFixedFormulasFrom(DopZatratList& list, const DopZatratList& other, bool mark) {
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& d = *list.GetItem(i);
    SetFixed(d, SpacedFormula(d.Def, [](int) { return std::string(); }), mark);
  }
  for (int i = 0; i < other.Count(); ++i) {
    const TDopZatrat& o = *other.GetItem(i);
    TDopZatrat* d = list.FindByCode(o.Def);
    if (!d) {
      auto copy = std::make_unique<TDopZatrat>();
      CopyWithAmounts(*copy, o);
      d = &list.Add(std::move(copy));
    }
    SetFixed(
        *d,
        SpacedFormula(d->Def, [&o](int c) { return AmountOrEmpty(o.Itogo[static_cast<std::size_t>(c)]); }),
        mark);
    d->Calculate = true;
  }
}

void SetDifferenceFormulas(DopZatratList& list, const DopZatratList& first, const DopZatratList& second,
                           bool mark) {
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& d = *list.GetItem(i);
    if (d.SostavSvod.chaper == 8) continue;
    const TDopZatrat* a = first.FindByCode(d.Def);
    const TDopZatrat* b = second.FindByCode(d.Def);
    if (!a || !b) continue;
    SetFixed(d,
             SpacedFormula(d.Def,
                           [a, b](int c) {
                             const double x = a->Itogo[static_cast<std::size_t>(c)];
                             const double y = b->Itogo[static_cast<std::size_t>(c)];
                             if (std::fabs(x) <= 1e-5)
                               return std::fabs(y) <= 1e-5 ? std::string() : Amount(y);
                             return Amount(y) + "-" + Amount(x);
                           }),
             mark);
  }
}

void SubtractAmountsInFormulas(DopZatratList& list, const DopZatratList& other, bool mark) {
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& d = *list.GetItem(i);
    const TDopZatrat* o = other.FindByCode(d.Def);
    if (!o || !d.Calculate || !HasFixedAmounts(d, false)) continue;
    d.Expr = AnsiUpperCase(d.Expr);
    d.ExprCalc = AnsiUpperCase(d.ExprCalc);
    const std::string code = AnsiUpperCase(d.Def);
    std::string s;
    for (const std::string& st : SplitStatements(StatementSource(d))) {
      const TStatementParts p = PartsOf(st);
      std::string out = st;
      if (p.assignment) {
        const std::string prefix = code + ".";
        const int c =
            p.name.starts_with(prefix) ? DopColumnIndex(std::string_view(p.name).substr(prefix.size())) : -1;
        const double b = c >= 0 && c < kSvodColumnCount ? o->Itogo[static_cast<std::size_t>(c)] : 0;
        if (c >= 0 && c < kSvodColumnCount && std::fabs(b) > 1e-5) {
          const std::string bText = FormatFloatLocale("#0.0#######", b);
          const bool hasOperator = p.value.find_first_of("#$()*+-/[]^|") != std::string::npos;
          out = p.name + "=" + (hasOperator ? "(" + p.value + ") - " + bText : p.value + " - " + bText);
        }
      }
      s += out + "; ";
    }
    (d.Params.UserInputMode < 1 ? d.Expr : d.ExprCalc) = s;
    if (mark) d.MsProjectProperty = true;
  }
}

void DisableAllItems(DopZatratList& list) {
  for (int i = 0; i < list.Count(); ++i) list.GetItem(i)->Calculate = false;
}

void DisableItemsFoundIn(DopZatratList& list, const DopZatratList& other) {
  for (int i = 0; i < list.Count(); ++i)
    if (other.FindByCode(list.GetItem(i)->Def)) list.GetItem(i)->Calculate = false;
}

void CopyFrom(DopZatratList& list, const DopZatratList& other) {
  if (&list == &other) return;
  list.Clear();
  list.DOGOV = other.DOGOV;
  list.DOGOVP = other.DOGOVP;
  list.DOGOVOB = other.DOGOVOB;
  list.DOGOVPOB = other.DOGOVPOB;
  for (int i = 0; i < other.Count(); ++i) {
    auto copy = std::make_unique<TDopZatrat>();
    CopyWithAmounts(*copy, *other.GetItem(i));
    list.Add(std::move(copy));
  }
}

void CopySettingsAndItems(DopZatratList& list, const DopZatratList& other, bool keep) {
  if (&list == &other) return;
  list.Clear();
  list.DOGOV = other.DOGOV;
  list.DOGOVP = other.DOGOVP;
  list.DOGOVOB = other.DOGOVOB;
  list.DOGOVPOB = other.DOGOVPOB;
  static constexpr std::array<std::string_view, 8> kLate{"РИСК", "П131", "П143",    "П144",
                                                         "П146", "ИНФЛ", "ИТОГОДС", "ИТОГОДСОБ"};
  for (int i = 0; i < other.Count(); ++i) {
    const TDopZatrat& d = *other.GetItem(i);
    if (!d.Calculate || IsEmptyOrSpaces(d.Def) || !d.MsProjectProperty) continue;
    if (d.SostavSvod.chaper == 7 || d.SostavSvod.chaper == 8) continue;
    if (!keep && std::find(kLate.begin(), kLate.end(), d.Def) != kLate.end()) continue;
    auto copy = std::make_unique<TDopZatrat>();
    CopyWithAmounts(*copy, d);
    list.Add(std::move(copy));
  }
}

std::string BuildCoefficientLines(const TDopZatrat& item, const TDesignWorkFactors* design) {
  std::string text;
  const TItemOfSostavSvod& kind = item.SostavSvod;
  if (kind.USR) return text;
  const TParametrsDopZt& p = item.Params;
  const bool justified = !p.Justification.empty();
  const int select = kind.tSelect;
  const int code = kind.CodSelect;
  if (select == 0 && code == 1) {
    if (p.Linear) AppendCoefficient(text, "К=", p.Coefficient);
    if (p.HozSposob > 0) AppendCoefficient(text, "Ктруд=", p.ValueC);
  } else if (select == 0 && code == 2 && justified) {
    if (p.SwitchB) AppendCoefficient(text, "Ктзона=", p.FactorB);
    if (p.Linear) AppendCoefficient(text, "К=", p.Coefficient);
    if (p.SwitchC > 0) AppendCoefficient(text, "Кжит=", p.ValueD);
    AppendCoefficient(text, "Ктр=", p.ValueG, "%");
    if (p.SwitchA) {
      AppendCoefficient(text, "Нормаг1=", p.NormValue);
      AppendCoefficient(text, "Нормаг8=", p.ValueB);
    }
  } else if (select == 0 && code == 11 && justified) {
    AppendCoefficient(text, "Ктр=", p.ValueG, "%");
  } else if (select == 1 && (code == 5 || code == 6)) {
    if (!p.Ident.empty() && p.Linear) AppendCoefficient(text, "К=", p.Coefficient);
  } else if (select == 2 && code == 3 && justified) {
    AppendCoefficient(text, "К=", p.Val);
    if (p.HozSposob > 0) AppendCoefficient(text, "Кчерг=", p.ValueC, "%");
    if (p.SwitchC > 0) AppendCoefficient(text, "Кповт=", p.ValueD);
  } else if (select == 2 && code == 4 && design != nullptr) {
    if (std::fabs(design->Koeff3 - 1) > 1e-6) AppendCoefficient(text, "К=", design->Koeff3);
    if (std::fabs(design->Koeff1 - 100) > 1e-6) AppendCoefficient(text, "Кпв=", design->Koeff1, "%");
    if (std::fabs(design->Koeff2) > 1e-6) AppendCoefficient(text, "Кчерг=", design->Koeff2, "%");
  }
  return text;
}

namespace {

// The lines of a document's fixed amounts and their columns.
constexpr std::size_t kConstructionLine = 0;
constexpr std::size_t kInstallationLine = 1;
constexpr std::size_t kEquipmentLine = 2;
constexpr std::size_t kOtherLine = 3;
constexpr std::size_t kCommissioningLine = 5;
constexpr std::size_t kDesignLine = 6;
constexpr std::size_t kMiningLine = 8;
constexpr std::size_t kAmountCell = 0;
constexpr std::size_t kMachinesCell = 3;
constexpr std::size_t kMaterialsCell = 6;
constexpr std::size_t kOverheadsCell = 7;
constexpr std::size_t kReturnableCell = 11;

struct TFixedAmount {
  std::size_t line;
  std::size_t cell;  // amount; wages and labour follow it
  std::string_view amount, wages, labour;
};
constexpr TFixedAmount kFixedAmounts[] = {
    {kConstructionLine, kAmountCell, "СР", "ЗПС", "ТРУДС"},
    {kInstallationLine, kAmountCell, "МР", "ЗПМ", "ТРУДМ"},
    {kCommissioningLine, kAmountCell, "ПНР", "ЗППНР", "ТРУДПНР"},
    {kDesignLine, kAmountCell, "ПИР", "ЗППИР", "ТРУДПИР"},
    {kMiningLine, kAmountCell, "ГОР", "ЗПГ", "ТРУДГ"},
    {kConstructionLine, kMachinesCell, "МАШ", "ЗПМАШ", "ТРУДМАШ"},
    {kConstructionLine, kOverheadsCell, "НР", "ЗПНР", "ТРУДНР"},
};

}  // namespace

void CreateDocumentsFromItems(DopZatratList& list, TKvDocument& parent) {
  for (int i = 0; i < list.Count(); ++i) {
    TDopZatrat& item = *list.GetItem(i);
    if (item.Chapter != 1 || !item.Calculate) continue;
    item.Calculate = false;
    const auto at = [&item](std::string_view code) {
      return item.Itogo[static_cast<std::size_t>(DopColumnIndex(code))];
    };
    auto made = std::make_unique<TKvDocument>();
    made->SetKind(10);
    made->SetId(GetNewId());
    made->Name = item.Name;
    TKvDocument& doc = *parent.AddChild(std::move(made));
    doc.SetNumber(item.Obosnov);
    doc.ChangeOptions([&](TOptions& o) {
      o.Calculated = false;
      o.SpareText1.clear();
      o.Priznak = 0;
      for (std::size_t line = 0; line < static_cast<std::size_t>(kCostLineCount); ++line) {
        o.InputK[line] = _RecordKUserInput2{};
        o.VolumeShares[line].fill(0);
        o.VolumeShares[line][0] = 100;
        o.InputP[line].fill(0);
      }
      for (const TFixedAmount& f : kFixedAmounts) {
        o.InputP[f.line][f.cell] = at(f.amount);
        o.InputP[f.line][f.cell + 1] = at(f.wages);
        o.InputP[f.line][f.cell + 2] = at(f.labour);
      }
      o.InputP[kEquipmentLine][kAmountCell] = at("ОБ");
      o.InputP[kOtherLine][kAmountCell] = at("ПР");
      o.InputP[kConstructionLine][kMaterialsCell] = at("МТ");
      o.InputP[kConstructionLine][kReturnableCell] = at("МТВ");
    });
  }
}

}  // namespace orven
