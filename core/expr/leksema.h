#pragma once
// The token list of the formula evaluator: a formula text parsed into
// numbers, variable names, operators and brackets (see calculator.h for the
// parser and the evaluation).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream/stream.h"

namespace orven {

// Token kinds.
inline constexpr std::uint8_t kTokenNumber = 0;
inline constexpr std::uint8_t kTokenName = 1;
inline constexpr std::uint8_t kTokenOperator = 2;
inline constexpr std::uint8_t kTokenBracket = 3;
// Marks a token for removal while a formula's roundings are stripped.
inline constexpr std::uint8_t kTokenRemoved = 5;

// One token.
//   number:   value is the number, character a blank, text the characters
//             read (with a leading "-" for a negative literal);
//   name:     value 0 until the evaluation substitutes the variable,
//             character the sign '+' or '-', text the upper-cased name;
//   operator: value is the priority, character the operator, text empty;
//   bracket:  value 0, character the bracket, text empty.
struct TLeksPtr {
  std::uint8_t kind = kTokenNumber;
  double value = 0;
  char character = ' ';
  std::string text;  // UTF-8
};

class Leksema {
 public:
  Leksema() = default;

  void Clear() { tokens_.clear(); }
  int Count() const { return static_cast<int>(tokens_.size()); }
  // 0 <= index < Count().
  const TLeksPtr& Token(int index) const { return tokens_[static_cast<std::size_t>(index)]; }
  TLeksPtr& Token(int index) { return tokens_[static_cast<std::size_t>(index)]; }
  const std::vector<TLeksPtr>& Tokens() const { return tokens_; }

  // Appends a token of the given kind with a blank as its character.
  void AddNumber(std::uint8_t kind, std::string_view text, double value);
  // Appends a token of the given kind, value 0, the sign and the name
  // upper-cased.
  void AddName(std::uint8_t kind, std::string_view name, char sign);
  // Appends an operator or bracket token with an empty text.
  void AddSymbol(std::uint8_t kind, char character, double priority);
  void Add(TLeksPtr token) { tokens_.push_back(std::move(token)); }
  // Copies the token at the index; false, with `token` untouched, when the
  // index is outside the list.
  bool GetToken(int index, TLeksPtr& token) const;
  // Removes every token of the kind kTokenRemoved.
  void RemoveMarked();

  // Replaces the tokens by copies of the source's.
  void Assign(const Leksema& source);

  // Stored form: a 32-bit count, then per token the kind byte, the value
  // (8 bytes), the character byte and the text as a string field.
  void WriteToStream(TStream& stream) const;
  // Clears the list, then reads a list so written. Throws EReadError when
  // the stream ends early or the count exceeds what the stream can hold.
  void ReadFromStream(TStream& stream);

  // True when the list holds no variable name and no operator (only numbers
  // and brackets, or nothing): the text was a plain number.
  bool IsPlainNumber() const;

 private:
  std::vector<TLeksPtr> tokens_;
};

// A pre-parsed statement: its name, its token list and its operand texts.
struct TLeksemaListItem {
  std::string name;
  Leksema tokens;
  std::vector<std::string> operands;
};

// A list of pre-parsed statements that an additional-cost item owns.
class TLeksemaList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  void Clear() { items_.clear(); }
  TLeksemaListItem& Add(std::string_view name);
  // 0 <= index < Count().
  TLeksemaListItem& Item(int index) { return *items_[static_cast<std::size_t>(index)]; }
  const TLeksemaListItem& Item(int index) const { return *items_[static_cast<std::size_t>(index)]; }

 private:
  std::vector<std::unique_ptr<TLeksemaListItem>> items_;
};

}  // namespace orven
