#pragma once
// The report adapter of one printed document: it owns the filled layout,
// turns its records into the rows of the report's user datasets (estimate
// rows, indicator rows, summary rows, approval rows) and answers the report
// variables the layout publishes. A form number decides every variant.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/report/report_data.h"
#include "print/layout/print_lines.h"
#include "print/layout/print_smet_face.h"

namespace orven {

class TKvDocument;
class TCurParam;

// A row of a dataset: one of the printed line classes.
using TPrintRow = std::variant<std::unique_ptr<TSmtLine>, std::unique_ptr<TKvComStrLine>,
                               std::unique_ptr<TSmtStLine>, std::unique_ptr<TSmtDopLine>>;
using TPrintRows = std::vector<TPrintRow>;

// The text of a row's field; empty for a name the row does not publish.
std::string PrintRowValue(const TPrintRow& row, std::string_view field);

struct TClassPrintFRInputs {
  int form = 0;
  const TKvDocument* document = nullptr;  // the printed document
  const TKvDocument* root = nullptr;      // its project's root
  std::unique_ptr<TPrintSmetFace> layout;
  const TCurParam* params = nullptr;
};

class TClassPrintFR : public report::TReportSource {
 public:
  // Takes the layout; the rows come with RebuildRows (CreateClassPrintFR
  // calls it once the adapter is whole, so that a builder's own row
  // operations take part).
  explicit TClassPrintFR(TClassPrintFRInputs inputs);
  ~TClassPrintFR() override;

  int FormNumber() const { return form_; }
  TPrintSmetFace* Layout() { return layout_.get(); }
  // 0 Russian, 1 Ukrainian: the project's language, Ukrainian always for
  // forms 101 to 103.
  int GetLang() const { return lang_; }

  // The template of the form; -1 outside forms 0..249. For the local
  // estimate forms it first gives the layout the adapter's form number when
  // the document holds commissioning works alone.
  int GetFormNumber();
  std::string GetExtraTitle() const;

  void RebuildRows();
  void ClearRows();
  // The estimate rows; the estimate-row builders fill them.
  virtual void BuildSmtRows();
  virtual void BuildSummaryRows();
  virtual void BuildIndicatorRows();
  virtual void BuildSignDates();

  void AddIndicatorRow(std::string name, std::string value, std::string unit);

  // Report variables: the dataset counts and record numbers, then the
  // layout's published properties; for some forms the layout's extra values.
  std::optional<std::string> Property(std::string_view name) override;
  std::optional<std::string> UnknownValue(std::string_view name) override;
  report::TReportDataset* Dataset(std::string_view name) override;

 protected:
  struct TDataset;

  void AddSummaryNode(const TContentBlock& node, std::string_view printParam);
  void AddChapterRows(TChapterSvodInfo& chapter, std::string_view printParam);
  void AddItemRow(TItemSvodInfo& item, std::string_view printParam, bool lastOfLastChapter);
  void AddCommonStringRows(const TCollectionCommonString& collection);
  void AddSeparatorRow(std::string_view printParam, std::string_view vsegoLine);
  void AddClosingRow();
  void AddUtvRows(const TChapterSvodInfo& chapter);
  std::string NextRowNumber();
  TSmtDopLine& NewDopRow(const TChapterSvodInfo* chapter, const TItemSvodInfo* item);

  int form_ = 0;
  int lang_ = 0;
  const TKvDocument* document_ = nullptr;
  const TKvDocument* root_ = nullptr;
  std::unique_ptr<TPrintSmetFace> layout_;
  const TCurParam* params_ = nullptr;

  TPrintRows smt_, smtSt_, smtDop_;
  std::vector<std::unique_ptr<TDataset>> datasets_;

  bool numbering_ = false;
  int estimateRowCounter_ = 0;
  int counterAtSummaryStart_ = 0;
  int summaryNumberOffset_ = 0;
  int runningNumber_ = 1;
  bool stopNumbers_ = false;
  int commonCollections_ = 0;
};

// A new adapter with its rows built.
std::unique_ptr<TClassPrintFR> CreateClassPrintFR(TClassPrintFRInputs inputs);

}  // namespace orven
