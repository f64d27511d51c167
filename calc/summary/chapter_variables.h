#pragma once
// What one calculated document of a summary chapter hands the variable
// table: its chapter total, the collecting totals of temporary buildings
// and seasonal rises, and the direct-cost, overhead, mining and contract
// variables the norm tables' formulas read. Every variable is increased,
// so the totals grow with each document of the chapter.

#include "calc/dopz/summary_kind.h"
#include "core/expr/parametr.h"
#include "model/document/kv_document.h"
#include "model/records/zatrat_nakop.h"

namespace orven {

struct TChapterVariablesContext {
  const TTipSvCom* Kind = nullptr;  // the project's summary kind (required)
  int Chapter = 0;
  int ExpertBaseChapter = 10;  // the last chapter of the expert-review base
  int CostDigits = 2;
  int LabourDigits = 2;       // labour of totals
  int TotalLabourDigits = 2;  // labour of the rise totals
  bool SummerOn = true;
  bool ReturnableInEstimates = false;
  bool ReturnableInTemporaryChapter = false;
};

// Nothing for a document of another chapter.
void AddDocumentChapterVariables(const TKvDocument& document, Parametr& variables,
                                 const TChapterVariablesContext& context);
// Labour, wages, materials, machines and overheads of an accumulator by kind.
void AddAccumulatorKindVariables(const TZatratNakop& totals, Parametr& variables);

}  // namespace orven
