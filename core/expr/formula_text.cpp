#include "core/expr/formula_text.h"

#include "core/text/text_util.h"

namespace orven::expr_detail {

std::string FlattenFormula(std::string_view text) {
  if (IsEmptyOrSpaces(text)) return {};
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case ',':
        out += '.';
        break;
      case '\r':
        out += ' ';
        break;
      case '\'':
        out += '`';
        break;
      case '\n':
        break;
      default:
        out += c;
    }
  }
  return out;
}

void BracesAndBlanks(std::string& text, std::string_view nbsp) {
  if (!nbsp.empty()) ReplaceAll(text, nbsp, "");
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '{')
      out += '(';
    else if (c == '}')
      out += ')';
    else if (c != ' ')
      out += c;
  }
  text = std::move(out);
}

}  // namespace orven::expr_detail
