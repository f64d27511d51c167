// Evaluation of a token list with a value stack and an operator stack.
// Brackets need no matching here: the parser folded them into the
// operators' priorities.

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/expr/calculator.h"
#include "core/number/rounding.h"

namespace orven {

namespace {

struct PendingOperator {
  double priority;
  char character;
};

// Digit counts beyond these bounds round every finite double alike (to
// itself, or to 0), so clamping keeps the results and spares the rounding
// routines absurd powers of ten.
constexpr double kMaxDigits = 400;

// The digit count of a rounding operator: the right operand rounded to the
// nearest whole number, halves to even.
int DigitCount(double r) {
  double n = std::floor(r);
  const double frac = r - n;
  if (frac > 0.5 || (frac == 0.5 && std::fmod(n, 2.0) != 0)) n += 1;
  return static_cast<int>(std::clamp(n, -kMaxDigits, kMaxDigits));
}

// Applies the operator; false when the whole formula is to give 0.
bool Apply(char op, double l, double r, std::int32_t digitOffset, bool offsetAlways, double& result) {
  // Only a variable can bring in a value that is no finite number (every
  // result is checked below); it would spread through every total built on
  // this formula.
  if (!std::isfinite(l) || !std::isfinite(r)) return false;
  switch (op) {
    case '+':
      result = l + r;
      break;
    case '-':
      result = l - r;
      break;
    case '*':
      result = l * r;
      break;
    case '/':
      if (r == 0) return false;
      result = l / r;
      break;
    case '#': {
      const int n = DigitCount(r);
      result = n == 0 ? std::trunc(l) : RoundToDecimals(n, l);
      break;
    }
    case '$': {
      const int n = DigitCount(r);
      if (n != 0) {
        result = RoundToDecimals(n, l);
      } else {
        // Away from zero: any fractional part moves to the next whole number.
        const double whole = std::trunc(l);
        result = whole == l ? l : whole + (l > 0 ? 1 : -1);
      }
      break;
    }
    case '&': {
      const int n = DigitCount(r);
      result = n >= 13 ? l : RoundUpToDecimals(n, l);
      break;
    }
    case '@': {
      const int n = DigitCount(r);
      result = n >= 13 ? l : TruncateToDecimals(n, l);
      break;
    }
    case '^': {
      const int n = DigitCount(r);
      const std::int64_t d = (n == 0 || offsetAlways) ? std::int64_t{n} + digitOffset : n;
      result = RoundToDecimals(static_cast<int>(std::clamp<std::int64_t>(d, -kMaxDigits, kMaxDigits)), l);
      break;
    }
    case '|': {
      const int n = DigitCount(r);
      result = n == 0 ? (l >= 0 ? l : 0) : RoundToDecimals(n, std::fabs(l));
      break;
    }
    default:
      // Only a list built or read by hand can hold another operator.
      return false;
  }
  // An overflow makes the formula 0 as a division by zero does.
  return std::isfinite(result);
}

}  // namespace

double CalculateLeksema(Leksema& tokens, const Parametr& variables, std::int32_t digitOffset,
                        bool offsetAlways) {
  for (int i = 0; i < tokens.Count(); ++i) {
    TLeksPtr& t = tokens.Token(i);
    if (t.kind != kTokenName) continue;
    double v = 0;
    variables.GetValue(t.text, v);
    t.value = t.character == '-' ? -v : v;
    t.kind = kTokenNumber;
  }

  std::vector<double> values;
  std::vector<PendingOperator> operators;
  values.reserve(10);
  operators.reserve(10);

  // Pops two operands and the top operator, pushes the result. A list that
  // did not come from the parser may lack an operand: that is no formula.
  auto reduce = [&]() -> bool {
    if (values.size() < 2) return false;
    const double r = values.back();
    values.pop_back();
    const double l = values.back();
    const char op = operators.back().character;
    operators.pop_back();
    return Apply(op, l, r, digitOffset, offsetAlways, values.back());
  };

  double current = 0;
  for (const TLeksPtr& t : tokens.Tokens()) {
    if (t.kind == kTokenNumber) {
      values.push_back(t.value);
    } else if (t.kind == kTokenOperator) {
      // Operators of equal priority apply left to right: push only a
      // strictly tighter one, otherwise reduce and look again.
      while (!operators.empty() && t.value <= current) {
        if (!reduce()) return 0;
        current = operators.empty() ? 0 : operators.back().priority;
      }
      operators.push_back(PendingOperator{t.value, t.character});
      current = t.value;
    }
  }
  while (!operators.empty())
    if (!reduce()) return 0;

  if (values.empty()) return 0;
  return std::isfinite(values.back()) ? values.back() : 0;
}

}  // namespace orven
