#pragma once
// The figures grids, registers, printed forms, comparisons and exports show
// for a document without walking its cost accumulator again: totals per
// work-kind block, materials, labour, wages and overhead splits, the three
// deductions of the expected-cost calculation and a copy of the document's
// eleven user-input records.
//
// The records are kept beside the tree, one per document id
// (TDocumentInfoMap), since the document node holds none of its own.
// Work-kind block k is block k of the accumulator (W0, W1, W2, W3, W4, W6,
// W7, W8); "design" is block 3, whose wages give the design wages and whose
// total W3 tells whether a document has design works.

#include <array>
#include <map>
#include <string>

#include "model/document/kv_document.h"

namespace orven {

class TCurParam;

struct TDocumentInfo {
  bool DeductionsApplied = false;
  double Total = 0;
  std::array<double, 9> W{};  // indexes 0..4, 6, 7, 8 used
  double Equipment = 0;
  double DirectCosts = 0;
  double Further1 = 0;  // not filled here; cleared and copied
  double Further2 = 0;
  std::array<std::array<double, 13>, kCostLineCount> UserAmounts{};
  std::array<_RecordKUserInput2, kCostLineCount> UserFactors{};
  std::array<std::array<double, 6>, kCostLineCount> UserRows{};
  double Materials = 0;
  double WorksWithoutMaterials = 0;
  double CommissioningLabour = 0;
  double OtherLabour = 0;
  double WorksDeduction = 0;
  double MaterialsDeduction = 0;
  double EquipmentDeduction = 0;
  double Wages = 0;
  double WagesOtherThanDesign = 0;
  double DesignWages = 0;
  double OverheadWithoutWages = 0;
  double DesignOverheadWithoutWages = 0;
  double OtherOverheadWithoutWages = 0;

  // Every amount 0, the flag off, each factor 1.0 with an empty text.
  void Clear() { *this = TDocumentInfo{}; }
  // Every field of the source; nothing without one.
  void Assign(const TDocumentInfo* source) {
    if (source != nullptr) *this = *source;
  }
  // Subtracts the three deductions once (total, works without materials,
  // materials, equipment); RestoreDeductions is the exact reverse.
  void ExcludeDeductions();
  void RestoreDeductions();
};

// One record per document id.
using TDocumentInfoMap = std::map<std::string, TDocumentInfo>;

struct TDocumentInfoParams {
  bool withOverhead = false;
  bool withEquipment = false;
  // The cost-line table is refreshed from the accumulator first
  // (RefreshCostLineTable with the parameters).
  bool rebuildUserInputs = false;
  const TCurParam* parameters = nullptr;
};

// Fills the record of the document and of every document below it.
void FillDocumentInfo(TKvDocument& doc, const TDocumentInfoParams& params, TDocumentInfoMap& infos);
// The record of one document from its accumulator and options.
TDocumentInfo MakeDocumentInfo(const TKvDocument& doc, const TDocumentInfoParams& params);

// The largest local estimate (kind 10, |ALLP + OPRA|) and equipment
// estimate (kind 12, |ALLOBV|) of the subtree, deleted and excluded
// documents skipped with their subtree; ties keep the first. Names are
// the list names (number and name without the building name).
struct TLargestTotals {
  std::string LocalName;
  std::string EquipmentName;
  double LargestLocal = 0;
  double LargestEquipment = 0;
};
void FindLargestTotal(const TKvDocument& doc, TLargestTotals& found);

// The design-works total of the record differs from 0 by more than 0.0001.
bool HasDesignWorks(const TDocumentInfo& info);

}  // namespace orven
