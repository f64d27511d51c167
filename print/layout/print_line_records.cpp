#include "print/layout/print_line_records.h"

#include "platform/report/report_data.h"

namespace orven {

const std::array<std::string_view, TKvCommonString::kColumns>& TKvCommonString::ColumnNames() {
  static constexpr std::array<std::string_view, kColumns> kNames = {
      "col_01_1", "col_01_2", "col_01_3", "col_02_1", "col_02_2", "col_02_3", "col_02_4", "col_03_1",
      "col_03_2", "col_03_3", "col_03_4", "col_03_5", "col_03_6", "col_03_7", "col_04_1", "col_04_2",
      "col_04_3", "col_05_1", "col_05_2", "col_05_3", "col_06_1", "col_06_2", "col_06_3", "col_07_1",
      "col_07_2", "col_07_3", "col_08_1", "col_08_2", "col_08_3", "col_09_1", "col_09_2", "col_09_3",
      "col_10_1", "col_10_2", "col_10_3", "col_11_1", "col_11_2", "col_11_3", "col_12_1", "col_12_2",
      "col_12_3", "col_13_1", "col_13_2", "col_13_3", "col_14_1", "col_14_2", "col_14_3"};
  return kNames;
}

std::optional<std::size_t> TKvCommonString::ColumnIndex(std::string_view name) {
  const auto& names = ColumnNames();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (report::NamesEqualNoCase(names[i], name)) return i;
  return std::nullopt;
}

const std::string& TKvCommonString::Column(std::string_view name) const {
  static const std::string kEmpty;
  const auto i = ColumnIndex(name);
  return i ? Columns[*i] : kEmpty;
}

void TKvCommonString::SetColumn(std::string_view name, std::string text) {
  if (const auto i = ColumnIndex(name)) Columns[*i] = std::move(text);
}

void TKvRascenkaInfo::Reset() {
  Prices.Clear();
  Number = 0;
  ResourceKind = 0;
  Name.clear();
  NameNote.clear();
  FormulaKName.clear();
  FormulaVolume.clear();
  Code.clear();
  CoefText.clear();
  MarketCoefText.clear();
  CorrectionText.clear();
  CodeNote.clear();
  Unit.clear();
  UnitMass = 0;
  Quantity = 0;
  Quantity2 = 0;
  BasisUnit = {};
  BasisTotal = {};
  MarketUnit = {};
  MarketTotal = {};
  CommissioningH = {};
  CommissioningN = {};
  Overheads.Clear();
  Profit.Clear();
  ItemKind = 0;
  ItemKind2 = 0;
  MarketIndex = {};
  Parenthesised = false;
  OverheadCalc = {};
  Country.clear();
}

void TCollectionRascInfo::Reset() {
  Totals.Clear();
  Totals2.Clear();
  Totals3.Clear();
  Code.clear();
  VolumeUnit.clear();
  Name.clear();
  Attr1 = 0;
  Attr2 = 0;
  Volume = 0;
  UserVolume = 0;
  Flags = 0;
  IsFragment = false;
  Lines.clear();
}

TKvRascenkaInfo& TCollectionRascInfo::AddRate() {
  auto& item = Items.emplace_back(std::make_unique<TKvRascenkaInfo>());
  return *std::get<std::unique_ptr<TKvRascenkaInfo>>(item);
}

TCollectionRascInfo& TCollectionRascInfo::AddSection() {
  auto& item = Items.emplace_back(std::make_unique<TCollectionRascInfo>());
  return *std::get<std::unique_ptr<TCollectionRascInfo>>(item);
}

}  // namespace orven
