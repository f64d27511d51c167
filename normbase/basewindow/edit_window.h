#pragma once
// TEditWindow: the normative-base window (TfmEdit) without widgets. It
// shows one normative base through the program's controller: the books of
// a base section and book type as a tree, the rates of a book one page at a
// time, the selected rate, and it copies rates into the clipboard's
// rate-list slot. The widgets (normbase/basewindow/ui/) draw what it holds
// and forward the user's actions.
//
// Throws EInvalid when no normative base can be shown; database errors of
// the reads pass (EFbError), price look-ups never fail a page.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/clipboard/kv_clipboard.h"
#include "model/records/region_type.h"
#include "normbase/basewindow/base_window_actions.h"
#include "normbase/basewindow/book_tree.h"
#include "normbase/basewindow/book_type_layout.h"
#include "normbase/basewindow/rate_clip.h"
#include "normbase/basewindow/rate_page.h"
#include "normbase/basewindow/rate_paging.h"

namespace orven {

class TDBcontroller;
class TdmNDI;

struct TEditWindowParams {
  std::string initialBaseCode;  // empty: the first normative base
  bool docked = true;
  std::uint16_t chooserFlags = 0;
  bool addMode = false;  // a picker whose caller takes the clipboard
  int language = 0;      // 0 Russian, 1 Ukrainian, 3 English
  bool fixedCollection = false;
  int pageSizeSetting = 20;  // the user's "PageSizeRascenok"; 0 no paging
};

// What the window takes from the areas above, each with a harmless default.
struct TEditWindowServices {
  // The user's bookmarks of the books (reference database). Default: none.
  std::function<std::vector<TBookmarkRow>()> bookmarks;
  // The clipboard (default: the program-wide one).
  TKvCLipboard* clipboard = nullptr;
  // Tells the other normative-base and user-norms windows that the
  // clipboard changed (message 1237). Default: nothing.
  std::function<void()> clipboard_changed;
};

// One row of the rate list: its rate and the prices looked up for the
// window's region.
struct TRateRow {
  std::unique_ptr<TIBRascenka> rate;
  std::string storedCode;
  bool damaged = false;
  double estimatePrice = 0;  // RascColDudez
  double releasePrice = 0;   // RascColOpt
};

class TEditWindow {
 public:
  TEditWindow(TDBcontroller& controller, TEditWindowParams params, TEditWindowServices services = {});
  ~TEditWindow();
  TEditWindow(const TEditWindow&) = delete;
  TEditWindow& operator=(const TEditWindow&) = delete;

  TdmNDI& Base() { return *base_; }
  const std::string& BaseCode() const;
  const TEditWindowParams& Params() const { return params_; }
  int Language() const { return language_; }
  // The base's Ukrainian alias (else name) in a Ukrainian window, else its
  // alias (else name); the tab shows its first 48 characters.
  std::string Caption() const;

  // ---- section and book type ----------------------------------------------
  int Section() const { return section_; }
  int BookType() const { return book_type_; }
  const TBookTypeLayout& Layout() const { return layout_; }
  // Nothing when unchanged. Section 806 shows Ukrainian texts.
  void SetBase(int section);
  void SetBookType(int bookType);

  // ---- books tree -----------------------------------------------------------
  void LoadBookTree();
  const std::vector<TBookNode>& BookTree() const { return tree_; }
  // The selected node: a book, or a child of one (nullptr: none).
  const TBookNode* SelectedNode() const { return selected_node_; }
  // A book node: its book type, its rates from the first page. A child
  // node: its book's rates at the page of its code (the first page when the
  // code has no rate). nullptr: the rates of "-" (none).
  void SelectNode(const TBookNode* node);

  // ---- rate list ----------------------------------------------------------------
  // Opens the rates whose stored code begins with the prefix (the first
  // record current).
  void OpenRateList(std::string_view prefix);
  const TRatePaging& Paging() const { return paging_; }
  std::int64_t CurrentPage() const { return current_page_; }
  // Fills the rows of a page (an empty list outside 1..PageCount); the row
  // of the current record is selected when it lies on the page.
  void ShowPage(std::int64_t page);
  const std::vector<TRateRow>& Rows() const { return rows_; }
  // -1 none.
  int SelectedRow() const { return selected_row_; }
  void SelectRow(int row);
  const TIBRascenka* SelectedRate() const;
  // Goes to the page of the code among the open list and selects it; false
  // when the list has no such code.
  bool LocateCode(std::string_view storedCode);
  bool PageModified() const;

  // The code as the rate list shows it: the code as typed in the
  // user-catalog base, else the display code for the book type's region.
  std::string ShownCode(const TIBRascenka& rate) const;
  // Name and unit in the window language (the rate notes which texts fell
  // back to the other language).
  std::string RateName(TIBRascenka& rate) const;
  std::string RateUnit(TIBRascenka& rate) const;

  // ---- clipboard ---------------------------------------------------------------
  // The entry of a row as copying or adding makes it.
  TRateClipEntry ClipEntry(int row, std::uint8_t rowKind) const;
  // Copies the rows (grid order) into the rate-list slot, appended to what
  // it holds; nothing without a selected rate or when the book type copies
  // nothing. True when something was copied. Throws EInvalid for a damaged
  // slot (then unchanged).
  bool CopyRows(const std::vector<int>& rows);
  std::vector<TRateClipEntry> ClipboardEntries() const;
  TKvCLipboard& Clipboard() const { return *services_.clipboard; }

  // ---- main window -----------------------------------------------------------
  TBaseWindowFacts Facts() const;

  _TRegionType& Region() { return region_; }

 private:
  void SetRegion(std::optional<std::int32_t> regionCode);
  void LoadPrices(TRateRow& row);

  TDBcontroller& controller_;
  TEditWindowParams params_;
  TEditWindowServices services_;
  TdmNDI* base_ = nullptr;
  int language_ = 0;
  int section_ = -1;
  int book_type_ = 255;
  TBookTypeLayout layout_;
  _TRegionType region_;
  std::vector<TBookNode> tree_;
  const TBookNode* selected_node_ = nullptr;
  std::string prefix_ = "-";
  TRatePaging paging_;
  std::int64_t current_record_ = 0;
  std::int64_t current_page_ = 0;
  std::vector<TRateRow> rows_;
  int selected_row_ = -1;
};

}  // namespace orven
