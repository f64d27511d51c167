// The translation of named parameters: ":name" becomes "?" at prepare, so
// values never enter the statement text.

#include <algorithm>

#include "platform/fb/fb_statement.h"
#include "platform/fb/fb_values.h"

namespace orven {

using fb_detail::AsciiUpper;

namespace {

bool IsNameStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || (c >= '0' && c <= '9') || c == '$'; }

// The closing delimiter of a q'<…>' literal.
char QuoteClose(char open) {
  switch (open) {
    case '(':
      return ')';
    case '[':
      return ']';
    case '{':
      return '}';
    case '<':
      return '>';
    default:
      return open;
  }
}

}  // namespace

FbParsedSql ParseNamedParams(std::string_view sql) {
  FbParsedSql out;
  out.sql.reserve(sql.size());
  const std::size_t n = sql.size();
  std::size_t i = 0;
  auto copy_until = [&](std::size_t end) {
    out.sql.append(sql.substr(i, end - i));
    i = end;
  };
  while (i < n) {
    const char c = sql[i];
    const bool after_name = i > 0 && IsNameChar(sql[i - 1]);
    if (c == '\'' || c == '"') {
      // 'text' with '' inside, or a "quoted identifier" with "" inside.
      std::size_t j = i + 1;
      while (j < n) {
        if (sql[j] == c) {
          if (j + 1 < n && sql[j + 1] == c) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      copy_until(std::min(j, n));
    } else if ((c == 'q' || c == 'Q') && !after_name && i + 2 < n && sql[i + 1] == '\'') {
      // q'{text}': the alternative quoting, closed by the delimiter and '.
      const char close = QuoteClose(sql[i + 2]);
      std::size_t j = i + 3;
      while (j + 1 < n && !(sql[j] == close && sql[j + 1] == '\'')) ++j;
      copy_until(std::min(j + 2, n));
    } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
      const std::size_t end = sql.find('\n', i);
      copy_until(end == std::string_view::npos ? n : end);
    } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
      const std::size_t end = sql.find("*/", i + 2);
      copy_until(end == std::string_view::npos ? n : end + 2);
    } else if (c == '?') {
      out.sql.push_back('?');
      out.names.emplace_back();
      ++i;
    } else if (c == ':' && i + 1 < n && IsNameStart(sql[i + 1]) && !after_name) {
      std::size_t j = i + 1;
      while (j < n && IsNameChar(sql[j])) ++j;
      out.names.push_back(AsciiUpper(sql.substr(i + 1, j - i - 1)));
      out.sql.push_back('?');
      i = j;
    } else {
      out.sql.push_back(c);
      ++i;
    }
  }
  return out;
}

}  // namespace orven
