// The nearest object estimate and the individual tables handed down a tree.

#include "model/document/document_operations.h"

#include <type_traits>

#include "model/document/kv_document.h"
#include "model/document/project.h"

namespace orven {

TKvDocument* GetObjectEstimate(TKvDocument& doc) {
  TKvDocument* d = &doc;
  for (int depth = 0; d != nullptr && depth <= kMaxDocumentDepth; ++depth, d = d->Parent()) {
    if (d->Kind == kDocObjectEstimate) return d;
    if (d->Kind <= kDocSummarySection) return nullptr;
  }
  return nullptr;
}

namespace {

// For const and non-const options alike.
template <typename Options>
std::conditional_t<std::is_const_v<Options>, const TIndividual&, TIndividual&> OptionsTableOf(
    Options& o, TOptionsTable which) {
  switch (which) {
    case TOptionsTable::TemporaryBuildings:
      return o.TempBuildingsTable;
    case TOptionsTable::Winter:
      return o.WinterTable;
    case TOptionsTable::Summer:
      return o.SummerTable;
    case TOptionsTable::Risk:
      break;
  }
  return o.RiskTable;
}

TIndividual& CoefficientTableOf(THProperties& c, TCoefficientTable which) {
  switch (which) {
    case TCoefficientTable::Profit:
      return c.ProfitNorm();
    case TCoefficientTable::Admin:
      return c.AdminNorm();
    case TCoefficientTable::SecondProfit:
      return c.CommissioningProfitNorm();
    case TCoefficientTable::SecondAdmin:
      break;
  }
  return c.CommissioningAdminNorm();
}

void TakeTable(TIndividual& own, const TIndividual& given, bool apply) {
  if (apply) {
    own.Assign(given);
    own.FChekIndividual = false;
    return;
  }
  if (!own.FChekIndividual) own.Assign(given);
  own.FChekIndividual = !own.IsEqual(given);
}

void PropagateOptions(TKvDocument& doc, TOptionsTable which, const TIndividual* table, bool apply,
                      int depth) {
  if (depth > kMaxDocumentDepth) return;
  const TIndividual* down = &OptionsTableOf(doc.Options(), which);
  if (table != nullptr) {
    // Handing tables down marks nothing: the options are written in a
    // scope of their own, as a reader writes them.
    TDocumentChangeScope scope(doc);
    TIndividual& own = OptionsTableOf(doc.OptionsIn(scope), which);
    TakeTable(own, *table, apply);
    down = &own;
  }
  for (int i = 0; i < doc.Count(); ++i) PropagateOptions(*doc.GetChild(i), which, down, apply, depth + 1);
}

void PropagateCoefficients(TKvDocument& doc, TCoefficientTable which, const TIndividual& table, int depth) {
  if (depth > kMaxDocumentDepth) return;
  TIndividual& own = CoefficientTableOf(doc.Coefficients, which);
  TakeTable(own, table, false);
  for (int i = 0; i < doc.Count(); ++i) PropagateCoefficients(*doc.GetChild(i), which, own, depth + 1);
}

}  // namespace

void PropagateOptionsTable(TKvDocument& doc, TOptionsTable which, const TIndividual* table, bool apply) {
  PropagateOptions(doc, which, table, apply, 0);
}

void PropagateCoefficientTable(TKvDocument& doc, TCoefficientTable which, const TIndividual& table) {
  PropagateCoefficients(doc, which, table, 0);
}

}  // namespace orven
