#include "service/tcp_server.h"

#include <unistd.h>

#include <asio.hpp>

#include "core/net/tcp_connection.h"

namespace orven {

// ---- The request queue ------------------------------------------------------

// A request in the queue. Its owner waits on its own condition, and is
// woken only when it sleeps: a request run to its end by another thread
// costs its owner no wake-up on the queue's way.
struct TRequestQueue::TTicket::TEntry {
  enum class TState { kWaiting, kRunning, kDone };
  TJob* job = nullptr;  // none: a ticket, run by its owner only
  TState state = TState::kWaiting;
  std::size_t length = 0;  // of the queue when it joined, itself included
  bool sleeping = false;
  std::condition_variable cv;
};

TRequestQueue::TRequestQueue(std::chrono::milliseconds wait_per_request) : wait_(wait_per_request) {}

TRequestQueue::~TRequestQueue() = default;

void TRequestQueue::Wake(TEntry& entry) {
  if (entry.sleeping) entry.cv.notify_one();
}

bool TRequestQueue::WaitForTurn(std::unique_lock<std::mutex>& lock, TEntry& entry) {
  // The limit grows with the queue: a request behind k others may wait
  // k + 1 times the wait, so a long request ahead does not make it give up.
  const auto deadline = std::chrono::steady_clock::now() + wait_ * static_cast<long>(entry.length);
  const auto turn = [&] { return entry.state != TEntry::TState::kWaiting || list_.front() == &entry; };
  entry.sleeping = true;
  const bool ended = entry.cv.wait_until(lock, deadline, [&] { return turn() || shutdown_; });
  entry.sleeping = false;
  return ended && turn();
}

TRequestQueue::TEntry* TRequestQueue::Finish(TEntry& entry, bool may_run_next) {
  const bool was_head = !list_.empty() && list_.front() == &entry;
  if (was_head) {
    list_.pop_front();
  } else {
    for (auto it = list_.begin(); it != list_.end(); ++it) {
      if (*it == &entry) {
        list_.erase(it);
        break;
      }
    }
  }
  entry.state = TEntry::TState::kDone;
  // Under the lock: the owner may return (and its entry end) as soon as
  // the lock is free.
  Wake(entry);
  // Only the head hands the turn on; one that ran beside the head after
  // its wait ran out leaves the hand-over to the head.
  if (!was_head || list_.empty()) return nullptr;
  TEntry* next = list_.front();
  if (next->state != TEntry::TState::kWaiting) return nullptr;
  if (next->job != nullptr && may_run_next && !shutdown_) {
    next->state = TEntry::TState::kRunning;
    ++run_for_others_;
    return next;
  }
  Wake(*next);
  return nullptr;
}

void TRequestQueue::RunFrom(TEntry* entry) {
  for (int run = 1;; ++run) {
    entry->job->Run();
    std::lock_guard lock(m_);
    // The batch ends before the owner's own connection waits too long for
    // its next request to be read.
    entry = Finish(*entry, run < kBatch);
    if (entry == nullptr) return;
  }
}

bool TRequestQueue::Serve(TJob& job) {
  TEntry entry;
  entry.job = &job;
  std::unique_lock lock(m_);
  list_.push_back(&entry);
  entry.length = list_.size();
  bool turn = true;
  if (list_.front() != &entry) turn = WaitForTurn(lock, entry);
  if (entry.state == TEntry::TState::kWaiting) {
    // Our turn, or the wait ran out: this thread runs its own request and
    // whatever it finds queued behind it.
    entry.state = TEntry::TState::kRunning;
    lock.unlock();
    RunFrom(&entry);
    return turn;
  }
  // Taken by the thread that had the turn: wait for it to finish ours.
  entry.sleeping = true;
  entry.cv.wait(lock, [&] { return entry.state == TEntry::TState::kDone; });
  entry.sleeping = false;
  return turn;
}

TRequestQueue::TTicket::~TTicket() { Leave(); }

TRequestQueue::TTicket TRequestQueue::Join() {
  auto own = std::make_shared<TEntry>();
  std::lock_guard lock(m_);
  list_.push_back(own.get());
  own->length = list_.size();
  return TTicket(this, std::move(own));
}

bool TRequestQueue::TTicket::WaitTurn() {
  if (queue_ == nullptr || !own_) return true;
  std::unique_lock lock(queue_->m_);
  if (own_->state != TEntry::TState::kWaiting) return true;
  const bool turn = queue_->list_.front() == own_.get() || queue_->WaitForTurn(lock, *own_);
  own_->state = TEntry::TState::kRunning;
  return turn;
}

void TRequestQueue::TTicket::Leave() {
  if (queue_ == nullptr || !own_) return;
  {
    std::lock_guard lock(queue_->m_);
    // A ticket's owner goes on with its own work: the next request's own
    // thread is woken to run it.
    queue_->Finish(*own_, false);
  }
  own_.reset();
}

void TRequestQueue::Shutdown() {
  std::lock_guard lock(m_);
  shutdown_ = true;
  for (TEntry* entry : list_) Wake(*entry);
}

std::size_t TRequestQueue::Length() const {
  std::lock_guard lock(m_);
  return list_.size();
}

std::size_t TRequestQueue::RunForOthers() const {
  std::lock_guard lock(m_);
  return run_for_others_;
}

// ---- The hub ----------------------------------------------------------------

TServerHub::TServerHub(TServerConfig config, TRequestCallback callback)
    : config_(std::move(config)), callback_(std::move(callback)), queue_(config_.wait_per_request) {}

TServerHub::~TServerHub() { Shutdown(); }

void TServerHub::Shutdown() {
  std::unique_lock lock(m_);
  shut_down_ = true;
  for (const auto& c : connections_) c->Interrupt();
  lock.unlock();
  queue_.Shutdown();
  work_cv_.notify_all();
  lock.lock();
  cv_.wait(lock, [&] { return active_.load() == 0; });
  // Every thread is idle now or ending; an idle one sees the shut-down.
  std::list<TWorker> all;
  all.splice(all.end(), workers_);
  lock.unlock();
  work_cv_.notify_all();
  for (auto& w : all)
    if (w.thread.joinable()) w.thread.join();
}

int TServerHub::IdleThreads() const {
  std::lock_guard lock(m_);
  return idle_;
}

std::list<TServerHub::TWorker> TServerHub::TakeFinished() {
  std::list<TWorker> finished;
  for (auto it = workers_.begin(); it != workers_.end();) {
    const auto next = std::next(it);
    if (it->finished) finished.splice(finished.end(), workers_, it);
    it = next;
  }
  return finished;
}

void TServerHub::Serve(int fd) {
  std::shared_ptr<TTcpConnection> connection;
  try {
    connection = std::make_shared<TTcpConnection>(TTcpConnection::Adopt(fd));
  } catch (const std::exception&) {
    // A socket that cannot be taken over is closed; the peer sees a close.
    ::close(fd);
    return;
  }
  if (config_.allow && !config_.allow(connection->PeerAddress())) return;  // closed unanswered
  std::list<TWorker> finished;
  bool handed = false;
  {
    std::lock_guard lock(m_);
    if (shut_down_ || active_.load() >= config_.max_connections) return;  // closed unanswered
    connections_.insert(connection);
    active_.fetch_add(1);
    finished = TakeFinished();
    if (idle_ > static_cast<int>(handed_.size())) {
      handed_.push_back(connection);
      handed = true;
    } else {
      // Started under the lock, so that a shut-down under way either
      // refused the connection above or finds the thread in the list.
      workers_.emplace_back();
      TWorker* worker = &workers_.back();
      try {
        worker->thread = std::thread([this, worker, connection] { Work(worker, connection); });
        started_.fetch_add(1);
      } catch (const std::system_error&) {
        // No thread to be had: the connection is dropped as one over the limit.
        workers_.pop_back();
        connections_.erase(connection);
        active_.fetch_sub(1);
        cv_.notify_all();
      }
    }
  }
  if (handed) work_cv_.notify_one();
  for (auto& w : finished) w.thread.join();
}

void TServerHub::Work(TWorker* self, std::shared_ptr<TTcpConnection> connection) {
  for (;;) {
    ServeConnection(*connection);
    std::unique_lock lock(m_);
    connections_.erase(connection);
    connection.reset();
    active_.fetch_sub(1);
    // Idle in the same step as the connection ends: a connection accepted
    // right after this one's end finds this thread.
    ++idle_;
    cv_.notify_all();
    work_cv_.wait_for(lock, config_.idle_thread_keep, [&] { return shut_down_ || !handed_.empty(); });
    --idle_;
    // A connection handed over is served even during a shut-down: it was
    // interrupted and ends at once, and its count with it.
    if (handed_.empty()) {
      self->finished = true;
      return;
    }
    connection = std::move(handed_.front());
    handed_.pop_front();
  }
}

namespace {

// One request of a connection: the callback and the write of its answer,
// run in the queue's turn on whichever thread has it.
class TAnswerJob final : public TRequestQueue::TJob {
 public:
  TAnswerJob(const TRequestCallback& callback, TTcpConnection& connection, TMemoryStream& buffer,
             const std::string& local, const std::string& peer, std::chrono::milliseconds write)
      : callback_(callback),
        connection_(connection),
        buffer_(buffer),
        local_(local),
        peer_(peer),
        write_(write) {}

  void Run() noexcept override {
    try {
      if (callback_) callback_(buffer_, local_, peer_);
    } catch (...) {
      // The buffer may hold the request deciphered half-way: it never goes
      // back to the peer.
      buffer_.Clear();
    }
    try {
      written = WriteFrame(connection_, buffer_, write_);
    } catch (const std::exception&) {
      // No memory for the frame: the connection ends as a failed write.
      connection_.Close();
      written = TIoResult::kFailed;
    }
  }

  TIoResult written = TIoResult::kFailed;

 private:
  const TRequestCallback& callback_;
  TTcpConnection& connection_;
  TMemoryStream& buffer_;
  const std::string& local_;
  const std::string& peer_;
  const std::chrono::milliseconds write_;
};

}  // namespace

void TServerHub::ServeConnection(TTcpConnection& connection) {
  const std::string local = connection.LocalAddress();
  const std::string peer = connection.PeerAddress();
  TMemoryStream buffer;
  for (;;) {
    if (ReadFrame(connection, buffer, config_.frames) != TFrameRead::kDone) break;
    TAnswerJob job(callback_, connection, buffer, local, peer, config_.frames.write);
    // Served here or by the thread ahead in the queue; the answer has been
    // written (or failed) when this returns.
    queue_.Serve(job);
    if (job.written != TIoResult::kDone) break;
  }
  connection.Close();
}

// ---- A listening port -------------------------------------------------------

struct TMyServer::Impl {
  asio::io_context ctx{1};
  asio::ip::tcp::acceptor acceptor{ctx};
  std::thread thread;

  void Accept(TServerHub& hub) {
    acceptor.async_accept([this, &hub](const asio::error_code& ec, asio::ip::tcp::socket socket) {
      if (!acceptor.is_open()) return;
      if (!ec) {
        asio::error_code ignored;
        const int fd = socket.release(ignored);
        if (fd >= 0) hub.Serve(fd);
      } else if (ec == asio::error::operation_aborted) {
        return;
      } else {
        // Out of descriptors or memory for a moment: breathe, then go on.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      Accept(hub);
    });
  }
};

TMyServer::TMyServer(TServerHub& hub, int port) : hub_(hub), port_(port), impl_(std::make_unique<Impl>()) {}

TMyServer::~TMyServer() { Stop(); }

bool TMyServer::Start(const std::string& bind_address) {
  if (listening_.load()) return true;
  asio::error_code ec;
  const auto address = asio::ip::make_address(bind_address, ec);
  if (ec || port_ <= 0 || port_ > 65535) return false;
  const asio::ip::tcp::endpoint endpoint(address, static_cast<unsigned short>(port_));
  auto& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(hub_.Config().backlog, ec);
  if (ec) {
    asio::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  impl_->Accept(hub_);
  try {
    impl_->thread = std::thread([impl = impl_.get()] { impl->ctx.run(); });
  } catch (const std::system_error&) {
    asio::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  listening_.store(true);
  return true;
}

void TMyServer::Stop() {
  if (!impl_->thread.joinable()) return;
  asio::post(impl_->ctx, [impl = impl_.get()] {
    asio::error_code ignored;
    impl->acceptor.close(ignored);
  });
  impl_->thread.join();
  listening_.store(false);
}

}  // namespace orven
