#include "platform/report/report_text.h"

#include <cctype>

namespace orven::report {

namespace {

bool IsStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsPart(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void Expand(std::string_view text, const TNameResolver& resolve, int level, std::string& out) {
  std::size_t pos = 0;
  while (pos < text.size() && out.size() < kMaxExpandedChars) {
    const std::size_t open = text.find('[', pos);
    if (open == std::string_view::npos) {
      out.append(text.substr(pos));
      break;
    }
    out.append(text.substr(pos, open - pos));
    const std::size_t close = text.find(']', open + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(open));
      break;
    }
    const std::string_view name = TrimBlanks(text.substr(open + 1, close - open - 1));
    std::optional<std::string> value;
    if (IsReferenceName(name) && resolve) value = resolve(name);
    if (value) {
      if (level < kMaxValueExpansionDepth)
        Expand(*value, resolve, level + 1, out);
      else
        out.append(*value);
      pos = close + 1;
    } else if (level == 0 && IsReferenceName(name)) {
      // The template's own reference to a name nobody knows prints nothing.
      pos = close + 1;
    } else {
      out.push_back('[');
      pos = open + 1;
    }
  }
  if (out.size() > kMaxExpandedChars) out.resize(kMaxExpandedChars);
}

}  // namespace

bool IsReferenceName(std::string_view name) {
  bool dot = false;
  bool need_start = true;
  for (const char c : name) {
    if (need_start) {
      if (!IsStart(c)) return false;
      need_start = false;
    } else if (c == '.') {
      if (dot) return false;
      dot = true;
      need_start = true;
    } else if (!IsPart(c)) {
      return false;
    }
  }
  return !name.empty() && !need_start;
}

std::string ExpandReportText(std::string_view text, const TNameResolver& resolve) {
  std::string out;
  Expand(text, resolve, 0, out);
  return out;
}

}  // namespace orven::report
