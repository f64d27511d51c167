#pragma once
// The small condition language of report templates: a band's `visibleIf`
// and a row variant's `when`. No script engine stands behind it; a
// condition is one of
//
//   names       Condition, udDSmt.Condition, [PageN]
//   literals    '1', "text", 12.5
//   a = b, a <> b          texts compared; two number texts as numbers
//   a in ('1', '2', x)     equal to one of the list
//   a and b, a or b, not a, ( ... )
//   empty(a)               the text is empty after trimming blanks
//   contains(a, b)         b occurs in a
//
// Keywords and function names are read without ASCII case. A bare name or
// literal as a condition holds when its text is neither empty nor "0".
// Limits: 1,024 characters, 256 nodes, nesting 32 deep; beyond them, or on
// any other fault, Parse throws EInvalid with the reason.

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace orven::report {

inline constexpr std::size_t kMaxExpressionChars = 1024;
inline constexpr std::size_t kMaxExpressionNodes = 256;
inline constexpr std::size_t kMaxExpressionDepth = 32;

// The value of a name, or nullopt for a name nobody knows (which reads
// as the empty text).
using TNameResolver = std::function<std::optional<std::string>(std::string_view name)>;

struct TExprNode;

class TReportExpression {
 public:
  TReportExpression() = default;

  // Throws EInvalid on a malformed or oversized condition.
  static TReportExpression Parse(std::string_view text);

  // An empty expression (an absent attribute) always holds.
  bool IsEmpty() const { return root_ == nullptr; }
  bool Holds(const TNameResolver& resolve) const;
  const std::string& Text() const { return text_; }

 private:
  std::shared_ptr<const TExprNode> root_;
  std::string text_;
};

// Two texts as the conditions compare them: numbers by value when both read
// as numbers ('.' decimals), otherwise byte for byte.
bool ExprTextsEqual(std::string_view a, std::string_view b);

}  // namespace orven::report
