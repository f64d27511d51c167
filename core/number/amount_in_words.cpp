#include "core/number/amount_in_words.h"

#include <cmath>

#include "core/number/rounding.h"
#include "platform/text/format_float.h"

namespace orven {
namespace {

// Word tables of one language. Index = digit; trailing blanks are part of the
// words where the printed forms have always had them.
struct Words {
  const char* hundreds[10];
  const char* tens[10];
  const char* teens[10];
  const char* unitsFeminine[10];   // hryvnias and thousands
  const char* unitsMasculine[10];  // millions, billions and above
  // Group words by group (1 hryvnias, 2 thousands, 3 millions, 4 billions):
  // after 1, after 2..4, otherwise.
  const char* forms[5][3];
  const char* zero;
};

const Words kRussian = {
    {"", "сто ", "двести ", "триста ", "четыреста ", "пятьсот ", "шестьсот ", "семьсот ", "восемьсот ",
     "девятьсот "},
    {"", "", "двадцать", "тридцать", "сорок", "пятьдесят ", "шестьдесят ", "семьдесят ", "восемьдесят ",
     "девяносто"},
    {"десять", "одиннадцать", "двенадцать", "тринадцать", "четырнадцать", "пятнадцать", "шестнадцать",
     "семнадцать", "восемнадцать", "девятнадцать"},
    {"", "одна", "две", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"},
    {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"},
    {{"", "", ""},
     {"гривна", "гривны", "гривен"},
     {"тысяча", "тысячи", "тысяч"},
     {"миллион", "миллиона", "миллионов"},
     {"миллиард", "миллиарда", "миллиардов"}},
    " Ноль ",
};

const Words kUkrainian = {
    {"", "сто ", "двісті ", "триста ", "чотириста ", "п`ятсот ", "шістсот ", "сімсот ", "вісімсот ",
     "дев`ятсот "},
    {"", "", "двадцять", "тридцять", "сорок", "п`ятдесят", "шістдесят ", "сімдесят ", "вісімдесят ",
     "дев`яносто"},
    {"десять", "одинадцять", "дванадцять", "тринадцять", "чотирнадцять", "п`ятнадцять", "шістнадцять",
     "сімнадцять", "вісімнадцять", "дев`ятнадцять"},
    {"", "одна", "дві", "три", "чотири", "п`ять", "шість", "сім", "вісім", "дев`ять"},
    {"", "один", "два", "три", "чотири", "п`ять", "шість", "сім", "вісім", "дев`ять"},
    {{"", "", ""},
     {"гривня", "гривні", "гривень"},
     {"тисяча", "тисячі", "тисяч"},
     {"мільйон", "мільйони", "мільйонів"},
     // The plural after 2..4 is "мільярди" (older tables misspelt it).
     {"мільярд", "мільярди", "мільярдів"}},
    " Ноль ",
};

enum { kAfterOne = 0, kAfterTwoToFour = 1, kOther = 2 };

int DigitOf(char c) { return c >= '0' && c <= '9' ? c - '0' : -1; }

// The words of one group of three digits (h t u); `form` receives the
// hryvnia form when this is the units group.
std::string GroupWords(const Words& w, int group, int h, int t, int u, int& form) {
  const bool named = group >= 2 && group <= 4;
  std::string out;
  if (h >= 1) out += w.hundreds[h];
  if (t == 1) {
    if (u >= 0) out += std::string(w.teens[u]) + " ";
    if (named) out += std::string(w.forms[group][kOther]) + " ";
    form = kOther;
    return out;
  }
  if (t >= 2) out += std::string(w.tens[t]) + " ";
  const char* const* units = group <= 2 ? w.unitsFeminine : w.unitsMasculine;
  if (u == 0) {
    if (named && (h > 0 || t > 0)) out += std::string(w.forms[group][kOther]) + " ";
    if (group == 1 && h <= 0 && t <= 0) out += " ";
  } else if (u >= 1 && u <= 4) {
    out += std::string(units[u]) + " ";
    if (named) out += std::string(w.forms[group][u == 1 ? kAfterOne : kAfterTwoToFour]) + " ";
  } else if (u >= 5) {
    out += std::string(units[u]) + " ";
    if (named) out += std::string(w.forms[group][kOther]) + " ";
  }
  form = u == 1 ? kAfterOne : (u >= 2 && u <= 4) ? kAfterTwoToFour : kOther;
  return out;
}

}  // namespace

void AmountInWords(bool withKopecks, int language, std::string& text, double amount) {
  if (language != 1 && language != 2) return;
  if (!std::isfinite(amount)) return;
  const Words& w = language == 1 ? kRussian : kUkrainian;

  const double magnitude = std::fabs(amount);
  double whole = withKopecks ? std::trunc(magnitude) : magnitude;
  int kopecks = 0;
  if (withKopecks) {
    kopecks = static_cast<int>(RoundToDecimals(0, (magnitude - whole) * 100));
    if (kopecks >= 100) {  // 0.995 and above: a whole hryvnia, not "100 коп."
      whole += 1;
      kopecks -= 100;
    }
  }

  const std::string digits = FormatFloat("##0", whole, ".", "");
  std::string words;
  int form = kOther;
  if (digits == "0") {
    words = w.zero;
  } else {
    int group = 1;
    for (std::size_t end = digits.size(); end > 0; ++group) {
      const std::size_t start = end >= 3 ? end - 3 : 0;
      std::string part = digits.substr(start, end - start);
      part.insert(0, 3 - part.size(), '0');
      end = start;
      int groupForm = kOther;
      const std::string g =
          GroupWords(w, group, DigitOf(part[0]), DigitOf(part[1]), DigitOf(part[2]), groupForm);
      if (group == 1) form = groupForm;
      words = g + words;
    }
  }
  words += w.forms[1][form];
  if (withKopecks) {
    words += ' ';
    words += FormatFloat("00", kopecks, ".", "");
    words += " коп.";
  }
  text = words;
}

}  // namespace orven
