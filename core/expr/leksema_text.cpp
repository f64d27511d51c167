// Text renderings of token lists and the stripping of "^" roundings.

#include <string>
#include <vector>

#include "core/expr/calculator.h"
#include "core/expr/formula_text.h"
#include "core/number/number_format.h"
#include "core/text/text_util.h"

namespace orven {

namespace {

std::string Format0(double v) { return FormatFloatLocale("#,##0.#######", v); }
std::string Format1(double v) { return FormatFloatLocale("#,##0.0######", v); }

std::string SignedName(const TLeksPtr& t) { return t.character == '-' ? "-" + t.text : t.text; }

bool IsSymbol(const TLeksPtr& t) { return t.kind == kTokenOperator || t.kind == kTokenBracket; }

// Joins the parts, each after one blank; empty parts are kept or skipped.
template <typename PartOf>
std::string Render(const Leksema& tokens, bool keepEmpty, PartOf partOf) {
  std::string out;
  for (const TLeksPtr& t : tokens.Tokens()) {
    const std::string part = partOf(t);
    if (part.empty() && !keepEmpty) continue;
    out += ' ';
    out += part;
  }
  return out;
}

}  // namespace

std::string LeksemaToText(const Leksema& tokens) {
  return Render(tokens, true, [](const TLeksPtr& t) -> std::string {
    if (t.kind == kTokenNumber) return t.text;
    if (t.kind == kTokenName) return SignedName(t);
    if (IsSymbol(t)) return std::string(1, t.character);
    return {};
  });
}

std::string LeksemaToValueText(const Leksema& tokens) {
  return Render(tokens, true, [](const TLeksPtr& t) -> std::string {
    if (t.kind == kTokenNumber) return Format0(t.value);
    if (t.kind == kTokenName) return t.character == '-' ? "-" + Format1(t.value) : Format0(t.value);
    if (IsSymbol(t)) return std::string(1, t.character);
    return {};
  });
}

std::string LeksemaToNumberText(const Leksema& tokens) {
  return Render(tokens, false, [](const TLeksPtr& t) -> std::string {
    if (t.kind == kTokenNumber) return Format1(t.value);
    if (t.kind == kTokenName) return SignedName(t);
    if (IsSymbol(t)) return std::string(1, t.character);
    return {};
  });
}

std::string LeksemaToValuesText(const Leksema& tokens, const Parametr& variables) {
  return Render(tokens, false, [&variables](const TLeksPtr& t) -> std::string {
    if (t.kind == kTokenNumber) return Format1(t.value);
    if (t.kind == kTokenName) {
      double v = 0;
      variables.GetValue(t.text, v);
      return t.character == '-' ? "-" + Format1(v) : Format1(v);
    }
    if (IsSymbol(t)) return std::string(1, t.character);
    return {};
  });
}

std::string LeksemaToExplanation(const Leksema& tokens) {
  std::string out;
  const int n = tokens.Count();
  for (int i = 0; i < n; ++i) {
    const TLeksPtr& t = tokens.Token(i);
    const TLeksPtr* next = i + 1 < n ? &tokens.Token(i + 1) : nullptr;
    std::string part;
    if (t.kind == kTokenNumber) {
      if (t.value != 0)
        part = FormatFloatLocale("#,##0.0###", t.value);
      else if (next && next->kind == kTokenOperator && (next->character == '*' || next->character == '/'))
        part = "0";
    } else if (t.kind == kTokenName) {
      part = SignedName(t);
    } else if (t.kind == kTokenOperator) {
      if (t.character != '+' && t.character != '-') {
        part = std::string(1, t.character);
      } else if (next && ((next->kind == kTokenNumber && next->value != 0) || next->kind == kTokenBracket)) {
        part = std::string(1, t.character);
      }
    } else if (t.kind == kTokenBracket) {
      part = std::string(1, t.character);
    }
    if (part.empty()) continue;
    if (part == "+") {
      // No plus at the start or after an opening bracket or an operator,
      // where the terms before it were left out.
      out = TrimText(out);
      if (!out.empty() && std::string_view("(*+-/[{").find(out.back()) == std::string_view::npos) out += " +";
      continue;
    }
    out += ' ';
    out += part;
  }
  return out;
}

std::string RemoveFormulaRoundings(std::string_view text) {
  Leksema tokens;
  std::string error;
  if (!ParseLeksema(tokens, text, Parametr(), error, false)) return {};

  const int n = tokens.Count();
  auto isBracket = [&](int i, char c) {
    return i >= 0 && i < n && tokens.Token(i).kind == kTokenBracket && tokens.Token(i).character == c;
  };
  auto isOpening = [&](int i) { return isBracket(i, '(') || isBracket(i, '['); };
  auto isClosing = [&](int i) { return isBracket(i, ')') || isBracket(i, ']'); };
  std::vector<bool> drop(static_cast<std::size_t>(n), false);
  auto mark = [&](int i) { drop[static_cast<std::size_t>(i)] = true; };

  for (int i = 0; i < n; ++i) {
    const TLeksPtr& t = tokens.Token(i);
    if (t.kind != kTokenOperator || t.character != '^') continue;
    mark(i);
    // The digit count: one token, or a whole bracketed group.
    if (isOpening(i + 1)) {
      int depth = 0;
      for (int j = i + 1; j < n; ++j) {
        depth += isOpening(j) ? 1 : isClosing(j) ? -1 : 0;
        mark(j);
        if (depth == 0) break;
      }
    } else if (i + 1 < n) {
      mark(i + 1);
    }
    // The round brackets of the rounded group. An operand standing
    // directly before the "^" has no brackets to remove and is kept.
    if (!isBracket(i - 1, ')')) continue;
    int count = 1;
    for (int j = i - 2; j >= 0; --j) {
      if (isBracket(j, ')')) ++count;
      if (isBracket(j, '(') && --count == 0) {
        mark(j);
        mark(i - 1);
        break;
      }
    }
  }
  for (int i = 0; i < n; ++i)
    if (drop[static_cast<std::size_t>(i)]) tokens.Token(i).kind = kTokenRemoved;
  tokens.RemoveMarked();
  return TrimText(LeksemaToText(tokens));
}

}  // namespace orven
