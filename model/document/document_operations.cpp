// The nearest object estimate and the individual tables handed down a tree.

#include "model/document/document_operations.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/document/kv_document.h"
#include "model/document/project.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_services.h"
#include "model/services/classifiers.h"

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

// Appends each "#"-closed code of `codes` that the text does not hold yet
// as a whole piece (a code "1" is not taken for held by "11#").
std::vector<std::string> CodesOf(std::string_view text) {
  std::vector<std::string> codes;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t hash = text.find('#', start);
    if (hash == std::string_view::npos) hash = text.size();
    if (hash > start) codes.emplace_back(text.substr(start, hash - start));
    start = hash + 1;
  }
  return codes;
}

void AppendCodes(std::string& text, std::string_view codes) {
  std::vector<std::string> held = CodesOf(text);
  for (std::string& code : CodesOf(codes)) {
    if (std::find(held.begin(), held.end(), code) != held.end()) continue;
    text += code + "#";
    held.push_back(std::move(code));
  }
}

struct TClassifierWalk {
  TClassifierList& list;
  TSectionClassifierServices& services;
  int which = 0;
  int mode = 0;
  int active1 = 0;
  int active2 = 0;
  bool First() const { return (which == 0 || which == 1) && active1 > 0; }
  bool Second() const { return (which == 0 || which == 2) && mode == 2 && active2 > 0; }
};

void RefreshClassifierTexts(TKvDocument& d, const TClassifierWalk& w, int depth) {
  if (depth > kMaxDocumentDepth) return;
  d.ClassifierCodes.clear();
  d.ClassifierCodes2.clear();
  std::string own1, own2;
  if (w.First()) w.services.LoadSetForObject(w.list, 1, 0, d.Id, std::string(), own1);
  if (w.Second()) w.services.LoadSetForObject(w.list, 2, w.active1, d.Id, std::string(), own2);
  if (d.Collection != nullptr) LoadClassifierSets(*d.Collection, d, w.which, true);
  for (int i = 0; i < d.Count(); ++i) RefreshClassifierTexts(*d.GetChild(i), w, depth + 1);
  if (w.which == 0 || w.which == 1) AppendCodes(d.ClassifierCodes, own1);
  if (w.which == 0 || w.which == 2) AppendCodes(d.ClassifierCodes2, own2);
}

}  // namespace

void GetClassifierTexts(TKvDocument& doc, int which) {
  doc.ClassifierCodes.clear();
  doc.ClassifierCodes2.clear();
  TKvDocument* root = &doc;
  for (int depth = 0; root->Parent() != nullptr && depth <= kMaxDocumentDepth; ++depth) root = root->Parent();
  TClassifierList& list = root->Classifiers();
  const int mode = list.Mode();
  if (mode == 0) return;
  TSectionClassifierServices& cs = SectionClassifierServices();
  TClassifierWalk w{.list = list,
                    .services = cs,
                    .which = which,
                    .mode = mode,
                    .active1 = cs.ActiveClassifier(list, 1),
                    .active2 = mode == 2 ? cs.ActiveClassifier(list, 2) : 0};
  if (doc.Parent() == nullptr) {
    if (w.First()) cs.LoadAssignments(list, 1, doc.Id);
    if (w.Second()) cs.LoadAssignments(list, 2, doc.Id);
  }
  RefreshClassifierTexts(doc, w, 0);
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
