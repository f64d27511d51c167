#include "platform/report/report_expression.h"

#include <cctype>
#include <charconv>
#include <vector>

#include "core/errors.h"
#include "core/text/ui_text.h"

namespace orven::report {

enum class TExprKind { kName, kLiteral, kEqual, kNotEqual, kIn, kAnd, kOr, kNot, kEmpty, kContains };

struct TExprNode {
  TExprKind kind = TExprKind::kLiteral;
  std::string text;  // name or literal
  std::vector<std::shared_ptr<const TExprNode>> args;
};

namespace {

constexpr TUiText kBadCondition{"Ошибка в условии шаблона", "Помилка в умові шаблону"};

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.'; }

std::optional<double> AsNumber(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  if (t.empty()) return std::nullopt;
  double v = 0;
  const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return v;
}

bool Truth(std::string_view t) { return !t.empty() && t != "0"; }

class TParser {
 public:
  explicit TParser(std::string_view text) : s_(text) {}

  std::shared_ptr<const TExprNode> ParseAll() {
    auto node = ParseOr(0);
    SkipBlanks();
    if (pos_ != s_.size()) Fail("лишний текст", "зайвий текст");
    return node;
  }

 private:
  [[noreturn]] void Fail(const char* ru, const char* ua) const {
    throw EInvalid(UiText(kBadCondition) + " (" + std::string(UiChoice(ru, ua)) + ", " +
                   std::to_string(pos_) + "): " + std::string(s_));
  }

  std::shared_ptr<TExprNode> Make(TExprKind kind, std::size_t depth) {
    if (++nodes_ > kMaxExpressionNodes) Fail("слишком длинное условие", "задовга умова");
    if (depth > kMaxExpressionDepth) Fail("слишком глубокая вложенность", "надто глибока вкладеність");
    auto n = std::make_shared<TExprNode>();
    n->kind = kind;
    return n;
  }

  void SkipBlanks() {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r'))
      ++pos_;
  }

  // The keyword at the position, as a whole word.
  bool Keyword(std::string_view word) {
    SkipBlanks();
    if (s_.size() - pos_ < word.size()) return false;
    if (!EqualsNoCase(s_.substr(pos_, word.size()), word)) return false;
    const std::size_t after = pos_ + word.size();
    if (after < s_.size() && IsNameChar(s_[after])) return false;
    pos_ = after;
    return true;
  }

  bool Symbol(std::string_view sym) {
    SkipBlanks();
    if (s_.substr(pos_).starts_with(sym)) {
      pos_ += sym.size();
      return true;
    }
    return false;
  }

  void Expect(std::string_view sym) {
    if (!Symbol(sym)) Fail("ожидался знак", "очікувався знак");
  }

  std::shared_ptr<const TExprNode> ParseOr(std::size_t depth) {
    auto left = ParseAnd(depth + 1);
    while (Keyword("or")) {
      auto n = Make(TExprKind::kOr, depth);
      n->args = {left, ParseAnd(depth + 1)};
      left = n;
    }
    return left;
  }

  std::shared_ptr<const TExprNode> ParseAnd(std::size_t depth) {
    auto left = ParseNot(depth + 1);
    while (Keyword("and")) {
      auto n = Make(TExprKind::kAnd, depth);
      n->args = {left, ParseNot(depth + 1)};
      left = n;
    }
    return left;
  }

  std::shared_ptr<const TExprNode> ParseNot(std::size_t depth) {
    if (Keyword("not")) {
      auto n = Make(TExprKind::kNot, depth);
      n->args = {ParseNot(depth + 1)};
      return n;
    }
    return ParseCompare(depth + 1);
  }

  std::shared_ptr<const TExprNode> ParseCompare(std::size_t depth) {
    auto left = ParsePrimary(depth + 1);
    if (Symbol("<>")) {
      auto n = Make(TExprKind::kNotEqual, depth);
      n->args = {left, ParsePrimary(depth + 1)};
      return n;
    }
    if (Symbol("=")) {
      auto n = Make(TExprKind::kEqual, depth);
      n->args = {left, ParsePrimary(depth + 1)};
      return n;
    }
    if (Keyword("in")) {
      auto n = Make(TExprKind::kIn, depth);
      n->args.push_back(left);
      Expect("(");
      do {
        n->args.push_back(ParsePrimary(depth + 1));
      } while (Symbol(","));
      Expect(")");
      return n;
    }
    return left;
  }

  std::shared_ptr<const TExprNode> ParsePrimary(std::size_t depth) {
    SkipBlanks();
    if (pos_ >= s_.size()) Fail("условие оборвано", "умова обірвана");
    const char c = s_[pos_];
    if (c == '(') {
      ++pos_;
      auto inner = ParseOr(depth + 1);
      Expect(")");
      return inner;
    }
    if (c == '\'' || c == '"') {
      const std::size_t end = s_.find(c, pos_ + 1);
      if (end == std::string_view::npos) Fail("строка не закрыта", "рядок не закрито");
      auto n = Make(TExprKind::kLiteral, depth);
      n->text = std::string(s_.substr(pos_ + 1, end - pos_ - 1));
      pos_ = end + 1;
      return n;
    }
    if (c == '[') {
      const std::size_t end = s_.find(']', pos_ + 1);
      if (end == std::string_view::npos) Fail("скобка не закрыта", "дужку не закрито");
      auto n = Make(TExprKind::kName, depth);
      n->text = std::string(s_.substr(pos_ + 1, end - pos_ - 1));
      if (n->text.empty()) Fail("пустое имя", "порожнє ім'я");
      pos_ = end + 1;
      return n;
    }
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '-') {
      std::size_t end = pos_ + 1;
      while (end < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[end])) || s_[end] == '.')) ++end;
      auto n = Make(TExprKind::kLiteral, depth);
      n->text = std::string(s_.substr(pos_, end - pos_));
      if (!AsNumber(n->text)) Fail("неверное число", "невірне число");
      pos_ = end;
      return n;
    }
    if (IsNameStart(c)) {
      std::size_t end = pos_ + 1;
      while (end < s_.size() && IsNameChar(s_[end])) ++end;
      const std::string_view word = s_.substr(pos_, end - pos_);
      // A function only where a bracket follows: a field may be named so.
      std::size_t next = end;
      while (next < s_.size() && s_[next] == ' ') ++next;
      const bool call = next < s_.size() && s_[next] == '(';
      const bool is_empty = call && EqualsNoCase(word, "empty");
      const bool is_contains = call && EqualsNoCase(word, "contains");
      if (is_empty || is_contains) {
        pos_ = end;
        auto n = Make(is_empty ? TExprKind::kEmpty : TExprKind::kContains, depth);
        Expect("(");
        n->args.push_back(ParsePrimary(depth + 1));
        if (is_contains) {
          Expect(",");
          n->args.push_back(ParsePrimary(depth + 1));
        }
        Expect(")");
        return n;
      }
      if (EqualsNoCase(word, "and") || EqualsNoCase(word, "or") || EqualsNoCase(word, "not") ||
          EqualsNoCase(word, "in"))
        Fail("ожидалось имя", "очікувалося ім'я");
      auto n = Make(TExprKind::kName, depth);
      n->text = std::string(word);
      pos_ = end;
      return n;
    }
    Fail("неизвестный знак", "невідомий знак");
  }

  std::string_view s_;
  std::size_t pos_ = 0;
  std::size_t nodes_ = 0;
};

std::string ValueOf(const TExprNode& n, const TNameResolver& resolve);

bool HoldsNode(const TExprNode& n, const TNameResolver& resolve) {
  switch (n.kind) {
    case TExprKind::kAnd:
      return HoldsNode(*n.args[0], resolve) && HoldsNode(*n.args[1], resolve);
    case TExprKind::kOr:
      return HoldsNode(*n.args[0], resolve) || HoldsNode(*n.args[1], resolve);
    case TExprKind::kNot:
      return !HoldsNode(*n.args[0], resolve);
    case TExprKind::kEqual:
      return ExprTextsEqual(ValueOf(*n.args[0], resolve), ValueOf(*n.args[1], resolve));
    case TExprKind::kNotEqual:
      return !ExprTextsEqual(ValueOf(*n.args[0], resolve), ValueOf(*n.args[1], resolve));
    case TExprKind::kIn: {
      const std::string v = ValueOf(*n.args[0], resolve);
      for (std::size_t i = 1; i < n.args.size(); ++i) {
        if (ExprTextsEqual(v, ValueOf(*n.args[i], resolve))) return true;
      }
      return false;
    }
    case TExprKind::kEmpty: {
      const std::string v = ValueOf(*n.args[0], resolve);
      return v.find_first_not_of(' ') == std::string::npos;
    }
    case TExprKind::kContains:
      return ValueOf(*n.args[0], resolve).find(ValueOf(*n.args[1], resolve)) != std::string::npos;
    case TExprKind::kName:
    case TExprKind::kLiteral:
      return Truth(ValueOf(n, resolve));
  }
  return false;
}

std::string ValueOf(const TExprNode& n, const TNameResolver& resolve) {
  switch (n.kind) {
    case TExprKind::kLiteral:
      return n.text;
    case TExprKind::kName: {
      auto v = resolve ? resolve(n.text) : std::nullopt;
      return v ? *v : std::string();
    }
    default:
      return HoldsNode(n, resolve) ? "1" : "0";
  }
}

}  // namespace

bool ExprTextsEqual(std::string_view a, std::string_view b) {
  if (a == b) return true;
  const auto na = AsNumber(a);
  const auto nb = AsNumber(b);
  return na && nb && *na == *nb;
}

TReportExpression TReportExpression::Parse(std::string_view text) {
  TReportExpression e;
  if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) return e;
  if (text.size() > kMaxExpressionChars)
    throw EInvalid(UiText(kBadCondition) + " (" +
                   std::string(UiChoice("слишком длинное условие", "задовга умова")) + ")");
  e.root_ = TParser(text).ParseAll();
  e.text_ = std::string(text);
  return e;
}

bool TReportExpression::Holds(const TNameResolver& resolve) const {
  return root_ == nullptr || HoldsNode(*root_, resolve);
}

}  // namespace orven::report
