// Code forms, computed on the windows-1251 bytes of the codes.

#include "normbase/codes/norm_code_forms.h"

#include <algorithm>
#include <vector>

#include "platform/text/cp1251.h"

namespace orven {

namespace {

// Windows-1251 bytes of the Cyrillic letters the rules name.
constexpr char kCyrTe = '\xD2';   // Т
constexpr char kCyrGhe = '\xC3';  // Г
constexpr char kCyrEs = '\xD1';   // С
constexpr char kCyrPe = '\xCF';   // П
constexpr char kCyrO = '\xCE';    // О

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Trim(std::string_view s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::string PadLeft(std::string_view s, std::size_t width, char fill = '0') {
  if (s.size() >= width) return std::string(s);
  return std::string(width - s.size(), fill) + std::string(s);
}

std::string FillRight38(std::string s) {
  if (s.size() < static_cast<std::size_t>(kCodeLength)) s.append(kCodeLength - s.size(), '0');
  s.resize(kCodeLength);
  return s;
}

std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      parts.emplace_back(s.substr(start));
      return parts;
    }
    parts.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}

// Which form of a code NormalizeBytes makes.
struct TCodeForm {
  bool short_form = false;  // without the padding to 38 characters
  bool as_typed = false;    // a typed user-catalog code: upper-cased and trimmed only
};

std::string NormalizeBytes(std::string_view code, TCodeForm form) {
  const std::string text = Trim(Cp1251Upper(code));
  if (form.as_typed) return text;
  if (text.empty()) return std::string(kCodeLength, '0');
  std::string result;
  std::string segment;
  int index = 0;  // segment being read, from 0
  bool dash = false;
  for (char c : text) {
    if (c == '-') {
      dash = true;
      if (index >= kCodeSegmentCount) break;
      result += PadLeft(Trim(segment), kCodeSegmentWidths[index]);
      segment.clear();
      ++index;
      // A dash after the seventh segment ends the reading.
      if (index >= kCodeSegmentCount) break;
      continue;
    }
    segment += c;
  }
  if (!dash && text.size() > static_cast<std::size_t>(kBookCodeLength)) {
    return form.short_form ? text : FillRight38(text);
  }
  if (index < kCodeSegmentCount) {
    const std::string last = Trim(segment);
    if (!last.empty()) result += PadLeft(last, kCodeSegmentWidths[index]);
  }
  return form.short_form ? result : FillRight38(std::move(result));
}

std::string DisplayBytes(std::string_view code) {
  std::string text(code);
  if (text.find('-') != std::string::npos) text = NormalizeBytes(text, {});
  std::string out;
  std::size_t start = 0;
  for (int k = 0; k < kCodeSegmentCount; ++k) {
    const std::size_t width = static_cast<std::size_t>(kCodeSegmentWidths[k]);
    if (start >= text.size()) break;
    const std::string_view seg = std::string_view(text).substr(start, width);
    start += width;
    const std::size_t first = seg.find_first_not_of('0');
    if (first == std::string_view::npos) break;
    if (k > 0) out += '-';
    out += seg.substr(first);
  }
  return out;
}

// The "ТГ" rule of resource codes: ТГn-x[-y] with n 2..9 gets its second
// part padded with one "0" when its length is odd.
std::string ApplyTgRule(std::string s, std::size_t min_length) {
  if (s.size() <= min_length || s.size() < 4) return s;
  if (s[0] != kCyrTe || s[1] != kCyrGhe || s[2] < '2' || s[2] > '9' || s[3] != '-') return s;
  std::vector<std::string> parts = Split(s, '-');
  if (parts.size() != 2 && parts.size() != 3) return s;
  for (auto& p : parts) p = Trim(p);
  if (parts[1].size() % 2 != 0) parts[1] = "0" + parts[1];
  std::string out = parts[0];
  for (std::size_t i = 1; i < parts.size(); ++i) out += "-" + parts[i];
  return out;
}

std::string StripBlankBytes(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

std::string BookCodeBytes(std::string_view code) {
  const std::string text = Trim(code);
  if (text.empty()) return std::string(kBookCodeLength, '0');
  const std::size_t dash = text.find('-');
  const std::string head = dash == std::string::npos ? text.substr(0, kBookCodeLength) : text.substr(0, dash);
  return PadLeft(Trim(head), kBookCodeLength);
}

std::string InsertDashes(std::string s, std::size_t first, std::size_t second) {
  s.insert(std::min(first - 1, s.size()), 1, '-');
  s.insert(std::min(second - 1, s.size()), 1, '-');
  return s;
}

struct PadGroup {
  std::size_t plain_width;    // a code without "-"
  std::size_t dashed_length;  // a dashed code of this length loses its dashes
  std::size_t widths[3];      // the first three parts of other dashed codes
  std::size_t dash1, dash2;   // where the dashes go
};

constexpr PadGroup kGroupA{10, 12, {3, 7, 6}, 4, 8};
constexpr PadGroup kGroupB{12, 14, {4, 8, 6}, 5, 10};
constexpr PadGroup kGroupC{10, 14, {4, 8, 6}, 3, 10};

std::string PadByGroup(const std::string& code, const PadGroup& g, bool group_c) {
  std::vector<std::string> extra;
  std::string body;
  std::size_t d1 = g.dash1;
  std::size_t d2 = g.dash2;
  if (code.find('-') == std::string::npos) {
    if (group_c) {
      if (code.size() <= 10) {
        body = PadLeft(code, 10);
        d1 = 4;
        d2 = 8;
      } else {
        body = PadLeft(code, 12);
        d1 = 3;
        d2 = 10;
      }
    } else {
      body = PadLeft(code, g.plain_width);
    }
  } else if (code.size() == g.dashed_length) {
    for (char c : code)
      if (c != '-') body += c;
  } else {
    const std::vector<std::string> parts = Split(code, '-');
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (i < 3) {
        body += PadLeft(parts[i], g.widths[i]);
      } else {
        extra.push_back(parts[i]);
      }
    }
  }
  std::string out = InsertDashes(body, d1, d2);
  for (const auto& e : extra) out += "-" + e;
  return out;
}

}  // namespace

std::string NormalizeCode(std::string_view code, bool short_form, bool as_typed) {
  return Cp1251ToUtf8(NormalizeBytes(Utf8ToCp1251(code), {.short_form = short_form, .as_typed = as_typed}));
}

std::string DenormalizeCode(std::string_view code38) {
  const std::string text = Utf8ToCp1251(code38);
  const std::size_t last = text.find_last_not_of('0');
  if (last == std::string::npos) return {};
  std::size_t end = 0;
  for (int k = 0; k < kCodeSegmentCount && end <= last; ++k) end += kCodeSegmentWidths[k];
  std::string out = text.substr(0, std::min(end, text.size()));
  if (out.size() < static_cast<std::size_t>(kCodeLength)) out.append(kCodeLength - out.size(), '\xFF');
  return Cp1251ToUtf8(out);
}

std::string FormatRateCode(std::string_view code, bool as_typed) {
  if (as_typed) return std::string(code);
  return Cp1251ToUtf8(DisplayBytes(Utf8ToCp1251(code)));
}

std::string FormatResourceCode(std::string_view code, bool as_typed) {
  if (as_typed) return std::string(code);
  return Cp1251ToUtf8(ApplyTgRule(DisplayBytes(Utf8ToCp1251(code)), 4));
}

std::string FormatOldResourceCode(std::string_view code) {
  return Cp1251ToUtf8(StripBlankBytes(ApplyTgRule(DisplayBytes(Utf8ToCp1251(code)), 5)));
}

std::string FormatResourceCodeForRegion(std::string_view code, std::int32_t region_code,
                                        bool user_catalog_region) {
  return FormatResourceCode(code, region_code == 0 || user_catalog_region);
}

std::string PadResourceCode(std::string_view code, bool force, int table_type) {
  const std::string text = Utf8ToCp1251(code);
  const bool letter_code = !text.empty() && (text[0] == kCyrEs || text[0] == kCyrPe);
  if (!force && (table_type == 2 || letter_code)) return FormatResourceCode(code);
  const PadGroup* group = &kGroupC;
  if (table_type == 3) {
    group = text.starts_with("41") ? &kGroupA : &kGroupB;
  } else if (table_type >= 4) {
    group = !text.empty() && (text[0] == '4' || text[0] == '2' || text[0] == '5') ? &kGroupA : &kGroupB;
  } else if (table_type == 1) {
    group = &kGroupB;
  }
  return Cp1251ToUtf8(PadByGroup(text, *group, group == &kGroupC));
}

std::string NormalizeBookCode(std::string_view code, bool as_typed) {
  if (as_typed) return std::string(code);
  return Cp1251ToUtf8(BookCodeBytes(Utf8ToCp1251(code)));
}

std::string ExtractBookCode(std::string_view code38) {
  return Cp1251ToUtf8(Utf8ToCp1251(code38).substr(0, kBookCodeLength));
}

std::string ChapterKey(std::string_view code, bool short_form) {
  const std::string n =
      NormalizeBytes(Utf8ToCp1251(code), {.short_form = short_form}).substr(0, kChapterCodeLength);
  return Cp1251ToUtf8(n + std::string(kCodeLength - kChapterCodeLength, '0'));
}

std::string CanonicalRateCode(std::string_view code) { return FormatRateCode(NormalizeCode(code)); }

std::string RateCodeSortKey(std::string_view display_code) {
  std::string out;
  for (const auto& part : Split(Utf8ToCp1251(display_code), '-')) out += PadLeft(part, 32);
  return Cp1251ToUtf8(out);
}

std::string CodeHead(std::string_view code) {
  const std::size_t dash = code.find('-');
  return std::string(dash == std::string_view::npos ? code : code.substr(0, dash));
}

std::string LeadingLetters(std::string_view text) {
  const std::string b = Utf8ToCp1251(text);
  std::size_t i = 0;
  while (i < b.size() && !IsDigit(b[i]) && b[i] != '-') ++i;
  return Cp1251ToUtf8(b.substr(0, i));
}

std::string BookLetterPrefix(std::string_view code) {
  const std::string book = BookCodeBytes(Utf8ToCp1251(code)).substr(0, kBookCodeLength);
  std::size_t i = 0;
  while (i < book.size() && (book[i] == '0' || book[i] == ' ')) ++i;
  std::size_t j = i;
  while (j < book.size() && !IsDigit(book[j])) ++j;
  return Cp1251ToUtf8(book.substr(i, j - i));
}

std::string LettersToZeros(std::string_view code) {
  std::string b = Utf8ToCp1251(code);
  std::size_t i = 0;
  while (i < b.size() && b[i] == '0') ++i;
  while (i < b.size() && !IsDigit(b[i])) b[i++] = '0';
  return Cp1251ToUtf8(b);
}

std::string LetterCodeToDigits(std::string_view code) {
  std::string b = Utf8ToCp1251(code);
  for (char& c : b) {
    if (c == kCyrTe || c == kCyrEs || c == kCyrO) {
      c = '0';
    } else if (c == kCyrPe) {
      c = '9';
    }
  }
  return Cp1251ToUtf8(b);
}

std::string StripBlanks(std::string_view text) { return Cp1251ToUtf8(StripBlankBytes(Utf8ToCp1251(text))); }

std::int32_t NormalizeDefinition(std::int32_t definition) {
  return definition == -1 || definition == 10000 ? kNoDefinition : definition;
}

bool IsInstallationDefinition(std::int32_t d) {
  struct Range {
    std::int32_t from, to;
  };
  static constexpr Range kRanges[] = {
      {13, 13},   {16, 18},   {27, 31},   {34, 34},   {46, 46},   {50, 53},   {70, 71},
      {75, 92},   {94, 94},   {97, 99},   {110, 110}, {115, 115}, {118, 119}, {121, 121},
      {131, 133}, {203, 207}, {209, 209}, {222, 223}, {230, 232}, {234, 239}, {250, 254},
  };
  return std::any_of(std::begin(kRanges), std::end(kRanges),
                     [d](const Range& r) { return d >= r.from && d <= r.to; });
}

int ResourceKindOfBook(std::int32_t book_type, std::int32_t definition) {
  const bool none = definition == -1 || definition == 10000;
  if (book_type >= 11 && book_type <= 20) return none || definition == 40 || definition == 41 ? 4 : 1;
  if (book_type >= 40 && book_type <= 50) return 8;
  switch (book_type) {
    case 21:
    case 23:
      return 2;
    case 22:
      return 10;
    case 27:
      return 11;
    case 28:
      return 0;
    case 29:
      return 1;
    case 30:
      return 3;
    case 60:
      return 12;
    default:
      return none ? 4 : 0;
  }
}

std::string BookTypesOfResourceKind(int kind) {
  switch (((kind % 128) + 128) % 128) {
    case 0:
      return "1$";
    case 1:
      return "11$15$";
    case 2:
      return "21$23$";
    case 3:
      return "30$";
    case 4:
      return "20$";
    case 8:
      return "40$41$50$";
    case 10:
      return "22$";
    case 12:
      return "60$";
    default:
      return {};
  }
}

}  // namespace orven
