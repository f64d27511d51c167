#pragma once
// The TCP server of the service: a TMyServer per listening port, every
// connection on a thread of its own, and one request queue that lets one
// request at a time through, across all ports, in the order the requests
// finished arriving.
//
// The connections' threads accept the connections themselves: every thread
// without a connection waits on the listening ports (one epoll set shared by
// all), the system wakes one of them per connection, and that thread
// serves the connection it accepted, so that a connection costs no
// hand-over from an accepting thread to a serving one. When it was the last
// one waiting it starts another first, so that a new connection never waits
// for a thread. A thread whose connection ended waits again; one that waits
// a while without a connection ends, unless it is the last one waiting: the
// program makes a connection per request, and a new thread (and its stack,
// mapped and unmapped) for each cost more than the request itself. A live
// connection has a thread of its own.
//
// Framing is core/net/frame.h. What the server guards against, beyond the
// framing:
// - a length below 0 or above the request cap closes the connection;
// - the first byte of a frame may wait `idle`, the rest must come within
//   `read`, an answer must leave within `write`: a silent or stalled peer
//   loses its connection and holds up nobody, since a request joins the
//   queue only once it is read whole;
// - at most `max_connections` connections at once, across all ports; more
//   are closed unanswered, as are peers the filter refuses;
// - a request callback that throws answers an empty frame, never the
//   request's own bytes.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/net/frame.h"
#include "core/stream/stream.h"

namespace orven {

class TTcpConnection;

// The request queue: each request, once read, joins at the end and waits
// for the one ahead of it to finish, at most (queue length when it joined)
// x `wait_per_request`; past that it goes on as if the one ahead had ended.
//
// A request served through Serve() need not be run by its own thread: the
// thread that finishes a request runs the next one queued behind it (its
// callback and the write of its answer) before it returns, so that the
// queue passes from one request to the next without a thread being woken
// in between. The owner only learns afterwards that its request is done.
// Requests still run one at a time and in their order; a batch is bounded,
// after which the next request's own thread is woken to go on.
class TRequestQueue {
 public:
  explicit TRequestQueue(std::chrono::milliseconds wait_per_request = std::chrono::hours(1));
  ~TRequestQueue();
  TRequestQueue(const TRequestQueue&) = delete;
  TRequestQueue& operator=(const TRequestQueue&) = delete;

  // One request's work: run once, in its turn, on whichever thread has the
  // turn. It must not throw and must not join the queue itself.
  class TJob {
   public:
    virtual void Run() noexcept = 0;

   protected:
    ~TJob() = default;
  };

  // Runs `job` in its turn and returns once it has run, here or on the
  // thread that had the turn; afterwards this thread may go on running the
  // requests queued behind it. False when the wait reached its limit (or
  // the queue was shut down) and the job ran beside the request ahead.
  bool Serve(TJob& job);

  // A place in the queue whose request its owner runs itself.
  class TTicket {
   public:
    TTicket(TTicket&&) noexcept = default;
    TTicket& operator=(TTicket&&) = delete;
    // Leaves the queue when still in it.
    ~TTicket();
    // Waits for the request ahead. False when the wait reached its limit
    // (or the queue was shut down) rather than the request ahead ending.
    bool WaitTurn();
    // Leaves the queue and lets the request behind go on.
    void Leave();

   private:
    friend class TRequestQueue;
    struct TEntry;
    TTicket(TRequestQueue* queue, std::shared_ptr<TEntry> own) : queue_(queue), own_(std::move(own)) {}
    TRequestQueue* queue_;
    std::shared_ptr<TEntry> own_;
  };

  TTicket Join();
  // Ends every wait at once; later waits do not wait.
  void Shutdown();
  std::size_t Length() const;
  // Requests run by a thread other than their own, so far.
  std::size_t RunForOthers() const;

  // Requests one thread runs for others in a row before it hands the turn
  // to the next request's own thread.
  static constexpr int kBatch = 32;

 private:
  using TEntry = TTicket::TEntry;
  // Waits (m_ held) until the entry is claimed, is at the head, or its limit
  // passes; true when the wait ended by its turn.
  bool WaitForTurn(std::unique_lock<std::mutex>& lock, TEntry& entry);
  // Removes a finished entry (m_ held) and, when it was at the head, gives
  // the turn on: the next job to be run by this thread (claimed), or none
  // (its owner woken instead).
  TEntry* Finish(TEntry& entry, bool may_run_next);
  void Wake(TEntry& entry);
  // Runs the chain that starts with `entry` (claimed by this thread).
  void RunFrom(TEntry* entry);

  const std::chrono::milliseconds wait_;
  mutable std::mutex m_;
  // The requests read and not yet finished, in the order they joined.
  std::deque<TEntry*> list_;
  bool shutdown_ = false;
  std::size_t run_for_others_ = 0;
};

// Buffer: the request on entry, the answer on return; then the local and
// the peer address of the connection (dotted). It runs one call at a time,
// not always on the thread of the request's own connection.
using TRequestCallback = std::function<void(TMemoryStream& buffer, const std::string& local_address,
                                            const std::string& peer_address)>;

struct TServerConfig {
  TFrameLimits frames;
  int max_connections = 64;
  int backlog = 20;
  std::chrono::milliseconds wait_per_request{std::chrono::hours(1)};
  // How long a thread without a connection waits for one before it ends;
  // the last one waiting stays.
  std::chrono::milliseconds idle_thread_keep{std::chrono::seconds(30)};
  // Whether a peer (dotted address) may connect; empty: everyone.
  std::function<bool(const std::string& peer_address)> allow;
  // Run on the connection's own thread before a request joins the queue;
  // true: the buffer holds the answer and the request takes no turn.
  std::function<bool(TMemoryStream& buffer, const std::string& local_address,
                     const std::string& peer_address)>
      before_queue;
};

// What every TMyServer of the service shares: the configuration, the
// queue, the callback and the connections being served.
class TServerHub {
 public:
  TServerHub(TServerConfig config, TRequestCallback callback);
  // Shutdown().
  ~TServerHub();
  TServerHub(const TServerHub&) = delete;
  TServerHub& operator=(const TServerHub&) = delete;

  // Closes every connection, ends the queue's waits and joins every
  // thread, idle ones included (a callback under way finishes first).
  void Shutdown();

  const TServerConfig& Config() const { return config_; }
  TRequestQueue& Queue() { return queue_; }
  int ActiveConnections() const { return active_.load(); }
  // Threads started so far, and those now waiting for a connection.
  int ThreadsStarted() const { return started_.load(); }
  int IdleThreads() const;

  // A listening socket (non-blocking) whose connections the hub's threads
  // accept: refused (closed unanswered) when the peer is not allowed, too
  // many connections are open or the hub is shut down; otherwise served on
  // the accepting thread. False when the hub is shut down or no thread can
  // be had; the socket stays the caller's.
  bool AddListener(int fd);
  // Accepts no more from the socket; once this returns, no thread uses it
  // and the caller may close it.
  void RemoveListener(int fd);

 private:
  struct TWorker {
    std::thread thread;
    bool finished = false;
  };
  // Starts a thread that begins waiting for a connection (m_ held); false
  // when the system gives none.
  bool StartThread();
  void Work(TWorker* self);
  // Waits (m_ held on entry and return) for a connection on the listening
  // sockets and accepts it, counted (returned), or null when the thread is
  // to end: the hub shuts down, or its keep ran out and another thread
  // waits.
  std::shared_ptr<TTcpConnection> Accept(std::unique_lock<std::mutex>& lock);
  // Serves the connection's requests until it ends, and closes it.
  void ServeConnection(TTcpConnection& connection);
  // Threads that have ended, taken out of the list (m_ held) to be joined.
  std::list<TWorker> TakeFinished();

  TServerConfig config_;
  TRequestCallback callback_;
  TRequestQueue queue_;
  std::atomic<int> active_{0};
  std::atomic<int> started_{0};
  mutable std::mutex m_;
  std::condition_variable cv_;
  std::set<std::shared_ptr<TTcpConnection>> connections_;
  bool shut_down_ = false;
  std::list<TWorker> workers_;
  // Threads waiting for a connection.
  int idle_ = 0;
  // The listening sockets, each in the epoll set once-only (re-armed after
  // each accept, so that one connection wakes one thread), and the eventfd
  // that wakes every waiting thread for the shut-down.
  std::vector<int> listeners_;
  int epoll_fd_ = -1;
  int wake_fd_ = -1;
  // Threads between an event of a listening socket and the end of its
  // accept: a socket being removed closes only when none is.
  int accepting_ = 0;
};

// A listening port, as the port set-up sees it.
class TPortServer {
 public:
  virtual ~TPortServer() = default;
  virtual bool Listening() const = 0;
  virtual int Port() const = 0;
};

class TMyServer final : public TPortServer {
 public:
  TMyServer(TServerHub& hub, int port);
  // Stop().
  ~TMyServer() override;
  TMyServer(const TMyServer&) = delete;
  TMyServer& operator=(const TMyServer&) = delete;

  // Binds the address (dotted; "0.0.0.0" for all) and port with the hub's
  // backlog and hands the socket to the hub's threads. False, and not
  // listening, when the port cannot be opened (taken, refused) or the hub
  // takes no more; never throws.
  bool Start(const std::string& bind_address);
  // Stops accepting; connections already accepted stay with the hub.
  void Stop();
  bool Listening() const override { return listening_.load(); }
  int Port() const override { return port_; }

 private:
  struct Impl;
  TServerHub& hub_;
  int port_;
  std::atomic<bool> listening_{false};
  std::unique_ptr<Impl> impl_;
};

}  // namespace orven
