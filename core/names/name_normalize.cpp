#include "core/names/name_normalize.h"

#include <algorithm>

#include "core/clipboard/country_names.h"
#include "core/text/chars.h"
#include "core/text/text_util.h"
#include "platform/text/cp1251.h"

namespace orven {
namespace {

// Latin letters (and ґ, Ґ) that look like Cyrillic ones, and their Cyrillic
// twins; after upper-casing only Ґ and the Latin capitals act.
constexpr std::string_view kLookalikeFrom = "ґҐAyYoOpPiICcMmBkKeEHxXT";
constexpr std::string_view kLookalikeTo = "гГАуУоОрРіІСсМмВкКеЕНхХТ";

// Punctuation that NormalizeLookalikes turns into blanks (27 characters, the
// last two the right single quote and the non-breaking blank).
constexpr std::string_view kBlankedPunctuation = "!?&*^%$#@~/\\|;()[]{}<>\"'`\u2019\u00A0";

struct TWordPair {
  std::string_view from, to;
};

constexpr TWordPair kWordForms[] = {
    {"КОВШЕВІ", "КОВШОВІ"},       {"ВАНТАЖОПІДЙОМНІСТЮ", "ВАНТАЖОПІДЙОМНІСТЬ"},
    {"ГРУНТОВКИ", "ГРУНТОВКА"},   {"ПРОИЗВОДИТЕЛЬНОСТЬ", "ПОДАЧА"},
    {"ПРОДУКТИВНІСТЬ", "ПОДАЧА"},
};

struct TTitlePair {
  std::string_view ukrainian, russian;
};

constexpr TTitlePair kTitlePairs[] = {
    {"Настанова", "Руководство"},
    {"Додаток", "Приложение"},
    {"Дод.", "Прил."},
    {"Зміна", "Изм."},
    {"ЗМІНА", "ИЗМ."},
    {"ДОД.", "ПРИЛ."},
    {"Лист", "Письмо"},
    {"від", "от"},
};

constexpr std::string_view kCountryLabel = "Країна походження: ";

// Drops "," and "." unless a digit stands right before and after.
std::string DropPointsOutsideNumbers(std::string_view text) {
  const TChars t = ToChars(text);
  TChars out;
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == ',' || t[i] == '.') {
      const bool in_number = i > 0 && i + 1 < t.size() && IsDigitChar(t[i - 1]) && IsDigitChar(t[i + 1]);
      if (!in_number) continue;
    }
    out.push_back(t[i]);
  }
  return FromChars(out);
}

std::string RemoveAll(std::string_view text, std::string_view what) {
  std::string out;
  std::size_t pos = 0;
  for (std::size_t p; (p = text.find(what, pos)) != std::string_view::npos; pos = p + what.size())
    out.append(text, pos, p - pos);
  out.append(text.substr(pos));
  return out;
}

std::string LooseForm(std::string_view text) {
  static const std::string strip = "` ~,.;:\"@#$%^&*()?!{}[]'/|\\\r\n\u00AB\u00BB";
  const std::string stripped = MapChars(AnsiUpperCase(text), strip, "");
  return MapChars(stripped, "TIOPAHKXCBMYE", "ТІОРАНКХСВМУЕ");
}

}  // namespace

std::string NormalizeLookalikes(std::string_view name) {
  const std::string cyr = MapChars(AnsiUpperCase(name), kLookalikeFrom, kLookalikeTo);
  const std::string blanks(Cp1251Length(kBlankedPunctuation), ' ');
  return MapChars(cyr, kBlankedPunctuation, blanks) + " ";
}

std::string NormalizeNameForFuzzyMatch(std::string_view name) {
  std::string t = MapChars(AnsiUpperCase(name), kLookalikeFrom, kLookalikeTo);
  for (const TWordPair& p : kWordForms) t = ReplaceNoCase(t, p.from, p.to);
  return DropPointsOutsideNumbers(t);
}

std::string NormalizeNameForCompare(std::string_view name) {
  return DropPointsOutsideNumbers(MapChars(AnsiUpperCase(name), "\u2019\u00A0", "  "));
}

bool TextsDifferLoosely(std::string_view a, std::string_view b) { return LooseForm(a) != LooseForm(b); }

std::string TranslateNormTitle(std::string_view title, int to_ukrainian) {
  std::string t(title);
  for (const TTitlePair& p : kTitlePairs)
    t = to_ukrainian <= 0 ? ReplaceNoCase(t, p.ukrainian, p.russian)
                          : ReplaceNoCase(t, p.russian, p.ukrainian);
  return t;
}

std::string CutBeforeVolumeLabel(std::string_view name) {
  const TChars t = ToChars(MapChars(name, "\r\n\u00A0", "   "));
  // Searched in the untrimmed text, so that the position found is one of `t`.
  const TChars u = UpperChars(t);
  for (std::string_view label : {"ОБСЯГ =", "ОБЪЕМ =", "ОБСЯГ=", "ОБЪЕМ="}) {
    const std::size_t p = u.find(ToChars(label));
    if (p != TChars::npos) return FromChars(TCharsView(t).substr(0, p));
  }
  return TrimText(FromChars(t));
}

std::string SetCountryOfOrigin(std::string_view text, std::string_view note) {
  if (TrimText(text).empty()) return std::string(note);
  if (text.find(kCountryLabel) == std::string_view::npos) return TrimText(text) + " " + std::string(note);
  std::string rest = RemoveAll(text, kCountryLabel);
  for (const TCountryName& c : CountryTable()) {
    if (rest.find(c.Name) != std::string::npos) {
      rest = RemoveAll(rest, c.Name);
      break;
    }
  }
  // A label naming no country of the table is replaced all the same.
  const std::string trimmed = TrimText(rest);
  return trimmed.empty() ? std::string(note) : trimmed + " " + std::string(note);
}

}  // namespace orven
