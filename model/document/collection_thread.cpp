#include "model/document/collection_thread.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "model/document/collection_store.h"
#include "model/document/kv_document.h"
#include "model/section/collection_rasc.h"
#include "model/services/shell_services.h"

namespace orven {

// ---- worker -------------------------------------------------------------------

TThreadLoadCollectionRasc::TThreadLoadCollectionRasc(std::function<void()> onEnd)
    : onEnd_(std::move(onEnd)) {}

TThreadLoadCollectionRasc::~TThreadLoadCollectionRasc() { WaitFor(); }

void TThreadLoadCollectionRasc::Resume() {
  if (thread_.joinable()) return;
  thread_ = std::thread([this] { Execute(); });
}

void TThreadLoadCollectionRasc::WaitFor() {
  if (thread_.joinable()) thread_.join();
}

void TThreadLoadCollectionRasc::Execute() {
  if (Document != nullptr) {
    // The failure is kept for the pool to hand back; the document keeps its
    // collection as far as it was read.
    try {
      LoadCollection(*Document, Reload);
    } catch (const std::exception& e) {
      failed_ = true;
      error_ = e.what();
    } catch (...) {
      failed_ = true;
      error_ = "unknown error";
    }
  }
  SetState(kWorkerDone);
  if (onEnd_) onEnd_();
}

// ---- pool -----------------------------------------------------------------------

TKvCollectionThread::TKvCollectionThread(int threadCount) {
  workers_.resize(
      static_cast<std::size_t>(std::clamp(threadCount, kMinCollectionThreads, kMaxCollectionThreads)));
}

TKvCollectionThread::~TKvCollectionThread() {
  // Threads end before the places (and the signal they use) go.
  for (auto& w : workers_) {
    if (w) w->WaitFor();
  }
}

void TKvCollectionThread::WorkerEnded() {
  {
    std::lock_guard<std::mutex> hold(endLock_);
    ++endCount_;
  }
  endSignal_.notify_all();
}

void TKvCollectionThread::WaitForAnyEnd() {
  std::unique_lock<std::mutex> hold(endLock_);
  endSignal_.wait(hold, [this] { return endCount_ != endSeen_; });
  endSeen_ = endCount_;
}

std::unique_ptr<TThreadLoadCollectionRasc> TKvCollectionThread::NewWorker() {
  return std::make_unique<TThreadLoadCollectionRasc>([this] { WorkerEnded(); });
}

std::vector<TCollectionLoadFailure> TKvCollectionThread::Run(const std::vector<TKvDocument*>& documents,
                                                             bool reload, TJobContext* job) {
  // Held open on this thread while the workers run, so that what they
  // change raises one event here, not one on each worker.
  std::optional<TDocumentChangeScope> scope;
  const auto first = std::find_if(documents.begin(), documents.end(), [](const TKvDocument* d) { return d; });
  if (first != documents.end()) scope.emplace((*first)->GetRoot(), TDocumentEventKind::Changed, true);
  std::vector<TCollectionLoadFailure> failures;
  // Failures are gathered as workers are freed and sorted back into list
  // order at the end.
  std::vector<std::pair<std::size_t, TCollectionLoadFailure>> found;
  std::vector<std::size_t> handedIndex(workers_.size(), 0);
  const auto collect = [&](std::size_t place) {
    TThreadLoadCollectionRasc& w = *workers_[place];
    w.WaitFor();
    if (w.Failed()) found.emplace_back(handedIndex[place], TCollectionLoadFailure{w.Document, w.Error()});
  };
  TJobContext& progress = job != nullptr ? *job : NoJob();

  for (auto& w : workers_) w = NewWorker();
  for (std::size_t i = 0; i < documents.size(); ++i) {
    TKvDocument* doc = documents[i];
    if (doc == nullptr) continue;
    for (;;) {
      std::size_t place = workers_.size();
      for (std::size_t p = 0; p < workers_.size(); ++p) {
        if (workers_[p]->Document == nullptr || workers_[p]->State() == kWorkerDone) {
          place = p;
          break;
        }
      }
      if (place == workers_.size()) {
        WaitForAnyEnd();
        continue;
      }
      if (workers_[place]->State() == kWorkerDone) {
        collect(place);
        workers_[place] = NewWorker();
        progress.Advance();
      }
      TThreadLoadCollectionRasc& w = *workers_[place];
      w.Document = doc;
      w.Reload = reload;
      w.SetState(kWorkerWorking);
      handedIndex[place] = i;
      w.Resume();
      break;
    }
  }
  // Places that never got a document are started so that they end at once.
  for (auto& w : workers_) w->Resume();
  for (std::size_t p = 0; p < workers_.size(); ++p) collect(p);
  for (auto& w : workers_) w.reset();

  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  failures.reserve(found.size());
  for (auto& f : found) failures.push_back(std::move(f.second));
  return failures;
}

// ---- preparation ------------------------------------------------------------------

namespace {

void Gather(TKvDocument& doc, std::vector<TKvDocument*>& out) {
  if (doc.ChangeState() == kDocDeleted) return;
  if (doc.Kind >= kDocLocalEstimate && !doc.Collection) out.push_back(&doc);
  for (int i = 0; i < doc.Count(); ++i) Gather(*doc.GetChild(i), out);
}

}  // namespace

std::vector<TKvDocument*> ListCollectionsToLoad(TKvDocument& start, bool reload) {
  std::vector<TKvDocument*> out;
  if (start.ChangeState() == kDocDeleted) return out;
  if (start.Kind >= kDocLocalEstimate && (!start.Collection || reload)) out.push_back(&start);
  for (int i = 0; i < start.Count(); ++i) Gather(*start.GetChild(i), out);
  return out;
}

std::vector<TCollectionLoadFailure> PrepareCollections(TKvDocument& start, bool reload, int threadCount,
                                                       TJobContext* job) {
  if (threadCount <= 1) return {};
  const std::vector<TKvDocument*> documents = ListCollectionsToLoad(start, reload);
  if (documents.empty()) return {};
  // One event for the preparation, whatever the pool changes.
  TDocumentChangeScope scope(start, TDocumentEventKind::Changed, true);
  if (job != nullptr) {
    job->ShowText(T(kPrepareCalculationText));
    job->SetParts(static_cast<int>(documents.size()) + 1);
  }
  TKvCollectionThread pool(threadCount);
  return pool.Run(documents, reload, job);
}

}  // namespace orven
