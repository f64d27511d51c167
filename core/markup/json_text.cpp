#include "core/markup/json_text.h"

#include <nlohmann/json.hpp>
#include <vector>

#include "core/text/chars.h"
#include "core/text/int_text.h"
#include "core/text/text_util.h"

namespace orven {
namespace {

using nlohmann::json;

int HexValue(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// The four characters at t[i..i+3] as a hexadecimal number, or -1.
long Hex4(const TChars& t, std::size_t i) {
  if (i + 4 > t.size()) return -1;
  long v = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    const int d = HexValue(t[i + k]);
    if (d < 0) return -1;
    v = v * 16 + d;
  }
  return v;
}

// Finds members in a parsed answer. Stops the parser (returns false) as soon
// as the wanted value is seen.
class TMemberFinder {
 public:
  // The first member `name` at any depth.
  explicit TMemberFinder(std::string_view name) : name_(name) {}
  // Member `name` of the index-th object of the top-level array "RES".
  TMemberFinder(std::string_view name, int index) : name_(name), index_(index), in_result_(true) {}

  bool found = false;   // the value was seen
  bool done = false;    // the search ended without the value
  bool failed = false;  // the text is not well-formed JSON
  std::string value;

  bool null() { return Scalar("null"); }
  bool boolean(bool v) { return Scalar(v ? "true" : "false"); }
  bool number_integer(json::number_integer_t v) { return Scalar(std::to_string(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Scalar(std::to_string(v)); }
  bool number_float(json::number_float_t, const json::string_t& raw) { return Scalar(raw); }
  bool string(json::string_t& s) { return Scalar(s); }
  bool binary(json::binary_t&) { return Scalar(""); }

  bool start_object(std::size_t) {
    if (capture_) return Found("");
    TFrame f{true};
    if (!stack_.empty() && stack_.back().is_result) f.is_target = stack_.back().objects++ == index_;
    next_is_result_ = false;
    stack_.push_back(f);
    return true;
  }
  bool end_object() {
    const bool was_target = !stack_.empty() && stack_.back().is_target;
    if (!stack_.empty()) stack_.pop_back();
    if (was_target) {
      done = true;
      return false;
    }
    return true;
  }
  bool start_array(std::size_t) {
    if (capture_) return Found("");
    TFrame f{false};
    f.is_result = next_is_result_;
    next_is_result_ = false;
    stack_.push_back(f);
    return true;
  }
  bool end_array() {
    const bool was_result = !stack_.empty() && stack_.back().is_result;
    if (!stack_.empty()) stack_.pop_back();
    if (was_result) {
      done = true;  // the index-th object is not there
      return false;
    }
    return true;
  }
  bool key(json::string_t& k) {
    if (!in_result_) {
      capture_ = k == name_;
    } else if (stack_.size() == 1 && !result_seen_ && k == "RES") {
      next_is_result_ = true;
      result_seen_ = true;
    } else if (!stack_.empty() && stack_.back().is_target) {
      capture_ = k == name_;
    }
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
    failed = true;
    return false;
  }

 private:
  struct TFrame {
    bool object;
    bool is_result = false;  // the array "RES"
    bool is_target = false;  // the wanted object of "RES"
    int objects = 0;         // objects met so far in an array
  };

  bool Scalar(std::string_view v) {
    next_is_result_ = false;
    if (capture_) return Found(v);
    return true;
  }
  bool Found(std::string_view v) {
    value = std::string(v);
    found = true;
    return false;
  }

  std::string name_;
  int index_ = 0;
  bool in_result_ = false;
  bool capture_ = false;
  bool next_is_result_ = false;
  bool result_seen_ = false;
  std::vector<TFrame> stack_;
};

// Runs the finder; false when the text is not well-formed JSON and nothing
// was found before the fault.
bool RunFinder(std::string_view text, TMemberFinder& finder) {
  try {
    json::sax_parse(text.begin(), text.end(), &finder);
  } catch (const std::exception&) {
    finder.failed = true;
  }
  return finder.found || !finder.failed;
}

// ---- The text search for answers that are not well-formed ------------------

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The closing double quote of a string whose text starts at `from`.
std::size_t ClosingQuote(std::string_view s, std::size_t from) {
  bool escaped = false;
  for (std::size_t i = from; i < s.size(); ++i) {
    if (escaped)
      escaped = false;
    else if (s[i] == '\\')
      escaped = true;
    else if (s[i] == '"')
      return i;
  }
  return std::string_view::npos;
}

std::string ScanValueOf(std::string_view s, std::string_view name) {
  const std::string quoted = "\"" + std::string(name) + "\"";
  const std::size_t p = s.find(quoted);
  if (p == std::string_view::npos) return {};
  std::size_t q = s.find(':', p + quoted.size());
  if (q == std::string_view::npos) return {};
  ++q;
  while (q < s.size() && IsJsonSpace(s[q])) ++q;
  if (q < s.size() && s[q] == '"') {
    const std::size_t e = ClosingQuote(s, q + 1);
    if (e == std::string_view::npos) return {};
    return UnescapeJsonString(s.substr(q + 1, e - q - 1));
  }
  const std::size_t e = s.find_first_of(" \t\r\n,}", q);
  return std::string(s.substr(q, e == std::string_view::npos ? std::string_view::npos : e - q));
}

std::string ScanResultItem(std::string_view s, int index, std::string_view name) {
  constexpr std::string_view kRes = "\"RES\":[";
  const std::size_t p = s.find(kRes);
  if (p == std::string_view::npos) return {};
  const std::size_t start = p + kRes.size();
  const std::size_t end = s.find(']', start);
  if (end == std::string_view::npos) return {};
  const std::string_view items = s.substr(start, end - start);
  bool in_string = false, escaped = false;
  std::size_t object_start = std::string_view::npos;
  int count = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const char c = items[i];
    if (escaped) {
      escaped = false;
    } else if (c == '\\') {
      escaped = true;
    } else if (c == '"') {
      in_string = !in_string;
    } else if (!in_string && c == '{') {
      object_start = i + 1;
    } else if (!in_string && c == '}' && object_start != std::string_view::npos) {
      if (count++ == index) return ScanValueOf(items.substr(object_start, i - object_start), name);
      object_start = std::string_view::npos;
    }
  }
  return {};
}

}  // namespace

std::string EscapeJsonString(std::string_view text) {
  if (TrimText(text).empty()) return {};
  const TChars t = ToChars(MapChars(text, "ґҐ", "гГ"));
  TChars out;
  out.reserve(t.size() + 8);
  for (char32_t c : t) {
    switch (c) {
      case '\b':
        out += U"\\b";
        break;
      case '\t':
        out += U"\\t";
        break;
      case '\n':
        out += U"\\n";
        break;
      case '\f':
        out += U"\\f";
        break;
      case '\r':
        out += U"\\r";
        break;
      case '"':
        out += U"\\\"";
        break;
      case '/':
        out += U"\\/";
        break;
      case '\\':
        out += U"\\\\";
        break;
      case '[':
      case '{':
        out.push_back('(');
        break;
      case ']':
      case '}':
        out.push_back(')');
        break;
      default:
        if (c < 32) {
          static constexpr char kHex[] = "0123456789ABCDEF";
          out += U"\\u00";
          out.push_back(static_cast<char32_t>(kHex[c >> 4]));
          out.push_back(static_cast<char32_t>(kHex[c & 15]));
        } else {
          out.push_back(c);
        }
    }
  }
  return TrimText(FromChars(out));
}

std::string UnescapeJsonString(std::string_view text) {
  const TChars t = ToChars(text);
  TChars out;
  out.reserve(t.size());
  std::size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '\\' || i + 1 >= t.size()) {
      out.push_back(t[i++]);
      continue;
    }
    const char32_t e = t[i + 1];
    switch (e) {
      case '"':
        out.push_back('"');
        i += 2;
        continue;
      case '/':
        out.push_back('/');
        i += 2;
        continue;
      case '\\':
        out.push_back('\\');
        i += 2;
        continue;
      case 'b':
        out.push_back('\b');
        i += 2;
        continue;
      case 'f':
        out.push_back('\f');
        i += 2;
        continue;
      case 'n':
        out.push_back('\n');
        i += 2;
        continue;
      case 'r':
        out.push_back('\r');
        i += 2;
        continue;
      case 't':
        out.push_back('\t');
        i += 2;
        continue;
      case 'u':
        break;
      default:
        out.push_back('\\');
        out.push_back(e);
        i += 2;
        continue;
    }
    if (i + 6 > t.size()) {  // fewer than four characters: "\u" stays
      out += U"\\u";
      i += 2;
      continue;
    }
    const long cp = Hex4(t, i + 2);
    if (cp < 0) {  // four other characters stay as written
      out.append(t, i, 6);
      i += 6;
      continue;
    }
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 12 <= t.size() && t[i + 6] == '\\' && t[i + 7] == 'u') {
      const long low = Hex4(t, i + 8);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.push_back(
            CharFromCodePoint(static_cast<char32_t>(0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00))));
        i += 12;
        continue;
      }
    }
    out.push_back(cp >= 0xD800 && cp <= 0xDFFF ? U'?' : CharFromCodePoint(static_cast<char32_t>(cp)));
    i += 6;
  }
  return FromChars(out);
}

std::string JsonValueOf(std::string_view json_text, std::string_view name) {
  TMemberFinder finder(name);
  if (RunFinder(json_text, finder)) return finder.value;
  return ScanValueOf(json_text, name);
}

std::int32_t JsonCount(std::string_view json_text) { return TextToIntStrict(JsonValueOf(json_text, "CNT")); }

std::string JsonResultItemValue(std::string_view json_text, int index, std::string_view name) {
  if (index < 0 || index >= JsonCount(json_text)) return {};
  TMemberFinder finder(name, index);
  if (RunFinder(json_text, finder)) return finder.value;
  return ScanResultItem(json_text, index, name);
}

}  // namespace orven
