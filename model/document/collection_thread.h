#pragma once
// Unpacking the rate-item collections of a project's local estimates on a
// small pool of worker threads before the project is calculated. Each worker
// runs LoadCollection for one document and touches nothing else; the main
// thread leaves those documents alone until Run returns. A failure stays
// with its worker and is handed back by Run, so one damaged estimate does not
// stop the others and is not lost either.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "model/services/job_context.h"

namespace orven {

class TKvDocument;

// Workers the options window offers. A profile may hold anything; the pool
// clamps to this range, which also keeps it well within any wait limit.
inline constexpr int kMinCollectionThreads = 1;
inline constexpr int kMaxCollectionThreads = 6;

// The caption of the progress window while the pool works (designed in
// Russian; shown through T()).
inline constexpr const char* kPrepareCalculationText = "Подготовка проекта к расчёту";

// A document whose collection failed to load, with the error text.
struct TCollectionLoadFailure {
  TKvDocument* Document = nullptr;
  std::string Error;
};

// Worker states.
inline constexpr std::int32_t kWorkerNew = 0;
inline constexpr std::int32_t kWorkerWorking = 1;
inline constexpr std::int32_t kWorkerDone = -1;

// One worker: created suspended, resumed once, ends after one document (or
// none). The owner frees it; the destructor waits for the thread.
class TThreadLoadCollectionRasc {
 public:
  // `onEnd` (may be empty) is called on the worker's thread after the state
  // became kWorkerDone.
  explicit TThreadLoadCollectionRasc(std::function<void()> onEnd = {});
  ~TThreadLoadCollectionRasc();
  TThreadLoadCollectionRasc(const TThreadLoadCollectionRasc&) = delete;
  TThreadLoadCollectionRasc& operator=(const TThreadLoadCollectionRasc&) = delete;

  // Set before Resume; null for an idle worker.
  TKvDocument* Document = nullptr;
  bool Reload = false;

  std::int32_t State() const { return state_.load(std::memory_order_acquire); }
  void SetState(std::int32_t state) { state_.store(state, std::memory_order_release); }
  bool Started() const { return thread_.joinable(); }
  // Starts the thread (once; later calls do nothing).
  void Resume();
  // Waits for the thread to end (nothing when it never started).
  void WaitFor();
  // After the thread ended: the failure text, empty when the load went well.
  const std::string& Error() const { return error_; }
  bool Failed() const { return failed_; }

  // LoadCollection(Document, Reload) when a document is set; then the state
  // becomes kWorkerDone, also after a failure (kept in Error()). Runs on the
  // worker's thread; callable directly for a synchronous load.
  void Execute();

 private:
  std::function<void()> onEnd_;
  std::atomic<std::int32_t> state_{kWorkerNew};
  std::string error_;
  bool failed_ = false;
  std::thread thread_;
};

// The pool: ThreadCount places, each with a worker.
class TKvCollectionThread {
 public:
  // The count is clamped to kMinCollectionThreads..kMaxCollectionThreads.
  explicit TKvCollectionThread(int threadCount);
  ~TKvCollectionThread();
  TKvCollectionThread(const TKvCollectionThread&) = delete;
  TKvCollectionThread& operator=(const TKvCollectionThread&) = delete;

  int ThreadCount() const { return static_cast<int>(workers_.size()); }

  // Loads the collections of the documents (in list order, each on the
  // first free place) and returns when every worker has ended; the workers
  // are freed. `job` (none: NoJob()) advances once, on the calling thread,
  // for each finished worker whose place is reused. Returns the failures in
  // list order; an empty list when all went well. A null document is
  // skipped. In a project's tree the call raises one change event for the
  // root (whole subtree) on the calling thread when it returns; the workers
  // raise none.
  std::vector<TCollectionLoadFailure> Run(const std::vector<TKvDocument*>& documents, bool reload,
                                          TJobContext* job = nullptr);

 private:
  void WorkerEnded();
  // Waits until some worker has ended since the last wait.
  void WaitForAnyEnd();
  std::unique_ptr<TThreadLoadCollectionRasc> NewWorker();

  std::vector<std::unique_ptr<TThreadLoadCollectionRasc>> workers_;
  std::mutex endLock_;
  std::condition_variable endSignal_;
  std::uint64_t endCount_ = 0;
  std::uint64_t endSeen_ = 0;
};

// The documents whose collections a calculation from `start` needs: the
// subtree walked in pre-order (deleted documents skipped with their
// subtree), every local estimate (kind 10 and above) without a collection;
// the start document itself, when a local estimate, also when it has one
// and `reload` is asked for.
std::vector<TKvDocument*> ListCollectionsToLoad(TKvDocument& start, bool reload);

// Preparation of a project calculation: with threadCount above 1 and a
// non-empty list, tells `job` (none: NoJob()) the text
// kPrepareCalculationText and documents + 1 parts and runs a pool of
// threadCount (clamped) workers that advances it; otherwise nothing runs
// and the calculation loads collections on demand. Returns the failures of
// the pool.
std::vector<TCollectionLoadFailure> PrepareCollections(TKvDocument& start, bool reload, int threadCount,
                                                       TJobContext* job = nullptr);

}  // namespace orven
