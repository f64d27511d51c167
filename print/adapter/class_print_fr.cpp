#include "print/adapter/class_print_fr.h"

#include <cmath>
#include <functional>
#include <initializer_list>

#include "core/number/number_format.h"
#include "core/number/rounding.h"
#include "core/text/text_util.h"
#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/document/project_options.h"
#include "model/params/cur_param.h"
#include "print/adapter/form_templates.h"

namespace orven {
namespace {

bool IsIn(int value, std::initializer_list<int> set) {
  for (const int v : set)
    if (v == value) return true;
  return false;
}

// The adapter's two-language texts: Russian, Ukrainian.
struct TText {
  const char* ru;
  const char* ua;
  const char* In(int lang) const { return lang == 1 ? ua : ru; }
};
constexpr TText kThousands = {"тыс. ", "тис. "};
constexpr TText kLabourUnit = {"чел.-ч.", "люд.-год"};
constexpr TText kGradeUnit = {"разряд", "розряд"};
constexpr TText kYearSuffix = {"г.", "р."};
constexpr TText kCost = {"Сметная стоимость", "Кошторисна вартість"};
constexpr TText kLabour = {"Сметная трудоемкость", "Кошторисна трудомісткість"};
constexpr TText kWages = {"Сметная заработная плата", "Кошторисна заробітна плата"};
constexpr TText kUnitMeter = {"Измеритель единичной стоимости", "Вимірник одиничної вартості"};
constexpr TText kAverageGrade = {"Средний разряд работ", "Середній розряд робіт"};
constexpr TText kUnitPrice = {"Цена единицы", "Цiна одиницi"};
constexpr TText kBuildingVolume = {"Строительный объём", "Будiвельний об'єм"};
constexpr TText kIncluding = {" в том числе:", " в тому числі:"};
constexpr TText kEquipment = {"оборудования", "устаткування"};
constexpr TText kRepairWorks = {"ремонтно-монтажных работ", "ремонтно-монтажних робіт"};
constexpr TText kReturnable = {"     в т.ч. возвратные суммы", "     в т.ч. зворотні суми"};
constexpr TText kLocalEstimate = {"Локальная смета в сумме ", "Локальний кошторис в сумі "};
constexpr TText kLocalCalculation = {"Локальный сметный расчёт в сумме ",
                                     "Локальний кошторисний розрахунок в сумі"};
constexpr TText kApproved = {"УТВЕРЖДЕНО", "ЗАТВЕРДЖЕНО"};
constexpr TText kCustomer = {"Заказчик", "Замовник"};
constexpr const char* kMoney = "грн.";

std::string Fmt(std::string_view format, double value) { return FormatFloatLocale(format, value); }

const std::string kEmpty;

}  // namespace

std::string PrintRowValue(const TPrintRow& row, std::string_view field) {
  const std::string name = TrimText(field);
  return std::visit(
      [&](const auto& line) -> std::string {
        using T = std::decay_t<decltype(*line)>;
        std::optional<std::string> v;
        if constexpr (std::is_same_v<T, TSmtStLine>)
          v = SmtStLineProperties().Value(*line, name);
        else
          v = line->Property(name);
        return v.value_or(std::string());
      },
      row);
}

// A user dataset over one row list; the engine sets the record number
// before it reads a value.
struct TClassPrintFR::TDataset : report::TReportDataset {
  using TCount = std::function<std::size_t()>;
  using TRead = std::function<std::string(std::size_t, std::string_view)>;
  TDataset(std::string name, TCount count, TRead read)
      : Name(std::move(name)), Count(std::move(count)), Read(std::move(read)) {}
  // Over the adapter's rows.
  TDataset(std::string name, const TPrintRows& rows)
      : TDataset(
            std::move(name), [&rows] { return rows.size(); },
            [&rows](std::size_t i, std::string_view field) { return PrintRowValue(rows[i], field); }) {}
  int RecordCount() const override { return static_cast<int>(Count()); }
  void SetRecordNo(int record) override { RecNo = record; }
  std::optional<std::string> Value(std::string_view field) override {
    if (RecNo < 0 || RecNo >= RecordCount()) return std::string();
    return Read(static_cast<std::size_t>(RecNo), field);
  }
  std::string Name;
  TCount Count;
  TRead Read;
  int RecNo = 0;
};

TClassPrintFR::TClassPrintFR(TClassPrintFRInputs inputs)
    : form_(inputs.form),
      document_(inputs.document),
      root_(inputs.root),
      layout_(std::move(inputs.layout)),
      params_(inputs.params) {
  const TProjectOptions* options = root_ && root_->Project() ? &root_->Project()->Options() : nullptr;
  lang_ = IsIn(form_, {101, 102, 103}) || (options && options->FLanguage == 1) ? 1 : 0;
  datasets_.push_back(std::make_unique<TDataset>("udDSmt", smt_));
  datasets_.push_back(std::make_unique<TDataset>("udDSmtSt", smtSt_));
  datasets_.push_back(std::make_unique<TDataset>("udDSmtDop", smtDop_));
  // The approval rows are the layout's own list.
  datasets_.push_back(std::make_unique<TDataset>(
      "udDUtv", [this] { return layout_ ? layout_->ApprovalLines.size() : std::size_t{0}; },
      [this](std::size_t i, std::string_view field) {
        return SmtStLineProperties()
            .Value(*layout_->ApprovalLines[i], TrimText(field))
            .value_or(std::string());
      }));
  (void)GetFormNumber();
}

std::unique_ptr<TClassPrintFR> CreateClassPrintFR(TClassPrintFRInputs inputs) {
  auto adapter = std::make_unique<TClassPrintFR>(std::move(inputs));
  adapter->RebuildRows();
  return adapter;
}

TClassPrintFR::~TClassPrintFR() = default;

int TClassPrintFR::GetFormNumber() {
  if (layout_ && document_ && IsIn(form_, {41, 42, 43, 45, 46, 47, 48, 55, 56, 101})) {
    // The document's totals by kind of work: СР, МР, ОБ, ПР, ГОР, ПНР, ПИР.
    const auto& t = document_->Options().ColumnTotals;
    const auto zero = [](double x) { return std::fabs(x) <= 1e-7; };
    const bool commissioningAlone =
        zero(t[0]) && zero(t[1]) && zero(t[2]) && zero(t[4]) && zero(t[6]) && !zero(t[5]);
    if (commissioningAlone) layout_->FormNumber = form_;
  }
  return FormTemplateNumber(form_);
}

std::string TClassPrintFR::GetExtraTitle() const {
  if (form_ < 13 && root_) return root_->Name;
  return layout_ ? layout_->DudezN() : std::string();
}

void TClassPrintFR::ClearRows() {
  smt_.clear();
  smtSt_.clear();
  smtDop_.clear();
  if (layout_) layout_->ApprovalLines.clear();
}

void TClassPrintFR::RebuildRows() {
  BuildIndicatorRows();
  BuildSmtRows();
  BuildSummaryRows();
  BuildSignDates();
}

void TClassPrintFR::BuildSmtRows() {
  numbering_ = true;
  estimateRowCounter_ = 0;
  summaryNumberOffset_ = 0;
}

void TClassPrintFR::AddIndicatorRow(std::string name, std::string value, std::string unit) {
  auto row = std::make_unique<TSmtStLine>();
  row->Name = std::move(name);
  row->Value = std::move(value);
  row->DefMoney = std::move(unit);
  smtSt_.emplace_back(std::move(row));
}

void TClassPrintFR::BuildIndicatorRows() {
  if (!document_ || !layout_) return;
  smtSt_.clear();
  const TPrintSmetFace& f = *layout_;
  const int money = params_ ? params_->RounderVartistVsego : 2;
  const int labour = params_ ? params_->RounderTrudVsegoR : 2;
  const TProjectOptions* options = root_ && root_->Project() ? &root_->Project()->Options() : nullptr;
  const std::string moneyUnit = options && !options->Currency.empty() ? options->Currency : kMoney;
  const int l = lang_;
  const std::string thousands = kThousands.In(l);
  const auto R = [](int d, double x) { return RoundToDecimals(d, x); };

  const auto labourAndWages = [&] {
    AddIndicatorRow(kLabour.In(l), Fmt(f.TotalLabourFormat3, R(labour, f.DocumTrud) / 1000),
                    thousands + kLabourUnit.In(l));
    AddIndicatorRow(kWages.In(l), Fmt(f.ThousandsFormat, R(money, f.DocumZp) / 1000), thousands + kMoney);
  };
  const auto averageGrade = [&] {
    AddIndicatorRow(kAverageGrade.In(l), Fmt("#,##0.0#;-#,##0.0#; ", f.SredVzvRazrRabot), kGradeUnit.In(l));
  };
  const auto unitPrice = [&] {
    const std::string unit = document_->Options().IzmEdSize;
    AddIndicatorRow(std::string(kUnitPrice.In(l)) + " (" + unit + ")", Fmt("#,##0.00", f.PriceEdinici),
                    moneyUnit);
  };

  if (form_ == 21 || form_ == 44) {
    AddIndicatorRow(kCost.In(l), Fmt(f.ThousandsFormat, R(money, f.DocumFull) / 1000), thousands + kMoney);
    if (form_ == 44) return;
    labourAndWages();
    AddIndicatorRow(kUnitMeter.In(l), Fmt("#,##0.00;-#,##0.00; ", f.IzmEdVol), f.IzmEdSize);
  } else if (IsIn(form_, {41, 42, 43, 45, 48, 101})) {
    AddIndicatorRow(kCost.In(l), Fmt(f.ThousandsFormat, R(money + 3, f.DocumFull * 0.001)),
                    thousands + moneyUnit);
    labourAndWages();
    if (form_ != 43) averageGrade();
    if (IsIn(form_, {42, 43}) && f.IzmEdVol != 0) unitPrice();
    if (form_ == 42 && f.IzmEdVol != 0)
      AddIndicatorRow(kBuildingVolume.In(l), Fmt("#,##0.00###", f.IzmEdVol), f.IzmEdSize);
  } else if (IsIn(form_, {46, 47, 55, 56})) {
    AddIndicatorRow(kCost.In(l), Fmt(f.TotalCostFormat, R(money, f.DocumFull)), moneyUnit);
    if (form_ == 47) {
      AddIndicatorRow(kIncluding.In(l), "", "");
      AddIndicatorRow(kEquipment.In(l), Fmt(f.TotalCostFormat, R(money, f.DocumOB)), moneyUnit);
      AddIndicatorRow(
          kRepairWorks.In(l),
          Fmt(f.TotalCostFormat, R(money, f.DocumMont + f.DocumSTR + f.DocumPNR + f.DocumPir + f.DocumOther)),
          moneyUnit);
    }
    AddIndicatorRow(kLabour.In(l), Fmt(f.TotalLabourFormat, R(labour, f.DocumTrud)), kLabourUnit.In(l));
    AddIndicatorRow(kWages.In(l), Fmt(f.TotalCostFormat, R(money, f.DocumZp)), kMoney);
    averageGrade();
  }
}

TSmtDopLine& TClassPrintFR::NewDopRow(const TChapterSvodInfo* chapter, const TItemSvodInfo* item) {
  auto row = std::make_unique<TSmtDopLine>(layout_.get(), chapter, item);
  TSmtDopLine& ref = *row;
  smtDop_.emplace_back(std::move(row));
  return ref;
}

void TClassPrintFR::AddSeparatorRow(std::string_view printParam, std::string_view vsegoLine) {
  if (smtDop_.empty()) return;
  if (PrintRowValue(smtDop_.back(), "Condition") == "1") return;
  TSmtDopLine& row = NewDopRow(nullptr, nullptr);
  row.Stored.Set("Condition", "1");
  row.Stored.Set("PrintParam", std::string(printParam));
  row.Stored.Set("VsegoLine", std::string(vsegoLine));
}

std::string TClassPrintFR::NextRowNumber() {
  if (stopNumbers_) return {};
  int n = runningNumber_;
  if (IsIn(form_, {41, 42, 43, 44, 45, 46, 47, 48, 55, 56, 101})) n += summaryNumberOffset_;
  ++runningNumber_;
  return std::to_string(n);
}

void TClassPrintFR::AddUtvRows(const TChapterSvodInfo& chapter) {
  for (const auto& item : chapter.Items) {
    auto line = std::make_unique<TSmtStLine>();
    line->Name = item->Name;
    line->Value = item->Num;
    line->DefMoney = item->Obosnov;
    layout_->ApprovalLines.push_back(std::move(line));
  }
}

void TClassPrintFR::BuildSummaryRows() {
  if (!document_ || !layout_) return;
  smtDop_.clear();
  runningNumber_ = 1;
  stopNumbers_ = false;
  if (form_ == 45 || form_ == 46) summaryNumberOffset_ = 0;
  counterAtSummaryStart_ = estimateRowCounter_;
  if (form_ == 12) return;
  for (const TContentBlock& node : layout_->Content) AddSummaryNode(node, "");
  AddClosingRow();
}

void TClassPrintFR::AddSummaryNode(const TContentBlock& node, std::string_view printParam) {
  if (const auto* chapter = std::get_if<std::unique_ptr<TChapterSvodInfo>>(&node)) {
    if ((*chapter)->Num == -1 && IsIn(form_, {1, 4, 14, 45, 46}))
      AddUtvRows(**chapter);
    else
      AddChapterRows(**chapter, printParam);
  } else if (const auto* common = std::get_if<std::unique_ptr<TCollectionCommonString>>(&node)) {
    AddCommonStringRows(**common);
  }
}

void TClassPrintFR::AddChapterRows(TChapterSvodInfo& chapter, std::string_view printParam) {
  if (chapter.Items.empty()) return;
  if (chapter.Bold && form_ != 10) {
    AddSeparatorRow(printParam, "");
    TSmtDopLine& header = NewDopRow(&chapter, nullptr);
    header.Stored.Set("PrintParam", std::string(printParam));
    if (form_ == 201 && (chapter.Num == 101 || chapter.Num == 200))
      header.Stored.Set("OutLineText", chapter.Name);
    if (chapter.Num > 100) chapter.Num = 0;
    if (!IsIn(form_, {48, 49, 52, 201, 206, 234})) AddSeparatorRow(printParam, "");
  }
  if (chapter.Name.empty() && IsIn(form_, {1, 4, 45, 46})) stopNumbers_ = true;
  const bool lastChapter = [&] {
    for (auto it = layout_->Content.rbegin(); it != layout_->Content.rend(); ++it)
      if (const auto* c = std::get_if<std::unique_ptr<TChapterSvodInfo>>(&*it)) return c->get() == &chapter;
    return false;
  }();
  for (std::size_t i = 0; i < chapter.Items.size(); ++i)
    AddItemRow(*chapter.Items[i], "", lastChapter && i + 1 == chapter.Items.size());
  if (chapter.Flag2 && form_ == 21) {
    AddSeparatorRow(printParam, "");
    TSmtDopLine& total = NewDopRow(&chapter, nullptr);
    total.ThisRItog = true;
    total.Stored.Set("PrintParam", std::string(printParam));
    if (std::fabs(chapter.ItogoMTV) > 0.0001) {
      TSmtDopLine& returnable = NewDopRow(nullptr, nullptr);
      returnable.Stored.Set("Name", kReturnable.In(lang_));
      returnable.Stored.Set("ItogoAll",
                            Fmt(layout_->ThousandsFormat, chapter.ItogoMTV * layout_->ThousandsFactor));
    }
  }
}

void TClassPrintFR::AddItemRow(TItemSvodInfo& item, std::string_view printParam, bool lastOfLastChapter) {
  const bool narrowSeparators = IsIn(form_, {48, 49, 52, 201, 206, 234});
  std::string vsegoLine;
  if ((form_ >= 1 && form_ <= 11) || form_ == 45 || form_ == 46)
    vsegoLine = lastOfLastChapter ? "1" : "";
  else
    vsegoLine = item.TotalText;
  if (narrowSeparators ? (item.Separate & 4) != 0 : (item.IsItog || (item.Separate & 4) != 0))
    AddSeparatorRow(printParam, "");

  auto rowOwner = std::make_unique<TSmtDopLine>(layout_.get(), nullptr, &item);
  TSmtDopLine& row = *rowOwner;
  row.Stored.Set("VsegoLine", vsegoLine);
  row.Stored.Set("PrintParam", std::string(printParam));
  std::string number = item.Num;
  if (!item.IsItog && !item.IsRazdel && !item.NoNumber) number = NextRowNumber();

  const auto trimmedName = TrimText(item.Name);
  if (numbering_) {
    const bool leaf =
        form_ == 91 || (item.Items.empty() && !item.IsItog && !item.Name.empty() && item.Name[0] != ' ');
    static const std::initializer_list<std::string_view> kRoman = {
        "I.", "II.", "III.", "IV.", "V.", "VI.", "VII.", "VIII.", "IX.", "X.", "XI.", "XII."};
    for (const std::string_view r : kRoman)
      if (item.Num == r) row.Stored.Set("OutLineText", TrimText(item.Num) + " " + trimmedName);
    if (item.Num == "XXX.") {
      row.Stored.Set("OutLineText", trimmedName);
      number.clear();
    }
    if (leaf) {
      if (estimateRowCounter_ == counterAtSummaryStart_ && form_ != 234) {
        if (row.Stored.Get("OutLineText").empty()) row.Stored.Set("OutLineText", trimmedName);
        row.Stored.Set("BeforeLevelUp", "*");
        if (form_ == 206) row.Stored.Set("AfterLevelUp", "1");
      }
      if (form_ == 91 && item.Num == "XXXL") {
        row.Stored.Set("OutLineText", trimmedName);
        number.clear();
      } else if (item.NoNumber) {
        number.clear();
      } else {
        number = std::to_string(++estimateRowCounter_);
      }
    } else {
      number.clear();
    }
  }
  if (form_ == 234 && item.Obosnov == "1" && row.Stored.Get("OutLineText").empty()) {
    row.Stored.Set("OutLineText", trimmedName);
    row.Stored.Set("BeforeLevelUp", "1");
    row.Stored.Set("Obosnov", "");
  }
  if (form_ == 201 || form_ == 206) {
    if (item.Num == "102" || item.Num == "202" || item.Num == "103") {
      row.Stored.Set("OutLineText", trimmedName);
      row.Stored.Set("AfterLevelUp", item.Num == "103" ? "1" : "2");
      number.clear();
    } else if (item.Num == "201") {
      row.Stored.Set("OutLineText", trimmedName);
      number.clear();
    }
  }
  row.NumberText = number;
  smtDop_.emplace_back(std::move(rowOwner));

  const bool after = narrowSeparators
                         ? (item.Separate & 2) != 0
                         : (((item.IsRazdel || item.IsItog) && item.Mark2) || (item.Separate & 2) != 0);
  if (after) AddSeparatorRow(printParam, vsegoLine);

  if (!item.Items.empty() || item.IsRazdel) {
    const std::string_view childParam = form_ >= 1 && form_ <= 11 && !item.IsRazdel ? "J" : "";
    for (const auto& child : item.Items) AddItemRow(*child, childParam, false);
  }
  if (item.IsRazdel) {
    AddSeparatorRow(printParam, vsegoLine);
    TSmtDopLine& total = NewDopRow(nullptr, &item);
    total.ThisRItog = true;
    total.Stored.Set("PrintParam", std::string(printParam));
  }
}

void TClassPrintFR::AddCommonStringRows(const TCollectionCommonString& collection) {
  const bool counts172 = form_ == 172;
  const bool counts17x = IsIn(form_, {175, 176, 179, 180, 181, 184});
  if (counts172 || counts17x) ++commonCollections_;
  if (counts172 && !collection.Items.empty()) {
    const std::string& title = collection.Items.front()->OutLineText;
    if (commonCollections_ == 1) layout_->Utvergd1 = title;
    if (commonCollections_ == 2) layout_->Utvergd2 = title;
  }
  TPrintRows* target = &smtDop_;
  if (counts172) target = commonCollections_ == 1 ? &smt_ : commonCollections_ == 2 ? &smtSt_ : &smtDop_;
  if (counts17x && commonCollections_ == 2) target = &smt_;
  for (std::size_t i = 0; i < collection.Items.size(); ++i) {
    auto line = std::make_unique<TKvComStrLine>(layout_.get(), collection.Items[i].get(), false);
    if (i + 1 == collection.Items.size() && !IsIn(form_, {241, 242, 243})) line->SeparatorMark = true;
    target->emplace_back(std::move(line));
  }
}

void TClassPrintFR::AddClosingRow() {
  if (!smt_.empty() && !IsIn(form_, {21, 57, 171})) {
    if (IsIn(form_, {216, 217, 238, 239, 246, 247, 248}) && smtDop_.empty())
      smtDop_.emplace_back(std::make_unique<TKvComStrLine>(layout_.get(), nullptr, false));
    return;
  }
  if (smtDop_.empty()) {
    NewDopRow(nullptr, nullptr);
    TSmtDopLine& separator = NewDopRow(nullptr, nullptr);
    separator.Stored.Set("Condition", "1");
  }
}

void TClassPrintFR::BuildSignDates() {
  if (!document_ || !layout_) return;
  if ((form_ >= 70 && form_ <= 83) || IsIn(form_, {85, 86, 87, 88, 89, 104, 143, 153, 172, 175, 176}) ||
      (form_ >= 179 && form_ <= 184))
    return;
  TPrintSmetFace& f = *layout_;
  const std::string blank = "\"____\" ____________________20____" + std::string(kYearSuffix.In(lang_));
  if (f.UtvDate.empty()) f.UtvDate = blank;
  if (f.DocUtvDate.empty()) f.DocUtvDate = blank;
  const int money = params_ ? params_->RounderVartistVsego : 2;
  // Until the forms catalog gives the short form names, an estimate printed
  // as a calculation (option "H") is the local estimate calculation.
  const bool local = !f.HasOption(kOptSmetnuyRaschet);
  f.Utvergd1_1 = local ? kLocalEstimate.In(lang_) : kLocalCalculation.In(lang_);
  f.Utvergd1_2 = Fmt(f.ThousandsFormat, RoundToDecimals(money + 3, f.FullStoimost / 1000));
  f.Utvergd1_3 = std::string(kThousands.In(lang_)) + kMoney;
  f.Utvergd1 = f.Utvergd1_1 + " " + f.Utvergd1_2 + " " + f.Utvergd1_3;
  f.Utvergd2 = kApproved.In(lang_);
  f.Utvergd3 = kCustomer.In(lang_);
}

std::optional<std::string> TClassPrintFR::Property(std::string_view name) {
  for (const auto& d : datasets_) {
    if (report::NamesEqualNoCase(name, d->Name + "Count")) return std::to_string(d->RecordCount());
    if (report::NamesEqualNoCase(name, d->Name + "RecNo")) return std::to_string(d->RecNo);
  }
  if (report::NamesEqualNoCase(name, "TypePrintInt")) return std::to_string(form_);
  if (layout_) return layout_->Property(name);
  return std::nullopt;
}

std::optional<std::string> TClassPrintFR::UnknownValue(std::string_view name) {
  if (!layout_ || !(form_ == 102 || (form_ >= 231 && form_ <= 235) || (form_ >= 241 && form_ <= 243)))
    return std::nullopt;
  return layout_->ExtraValue(name);
}

report::TReportDataset* TClassPrintFR::Dataset(std::string_view name) {
  for (const auto& d : datasets_)
    if (report::NamesEqualNoCase(name, d->Name)) return d.get();
  return nullptr;
}

}  // namespace orven
