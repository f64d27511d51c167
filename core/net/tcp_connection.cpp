#include "core/net/tcp_connection.h"

#include <asio.hpp>
#include <atomic>
#include <optional>

#include "core/errors.h"
#include "core/net/net_texts.h"

namespace orven {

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

struct TTcpConnection::Impl {
  asio::io_context ctx{1};
  asio::ip::tcp::socket socket{ctx};
  std::atomic<bool> interrupted{false};

  void CloseQuietly() {
    asio::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
  }

  // Starts one asynchronous operation and runs the loop until it completes
  // or the time passes; then the operation is cancelled by closing.
  template <typename Start>
  TIoResult Run(Millis timeout, Start start) {
    if (interrupted.load()) {
      CloseQuietly();
      return TIoResult::kInterrupted;
    }
    if (!socket.is_open()) return TIoResult::kClosed;
    std::optional<asio::error_code> result;
    start([&result](const asio::error_code& ec, std::size_t) { result = ec; });
    ctx.restart();
    ctx.run_for(timeout);
    if (!result) {
      CloseQuietly();
      // Let the cancelled operation's handler run before `result` goes away.
      ctx.restart();
      ctx.run();
      return interrupted.load() ? TIoResult::kInterrupted : TIoResult::kTimedOut;
    }
    if (!*result) return TIoResult::kDone;
    const asio::error_code ec = *result;
    CloseQuietly();
    if (interrupted.load()) return TIoResult::kInterrupted;
    if (ec == asio::error::eof || ec == asio::error::connection_reset || ec == asio::error::broken_pipe ||
        ec == asio::error::connection_aborted)
      return TIoResult::kClosed;
    return TIoResult::kFailed;
  }
};

TTcpConnection::TTcpConnection(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
TTcpConnection::TTcpConnection(TTcpConnection&&) noexcept = default;
TTcpConnection& TTcpConnection::operator=(TTcpConnection&&) noexcept = default;
TTcpConnection::~TTcpConnection() {
  if (impl_) impl_->CloseQuietly();
}

TTcpConnection TTcpConnection::Connect(const std::string& host, int port, Millis timeout) {
  auto impl = std::make_unique<Impl>();
  const std::string where = host + ":" + std::to_string(port);
  asio::error_code ec;
  asio::ip::tcp::resolver resolver(impl->ctx);
  const auto endpoints =
      resolver.resolve(host, std::to_string(port), asio::ip::resolver_base::numeric_service, ec);
  if (ec) throw EInvalid(NetFormat("Не найден адрес %1: %2", {where, ec.message()}));
  std::optional<asio::error_code> result;
  asio::async_connect(impl->socket, endpoints,
                      [&result](const asio::error_code& e, const asio::ip::tcp::endpoint&) { result = e; });
  impl->ctx.run_for(timeout);
  if (!result) {
    impl->CloseQuietly();
    impl->ctx.restart();
    impl->ctx.run();
    throw EInvalid(NetFormat("Нет ответа от %1 за %2 мс", {where, std::to_string(timeout.count())}));
  }
  if (*result) throw EInvalid(NetFormat("Не удалось подключиться к %1: %2", {where, result->message()}));
  impl->socket.set_option(asio::ip::tcp::no_delay(true), ec);
  return TTcpConnection(std::move(impl));
}

TTcpConnection TTcpConnection::Adopt(int fd) {
  auto impl = std::make_unique<Impl>();
  asio::error_code ec;
  impl->socket.assign(asio::ip::tcp::v4(), fd, ec);
  if (ec) impl->socket.assign(asio::ip::tcp::v6(), fd, ec);
  if (ec) throw EInvalid(NetFormat("Соединение не принято: %1", {ec.message()}));
  impl->socket.set_option(asio::ip::tcp::no_delay(true), ec);
  return TTcpConnection(std::move(impl));
}

TIoResult TTcpConnection::Read(void* dst, std::size_t n, Millis timeout) {
  if (n == 0) return impl_->interrupted.load() ? TIoResult::kInterrupted : TIoResult::kDone;
  return impl_->Run(timeout,
                    [&](auto handler) { asio::async_read(impl_->socket, asio::buffer(dst, n), handler); });
}

TIoResult TTcpConnection::Write(const void* src, std::size_t n, Millis timeout) {
  if (n == 0) return impl_->interrupted.load() ? TIoResult::kInterrupted : TIoResult::kDone;
  return impl_->Run(timeout,
                    [&](auto handler) { asio::async_write(impl_->socket, asio::buffer(src, n), handler); });
}

void TTcpConnection::Close() { impl_->CloseQuietly(); }

bool TTcpConnection::IsOpen() const { return impl_ && impl_->socket.is_open(); }

void TTcpConnection::Interrupt() {
  impl_->interrupted.store(true);
  // The close runs on the connection's own loop: the socket is never touched
  // by two threads at once.
  asio::post(impl_->ctx, [impl = impl_.get()] { impl->CloseQuietly(); });
}

namespace {
std::string AddressText(const asio::ip::address& a) {
  if (a.is_v6() && a.to_v6().is_v4_mapped())
    return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string();
  return a.to_string();
}
}  // namespace

std::string TTcpConnection::LocalAddress() const {
  asio::error_code ec;
  const auto ep = impl_->socket.local_endpoint(ec);
  return ec ? std::string() : AddressText(ep.address());
}

std::string TTcpConnection::PeerAddress() const {
  asio::error_code ec;
  const auto ep = impl_->socket.remote_endpoint(ec);
  return ec ? std::string() : AddressText(ep.address());
}

int TTcpConnection::LocalPort() const {
  asio::error_code ec;
  const auto ep = impl_->socket.local_endpoint(ec);
  return ec ? 0 : ep.port();
}

}  // namespace orven
