#include "service/tcp_server.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <asio.hpp>
#include <cerrno>
#include <climits>
#include <cstdint>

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

namespace {

// A listening socket in the epoll set: once-only, so that a connection
// wakes one waiting thread; the thread re-arms it after its accept, which
// wakes the next one at once when more connections wait.
bool ArmListener(int epoll_fd, int fd, int op) {
  epoll_event ev{};
  ev.events = EPOLLIN | EPOLLONESHOT;
  ev.data.fd = fd;
  return ::epoll_ctl(epoll_fd, op, fd, &ev) == 0;
}

}  // namespace

TServerHub::TServerHub(TServerConfig config, TRequestCallback callback)
    : config_(std::move(config)), callback_(std::move(callback)), queue_(config_.wait_per_request) {
  // Without them no thread can wait on a port: the hub then takes no
  // listener (AddListener is false).
  epoll_fd_ = ::epoll_create1(EPOLL_CLOEXEC);
  wake_fd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (epoll_fd_ >= 0 && wake_fd_ >= 0) {
    // Level-triggered and never read: once written, it wakes every waiting
    // thread, each in turn.
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.fd = wake_fd_;
    if (::epoll_ctl(epoll_fd_, EPOLL_CTL_ADD, wake_fd_, &ev) != 0) {
      ::close(epoll_fd_);
      epoll_fd_ = -1;
    }
  }
}

TServerHub::~TServerHub() {
  Shutdown();
  if (epoll_fd_ >= 0) ::close(epoll_fd_);
  if (wake_fd_ >= 0) ::close(wake_fd_);
}

void TServerHub::Shutdown() {
  std::unique_lock lock(m_);
  shut_down_ = true;
  for (const auto& c : connections_) c->Interrupt();
  if (wake_fd_ >= 0) {
    const std::uint64_t one = 1;
    // A full counter still wakes them; nothing else can fail here.
    (void)!::write(wake_fd_, &one, sizeof one);
  }
  lock.unlock();
  queue_.Shutdown();
  lock.lock();
  cv_.wait(lock, [&] { return active_.load() == 0; });
  // Every thread is waiting now, or ending; each sees the shut-down.
  std::list<TWorker> all;
  all.splice(all.end(), workers_);
  lock.unlock();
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

bool TServerHub::StartThread() {
  // Started under the lock, so that a shut-down under way finds the thread
  // in the list.
  workers_.emplace_back();
  TWorker* worker = &workers_.back();
  try {
    worker->thread = std::thread([this, worker] { Work(worker); });
  } catch (const std::system_error&) {
    workers_.pop_back();
    return false;
  }
  started_.fetch_add(1);
  ++idle_;  // counted from its start, so that it is never taken for missing
  return true;
}

bool TServerHub::AddListener(int fd) {
  std::lock_guard lock(m_);
  if (shut_down_ || epoll_fd_ < 0 || wake_fd_ < 0) return false;
  if (!ArmListener(epoll_fd_, fd, EPOLL_CTL_ADD)) return false;
  listeners_.push_back(fd);
  if (idle_ == 0 && !StartThread()) {
    ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
    listeners_.pop_back();
    return false;
  }
  return true;
}

void TServerHub::RemoveListener(int fd) {
  std::unique_lock lock(m_);
  const auto it = std::find(listeners_.begin(), listeners_.end(), fd);
  if (it == listeners_.end()) return;
  listeners_.erase(it);
  ::epoll_ctl(epoll_fd_, EPOLL_CTL_DEL, fd, nullptr);
  // An accept under way must be over before the socket closes (its number
  // could be reused meanwhile).
  cv_.wait(lock, [&] { return accepting_ == 0; });
}

std::shared_ptr<TTcpConnection> TServerHub::Accept(std::unique_lock<std::mutex>& lock) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + config_.idle_thread_keep;
  for (;;) {
    if (shut_down_) return nullptr;
    lock.unlock();
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    epoll_event ev{};
    const int n =
        ::epoll_wait(epoll_fd_, &ev, 1, static_cast<int>(std::clamp<long long>(left, 0, INT32_MAX)));
    const int wait_error = n < 0 ? errno : 0;
    lock.lock();
    if (shut_down_) return nullptr;
    if (n == 0 || (n < 0 && wait_error != EINTR)) {
      // The keep ran out: the thread ends when another one waits.
      if (idle_ > 1) return nullptr;
      deadline = Clock::now() + config_.idle_thread_keep;
      continue;
    }
    if (n < 0) continue;
    const int fd = ev.data.fd;
    if (fd == wake_fd_ || std::find(listeners_.begin(), listeners_.end(), fd) == listeners_.end()) continue;
    ++accepting_;
    lock.unlock();
    const int accepted = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    const int accept_error = accepted < 0 ? errno : 0;
    // Re-armed at once: another waiting thread takes the next connection
    // while this one serves. A socket removed meanwhile refuses the re-arm.
    ArmListener(epoll_fd_, fd, EPOLL_CTL_MOD);
    std::shared_ptr<TTcpConnection> connection;
    if (accepted >= 0) {
      try {
        connection = std::make_shared<TTcpConnection>(TTcpConnection::Adopt(accepted));
      } catch (const std::exception&) {
        // A socket that cannot be taken over is closed; the peer sees a close.
        ::close(accepted);
      }
      // Refused peers are closed unanswered (the connection's destructor).
      if (connection && config_.allow && !config_.allow(connection->PeerAddress())) connection.reset();
    } else if (accept_error == EMFILE || accept_error == ENFILE || accept_error == ENOBUFS ||
               accept_error == ENOMEM) {
      // Out of descriptors or memory for a moment: breathe, then go on.
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Any other failure (another thread took the connection, or the peer
    // left before its turn) is no connection for this thread.
    lock.lock();
    --accepting_;
    cv_.notify_all();  // a listener being removed may go on
    if (!connection) continue;
    if (shut_down_ || active_.load() >= config_.max_connections) continue;  // closed unanswered
    connections_.insert(connection);
    active_.fetch_add(1);
    return connection;
  }
}

void TServerHub::Work(TWorker* self) {
  std::unique_lock lock(m_);
  for (;;) {
    // Counted in idle_ while it waits.
    std::shared_ptr<TTcpConnection> connection = Accept(lock);
    --idle_;
    if (!connection) {
      self->finished = true;
      cv_.notify_all();
      return;
    }
    // The last one waiting starts the next one before it serves. Without a
    // thread to be had the connection is dropped as one over the limit,
    // and this thread waits again.
    if (idle_ == 0 && !StartThread()) {
      connections_.erase(connection);
      active_.fetch_sub(1);
      ++idle_;
      cv_.notify_all();
      continue;
    }
    std::list<TWorker> finished = TakeFinished();
    lock.unlock();
    for (auto& w : finished) w.thread.join();
    ServeConnection(*connection);
    lock.lock();
    connections_.erase(connection);
    connection.reset();
    active_.fetch_sub(1);
    // Waiting in the same step as the connection ends: a connection
    // accepted right after this one's end finds this thread.
    ++idle_;
    cv_.notify_all();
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
    if (config_.before_queue) {
      bool answered = false;
      TIoResult written = TIoResult::kFailed;
      try {
        answered = config_.before_queue(buffer, local, peer);
        if (answered) written = WriteFrame(connection, buffer, config_.frames.write);
      } catch (const std::exception&) {
        // No memory for the answer: the connection ends as a failed write.
        answered = true;
        connection.Close();
      }
      if (answered) {
        if (written != TIoResult::kDone) break;
        continue;
      }
    }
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
  // The hub's threads wait on the socket and accept when it is ready; a
  // peer gone in between must not block them.
  if (!ec) acceptor.native_non_blocking(true, ec);
  if (ec || !hub_.AddListener(acceptor.native_handle())) {
    asio::error_code ignored;
    acceptor.close(ignored);
    return false;
  }
  listening_.store(true);
  return true;
}

void TMyServer::Stop() {
  if (!listening_.load()) return;
  hub_.RemoveListener(impl_->acceptor.native_handle());
  asio::error_code ignored;
  impl_->acceptor.close(ignored);
  listening_.store(false);
}

}  // namespace orven
