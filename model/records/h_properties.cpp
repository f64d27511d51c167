#include "model/records/h_properties.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <typeinfo>

#include "core/expr/evaluate_formula.h"
#include "core/markup/xml_document.h"
#include "core/number/number_format.h"
#include "core/number/number_text.h"
#include "core/number/rounding.h"
#include "core/stream/tagged.h"
#include "core/text/text_util.h"
#include "model/records/koeff_captions.h"
#include "model/records/koeff_hooks.h"
#include "model/records/record_io.h"
#include "platform/text/cp1251.h"
#include "platform/text/format_float.h"

namespace orven {

using namespace recio;

namespace {

// How a coefficient's reset value and neutral value are found.
enum class R : std::uint8_t { V, P1, P2, P3 };
enum class N : std::uint8_t { V, P1, P2, P3, Always, Never, Round7, Round0or19 };

struct TKoeffDef {
  R ResetKind;
  double Reset;
  N NeutralKind;
  double Neutral;
  std::uint8_t Group;
};

// Reset value, neutral test and display group of every coefficient.
constexpr TKoeffDef kDefs[kKoeffCount] = {
    /* 0 */ {R::V, 1, N::V, 1, 2},           {R::V, 1, N::V, 1, 2},        {R::V, 1, N::V, 1, 2},
    /* 3 */ {R::V, 1, N::V, 1, 2},           {R::V, 1, N::V, 1, 2},        {R::V, 1, N::V, 1, 2},
    /* 6 */ {R::V, 1, N::V, 1, 2},           {R::V, 1, N::V, 1, 4},        {R::V, 1, N::V, 1, 6},
    /* 9 */ {R::V, 1, N::V, 1, 6},           {R::V, 1, N::V, 1, 6},        {R::V, 1, N::V, 1, 6},
    /* 12 */ {R::V, 1, N::V, 1, 6},          {R::V, 1, N::V, 1, 6},        {R::V, 0, N::V, 0, 0},
    /* 15 */ {R::V, 1, N::V, 1, 2},          {R::V, 1, N::V, 1, 3},        {R::V, 1, N::V, 1, 3},
    /* 18 */ {R::V, 1, N::V, 1, 3},          {R::V, 1, N::V, 1, 3},        {R::V, 1, N::V, 1, 5},
    /* 21 */ {R::V, 0, N::V, 0, 5},          {R::V, 0, N::V, 1, 5},        {R::V, 0, N::V, 0.5, 5},
    /* 24 */ {R::V, 3, N::V, 3, 5},          {R::V, 0, N::V, 0, 5},        {R::V, 0, N::V, 0.4, 5},
    /* 27 */ {R::V, 0.9, N::V, 0.9, 5},      {R::V, 1, N::V, 1, 0},        {R::V, 1, N::V, 1, 2},
    /* 30 */ {R::V, 1, N::V, 1, 6},          {R::P1, 0, N::P1, 0, 4},      {R::P2, 0, N::P2, 0, 4},
    /* 33 */ {R::V, 1, N::V, 1, 4},          {R::V, 1, N::V, 1, 4},        {R::V, 1, N::V, 1, 4},
    /* 36 */ {R::V, 0, N::V, 0, 0},          {R::V, 0, N::V, 0, 4},        {R::V, 0, N::V, 0, 4},
    /* 39 */ {R::V, 1, N::V, 1, 6},          {R::V, 1, N::V, 1, 6},        {R::V, 1, N::V, 1, 6},
    /* 42 */ {R::V, 0.5, N::Always, 0, 8},   {R::V, 0, N::V, 0, 0},        {R::V, 0.7, N::V, 0, 5},
    /* 45 */ {R::V, 0, N::V, 0, 8},          {R::V, 0, N::V, 0, 8},        {R::V, 1, N::V, 1, 2},
    /* 48 */ {R::V, 1, N::V, 1, 2},          {R::V, 1, N::V, 1, 2},        {R::V, 1, N::V, 1, 2},
    /* 51 */ {R::V, 1, N::V, 1, 2},          {R::V, 1, N::V, 1, 2},        {R::V, 0, N::V, 0, 9},
    /* 54 */ {R::V, 0, N::V, 0, 9},          {R::V, 0, N::V, 0, 7},        {R::V, 0, N::V, 0, 7},
    /* 57 */ {R::V, 0, N::V, 0, 7},          {R::V, 0, N::V, 0, 7},        {R::V, 0, N::V, 0, 7},
    /* 60 */ {R::V, 0, N::V, 0, 7},          {R::V, 1, N::V, 1, 2},        {R::V, 1, N::V, 1, 6},
    /* 63 */ {R::V, 0, N::V, 0, 4},          {R::V, 0, N::V, 0, 4},        {R::V, 7, N::Round7, 7, 4},
    /* 66 */ {R::V, 0, N::V, 0, 4},          {R::V, 0, N::V, 0, 4},        {R::V, 1, N::V, 1, 4},
    /* 69 */ {R::V, 1, N::Never, 0, 0},      {R::V, 1, N::Never, 0, 0},    {R::V, 0, N::V, 0, 4},
    /* 72 */ {R::V, 0, N::Round0or19, 0, 4}, {R::V, 0, N::Never, 0, 0},    {R::V, 0, N::Never, 0, 0},
    /* 75 */ {R::V, 0, N::Never, 0, 0},      {R::V, 1, N::V, 1, 9},        {R::V, 1, N::V, 1, 9},
    /* 78 */ {R::V, 0.5, N::V, 0.5, 9},      {R::V, 0.2, N::V, 0.2, 9},    {R::V, 0, N::V, 0, 9},
    /* 81 */ {R::V, 1, N::V, 1, 9},          {R::V, 1, N::V, 1, 9},        {R::V, 1, N::V, 1, 6},
    /* 84 */ {R::V, 1, N::V, 1, 6},          {R::V, 1, N::V, 1, 2},        {R::V, 1, N::V, 1, 10},
    /* 87 */ {R::V, 1, N::V, 1, 10},         {R::V, 1, N::V, 1, 10},       {R::V, 1, N::V, 1, 10},
    /* 90 */ {R::V, 1, N::V, 1, 10},         {R::P1, 0, N::Never, 0, 4},   {R::V, 1, N::Never, 0, 4},
    /* 93 */ {R::P3, 0, N::P3, 0, 4},        {R::V, 1, N::Never, 0, 0},    {R::V, 1, N::Never, 0, 0},
    /* 96 */ {R::V, 1, N::Never, 0, 0},      {R::V, 1, N::Never, 0, 0},    {R::V, 1, N::Never, 0, 0},
    /* 99 */ {R::P1, 0, N::P1, 0, 4},        {R::V, 1, N::V, 1, 2},        {R::V, 1, N::V, 1, 2},
    /* 102 */ {R::V, 1, N::V, 1, 2},         {R::V, 1, N::V, 1, 2},        {R::V, 1, N::V, 1, 6},
    /* 105 */ {R::V, 1, N::V, 1, 6},         {R::V, 1, N::V, 1, 6},        {R::V, 1, N::V, 1, 6},
    /* 108 */ {R::V, 1, N::V, 1, 6},         {R::V, 1, N::V, 1, 6},        {R::V, 1, N::V, 1, 6},
    /* 111 */ {R::V, 1, N::V, 1, 6},         {R::V, 1, N::V, 1, 6},        {R::V, 1, N::V, 1, 6},
    /* 114 */ {R::V, 1, N::V, 1, 11},        {R::V, 1, N::V, 1, 11},       {R::V, 1, N::V, 1, 11},
    /* 117 */ {R::V, 1, N::V, 1, 11},        {R::V, 1, N::V, 1, 11},       {R::V, 1, N::V, 1, 11},
    /* 120 */ {R::V, 1, N::V, 1, 11},        {R::V, 1, N::V, 1, 11},       {R::V, 1, N::V, 1, 11},
    /* 123 */ {R::V, 1, N::V, 1, 11},        {R::V, 1, N::V, 1, 11},       {R::V, 1, N::V, 1, 11},
    /* 126 */ {R::V, 1, N::V, 1, 11},        {R::V, 1, N::V, 1, 11},       {R::V, 1, N::V, 1, 11},
    /* 129 */ {R::V, 1, N::V, 1, 11},        {R::V, 1, N::V, 1, 11},       {R::V, 1, N::V, 1, 11},
    /* 132 */ {R::V, 1, N::V, 1, 11},        {R::V, 1, N::V, 1, 11},       {R::V, 1, N::V, 1, 11},
    /* 135 */ {R::V, 1, N::V, 1, 11},        {R::V, 1, N::V, 1, 11},       {R::V, 1, N::V, 1, 11},
    /* 138 */ {R::V, 0, N::V, 0, 11},        {R::V, 0, N::V, 0, 11},       {R::V, 0, N::V, 0, 11},
    /* 141 */ {R::V, 0, N::V, 0, 2},         {R::V, 0, N::V, 0, 2},        {R::V, 1, N::V, 1, 6},
    /* 144 */ {R::V, 1, N::V, 1, 6},         {R::V, 0.92, N::Never, 0, 6}, {R::V, 1, N::Never, 0, 6},
    /* 147 */ {R::V, 0, N::V, 0, 8},         {R::V, 1, N::Never, 0, 6},    {R::V, 1, N::V, 1, 12},
    /* 150 */ {R::V, 1, N::V, 1, 12},        {R::V, 1, N::V, 1, 12},       {R::V, 1, N::V, 1, 12},
    /* 153 */ {R::V, 10, N::V, 10, 4},       {R::V, 1, N::V, 1, 2},        {R::V, 1, N::V, 1, 5},
};

struct TGroupCaption {
  const char* Ru;
  const char* Ua;
};
constexpr TGroupCaption kGroupCaptions[13] = {
    {"Резерв", "Резерв"},
    {"Объём", "Об'єм"},
    {"Расход ресурсов", "Витрата ресурсів"},
    {"Условия производства", "Умови виробництва"},
    {"Общепроизводственные расходы", "Загальновиробничі витрати"},
    {"Оборудование", "Устаткування"},
    {"Заработная плата", "Заробітна плата"},
    {"Общешахтные расходы (от стоимости забойных)", "Загально - шахтні витрати (від гірничопрохідничих)"},
    {"Прочие", "Інші"},
    {"Сезонные", "Сезонні"},
    {"Обслуживающие процессы", "Обслуговуючи процеси"},
    {"Общешахтные расходы (прямым счётом)", "Загально - шахтні витрати (прямим рахунком)"},
    {"Ремонт и реконструкция", "Ремонт і реконструкція"},
};

constexpr TKoeffEditorPage kEditorPages[kKoeffEditorPageCount] = {
    {"Расход ресурсов", "Витрата ресурсів", (1u << 1) | (1u << 2)},
    {"Условия производства", "Умови виробництва", 1u << 3},
    {"Ремонт и реконструкция", "Ремонт и реконтрукція", 1u << 12},
    {"ОПР", "ЗВВ", 1u << 4},
    {"Оборудование", "Устаткування", 1u << 5},
    {"Заработная плата", "Заробітна плата", 1u << 6},
    {"Прочие", "Інші", (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11)},
};

bool ValidNumber(int n) { return n >= 0 && n < kKoeffCount; }

double PercentOf(R kind, double value) {
  switch (kind) {
    case R::P1:
      return ProgramKoeffPercents().P1;
    case R::P2:
      return ProgramKoeffPercents().P2;
    case R::P3:
      return ProgramKoeffPercents().P3;
    case R::V:
      break;
  }
  return value;
}

// The value text a reset gives coefficient n.
std::string ResetText(int n) {
  if (n == 69 || n == 70) return {};
  const TKoeffDef& d = kDefs[n];
  if (d.ResetKind != R::V || (n >= 20 && n <= 27)) return FormatFloatPoint("#0.00####", KoeffResetValue(n));
  return FormatFloatPoint("0.0###", d.Reset);
}

void ResetItemTo(TParamKoefItem& it, int n) {
  it.InheritedValue = KoeffResetValue(n);
  it.ValueText = ResetText(n);
  it.Changed = false;
  it.Value = it.InheritedValue;
  it.Note.clear();
}

// The coefficient's own value given up: it takes the inherited one again.
void Unchange(TParamKoefItem& it) {
  it.Changed = false;
  it.Value = it.InheritedValue;
  it.ValueText.clear();
}

bool IsKoeffLetter(std::string_view s, std::size_t& len) {
  for (std::string_view l : {"K", "k", "К", "к"}) {
    if (s.starts_with(l)) {
      len = l.size();
      return true;
    }
  }
  return false;
}
bool IsOldLetter(std::string_view s, std::size_t& len) {
  for (std::string_view l : {"H", "h", "Н", "н"}) {
    if (s.starts_with(l)) {
      len = l.size();
      return true;
    }
  }
  return false;
}

// A whole text that is a signed decimal integer within int range.
bool ParseInt(std::string_view text, int& value) {
  const std::string t = TrimText(text);
  if (t.empty() || t.size() > 11) return false;
  std::size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return false;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    v = v * 10 + (t[i] - '0');
  }
  if (t[0] == '-') v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return false;
  value = static_cast<int>(v);
  return true;
}

// True when the text is "(" ... ")" with the first bracket closed by the last.
bool IsOneBracketPair(std::string_view t) {
  if (t.size() < 2 || t.front() != '(' || t.back() != ')') return false;
  int depth = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '(') ++depth;
    if (t[i] == ')') {
      --depth;
      if (depth == 0 && i + 1 != t.size()) return false;
    }
  }
  return depth == 0;
}

void WriteItem(TStream& s, const TParamKoefItem& it) {
  WriteDouble(s, it.Value);
  WriteBool(s, it.Changed);
  StrToStream(s, it.ValueText);
  StrToStream(s, it.Note);
  WriteBool(s, it.Hidden);
}

// `textRead` notes the value texts read (see THProperties::LoadFromStream).
void ReadItem(TMemoryView& s, TParamKoefItem& it, TKoeffNumbers& textRead, std::size_t n) {
  it.Value = ReadDouble(s);
  it.Changed = ReadBool(s);
  StrFromStream(s, it.ValueText);
  textRead.set(n);
  StrFromStream(s, it.Note);
  it.Hidden = ReadBool(s);
}

void CopyNormUnchecked(TIndividualPribul& target, const TIndividual& source) {
  target.Assign(source);
  target.FChekIndividual = false;
}

// A commissioning norm made from the general one when a document carries none.
void MakeCommissioningNorm(TIndividualPribul& norm) {
  norm.FNameRU = "Пусконаладочные работы";
  norm.FNameUA = "Пусконалагоджувальні роботи";
  norm.Koeff = 1.0;
  norm.FUslovie = false;
  norm.FDopUsl = false;
}

}  // namespace

// ---- free functions ---------------------------------------------------------

TServiceSlot<TKoeffPercents>& KoeffPercentsSlot() {
  static TServiceSlot<TKoeffPercents> slot;
  return slot;
}

bool IsKoeffAtDefault(int n, bool ignorePercents, double p3, double p2, double p1, double value) {
  if (!ValidNumber(n)) return false;
  if (ignorePercents && (n == 31 || n == 32 || n == 93 || n == 99)) return false;
  const TKoeffDef& d = kDefs[n];
  switch (d.NeutralKind) {
    case N::V:
      return std::fabs(value - d.Neutral) <= 0.0001;
    case N::P1:
      return std::fabs(value - p1) <= 0.000001;
    case N::P2:
      return std::fabs(value - p2) <= 0.000001;
    case N::P3:
      return std::fabs(value - p3) <= 0.000001;
    case N::Always:
      return true;
    case N::Never:
      return false;
    case N::Round7:
      return std::lround(value) == 7;
    case N::Round0or19: {
      const long r = std::lround(value);
      return r == 0 || r == 19;
    }
  }
  return false;
}

double DefaultKoeffValue(int n) {
  switch (n) {
    case 42:
      return 0.5;
    case 72:
      return 0;
    case 145:
      return 0.92;
    case 31:
    case 99:
      return ProgramKoeffPercents().P1;
    case 32:
      return ProgramKoeffPercents().P2;
    case 93:
      return ProgramKoeffPercents().P3;
    case 65:
      return 7;
    default:
      break;
  }
  if (!ValidNumber(n)) return 1;
  const TKoeffDef& d = kDefs[n];
  return d.NeutralKind == N::Never ? 1.0 : d.Neutral;
}

double KoeffResetValue(int n) {
  if (!ValidNumber(n)) return 0;
  return PercentOf(kDefs[n].ResetKind, kDefs[n].Reset);
}

int KoeffGroup(int n) { return ValidNumber(n) ? kDefs[n].Group : 0; }

std::string KoeffCaption(int n, int language) {
  if (!ValidNumber(n)) return {};
  return language == 1 ? kKoeffCaptions[n].Ua : kKoeffCaptions[n].Ru;
}

std::string KoeffGroupCaption(int group, int language) {
  if (group < 0 || group > 12) return {};
  return language == 1 ? kGroupCaptions[group].Ua : kGroupCaptions[group].Ru;
}

const TKoeffEditorPage& KoeffEditorPage(int index) { return kEditorPages[std::clamp(index, 0, 6)]; }

void ResetCoefficient153(THProperties& set) {
  TParamKoefItem& it = set.Item(153);
  it.InheritedValue = 10.0;
  it.Value = 10.0;
  it.ValueText = "10.0";
  it.Changed = false;
  it.Note.clear();
}

std::string GetKoeffNoteText(const TParamKoefItem& item) {
  if (Cp1251Length(item.OriginText) < 2) return {};
  return "(" + item.OriginText + ") ";
}

std::string GetOriginSuffix(const TParamKoefItem& item) {
  if (Cp1251Length(item.OriginText) < 2) return {};
  return " = (" + item.OriginText + ") ";
}

bool ParseCoefficientText(std::string_view text, _TListOfKoeffAdd& list, bool expand) {
  list.clear();
  if (IsEmptyOrSpaces(text)) return true;
  TStringList entries;
  SplitToList(entries, text, ';');
  auto put = [&list](const _TRecKoeff& r) {
    for (auto& e : list) {
      if (e.Number == r.Number) {
        e = r;
        return;
      }
    }
    list.push_back(r);
  };
  for (const std::string& raw : entries) {
    std::string entry = TrimText(raw);
    if (Cp1251Length(entry) < 2) continue;
    std::size_t letter = 0;
    bool old = false;
    if (IsKoeffLetter(entry, letter)) {
      entry.erase(0, letter);
    } else if (IsOldLetter(entry, letter)) {
      entry.erase(0, letter);
      old = true;
    }
    const std::size_t eq = entry.find('=');
    if (eq == std::string::npos) continue;
    int n = 0;
    if (!ParseInt(std::string_view(entry).substr(0, eq), n)) return false;
    if (old) {
      n = MapOldCoefficientNumber(n);
      if (n < 0) return false;
    }
    if (!ValidNumber(n)) return false;
    std::string valueText = TrimText(std::string_view(entry).substr(eq + 1));
    if (valueText.size() >= 2 && valueText.front() == '(' && valueText.back() == ')')
      valueText = valueText.substr(1, valueText.size() - 2);
    double value = 0;
    std::string error;
    if (!EvaluateFormula(valueText, value, error)) return false;
    put({n, RoundToDecimals(5, value), valueText});
  }
  if (expand) {
    auto has = [&list](int n) {
      return std::any_of(list.begin(), list.end(), [n](const _TRecKoeff& r) { return r.Number == n; });
    };
    const _TListOfKoeffAdd base = list;
    for (const _TRecKoeff& r : base) {
      if (r.Number != 2 && r.Number != 10) continue;
      for (int k = 1; k <= 3; ++k) {
        const int m = r.Number + k;
        if (!has(m)) list.push_back({m, r.Value, r.Text});
      }
    }
  }
  return true;
}

bool ParseCoefficientPairs(std::string_view text, _TListOfKoeffAdd2& list) {
  list.clear();
  TStringList entries;
  SplitToList(entries, text, ';');
  std::sort(entries.begin(), entries.end(),
            [](const std::string& a, const std::string& b) { return CompareCp1251(a, b) < 0; });
  for (const std::string& raw : entries) {
    std::string entry = TrimText(raw);
    if (entry.empty()) continue;
    std::size_t letter = 0;
    if (!IsKoeffLetter(entry, letter)) return false;
    entry.erase(0, letter);
    const std::size_t eq1 = entry.find('=');
    if (eq1 == std::string::npos) return false;
    const std::size_t eq2 = entry.find('=', eq1 + 1);
    if (eq2 == std::string::npos) return false;
    _TRecKoeff2 r;
    if (!ParseInt(std::string_view(entry).substr(0, eq1), r.Number) || !ValidNumber(r.Number)) return false;
    const std::string oldText = TrimText(std::string_view(entry).substr(eq1 + 1, eq2 - eq1 - 1));
    r.Text = TrimText(std::string_view(entry).substr(eq2 + 1));
    std::string error;
    if (!oldText.empty() && !EvaluateFormula(oldText, r.OldValue, error)) return false;
    if (!EvaluateFormula(r.Text, r.NewValue, error)) return false;
    list.push_back(r);
  }
  // A pair that names the old value overrides the "any" pairs of its number.
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&list](const _TRecKoeff2& r) {
                              if (r.OldValue >= -999) return false;
                              return std::any_of(list.begin(), list.end(), [&r](const _TRecKoeff2& o) {
                                return o.Number == r.Number && o.OldValue >= -999;
                              });
                            }),
             list.end());
  return true;
}

// ---- THProperties -----------------------------------------------------------

namespace {

using TKoeffItems = std::array<TParamKoefItem, kKoeffCount>;

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every field alike, doubles bit for bit (-0 and 0 format differently).
bool SameEntry(const TParamKoefItem& a, const TParamKoefItem& b) {
  return SameBits(a.InheritedValue, b.InheritedValue) && SameBits(a.Value, b.Value) &&
         a.Changed == b.Changed && a.Group == b.Group && a.Tag == b.Tag && a.Marks == b.Marks &&
         a.Hidden == b.Hidden && a.ValueText == b.ValueText && a.Note == b.Note &&
         a.OriginText == b.OriginText;
}

bool NoMarks(const TParamKoefItem& it) { return it.Marks == std::array<bool, 4>{}; }

// The fields a child's coefficient n takes from its parent's `p`.
void DeriveInto(TParamKoefItem& out, const TParamKoefItem& p, int n) {
  out.InheritedValue = p.Value;
  out.Value = p.Value;
  out.Changed = false;
  out.Group = kDefs[n].Group;
  out.Tag = 0;
  out.ValueText.clear();
  out.Marks = {};
  out.Note = p.Note;
  out.OriginText = (p.OriginText.empty() && p.Changed) ? p.ValueText : p.OriginText;
  out.Hidden = p.Hidden;
}

// True when `d` is what DeriveInto makes of `p`.
bool IsDerivedFrom(const TParamKoefItem& d, const TParamKoefItem& p) {
  const std::string& origin = (p.OriginText.empty() && p.Changed) ? p.ValueText : p.OriginText;
  return SameBits(d.Value, p.Value) && SameBits(d.InheritedValue, p.Value) && d.Hidden == p.Hidden &&
         d.Note == p.Note && d.OriginText == origin;
}

bool IsInheritedForm(const TParamKoefItem& it, int n) {
  return !it.Changed && SameBits(it.InheritedValue, it.Value) && it.Group == kDefs[n].Group && it.Tag == 0 &&
         it.ValueText.empty() && NoMarks(it);
}

std::shared_ptr<const TKoeffTable> MakeTable(const TKoeffItems& items) {
  auto t = std::make_shared<TKoeffTable>();
  t->Items = items;
  bool inherited = true;
  for (int n = 0; n < kKoeffCount && inherited; ++n)
    inherited = IsInheritedForm(t->Items[static_cast<std::size_t>(n)], n);
  t->InheritedForm = inherited;
  return t;
}

// The coefficients of a reset set. Formatting 156 value texts is most of the
// cost of a set, so each thread keeps them made once for the program-wide
// percents they were made with.
struct TResetCache {
  bool built = false;
  TKoeffPercents percents;
  std::shared_ptr<const TKoeffTable> table;
};

const std::shared_ptr<const TKoeffTable>& ResetTable() {
  thread_local TResetCache cache;
  // Compared bit for bit: -0 and 0 format differently.
  const TKoeffPercents& percents = ProgramKoeffPercents();
  if (!cache.built || std::memcmp(&cache.percents, &percents, sizeof percents) != 0) {
    TKoeffItems items;
    for (int n = 0; n < kKoeffCount; ++n) {
      TParamKoefItem& it = items[static_cast<std::size_t>(n)];
      it.Group = kDefs[n].Group;
      ResetItemTo(it, n);
    }
    cache.table = MakeTable(items);
    cache.percents = percents;
    cache.built = true;
  }
  return cache.table;
}

const TKoeffItems& ResetItems() { return ResetTable()->Items; }

const std::shared_ptr<const TKoeffNorms>& ClearedNorms() {
  thread_local const std::shared_ptr<const TKoeffNorms> cleared = std::make_shared<const TKoeffNorms>();
  return cleared;
}

// Every field alike (the flag too), doubles bit for bit.
bool SameNorm(const TIndividual& a, const TIndividual& b) {
  static_assert(sizeof(TIndividual) == 1144, "a field of TIndividual was added: compare it here");
  auto same = [](const auto& x, const auto& y) { return std::memcmp(x.data(), y.data(), sizeof x) == 0; };
  return a.FChekIndividual == b.FChekIndividual && SameBits(a.Pokazatel, b.Pokazatel) &&
         SameBits(a.PokazatelTrud, b.PokazatelTrud) && SameBits(a.Koeff, b.Koeff) &&
         SameBits(a.PokazatelVozvrat, b.PokazatelVozvrat) && SameBits(a.KoeffNaTrud, b.KoeffNaTrud) &&
         a.FUslovie == b.FUslovie && a.FDopUsl == b.FDopUsl && a.FShifr == b.FShifr &&
         a.FNameRU == b.FNameRU && a.FNameUA == b.FNameUA && a.FAbsNodeIndex == b.FAbsNodeIndex &&
         a.FCollectID == b.FCollectID && a.PokazNormakey == b.PokazNormakey && a.FZona == b.FZona &&
         a.LParam == b.LParam && SameBits(a.ZonaVal2, b.ZonaVal2) && SameBits(a.ZonaVal1, b.ZonaVal1) &&
         SameBits(a.Koeff1, b.Koeff1) && SameBits(a.Koeff2, b.Koeff2) && SameBits(a.Koeff3, b.Koeff3) &&
         a.Shifr2 == b.Shifr2 && a.Def == b.Def && same(a.Columns1, b.Columns1) &&
         same(a.Columns2, b.Columns2) && same(a.Columns3, b.Columns3) && SameBits(a.UdelVes, b.UdelVes) &&
         SameBits(a.TrudOtProchih, b.TrudOtProchih);
}

bool SameNorms(const TKoeffNorms& a, const TKoeffNorms& b) {
  return SameNorm(a.Profit, b.Profit) && SameNorm(a.Admin, b.Admin) && SameNorm(a.ProfitP, b.ProfitP) &&
         SameNorm(a.AdminP, b.AdminP);
}

bool NormsUnchecked(const TKoeffNorms& n) {
  return !n.Profit.FChekIndividual && !n.Admin.FChekIndividual && !n.ProfitP.FChekIndividual &&
         !n.AdminP.FChekIndividual;
}

// Sets read one after another (the rate items of a section) are nearly
// always alike: each thread keeps the last table and norms it made for a
// reader, and a set that differs from them in a few coefficients shares
// them.
constexpr int kMostOwnOnRead = 12;
struct TReadShare {
  std::shared_ptr<const TKoeffTable> table;
  std::shared_ptr<const TKoeffNorms> norms;
};
TReadShare& ReadShare() {
  thread_local TReadShare share;
  return share;
}

// A set's scratch while it is read.
struct TReadScratch {
  TKoeffItems items;
  TKoeffNorms norms;
};
TReadScratch& ReadScratch() {
  thread_local TReadScratch scratch;
  return scratch;
}

// The rate items of a section nearly always carry one set, shared, with no
// coefficients of their own: each thread keeps the bytes of the set it
// wrote last and of the run it read last, so that such a set is formed once
// and a run that repeats the last one is taken without being parsed again.
// The tables are held, so that no address is ever taken for another table.
struct TWriteMemo {
  std::shared_ptr<const TKoeffTable> table;
  std::shared_ptr<const TKoeffNorms> norms;
  std::int32_t seasonFlags = 0;
  std::string bytes;
};
TWriteMemo& WriteMemo() {
  thread_local TWriteMemo memo;
  return memo;
}

struct TReadMemo {
  std::shared_ptr<const TKoeffTable> reset;  // the reset set the read took its defaults from
  std::shared_ptr<const TKoeffTable> table;
  std::shared_ptr<const TKoeffNorms> norms;
  std::int32_t seasonFlags = 0;
  std::string bytes;
};
TReadMemo& ReadMemo() {
  thread_local TReadMemo memo;
  return memo;
}

// The bytes of the tagged run from the view's position through its end
// mark; empty when the run is not whole.
std::string_view RunAhead(const TMemoryView& v) {
  const auto* p = reinterpret_cast<const char*>(v.Memory()) + v.Position();
  const auto left = static_cast<std::size_t>(std::max<std::int64_t>(v.Size() - v.Position(), 0));
  std::size_t at = 0;
  for (;;) {
    std::int16_t tag = 0;
    if (left - at < sizeof tag) return {};
    std::memcpy(&tag, p + at, sizeof tag);
    at += sizeof tag;
    if (tag == kTaggedEndMark) return {p, at};
    std::int32_t length = 0;
    if (left - at < sizeof length) return {};
    std::memcpy(&length, p + at, sizeof length);
    at += sizeof length;
    if (length < 0 || static_cast<std::size_t>(length) > left - at) return {};
    at += static_cast<std::size_t>(length);
  }
}

}  // namespace

struct THProperties::TChildCache {
  // The table the children took, and what this set held when it was made.
  std::shared_ptr<const TKoeffTable> table;
  std::shared_ptr<const TKoeffTable> tableFrom;
  std::array<std::uint64_t, 3> ownBitsFrom{};
  std::shared_ptr<const TKoeffNorms> norms;
};

THProperties::THProperties() { Reset(); }

THProperties::THProperties(TForReading) : normsShared_(ClearedNorms()) {}

THProperties::THProperties(const THProperties& other)
    : seasonFlags_(other.seasonFlags_),
      mode_(other.mode_),
      base_(other.base_),
      ownBits_(other.ownBits_),
      normsShared_(other.normsShared_) {
  own_.reserve(other.own_.size());
  for (const auto& e : other.own_) own_.push_back(std::make_unique<TParamKoefItem>(*e));
  if (other.normsOwn_) normsOwn_ = std::make_unique<TKoeffNorms>(*other.normsOwn_);
}

THProperties& THProperties::operator=(const THProperties& other) {
  if (this != &other) {
    THProperties copy(other);
    *this = std::move(copy);
  }
  return *this;
}

THProperties::THProperties(THProperties&& other) noexcept = default;
THProperties& THProperties::operator=(THProperties&& other) noexcept = default;
THProperties::~THProperties() = default;

void THProperties::ThrowOutOfRange() { throw std::out_of_range("coefficient number out of range"); }

std::size_t THProperties::OwnRank(std::size_t k) const {
  const std::size_t word = k >> 6;
  std::size_t rank = 0;
  for (std::size_t w = 0; w < word; ++w) rank += static_cast<std::size_t>(std::popcount(ownBits_[w]));
  const std::uint64_t below = ownBits_[word] & ((std::uint64_t{1} << (k & 63)) - 1);
  return rank + static_cast<std::size_t>(std::popcount(below));
}

TParamKoefItem& THProperties::Own(int n) {
  if (n < 0 || n >= kKoeffCount || base_ == nullptr) ThrowOutOfRange();
  const auto k = static_cast<std::size_t>(n);
  const std::size_t rank = OwnRank(k);
  if (IsOwn(k)) return *own_[rank];
  own_.insert(own_.begin() + static_cast<std::ptrdiff_t>(rank),
              std::make_unique<TParamKoefItem>(base_->Items[k]));
  ownBits_[k >> 6] |= std::uint64_t{1} << (k & 63);
  return *own_[rank];
}

void THProperties::DropOwn() {
  own_.clear();
  ownBits_ = {};
}

TKoeffNorms& THProperties::OwnNorms() {
  if (!normsOwn_) {
    normsOwn_ = std::make_unique<TKoeffNorms>(*normsShared_);
    normsShared_.reset();
  }
  return *normsOwn_;
}

void THProperties::SetFirstKindOn(bool on) { seasonFlags_ = on ? (seasonFlags_ | 1) : (seasonFlags_ & ~1); }
void THProperties::SetSecondKindOn(bool on) { seasonFlags_ = on ? (seasonFlags_ | 2) : (seasonFlags_ & ~2); }

void THProperties::Reset() {
  mode_ = 1;
  seasonFlags_ = 0;
  base_ = ResetTable();
  DropOwn();
  normsShared_ = ClearedNorms();
  normsOwn_.reset();
}

void THProperties::ResetPercents() {
  for (int n = 0; n < kKoeffCount; ++n) {
    const bool inSet =
        (n >= 31 && n <= 38) || (n >= 63 && n <= 67) || (n >= 91 && n <= 93) || n == 99 || n == 153;
    if (inSet) ResetItemTo(Own(n), n);
  }
}

void THProperties::AssignGroups() {
  for (int n = 0; n < kKoeffCount; ++n)
    if (Get(n).Group != kDefs[n].Group) Own(n).Group = kDefs[n].Group;
}

std::shared_ptr<const TKoeffTable> THProperties::ChildTable() const {
  if (own_.empty() && base_->InheritedForm) return base_;
  if (childCache_ && childCache_->table && childCache_->tableFrom == base_ &&
      childCache_->ownBitsFrom == ownBits_) {
    // The shared table cannot change; only the own coefficients may have
    // changed since, through references Item handed out.
    bool current = true;
    for (int n = 0; n < kKoeffCount && current; ++n) {
      const auto k = static_cast<std::size_t>(n);
      if (IsOwn(k)) current = IsDerivedFrom(childCache_->table->Items[k], *own_[OwnRank(k)]);
    }
    if (current) return childCache_->table;
  }
  TKoeffItems items;
  for (int n = 0; n < kKoeffCount; ++n) DeriveInto(items[static_cast<std::size_t>(n)], Get(n), n);
  if (!childCache_) childCache_ = std::make_unique<TChildCache>();
  childCache_->table = MakeTable(items);
  childCache_->tableFrom = base_;
  childCache_->ownBitsFrom = ownBits_;
  return childCache_->table;
}

std::shared_ptr<const TKoeffNorms> THProperties::ChildNorms() const {
  if (normsShared_ && NormsUnchecked(*normsShared_)) return normsShared_;
  TKoeffNorms n = Norms();
  n.Profit.FChekIndividual = false;
  n.Admin.FChekIndividual = false;
  n.ProfitP.FChekIndividual = false;
  n.AdminP.FChekIndividual = false;
  if (childCache_ && childCache_->norms && SameNorms(*childCache_->norms, n)) return childCache_->norms;
  if (!childCache_) childCache_ = std::make_unique<TChildCache>();
  childCache_->norms = std::make_shared<const TKoeffNorms>(std::move(n));
  return childCache_->norms;
}

void THProperties::AssignFrom(const THProperties& parent, bool full) {
  if (base_ == nullptr) Reset();
  // Made before this set changes: a set may inherit from itself.
  const std::shared_ptr<const TKoeffTable> view = parent.ChildTable();
  const bool onView = base_ == view;
  std::vector<std::unique_ptr<TParamKoefItem>> next;
  std::array<std::uint64_t, 3> nextBits{};
  std::size_t rank = 0;
  for (int n = 0; n < kKoeffCount; ++n) {
    const auto k = static_cast<std::size_t>(n);
    const bool own = IsOwn(k);
    // A coefficient the set takes from the view already stays as it is.
    if (!own && onView && !full) continue;
    std::unique_ptr<TParamKoefItem> taken = own ? std::move(own_[rank++]) : nullptr;
    const TParamKoefItem& cur = own ? *taken : base_->Items[k];
    const TParamKoefItem& v = view->Items[k];
    const bool keep =
        !full && cur.Changed && (cur.Value != v.Value || cur.Note != v.Note || cur.Hidden != v.Hidden);
    if (keep) {
      if (!taken) taken = std::make_unique<TParamKoefItem>(cur);
      taken->InheritedValue = v.Value;
      taken->Hidden = v.Hidden;
      taken->OriginText = taken->ValueText;
    } else {
      if (cur.Group == v.Group && cur.Tag == v.Tag && NoMarks(cur)) continue;
      const std::uint8_t group = cur.Group;
      const std::int32_t tag = cur.Tag;
      const std::array<bool, 4> marks = cur.Marks;
      if (!taken) taken = std::make_unique<TParamKoefItem>();
      *taken = v;
      taken->Group = group;
      taken->Tag = tag;
      taken->Marks = marks;
    }
    next.push_back(std::move(taken));
    nextBits[k >> 6] |= std::uint64_t{1} << (k & 63);
  }
  if (onView && !full) {
    // Only the own coefficients were visited; those not kept are gone.
    own_ = std::move(next);
  } else {
    own_ = std::move(next);
    base_ = view;
  }
  ownBits_ = nextBits;
  AssignNormsFrom(parent, full);
}

void THProperties::AssignNormsFrom(const THProperties& parent, bool full) {
  if (!normsShared_ && !normsOwn_) normsShared_ = ClearedNorms();
  const std::shared_ptr<const TKoeffNorms> p = parent.ChildNorms();
  if (normsShared_ == p) return;
  const TKoeffNorms& own = Norms();
  auto takes = [full](const TIndividualPribul& o) { return full || !o.FChekIndividual; };
  if (takes(own.Profit) && takes(own.Admin) && takes(own.ProfitP) && takes(own.AdminP)) {
    normsShared_ = p;
    normsOwn_.reset();
    return;
  }
  auto one = [full](TIndividualPribul& o, const TIndividualPribul& pn) {
    if (full || !o.FChekIndividual) {
      CopyNormUnchecked(o, pn);
    } else if (o.IsEqual(pn)) {
      o.FChekIndividual = false;
    }
  };
  TKoeffNorms& mine = OwnNorms();
  one(mine.Profit, p->Profit);
  one(mine.Admin, p->Admin);
  one(mine.ProfitP, p->ProfitP);
  one(mine.AdminP, p->AdminP);
}

namespace {
bool SetNorm(TIndividualPribul& own, const TIndividual& norm) {
  const bool differed = !own.IsEqual(norm);
  CopyNormUnchecked(own, norm);
  return differed;
}
}  // namespace

bool THProperties::SetProfitNorm(const TIndividual& norm) { return SetNorm(OwnNorms().Profit, norm); }
bool THProperties::SetAdminNorm(const TIndividual& norm) { return SetNorm(OwnNorms().Admin, norm); }
bool THProperties::SetCommissioningProfitNorm(const TIndividual& norm) {
  return SetNorm(OwnNorms().ProfitP, norm);
}
bool THProperties::SetCommissioningAdminNorm(const TIndividual& norm) {
  return SetNorm(OwnNorms().AdminP, norm);
}

std::string THProperties::GetChangedText(const TKoeffNumbers& numbers, bool skipNeutral) const {
  std::string out;
  const TKoeffPercents& percents = ProgramKoeffPercents();
  for (int n = 0; n < kKoeffCount; ++n) {
    const TParamKoefItem& it = Get(n);
    if (!it.Changed || it.Group == 0 || !numbers.test(static_cast<std::size_t>(n))) continue;
    if (skipNeutral && IsKoeffAtDefault(n, false, percents.P3, percents.P2, percents.P1, it.Value)) continue;
    out += "K" + std::to_string(n) + "=" + FormatFloatPoint("#0.00####", it.Value) + "; ";
  }
  return out;
}

std::string THProperties::GetFormulaText() const {
  std::string out;
  for (int n = 0; n < kKoeffCount; ++n) {
    const TParamKoefItem& it = Get(n);
    if (it.Group == 0 || IsEmptyOrSpaces(it.ValueText)) continue;
    std::string t = it.ValueText;
    if (IsOneBracketPair(TrimText(t))) {
      t = TrimText(t);
      t.front() = ' ';
      t.back() = ' ';
      t = TrimText(t);
    }
    out += "K" + std::to_string(n) + "=(" + t + "); ";
  }
  return out;
}

bool THProperties::ApplyCoefficientText(std::string_view text, bool expand) {
  _TListOfKoeffAdd list;
  if (!ParseCoefficientText(text, list, expand)) return false;
  auto unchange = [this](int n) {
    const TParamKoefItem& it = Get(n);
    if (!it.Changed && SameBits(it.Value, it.InheritedValue) && it.ValueText.empty()) return;
    Unchange(Own(n));
  };
  if (list.empty()) {
    for (int n = 0; n < kKoeffCount; ++n)
      if (Get(n).Group != 0) unchange(n);
    return true;
  }
  TKoeffNumbers named;
  for (const _TRecKoeff& r : list) {
    TParamKoefItem& it = Own(r.Number);
    it.Value = r.Value;
    it.Changed = it.Value != it.InheritedValue;
    if (it.Changed)
      it.ValueText = r.Text;
    else
      it.ValueText.clear();
    named.set(static_cast<std::size_t>(r.Number));
  }
  for (int n = 0; n < kKoeffCount; ++n) {
    if (!named.test(static_cast<std::size_t>(n)) && !IsEmptyOrSpaces(Get(n).ValueText)) Unchange(Own(n));
  }
  return true;
}

bool THProperties::ApplyCoefficientPairs(const _TListOfKoeffAdd2& pairs) {
  bool changed = false;
  for (const _TRecKoeff2& pr : pairs) {
    if (!ValidNumber(pr.Number)) continue;
    const TParamKoefItem& cur = Get(pr.Number);
    if (cur.Marks[TParamKoefItem::kMarkApplied]) continue;
    bool applies = pr.OldValue < -999;
    if (!applies) {
      double current = cur.Value;
      std::string error;
      if (!IsEmptyOrSpaces(cur.ValueText)) {
        double v = 0;
        if (EvaluateFormula(cur.ValueText, v, error)) current = v;
      }
      applies = std::fabs(current - pr.OldValue) <= 0.0000001;
    }
    if (!applies) continue;
    TParamKoefItem& it = Own(pr.Number);
    it.Value = pr.NewValue;
    it.ValueText = FormatFloatPoint("#,##0.######", pr.NewValue);
    it.Changed = true;
    it.Note.clear();
    it.Marks[TParamKoefItem::kMarkApplied] = true;
    changed = true;
  }
  return changed;
}

bool THProperties::SetCoefficient(int n, std::string_view text, const TCoefficientFlags& flags,
                                  double value) {
  if (!ValidNumber(n)) return false;
  auto set = [&](TParamKoefItem& it) {
    it.ValueText = std::string(text);
    it.Hidden = flags.hidden;
    it.Changed = flags.changed;
    it.Value = value;
  };
  TParamKoefItem& it = Own(n);
  const bool previous = it.Changed;
  set(it);
  if (n == 31) set(Own(99));
  return previous;
}

void THProperties::CopyItemsInSet(const THProperties& other, const TKoeffNumbers& numbers) {
  for (int n = 0; n < kKoeffCount; ++n) {
    if (!numbers.test(static_cast<std::size_t>(n))) continue;
    const TParamKoefItem& o = other.Get(n);
    if (!SameEntry(Get(n), o)) {
      const TParamKoefItem copy = o;  // `other` may be this set
      Own(n) = copy;
    }
  }
}

void THProperties::CopyDefaultsFrom(const THProperties& other, const TKoeffNumbers& numbers,
                                    const TKoeffNumbers& kept) {
  for (int n = 0; n < kKoeffCount; ++n) {
    const auto k = static_cast<std::size_t>(n);
    if (!numbers.test(k) || kept.test(k)) continue;
    const double inherited = other.Get(n).InheritedValue;
    TParamKoefItem& it = Own(n);
    it.InheritedValue = inherited;
    if (!it.Changed) it.Value = it.InheritedValue;
  }
}

void THProperties::MarkAllChangedExcept(const TKoeffNumbers& numbers) {
  for (int n = 0; n < kKoeffCount; ++n)
    if (!numbers.test(static_cast<std::size_t>(n)) && !Get(n).Changed) Own(n).Changed = true;
}

void THProperties::MarkChangedFrom(const TKoeffNumbers& numbers, const THProperties& other) {
  for (int n = 0; n < kKoeffCount; ++n) {
    const auto k = static_cast<std::size_t>(n);
    if (numbers.test(k) && Get(n).Changed != other.Get(n).Changed) Own(n).Changed = other.Get(n).Changed;
  }
}

void THProperties::CopyCheckedFlags(const THProperties& other) {
  for (int n = 0; n < kKoeffCount; ++n)
    if (Get(n).Hidden != other.Get(n).Hidden) Own(n).Hidden = other.Get(n).Hidden;
}

void THProperties::ClearMarks() {
  for (int n = 0; n < kKoeffCount; ++n)
    if (!NoMarks(Get(n))) Own(n).Marks = {};
}

void THProperties::CompareWithList(const std::vector<const THProperties*>& sets) {
  for (int n = 0; n < kKoeffCount; ++n) {
    std::array<bool, 4> marks = Get(n).Marks;
    for (const THProperties* s : sets) {
      if (s == nullptr) continue;
      const TParamKoefItem& it = Get(n);
      const TParamKoefItem& o = s->Get(n);
      if (o.Value != it.Value) marks[TParamKoefItem::kMarkValueDiffers] = true;
      if (o.InheritedValue != it.InheritedValue) marks[TParamKoefItem::kMarkInheritedDiffers] = true;
      if (o.Note != it.Note) marks[TParamKoefItem::kMarkNoteDiffers] = true;
    }
    if (marks != Get(n).Marks) Own(n).Marks = marks;
  }
}

void THProperties::ApplyMarkedToList(const std::vector<THProperties*>& sets) const {
  for (int n = 0; n < kKoeffCount; ++n) {
    const TParamKoefItem& it = Get(n);
    if (!it.Marks[TParamKoefItem::kMarkApplied]) continue;
    for (THProperties* s : sets) {
      if (s == nullptr || s == this) continue;
      TParamKoefItem& o = s->Own(n);
      o.Value = it.Value;
      o.ValueText = it.ValueText;
      o.Changed = it.Changed;
      o.Note = it.Note;
      o.Hidden = it.Hidden;
    }
  }
}

std::string THProperties::CoefficientLine(int n, std::string_view numberFormat, std::string_view suffix,
                                          int language) const {
  if (!ValidNumber(n)) return {};
  const TParamKoefItem& it = Item(n);
  const std::string o = GetOriginSuffix(it);
  const std::string v = FormatFloatLocale(numberFormat, it.Value);
  const std::string c = KoeffCaption(n, language);
  if (!it.Note.empty()) {
    const bool multiLine = it.Note.find('\n', 1) != std::string::npos;
    std::string head = (multiLine || !o.empty()) ? v + std::string(suffix) + o + " - " + c : c;
    return head + ":\n" + it.Note;
  }
  if (!o.empty()) return v + std::string(suffix) + " " + o + " " + c;
  return v + std::string(suffix) + " " + c;
}

namespace {
void AppendLine(std::string& text, std::string_view prefix, const std::string& line) {
  if (!text.empty()) text += "\n";
  text += std::string(prefix) + line;
}
}  // namespace

std::string THProperties::BuildConditionsText(const TKoeffNumbers& numbers, bool all, std::string_view prefix,
                                              int language) const {
  std::string text;
  for (int n = 16; n <= 19; ++n) {
    if (!numbers.test(static_cast<std::size_t>(n))) continue;
    const TParamKoefItem& it = Item(n);
    if ((it.Changed || all) && std::fabs(it.Value - 1.0) > 0.00001 && !it.Hidden)
      AppendLine(text, prefix, CoefficientLine(n, "#,##0.0###", "", language));
  }
  return text;
}

std::string THProperties::BuildProductionConditionsText(bool all, int language, std::string_view prefix,
                                                        bool withSummer, std::string_view startText) const {
  std::string text(startText);
  TKoeffNumbers numbers;
  for (int n = 16; n <= 19; ++n) numbers.set(static_cast<std::size_t>(n));
  const std::string lines = BuildConditionsText(numbers, all, prefix, language);
  if (!lines.empty()) AppendLine(text, "", lines);
  if (withSummer) {
    if (std::fabs(Koef(53) - 1.0) > 0.00001)
      AppendLine(text, prefix, CoefficientLine(53, "#,##0.0###", "", language));
    if (std::fabs(Koef(54)) > 0.00001)
      AppendLine(text, prefix, CoefficientLine(54, "#,##0.0###", " % ", language));
  }
  return text;
}

std::string THProperties::CaptionWithNote(int n, int language) const {
  if (!ValidNumber(n)) return {};
  const TParamKoefItem& it = Item(n);
  std::string c = KoeffCaption(n, language);
  if (!it.Marks[TParamKoefItem::kMarkNoteDiffers] && !it.Note.empty()) c += "\n" + it.Note;
  return c;
}

// ---- stream form ------------------------------------------------------------

void THProperties::SaveToStream(TStream& stream) const {
  // Formed apart and written whole, so that the enclosing stream reserves
  // no header for the set's blocks, whichever way the bytes are made.
  if (base_ == nullptr) {
    WriteRun(stream);
    return;
  }
  if (own_.empty() && !normsOwn_) {
    TWriteMemo& memo = WriteMemo();
    if (memo.table != base_ || memo.norms != normsShared_ || memo.seasonFlags != seasonFlags_) {
      TMemoryStream run;
      WriteRun(run);
      memo.bytes = run.ToString();
      memo.table = base_;
      memo.norms = normsShared_;
      memo.seasonFlags = seasonFlags_;
    }
    stream.WriteBuffer(memo.bytes.data(), memo.bytes.size());
    return;
  }
  TMemoryStream run;
  WriteRun(run);
  stream.WriteBuffer(run.Memory(), static_cast<std::size_t>(run.Size()));
}

void THProperties::WriteRun(TStream& stream) const {
  TTaggedRunWriter p(stream);
  const TKoeffNorms& norms = Norms();
  for (int n = 0; n <= 147; ++n) WriteItem(p, Get(n));
  WriteInt(p, seasonFlags_);
  norms.Profit.SaveToStream(p);
  norms.Admin.SaveToStream(p);
  FlushBlock(p, stream, 1);
  WriteItem(p, Get(148));
  FlushBlock(p, stream, 2);
  for (int n = 148; n <= 152; ++n) WriteItem(p, Get(n));
  FlushBlock(p, stream, 3);
  norms.ProfitP.SaveToStream(p);
  norms.AdminP.SaveToStream(p);
  FlushBlock(p, stream, 4);
  for (int n = 153; n <= 155; ++n) {
    WriteItem(p, Get(n));
    FlushBlock(p, stream, static_cast<std::int16_t>(n - 148));
  }
  WriteTaggedEndMark(stream);
}

void THProperties::LoadFromStream(TStream& stream) {
  auto* view = typeid(stream) == typeid(TMemoryView) ? static_cast<TMemoryView*>(&stream) : nullptr;
  std::string_view run;
  if (view != nullptr) {
    run = RunAhead(*view);
    TReadMemo& memo = ReadMemo();
    if (!run.empty() && memo.table && run == memo.bytes && memo.reset == ResetTable()) {
      DropOwn();
      base_ = memo.table;
      normsOwn_.reset();
      normsShared_ = memo.norms;
      seasonFlags_ = memo.seasonFlags;
      mode_ = 1;
      view->SetPosition(view->Position() + static_cast<std::int64_t>(run.size()));
      return;
    }
  }
  const std::int64_t start = view != nullptr ? view->Position() : 0;
  ReadRun(stream);
  if (!run.empty() && own_.empty() && !normsOwn_ &&
      view->Position() - start == static_cast<std::int64_t>(run.size())) {
    TReadMemo& memo = ReadMemo();
    memo.reset = ResetTable();
    memo.table = base_;
    memo.norms = normsShared_;
    memo.seasonFlags = seasonFlags_;
    memo.bytes.assign(run);
  }
}

void THProperties::ReadRun(TStream& stream) {
  // Read into this thread's scratch set, then share what equals the sets
  // read before. The scratch is reset, except that the value texts, which
  // the run nearly always brings, are copied from the reset set only for the
  // coefficients it leaves alone.
  const TKoeffItems& reset = ResetItems();
  TReadScratch& scratch = ReadScratch();
  TKoeffItems& items = scratch.items;
  TKoeffNorms& norms = scratch.norms;
  mode_ = 1;
  seasonFlags_ = 0;
  for (std::size_t k = 0; k < items.size(); ++k) {
    TParamKoefItem& it = items[k];
    const TParamKoefItem& r = reset[k];
    it.InheritedValue = r.InheritedValue;
    it.Value = r.Value;
    it.Changed = r.Changed;
    it.Group = r.Group;
    it.Tag = r.Tag;
    it.Marks = r.Marks;
    it.Note = r.Note;
    it.OriginText = r.OriginText;
    it.Hidden = r.Hidden;
  }
  norms.Profit.Clear();
  norms.Admin.Clear();
  norms.ProfitP.Clear();
  norms.AdminP.Clear();
  TKoeffNumbers textRead;
  auto finish = [&] {
    for (std::size_t k = 0; k < items.size(); ++k)
      if (!textRead.test(k)) items[k].ValueText = reset[k].ValueText;
    AdoptRead(items, norms);
  };
  auto readItem = [&](TMemoryView& b, std::size_t n) { ReadItem(b, items[n], textRead, n); };
  // A block cut short keeps what was read from it and the reading goes on
  // with the next block, so the enclosing stream stays in step. A run whose
  // blocks themselves are broken cannot be followed: that raises EReadError.
  auto guarded = [](auto&& read) {
    try {
      read();
    } catch (const EReadError&) {
    }
  };
  auto readBlock = [&](std::int16_t tag, TMemoryView& b) {
    switch (tag) {
      case 1:
        guarded([&] {
          for (std::size_t n = 0; n <= 147; ++n) readItem(b, n);
          seasonFlags_ = ReadInt(b);
          norms.Profit.LoadFromStream(b);
          norms.Admin.LoadFromStream(b);
        });
        norms.ProfitP.Assign(norms.Profit);
        norms.AdminP.Assign(norms.Admin);
        break;
      case 2:
        guarded([&] { readItem(b, 148); });
        break;
      case 3:
        guarded([&] {
          for (std::size_t n = 148; n <= 152; ++n) readItem(b, n);
        });
        break;
      case 4:
        guarded([&] {
          norms.ProfitP.LoadFromStream(b);
          norms.AdminP.LoadFromStream(b);
        });
        break;
      case 5:
      case 6:
      case 7:
        guarded([&] { readItem(b, static_cast<std::size_t>(148 + tag)); });
        break;
      default:
        break;
    }
  };
  try {
    ReadTaggedRunView(stream, readBlock);
  } catch (...) {
    finish();
    throw;
  }
  for (std::size_t k = 0; k < items.size(); ++k)
    if (!textRead.test(k)) items[k].ValueText = reset[k].ValueText;
  if (std::fabs(items[99].Value - 1.0) <= 0.00001) {
    TParamKoefItem& t = items[99];
    const TParamKoefItem& s = items[31];
    t.InheritedValue = s.InheritedValue;
    t.Value = s.Value;
    t.Changed = s.Changed;
    t.ValueText = s.ValueText;
    t.Note = s.Note;
    t.OriginText = s.OriginText;
  }
  for (int n = 0; n < kKoeffCount; ++n) items[static_cast<std::size_t>(n)].Group = kDefs[n].Group;
  AdoptRead(items, norms);
}

void THProperties::AdoptRead(const TKoeffItems& items, const TKoeffNorms& norms) {
  TReadShare& share = ReadShare();
  DropOwn();
  int differ = 0;
  if (share.table) {
    for (int n = 0; n < kKoeffCount && differ <= kMostOwnOnRead; ++n)
      if (!SameEntry(items[static_cast<std::size_t>(n)], share.table->Items[static_cast<std::size_t>(n)]))
        ++differ;
  }
  if (!share.table || differ > kMostOwnOnRead) {
    share.table = MakeTable(items);
    base_ = share.table;
  } else {
    base_ = share.table;
    for (int n = 0; n < kKoeffCount; ++n) {
      const auto k = static_cast<std::size_t>(n);
      if (SameEntry(items[k], base_->Items[k])) continue;
      own_.push_back(std::make_unique<TParamKoefItem>(items[k]));
      ownBits_[k >> 6] |= std::uint64_t{1} << (k & 63);
    }
  }
  normsOwn_.reset();
  if (!share.norms || !SameNorms(*share.norms, norms))
    share.norms = std::make_shared<const TKoeffNorms>(norms);
  normsShared_ = share.norms;
}

// ---- XML form ---------------------------------------------------------------

void THProperties::SaveToXml(pugi::xml_node parent, bool all, int mode) const {
  pugi::xml_node e = parent.append_child("HKOEFFI");
  const TIndividualPribul& profit = Norms().Profit;
  const TIndividualPribul& admin = Norms().Admin;
  const TIndividualPribul& profitP = Norms().ProfitP;
  const TIndividualPribul& adminP = Norms().AdminP;
  if (mode >= 100) {
    profit.SaveToXml(e, "ipribul", true);
    admin.SaveToXml(e, "iadmin", true);
    profitP.SaveToXml(e, "ipribulp", true);
    adminP.SaveToXml(e, "iadminp", true);
    return;
  }
  for (int n = 0; n < kKoeffCount; ++n) {
    const TParamKoefItem& it = Get(n);
    if (!all && !it.Changed) continue;
    pugi::xml_node i = e.append_child("ITH");
    i.append_attribute("NUM") = n;
    i.append_attribute("Cur") = FloatToStrGeneral(it.Value, 15).c_str();
    if (!IsEmptyOrSpaces(it.ValueText)) i.append_attribute("Val") = ReplaceControlChars(it.ValueText).c_str();
    if (!IsEmptyOrSpaces(it.Note)) i.append_attribute("Prim") = ReplaceControlChars(it.Note).c_str();
    if (it.Changed) i.append_attribute("FlG") = "1";
  }
  if (seasonFlags_ != 0) e.append_attribute("FSeson") = seasonFlags_;
  if (mode == 0 || mode == 1) {
    profit.SaveToXml(e, "ipribul", all);
    admin.SaveToXml(e, "iadmin", all);
  }
  if (mode == 0) {
    profitP.SaveToXml(e, "ipribulp", all);
    adminP.SaveToXml(e, "iadminp", all);
  }
  if (mode == 2) {
    TIndividualPribul p = profitP;
    TIndividualPribul a = adminP;
    p.FChekIndividual = true;
    a.FChekIndividual = true;
    p.SaveToXml(e, "ipribul", all);
    a.SaveToXml(e, "iadmin", all);
  }
}

void THProperties::LoadFromXml(const pugi::xml_node& parent, bool keepPercents, int mode) {
  const pugi::xml_node e = parent.child("HKOEFFI");
  if (!e) return;
  auto readNorms = [&]() {
    TKoeffNorms& norms = OwnNorms();
    TIndividualPribul& profit = norms.Profit;
    TIndividualPribul& admin = norms.Admin;
    TIndividualPribul& profitP = norms.ProfitP;
    TIndividualPribul& adminP = norms.AdminP;
    profit.LoadFromXml(e, "ipribul");
    admin.LoadFromXml(e, "iadmin");
    if (e.child("ipribulp")) {
      profitP.LoadFromXml(e, "ipribulp");
    } else {
      profitP.LoadFromXml(e, "ipribul");
      MakeCommissioningNorm(profitP);
    }
    if (e.child("iadminp")) {
      adminP.LoadFromXml(e, "iadminp");
    } else {
      adminP.LoadFromXml(e, "iadmin");
      MakeCommissioningNorm(adminP);
    }
  };
  if (mode > 99) {
    readNorms();
    return;
  }
  for (pugi::xml_node i = e.child("ITH"); i; i = i.next_sibling("ITH")) {
    int n = -1;
    if (!ParseInt(i.attribute("NUM").value(), n) || !ValidNumber(n)) continue;
    TParamKoefItem& it = Own(n);
    const pugi::xml_attribute cur = i.attribute("Cur");
    it.Value = cur ? TextToFloat(cur.value()) : 0.0;
    it.ValueText = i.attribute("Val").value();
    it.Note = i.attribute("Prim").value();
    it.Changed = std::string_view(i.attribute("FlG").value()) == "1";
  }
  if (!keepPercents || std::fabs(Get(31).Value - 38.52) <= 0.001) {
    ResetItemTo(Own(31), 31);
    ResetItemTo(Own(99), 99);
    if (std::fabs(Get(32).Value) > 0.001) {
      ResetItemTo(Own(32), 32);
      ResetItemTo(Own(91), 91);
    }
    if (std::fabs(Get(93).Value) > 0.001) ResetItemTo(Own(93), 93);
    TParamKoefItem& k92 = Own(92);
    k92.InheritedValue = 1.0;
    k92.Value = 1.0;
    k92.ValueText = "1.0";
    k92.Changed = false;
    k92.Note.clear();
  }
  seasonFlags_ = e.attribute("FSeson").as_int(0);
  readNorms();
}

std::string THProperties::ToXmlText(bool all, int mode) const {
  pugi::xml_document doc;
  SaveToXml(doc.append_child("U803"), all, mode);
  return Base64Encode(SaveXmlToBytes(doc, TXmlEncoding::kWindows1251, false), false);
}

}  // namespace orven
