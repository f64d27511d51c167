// State marks, volume scaling, coefficients through a subtree and the
// applicable coefficients of sections; the search test of rate items.

#include "model/section/section_state.h"

#include <cmath>

#include "core/expr/evaluate_formula.h"
#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/section/section_services.h"
#include "platform/text/cp1251.h"

namespace orven {

namespace {

template <typename ItemFn, typename SectionFn>
void Walk(TCollectionRasc& section, const ItemFn& onItem, const SectionFn& onSection, int depth = 0) {
  // Readers cap nesting at kMaxSectionDepth; a tree built in memory deeper
  // than any stored one is walked no further.
  if (depth > kMaxSectionDepth * 4) return;
  for (const auto& e : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      onItem(**item);
    } else {
      TCollectionRasc& nested = *std::get<std::unique_ptr<TCollectionRasc>>(e);
      onSection(nested);
      Walk(nested, onItem, onSection, depth + 1);
    }
  }
}

bool IsEquipmentItem(const TKvRascenka& item) {
  return item.TipRasc == kRascEquipment || item.VidZatrat == 4 || item.VidZatrat == 7 || item.VidZatrat == 8;
}

// Resource statuses that count as in force.
bool ResourceInForce(const TKvResursFull& r) {
  return r.ChangeType == 0 || (r.ChangeType >= 5 && r.ChangeType <= 7);
}

}  // namespace

void SetIncludedUpwards(TCollectionRasc& section, bool on) {
  if (!on) {
    section.State |= kSectionExcluded;
    return;
  }
  TCollectionRasc* s = &section;
  for (int guard = 0; s != nullptr && guard <= kMaxSectionDepth * 4; ++guard) {
    s->State &= ~kSectionExcluded;
    auto* const* owner = std::get_if<TCollectionRasc*>(&s->Owner);
    s = owner != nullptr ? *owner : nullptr;
  }
}

void ScaleVolumes(TCollectionRasc& section, bool keepAsFormula, double factor) {
  const std::string f = FormatFloatPoint("#0.0######", factor);
  Walk(
      section,
      [&](TKvRascenka& item) {
        if (keepAsFormula) {
          if (IsEmptyOrSpaces(item.VolumeT))
            item.VolumeT = FormatFloatPoint("#0.0######", item.VolumeUser) + " * " + f;
          else
            item.VolumeT = "(" + item.VolumeT + ")*" + f;
          return;
        }
        double d = item.VolumeUser;
        if (!IsEmptyOrSpaces(item.VolumeT)) {
          Parametr variables;
          variables.SetValue("V", 1.0);
          double value = 0;
          bool plain = false;
          std::string error;
          if (EvaluateFormula(item.VolumeT, variables, value, error, plain)) d = value;
        }
        item.VolumeUser = RoundToDecimals(9, d * factor);
        item.VolumeT.clear();
      },
      [](TCollectionRasc&) {});
}

void SetPerformedShare(TCollectionRasc& section, double factor) {
  Walk(
      section,
      [&](TKvRascenka& item) {
        if (IsEquipmentItem(item)) return;
        item.VipUser = RoundToDecimals(9, factor * item.VolumeUser);
        item.VipT.clear();
      },
      [&](TCollectionRasc& nested) { nested.VipUser = RoundToDecimals(9, factor * nested.VolumeUser); });
}

bool SetCoefficientOnSet(THProperties& set, const TCoefficientSetting& s) {
  if (s.number < 0 || s.number >= kKoeffCount) return false;
  const std::string text = s.inForce ? s.valueText : std::string();
  const bool was =
      set.SetCoefficient(s.number, text, {.hidden = s.option != 0, .changed = s.inForce}, s.value);
  if (!s.inForce) {
    set.Item(s.number).InheritedValue = s.value;
    if (s.number == 31) set.Item(99).InheritedValue = s.value;
  }
  return was;
}

bool SetCoefficientInTree(TCollectionRasc& section, const TCoefficientSetting& setting) {
  bool was = SetCoefficientOnSet(section.Coefficients, setting);
  TCoefficientSetting below = setting;
  below.inForce = false;
  Walk(
      section, [&](TKvRascenka& item) { was = SetCoefficientOnSet(item.Coefficients, below) || was; },
      [&](TCollectionRasc& nested) { was = SetCoefficientOnSet(nested.Coefficients, below) || was; });
  return was;
}

bool HasGeneralContractorSupply(const TCollectionRasc& section) {
  if (!section.IsActive()) return false;
  for (const auto& e : section.Entries()) {
    if (const auto* p = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      const TKvRascenka& item = **p;
      if (item.IsGeneralContractorSupply()) return true;
      for (const auto& r : item.Resources())
        if (ResourceInForce(*r) && r->IsGeneralContractorSupply()) return true;
    } else if (HasGeneralContractorSupply(*std::get<std::unique_ptr<TCollectionRasc>>(e))) {
      return true;
    }
  }
  return false;
}

TKoeffSet160 GetApplicableCoefficients(const TCollectionRasc& section, const TSectionCoeffQuery& q) {
  TKoeffSet160 set;
  if (section.Grouping != nullptr) {
    set.set(147);
    return set;
  }
  if (section.AuxFlag != 0) {
    set = koeffsets::G();
  } else {
    set = koeffsets::Bsec();
    set.set(148);
    if (q.with147) set.set(147);
    if (section.Coefficients.HasSecondKindOn()) set |= koeffsets::Kind2();
    if (section.Coefficients.HasFirstKindOn()) set |= koeffsets::Kind1();
  }
  AddRegimeExtras(set, section.Coefficients, q.regime, false);
  set &= ~koeffsets::X();
  ApplyProjectMode(set, q.overheadMethod);
  return set;
}

namespace {

// Letters and digits of windows-1251: Latin, Cyrillic (А-я, Ё ё, Є є, Ї ї,
// І і, Ґ ґ), digits. The texts compared are upper-cased, lower ones are
// listed for completeness.
bool IsLetterOrDigit(unsigned char b) {
  return (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || b >= 0xC0 ||
         b == 0xA8 || b == 0xB8 || b == 0xAA || b == 0xBA || b == 0xAF || b == 0xBF || b == 0xB2 ||
         b == 0xB3 || b == 0xA5 || b == 0xB4;
}

bool Occurs(const std::string& name, const std::string& text, bool wholeWords) {
  if (text.empty()) return false;
  for (std::size_t pos = name.find(text); pos != std::string::npos; pos = name.find(text, pos + 1)) {
    if (!wholeWords) return true;
    const std::size_t end = pos + text.size();
    const bool before = pos == 0 || !IsLetterOrDigit(static_cast<unsigned char>(name[pos - 1]));
    const bool after = end >= name.size() || !IsLetterOrDigit(static_cast<unsigned char>(name[end]));
    if (before && after) return true;
  }
  return false;
}

bool NameMatches(std::string_view name, const TItemSearch& search) {
  // Compared on windows-1251 bytes, so a Cyrillic letter is one byte.
  const std::string upper = Utf8ToCp1251(AnsiUpperCase(name));
  bool result = false;
  for (const std::string& t : search.texts) {
    result = Occurs(upper, Utf8ToCp1251(AnsiUpperCase(t)), search.wholeWords);
    if (search.allTexts ? !result : result) break;
  }
  return result;
}

bool CodeMatches(std::string_view text, std::string_view code, bool exact) {
  if (const TCodeMatcher match = SectionServices().CodeMatcher) return match(text, code, exact);
  const std::string t = AnsiUpperCase(TrimText(text));
  const std::string c = AnsiUpperCase(TrimText(code));
  return exact ? t == c : c.find(t) != std::string::npos;
}

}  // namespace

bool MatchesSearch(const TKvRascenka& item, const TItemSearch& search, std::string& foundCode) {
  foundCode.clear();
  if (!item.IsActive() && !search.includeInactive) return false;
  const auto counts = [&](const TKvResursFull& r) { return search.includeInactive || r.ChangeType == 0; };
  if (search.mode == 0) {
    if (search.texts.empty()) return false;
    const std::string& text = search.texts.front();
    const std::string shown = item.DisplayCode.empty() ? item.Obosnov : item.DisplayCode;
    if (CodeMatches(text, shown, search.wholeWords)) return true;
    for (const auto& r : item.Resources()) {
      if (!counts(*r) || !CodeMatches(text, r->Obosnov.view(), search.wholeWords)) continue;
      foundCode = std::string(r->Obosnov.view());
      return true;
    }
    return false;
  }
  if (search.mode != 1) return false;
  if (NameMatches(item.Name, search)) return true;
  for (const auto& r : item.Resources()) {
    if (!counts(*r) || !NameMatches(r->Name.view(), search)) continue;
    foundCode = std::string(r->Obosnov.view());
    return true;
  }
  return false;
}

}  // namespace orven
