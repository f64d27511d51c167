#include "core/net/tcp_connection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/errors.h"
#include "core/net/net_texts.h"

namespace orven {

// A non-blocking socket and poll() with the time left: no event loop to be
// made and torn down per connection (the program makes a connection per
// request, and the service serves each on a thread of its own).

const char* IoResultName(TIoResult result) {
  switch (result) {
    case TIoResult::kDone:
      return "done";
    case TIoResult::kClosed:
      return "closed";
    case TIoResult::kTimedOut:
      return "timed out";
    case TIoResult::kInterrupted:
      return "interrupted";
    case TIoResult::kFailed:
      return "failed";
  }
  return "?";
}

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until the deadline, rounded up, never negative.
int MillisLeft(Clock::time_point deadline) {
  const auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

void MakeNonBlocking(int fd) {
  int one = 1;
  ::ioctl(fd, FIONBIO, &one);
  // Requests and answers are single small frames: they leave at once.
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

std::string AddressText(const sockaddr_storage& a) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      ::inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
  }
  return text;
}

int PortOf(const sockaddr_storage& a) {
  if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
  if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
  return 0;
}

std::string ErrorText(int error) { return std::strerror(error); }

}  // namespace

struct TTcpConnection::Impl {
  // Guards the descriptor against being closed (and its number reused)
  // while another thread interrupts it.
  std::mutex m;
  int fd = -1;
  std::atomic<bool> interrupted{false};
  // The addresses, asked of the system once: a connection's ends do not
  // change, and the service asks for them on every connection.
  sockaddr_storage local{};
  bool have_local = false;
  sockaddr_storage peer{};
  bool have_peer = false;
  // Bytes received ahead of what was read: a frame's length and body come
  // in one segment and are taken with one call.
  static constexpr std::size_t kAhead = 4096;
  std::unique_ptr<char[]> ahead;
  std::size_t ahead_pos = 0;
  std::size_t ahead_end = 0;

  bool Local() {
    if (!have_local) {
      socklen_t len = sizeof local;
      have_local = fd >= 0 && ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0;
    }
    return have_local;
  }
  bool Peer() {
    if (!have_peer) {
      socklen_t len = sizeof peer;
      have_peer = fd >= 0 && ::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0;
    }
    return have_peer;
  }

  // Takes up to n bytes already received ahead.
  std::size_t TakeAhead(char* dst, std::size_t n) {
    const std::size_t k = std::min(n, ahead_end - ahead_pos);
    if (k > 0) {
      std::memcpy(dst, ahead.get() + ahead_pos, k);
      ahead_pos += k;
    }
    return k;
  }

  ~Impl() { CloseQuietly(); }

  void CloseQuietly() {
    std::lock_guard lock(m);
    if (fd < 0) return;
    ::shutdown(fd, SHUT_RDWR);
    ::close(fd);
    fd = -1;
  }

  TIoResult Fail(TIoResult result) {
    CloseQuietly();
    return interrupted.load() ? TIoResult::kInterrupted : result;
  }

  // Moves n bytes with `step` (recv or send), waiting for `events` while the
  // socket has no room or no data, until the deadline.
  template <typename Step>
  TIoResult Run(std::size_t n, Millis timeout, short events, Step step) {
    if (interrupted.load()) {
      CloseQuietly();
      return TIoResult::kInterrupted;
    }
    if (fd < 0) return TIoResult::kClosed;
    const auto deadline = Clock::now() + timeout;
    std::size_t done = 0;
    while (done < n) {
      const ssize_t k = step(done);
      if (k > 0) {
        done += static_cast<std::size_t>(k);
        continue;
      }
      if (k == 0) return Fail(TIoResult::kClosed);  // the peer closed (recv only)
      const int error = errno;
      if (error == EINTR) continue;
      if (error == ECONNRESET || error == EPIPE || error == ECONNABORTED || error == ENOTCONN)
        return Fail(TIoResult::kClosed);
      if (error != EAGAIN && error != EWOULDBLOCK) return Fail(TIoResult::kFailed);
      pollfd p{fd, events, 0};
      const int ready = ::poll(&p, 1, MillisLeft(deadline));
      if (ready == 0) return Fail(TIoResult::kTimedOut);
      if (ready < 0 && errno != EINTR) return Fail(TIoResult::kFailed);
      // Readable, writable, hung up or in error: the next step tells which.
    }
    // Done even when interrupted meanwhile: the next call reports it.
    return TIoResult::kDone;
  }
};

TTcpConnection::TTcpConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TTcpConnection::TTcpConnection(TTcpConnection&&) noexcept = default;
TTcpConnection& TTcpConnection::operator=(TTcpConnection&&) noexcept = default;
TTcpConnection::~TTcpConnection() = default;

TTcpConnection TTcpConnection::Connect(const std::string& host, int port, Millis timeout) {
  const std::string where = host + ":" + std::to_string(port);
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found); rc != 0)
    throw EInvalid(NetFormat("Не найден адрес %1: %2", {where, ::gai_strerror(rc)}));
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> list(found, &::freeaddrinfo);

  const auto deadline = Clock::now() + timeout;
  int last_error = ECONNREFUSED;
  bool timed_out = false;
  for (const addrinfo* a = list.get(); a != nullptr; a = a->ai_next) {
    const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      last_error = errno;
      continue;
    }
    MakeNonBlocking(fd);
    int error = 0;
    if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
      error = errno;
      if (error == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int ready;
        do {
          ready = ::poll(&p, 1, MillisLeft(deadline));
        } while (ready < 0 && errno == EINTR);
        if (ready == 0) {
          timed_out = true;
          error = ETIMEDOUT;
        } else {
          socklen_t len = sizeof error;
          if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) error = errno;
        }
      }
    }
    if (error == 0) {
      auto impl = std::make_unique<Impl>();
      impl->fd = fd;
      return TTcpConnection(std::move(impl));
    }
    ::close(fd);
    last_error = error;
    if (timed_out) break;
  }
  if (timed_out)
    throw EInvalid(NetFormat("Нет ответа от %1 за %2 мс", {where, std::to_string(timeout.count())}));
  throw EInvalid(NetFormat("Не удалось подключиться к %1: %2", {where, ErrorText(last_error)}));
}

TTcpConnection TTcpConnection::Adopt(int fd) {
  auto impl = std::make_unique<Impl>();
  socklen_t len = sizeof impl->local;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&impl->local), &len) != 0)
    throw EInvalid(NetFormat("Соединение не принято: %1", {ErrorText(errno)}));
  impl->have_local = true;
  MakeNonBlocking(fd);
  impl->fd = fd;
  return TTcpConnection(std::move(impl));
}

TIoResult TTcpConnection::Read(void* dst, std::size_t n, Millis timeout) {
  if (n == 0) return impl_->interrupted.load() ? TIoResult::kInterrupted : TIoResult::kDone;
  auto* bytes = static_cast<char*>(dst);
  Impl& impl = *impl_;
  if (impl.fd < 0 || impl.interrupted.load())
    return impl.Run(n, timeout, POLLIN, [](std::size_t) { return 0; });
  const std::size_t had = impl.TakeAhead(bytes, n);
  if (had == n) return TIoResult::kDone;
  if (!impl.ahead) impl.ahead = std::make_unique<char[]>(Impl::kAhead);
  const int fd = impl.fd;
  // Whatever the peer sent is taken in one call, up to the buffer's size;
  // a large rest goes straight to the caller.
  return impl.Run(n - had, timeout, POLLIN, [&](std::size_t done) -> ssize_t {
    char* to = bytes + had + done;
    const std::size_t want = n - had - done;
    if (want >= Impl::kAhead) return ::recv(fd, to, want, 0);
    const ssize_t k = ::recv(fd, impl.ahead.get(), Impl::kAhead, 0);
    if (k <= 0) return k;
    impl.ahead_pos = 0;
    impl.ahead_end = static_cast<std::size_t>(k);
    return static_cast<ssize_t>(impl.TakeAhead(to, want));
  });
}

TIoResult TTcpConnection::Write(const void* src, std::size_t n, Millis timeout) {
  if (n == 0) return impl_->interrupted.load() ? TIoResult::kInterrupted : TIoResult::kDone;
  const auto* bytes = static_cast<const char*>(src);
  const int fd = impl_->fd;
  // send reports a closed peer as EPIPE or ECONNRESET, never by 0.
  return impl_->Run(n, timeout, POLLOUT,
                    [&](std::size_t done) { return ::send(fd, bytes + done, n - done, MSG_NOSIGNAL); });
}

void TTcpConnection::Close() { impl_->CloseQuietly(); }

bool TTcpConnection::IsOpen() const { return impl_ && impl_->fd >= 0; }

void TTcpConnection::Interrupt() {
  std::lock_guard lock(impl_->m);
  impl_->interrupted.store(true);
  // A shut-down socket ends the owner's wait at once; the owner closes it.
  if (impl_->fd >= 0) ::shutdown(impl_->fd, SHUT_RDWR);
}

std::string TTcpConnection::LocalAddress() const {
  if (!impl_ || impl_->fd < 0 || !impl_->Local()) return "";
  return AddressText(impl_->local);
}

std::string TTcpConnection::PeerAddress() const {
  if (!impl_ || impl_->fd < 0 || !impl_->Peer()) return "";
  return AddressText(impl_->peer);
}

int TTcpConnection::LocalPort() const {
  if (!impl_ || impl_->fd < 0 || !impl_->Local()) return 0;
  return PortOf(impl_->local);
}

}  // namespace orven
