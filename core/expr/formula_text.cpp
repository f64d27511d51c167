#include "core/expr/formula_text.h"

#include <algorithm>

namespace orven::expr_detail {

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (from.empty() || text.find(from) == std::string::npos) return;
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(from, pos)) != std::string::npos; pos = hit + from.size()) {
    out.append(text, pos, hit - pos);
    out.append(to);
  }
  out.append(text, pos, std::string::npos);
  text = std::move(out);
}

std::string_view TrimBlanks(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string FlattenFormula(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; })) return {};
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
