// Bulk changes over a document subtree, each one step that fails whole.

#include "model/document/bulk_changes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/expr/evaluate_formula.h"
#include "core/number/rounding.h"
#include "core/stream/stream.h"
#include "core/text/text_util.h"
#include "model/document/document_replacements.h"
#include "model/document/document_row_store.h"
#include "model/document/document_state.h"
#include "model/document/document_titles.h"
#include "model/document/document_tree_services.h"
#include "model/document/kv_document.h"
#include "model/rascenka/norm_code_series.h"
#include "model/section/collection_rasc.h"
#include "model/section/section_expand.h"
#include "model/section/section_services.h"
#include "model/services/classifiers.h"
#include "model/services/job_context.h"
#include "model/services/shell_services.h"

namespace orven {

// ---- undo ----------------------------------------------------------------------

struct TBulkUndo::TDocState {
  TKvDocument* doc = nullptr;
  TOptions options;
  THProperties coefficients;
  bool hadCollection = false;
  // The collection as it was; the document works on a copy meanwhile.
  std::unique_ptr<TCollectionRasc> collection;
  std::string rawList;
  std::uint8_t state = 0;
  TDirtyFlagSet dirty;
};

TBulkUndo::TBulkUndo() = default;
TBulkUndo::~TBulkUndo() = default;
TBulkUndo::TBulkUndo(TBulkUndo&&) noexcept = default;
TBulkUndo& TBulkUndo::operator=(TBulkUndo&&) noexcept = default;
bool TBulkUndo::Empty() const { return docs_.empty(); }

namespace {

std::string Bytes(const TMemoryStream& m) {
  return std::string(reinterpret_cast<const char*>(m.Memory()), static_cast<std::size_t>(m.Size()));
}

void SetBytes(TMemoryStream& m, const std::string& bytes) {
  m.SetSize(0);
  m.SetPosition(0);
  m.WriteBuffer(bytes.data(), bytes.size());
  m.SetPosition(0);
}

void ForSubtree(TKvDocument& doc, const std::function<void(TKvDocument&)>& fn, int depth = 0) {
  if (depth > kMaxDocumentDepth) return;
  fn(doc);
  for (int i = 0; i < doc.Count(); ++i) ForSubtree(*doc.GetChild(i), fn, depth + 1);
}

}  // namespace

void TBulkUndo::Capture(TKvDocument& doc) {
  docs_.clear();
  try {
    CaptureSubtree(doc);
  } catch (...) {
    Undo();
    throw;
  }
}

void TBulkUndo::CaptureSubtree(TKvDocument& doc) {
  ForSubtree(doc, [&](TKvDocument& d) {
    TDocState s;
    s.doc = &d;
    s.options = d.Options();
    s.coefficients = d.Coefficients;
    // A collection not read whole is never stored; it is read again from
    // the blob after an undo.
    s.hadCollection = d.Collection != nullptr && d.Collection->ReadWhole;
    if (s.hadCollection) {
      TMemoryStream m;
      d.Collection->SaveToStream(m, false);
      m.SetPosition(0);
      auto copy = std::make_unique<TCollectionRasc>();
      copy->LoadFromStream(m);
      copy->InheritCoefficients(&d);
      s.collection = std::exchange(d.Collection, std::move(copy));
    }
    s.rawList = Bytes(d.RawList);
    s.state = d.ChangeState();
    s.dirty = {.common = d.CommonDirty(),
               .options = d.OptionsDirty(),
               .list = d.ListDirty(),
               .results = d.ResultsDirty()};
    docs_.push_back(std::move(s));
  });
}

void TBulkUndo::Undo() {
  // Parents come before their children, so each collection inherits from
  // its document's restored set.
  for (TDocState& s : docs_) {
    TKvDocument& d = *s.doc;
    d.ChangeOptions([&](TOptions& o) { o = s.options; });
    d.Coefficients = s.coefficients;
    SetBytes(d.RawList, s.rawList);
    if (s.hadCollection) {
      d.Collection = std::move(s.collection);
    } else {
      d.Collection.reset();
    }
    d.SetStoredState(s.state);
    d.SetOwnDirtyFlags(kAllDirtyFlags, false);
    d.SetOwnDirtyFlags(s.dirty, true);
  }
  docs_.clear();
}

namespace {

// Runs the step; on an error the subtree goes back to what it was. With an
// undo record the capture is handed over for a later undo.
template <typename Step>
auto AsOneStep(TKvDocument& doc, TBulkUndo* undo, const Step& step) {
  TBulkUndo before;
  before.Capture(doc);
  try {
    if constexpr (std::is_void_v<decltype(step())>) {
      step();
      if (undo != nullptr) *undo = std::move(before);
    } else {
      auto result = step();
      if (undo != nullptr) *undo = std::move(before);
      return result;
    }
  } catch (...) {
    before.Undo();
    throw;
  }
}

struct TSkips {
  bool excludedAndNotCalculated = true;
};

bool Skipped(const TKvDocument& doc, const TSkips& skips) {
  if (doc.ChangeState() == kDocDeleted) return true;
  return skips.excludedAndNotCalculated && (!IsIncludedInCalculation(doc) || !doc.Options().Calculated);
}

// The collection step marks the list changed and, with collections
// released after operations, stores and releases it.
void Settle(TKvDocument& doc) {
  doc.MarkListChanged();
  if (UnloadCollections()) {
    StoreCollection(doc);
    doc.Collection.reset();
  }
}

bool Walk(TKvDocument& doc, const TSkips& skips, const std::function<bool(TCollectionRasc&)>& step,
          int depth = 0) {
  if (depth > kMaxDocumentDepth || Skipped(doc, skips)) return false;
  bool changed = false;
  if (IsLocalEstimate(doc)) {
    LoadCollection(doc, false);
    if (doc.Collection != nullptr && step(*doc.Collection)) {
      changed = true;
      Settle(doc);
    }
  }
  for (int i = 0; i < doc.Count(); ++i) Walk(*doc.GetChild(i), skips, step, depth + 1);
  return changed;
}

constexpr int kShareRows = 8;

bool PerformedWalk(TKvDocument& doc, const TPerformedShare& how, int depth) {
  if (depth > kMaxDocumentDepth || doc.ChangeState() == kDocDeleted) return false;
  if (!doc.Options().Calculated) {
    doc.ChangeOptions([&](TOptions& o) {
      for (int i = 0; i < kShareRows; ++i)
        o.VolumeShares[static_cast<std::size_t>(i)][0] = how.fromRemainder ? 100 : how.share * 100;
    });
    doc.MarkListChanged();
    return false;
  }
  bool changed = false;
  if (IsLocalEstimate(doc)) {
    LoadCollection(doc, false);
    if (doc.Collection != nullptr && SetPerformedVolumes(*doc.Collection, how, DocumentGlobals(doc))) {
      changed = true;
      Settle(doc);
    }
  }
  for (int i = 0; i < doc.Count(); ++i) PerformedWalk(*doc.GetChild(i), how, depth + 1);
  return changed;
}

}  // namespace

void ClearNotes(TKvDocument& doc, const TPositionKinds& kinds, TBulkUndo* undo) {
  AsOneStep(doc, undo, [&] {
    Walk(doc, TSkips{.excludedAndNotCalculated = false}, [&](TCollectionRasc& c) {
      ClearNotes(c, kinds);
      // Every local estimate visited is marked, changed or not.
      return true;
    });
  });
}

bool SetPerformedVolumes(TKvDocument& doc, const TPerformedShare& how, TBulkUndo* undo) {
  return AsOneStep(doc, undo, [&] { return PerformedWalk(doc, how, 0); });
}

bool ReloadNorms(TKvDocument& doc, const std::vector<TRegionEntry>& regions, const TCurParam* parameters,
                 TBulkUndo* undo) {
  return AsOneStep(doc, undo, [&] {
    return Walk(doc, TSkips{}, [&](TCollectionRasc& c) { return ReloadNorms(c, regions, parameters); });
  });
}

bool RepointCatalogs(TKvDocument& doc, const TCatalogTargets& targets, TBulkUndo* undo) {
  if (!CatalogLookupServices().CodeInCatalog) return false;
  return AsOneStep(doc, undo, [&] {
    return Walk(doc, TSkips{}, [&](TCollectionRasc& c) { return RepointCatalogs(c, targets); });
  });
}

bool ApplyResourceReplacementsStep(TKvDocument& doc, TZamenaList& replacements, const TCurParam* parameters,
                                   TBulkUndo* undo) {
  // The records a failed step turned off are turned back on with it.
  const TZamenaList records = replacements;
  try {
    return AsOneStep(doc, undo, [&] { return ApplyResourceReplacements(doc, replacements, parameters); });
  } catch (...) {
    replacements = records;
    throw;
  }
}

void ClearCoefficients(TKvDocument& doc, TBulkUndo* undo) {
  AsOneStep(doc, undo, [&] {
    std::function<void(TKvDocument&, int)> clear = [&](TKvDocument& d, int depth) {
      if (depth > kMaxDocumentDepth || d.ChangeState() == kDocDeleted) return;
      d.ChangeOptions([&](TOptions&) { d.Coefficients.ClearMarks(); });
      if (IsLocalEstimate(d)) {
        LoadCollection(d, false);
        if (d.Collection != nullptr) {
          ClearItemCoefficientMarks(*d.Collection);
          Settle(d);
        }
      }
      for (int i = 0; i < d.Count(); ++i) clear(*d.GetChild(i), depth + 1);
    };
    clear(doc, 0);
  });
}

namespace {

template <typename OnItem>
bool AnyItem(TCollectionRasc& section, const OnItem& onItem, int depth = 0) {
  if (depth > kMaxSectionDepth) return false;
  bool changed = false;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e))
      changed = onItem(**item) || changed;
    else
      changed = AnyItem(*std::get<std::unique_ptr<TCollectionRasc>>(e), onItem, depth + 1) || changed;
  }
  return changed;
}

bool CoefficientWalk(TKvDocument& d, const _TListOfKoeffAdd2& records, int depth) {
  if (depth > kMaxDocumentDepth || Skipped(d, TSkips{})) return false;
  const bool own = d.Coefficients.ApplyCoefficientPairs(records);
  if (own) d.ChangeOptions([](TOptions&) {});
  bool items = false;
  if (IsLocalEstimate(d)) {
    LoadCollection(d, false);
    if (d.Collection != nullptr) {
      items = AnyItem(*d.Collection,
                      [&](TKvRascenka& item) { return item.Coefficients.ApplyCoefficientPairs(records); });
      if (items) {
        d.Collection->InheritCoefficients(&d);
        Settle(d);
      }
    }
  }
  if (own || items) d.InheritCoefficients(nullptr, false);
  for (int i = 0; i < d.Count(); ++i) CoefficientWalk(*d.GetChild(i), records, depth + 1);
  return own || items;
}

void ShowDocument(TJobContext* job, const TKvDocument& d) {
  if (job == nullptr) return;
  job->ShowText(T("Документ") + "  " + GetNumberAndName(d, false));
  job->Advance();
}

constexpr int kInputRows = 8;

// A document whose costs are set by hand keeps what remains of its rows.
void RemainingInputRows(TKvDocument& d, const TRemainingVolumes& how) {
  d.ChangeOptions([&](TOptions& o) {
    for (std::size_t i = 0; i < kInputRows; ++i) {
      auto& shares = o.VolumeShares[i];
      auto& amounts = o.InputP[i];
      _RecordKUserInput2& factor = o.InputK[i];
      const double p = shares[0];
      shares[0] = 0;
      if (std::trunc(p) >= 100) {
        amounts.fill(0);
      } else if (std::fabs(p) > 0.00001) {
        for (std::size_t c = 0; c < amounts.size(); ++c) {
          const int digits = c == 2 || c == 5 || c == 9 ? how.labourDigits : how.moneyDigits;
          amounts[c] -= RoundToDecimals(digits, amounts[c] * p / 100);
        }
      }
      if (!IsEmptyOrSpaces(factor.Text)) {
        double value = 1.0;
        std::string error;
        if (!EvaluateFormula(factor.Text, value, error)) value = 1.0;
        factor.Value = RoundToDecimals(4, value);
      }
      const double f = factor.Value;
      shares[2] = RoundToDecimals(how.moneyDigits, amounts[0] * f) +
                  RoundToDecimals(how.moneyDigits, amounts[7] * f) +
                  RoundToDecimals(how.moneyDigits, amounts[10] * f);
    }
  });
}

// Children before their parent, as the bin takes them.
void SubtreeIds(const TKvDocument& d, std::vector<std::string>& ids, int depth = 0) {
  if (depth > kMaxDocumentDepth) return;
  for (int i = 0; i < d.Count(); ++i) SubtreeIds(*d.GetChild(i), ids, depth + 1);
  ids.push_back(d.Id);
}

constexpr int kShareDigits = 9;

void SplitSection(TCollectionRasc& section, const TClassifierSplit& how, bool second, Parametr* globals,
                  int depth) {
  if (depth > kMaxSectionDepth) return;
  std::vector<const void*> gone;
  for (const TSectionEntry& e : section.Entries()) {
    if (const auto* p = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      TKvRascenka& item = **p;
      EvaluateVolumeFormulas(item, kBothVolumeFormulas, globals);
      const double x = how.share ? how.share(item, second) : 1.0;
      item.VipUser = RoundToDecimals(kShareDigits, item.VipUser * x);
      item.VolumeUser = RoundToDecimals(kShareDigits, item.VolumeUser * x);
      item.Ostatok = 0;
      item.VolumeT.clear();
      item.VipT.clear();
      if (RoundToDecimals(7, item.VolumeUser) == 0) gone.push_back(&item);
    } else {
      TCollectionRasc& nested = *std::get<std::unique_ptr<TCollectionRasc>>(e);
      SplitSection(nested, how, second, globals, depth + 1);
      if (nested.Count() == 0) gone.push_back(&nested);
    }
  }
  for (const void* entry : gone) section.DetachEntry(entry);
}

bool SplitWalk(TKvDocument& d, const TClassifierSplit& how, bool second, std::vector<std::string>& binned,
               int depth) {
  if (depth > kMaxDocumentDepth) return false;
  ShowDocument(how.job, d);
  bool emptied = false;
  if (d.Options().Calculated && d.Kind >= 10) {
    LoadCollection(d, false);
    if (d.Collection != nullptr) {
      SplitSection(*d.Collection, how, second, DocumentGlobals(d), 0);
      d.MarkListChanged();
      emptied = d.Collection->Count() == 0;
    }
  }
  for (int i = 0; i < d.Count(); ++i) {
    TKvDocument& child = *d.GetChild(i);
    if (!SplitWalk(child, how, second, binned, depth + 1)) continue;
    child.SetChangeState(kDocDeleted);
    SubtreeIds(child, binned);
  }
  return emptied || (d.Kind < 10 && d.Count() == 0);
}

}  // namespace

TServiceSlot<TRepriceMaterialsServices>& RepriceMaterialsServicesSlot() {
  static TServiceSlot<TRepriceMaterialsServices> slot;
  return slot;
}

bool RepriceMaterials(TKvDocument& doc, const TCurParam& parameters, const TRepriceMaterials& how,
                      TBulkUndo* undo) {
  const TRepriceMaterialsServices& services = RepriceMaterialsServices();
  if (doc.ChangeState() == kDocDeleted || !services.Reprice) return false;
  return AsOneStep(doc, undo, [&] { return services.Reprice(doc, parameters, how); });
}

bool ApplyCoefficientRecords(TKvDocument& doc, const _TListOfKoeffAdd2& records, TBulkUndo* undo) {
  return AsOneStep(doc, undo, [&] { return CoefficientWalk(doc, records, 0); });
}

void ConvertToRemainingVolumes(TKvDocument& doc, const TRemainingVolumes& how, TBulkUndo* undo) {
  AsOneStep(doc, undo, [&] {
    ForSubtree(doc, [&](TKvDocument& d) {
      ShowDocument(how.job, d);
      if (!d.Options().Calculated) {
        RemainingInputRows(d, how);
        return;
      }
      if (!IsLocalEstimate(d)) return;
      LoadCollection(d, false);
      if (d.Collection == nullptr) return;
      ConvertToRemainingVolumes(*d.Collection, how.fromPerformed);
      Settle(d);
    });
  });
}

void ConvertToRemainingVolumes(TKvDocument& doc, bool fromPerformed, TBulkUndo* undo) {
  ConvertToRemainingVolumes(doc, TRemainingVolumes{.fromPerformed = fromPerformed}, undo);
}

bool SplitByClassifierShare(TKvDocument& doc, const TClassifierSplit& how, TBulkUndo* undo) {
  TKvDocument* root = &doc;
  for (int depth = 0; root->Parent() != nullptr && depth <= kMaxDocumentDepth; ++depth) root = root->Parent();
  const bool second = root->Classifiers().Mode() == 2;
  return AsOneStep(doc, undo, [&] {
    std::vector<std::string> binned;
    const bool emptied = SplitWalk(doc, how, second, binned, 0);
    // One transaction for every document left empty: a failure leaves the
    // rows, and through the step the documents, as they were.
    if (!binned.empty() && how.rows != nullptr) how.rows->MarkRowsDeleted(binned, true);
    return emptied;
  });
}

void ConvertToNewSeries(TKvDocument& doc, const TCurParam* parameters, TBulkUndo* undo) {
  AsOneStep(doc, undo, [&] {
    std::function<void(TKvDocument&, int)> convert = [&](TKvDocument& d, int depth) {
      if (depth > kMaxDocumentDepth || d.ChangeState() == kDocDeleted) return;
      if (d.Kind > 9 && d.Options().Calculated) {
        LoadCollection(d, false);
        if (d.Collection != nullptr) {
          SetExpandLevel(*d.Collection, 0);
          if (ConvertToNewSeries(*d.Collection, parameters)) Settle(d);
        }
      }
      for (int i = 0; i < d.Count(); ++i) convert(*d.GetChild(i), depth + 1);
    };
    convert(doc, 0);
  });
}

void RefreshResourceTexts(TKvDocument& doc, int language, int mode, TBulkUndo* undo) {
  AsOneStep(doc, undo, [&] {
    ForSubtree(doc, [&](TKvDocument& d) {
      if (d.Kind <= 9) return;
      LoadCollection(d, false);
      if (d.Collection == nullptr) return;
      bool changed = false;
      std::function<void(TCollectionRasc&, int)> refresh = [&](TCollectionRasc& s, int depth) {
        if (depth > kMaxSectionDepth) return;
        for (const TSectionEntry& e : s.Entries()) {
          if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e))
            changed = RefreshResourceTexts(**item, language, mode) || changed;
          else
            refresh(*std::get<std::unique_ptr<TCollectionRasc>>(e), depth + 1);
        }
      };
      refresh(*d.Collection, 0);
      if (changed) Settle(d);
    });
  });
}

void StoreCollections(TKvDocument& doc, const TStoreCollectionParams& params) {
  ForSubtree(doc, [&](TKvDocument& d) { StoreCollection(d, params); });
}

namespace {

bool IncludedBelongs(const TKvDocument& doc, std::int32_t complex, int depth) {
  if (depth > kMaxDocumentDepth || !IsIncludedInCalculation(doc)) return false;
  if (doc.Options().Complecs == complex) return true;
  for (int i = 0; i < doc.Count(); ++i)
    if (IncludedBelongs(*doc.GetChild(i), complex, depth + 1)) return true;
  return false;
}

void Complexes(const TKvDocument& doc, std::vector<std::int32_t>& found, int depth) {
  if (depth > kMaxDocumentDepth || !IsIncludedInCalculation(doc)) return;
  const std::int32_t n = doc.Options().Complecs;
  if (n > 0 && std::find(found.begin(), found.end(), n) == found.end()) found.push_back(n);
  for (int i = 0; i < doc.Count(); ++i) Complexes(*doc.GetChild(i), found, depth + 1);
}

}  // namespace

std::vector<std::string> CollectComplexes(const TKvDocument& doc) {
  std::vector<std::int32_t> found;
  Complexes(doc, found, 0);
  std::sort(found.begin(), found.end());
  std::vector<std::string> texts;
  texts.reserve(found.size());
  for (std::int32_t n : found) texts.push_back(std::to_string(n) + "-й ");
  return texts;
}

bool BelongsToComplex(const TKvDocument& doc, std::int32_t complex) {
  if (!IsIncludedInCalculation(doc)) return false;
  if (complex == 0) return true;
  return IncludedBelongs(doc, complex, 0);
}

}  // namespace orven
