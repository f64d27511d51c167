#include "calc/dopz/dop_evaluate.h"

#include <cmath>

#include "calc/dopz/item_param_eval.h"
#include "calc/dopz/item_variables.h"
#include "core/expr/calculator.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

constexpr std::string_view kSumPrefix = "СУММА(";

struct TStatement {
  std::string name;  // trimmed text before the first "="; empty without one
  std::string expression;
  bool assignment = false;
};

TStatement Parse(const std::string& statement) {
  TStatement s;
  const std::size_t eq = statement.find('=');
  if (eq == std::string::npos) return s;
  s.name = TrimText(std::string_view(statement).substr(0, eq));
  s.expression = statement.substr(eq + 1);
  s.assignment = !IsEmptyOrSpaces(s.name);
  return s;
}

// The arguments of a sum statement, or nothing when the statement is none.
bool SumArguments(const std::string& statement, std::vector<std::string>& args) {
  const std::string text = AnsiUpperCase(TrimText(statement));
  if (text.starts_with("//") || !text.starts_with(kSumPrefix)) return false;
  args.clear();
  std::string current;
  for (std::size_t i = kSumPrefix.size(); i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',' || c == ')' || c == ';') {
      args.push_back(TrimText(current));
      current.clear();
      if (c != ',') break;
      continue;
    }
    current += c;
  }
  return true;
}

bool IsVatCode(const std::string& code) { return code == "НДС" || code == "ПДВ"; }

// The item's own variables, upper-cased as the evaluator keeps them.
struct TItemNames {
  std::string code;
  // -1 when the name is not one of the item's column or previous-period
  // variables; else 0..28 for a column, 100 + k for previous value k.
  int Classify(const std::string& name) const {
    if (code.empty() || name.size() <= code.size() + 1 || !name.starts_with(code) || name[code.size()] != '.')
      return -1;
    const std::string_view rest = std::string_view(name).substr(code.size() + 1);
    const int column = DopColumnIndex(rest);
    if (column >= 0) return column;
    for (std::size_t k = 0; k < kDopPrevPeriodCodes.size(); ++k)
      if (kDopPrevPeriodCodes[k] == rest) return 100 + static_cast<int>(k);
    return -1;
  }
};

double Rounded(int kind, double value, int labourDigits, int moneyDigits) {
  const bool labour = kind >= 0 && kind < kDopColumnCount && IsDopLabourColumn(kind);
  return RoundToDecimals(labour ? labourDigits : moneyDigits, value);
}

void AppendResa(TDopZatrat& item, std::string_view name, std::string_view text) {
  item.Resa += "  ";
  item.Resa += name;
  item.Resa += "=";
  item.Resa += text;
  item.Resa += ";";
}

void SetVatRates(const TDopZatrat& item, Parametr& variables) {
  variables.SetValue("СтавкаНДС", item.Params.Val / 100);
  variables.SetValue("СтавкаНДС7", item.Params.Coefficient / 100);
}

// The business-trip item is held to a tenth of the estimate's materials,
// machines, wages and equipment.
void ApplyBusinessTripLimit(TDopZatrat& item, Parametr& variables, int moneyDigits) {
  static constexpr std::string_view kBase[] = {"ИТОГ1_8.МТ",  "ИТОГ1_8.МАШ",   "ИТОГ1_8.ЗПС",   "ИТОГ1_8.ЗПМ",
                                               "ИТОГ1_8.ЗПГ", "ИТОГ1_8.ЗППНР", "ИТОГ1_8.ЗППИР", "ИТОГ1_8.ОБ"};
  double base = 0;
  for (std::string_view name : kBase) {
    double v = 0;
    variables.GetValue(name, v);
    base += v;
  }
  const std::size_t pr = static_cast<std::size_t>(DopColumnIndex("ПР"));
  item.LimitBase = RoundToDecimals(moneyDigits, base);
  item.AmountBeforeLimit = item.Itogo[pr];
  const double tenth = RoundToDecimals(moneyDigits, item.LimitBase * 0.1);
  if (tenth < item.AmountBeforeLimit) {
    item.Itogo[pr] = tenth;
    variables.SetValue(item.Def + ".ПР", tenth);
    variables.SetValue(item.Def, tenth);
  }
}

struct TEvalStart {
  bool hasCode = false;
  bool active = false;  // switched on and past the ecological filter
  int money = 2;        // money digits after the item's rounding kind
};

// What both evaluation routines do first: results cleared, the item's
// variables reset, the money digits fixed, the previous-period values
// recomputed and published for an active item.
TEvalStart BeginEvaluation(TDopZatrat& item, Parametr& variables, const TDopEvalOptions& options) {
  TEvalStart start;
  item.Resa.clear();
  item.Itogo.fill(0);
  item.IPRD.ClearResults();
  start.hasCode = !IsEmptyOrSpaces(item.Def);
  if (start.hasCode) ResetItemVariables(item, &variables);
  start.money = options.moneyDigits;
  if (item.Params.RoundingKind == 1) start.money = 0;
  if (item.Params.RoundingKind == 2) start.money = 2;
  start.active = item.Calculate && (!options.ecologicalOnly || item.InSvodSmt);
  if (start.active) {
    RecalculatePreviousForItem(item.IPRD, start.money);
    if (start.hasCode)
      for (int k = 0; k < static_cast<int>(kDopPrevPeriodCodes.size()); ++k)
        variables.SetValue(item.Def + "." + std::string(kDopPrevPeriodCodes[static_cast<std::size_t>(k)]),
                           item.IPRD.GetPrevValue(k));
  }
  return start;
}

// An item free of VAT adds its amounts to the VAT-free bases.
void AddToVatFreeBases(const TDopZatrat& item, Parametr& variables) {
  AddVariableColumns({"НЕОБЛАГНДС", item.Def}, variables);
  const auto at = [&item](std::string_view c) {
    return item.Itogo[static_cast<std::size_t>(DopColumnIndex(c))];
  };
  variables.AddValue("НЕОБЛАГНДСПР", at("СР") + at("МР") + at("ПР") + at("ГОР") + at("ПНР") + at("ПИР"));
  variables.AddValue("НЕОБЛАГНДСОБ", at("ОБ"));
}

}  // namespace

std::vector<std::string> SplitStatements(std::string_view text) {
  std::vector<std::string> out;
  while (!text.empty()) {
    const std::size_t semi = text.find(';');
    const std::string_view part = text.substr(0, semi);
    if (semi != std::string_view::npos || !IsEmptyOrSpaces(part)) out.push_back(TrimText(part));
    if (semi == std::string_view::npos) break;
    text.remove_prefix(semi + 1);
  }
  return out;
}

const std::string& StatementSource(const TDopZatrat& item) {
  return item.Params.UserInputMode < 1 ? item.Expr : item.ExprCalc;
}

int GetColumnIndexOfVariable(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return -1;
  const int index = DopColumnIndex(name.substr(dot + 1));
  return index < kSvodColumnCount ? index : -1;
}

void AddVariableColumns(const std::vector<std::string>& names, Parametr& variables) {
  if (names.empty()) return;
  const std::string& target = names[0];
  for (std::size_t i = 1; i < names.size(); ++i) {
    for (std::string_view c : kDopColumnCodes) {
      double v = 0;
      variables.GetValue(names[i] + "." + std::string(c), v);
      variables.AddValue(target + "." + std::string(c), v);
    }
    double v = 0;
    variables.GetValue(names[i], v);
    variables.AddValue(target, v);
  }
}

int CheckFormula(const TDopZatrat& item, Parametr& variables, std::string& error) {
  error.clear();
  if (item.CheckMode > 0) return -1;
  const std::vector<std::string> statements = SplitStatements(StatementSource(item));
  for (std::size_t i = 0; i < statements.size(); ++i) {
    const TStatement s = Parse(statements[i]);
    const int index = static_cast<int>(i);
    if (s.assignment) {
      if (!CheckFormulaSyntax(s.expression, variables, error) && !error.empty()) return index;
      variables.SetValue(s.name, 0);
      continue;
    }
    const std::string text = AnsiUpperCase(TrimText(statements[i]));
    if (text.starts_with("//")) continue;
    std::vector<std::string> args;
    if (!SumArguments(statements[i], args)) {
      error = T(kMsgUnknownFunction);
      return index;
    }
    if (args.size() < 2) {
      error = T(kMsgTooFewOperands);
      return index;
    }
    for (int c = 0; c < kSvodColumnCount; ++c)
      variables.SetValue(args[0] + "." + std::string(kDopColumnCodes[static_cast<std::size_t>(c)]), 0);
  }
  return -1;
}

int EvaluateDopItem(TDopZatrat& item, Parametr& variables, std::string& error,
                    const TDopEvalOptions& options) {
  error.clear();
  const TEvalStart start = BeginEvaluation(item, variables, options);
  const bool hasCode = start.hasCode;
  const int money = start.money;
  const int labour = options.labourDigits;
  const bool active = start.active;
  const TItemNames names{AnsiUpperCase(item.Def)};
  const auto column = [&item](int c) -> double& { return item.Itogo[static_cast<std::size_t>(c)]; };

  int failed = -1;
  if (item.Params.UserInputMode == 1 && item.Calculate) {
    if (IsVatCode(item.Def)) SetVatRates(item, variables);
    item.ExprCalc = AnsiUpperCase(item.ExprCalc);
    const std::vector<std::string> statements = SplitStatements(item.ExprCalc);
    for (std::size_t i = 0; i < statements.size() && failed < 0; ++i) {
      const TStatement s = Parse(statements[i]);
      if (!s.assignment) continue;
      Leksema tokens;
      ParseLeksema(tokens, s.expression, variables, error, false);
      if (!error.empty()) {
        failed = static_cast<int>(i);
        break;
      }
      const double value = CalculateLeksema(tokens, variables, money, options.evaluatorFlag);
      const int kind = names.Classify(s.name);
      if (kind < 0 || kind >= kSvodColumnCount) continue;
      const double v = Rounded(kind, value, labour, money);
      column(kind) = v;
      variables.SetValue(s.name, v);
      if (kind < kDopCostColumnCount) variables.AddValue(item.Def, v);
      if (item.PrintF && std::fabs(v) > 0.001) AppendResa(item, s.name, TrimText(s.expression));
    }
  } else {
    item.Expr = AnsiUpperCase(item.Expr);
    item.ExprCalc = AnsiUpperCase(item.ExprCalc);
    const int std = item.Std;
    if (std == 0 || (std >= 2 && std <= 6) || item.Params.UserInputMode == 2) {
      if (IsVatCode(item.Def)) SetVatRates(item, variables);
      const std::vector<std::string> statements = SplitStatements(StatementSource(item));
      for (std::size_t i = 0; i < statements.size(); ++i) {
        const TStatement s = Parse(statements[i]);
        const int index = static_cast<int>(i);
        if (!s.assignment) {
          std::vector<std::string> args;
          if (!SumArguments(statements[i], args)) continue;
          if (args.size() < 2) {
            error = T(kMsgTooFewOperands);
            failed = index;
            break;
          }
          if (active) SumItemVariables(args, variables, &item, !IsRateTableName(args[1]));
          continue;
        }
        if (!active) {
          variables.SetValue(s.name, 0);
          continue;
        }
        Leksema tokens;
        ParseLeksema(tokens, s.expression, variables, error, false);
        if (!error.empty()) {
          failed = index;
          break;
        }
        double value = CalculateLeksema(tokens, variables, money, options.evaluatorFlag);
        const int kind = names.Classify(s.name);
        if (kind >= 0)
          value = kind >= 100 ? RoundToDecimals(money, value) : Rounded(kind, value, labour, money);
        variables.SetValue(s.name, value);
        if (kind < 0) continue;
        if (kind >= 100) {
          item.IPRD.SetPrevValue(kind - 100, value);
          continue;
        }
        column(kind) = value;
        if (kind < kDopCostColumnCount) variables.AddValue(item.Def, value);
        if (kind < kSvodColumnCount && item.PrintF) {
          const std::string text = TrimText(LeksemaToValueText(tokens));
          if (value != 0 || text.find('|') != std::string::npos)
            AppendResa(item, kDopColumnCodes[static_cast<std::size_t>(kind)], text);
        }
      }
    } else if (std == 1 && active) {
      const auto publish = [&variables](const TItemParam& p) {
        // A parameter with a condition counts only when it came out non-zero.
        if (!p.CalckFormula.empty() && RoundToDecimals(6, p.Value) == 0) return false;
        variables.SetValue(p.Variable, p.Value);
        return true;
      };
      for (int i = 0; i < item.VV1.Count() && error.empty(); ++i) {
        TItemParam& p = *item.VV1.GetItem(i);
        error = EvaluateItemParam(p, variables, options.evaluatorFlag, money).error;
        publish(p);
      }
      for (int i = 0; i < item.VV2.Count() && error.empty(); ++i) {
        TItemParam& p = *item.VV2.GetItem(i);
        error = EvaluateItemParam(p, variables, options.evaluatorFlag, money).error;
        const int kind = names.Classify(AnsiUpperCase(p.Variable));
        if (kind >= 0 && kind < kDopColumnCount) p.Value = Rounded(kind, p.Value, labour, money);
        if (!publish(p) || kind < 0 || kind >= kDopColumnCount) continue;
        column(kind) = p.Value;
        const std::string_view code = kDopColumnCodes[static_cast<std::size_t>(kind)];
        if (code == "СР" || code == "МР" || code == "ОБ" || code == "ПР" || code == "ГОРЗБ")
          variables.AddValue(item.Def, p.Value);
      }
      if (!error.empty()) {
        failed = 0;
      } else if (item.SostavSvod.VARNAME == "КОМАНД" && item.ustpredel) {
        ApplyBusinessTripLimit(item, variables, money);
      }
    }
  }
  if (failed < 0 && item.InObjSmt && !IsVatCode(item.Def) && hasCode) AddToVatFreeBases(item, variables);
  if (!item.Resa.empty() && item.Resa.back() == ';') item.Resa.back() = ' ';
  return failed;
}

int EvaluateDopItemPreparsed(TDopZatrat& item, Parametr& variables, const TDopEvalOptions& options) {
  const TEvalStart start = BeginEvaluation(item, variables, options);
  item.Expr = AnsiUpperCase(item.Expr);
  item.ExprCalc = AnsiUpperCase(item.ExprCalc);
  // Std 0 walks the item's pre-parsed statements, which are never kept: its
  // amounts stay cleared.
  if (item.Std == 1 && start.active) {
    const TItemNames names{AnsiUpperCase(item.Def)};
    for (int i = 0; i < item.VV1.Count(); ++i) {
      TItemParam& p = *item.VV1.GetItem(i);
      EvaluateItemParamStored(p, variables, options.evaluatorFlag, start.money);
      variables.SetValue(p.Variable, p.Value);
    }
    for (int i = 0; i < item.VV2.Count(); ++i) {
      TItemParam& p = *item.VV2.GetItem(i);
      EvaluateItemParamStored(p, variables, options.evaluatorFlag, start.money);
      const std::string name = AnsiUpperCase(p.Variable);
      const int kind = names.Classify(name);
      const bool isColumn = kind >= 0 && kind < kDopColumnCount;
      if (isColumn) p.Value = Rounded(kind, p.Value, options.labourDigits, start.money);
      variables.SetValue(p.Variable, p.Value);
      if (!isColumn) continue;
      item.Itogo[static_cast<std::size_t>(kind)] = p.Value;
      const std::string_view code = kDopColumnCodes[static_cast<std::size_t>(kind)];
      if (code == "СР" || code == "МР" || code == "ОБ" || code == "ПР" || code == "ГОРЗБ")
        variables.AddValue(item.Def, p.Value);
    }
  }
  if (item.InObjSmt) AddToVatFreeBases(item, variables);
  if (!item.Resa.empty() && item.Resa.back() == ';') item.Resa.back() = ' ';
  return -1;
}

}  // namespace orven
