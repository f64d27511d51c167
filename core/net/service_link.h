#pragma once
// The main program's requests to the network service: the transport
// `SendRequestToServer` over TMyClient (a fresh connection per request) and
// the typed requests the program sends, each building its request,
// enciphering it, and checking and reading the answer (protocol.h).
//
// Requests other than the handshake (144) and the log-in (112) carry this
// program run's client id (`process_session_id`), which the log-in
// registered: the service acts on them only for a logged-in client.

#include <string>
#include <string_view>
#include <vector>

#include "core/net/my_client.h"
#include "core/net/protocol_cipher.h"
#include "core/net/registered_books.h"
#include "core/stream/stream.h"

namespace orven {

// The edition of the service that this program needs, as the log-in sends it.
inline constexpr std::string_view kNeededServiceEdition = "10 червня 2022 р.";

struct TServiceLinkSettings {
  std::string host = "127.0.0.1";
  int port = kServicePort;
  // The installation's protocol key ([PROTOCOL] KEY of the settings).
  std::string protocol_key;
  // This computer's name (ComputerName).
  std::string computer_name;
  // This program run's id: a GUID text made once when the program starts
  // (ProcessSessionId).
  std::string process_session_id;
  TClientLimits limits;
};

// The log-in of the main program (request 112).
struct TStartupRequest {
  std::int32_t release_major = 1;
  std::int32_t release_minor = 26;
  double time = 0;     // TDateTime: the current local time
  std::string client;  // ClientIdentity
  std::string needed_service_edition = std::string(kNeededServiceEdition);
  std::int32_t client_port = 0;  // the bound port of the client, 0 when none
  std::string address;           // LocalAddress
  std::string run;               // ProcessSessionId
  std::int32_t process_id = 0;
};

enum class TStartupResult {
  kReady,          // 116: the settings database's location follows
  kServiceTooOld,  // 119
  kMaintenance,    // 138: the service maintains its databases; try again later
  kForeign,        // the answer did not echo our time and client: ignored
};

struct TStartupAnswer {
  TStartupResult result = TStartupResult::kForeign;
  // With kReady: the settings database (a file path, or host:path on a
  // database server), its account (the password empty on a single
  // workstation) and the database server's port when it is not 3050.
  std::string settings_location;
  std::string password;
  std::string user;
  std::string port;
};

// The answer to a project lock.
struct TLockAnswer {
  enum class TState {
    kGranted,  // locked for us (or locking is off at the service)
    kHeld,     // another client holds it: `holder` names its user
  };
  TState state = TState::kGranted;
  std::string holder;
};

class TServiceLink {
 public:
  explicit TServiceLink(TServiceLinkSettings settings);

  const TServiceLinkSettings& Settings() const { return settings_; }
  // ComputerName + "[" + LocalAddress + "]": the address is the one the
  // last connection to the service went out from.
  std::string ClientIdentity() const;
  const std::string& LocalAddress() const { return client_.LocalAddress(); }

  // Connects, sends the (enciphered) request stream as one frame, reads the
  // answer into the stream (position 0), disconnects. Throws EInvalid when
  // anything fails: the service unreachable, the exchange broken, no
  // answer in time, an answer over the cap.
  void SendRequestToServer(TMemoryStream& stream);

  // 144: true when the service answers with our program code and session
  // text. Never throws.
  bool CheckServerHandshake();

  // 112. Throws EInvalid when the request cannot be sent or the service
  // refuses it (the service's reason, when it gives one, in the text).
  TStartupAnswer Startup(const TStartupRequest& request);
  // The request for this run: now, our identity, address and ids.
  TStartupRequest MakeStartupRequest() const;

  // 113: the run ends. Failures are ignored.
  void Logout() noexcept;
  // 126. Throws EInvalid when the service cannot be asked or refuses.
  TLockAnswer LockProject(std::string_view key);
  // 127: gives back our lock of the key. Failures are ignored.
  void UnlockProject(std::string_view key) noexcept;
  // 128: the user of this run. Failures are ignored.
  void SetSessionUser(std::string_view user_name) noexcept;
  // 114: whether the service knows this run as logged in. Never throws.
  bool IsLoggedIn() noexcept;
  // 150. Throws EInvalid when the service cannot be asked or refuses, or
  // the list is damaged.
  std::vector<TRegisteredBook> RegisteredBooks();

 private:
  struct TAnswer;
  // Sends a request of `code` whose arguments `write_args` appends, and
  // reads the answer's header. Throws EInvalid when it cannot be sent or
  // its header does not echo our program code and session text.
  template <typename WriteArgs>
  TAnswer Exchange(std::uint8_t code, WriteArgs write_args);

  TServiceLinkSettings settings_;
  TProtocolCipher cipher_;
  TMyClient client_;
};

// The registered-books list in an answer to 150: the bytes behind the
// session text (an empty list when they are only the enciphering's zero
// padding). Throws EReadError on damage.
std::vector<TRegisteredBook> RegisteredBooksFromAnswer(std::string_view bytes);

}  // namespace orven
