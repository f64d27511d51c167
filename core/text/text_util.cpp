#include "core/text/text_util.h"

#include <algorithm>
#include <cstdint>

#include "platform/text/cp1251.h"

namespace orven {
namespace {

constexpr char32_t kBlank = 32;
constexpr char32_t kNbsp = 160;
constexpr char32_t kRightQuote = 146;

TCharSet MakeSet(std::string_view singles, std::initializer_list<std::pair<unsigned, unsigned>> ranges = {}) {
  TCharSet set = CharSetOf(singles);
  for (const auto& [a, b] : ranges) AddRange(set, a, b);
  return set;
}

// True when the upper-cased tail of `text` ending at `end` equals `upper_sub`.
bool EndsWithUpper(const TChars& text, std::size_t end, const TChars& upper_sub) {
  if (end < upper_sub.size()) return false;
  const std::size_t start = end - upper_sub.size();
  for (std::size_t i = 0; i < upper_sub.size(); ++i)
    if (UpperChar(text[start + i]) != upper_sub[i]) return false;
  return true;
}

std::size_t FindUpper(const TChars& upper_text, const TChars& upper_sub, std::size_t from) {
  return upper_text.find(upper_sub, from);
}

}  // namespace

// ---- Mapping and replacement ------------------------------------------------

std::string MapChars(std::string_view text, std::string_view from, std::string_view to) {
  const TChars t = ToChars(text), f = ToChars(from), m = ToChars(to);
  TChars out;
  out.reserve(t.size());
  for (char32_t c : t) {
    const std::size_t p = f.find(c);
    if (p == TChars::npos)
      out.push_back(c);
    else if (p < m.size())
      out.push_back(m[p]);
  }
  return FromChars(out);
}

std::string ReplaceNoCase(std::string_view text, std::string_view old_text, std::string_view new_text) {
  const TChars o = ToChars(old_text);
  if (o.empty()) return std::string(text);
  const TChars t = ToChars(text), n = ToChars(new_text);
  const TChars uo = UpperChars(o), un = UpperChars(n);

  if (un.find(uo) != TChars::npos) {
    const std::size_t p = FindUpper(UpperChars(t), uo, 0);
    if (p == TChars::npos) return std::string(text);
    TChars r = t;
    r.replace(p, o.size(), n);
    return FromChars(r);
  }

  // Searching again from the front after each replacement finds the leftmost
  // occurrence; the part before the replacement holds none, so a scan that
  // moves characters from `right` to `left` one at a time and replaces as
  // soon as `left` ends with the old text does the same work in one pass.
  // The new text goes back onto `right` to be scanned again.
  TChars left;
  left.reserve(t.size());
  TChars right(t.rbegin(), t.rend());
  // A new text that keeps recreating the old one with its neighbours can grow
  // without end; past this many replacements the text is returned as it is.
  const std::size_t limit = n.size() >= o.size() ? t.size() + 4096 : SIZE_MAX;
  std::size_t replaced = 0;
  while (!right.empty()) {
    left.push_back(right.back());
    right.pop_back();
    if (EndsWithUpper(left, left.size(), uo)) {
      left.resize(left.size() - o.size());
      right.append(n.rbegin(), n.rend());
      if (++replaced >= limit) break;
    }
  }
  left.append(right.rbegin(), right.rend());
  return FromChars(left);
}

std::string ReplaceNoCaseFrom(std::string_view text, std::string_view old_text, std::string_view new_text) {
  const TChars o = ToChars(old_text);
  if (o.empty()) return std::string(text);
  const TChars t = ToChars(text), n = ToChars(new_text);
  const TChars ut = UpperChars(t), uo = UpperChars(o);
  TChars out;
  std::size_t pos = 0;
  for (std::size_t p; (p = ut.find(uo, pos)) != TChars::npos; pos = p + o.size()) {
    out.append(t, pos, p - pos);
    out.append(n);
  }
  out.append(t, pos, TChars::npos);
  return FromChars(out);
}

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

std::string ReplaceCharByText(std::string_view text, std::string_view character, std::string_view insert) {
  const TChars ch = ToChars(character);
  if (ch.empty()) return std::string(text);
  const TChars t = ToChars(text), ins = ToChars(insert);
  TChars out;
  for (char32_t c : t) {
    if (c == ch[0])
      out.append(ins);
    else
      out.push_back(c);
  }
  return FromChars(out);
}

std::string DoubleApostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  return out;
}

std::string UndoubleApostrophes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '\'' && i + 1 < text.size() && text[i + 1] == '\'') ++i;
  }
  return out;
}

std::string ReplaceApostrophes(std::string_view text) { return MapChars(text, "'", "`"); }
std::string ReplaceApostrophesOrEmpty(std::string_view text) { return MapChars(text, "'", "`"); }

std::string BracesToParens(std::string_view text) { return MapChars(text, "{} \u00A0", "()"); }

std::string SpaceAfterPoint(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] == '.' && i + 1 < text.size() && text[i + 1] != ' ' && !IsDigitChar(text[i + 1]))
      out.push_back(' ');
  }
  return out;
}

std::string SpaceAroundChars(std::string_view text, std::string_view set) {
  const TChars t = ToChars(text), s = ToChars(set);
  TChars out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const bool member = s.find(t[i]) != TChars::npos;
    if (member && i > 0 && t[i - 1] != kBlank) out.push_back(kBlank);
    out.push_back(t[i]);
    if (member && i + 1 < t.size() && t[i + 1] != kBlank) out.push_back(kBlank);
  }
  return FromChars(out);
}

// ---- Cleaning ---------------------------------------------------------------

std::string ReplaceControlChars(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (static_cast<unsigned char>(c) <= 25) c = ' ';
  return out;
}

void DeleteControlChars(std::string& text) {
  std::erase_if(text, [](char c) { return static_cast<unsigned char>(c) < 32; });
}

std::string CleanText(std::string_view text) {
  const TCharSet& breakers = FileNameBreakerSet();
  const TChars t = ToChars(text);
  TChars out;
  bool in_run = false;
  for (char32_t c : t) {
    if (c == kBlank || InSet(breakers, c)) {
      if (!in_run) out.push_back(kBlank);
      in_run = true;
    } else {
      out.push_back(c);
      in_run = false;
    }
  }
  return FromChars(TrimCharsView(out));
}

std::string SanitizeText(std::string_view text, int max_length) {
  const TCharSet& sanitized = SanitizedCharSet();
  TChars t = ToChars(text);
  for (char32_t& c : t)
    if (InSet(sanitized, c)) c = kBlank;
  TCharsView v = TrimCharsView(t);
  if (max_length <= 0) return {};
  return FromChars(v.substr(0, static_cast<std::size_t>(max_length)));
}

std::string CollapseWhitespace(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') continue;
    if (c == '\t' || c == '\r' || c == ' ') {
      if (!out.empty() && out.back() != ' ') out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string FlattenLines(std::string_view text) {
  if (IsEmptyOrSpaces(text)) return {};
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\n') continue;
    out.push_back(c == '\r' ? ' ' : c == '\'' ? '`' : c);
  }
  return out;
}

std::string FlattenLinesComma(std::string_view text) {
  std::string out = FlattenLines(text);
  std::replace(out.begin(), out.end(), ',', '.');
  return out;
}

std::string RemoveBlanks(std::string_view text) { return MapChars(text, " \u00A0", ""); }

std::string KeepCodeChars(std::string_view text) {
  const TCharSet& code = CodeCharSet();
  TChars t = ToChars(text);
  std::erase_if(t, [&](char32_t c) { return !InSet(code, c); });
  return FromChars(t);
}

// ---- Trimming, padding and cutting ------------------------------------------

bool IsEmptyOrSpaces(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

bool IsEmptyOrControl(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

std::string_view TrimTextView(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && static_cast<unsigned char>(text[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return text.substr(b, e - b);
}

std::string TrimText(std::string_view text) { return std::string(TrimTextView(text)); }

std::string TrimLeftText(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && static_cast<unsigned char>(text[b]) <= 32) ++b;
  return std::string(text.substr(b));
}

std::string TrimRightText(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && static_cast<unsigned char>(text[e - 1]) <= 32) --e;
  return std::string(text.substr(0, e));
}

std::string TrimBlanks(std::string_view text) {
  const std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  const std::size_t e = text.find_last_not_of(' ');
  return std::string(text.substr(b, e - b + 1));
}

std::string TrimOrDefault(std::string_view text, std::string_view fallback) {
  std::string t = TrimText(text);
  return t.empty() ? std::string(fallback) : t;
}

std::string PadLeftSpaces(std::string_view text, int width) {
  if (IsEmptyOrSpaces(text)) return std::string(static_cast<std::size_t>(std::max(width, 0)), ' ');
  const std::string t = TrimBlanks(text);
  const auto len = static_cast<int>(Cp1251Length(t));
  return len >= width ? t : std::string(static_cast<std::size_t>(width - len), ' ') + t;
}

std::string PadLeftZeros(std::string_view text, int width) {
  const std::string t = TrimText(text);
  const auto len = static_cast<int>(Cp1251Length(t));
  return len >= width ? t : std::string(static_cast<std::size_t>(width - len), '0') + t;
}

std::string StripLeadingZeros(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && (text[b] == '0' || text[b] == ' ')) ++b;
  std::size_t e = text.size();
  while (e > b && text[e - 1] == ' ') --e;
  return std::string(text.substr(b, e - b));
}

std::string TrimTrailingZeros(std::string_view text) {
  std::size_t e = text.size();
  while (e > 0 && text[e - 1] == '0') --e;
  return std::string(text.substr(0, e));
}

std::string SkipLeadingOperators(std::string_view text) {
  const std::string t = TrimText(text);
  const std::size_t b = t.find_first_not_of("+-/<=>\\");
  return b == std::string::npos ? std::string() : t.substr(b);
}

std::string CutAtWordEnd(std::string_view text, int n) {
  const TChars t = ToChars(text);
  std::size_t e = static_cast<std::size_t>(std::max(n, 0));
  if (e >= t.size()) return std::string(text);
  while (e < t.size() && t[e] != ' ' && t[e] != ',' && t[e] != '.' && t[e] != ':') ++e;
  return FromChars(TCharsView(t).substr(0, e));
}

std::string StripLocationHost(std::string_view text) {
  const std::size_t p = text.find(':');
  if (p == std::string_view::npos) return std::string(text);
  const std::string_view rest = text.substr(p + 1);
  return rest.find(':') != std::string_view::npos ? std::string(rest) : std::string(text);
}

std::string PrefixLocation(std::string_view path, std::string_view second_host, std::string_view host,
                           std::string_view port) {
  if ((IsEmptyOrSpaces(host) && IsEmptyOrSpaces(second_host)) ||
      std::count(path.begin(), path.end(), ':') >= 2)
    return std::string(path);
  std::string out(host);
  if (!IsEmptyOrSpaces(port)) {
    out += '/';
    out += TrimText(port);
  }
  out += ':';
  out += path;
  return out;
}

void SplitAtSeparator(std::string_view text, std::string_view separator, std::string& left,
                      std::string& right) {
  const std::size_t p = separator.empty() ? std::string_view::npos : text.find(separator);
  if (p == std::string_view::npos) {
    left = std::string(text);
    right.clear();
    return;
  }
  left = TrimText(text.substr(0, p));
  right = TrimText(text.substr(p + separator.size()));
}

// ---- Splitting, counting and search -----------------------------------------

void SplitToList(TStringList& list, std::string_view text, std::string_view delimiter) {
  list.clear();
  if (delimiter.empty()) {
    if (!text.empty()) list.push_back(TrimText(text));
    return;
  }
  std::size_t pos = 0;
  for (std::size_t p; (p = text.find(delimiter, pos)) != std::string_view::npos; pos = p + delimiter.size())
    list.push_back(TrimText(text.substr(pos, p - pos)));
  if (pos < text.size()) list.push_back(TrimText(text.substr(pos)));
}

void SplitToList(TStringList& list, std::string_view text, char delimiter) {
  SplitToList(list, text, std::string_view(&delimiter, 1));
}

TStringList SplitToList(std::string_view text, std::string_view delimiter) {
  TStringList list;
  SplitToList(list, text, delimiter);
  return list;
}

void SplitWords(std::string_view text, TStringList& list) {
  list.clear();
  if (IsEmptyOrSpaces(text)) return;
  const TChars t = UpperChars(ToChars(text));
  std::vector<TChars> words;
  // The platform's delimited-text reading with a blank delimiter: any
  // character 1..32 separates, a double quote starts a quoted part.
  std::size_t i = 0;
  while (i < t.size() && IsListSpaceChar(t[i])) ++i;
  while (i < t.size() && t[i] != 0) {
    TChars word;
    if (t[i] == '"') {
      ++i;
      while (i < t.size()) {
        if (t[i] == '"') {
          if (i + 1 < t.size() && t[i + 1] == '"') {
            word.push_back('"');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        word.push_back(t[i++]);
      }
    } else {
      while (i < t.size() && t[i] > 32) word.push_back(t[i++]);
    }
    words.push_back(std::move(word));
    while (i < t.size() && IsListSpaceChar(t[i])) ++i;
  }
  std::vector<TChars> kept;
  for (TChars& w : words) {
    if (words.size() > 1) {
      if (w.size() == 1 && !IsDigitChar(w[0])) continue;
      if (std::find(kept.begin(), kept.end(), w) != kept.end()) continue;
    }
    kept.push_back(std::move(w));
  }
  for (const TChars& w : kept) list.push_back(FromChars(w));
}

int CountSubstr(std::string_view text, std::string_view sub) {
  if (text.empty() || sub.empty()) return 0;
  int n = 0;
  for (std::size_t p = text.find(sub); p != std::string_view::npos; p = text.find(sub, p + sub.size())) ++n;
  return n;
}

namespace {
int CountOverlapping(const TChars& t, const TChars& s) {
  if (t.empty() || s.empty()) return 0;
  int n = 0;
  for (std::size_t p = t.find(s); p != TChars::npos; p = t.find(s, p + 1)) ++n;
  return n;
}
}  // namespace

int CountSubstrOverlapping(std::string_view text, std::string_view sub) {
  return CountOverlapping(ToChars(text), ToChars(sub));
}

int CountSubstrNoCase(std::string_view text, std::string_view sub) {
  return CountOverlapping(UpperChars(ToChars(text)), UpperChars(ToChars(sub)));
}

int CountChar(std::string_view text, std::string_view character) {
  const TChars ch = ToChars(character);
  if (ch.empty()) return 0;
  const TChars t = ToChars(text);
  return static_cast<int>(std::count(t.begin(), t.end(), ch[0]));
}

namespace {
// The platform's case-insensitive comparison: Latin letters folded, then the
// windows-1251 byte order.
int CompareLatinNoCase(const TChars& a, const TChars& b) {
  auto fold = [](char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; };
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}
}  // namespace

int FindSortedText(const TStringList& list, std::string_view text) {
  const TChars key = ToChars(text);
  int lo = 0, hi = static_cast<int>(list.size()) - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int c = CompareLatinNoCase(ToChars(list[static_cast<std::size_t>(mid)]), key);
    if (c == 0) return mid;
    if (c < 0)
      lo = mid + 1;
    else
      hi = mid - 1;
  }
  return -lo - 1;
}

std::string AppendAllowedChars(std::string_view base, std::string_view candidates, std::string_view allowed) {
  const TChars b = ToChars(base), c = ToChars(candidates), a = ToChars(allowed);
  TChars out = b;
  for (char32_t ch : c)
    if (a.find(ch) != TChars::npos && b.find(ch) == TChars::npos) out.push_back(ch);
  return FromChars(out);
}

std::string ChooseText(int flag, std::string_view first, std::string_view second) {
  return std::string(flag == 1 ? second : first);
}

// ---- Character tests --------------------------------------------------------

bool IsDigitsOnly(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsHexIdText(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == '-' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

bool HasCharOfSet(std::string_view text, const TCharSet& set) {
  const TChars t = ToChars(text);
  return std::any_of(t.begin(), t.end(), [&](char32_t c) { return InSet(set, c); });
}

bool HasNonFormulaChar(std::string_view text) {
  const TCharSet& f = FormulaCharSet();
  const TChars t = ToChars(text);
  return std::any_of(t.begin(), t.end(), [&](char32_t c) { return !InSet(f, c); });
}

bool HasPlusOrMinus(std::string_view text) { return text.find_first_of("+-") != std::string_view::npos; }

bool HasOperatorChar(std::string_view text) { return HasCharOfSet(text, OperatorCharSet()); }

bool AllCharsAllowed(std::string_view text, std::string& bad) {
  const TCharSet& names = NameCharSet();
  for (char32_t c : ToChars(text)) {
    if (!InSet(names, c)) {
      bad = CharToUtf8(c);
      return false;
    }
  }
  return true;
}

bool HasRussianOnlyLetters(std::string_view text) {
  // Ё Ъ Ы Э in windows-1251
  const TChars t = UpperChars(ToChars(text));
  return std::any_of(t.begin(), t.end(),
                     [](char32_t c) { return c == 0xA8 || c == 0xDA || c == 0xDB || c == 0xDD; });
}

bool CheckEmailAddress(std::string_view address, std::string& bad) {
  bad.clear();
  const TChars s = ToChars(address);
  const std::size_t len = s.size();
  // 1-based positions, as the rules are written
  const std::size_t first_at = s.find('@'), last_at = s.rfind('@');
  if (first_at == TChars::npos) return false;
  const std::size_t a = first_at + 1;
  if (a <= 1 || first_at != last_at || a > 64 || len - a > 255 || a == len) return false;
  const std::size_t last_dot = s.rfind('.');
  const std::size_t d = last_dot == TChars::npos ? 0 : last_dot + 1;
  if (d <= a + 1 || d == len) return false;

  static const TCharSet local = MakeSet("!*+=?", {{'#', '\''}, {'-', '9'}, {'A', 'Z'}, {'^', '~'}});
  static const TCharSet domain = MakeSet("-.", {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}});
  for (std::size_t i = 0; i + 1 < a; ++i) {
    if (!InSet(local, s[i])) {
      bad = CharToUtf8(s[i]);
      return false;
    }
  }
  for (std::size_t i = a; i < len; ++i) {
    if (!InSet(domain, s[i])) {
      bad = CharToUtf8(s[i]);
      return false;
    }
  }
  return s[a] != '-' && s[len - 1] != '-';
}

// ---- Character sets ---------------------------------------------------------

const TCharSet& FormulaCharSet() {
  static const TCharSet s = MakeSet(" #$[]^|", {{'(', '9'}});
  return s;
}

const TCharSet& OperatorCharSet() {
  static const TCharSet s = MakeSet("#$()*+-/[]^|");
  return s;
}

const TCharSet& NameCharSet() {
  static const TCharSet s = MakeSet(" -_", {{'0', '9'}, {'@', 'Z'}, {'a', 'z'}, {192, 255}});
  return s;
}

const TCharSet& CodeCharSet() {
  static const TCharSet s = MakeSet("!\\^_|", {{'#', '%'}, {'-', '9'}, {'@', 'Z'}, {'a', 'z'}, {192, 255}});
  return s;
}

const TCharSet& FileNameBreakerSet() {
  static const TCharSet s = MakeSet("\n\r\"%*/:<>?\\|");
  return s;
}

const TCharSet& SanitizedCharSet() {
  static const TCharSet s = [] {
    TCharSet set = MakeSet("\n\r`", {{32, 42}, {45, 47}, {58, 60}, {62, 64}, {91, 94}, {123, 126}});
    set.set(kRightQuote);
    set.set(kNbsp);
    return set;
  }();
  return s;
}

}  // namespace orven
