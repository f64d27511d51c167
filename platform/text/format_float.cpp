#include "platform/text/format_float.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <vector>

namespace orven {
namespace {

constexpr int kMaxDigits = 18;

// Zero in the decimal form has no digits and exponent 0.
void MakeZero(FloatDecimal& d) {
  d.digits.clear();
  d.exponent = 0;
}

// What one mask section asks for.
struct SectionInfo {
  std::string_view text;
  int digitCount = 0;     // '0' and '#' placeholders before any exponent
  int decimalIndex = -1;  // placeholders before the decimal point
  int mandatoryInt = 0;   // integer places that show '0' when empty
  int mandatoryFrac = 0;  // decimal places that show '0' when empty
  bool thousands = false;
  bool scientific = false;
};

bool IsQuote(char c) { return c == '"' || c == '\''; }

// Index just past the literal that starts with the quote at text[i].
std::size_t SkipQuoted(std::string_view text, std::size_t i) {
  const char q = text[i];
  const std::size_t end = text.find(q, i + 1);
  return end == std::string_view::npos ? text.size() : end + 1;
}

std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> sections;
  std::size_t start = 0;
  std::size_t i = 0;
  while (i < mask.size()) {
    if (IsQuote(mask[i])) {
      i = SkipQuoted(mask, i);
    } else if (mask[i] == ';') {
      sections.push_back(mask.substr(start, i - start));
      start = ++i;
      if (sections.size() == 3) return sections;
    } else {
      ++i;
    }
  }
  sections.push_back(mask.substr(start));
  return sections;
}

SectionInfo ScanSection(std::string_view text) {
  SectionInfo s;
  s.text = text;
  int firstZero = INT_MAX;
  int lastZero = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (IsQuote(c)) {
      i = SkipQuoted(text, i);
      continue;
    }
    switch (c) {
      case '#':
        ++s.digitCount;
        break;
      case '0':
        firstZero = std::min(firstZero, s.digitCount);
        ++s.digitCount;
        lastZero = s.digitCount;
        break;
      case '.':
        if (s.decimalIndex < 0) s.decimalIndex = s.digitCount;
        break;
      case ',':
        s.thousands = true;
        break;
      case 'E':
      case 'e':
        if (i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
          s.scientific = true;
          i += 2;
          while (i < text.size() && text[i] == '0') ++i;
          continue;
        }
        break;
      default:
        break;
    }
    ++i;
  }
  if (s.decimalIndex < 0) s.decimalIndex = s.digitCount;
  s.mandatoryInt = firstZero == INT_MAX ? 0 : std::max(0, s.decimalIndex - firstZero);
  s.mandatoryFrac = std::max(0, lastZero - s.decimalIndex);
  return s;
}

std::string SpecialText(double value) {
  if (std::isnan(value)) return "NAN";
  return value < 0 ? "-INF" : "INF";
}

// Fixed-point rendering of one section.
std::string RenderFixed(const SectionInfo& s, const FloatDecimal& d, bool minus, std::string_view decSep,
                        std::string_view thouSep) {
  // Integer digits of the value, most significant first.
  std::string intDigits;
  if (d.exponent > 0) {
    intDigits = d.digits.substr(0, std::min<std::size_t>(d.digits.size(), d.exponent));
    intDigits.resize(d.exponent, '0');
  }
  const int intLen = static_cast<int>(intDigits.size());
  const int fracLen = std::max(0, static_cast<int>(d.digits.size()) - d.exponent);
  auto fracDigit = [&](int j) {  // j: 1-based decimal place
    const int idx = d.exponent + j - 1;
    return idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[idx] : '0';
  };

  std::string out;
  if (minus) out.push_back('-');
  auto putIntDigit = [&](int pos, char digit) {  // pos: 1 = units
    out.push_back(digit);
    if (s.thousands && pos > 1 && (pos - 1) % 3 == 0) out.append(thouSep);
  };
  bool overflowDone = false;
  auto putOverflow = [&] {
    if (overflowDone) return;
    overflowDone = true;
    for (int pos = intLen; pos > s.decimalIndex; --pos) putIntDigit(pos, intDigits[intLen - pos]);
  };

  int k = 0;  // placeholders seen
  bool pointDone = false;
  std::size_t i = 0;
  const std::string_view t = s.text;
  while (i < t.size()) {
    const char c = t[i];
    if (IsQuote(c)) {
      const std::size_t end = SkipQuoted(t, i);
      const std::size_t stop = (end > i + 1 && end <= t.size() && t[end - 1] == c) ? end - 1 : end;
      out.append(t.substr(i + 1, stop - i - 1));
      i = end;
      continue;
    }
    if (c == '0' || c == '#') {
      if (k < s.decimalIndex) {
        putOverflow();
        const int pos = s.decimalIndex - k;
        if (pos <= intLen) {
          putIntDigit(pos, intDigits[intLen - pos]);
        } else if (pos <= s.mandatoryInt) {
          putIntDigit(pos, '0');
        }
      } else {
        putOverflow();
        const int j = k - s.decimalIndex + 1;
        if (j <= fracLen || j <= s.mandatoryFrac) out.push_back(fracDigit(j));
      }
      ++k;
    } else if (c == '.') {
      if (!pointDone) {
        pointDone = true;
        if (s.digitCount > 0) putOverflow();
        if (fracLen > 0 || s.mandatoryFrac > 0) out.append(decSep);
      }
    } else if (c != ',') {
      out.push_back(c);
    }
    ++i;
  }
  return out;
}

std::string RenderScientific(const SectionInfo& s, const FloatDecimal& d, bool minus,
                             std::string_view decSep) {
  const int len = static_cast<int>(d.digits.size());
  const int shownExp = d.digits.empty() ? 0 : d.exponent - s.decimalIndex;
  auto digitAt = [&](int idx) { return idx < len ? d.digits[idx] : '0'; };

  std::string out;
  if (minus) out.push_back('-');
  int k = 0;
  bool pointDone = false;
  const std::string_view t = s.text;
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (IsQuote(c)) {
      const std::size_t end = SkipQuoted(t, i);
      const std::size_t stop = (end > i + 1 && end <= t.size() && t[end - 1] == c) ? end - 1 : end;
      out.append(t.substr(i + 1, stop - i - 1));
      i = end;
      continue;
    }
    if (c == '0' || c == '#') {
      if (k < s.decimalIndex) {
        out.push_back(digitAt(k));
      } else {
        const int j = k - s.decimalIndex + 1;
        if (k < len || j <= s.mandatoryFrac) out.push_back(digitAt(k));
      }
      ++k;
    } else if (c == '.') {
      if (!pointDone) {
        pointDone = true;
        if (len > s.decimalIndex || s.mandatoryFrac > 0) out.append(decSep);
      }
    } else if ((c == 'E' || c == 'e') && i + 1 < t.size() && (t[i + 1] == '+' || t[i + 1] == '-')) {
      out.push_back(c);
      if (shownExp < 0) {
        out.push_back('-');
      } else if (t[i + 1] == '+') {
        out.push_back('+');
      }
      i += 2;
      int zeros = 0;
      while (i < t.size() && t[i] == '0') {
        ++zeros;
        ++i;
      }
      std::string expText = std::to_string(std::abs(shownExp));
      const int width = std::min(zeros, 4);
      if (static_cast<int>(expText.size()) < width) expText.insert(0, width - expText.size(), '0');
      out += expText;
      continue;
    } else if (c != ',') {
      out.push_back(c);
    }
    ++i;
  }
  return out;
}

}  // namespace

FloatDecimal FloatToDecimal(double value, int precision, int decimals) {
  FloatDecimal d;
  if (std::isnan(value)) {
    d.nan = true;
    return d;
  }
  if (std::isinf(value)) {
    d.infinite = true;
    d.negative = value < 0;
    return d;
  }
  if (value == 0) return d;

  char buf[64];
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific, kMaxDigits - 1);
  const std::string_view text(buf, res.ptr - buf);  // d.ddddddddddddddddde[+-]xx
  const std::size_t ePos = text.find('e');
  d.digits.push_back(text[0]);
  d.digits.append(text.substr(2, ePos - 2));
  int e10 = 0;
  std::from_chars(text.data() + ePos + (text[ePos + 1] == '+' ? 2 : 1), text.data() + text.size(), e10);
  d.exponent = e10 + 1;

  precision = std::clamp(precision, 1, kMaxDigits);
  const long long keepLong = std::min<long long>(precision, static_cast<long long>(d.exponent) + decimals);
  if (keepLong < 0) {
    MakeZero(d);
    return d;
  }
  const int keep = static_cast<int>(keepLong);
  if (keep < kMaxDigits) {
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
      int i = keep - 1;
      while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
      if (i >= 0) {
        ++d.digits[i];
      } else {
        d.digits.insert(d.digits.begin(), '1');
        ++d.exponent;
      }
    }
  }
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) {
    MakeZero(d);
    return d;
  }
  d.negative = value < 0;
  return d;
}

std::string FloatToStrGeneral(double value, int precision, std::string_view decimalSeparator) {
  if (!std::isfinite(value)) return SpecialText(value);
  precision = std::clamp(precision, 1, kMaxDigits);
  const FloatDecimal d = FloatToDecimal(value, precision, 9999);
  if (d.digits.empty()) return "0";
  std::string out = d.negative ? "-" : "";
  if (d.exponent > precision || d.exponent < -3) {
    out.push_back(d.digits[0]);
    if (d.digits.size() > 1) {
      out.append(decimalSeparator);
      out.append(d.digits, 1, std::string::npos);
    }
    out.push_back('E');
    out.append(std::to_string(d.exponent - 1));
    return out;
  }
  if (d.exponent <= 0) {
    out.push_back('0');
    out.append(decimalSeparator);
    out.append(-d.exponent, '0');
    out += d.digits;
    return out;
  }
  std::string intPart = d.digits.substr(0, std::min<std::size_t>(d.digits.size(), d.exponent));
  intPart.resize(d.exponent, '0');
  out += intPart;
  if (static_cast<int>(d.digits.size()) > d.exponent) {
    out.append(decimalSeparator);
    out.append(d.digits, d.exponent, std::string::npos);
  }
  return out;
}

std::string FormatFloat(std::string_view mask, double value, std::string_view decimalSeparator,
                        std::string_view thousandSeparator) {
  if (mask.empty()) return FloatToStrGeneral(value, 15, decimalSeparator);
  if (!std::isfinite(value)) return SpecialText(value);

  const std::vector<std::string_view> sections = SplitSections(mask);
  auto pick = [&](int index, bool& minus) {
    if (index < static_cast<int>(sections.size()) && !sections[index].empty()) {
      minus = false;
      return ScanSection(sections[index]);
    }
    minus = index == 1;
    return ScanSection(sections[0]);
  };
  auto decimalFor = [&](const SectionInfo& s, double v) {
    return s.scientific ? FloatToDecimal(v, std::max(1, s.digitCount), 9999)
                        : FloatToDecimal(v, kMaxDigits, s.digitCount - s.decimalIndex);
  };

  const int index = value > 0 ? 0 : value < 0 ? 1 : 2;
  bool minus = false;
  SectionInfo s = pick(index, minus);
  FloatDecimal d = decimalFor(s, value);
  if (index == 1 && d.digits.empty()) {
    // A negative value that rounds to zero is shown as zero, without a sign.
    s = pick(2, minus);
    d = decimalFor(s, 0.0);
  }
  if (!s.scientific && d.exponent > kMaxDigits) return FloatToStrGeneral(value, 15, decimalSeparator);
  return s.scientific ? RenderScientific(s, d, minus, decimalSeparator)
                      : RenderFixed(s, d, minus, decimalSeparator, thousandSeparator);
}

}  // namespace orven
