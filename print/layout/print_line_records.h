#pragma once
// The plain records in which the print-data builders keep what a printed
// form shows, before the report adapter turns them into dataset rows: common
// table lines, the rate items and sections of a local estimate, the chapters
// and lines of summary tables, and the closing totals of calculation forms.
// Builders fill them; the printed lines only read them; nothing here
// computes. Texts are UTF-8 in memory like every other text of the program.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "model/records/h_properties.h"
#include "model/records/kv_naklad.h"
#include "model/records/price_nabor.h"
#include "model/records/zatrat_nakop.h"

namespace orven {

// One line of a common table: 47 column texts and the line's marks.
class TKvCommonString {
 public:
  static constexpr std::size_t kColumns = 47;
  // The column names in slot order ("col_01_1" ... "col_14_3"), as the
  // printed lines publish them.
  static const std::array<std::string_view, kColumns>& ColumnNames();
  // The slot of a column name (compared without ASCII case); nullopt for a
  // name that is not a column.
  static std::optional<std::size_t> ColumnIndex(std::string_view name);

  std::array<std::string, kColumns> Columns;
  std::string Condition;   // condition code, passed to the report as it is
  std::string Separator;   // separator mark
  std::string Vsegoline;   // total-line mark
  std::string PrintParam;  // visibility code of the line
  std::string OutLineText;

  // The text of the named column; empty for a name that is not a column.
  const std::string& Column(std::string_view name) const;
  void SetColumn(std::string_view name, std::string text);
};

// One block of common lines, owned in print order.
class TCollectionCommonString {
 public:
  std::vector<std::unique_ptr<TKvCommonString>> Items;

  TKvCommonString& Add() { return *Items.emplace_back(std::make_unique<TKvCommonString>()); }
  std::size_t Count() const { return Items.size(); }
};

// Nine amounts of a rate item: total, wages, machine operation, machinists'
// wages, materials, (market: parenthesised amount), workers' labour,
// machinists' labour, unused.
using TNineAmounts = std::array<double, 9>;

// The print snapshot of one rate item.
class TKvRascenkaInfo {
 public:
  TKvRascenkaInfo() { Reset(); }
  void Reset();

  TPriceNabor Prices;  // the item's resources, for lists under the item
  std::int32_t Number = 0;
  std::uint8_t ResourceKind = 0;  // 4 and 8 equipment, 7 spare parts
  std::string Name;
  std::string NameNote;
  std::string FormulaKName;
  std::string FormulaVolume;
  std::string Code;
  std::string CoefText;
  std::string MarketCoefText;
  std::string CorrectionText;
  std::string CodeNote;
  std::string Unit;
  double UnitMass = 0;
  double Quantity = 0;
  double Quantity2 = 0;
  TNineAmounts BasisUnit{};
  TNineAmounts BasisTotal{};
  TNineAmounts MarketUnit{};
  TNineAmounts MarketTotal{};
  std::array<double, 10> CommissioningH{};
  std::array<double, 10> CommissioningN{};
  TKvNaklad Overheads;
  TKvPribul Profit;
  std::uint8_t ItemKind = 0;
  std::uint8_t ItemKind2 = 0;
  std::array<double, 5> MarketIndex{};
  bool Parenthesised = false;
  std::array<double, 27> OverheadCalc{};
  std::string Country;
};

class TCollectionRascInfo;

// A member of a printed section: a rate item or a nested section.
using TRascInfoItem = std::variant<std::unique_ptr<TKvRascenkaInfo>, std::unique_ptr<TCollectionRascInfo>>;

// One section of a local estimate for printing: rate items and nested
// sections in print order.
class TCollectionRascInfo {
 public:
  TCollectionRascInfo() { Reset(); }
  // Clears the totals, texts, numbers, flags and lines; the members stay.
  void Reset();

  TZatratNakop Totals;
  TZatratNakop Totals2;
  TZatratNakop Totals3;
  std::string Code;  // the standard fragment's code when the section is one
  std::string VolumeUnit;
  std::string Name;
  std::int32_t Attr1 = 0;
  std::int32_t Attr2 = 0;
  double Volume = 0;
  double UserVolume = 0;
  std::uint8_t Flags = 0;
  bool IsFragment = false;
  std::vector<std::string> Lines;  // commissioning parameters
  THProperties Coefficients;
  std::string CoefText;
  double SharePercent = 0;  // of the document total, rounded to 2 decimals
  double UnitCost = 0;      // per unit of the section's volume, rounded to 2 decimals

  std::vector<TRascInfoItem> Items;

  // Bit 2 of the flags: handed on to the builders of the section's children.
  bool HasFlag4() const { return (Flags & 4) != 0; }
  TKvRascenkaInfo& AddRate();
  TCollectionRascInfo& AddSection();
  // Drops the members.
  void ClearItems() { Items.clear(); }
};

// The totals a summary chapter and its lines print: all, construction,
// installation, commissioning, other, mining, design and survey, equipment,
// wages, labour, materials of the customer.
struct TSvodTotals {
  double ItogoAll = 0;
  double ItogoStroit = 0;
  double ItogoMont = 0;
  double ItogoPNR = 0;
  double ItogoOther = 0;
  double ItogoGor = 0;
  double ItogoPir = 0;
  double ItogoOB = 0;
  double ItogoZP = 0;
  double ItogoTrud = 0;
  double ItogoMTV = 0;
};

// One line of a summary table.
class TItemSvodInfo : public TSvodTotals {
 public:
  bool IsItog = false;
  bool Mark2 = true;
  bool IsVtomChisle = false;  // detail of the line above: dash columns print blank
  bool IsRazdel = false;      // section heading: amounts only on its own total row
  std::string Name;
  std::string Num;
  std::string Obosnov;
  std::string Size;
  double PokazatelEdinichnoy = 0;
  std::int32_t FormatKind = 0;  // 1 whole numbers, 2 two decimals, else the layout's
  std::int32_t Level = 0;
  std::int32_t Separate = 0;
  std::int32_t BoldLevel = 0;
  std::int32_t Align = 0;
  std::string TotalText;
  bool NoNumber = false;
  // The two-part indicator table: s the first part, t the second.
  std::string sPokazatel, sStroit1, sMont1, sGor1, sStroit2, sMont2, sGor2, sAll;
  std::string tPokazatel, tStroit1, tMont1, tGor1, tStroit2, tMont2, tGor2, tAll;
  bool flGornue = false;
  std::int32_t flTipRascheta = 0;
  // Usually empty.
  std::vector<std::unique_ptr<TItemSvodInfo>> Items;
};

// One chapter of a summary table with its lines.
class TChapterSvodInfo : public TSvodTotals {
 public:
  bool Bold = false;
  bool Flag2 = false;
  std::string Name;
  std::int32_t Num = 0;  // 0 or less prints blank
  std::vector<std::unique_ptr<TItemSvodInfo>> Items;

  TItemSvodInfo& Add() { return *Items.emplace_back(std::make_unique<TItemSvodInfo>()); }
};

// A closing total of an overhead or seasonal calculation form.
class TItogRascenkaInfo {
 public:
  std::int32_t TipItog = 0;  // 0 prints the per-unit formats, else the totals'
  std::string Name;
  std::string Text2;
  std::string Text3;
  std::string Text4;
  std::int32_t Int1 = 0;
  std::int32_t Int2 = 0;
  std::array<double, 27> OverheadCalc{};
  // [1] the total (also the overhead-and-profit total), [2] wages, [3] machine
  // operation, [4] labour; [0] is not printed.
  std::array<double, 5> Sums{};
};

// A name/value row of the approval and statement block.
struct TSmtStLine {
  std::string Name;
  std::string Value;
  std::string Value2;
  std::string DefMoney;
};

// A content block of a printed document.
using TContentBlock =
    std::variant<std::unique_ptr<TCollectionRascInfo>, std::unique_ptr<TCollectionCommonString>,
                 std::unique_ptr<TChapterSvodInfo>>;

}  // namespace orven
