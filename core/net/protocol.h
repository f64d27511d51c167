#pragma once
// The wire protocol between the main program and the network service
// kvbsvczrx: codes, limits and the layout every request and answer share.
//
// Frame (both directions): a signed 32-bit big-endian body length N, then N
// bytes of body. A request body is enciphered with IDEA under the protocol
// key (protocol_cipher.h); an answer body with CAST-128 under the request's
// session text and then with IDEA.
//
// Request body after deciphering (integers little-endian, texts are string
// fields of net_fields.h):
//   program code  u16   high byte the edition letter, low 4 bits the kind
//   request code  u8
//   session text  str   a new GUID text for every request
//   arguments     ...   per request code
//   padding       1..8 zero bytes of the enciphering, never read as data
// Answer payload: the program code, the answer code, the session text, the
// results of the request.

#include <cstdint>
#include <string_view>

namespace orven {

// 0x5355: edition "S", program kind 5 (the main program).
inline constexpr std::uint16_t kMainProgramCode = 21333;
// The kind in the low 4 bits of a program code.
inline constexpr int kKindMainProgram = 5;
// A second client program that only learns where the service database is.
inline constexpr int kKindSettingsClient = 6;
inline constexpr char kEditionUkraine = 'S';

struct TProgramCode {
  char edition = 0;
  int kind = 0;
};
inline TProgramCode SplitProgramCode(std::uint16_t code) {
  return {static_cast<char>(code >> 8), code & 0x0F};
}
inline std::uint16_t MakeProgramCode(char edition, int kind) {
  return static_cast<std::uint16_t>((static_cast<unsigned char>(edition) << 8) | (kind & 0x0F) | 0x50);
}

// Request codes.
enum class TNetRequest : std::uint8_t {
  kDatabaseLocations = 101,
  kNoAction108 = 108,
  kLogin = 112,
  kLogout = 113,
  kIsConnected = 114,
  kNoAction120 = 120,
  kNoAction121 = 121,
  kNoAction125 = 125,
  kLockProject = 126,
  kUnlockProject = 127,
  kSetUserText = 128,
  kReleasePort = 129,
  kNoAction136 = 136,
  kBuiltinTexts = 137,
  kHandshake = 144,
  kDescriptionFiles = 146,
  kRegisteredBooks = 150,
  kMaintenance = 151,
};

// Answer codes with a meaning of their own; any other answer repeats the
// request code.
inline constexpr std::uint8_t kAnswerData = 116;          // data follow
inline constexpr std::uint8_t kAnswerHeld = 117;          // held by another client / name logged in
inline constexpr std::uint8_t kAnswerTooOld = 119;        // service too old / wrong access code
inline constexpr std::uint8_t kAnswerRefused = 123;       // refused
inline constexpr std::uint8_t kAnswerMaintenance = 138;   // the service maintains its databases
inline constexpr std::uint8_t kAnswerNotConnected = 113;  // answer of 114 for a client not logged in

// Ports: the service listens on 32021 unless told otherwise; a client
// probes 32021 to 32030.
inline constexpr int kServicePort = 32021;
inline constexpr int kLastProbedPort = 32030;
// The port of the database server that answers need not name.
inline constexpr int kDefaultFirebirdPort = 3050;

// The largest request body the service reads; a frame announcing more, or
// a negative length, closes the connection.
inline constexpr std::int32_t kMaxRequestBytes = 1 << 20;
// The largest answer body the client reads by default.
inline constexpr std::int32_t kMaxAnswerBytes = 64 << 20;

// An optional trailing text is read only when more than this many bytes
// remain, so that the zero padding is not taken for an argument.
inline constexpr std::int64_t kOptionalTextMinBytes = 4;
// An optional client id (a GUID text, 38 bytes with its length) likewise.
inline constexpr std::int64_t kOptionalClientIdMinBytes = 32;

// The name of the service program and of its pid file.
inline constexpr std::string_view kServiceProgramName = "kvbsvczrx";
inline constexpr std::string_view kServicePidFileName = "kvbsvczrx.pid";
// The service's settings file in its root folder.
inline constexpr std::string_view kServiceSettingsFileName = "QMVparam.ini";

}  // namespace orven
