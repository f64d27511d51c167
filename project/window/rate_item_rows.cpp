#include "project/window/rate_item_rows.h"

#include <algorithm>
#include <variant>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "model/rascenka/kv_rascenka.h"
#include "model/rascenka/rascenka_services.h"
#include "model/rascenka/rascenka_texts.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"
#include "platform/text/cp1251.h"
#include "platform/text/format_float.h"

namespace orven {

namespace {

// Every number of the tree shows with a decimal comma and blanks between
// thousands, as the money columns do; the volume editor reads both back.
constexpr std::string_view kDecimalSeparator = ",";
constexpr std::string_view kThousandSeparator = " ";

std::string NumberText(std::string_view mask, double v) {
  return FormatFloat(mask, v, kDecimalSeparator, kThousandSeparator);
}

// Item volumes keep one decimal at least; section volumes show no zero.
std::string VolumeText(double v) { return NumberText("#,##0.0########", v); }
std::string SectionVolumeText(double v) { return NumberText("#,##0.########;-#,##0.########; ", v); }

std::string ItemNameText(const TKvRascenka& item, int language) {
  return item.Name + GetCorrectionFormulaText(item, language);
}

// "#,##0" with the digits after a decimal comma, a zero as nothing.
std::string MoneyText(double v, int digits) {
  std::string mask = "#,##0";
  if (digits > 0) mask += "." + std::string(static_cast<std::size_t>(std::min(digits, 10)), '0');
  return NumberText(mask + ";-" + mask + "; ", v);
}

int UnitMultiplier(const std::string& unit, bool leadToUnit) { return leadToUnit ? LeadingNumber(unit) : 0; }

}  // namespace

double ShownVolume(double stored, const std::string& unit, bool leadToUnit) {
  const int m = UnitMultiplier(unit, leadToUnit);
  return m == 0 ? stored : RoundToDecimals(9, stored * m);
}

double StoredVolume(double typed, const std::string& unit, bool leadToUnit) {
  const int m = UnitMultiplier(unit, leadToUnit);
  return m == 0 ? typed : RoundToDecimals(9, typed / m);
}

bool RateItemPassesFilter(const std::array<std::string, 5>& texts, bool deleted,
                          const TRateItemFilter& filter) {
  if (deleted && !filter.ShowDeleted) return false;
  if (filter.Words.empty()) return true;
  std::array<std::string, 5> upper;
  for (std::size_t i = 0; i < texts.size(); ++i) upper[i] = AnsiUpperCase(texts[i]);
  return std::all_of(filter.Words.begin(), filter.Words.end(), [&](const std::string& word) {
    return std::any_of(upper.begin(), upper.end(),
                       [&](const std::string& text) { return text.find(word) != std::string::npos; });
  });
}

std::array<std::string, 5> SectionFilterTexts(const TCollectionRasc& section) {
  // The fragment's name belongs to the standard fragments, not read here yet.
  return {section.mName, section.PrintNum, SectionVolumeText(section.VolumeUser), std::string(),
          std::string()};
}

std::array<std::string, 5> RateItemFilterTexts(const TKvRascenka& item, int language) {
  return {ItemNameText(item, language), std::to_string(item.Num),
          VolumeText(item.VolumeUser) + " " + VolumeText(item.VipUser), item.PopravkaOB,
          RascenkaServices().DisplayCode(item)};
}

void BuildRateItemRows(TCollectionRasc& section, const TRateItemFilter& filter, std::int32_t refocusId,
                       std::vector<TRateItemRow>& rows, TRateItemFocus& focus) {
  for (int i = 0; i < section.Count(); ++i) {
    if (TCollectionRasc* nested = section.SectionAt(i)) {
      const bool passes = RateItemPassesFilter(SectionFilterTexts(*nested), nested->IsDeleted(), filter);
      TRateItemRow row;
      row.Section = nested;
      // A deleted section hides what it holds unless deleted lines show.
      if (!nested->IsDeleted() || filter.ShowDeleted)
        BuildRateItemRows(*nested, filter, refocusId, row.Children, focus);
      if (!passes && row.Children.empty()) continue;
      row.Expanded = nested->Expanded || !filter.Words.empty();
      if (refocusId != 0 && nested->FUnicode == refocusId) focus = {nested, nullptr};
      rows.push_back(std::move(row));
    } else if (TKvRascenka* item = section.ItemAt(i)) {
      if (!RateItemPassesFilter(RateItemFilterTexts(*item, filter.Language), item->IsDeleted(), filter))
        continue;
      TRateItemRow row;
      row.Item = item;
      if (refocusId != 0 && item->FUnicode == refocusId) focus = {nullptr, item};
      rows.push_back(std::move(row));
    }
  }
}

std::string RateItemCellText(const TRateItemRow& row, int column, const TRateItemFilter& filter) {
  if (row.Section) {
    const TCollectionRasc& s = *row.Section;
    switch (column) {
      case kRascColNumber:
        return s.PrintNum;
      case kRascColName:
        return s.mName;
      case kRascColUnit:
        return s.mSize;
      case kRascColVolume:
        return SectionVolumeText(s.VolumeUser);
      default:
        return {};
    }
  }
  if (!row.Item) return {};
  const TKvRascenka& item = *row.Item;
  switch (column) {
    case kRascColNumber:
      return item.Num == 0 ? std::string() : std::to_string(item.Num);
    case kRascColCode:
      return RascenkaServices().DisplayCode(item);
    case kRascColName:
      return ItemNameText(item, filter.Language);
    case kRascColUnit:
      return item.Size;
    case kRascColVolume:
      return VolumeText(ShownVolume(item.VolumeUser, item.Size, filter.LeadToUnit));
    case kRascColPerformed:
      return VolumeText(ShownVolume(item.VipUser, item.Size, filter.LeadToUnit));
    case kRascColUnitCost:
      return MoneyText(item.UnitCost[costrow::Direct], filter.UnitCostDigits);
    case kRascColDirectCosts:
      return MoneyText(item.Vsego[costrow::Direct], 2);
    default:
      return {};
  }
}

std::string RateItemColumnCaption(int column, const TRateItemCaptionContext& context) {
  const bool ukrainian = context.interfaceLanguage != 0;
  switch (column) {
    case kRascColNumber:
      return "№";
    case kRascColCode:
      return T("Шифр");
    case kRascColName:
      return T("Наименование");
    case kRascColUnit:
      return T("Ед. Изм.");
    case kRascColVolume:
      if (!context.act) return T("Объём");
      if (context.contractType == 200) return T("Объём") + "\n" + (ukrainian ? "виконано" : "выполнено");
      return T("Объём") + "\n" + T("остаток");
    case kRascColVolumeWithK:
      return T("Объём по КЛ");
    case kRascColPerformed:
      return context.act && context.contractType == 200 ? T("Списано") : T("Выполнено");
    case kRascColUnitCost:
      return T("Всего") + "\n " + T("ЗП");
    case kRascColDirectCosts:
      return T("Прямые") + "\n" + T("затраты");
    default:
      return {};
  }
}

namespace {

bool HoldsFragment(const TCollectionRasc& s) {
  return s.StdFragment.has_value() || s.Commissioning.has_value();
}

TCollectionRasc* SectionAbove(const TCollectionRasc& s, TCollectionRasc& root) {
  if (TCollectionRasc* const* up = std::get_if<TCollectionRasc*>(&s.Owner); up && *up) return *up;
  return &root;
}

// Into the section after `after`, unless the section holds a fragment: then
// after the section itself, one level up.
TInsertionTarget Into(TCollectionRasc& section, const void* after, TCollectionRasc& root) {
  if (&section != &root && HoldsFragment(section)) return {SectionAbove(section, root), &section};
  return {&section, after};
}

}  // namespace

TInsertionTarget RateItemInsertionTarget(TCollectionRasc& root, TRateItemFocus focus) {
  if (focus.Item) return Into(focus.Item->Owner ? *focus.Item->Owner : root, focus.Item, root);
  if (focus.Section) return Into(*focus.Section, nullptr, root);
  return {&root, nullptr};
}

TRateItemFocus FirstLeaf(const std::vector<TRateItemRow>& rows) {
  const std::vector<TRateItemRow>* level = &rows;
  while (!level->empty()) {
    const TRateItemRow& first = level->front();
    if (first.Children.empty()) return {first.Section, first.Item};
    level = &first.Children;
  }
  return {};
}

}  // namespace orven
