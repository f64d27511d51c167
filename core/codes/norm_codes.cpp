#include "core/codes/norm_codes.h"

#include <algorithm>
#include <array>
#include <vector>

#include "core/text/chars.h"
#include "core/text/int_text.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

struct TSeriesRow {
  std::string prefix;      // "Е6-"
  std::string bare;        // "Е6"
  std::string collection;  // "ЕН6-"
};

const std::vector<TSeriesRow>& SeriesRows() {
  static const std::vector<TSeriesRow> rows = [] {
    std::vector<TSeriesRow> r;
    auto add = [&r](const std::string& series, const std::string& collection, int n) {
      const std::string num = std::to_string(n);
      r.push_back({series + num + "-", series + num, collection + num + "-"});
    };
    for (int n : {6, 8, 10, 11, 15, 22, 26, 27}) add("Е", "ЕН", n);
    for (int n = 1; n <= 20; ++n) add("Р", "РН", n);
    for (int n : {6, 10, 11, 15}) add("ЕД", "ЕН", n);
    for (int n = 200; n <= 234; ++n) add("С", "СН", n);
    for (int n : {250, 270, 280, 290}) add("С", "СН", n);
    return r;
  }();
  return rows;
}

bool StartsWithAny(std::string_view code, std::initializer_list<std::string_view> prefixes) {
  return std::any_of(prefixes.begin(), prefixes.end(),
                     [&](std::string_view p) { return code.starts_with(p); });
}

std::string DropChars(std::string_view text, std::size_t n) {
  const TChars t = ToChars(text);
  return n >= t.size() ? std::string() : FromChars(TCharsView(t).substr(n));
}

// The book part of a code in the 8-character book form, leading zeros and
// blanks stripped: the text before the first "-" (or the first 8 characters).
std::string BookOfCode(std::string_view code) {
  const std::string t = TrimText(code);
  const std::size_t dash = t.find('-');
  std::string book = dash != std::string::npos ? TrimText(std::string_view(t).substr(0, dash))
                                               : FromChars(TCharsView(ToChars(t)).substr(0, 8));
  return StripLeadingZeros(PadLeftZeros(book, 8));
}

}  // namespace

std::string NormCollectionPrefix(std::string_view code) {
  for (const TSeriesRow& row : SeriesRows())
    if (code.starts_with(row.prefix) || code == row.bare) return row.collection;
  return std::string(code);
}

bool IsNormCollectionCode(std::string_view code) {
  const auto& rows = SeriesRows();
  return std::any_of(rows.begin(), rows.end(),
                     [&](const TSeriesRow& r) { return code.starts_with(r.prefix); });
}

std::string PnCollectionOfCode(std::string_view code) {
  if (StartsWithAny(code, {"Н1-", "ТП1-", "ТП"})) {
    TStringList parts;
    SplitToList(parts, code, '-');
    if (parts.size() < 2) return "ПН2";
    const std::string n = PadLeftZeros(parts[1], 3);
    struct TRange {
      std::string_view low, high, collection;
    };
    static constexpr TRange kRanges[] = {
        {"001", "017", "ПН2"},  {"028", "032", "ПН3"},  {"043", "045", "ПН4"},  {"056", "058", "ПН5"},
        {"069", "082", "ПН6"},  {"093", "100", "ПН7"},  {"112", "177", "ПН8"},  {"188", "213", "ПН9"},
        {"224", "308", "ПН10"}, {"319", "340", "ПН11"}, {"350", "410", "ПН12"}, {"421", "461", "ПН13"},
        {"472", "618", "ПН14"}, {"629", "704", "ПН15"}, {"715", "746", "ПН16"}, {"757", "757", "ПН17"},
    };
    std::string_view collection = "ПН2";
    for (const TRange& r : kRanges) {
      if (CompareCp1251(n, r.low) >= 0 && CompareCp1251(n, r.high) <= 0) {
        collection = r.collection;
        break;
      }
    }
    std::string out = std::string(collection) + "-" + parts[1];
    if (parts.size() > 2) out += "-" + parts[2];
    return out;
  }
  if (code.starts_with("ЖТ1-")) {
    const TChars rest = ToChars(DropChars(code, 4));
    TChars out = ToChars("ЖЛ");
    if (rest.empty()) {
      out.push_back('-');
    } else {
      out.push_back(rest[0]);
      out.push_back('-');
      out.append(rest, 1, TChars::npos);
    }
    return FromChars(out);
  }
  if (code.starts_with("ЖТ")) return "ЖЛ1";
  if (code.starts_with("ЖР")) return "МУ" + std::string(code.substr(std::string_view("ЖР").size()));
  if (code.starts_with("ШД10-З-")) return "ШДС" + DropChars(code, 7);
  if (code.starts_with("Т_ШД10-З-")) return "ШДС" + DropChars(code, 9);
  if (code.starts_with("С311-")) {
    const TChars t = ToChars(code);
    const std::size_t m = t.find(ToChars("-М"));
    if (m != TChars::npos && m + 2 == t.size()) {
      TChars out = t.substr(0, t.size() - 2);
      out[3] = '4';  // С311 becomes С314
      return FromChars(out);
    }
  }
  if (code.starts_with("ЖС")) {
    const std::string_view rest = code.substr(std::string_view("ЖС").size());
    if (!rest.empty() && rest[0] >= '1' && rest[0] <= '9') return "ШНД" + std::string(rest);
    return "ШНД1";
  }
  return std::string(code);
}

int NormBookCategory(std::string_view code) {
  const std::string book = BookOfCode(code);
  if (book == "С226" || book == "СН226") return 1;
  if (book == "С227" || book == "СН227") return CutAtHash(code) == "СН227-1000-РЗ" ? 0 : 2;
  return 0;
}

bool IsPnCode(std::string_view code) {
  for (int n = 2; n <= 17; ++n)
    if (code.starts_with("ПН" + std::to_string(n) + "-")) return true;
  return false;
}

bool IsPn1Code(std::string_view code) { return code.starts_with("ПН1-"); }
bool IsGr1Code(std::string_view code) { return code.starts_with("ГР1-"); }
bool IsPe10Code(std::string_view code) { return code == "0000ПЕ10"; }

bool IsP2399Code(std::string_view code) {
  return StartsWithAny(code, {"П2399-", "П2799-", "П2999-", "П3999-", "П27800-"});
}

bool IsFixedE24Code(std::string_view code) {
  static constexpr std::string_view kCodes[] = {
      "Е24-101-1", "Е24-101-2", "Е24-101-3", "Е24-102-1", "Е24-102-2", "Е24-102-3", "Е26-35-5", "Е26-30-1",
      "Е26-30-2",  "Е26-30-3",  "Е26-30-4",  "Е26-33-1",  "Е26-33-2",  "Е26-33-3",  "Е26-33-4",
  };
  return std::find(std::begin(kCodes), std::end(kCodes), code) != std::end(kCodes);
}

bool IsNonC200ResourceCode(std::string_view code) {
  static const std::vector<std::string> prefixes = [] {
    std::vector<std::string> p{"С205-"};
    for (int n = 1; n <= 15; ++n) p.push_back("С200-" + std::to_string(n) + "-");
    p.push_back("СН205-");
    for (int n = 1; n <= 15; ++n) p.push_back("СН201-" + std::to_string(n) + "-");
    p.push_back("СН205-");
    for (int n = 1; n <= 14; ++n) p.push_back("СН200-" + std::to_string(n) + "-");
    p.push_back("Сн200-15-");
    return p;
  }();
  const TChars c = ToChars(code);
  const auto len = static_cast<long>(c.size());
  for (std::string_view tail : {"ВД", "ВД-Г", "ВД-М", "ВД-Д", "ВД-Е"}) {
    // 1-based position of the first occurrence, 0 when there is none
    const std::size_t p = c.find(ToChars(tail));
    const long pos = p == TChars::npos ? 0 : static_cast<long>(p) + 1;
    if (pos == len - 4) return true;
  }
  for (const std::string& p : prefixes)
    if (code.starts_with(p)) return false;
  return true;
}

std::string CodeLetters(std::string_view code) {
  std::string out;
  for (char ch : code)
    if (ch != '-' && ch != '.' && !(ch >= '0' && ch <= '9')) out.push_back(ch);
  return out;
}

std::string CodeLetterPrefix(std::string_view code) {
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char ch = code[i];
    if ((ch >= '0' && ch <= '9') || ch == '.') return std::string(code.substr(0, i));
    if (ch == '-') return {};
  }
  return std::string(code);
}

std::string ComposeDottedCode(std::string_view code, std::string_view suffix, int width) {
  const TChars c = ToChars(code);
  const std::size_t cut = ToChars(suffix).size();
  TChars rest = cut >= c.size() ? TChars() : c.substr(0, c.size() - cut);
  const std::size_t dot = rest.find('.');
  if (dot != TChars::npos) rest.erase(0, dot + 1);
  const auto points = static_cast<int>(std::count(rest.begin(), rest.end(), U'.'));
  std::erase(rest, U'.');
  std::string out = FromChars(rest) + std::string(suffix);
  if (width > 0) {
    const int zeros = width - points - 1;
    if (zeros > 0) out.append(static_cast<std::size_t>(zeros), '0');
  }
  return out;
}

std::string PadDotSegments(std::string_view code) {
  std::string out;
  std::size_t pos = code.find('.');
  if (pos == std::string_view::npos) return std::string(code);
  out = std::string(code.substr(0, pos));
  while (pos != std::string_view::npos) {
    const std::size_t next = code.find('.', pos + 1);
    const std::string_view seg =
        code.substr(pos + 1, next == std::string_view::npos ? std::string_view::npos : next - pos - 1);
    const auto len = static_cast<int>(Cp1251Length(seg));
    out += '.';
    if (len < 4) out.append(static_cast<std::size_t>(4 - len), '0');
    out += seg;
    pos = next;
  }
  return out;
}

std::string CutAtHash(std::string_view code) { return std::string(code.substr(0, code.find('#'))); }

std::int32_t NumberAfterHash(std::string_view code) {
  const std::size_t p = code.find('#');
  if (p == std::string_view::npos) return 0;
  return TextToIntDef(TrimText(code.substr(p + 1)), 0);
}

void ParseCodeNumbers(std::string_view text, std::int32_t& a, std::int32_t& b, std::int32_t& c,
                      std::int32_t& d) {
  a = b = c = d = 0;
  const std::size_t dash = text.find('-');
  const std::size_t dot1 = text.find('.');
  if (dash == std::string_view::npos || dot1 == std::string_view::npos || dash > dot1) return;
  const std::size_t dot2 = text.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return;
  const std::int32_t na = TextToIntStrict(text.substr(0, dash));
  const std::int32_t nb = TextToIntStrict(text.substr(dash + 1, dot1 - dash - 1));
  const std::int32_t nc = TextToIntStrict(text.substr(dot1 + 1, dot2 - dot1 - 1));
  const std::int32_t nd = TextToIntStrict(text.substr(dot2 + 1));
  a = na;
  b = nb;
  c = nc;
  d = nd;
}

bool IsCesmm4(std::string_view classifier_title, std::string_view classifier_code) {
  return classifier_title.find("CESMM4") != std::string_view::npos ||
         classifier_code.find("C4") != std::string_view::npos;
}

}  // namespace orven
