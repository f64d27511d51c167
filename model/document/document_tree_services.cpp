// Services over a document tree: comments, numbering, settings handed down,
// chapters, user inputs.

#include "model/document/document_tree_services.h"

#include <cstdio>

#include "model/document/collection_store.h"
#include "model/document/document_state.h"
#include "model/document/user_comments.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"

namespace orven {

namespace {

void Mark(TKvDocument& doc) {
  doc.ChangeOptions([](TOptions&) {});
}

template <typename Fn>
void ForChildren(TKvDocument& doc, const Fn& fn) {
  for (int i = 0; i < doc.Count(); ++i) fn(*doc.GetChild(i));
}

// Documents nest no deeper than a stream may hold them.
bool TooDeep(int depth) { return depth > kMaxDocumentDepth; }

void SaveComments(TKvDocument& doc, std::string_view projectId, TCommentStore& store, TJobContext& job,
                  int depth) {
  if (TooDeep(depth)) return;
  ForChildren(doc, [&](TKvDocument& child) { SaveComments(child, projectId, store, job, depth + 1); });
  job.Advance();
  SetUpOptions(doc, [&](TOptions& o) { o.SaveComments(doc.Id, projectId, store); });
}

void LoadComments(TKvDocument& doc, TCommentStore& store, int depth) {
  if (TooDeep(depth)) return;
  ForChildren(doc, [&](TKvDocument& child) { LoadComments(child, store, depth + 1); });
  SetUpOptions(doc, [&](TOptions& o) { o.LoadComments(doc.Id, store); });
}

void OrderNumbers(TKvDocument& doc, std::int32_t& counter, int depth) {
  if (TooDeep(depth)) return;
  const auto numberChild = [&](TKvDocument& child, std::int32_t& c) {
    child.SetOrder(++c);
    std::int32_t fresh = 0;
    OrderNumbers(child, fresh, depth + 1);
  };
  if (doc.Kind < kDocProject || doc.Kind > kDocAct) {
    ForChildren(doc, [&](TKvDocument& child) { numberChild(child, counter); });
    return;
  }
  for (std::int32_t chapter = 0; chapter <= 25; ++chapter) {
    std::int32_t c = 0;
    ForChildren(doc, [&](TKvDocument& child) {
      if (child.Options().GLAVA == chapter) numberChild(child, c);
    });
  }
}

std::string Format(const char* mask, int value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, mask, value);
  return buf;
}

std::string ChapterText(int chapter) { return chapter == 0 ? std::string("ДП") : Format("%2.2d", chapter); }

void ChapterNumbers(TKvDocument& doc, const TChapterNumbering& n, int depth) {
  if (TooDeep(depth)) return;
  int ch = doc.Options().GLAVA;
  if (ch > n.specialChapter)
    --ch;
  else if (ch == n.specialChapter)
    ch = 0;
  const char* mask = n.pricingMethod == 2                                  ? "%2.2d"
                     : (doc.Kind >= kDocLocalEstimate && n.parentKind > 8) ? "%4.4d"
                                                                           : "%3.3d";
  std::string number;
  if (doc.Kind >= kDocSummaryChapter) {
    if (doc.Kind == kDocSummaryChapter) {
      number = (n.prefix.empty() ? std::string() : n.prefix + "-") + ChapterText(ch);
    } else {
      number = (n.prefix.empty() ? ChapterText(ch) : n.prefix) + "-" + Format(mask, doc.Order());
    }
  }
  SetUpOptions(doc, [&](TOptions& o) { o.Number = number; });
  TChapterNumbering below = n;
  below.prefix = doc.Kind >= kDocSummaryChapter ? number : std::string();
  below.parentKind = doc.Kind;
  ForChildren(doc, [&](TKvDocument& child) { ChapterNumbers(child, below, depth + 1); });
}

void SwitchNumbering(TKvDocument& doc, bool on, int depth) {
  if (TooDeep(depth)) return;
  if (on) {
    const std::string number = doc.GetNumber();
    doc.ChangeOptions([&](TOptions& o) { o.SavedNumber = number; });
  } else if (!doc.Options().SavedNumber.empty()) {
    doc.SetNumber(doc.Options().SavedNumber);
  }
  ForChildren(doc, [&](TKvDocument& child) { SwitchNumbering(child, on, depth + 1); });
}

void Inclusion(TKvDocument& doc, int depth) {
  if (TooDeep(depth)) return;
  const bool included = IsIncludedInCalculation(doc);
  ForChildren(doc, [&](TKvDocument& child) {
    SetIncludedAndMark(child, included);
    Inclusion(child, depth + 1);
  });
}

void ParentIds(TKvDocument& doc, int depth) {
  if (TooDeep(depth)) return;
  ForChildren(doc, [&](TKvDocument& child) {
    child.ChangeOptions([&](TOptions&) { child.ParentId = doc.Id; });
    ParentIds(child, depth + 1);
  });
}

template <typename Field>
void InheritField(TKvDocument& doc, const TKvDocument* parent, const Field& field, int depth) {
  if (TooDeep(depth)) return;
  if (parent != nullptr && field(doc.Options()) != field(parent->Options())) {
    const auto value = field(parent->Options());
    doc.ChangeOptions([&](TOptions& o) { field(o) = value; });
  }
  ForChildren(doc, [&](TKvDocument& child) { InheritField(child, &doc, field, depth + 1); });
}

void CopySelectedDown(TCollectionRasc& section, const TKoeffSet160& selection, int depth) {
  if (depth > kMaxSectionDepth * 4) return;
  for (const auto& e : section.Entries()) {
    if (const auto* item = std::get_if<std::unique_ptr<TKvRascenka>>(&e)) {
      CopySelectedCoefficients((*item)->Coefficients, section.Coefficients, selection);
    } else {
      TCollectionRasc& nested = *std::get<std::unique_ptr<TCollectionRasc>>(e);
      CopySelectedCoefficients(nested.Coefficients, section.Coefficients, selection);
      CopySelectedDown(nested, selection, depth + 1);
    }
  }
}

void InheritSelected(TKvDocument& doc, const TKoeffSet160& selection, int depth) {
  if (TooDeep(depth) || !IsIncludedInCalculation(doc)) return;
  if (IsLocalEstimate(doc) && LoadCollection(doc, false) && doc.Collection != nullptr) {
    CopySelectedCoefficients(doc.Collection->Coefficients, doc.Coefficients, selection);
    CopySelectedDown(*doc.Collection, selection, 0);
    doc.MarkListChanged();
    if (UnloadCollections()) {
      StoreCollection(doc);
      doc.Collection.reset();
    }
  }
  ForChildren(doc, [&](TKvDocument& child) {
    if (!IsIncludedInCalculation(child)) return;
    CopySelectedCoefficients(child.Coefficients, doc.Coefficients, selection);
    InheritSelected(child, selection, depth + 1);
  });
  Mark(doc);
}

void Remap(TKvDocument& doc, int summaryKind, int targetKind, const TChapterMap& map, int depth) {
  if (TooDeep(depth)) return;
  const std::int32_t chapter = map(summaryKind, targetKind, doc.Options().GLAVA);
  if (chapter != doc.Options().GLAVA) doc.ChangeOptions([&](TOptions& o) { o.GLAVA = chapter; });
  ForChildren(doc, [&](TKvDocument& child) { Remap(child, summaryKind, targetKind, map, depth + 1); });
}

}  // namespace

void SaveCommentsWithProgress(TKvDocument& doc, std::string_view projectId, TCommentStore& store,
                              TJobContext* job) {
  TJobContext& j = job != nullptr ? *job : NoJob();
  int count = 0;
  doc.CountNodes(count);
  j.ShowText(T("Сохранение"));
  j.SetParts(count);
  SaveComments(doc, projectId, store, j, 0);
}

void SaveCommentsOfTree(TKvDocument& doc, std::string_view projectId, TCommentStore& store,
                        TJobContext* job) {
  SaveComments(doc, projectId, store, job != nullptr ? *job : NoJob(), 0);
}

void LoadCommentsTree(TKvDocument& doc, TCommentStore& store) { LoadComments(doc, store, 0); }

void AssignOrderNumbers(TKvDocument& doc, std::int32_t& counter) { OrderNumbers(doc, counter, 0); }

void BuildChapterNumbers(TKvDocument& doc, const TChapterNumbering& numbering) {
  ChapterNumbers(doc, numbering, 0);
}

void SwitchAutomaticNumbering(TKvDocument& doc, bool on) { SwitchNumbering(doc, on, 0); }

void PropagateInclusion(TKvDocument& doc) { Inclusion(doc, 0); }

void SetChildrenParentId(TKvDocument& doc) { ParentIds(doc, 0); }

void InheritPriceLevel(TKvDocument& doc, const TKvDocument* parent) {
  InheritField(
      doc, parent, [](auto& o) -> auto& { return o.PriceLevel; }, 0);
}

void InheritCalculationMethod(TKvDocument& doc, const TKvDocument* parent) {
  InheritField(
      doc, parent, [](auto& o) -> auto& { return o.CalcMethod; }, 0);
}

void CopySelectedCoefficients(THProperties& to, const THProperties& from, const TKoeffSet160& selection) {
  for (int n = 0; n < kKoeffCount; ++n) {
    if (!selection.test(static_cast<std::size_t>(n))) continue;
    // A copy: `to` may be `from`, and taking its item may move its items.
    const TParamKoefItem source = from.Item(n);
    TParamKoefItem& k = to.Item(n);
    k.InheritedValue = source.Value;
    k.Value = source.Value;
    k.Note = source.Note;
    k.OriginText = source.ValueText;
    k.Changed = false;
    k.ValueText.clear();
  }
}

void InheritSelectedCoefficients(TKvDocument& doc, const TKoeffSet160& selection) {
  InheritSelected(doc, selection, 0);
}

void SetOptionsChangedTree(TKvDocument& doc, bool changed) { doc.SetDirtyFlags(changed, {.options = true}); }

void RemapChapters(TKvDocument& doc, int summaryKind, int targetKind, const TChapterMap& map) {
  if (map) Remap(doc, summaryKind, targetKind, map, 0);
}

void ResetUserInputs(TKvDocument& doc) {
  doc.ChangeOptions([](TOptions& o) {
    for (std::size_t i = 0; i < 8; ++i) {
      o.InputP[i].fill(0);
      o.InputK[i] = _RecordKUserInput2{};
      o.VolumeShares[i].fill(0);
    }
  });
}

}  // namespace orven
