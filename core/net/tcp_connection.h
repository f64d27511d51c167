#pragma once
// One TCP connection whose every read and write ends within a time limit,
// for the service's client and for each connection the service serves.
// Blocking calls on the caller's thread, each waiting on its own socket
// only, so a slow or silent peer holds up nobody else.

#include <chrono>
#include <memory>
#include <string>

namespace orven {

enum class TIoResult {
  kDone,
  kClosed,       // the peer closed the connection (or reset it)
  kTimedOut,     // the time limit passed; the connection is closed
  kInterrupted,  // Interrupt() was called; the connection is closed
  kFailed,       // any other socket error; the connection is closed
};
// "done", "closed", "timed out"... for messages and tests.
const char* IoResultName(TIoResult result);

class TTcpConnection {
 public:
  using Millis = std::chrono::milliseconds;

  // Connects to host (a name or an address) and port within the time
  // limit. Throws EInvalid naming the host and the port and the reason
  // (refused, no answer in time, unknown host).
  static TTcpConnection Connect(const std::string& host, int port, Millis timeout);
  // Takes over the descriptor of an accepted socket (closed by the object).
  static TTcpConnection Adopt(int fd);

  TTcpConnection(TTcpConnection&&) noexcept;
  TTcpConnection& operator=(TTcpConnection&&) noexcept;
  TTcpConnection(const TTcpConnection&) = delete;
  TTcpConnection& operator=(const TTcpConnection&) = delete;
  ~TTcpConnection();

  // Reads exactly n bytes / writes all n bytes within the time limit. Any
  // result but kDone leaves the connection closed.
  TIoResult Read(void* dst, std::size_t n, Millis timeout);
  TIoResult Write(const void* src, std::size_t n, Millis timeout);
  void Close();
  bool IsOpen() const;

  // From any thread, while the object lives: closes the connection, so that
  // a read or write under way and every later one end with kInterrupted.
  void Interrupt();

  // Dotted addresses and the ports of both ends ("" and 0 once closed).
  std::string LocalAddress() const;
  std::string PeerAddress() const;
  int LocalPort() const;

 private:
  struct Impl;
  explicit TTcpConnection(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace orven
