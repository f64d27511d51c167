// The formula parser: one pass over the windows-1251 form of the text, no
// backtracking and no recursion, so deep nesting costs only list entries.

#include <charconv>
#include <string>
#include <system_error>

#include "core/expr/calculator.h"
#include "core/expr/formula_settings.h"
#include "core/expr/formula_text.h"
#include "core/number/locale_state.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

using expr_detail::BracesAndBlanks;
using expr_detail::FlattenFormula;

constexpr std::string_view kNbsp = "\xA0";  // the non-breaking blank in windows-1251

bool IsNumberChar(unsigned char c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

// Only these may start a name; Є І Ї Ґ Ё lie below 192 and may only follow.
bool IsNameStart(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 192; }

bool IsNameEnd(unsigned char c) {
  switch (c) {
    case ' ':
    case '#':
    case '$':
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case '@':
    case '[':
    case ']':
    case '^':
    case '|':
      return true;
    default:
      return false;
  }
}

// Reads a run of digits and points (commas count as points). False when the
// run is no number or too large for a double; a run too small for one reads
// as 0.
bool RunToNumber(std::string_view run, double& value) {
  std::string text(run);
  for (char& c : text)
    if (c == ',') c = '.';
  const char* first = text.data();
  const char* last = first + text.size();
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (end != last) return false;
  if (ec == std::errc()) return true;
  if (ec != std::errc::result_out_of_range) return false;
  // Out of range: too large when a significant digit stands before the point.
  for (const char c : text) {
    if (c == '.') break;
    if (c >= '1' && c <= '9') return false;
  }
  value = 0;
  return true;
}

enum class ParseError { kNone, kUndefined, kMissingOperator, kMissingOperand, kBadCharacter };

class Walker {
 public:
  Walker(std::string_view text, const Parametr& variables, bool namesMustExist, Leksema* sink)
      : s_(text), vars_(variables), namesMustExist_(namesMustExist), sink_(sink) {}

  // Returns the error message, empty when the text is accepted.
  std::string Run() {
    while (i_ < s_.size() && error_ == ParseError::kNone) Step();
    if (error_ != ParseError::kNone) return Message();
    if (base_ > 0) return TranslateFormulaText(kMsgMissingClosingBracket);
    if (base_ < 0) return TranslateFormulaText(kMsgMissingOpeningBracket);
    // A formula must end with an operand. Checking only for a final operator
    // would let "1)+(" through, whose "+" has no right operand.
    if (!operand_) return TranslateFormulaText(kMsgMissingOperand);
    return {};
  }

 private:
  void Step() {
    const auto c = static_cast<unsigned char>(s_[i_]);
    if (IsNumberChar(c)) {
      if (operand_) return Fail(ParseError::kMissingOperator);
      return ReadNumber(false);
    }
    if (IsNameStart(c)) {
      if (operand_) return Fail(ParseError::kMissingOperator);
      return ReadName('+');
    }
    switch (c) {
      case '(':
      case '[':
        if (operand_) return Fail(ParseError::kMissingOperator);
        Symbol(kTokenBracket, c, 0);
        base_ += 10;
        return;
      case ')':
      case ']':
        if (!operand_) return Fail(ParseError::kMissingOperand);
        Symbol(kTokenBracket, c, 0);
        base_ -= 10;
        return;
      case '-':
        if (!operand_) return UnaryMinus();
        [[fallthrough]];
      case '+':
        return Operator(c, 1);
      case '*':
      case '/':
        return Operator(c, 2);
      case '#':
      case '$':
      case '&':
      case '@':
      case '^':
      case '|':
        return Operator(c, 3);
      case ' ':
        ++i_;
        return;
      default:
        badChar_ = static_cast<char>(c);
        return Fail(ParseError::kBadCharacter);
    }
  }

  void Fail(ParseError e) { error_ = e; }

  void Symbol(std::uint8_t kind, unsigned char c, double value) {
    if (sink_) sink_->Add(TLeksPtr{kind, value, static_cast<char>(c), std::string()});
    ++i_;
  }

  void Operator(unsigned char c, int priority) {
    if (!operand_) return Fail(ParseError::kMissingOperand);
    Symbol(kTokenOperator, c, base_ + priority);
    operand_ = false;
  }

  void UnaryMinus() {
    ++i_;
    while (i_ < s_.size() && s_[i_] == ' ') ++i_;
    const auto c = i_ < s_.size() ? static_cast<unsigned char>(s_[i_]) : 0;
    if (i_ < s_.size() && IsNumberChar(c)) return ReadNumber(true);
    if (i_ < s_.size() && IsNameStart(c)) return ReadName('-');
    errorText_.clear();
    Fail(ParseError::kUndefined);
  }

  void ReadNumber(bool negative) {
    std::size_t j = i_;
    while (j < s_.size() && IsNumberChar(static_cast<unsigned char>(s_[j]))) ++j;
    const std::string_view run = s_.substr(i_, j - i_);
    std::string text = negative ? "-" + std::string(run) : std::string(run);
    double value = 0;
    if (!RunToNumber(run, value)) {
      errorText_ = std::move(text);
      return Fail(ParseError::kUndefined);
    }
    if (sink_) sink_->Add(TLeksPtr{kTokenNumber, negative ? -value : value, ' ', std::move(text)});
    operand_ = true;
    i_ = j;
  }

  void ReadName(char sign) {
    std::size_t j = i_;
    while (j < s_.size() && !IsNameEnd(static_cast<unsigned char>(s_[j]))) ++j;
    const std::string_view name = s_.substr(i_, j - i_);
    if (namesMustExist_ && vars_.IndexOfKey(name) < 0) {
      errorText_ = std::string(name);
      return Fail(ParseError::kUndefined);
    }
    if (sink_) sink_->Add(TLeksPtr{kTokenName, 0.0, sign, Cp1251ToUtf8(name)});
    operand_ = true;
    i_ = j;
  }

  std::string Message() const {
    switch (error_) {
      case ParseError::kUndefined:
        return TranslateFormulaText(kMsgUndefinedIdentifier) + "\"" + Cp1251ToUtf8(errorText_) + "\"";
      case ParseError::kMissingOperator:
        return TranslateFormulaText(kMsgMissingOperator);
      case ParseError::kMissingOperand:
        return TranslateFormulaText(kMsgMissingOperand);
      case ParseError::kBadCharacter:
        return TranslateFormulaText(kMsgUndefinedCharacter) + "\" " +
               Cp1251ToUtf8(std::string_view(&badChar_, 1)) + " \"";
      case ParseError::kNone:
        break;
    }
    return {};
  }

  std::string_view s_;
  const Parametr& vars_;
  const bool namesMustExist_;
  Leksema* const sink_;
  std::size_t i_ = 0;
  bool operand_ = false;  // the last token was an operand (or a bracket after one)
  double base_ = 0;       // 10 per open bracket
  ParseError error_ = ParseError::kNone;
  std::string errorText_;
  char badChar_ = 0;
};

}  // namespace

bool ParseLeksema(Leksema& tokens, std::string_view text, const Parametr& variables, std::string& error,
                  bool undefinedIsError) {
  tokens.Clear();
  error.clear();
  std::string s = Cp1251Upper(FlattenFormula(Utf8ToCp1251(text)));
  BracesAndBlanks(s, kNbsp);
  // A minus before a bracket becomes the literal -1.0 times the bracket:
  // right both as a subtraction of a product and as a negative operand.
  ReplaceAll(s, "-(", "-1.0*(");
  ReplaceAll(s, "-[", "-1.0*[");
  if (s.empty()) return true;

  error = Walker(s, variables, undefinedIsError, &tokens).Run();
  if (error.empty()) return true;
  tokens.Clear();
  return false;
}

bool CheckFormulaSyntax(std::string_view text, const Parametr& variables, std::string& error) {
  std::string s = Cp1251Upper(FlattenFormula(Utf8ToCp1251(text)));
  s = TrimText(s);
  ReplaceAll(s, " ", "");
  ReplaceAll(s, kNbsp, "");
  ReplaceAll(s, Utf8ToCp1251(LocaleThousandSeparator()), "");
  ReplaceAll(s, ",", ".");
  ReplaceAll(s, Utf8ToCp1251(LocaleDecimalSeparator()), ".");
  BracesAndBlanks(s, kNbsp);
  // Unlike the parser this leaves "-[" alone, so a minus directly before a
  // square bracket is refused here.
  ReplaceAll(s, "-(", "-1.0*(");

  error = Walker(s, variables, true, nullptr).Run();
  return error.empty();
}

}  // namespace orven
