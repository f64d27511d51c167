// Correction, price and volume texts of rate items.

#include "model/rascenka/rascenka_texts.h"

#include "core/errors.h"
#include "core/expr/evaluate_formula.h"
#include "core/number/number_format.h"
#include "core/text/chars.h"
#include "core/text/text_util.h"
#include "model/rascenka/applicable_coefficients.h"
#include "model/records/calck_material.h"

namespace orven {

namespace {

constexpr int kNumberCount = 156;

bool IsExcludedFromList(int n) { return n == 141 || n == 142 || n == 147 || n == 154 || n == 155; }

bool IsNeutral(int n, double value) {
  const TKoeffPercents& p = ProgramKoeffPercents();
  return IsKoeffAtDefault(n, false, p.P3, p.P2, p.P1, value);
}

std::string Num(double value) { return FormatFloatLocale("#0.00####", value); }

bool IsMaterialKind(const TKvRascenka& item) {
  return item.TipRasc == kRascMaterial || item.TipRasc == kRascEquipment;
}

std::string PriceLabel(int language) { return language == 1 ? "Ціна = " : "Цена = "; }

// Primechanie trimmed, every "&" section removed (to the next "&" inclusive,
// or to the end).
std::string NoteText(const TKvRascenka& item) {
  const std::string note = TrimText(item.Primechanie);
  std::string out;
  std::size_t pos = 0;
  while (pos < note.size()) {
    const std::size_t amp = note.find('&', pos);
    if (amp == std::string::npos) {
      out += note.substr(pos);
      break;
    }
    out += note.substr(pos, amp - pos);
    const std::size_t close = note.find('&', amp + 1);
    if (close == std::string::npos) break;
    pos = close + 1;
  }
  return out;
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  std::size_t pos = 0;
  while ((pos = text.find(from, pos)) != std::string::npos) {
    text.replace(pos, from.size(), to);
    pos += to.size();
  }
  return text;
}

// The justifications of the corrections after a blank, trimmed.
std::string Justifications(const TKvRascenka& item) {
  std::string names = " ";
  if (item.Corrections) names += item.Corrections->ResOb;
  return TrimText(names);
}

void AppendReturnMark(const TKvRascenka& item, int language, std::string& out) {
  if (ShowsReturnedMaterial(item)) out += language == 1 ? "#(повернення матеріалу)" : "#(возврат материала)";
}

std::string CoefficientList(TKvRascenka& item, const TCorrectionsTextQuery& q, bool plain) {
  TItemCoeffQuery cq;
  cq.regime = 0;
  cq.with147 = true;
  cq.dropX = q.dropX;
  cq.overheadMethod = q.overheadMethod;
  const TKoeffSet160 set = GetApplicableCoefficients(item, cq);
  if (set.none()) return {};
  std::string list;
  for (int i = 0; i < kNumberCount; ++i) {
    if (!set.test(static_cast<std::size_t>(i)) || IsExcludedFromList(i)) continue;
    const TParamKoefItem& k = item.Coefficients.Item(i);
    const bool byNorm = !IsNeutral(i, k.InheritedValue) || i == 42 || i == 145;
    const bool listed = (!plain && k.Group == 3) ? k.Changed : byNorm;
    if (!listed) continue;
    item.AuxBool1 = true;
    std::string v;
    if (!item.AuxObject) {
      v = k.ValueText;
      if (IsEmptyOrSpaces(v) && !k.Changed) v = GetKoeffNoteText(k);
      int count = 0;
      if (IsEmptyOrSpaces(v)) {
        if (!IsNeutral(i, k.InheritedValue) && !k.Changed) {
          v = Num(k.InheritedValue);
          count = 1;
        }
      } else {
        double ignored = 0;
        std::string error;
        // The count of a text that does not parse is 0, as the formula
        // helper gives it.
        EvaluateFormulaWithParams(v, ignored, count, error);
      }
      std::string c;
      int n = 0;
      if (item.Corrections && item.Corrections->Count() > 0) {
        double value = 1.0;
        n = item.Corrections->GetCoefficient(i, value, c);
        if (n <= 0) c.clear();
      }
      if (count >= 2) {
        if (!c.empty()) v = "(" + v + ")" + "*" + c;
        v = Num(k.Value) + " =" + v;
      } else if (count == 1) {
        if (!c.empty()) v = Num(k.Value) + " =" + v + "*" + c;
      } else if (n > (plain ? 1 : 0) && !c.empty()) {
        v = c;
      }
    }
    if (IsEmptyOrSpaces(v)) continue;
    if (!list.empty()) list += "; ";
    list += "K" + std::to_string(i) + "=" + v;
  }
  return list;
}

std::string CorrectionsText(TKvRascenka& item, const TCorrectionsTextQuery& q, bool plain) {
  std::string result;
  item.AuxBool1 = false;
  if (item.IsActive() && !item.AuxObject) {
    std::string names = Justifications(item);
    if (!IsEmptyOrSpaces(names)) {
      if (!plain) names = RemoveKoeffAssignments(names);
      result = TrimText(names).starts_with('#') ? names : "#" + names;
    }
    const std::string list = CoefficientList(item, q, plain);
    if (!list.empty()) result += "#" + list;
  }
  AppendReturnMark(item, q.language, result);
  if (q.withRecalculationMark && (item.ChangeMarks & kMarkIndividualNorm) != 0) result = "(И)" + result;
  return result;
}

// Names and note: steps 1 and 2 of the price and formula texts.
std::string NamesAndNote(const TKvRascenka& item) {
  std::string text = item.Corrections ? item.Corrections->ResName : std::string();
  if (!IsEmptyOrSpaces(item.Primechanie)) text += " " + NoteText(item);
  return text;
}

std::string CorrectionFormula(const TKvRascenka& item, int language, bool withMaterial) {
  std::string text = NamesAndNote(item);
  if (item.VidZatrat == 2 && !item.ObosnovPrice.empty()) {
    if (IsEmptyOrSpaces(text))
      text = item.ObosnovPrice;
    else
      text += "\n" + Replace(item.ObosnovPrice, "#", "\n");
  }
  if (withMaterial && IsMaterialKind(item)) {
    if (const auto calc = ReadMaterialCalc(item)) {
      if (!calc->ExplicitPriceText.empty())
        text += "\n" + PriceLabel(language) + calc->ExplicitPriceText;
      else if (calc->HasRefPrice && HasOperatorChar(calc->RefPriceText))
        text += "#" + PriceLabel(language) + calc->RefPriceText;
    }
  }
  if (IsEmptyOrSpaces(text)) return {};
  return "\n" + Replace(TrimText(text), "#", "\n");
}

}  // namespace

bool ShowsReturnedMaterial(const TKvRascenka& item) {
  return item.TipRasc == kRascMaterial && ((item.FVozvratMateriala & 1) != 0 || item.ShownAsReturnedMaterial);
}

std::string RemoveKoeffAssignments(std::string_view text) {
  TChars s = ToChars(text);
  const auto isK = [](char32_t c) {
    return c == U'K' || c == U'k' || c == CharFromCodePoint(0x41A) || c == CharFromCodePoint(0x43A);
  };
  std::size_t i = 0;
  while (i < s.size()) {
    if (!isK(s[i])) {
      ++i;
      continue;
    }
    std::size_t j = i + 1;
    while (j < s.size() && s[j] == U' ') ++j;
    if (j < s.size() && s[j] == U'=') {
      ++j;
      while (j < s.size() && s[j] == U' ') ++j;
      while (j < s.size() && (IsDigitChar(s[j]) || s[j] == U',' || s[j] == U'.')) ++j;
      s.erase(i, j - i);
    } else {
      i = j + 1;
    }
  }
  TChars out;
  for (std::size_t p = 0; p < s.size(); ++p) {
    if (s[p] == U' ' && p + 1 < s.size() && s[p + 1] == U' ') {
      out += U' ';
      ++p;
    } else {
      out += s[p];
    }
  }
  return TrimText(FromChars(out));
}

std::string GetCorrectionsText(TKvRascenka& item, const TCorrectionsTextQuery& query) {
  return CorrectionsText(item, query, false);
}

std::string GetCorrectionsTextPlain(TKvRascenka& item, const TCorrectionsTextQuery& query) {
  return CorrectionsText(item, query, true);
}

std::string GetCorrectionNamesText(const TKvRascenka& item, int language) {
  std::string result;
  if (item.IsActive()) {
    const std::string names = Justifications(item);
    if (!IsEmptyOrSpaces(names)) result = TrimText(names).starts_with('#') ? names : "#" + names;
  }
  AppendReturnMark(item, language, result);
  return result;
}

std::string GetPriceFormulaText(const TKvRascenka& item, int language) {
  std::string text = NamesAndNote(item);
  if (IsMaterialKind(item)) {
    if (const auto calc = ReadMaterialCalc(item)) {
      std::string part;
      if (!calc->ExplicitPriceText.empty())
        part = PriceLabel(language) + calc->ExplicitPriceText;
      else if (calc->HasRefPrice && HasOperatorChar(calc->RefPriceText))
        part = PriceLabel(language) + calc->RefPriceText;
      if (!part.empty()) text += IsEmptyOrSpaces(text) ? part : "#" + part;
    }
  }
  return text;
}

std::string GetCorrectionFormulaText(const TKvRascenka& item, int language) {
  return CorrectionFormula(item, language, true);
}

std::string GetCorrectionFormulaTextShort(const TKvRascenka& item) {
  return CorrectionFormula(item, 0, false);
}

namespace {

std::string MaterialPrice(const TKvRascenka& item, bool withLabel, int language) {
  if (!IsMaterialKind(item)) return {};
  const auto calc = ReadMaterialCalc(item);
  if (!calc) return {};
  const std::string label = withLabel ? PriceLabel(language) : std::string();
  if (!calc->ExplicitPriceText.empty()) return label + calc->ExplicitPriceText;
  if (calc->HasRefPrice)
    return HasOperatorChar(calc->RefPriceText) ? label + calc->RefPriceText : std::string();
  if (!HasOperatorChar(calc->PriceStr)) return {};
  const std::string tr = FormatFloatLocale("#0.00##", item.Price[tprTr]);
  const std::string zag = FormatFloatLocale("#0.00##", item.Price[tprZag]);
  if (withLabel) return label + "(" + calc->PriceStr + ") + " + tr + " + " + zag;
  return "(" + calc->PriceStr + ")+" + tr + "+" + zag;
}

}  // namespace

std::string GetMaterialPriceText(const TKvRascenka& item, int language) {
  return MaterialPrice(item, true, language);
}

std::string GetMaterialPriceFormula(const TKvRascenka& item) { return MaterialPrice(item, false, 0); }

std::string GetVolumeFormulaText(const TKvRascenka& item, bool performed, int captionIndex) {
  const std::string& text = performed ? item.VipT : item.VolumeT;
  if (text.empty()) return {};
  static constexpr std::string_view kCaptions[5] = {"Объём = ", "Обсяг = ", "", "в т. ч. выполненных работ ",
                                                    "в т. ч. виконаних робіт "};
  const std::string_view caption =
      captionIndex >= 0 && captionIndex < 5 ? kCaptions[captionIndex] : std::string_view();
  return "\n" + std::string(caption) + text;
}

std::optional<TCalckMaterial> ReadMaterialCalc(const TKvRascenka& item) {
  if (!item.MaterialCalc) return std::nullopt;
  TCalckMaterial calc;
  TMemoryStream stream(*item.MaterialCalc);
  try {
    calc.LoadFromStream(stream);
  } catch (const EReadError&) {
    // A damaged stored calculation shows no price text and no panel rather
    // than stopping the grid; the stored bytes stay as they are for the
    // item's writer.
    return std::nullopt;
  }
  return calc;
}

}  // namespace orven
