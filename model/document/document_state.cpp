// Inclusion, coefficients through a subtree, supply tests and applicable
// coefficients of documents.

#include "model/document/document_state.h"

#include "model/document/collection_store.h"
#include "model/document/project_options.h"
#include "model/section/section_services.h"

namespace orven {

bool IsIncludedInCalculation(const TKvDocument& doc) { return !doc.Options().IsExcludedFromCalculation(); }

namespace {

void SetBit(TOptions& o, bool included) {
  if (included)
    o.FCalculateDoc &= ~1;
  else
    o.FCalculateDoc |= 1;
}

bool SetCoefficientInDocument(TKvDocument& doc, const TCoefficientSetting& setting, int depth) {
  if (!IsIncludedInCalculation(doc) || depth > kMaxDocumentDepth) return false;
  bool result = false;
  doc.ChangeOptions([&](TOptions&) { SetCoefficientOnSet(doc.Coefficients, setting); });
  TCoefficientSetting below = setting;
  below.inForce = false;
  if (doc.Kind >= kDocLocalEstimate) {
    LoadCollection(doc, false);
    if (doc.Collection != nullptr && SetCoefficientInTree(*doc.Collection, below)) {
      result = true;
      doc.MarkListChanged();
      if (UnloadCollections()) {
        StoreCollection(doc);
        doc.Collection.reset();
      }
    }
  }
  for (int i = 0; i < doc.Count(); ++i) SetCoefficientInDocument(*doc.GetChild(i), below, depth + 1);
  return result;
}

bool HasSupply(TKvDocument& doc, int depth) {
  if (!IsIncludedInCalculation(doc) || depth > kMaxDocumentDepth) return false;
  if (doc.Kind >= kDocLocalEstimate) {
    const bool wasLoaded = doc.Collection != nullptr;
    LoadCollection(doc, false);
    const bool found = doc.Collection != nullptr && HasGeneralContractorSupply(*doc.Collection);
    // Released only when loaded for the test and unchanged by it.
    if (!wasLoaded && !doc.ListDirty()) doc.Collection.reset();
    if (found) return true;
  }
  for (int i = 0; i < doc.Count(); ++i)
    if (HasSupply(*doc.GetChild(i), depth + 1)) return true;
  return false;
}

}  // namespace

void SetIncludedInCalculation(TKvDocument& doc, bool on) {
  SetUpOptions(doc, [&](TOptions& o) { SetBit(o, on); });
}

void SetIncludedAndMark(TKvDocument& doc, bool on) {
  doc.ChangeOptions([&](TOptions& o) { SetBit(o, on); });
}

std::optional<int> ProjectOverheadMethod(const TKvDocument& doc) {
  const TProjectOptions* po = doc.GetRoot().ProjectOptions();
  if (po == nullptr) return std::nullopt;
  return po->OverheadMethod;
}

bool SetCoefficientInTree(TKvDocument& doc, const TCoefficientSetting& setting) {
  return SetCoefficientInDocument(doc, setting, 0);
}

bool HasGeneralContractorSupply(TKvDocument& doc) { return HasSupply(doc, 0); }

TKoeffSet160 GetApplicableCoefficients(const TKvDocument& doc, const TDocumentCoeffQuery& q) {
  TKoeffSet160 set;
  if (doc.Kind == 14) {
    AddRegimeExtras(set, doc.Coefficients, q.regime, false);
  } else if (doc.Kind == 13) {
    set = koeffsets::G();
    AddRegimeExtras(set, doc.Coefficients, q.regime, false);
  } else {
    set = koeffsets::Bdoc();
    if (q.with147) set.set(147);
    set.set(148);
    set.set(154);
    set.set(155);
    if (doc.Kind < kDocLocalEstimate) set |= koeffsets::G();
    if (doc.Coefficients.HasSecondKindOn()) set |= koeffsets::Kind2();
    if (doc.Coefficients.HasFirstKindOn()) set |= koeffsets::Kind1();
    AddRegimeExtras(set, doc.Coefficients, q.regime, false);
    ApplyProjectMode(set, ProjectOverheadMethod(doc));
  }
  if (q.dropX) set &= ~koeffsets::X();
  return set;
}

TKoeffSet160 GetApplicableCoefficientsInProject(const TCollectionRasc& section, TSectionCoeffQuery query) {
  if (const TKvDocument* doc = GetOwnerDocument(section)) query.overheadMethod = ProjectOverheadMethod(*doc);
  return GetApplicableCoefficients(section, query);
}

TKoeffSet160 GetApplicableCoefficientsInProject(const TKvRascenka& item, TItemCoeffQuery query) {
  if (const TKvDocument* doc = GetDocument(item)) query.overheadMethod = ProjectOverheadMethod(*doc);
  return GetApplicableCoefficients(item, query);
}

}  // namespace orven
