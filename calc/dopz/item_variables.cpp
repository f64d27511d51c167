#include "calc/dopz/item_variables.h"

#include "core/expr/evaluate_formula.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"

namespace orven {

namespace {

std::string Var(const std::string& code, std::string_view column) { return code + "." + std::string(column); }

double ValueOf(const Parametr& variables, const std::string& name) {
  double v = 0;
  variables.GetValue(name, v);
  return v;
}

// The sum over codes[1..] of code.suffix (or the bare codes).
double SumOf(const std::vector<std::string>& codes, const Parametr& variables, std::string_view suffix) {
  double sum = 0;
  for (std::size_t i = 1; i < codes.size(); ++i)
    sum += ValueOf(variables, suffix.empty() ? codes[i] : Var(codes[i], suffix));
  return sum;
}

}  // namespace

void ResetItemVariables(TDopZatrat& item, Parametr* variables) {
  item.Itogo.fill(0);
  item.IPRD.ClearResults();
  if (!variables || IsEmptyOrSpaces(item.Def)) return;
  variables->SetValue(item.Def, 0);
  for (std::string_view c : kDopColumnCodes) variables->SetValue(Var(item.Def, c), 0);
  for (std::string_view c : kDopPrevPeriodCodes) variables->SetValue(Var(item.Def, c), 0);
}

void SumItemVariables(const std::vector<std::string>& codes, Parametr& variables, TDopZatrat* owner,
                      bool sumPrevious) {
  if (codes.empty()) return;
  const std::string& target = codes[0];
  const auto column = [&](int c) {
    const std::string_view code = kDopColumnCodes[static_cast<std::size_t>(c)];
    const double sum = SumOf(codes, variables, code);
    variables.SetValue(Var(target, code), sum);
    if (owner) owner->Itogo[static_cast<std::size_t>(c)] = sum;
  };
  for (int c = 0; c < kSvodColumnCount; ++c) column(c);
  variables.SetValue(target, SumOf(codes, variables, {}));
  for (int c = kSvodColumnCount; c < kDopColumnCount; ++c) column(c);
  for (int k = 0; k < static_cast<int>(kDopPrevPeriodCodes.size()); ++k) {
    const std::string name = Var(target, kDopPrevPeriodCodes[static_cast<std::size_t>(k)]);
    if (sumPrevious) {
      const double sum = SumOf(codes, variables, kDopPrevPeriodCodes[static_cast<std::size_t>(k)]);
      variables.SetValue(name, sum);
      if (owner) owner->IPRD.SetPrevValue(k, sum);
    } else if (owner) {
      variables.SetValue(name, owner->IPRD.GetPrevValue(k));
    }
  }
}

bool AppliesTo(const TDopZatrat& item, int flags) {
  return ((flags & 2) && item.InObjSmt) || ((flags & 1) && item.InSvodSmt) ||
         ((flags & 4) && item.InLocSmet) || (flags & 8);
}

bool HasEnabledOfKind(const DopZatratList& list, int kind, int flags) {
  for (int i = 0; i < list.Count(); ++i) {
    const TDopZatrat& d = *list.GetItem(i);
    if (d.Calculate && d.TipZt == kind && AppliesTo(d, flags)) return true;
  }
  return false;
}

int CountEnabled(const DopZatratList& list) {
  int n = 0;
  for (int i = 0; i < list.Count(); ++i) n += list.GetItem(i)->Calculate ? 1 : 0;
  return n;
}

bool HasTemporaryBuildingsTable(const DopZatratList& list) {
  for (int i = 0; i < list.Count(); ++i) {
    const TDopZatrat& d = *list.GetItem(i);
    if (d.Calculate && d.Expr.find("ВРЕМ6") != std::string::npos) return true;
  }
  return false;
}

void RecalculatePreviousForItem(TItogoUserInputPred& input, int digits) {
  for (auto& k : input.Coefficients) {
    if (IsEmptyOrSpaces(k.Text)) continue;
    k.Value = 1.0;
    double value = 0;
    std::string error;
    if (EvaluateFormula(k.Text, value, error)) k.Value = value;
    k.Value = RoundToDecimals(4, k.Value);
  }
  for (int i = 0; i < TItogoUserInputPred::kRows; ++i) {
    const auto row = static_cast<std::size_t>(i);
    for (int j = 0; j < TItogoUserInputPred::kColumns; ++j) {
      const auto col = static_cast<std::size_t>(j);
      const double entered = input.Entered[row][col];
      const bool labour = j == 2 || j == 5 || j == 9;
      input.Results[row][col] = labour ? RoundToDecimals(digits, entered)
                                       : RoundToDecimals(digits, entered * input.Coefficients[row].Value);
    }
  }
  for (std::size_t j : {0u, 1u}) input.Results[4][j] = input.Results[8][j] + input.Results[9][j];
}

}  // namespace orven
