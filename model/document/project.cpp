#include "model/document/project.h"

#include <algorithm>
#include <stdexcept>

#include "model/document/kv_document.h"
#include "model/document/project_options.h"

namespace orven {

TProject::TProject() : TProject(std::make_unique<TKvDocument>()) {}

TProject::TProject(std::unique_ptr<TKvDocument> root)
    : options_(std::make_unique<TProjectOptions>()), root_(std::move(root)) {
  if (!root_ || root_->Parent() != nullptr || root_->project_ != nullptr)
    throw std::invalid_argument("TProject: the root must be a tree of its own");
  root_->project_ = this;
}

TProject::~TProject() {
  // The tree goes without events: nobody may look at it any more.
  listeners_.clear();
  root_->project_ = nullptr;
}

const std::string& TProject::Id() const { return root_->Id; }

int TProject::AddListener(TDocumentListener listener) {
  listeners_.emplace_back(nextToken_, std::move(listener));
  return nextToken_++;
}

void TProject::RemoveListener(int token) {
  std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void TProject::Raise(const TDocumentEvent& event) noexcept {
  // A copy: a listener may add or remove listeners.
  const auto listeners = listeners_;
  for (const auto& l : listeners) l.second(event);
}

TDocumentChangeScope::TDocumentChangeScope(TKvDocument& anchor, TDocumentEventKind kind, bool wholeSubtree)
    : project_(anchor.Project()), event_{.kind = kind, .document = &anchor, .wholeSubtree = wholeSubtree} {
  if (project_ != nullptr) project_->openScopes_.fetch_add(1, std::memory_order_acq_rel);
}

TDocumentChangeScope::~TDocumentChangeScope() {
  if (project_ == nullptr) return;
  if (project_->openScopes_.fetch_sub(1, std::memory_order_acq_rel) == 1) project_->Raise(event_);
}

}  // namespace orven
