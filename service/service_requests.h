#pragma once
// HandleServiceRequest: the request handler of the service. It deciphers
// the request in the buffer, reads its header, checks the program code and
// the edition, carries the request out and replaces the buffer by the
// enciphered answer (core/net/protocol.h, protocol_cipher.h).
//
// Who may ask what:
// - a peer without a session gets only the handshake (144) and the log-in
//   (112); every other request names the client id its log-in registered,
//   and is refused (123) for a client id that is not logged in;
// - 127 frees only the requester's own lock;
// - 129 (release a port) and 151 (maintenance) are served to loop-back
//   peers only;
// - no value of a request reaches an SQL text, and none a path outside the
//   description files' folder Des/.
// The log-in of the main program answers 138 while a maintenance run is
// active, 119 only when the edition it needs is later than ours, else 116
// with the settings database's location and account; it makes or replaces
// the client's entry in the connected-clients list, keyed by its client
// text in upper case, its client id the run's id.
// A refusal is answer code 123, sometimes with a text that says why. The
// handler raises nothing: a failure it cannot even answer leaves the
// buffer empty (an empty answer frame).

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/stream/stream.h"

namespace orven {

class TKVBServiceZRX;

void HandleServiceRequest(TKVBServiceZRX& service, TMemoryStream& buffer, const std::string& local_address,
                          const std::string& peer_address) noexcept;

// HandleServiceRequest in two steps, for the server's request queue: the
// first deciphers the request in place on the connection's own thread and
// answers at once what needs no turn (the handshake; a failure that cannot
// even be answered leaves the buffer empty): true, the buffer holds the
// answer. Otherwise (false) the
// deciphered request waits its turn and the second step answers it.
bool AnswerBeforeQueue(TKVBServiceZRX& service, TMemoryStream& buffer, const std::string& local_address,
                       const std::string& peer_address) noexcept;
void AnswerQueuedRequest(TKVBServiceZRX& service, TMemoryStream& buffer, const std::string& local_address,
                         const std::string& peer_address) noexcept;

// Appends the count and the files (name, 32-bit size, bytes) of the
// description files: every *.DES below the folder for "*", else the one
// file name + ".DES" in the folder itself (letter case ignored). A name
// that holds a path separator, a colon, "..", or a zero byte finds nothing;
// symbolic links are not followed; files that cannot be loaded are left
// out, and so are files past `max_bytes` of answer.
void WriteFileListAnswer(const std::filesystem::path& folder, std::string_view name,
                         std::string_view extension, TMemoryStream& buffer, std::int64_t max_bytes);

}  // namespace orven
