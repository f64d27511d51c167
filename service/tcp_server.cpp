#include "service/tcp_server.h"

#include <unistd.h>

#include <asio.hpp>

#include "core/net/tcp_connection.h"

namespace orven {

// ---- The request queue ------------------------------------------------------

// The request behind waits on its own signal's ahead: leaving wakes that one
// request only, not every request in the queue.
struct TRequestQueue::TTicket::TSignal {
  bool done = false;
  std::condition_variable cv;
};

TRequestQueue::TRequestQueue(std::chrono::milliseconds wait_per_request) : wait_(wait_per_request) {}

TRequestQueue::TTicket::TTicket(TRequestQueue* queue, std::shared_ptr<TSignal> ahead,
                                std::shared_ptr<TSignal> own, std::size_t length)
    : queue_(queue), ahead_(std::move(ahead)), own_(std::move(own)), length_(length) {}

TRequestQueue::TTicket::~TTicket() { Leave(); }

TRequestQueue::TTicket TRequestQueue::Join() {
  std::lock_guard lock(m_);
  std::shared_ptr<TTicket::TSignal> ahead = list_.empty() ? nullptr : list_.back();
  auto own = std::make_shared<TTicket::TSignal>();
  list_.push_back(own);
  return TTicket(this, std::move(ahead), std::move(own), list_.size());
}

bool TRequestQueue::TTicket::WaitTurn() {
  if (!ahead_ || queue_ == nullptr) return true;
  std::unique_lock lock(queue_->m_);
  // The limit grows with the queue: a request behind k others may wait
  // k + 1 times the wait, so a long request ahead does not make it give up.
  const auto limit = queue_->wait_ * static_cast<long>(length_);
  const bool ended = ahead_->cv.wait_for(lock, limit, [&] { return ahead_->done || queue_->shutdown_; });
  const bool turn = ended && ahead_->done;
  ahead_.reset();
  return turn;
}

void TRequestQueue::TTicket::Leave() {
  if (queue_ == nullptr || !own_) return;
  {
    std::lock_guard lock(queue_->m_);
    auto& list = queue_->list_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (*it == own_) {
        list.erase(it);
        break;
      }
    }
    // The signal stays valid for the request behind through its own
    // reference, and stays set: one that begins to wait later passes at once.
    own_->done = true;
    // Under the lock: the request behind may end its wait and free the
    // signal as soon as the lock is free.
    own_->cv.notify_all();
  }
  own_.reset();
}

void TRequestQueue::Shutdown() {
  std::lock_guard lock(m_);
  shutdown_ = true;
  // A request waits on the signal of the one ahead, which is still queued.
  for (const auto& signal : list_) signal->cv.notify_all();
}

std::size_t TRequestQueue::Length() const {
  std::lock_guard lock(m_);
  return list_.size();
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
    ServeConnection(std::move(connection));
    std::unique_lock lock(m_);
    ++idle_;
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

void TServerHub::ServeConnection(std::shared_ptr<TTcpConnection> connection) {
  const std::string local = connection->LocalAddress();
  const std::string peer = connection->PeerAddress();
  TMemoryStream buffer;
  for (;;) {
    if (ReadFrame(*connection, buffer, config_.frames) != TFrameRead::kDone) break;
    auto ticket = queue_.Join();
    ticket.WaitTurn();
    try {
      if (callback_) callback_(buffer, local, peer);
    } catch (...) {
      // The buffer may hold the request deciphered half-way: it never goes
      // back to the peer.
      buffer.Clear();
    }
    const TIoResult written = WriteFrame(*connection, buffer, config_.frames.write);
    ticket.Leave();
    if (written != TIoResult::kDone) break;
  }
  connection->Close();
  std::lock_guard lock(m_);
  connections_.erase(connection);
  connection.reset();
  active_.fetch_sub(1);
  cv_.notify_all();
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
