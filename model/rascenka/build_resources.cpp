// Resources and coefficients of a rate item rebuilt from its corrections.

#include "model/rascenka/build_resources.h"

#include <bitset>

#include "core/errors.h"
#include "core/expr/evaluate_formula.h"
#include "core/number/number_text.h"
#include "core/number/rounding.h"
#include "core/text/chars.h"
#include "core/text/text_util.h"
#include "core/text/ui_text.h"
#include "model/rascenka/rascenka_state.h"
#include "model/rascenka/rate_code_services.h"

namespace orven {

namespace {

std::unique_ptr<TKvResursFull> CopyResource(const TKvResursFull& source) {
  auto r = std::make_unique<TKvResursFull>(source);
  r->AssignPrices(source, {.keepChange = false, .withBuildUp = true});
  r->Obosnov = source.Obosnov;
  r->Norma = source.Norma;
  return r;
}

double Value(std::string_view text) { return TextToFloat(TrimText(text)); }

void ApplyOperation(TKvRascenka& item, const TChars& op, const TCurParam* parameters) {
  if (op.empty()) return;
  const char32_t letter = op[0];
  const TChars rest = op.substr(1);
  const auto is = [&](std::initializer_list<char32_t> cps) {
    for (char32_t cp : cps)
      if (letter == CharFromCodePoint(cp)) return true;
    return false;
  };
  if (is({0x423, 0x443})) {  // У у
    const std::string code = TrimText(FromChars(rest));
    if (code == "ALL") {
      item.FreeResources();
      return;
    }
    if (TKvResursFull* r = item.FindResourceByCode(FormatCorrectionCode(code))) r->ChangeType = 1;
    return;
  }
  const std::size_t dot = rest.find(U'.');
  if (dot == TChars::npos) return;
  const std::string first = FormatCorrectionCode(TrimText(FromChars(rest.substr(0, dot))));
  const std::string second = FromChars(rest.substr(dot + 1));
  if (letter == U'+' || letter == U'-' || is({'X', 'x', 0x425, 0x445})) {
    TKvResursFull* r = item.FindResourceByCode(first);
    if (r == nullptr) return;
    const double v = Value(second);
    const double n = letter == U'+' ? r->Norma + v : letter == U'-' ? r->Norma - v : r->Norma * v;
    r->Norma = RoundToDecimals(9, n);
  } else if (is({0x414, 0x434})) {  // Д д
    const double quantity = Value(second);
    if (RoundToDecimals(9, quantity) == 0 || item.FindResourceByCode(first) != nullptr) return;
    if (auto r = MakeResourceFromBase(first, parameters)) {
      r->Norma = quantity;
      r->CustomerVolume = 0;
      item.AddResource(std::move(r), false);
    }
  } else if (is({0x417, 0x437})) {  // З з
    TKvResursFull* old = item.FindResourceByCode(first);
    if (old == nullptr) return;
    old->ChangeType = 2;
    if (auto r = MakeResourceFromBase(FormatCorrectionCode(TrimText(second)), parameters)) {
      r->Norma = old->Norma;
      r->CustomerVolume = old->CustomerVolume;
      item.AddResource(std::move(r), false);
    }
  }
}

void ApplyResourceText(TKvRascenka& item, std::string_view text, const TCurParam* parameters) {
  TChars chars = ToChars(text);
  if (chars.empty() || chars.back() != U'/') chars += U'/';
  std::size_t start = 0;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    if (chars[i] != U'/') continue;
    ApplyOperation(item, chars.substr(start, i - start), parameters);
    start = i + 1;
  }
}

double TextValue(const TParamKoefItem& k) {
  double value = 0;
  std::string error;
  if (!EvaluateFormula(k.ValueText, value, error))
    throw EInvalid(std::string(UiChoice("Ошибка в формуле коэффициента", "Помилка у формулі коефіцієнта")) +
                   ": " + k.ValueText);
  return value;
}

class TCoefficientApplier {
 public:
  TCoefficientApplier(THProperties& set, bool roundTo4) : set_(set), roundTo4_(roundTo4) {}

  void Apply(int n, double v) {
    if (n < 0 || n >= kKoeffCount || marked_.test(static_cast<std::size_t>(n))) return;
    marked_.set(static_cast<std::size_t>(n));
    TParamKoefItem& k = set_.Item(n);
    if (n == 36 || n == 37 || n == 38) {
      k.Value = RoundToDecimals(4, v);
      return;
    }
    const double base = IsEmptyOrSpaces(k.ValueText) ? k.Value : TextValue(k);
    k.Value = RoundToDecimals(n == 147 ? 9 : roundTo4_ ? 4 : 6, base * v);
  }

 private:
  THProperties& set_;
  bool roundTo4_;
  std::bitset<kKoeffCount> marked_;
};

void ApplyCoefficients(TKvRascenka& item, const TBuildResourcesParams& params) {
  THProperties& set = item.Coefficients;
  for (int n = 0; n < kKoeffCount; ++n) {
    TParamKoefItem& k = set.Item(n);
    k.Value = IsEmptyOrSpaces(k.ValueText) ? k.InheritedValue : RoundToDecimals(6, TextValue(k));
    if (!params.keepInForceFlags) k.Changed = k.Value != k.InheritedValue;
  }
  const auto& entries = item.Corrections->Factors();
  bool has5 = false;
  for (const auto& e : entries) has5 = has5 || e.Number == 5;
  const auto numberOf = [](const _TItemKoeffC& e) { return e.Number < 0 ? 2 : e.Number; };
  TCoefficientApplier applier(set, params.roundTo4);
  for (const auto& e : entries) {
    const int n = numberOf(e);
    if (n == 4 && has5 && item.VidZatrat != 6) continue;
    applier.Apply(n, e.Value);
  }
  static constexpr int kAfter2[] = {3, 47, 48, 49, 50, 51, 52, 29, 61, 85, 100, 101, 102, 103};
  static constexpr int kAfter8[] = {9, 11, 12, 13, 39, 40, 41, 30, 62, 84};
  for (const auto& e : entries) {
    const int n = numberOf(e);
    if (n == 2)
      for (int m : kAfter2) applier.Apply(m, e.Value);
    if (n == 8)
      for (int m : kAfter8) applier.Apply(m, e.Value);
  }
}

}  // namespace

std::string FormatCorrectionCode(std::string_view text) {
  std::string code = FormatRateCodeForm(NormalizeRateCode(text));
  const TChars chars = ToChars(code);
  if (chars.size() > 1 && IsDigitChar(chars[0]) && !IsStandardResourceCode(code))
    code = (chars[0] == U'2' ? "СН" : "С") + code;
  return code;
}

void BuildResources(TKvRascenka& item, const TBuildResourcesParams& params) {
  if (!item.IsActive() || !item.Corrections) return;
  // Every coefficient text is checked before anything changes: a text that
  // does not evaluate leaves the item as it was, not half rebuilt.
  if (params.applyCoefficients) {
    for (int n = 0; n < kKoeffCount; ++n) {
      const TParamKoefItem& k = item.Coefficients.Item(n);
      if (!IsEmptyOrSpaces(k.ValueText)) (void)TextValue(k);
    }
  }
  if (params.rebuildResources) {
    if (!item.ExtraResources.empty()) {
      item.FreeResources();
      for (const auto& r : item.ExtraResources) item.AddResource(CopyResource(*r), false);
      item.ExtraResources.clear();
    }
    if (item.Corrections->HasResourceLists()) {
      for (const auto& r : item.Resources()) item.ExtraResources.push_back(CopyResource(*r));
      for (int i = 0; i < item.Corrections->Count(); ++i)
        ApplyResourceText(item, item.Corrections->Item(i)->PoprRes, params.parameters);
    }
  }
  if (params.applyCoefficients) ApplyCoefficients(item, params);
}

double GetResourceFactor(const TKvRascenka& item, const TKvResursFull& resource) {
  if (!item.IsActive() || item.TipRasc != kRascNorm) return 1.0;
  const THProperties& h = item.Coefficients;
  const auto [c, e, d] = GetKindFactors(item);
  switch (resource.TipR) {
    case 1:
      return h.Koef(0) * h.Koef(1) * h.Koef(6);
    case 2:
    case 3:
    case 5:
      return h.Koef(0) * h.Koef(1) * h.Koef(5) * c * d;
    case 12: {
      const auto& fn = RateCodeServices().LabourFactor;
      return fn ? fn(item, resource, c * e) : c * e;
    }
    default:
      return 1.0;
  }
}

}  // namespace orven
