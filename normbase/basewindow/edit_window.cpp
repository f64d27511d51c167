#include "normbase/basewindow/edit_window.h"

#include <exception>

#include "core/errors.h"
#include "core/number/number_format.h"
#include "model/services/shell_services.h"
#include "normbase/basewindow/rate_row_kinds.h"
#include "normbase/catalog/catalog_lookups.h"
#include "normbase/catalog/region_lookups.h"
#include "normbase/codes/norm_code_forms.h"
#include "normbase/controller/db_controller.h"
#include "normbase/module/dm_ndi.h"
#include "normbase/prices/code_prices.h"
#include "normbase/prices/price_breakdown.h"

namespace orven {
namespace {

constexpr int kUkrainianSection = 806;
constexpr const char* kPriceMask = "#,##0.00;-#,##0.00; ";

bool In(int t, int from, int to) { return t >= from && t <= to; }

// The texts of a rate in the window language: English has no stored part
// of its own and reads the Ukrainian one.
int TextLanguage(int language) { return language == 0 ? 0 : 1; }

TdmNDI* ChooseBase(TDBcontroller& controller, std::string_view code) {
  if (!code.empty()) {
    if (TdmNDI* base = controller.FindBase(code, true); base != nullptr && base->code == code) return base;
  }
  for (int i = 0; i < controller.GetBaseCount(); ++i) {
    TdmNDI& base = controller.GetBase(i);
    if (base.kind != 1) continue;
    if (!base.Connected()) {
      try {
        base.Connect();
      } catch (const std::exception&) {
        // A base that cannot be opened is passed over; the next one serves.
        continue;
      }
    }
    return &base;
  }
  return nullptr;
}

}  // namespace

TEditWindow::TEditWindow(TDBcontroller& controller, TEditWindowParams params, TEditWindowServices services)
    : controller_(controller), params_(std::move(params)), services_(std::move(services)) {
  if (!services_.bookmarks) services_.bookmarks = [] { return std::vector<TBookmarkRow>{}; };
  if (services_.clipboard == nullptr) services_.clipboard = &GlobalClipboard();
  if (!services_.clipboard_changed) services_.clipboard_changed = [] {};
  language_ = params_.language;
  base_ = ChooseBase(controller_, params_.initialBaseCode);
  if (base_ == nullptr) throw EInvalid(T("Нет подключенных нормативных баз"));
  controller_.SetDefaultBase(*base_);
  if (!params_.docked) services_.clipboard->ClearSlots("all");
  // Without a remembered chooser node the window starts on the base's
  // first section, book type 1.
  if (!base_->ListBase().empty()) SetBase(base_->ListBase().front().code);
  SetBookType(1);
}

TEditWindow::~TEditWindow() = default;

const std::string& TEditWindow::BaseCode() const { return base_->code; }

std::string TEditWindow::Caption() const {
  if (language_ == 1) return !base_->alias_ua.empty() ? base_->alias_ua : base_->name_ua;
  return !base_->alias.empty() ? base_->alias : base_->name;
}

void TEditWindow::SetBase(int section) {
  if (section == section_) return;
  section_ = section;
  if (section == kUkrainianSection) language_ = 1;
  SetRegion(std::nullopt);
  if (!tree_.empty()) LoadBookTree();
}

void TEditWindow::SetBookType(int bookType) {
  if (bookType == book_type_) return;
  book_type_ = bookType;
  layout_ = LayoutForBookType(bookType);
}

void TEditWindow::SetRegion(std::optional<std::int32_t> regionCode) {
  try {
    FillRegionType(*base_, region_, language_);
    region_.FIDBase = base_->code;
    TdmNDI& regions = controller_.RegionBase();
    const std::int32_t code = regionCode ? *regionCode : GetLastOwnRegionCode(&regions);
    const std::string name = regions.Connected() ? regions.GetRegionName(code, language_) : std::string();
    if (!name.empty()) {
      region_.FRegion = code;
      region_.RegionName = name;
    }
  } catch (const std::exception&) {
    // Without a region base the window shows the base's own region.
  }
}

void TEditWindow::LoadBookTree() {
  selected_node_ = nullptr;
  const TBookTreeRows rows = ReadBookTreeRows(*base_, section_, book_type_);
  TBookTreeOptions o;
  o.section = section_;
  o.bookType = book_type_;
  o.language = language_;
  tree_ = BuildBookTree(rows.books, rows.contents, services_.bookmarks(), o);
}

void TEditWindow::SelectNode(const TBookNode* node) {
  selected_node_ = node;
  if (node == nullptr) {
    OpenRateList("-");
    ShowPage(paging_.PageOfRecord(current_record_));
    return;
  }
  SetBookType(node->bookType);
  OpenRateList(node->basisCode);
  if (node->kind != TBookNodeKind::kBook && LocateCode(node->code)) return;
  ShowPage(paging_.PageOfRecord(current_record_));
}

void TEditWindow::OpenRateList(std::string_view prefix) {
  prefix_ = std::string(prefix);
  const std::int64_t count = CountRates(*base_, section_, prefix_);
  paging_ = TRatePaging(count, RatePageSize(params_.pageSizeSetting, book_type_, count));
  current_record_ = count > 0 ? 1 : 0;
  current_page_ = 0;
  rows_.clear();
  selected_row_ = -1;
}

void TEditWindow::ShowPage(std::int64_t page) {
  rows_.clear();
  selected_row_ = -1;
  const TRatePageRows range = paging_.Rows(page);
  current_page_ = range.rowCount > 0 ? page : 0;
  for (TPageRate& r : ReadRatePage(*base_, section_, book_type_, prefix_, range)) {
    TRateRow row;
    row.rate = std::move(r.rate);
    row.storedCode = std::move(r.storedCode);
    row.damaged = r.damaged;
    if (!row.damaged) LoadPrices(row);
    rows_.push_back(std::move(row));
  }
  if (current_record_ >= range.firstRecord && current_record_ < range.firstRecord + range.rowCount)
    selected_row_ = static_cast<int>(current_record_ - range.firstRecord);
  else if (!rows_.empty())
    current_record_ = range.firstRecord;
}

void TEditWindow::LoadPrices(TRateRow& row) {
  TIBRascenka& rate = *row.rate;
  try {
    const int t = book_type_;
    if (In(t, 0, 10) || t == 28) {
      if (LoadRatePriceForRegion(rate, *base_, region_)) row.estimatePrice = rate.components[0];
    } else if (t == 11 || t == 12 || t == 14 || t == 15 || t == 20 || t == 29 || t == 60 || In(t, 21, 23) ||
               t == 27 || t == 30) {
      TPriceBreakdown price;
      if (LookupResourcePrice(*base_, rate.GetDisplayCode(), price, region_)) {
        row.estimatePrice = price.estimate;
        row.releasePrice = price.release;
      }
    }
  } catch (const std::exception&) {
    // A price that cannot be read leaves the row without one; the page
    // still shows.
  }
}

void TEditWindow::SelectRow(int row) {
  if (row < 0 || row >= static_cast<int>(rows_.size())) {
    selected_row_ = -1;
    return;
  }
  selected_row_ = row;
  current_record_ = paging_.Rows(current_page_).firstRecord + row;
}

const TIBRascenka* TEditWindow::SelectedRate() const {
  return selected_row_ >= 0 ? rows_[static_cast<std::size_t>(selected_row_)].rate.get() : nullptr;
}

bool TEditWindow::LocateCode(std::string_view storedCode) {
  const std::int64_t record = RecordOfCode(*base_, section_, prefix_, storedCode);
  if (record == 0) return false;
  current_record_ = record;
  ShowPage(paging_.PageOfRecord(record));
  return selected_row_ >= 0;
}

bool TEditWindow::PageModified() const {
  for (const TRateRow& r : rows_)
    if (r.rate && r.rate->HasMarks()) return true;
  return false;
}

std::string TEditWindow::ShownCode(const TIBRascenka& rate) const {
  if (base_->IsUserCatalogBase()) return FormatRateCode(rate.Code(), true);
  return FormatResourceCodeForRegion(rate.GetDisplayCode(), region_.FRegion, false);
}

std::string TEditWindow::RateName(TIBRascenka& rate) const {
  return rate.GetNameText(TextLanguage(language_));
}

std::string TEditWindow::RateUnit(TIBRascenka& rate) const {
  return rate.GetUnitText(TextLanguage(language_));
}

TRateClipEntry TEditWindow::ClipEntry(int row, std::uint8_t rowKind) const {
  const TRateRow& r = rows_.at(static_cast<std::size_t>(row));
  TIBRascenka& rate = *r.rate;
  TRateClipEntry e;
  e.RowKind = rowKind;
  const bool norms = In(book_type_, 1, 10) || In(book_type_, 40, 50);
  // Norms carry the base's default region; priced books the window's.
  e.Region = norms ? base_->GetDefaultRegion() : region_.FRegion;
  e.Code = rate.GetDisplayCode();
  e.BaseCode = base_->code;
  e.CatalogName = norms ? std::string() : region_.GetDisplayName();
  e.Price = FormatFloatLocale(kPriceMask, r.estimatePrice);
  e.ShownCode = ShownCode(rate);
  e.Unit = RateUnit(rate);
  e.Name = RateName(rate);
  return e;
}

bool TEditWindow::CopyRows(const std::vector<int>& rows) {
  if (SelectedRate() == nullptr) return false;
  std::vector<TRateClipEntry> entries;
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(rows_.size()) || rows_[static_cast<std::size_t>(row)].damaged)
      continue;
    const auto kind = CopyRowKind(book_type_, rows_[static_cast<std::size_t>(row)].rate->GetCodeKind());
    if (!kind) return false;
    entries.push_back(ClipEntry(row, *kind));
  }
  if (entries.empty()) return false;
  AppendRatesToClipboard(*services_.clipboard, entries);
  services_.clipboard_changed();
  return true;
}

std::vector<TRateClipEntry> TEditWindow::ClipboardEntries() const {
  return ReadRateClip(*services_.clipboard);
}

TBaseWindowFacts TEditWindow::Facts() const {
  TBaseWindowFacts f;
  f.writable = base_->Writable();
  f.bookSelected = selected_node_ != nullptr;
  f.rateSelected = SelectedRate() != nullptr;
  f.childNodeSelected = selected_node_ != nullptr && selected_node_->Level() > 0;
  f.bookNodeSelected = selected_node_ != nullptr && selected_node_->Level() == 0;
  f.clipboardFilled = services_.clipboard->HasSlotData(kClipSlotNorms);
  f.pageModified = PageModified();
  f.baseKind = base_->kind;
  f.baseSection = section_;
  f.bookType = book_type_;
  f.docked = params_.docked;
  return f;
}

}  // namespace orven
