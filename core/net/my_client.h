#pragma once
// TMyClient: the transport of the main program to the network service. It
// sends one request frame and reads one answer frame per connection
// (frame.h); the request's content and its enciphering belong to the
// callers (service_link.h). No dialogs here: the shell asks the user for
// the service's address.
//
// Every wait is bounded (connect, write, the answer), and so is the
// answer's length: a service that does not answer in time, or announces a
// frame over the cap, fails the request instead of holding the program.

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "core/net/protocol.h"
#include "core/net/tcp_connection.h"
#include "core/stream/stream.h"

namespace orven {

struct TClientLimits {
  std::chrono::milliseconds connect{std::chrono::seconds(5)};
  std::chrono::milliseconds write{std::chrono::seconds(30)};
  // The wait for the whole answer. The service may run a maintenance task
  // inside a request; callers of such requests give a longer wait.
  std::chrono::milliseconds answer{std::chrono::seconds(60)};
  std::int32_t max_answer = kMaxAnswerBytes;
};

class TMyClient {
 public:
  std::string Host = "127.0.0.1";
  int Port = kServicePort;
  TClientLimits Limits;

  // Throws EInvalid naming the host, port and reason.
  void Connect();
  void Disconnect();
  bool Connected() const;

  // Sends the whole stream (from its first byte, whatever its position) as
  // one frame, clears the stream, reads the answer frame into it and leaves
  // it at position 0. Returns true when the answer is not empty. The
  // connection must be open. Throws EInvalid when the exchange breaks, an
  // answer does not come in time or announces more than the cap or a
  // negative length; the connection is then closed.
  bool Send(TMemoryStream& stream);

  // This side's address and port of the open connection, or of the last
  // one ("" and 0 before the first).
  const std::string& LocalAddress() const { return local_address_; }
  int LocalPort() const { return local_port_; }

 private:
  std::optional<TTcpConnection> connection_;
  std::string local_address_;
  int local_port_ = 0;
};

}  // namespace orven
