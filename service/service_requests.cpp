#include "service/service_requests.h"

#include <algorithm>
#include <system_error>

#include "core/errors.h"
#include "core/ids/scramble.h"
#include "core/net/net_fields.h"
#include "core/net/net_texts.h"
#include "core/net/protocol.h"
#include "core/net/protocol_cipher.h"
#include "platform/text/cp1251.h"
#include "service/edition_date.h"
#include "service/peer_filter.h"
#include "service/service_core.h"
#include "service/service_texts.h"
#include "service/service_utils.h"

namespace orven {
namespace fs = std::filesystem;

namespace {

// A refusal with the reason the client may show.
struct ERefused {
  std::string reason;
};

// The client ids the log-in accepts: a GUID text, or at least nothing that
// is not one.
constexpr std::size_t kMaxClientIdBytes = 64;
// An answer stays well below what a client reads.
constexpr std::int64_t kMaxFileListBytes = kMaxAnswerBytes - (1 << 20);
// The account an embedded engine's attachment names; it checks no password.
constexpr std::string_view kEmbeddedUser = "SYSDBA";

bool SameSecret(std::string_view a, std::string_view b) {
  // Every byte is compared whatever the first difference, so the time
  // tells nothing of how much of a guess was right.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  const std::size_t n = std::max(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ y);
  }
  return diff == 0;
}

class TRequestRun {
 public:
  TRequestRun(TKVBServiceZRX& service, TMemoryStream& in, const std::string& local, const std::string& peer)
      : svc_(service), settings_(service.Settings()), r_(in), w_(results_), local_(local), peer_(peer) {}

  // Reads the header and carries the request out; the answer code and its
  // results are left in the members.
  void Run();

  std::uint16_t program = 0;
  std::uint8_t answer = kAnswerRefused;
  std::string session{kDefaultSessionText};
  TMemoryStream results_;

 private:
  std::uint8_t MainProgram(std::uint8_t code, char edition);
  std::uint8_t SettingsClientLogin(char edition);
  std::uint8_t Login(char edition);

  // The client id read from the request must be logged in.
  void RequireSession(const std::string& client_id);
  void RequireLoopback() const;
  bool Embedded() const { return settings_->mode == TFirebirdMode::kEmbedded; }
  // A database location as the client opens it: a plain path on a single
  // workstation, else the address the client reached and the path.
  std::string Location(const fs::path& path) const {
    return Embedded() ? path.string() : local_ + ":" + path.string();
  }

  TKVBServiceZRX& svc_;
  std::shared_ptr<const TServiceSettings> settings_;
  TNetReader r_;
  TNetWriter w_;
  const std::string& local_;
  const std::string& peer_;
};

void TRequestRun::RequireSession(const std::string& client_id) {
  std::lock_guard lock(svc_.Sessions().m);
  if (client_id.empty() || svc_.Sessions().clients.FindById(client_id) == nullptr)
    throw ERefused{"Программа не вошла в службу (нет сеанса)"};
}

void TRequestRun::RequireLoopback() const {
  if (!IsLoopbackAddress(peer_)) throw ERefused{"Запрос принимается только с этого компьютера"};
}

void TRequestRun::Run() {
  program = r_.U16();
  const std::uint8_t code = r_.U8();
  // An empty session text cannot key the answer: the default one does.
  if (std::string s = r_.RawStr(); !s.empty()) session = std::move(s);
  if (code == static_cast<std::uint8_t>(TNetRequest::kHandshake)) {
    // Whatever the program code and edition: a client finds the service so.
    program = kMainProgramCode;
    answer = code;
    return;
  }
  const TProgramCode pc = SplitProgramCode(program);
  if (!svc_.ServesEdition(pc.edition)) throw ERefused{"Редакция не обслуживается"};
  if (pc.kind == kKindMainProgram) {
    answer = MainProgram(code, pc.edition);
  } else if (pc.kind == kKindSettingsClient && code == static_cast<std::uint8_t>(TNetRequest::kLogin)) {
    answer = SettingsClientLogin(pc.edition);
  } else {
    throw ERefused{};
  }
}

std::uint8_t TRequestRun::Login(char edition) {
  r_.I32();  // the client's release numbers: nothing depends on them
  r_.I32();
  const double time = r_.Double();
  const std::string client = r_.Str();
  const std::string needed = r_.Str();
  const std::int32_t client_port = r_.I32();
  const std::string address = r_.Str();
  const std::string run = r_.Str();
  const std::int32_t process = r_.I32();

  if (svc_.MaintenanceActive()) return kAnswerMaintenance;
  const fs::path database = svc_.GetServiceDatabaseName(edition);
  std::error_code ec;
  if (!fs::is_regular_file(database, ec))
    throw ERefused{NetFormatRussian("У службы нет базы пользователей %1 (%2): установка не завершена",
                                    {database.filename().string(), svc_.Root().string()})};
  w_.Double(time).Str(client);
  if (NeedsLaterEdition(needed)) return kAnswerTooOld;
  if (run.empty() || run.size() > kMaxClientIdBytes || client.empty())
    throw ERefused{"Вход без идентификатора сеанса программы"};

  TConnectedInfo info;
  info.client_text = client;
  info.client_id = run;
  info.edition = edition;
  info.address = address;
  info.port = client_port;
  info.process_id = process;
  info.login_time = time;
  {
    std::lock_guard lock(svc_.Sessions().m);
    auto& clients = svc_.Sessions().clients;
    // A run logs in once: an entry it left under another client text goes.
    clients.LogoutById(run);
    clients.Login(std::move(info));
  }

  w_.Str(Location(database));
  if (Embedded()) {
    w_.Str("").Str(kEmbeddedUser);
  } else {
    w_.Str(settings_->firebird_password).Str(settings_->firebird_user);
  }
  w_.Zeros(30);
  for (int i = 0; i < 5; ++i) w_.Str("");
  w_.I16(0);
  if (!Embedded() && settings_->firebird_port != std::to_string(kDefaultFirebirdPort))
    w_.Str("PORt=" + settings_->firebird_port);
  return kAnswerData;
}

std::uint8_t TRequestRun::SettingsClientLogin(char edition) {
  const std::string computer = r_.Str();
  const std::string access = r_.Str();
  r_.I32();
  r_.I32();
  bool known = false;
  {
    std::lock_guard lock(svc_.Sessions().m);
    known = svc_.Sessions().clients.HasClientText(computer);
  }
  const auto empty_texts = [&] {
    for (int i = 0; i < 4; ++i) w_.Str("");
  };
  if (known) {
    empty_texts();
    return kAnswerHeld;
  }
  if (settings_->access_code.empty() || !SameSecret(access, settings_->access_code)) {
    empty_texts();
    return kAnswerTooOld;
  }
  w_.Str(Location(svc_.GetServiceDatabaseName(edition)));
  if (Embedded()) {
    w_.Str("").Str(kEmbeddedUser);
  } else {
    w_.Str(settings_->firebird_password).Str(settings_->firebird_user);
  }
  w_.Str(settings_->access_code);
  return kAnswerData;
}

std::uint8_t TRequestRun::MainProgram(std::uint8_t code, char edition) {
  auto& sessions = svc_.Sessions();
  switch (static_cast<TNetRequest>(code)) {
    case TNetRequest::kLogin:
      return Login(edition);

    case TNetRequest::kDatabaseLocations: {
      RequireSession(r_.OptionalClientId());
      const fs::path database = svc_.GetServiceDatabaseName(edition);
      const TDataFolders folders = TKVBServiceZRX::GetDataFolders(database);
      const auto located = [&](const fs::path& p) {
        return Embedded() ? p.string() : svc_.ComputerName() + ":" + p.string();
      };
      w_.Str(located(database))
          .Str(located(folders.projects))
          .Str(located(folders.norms))
          .Str(located(folders.user));
      if (Embedded()) {
        w_.Str("").Str(kEmbeddedUser);
      } else {
        w_.Str(settings_->firebird_password).Str(settings_->firebird_user);
      }
      w_.Str(kLocationsFixedText);
      return kAnswerData;
    }

    case TNetRequest::kNoAction108:
      r_.Str();
      RequireSession(r_.OptionalClientId());
      w_.Str("");
      return code;

    case TNetRequest::kLogout: {
      r_.Str();
      const std::string id = r_.OptionalClientId();
      RequireSession(id);
      std::lock_guard lock(sessions.m);
      sessions.locks.UnlockAllOf(id);
      sessions.clients.LogoutById(id);
      return code;
    }

    case TNetRequest::kIsConnected: {
      r_.Str();
      RequireSession(r_.OptionalClientId());
      return code;
    }

    case TNetRequest::kNoAction120:
    case TNetRequest::kNoAction125:
      r_.Str();
      RequireSession(r_.OptionalClientId());
      w_.I32(0);
      return code;

    case TNetRequest::kNoAction121:
      RequireSession(r_.OptionalClientId());
      w_.I32(0);
      return code;

    case TNetRequest::kNoAction136:
      RequireSession(r_.OptionalClientId());
      w_.I32(0).I32(0);
      return code;

    case TNetRequest::kLockProject: {
      const std::string computer = r_.Str();
      const std::string project = r_.Str();
      const std::string id = r_.OptionalClientId();
      RequireSession(id);
      std::lock_guard lock(sessions.m);
      const TLockReply reply = sessions.Lock(computer, project, id, settings_->locking_enabled);
      w_.Str(reply.holder_text);
      return reply.code;
    }

    case TNetRequest::kUnlockProject: {
      const std::string computer = r_.Str();
      const std::string project = r_.Str();
      const std::string id = r_.OptionalClientId();
      RequireSession(id);
      {
        std::lock_guard lock(sessions.m);
        // Only the requester's own lock: another client's lock is freed by
        // that client, its log-out, or its take-over once it is gone.
        sessions.locks.UnlockProjectOf(project, id);
      }
      w_.Str(AnsiUpperCase(computer));
      return code;
    }

    case TNetRequest::kSetUserText: {
      r_.Str();
      const std::string user = r_.Str();
      const std::string id = r_.OptionalClientId();
      RequireSession(id);
      std::lock_guard lock(sessions.m);
      if (TConnectedInfo* c = sessions.clients.FindById(id)) c->user_text = user;
      return code;
    }

    case TNetRequest::kReleasePort: {
      const std::string port = r_.Str();
      r_.Str();
      RequireSession(r_.OptionalClientId());
      RequireLoopback();
      svc_.ReleasePort(port);
      return code;
    }

    case TNetRequest::kBuiltinTexts:
      RequireSession(r_.OptionalClientId());
      w_.RawStr(ValidateFileNameString(kBuiltinText1Scrambled)).Str(kBuiltinText2);
      return code;

    case TNetRequest::kDescriptionFiles: {
      const std::string name = r_.Str();
      RequireSession(r_.OptionalClientId());
      WriteFileListAnswer(svc_.DesFolder(), name, "DES", results_, kMaxFileListBytes);
      return code;
    }

    case TNetRequest::kRegisteredBooks:
      RequireSession(r_.OptionalClientId());
      svc_.Books().AppendTo(results_);
      return code;

    case TNetRequest::kMaintenance: {
      const std::string tasks = r_.OptionalStr();
      r_.OptionalStr();
      RequireSession(r_.OptionalClientId());
      RequireLoopback();
      if (!IsBlank(tasks)) {
        svc_.RunTasksNow(tasks);
      } else {
        svc_.ScheduleTasks();
      }
      return code;
    }

    default:
      throw ERefused{};
  }
}

}  // namespace

void WriteFileListAnswer(const fs::path& folder, std::string_view name, std::string_view extension,
                         TMemoryStream& buffer, std::int64_t max_bytes) {
  std::vector<std::string> files;
  if (name == "*") {
    FindFiles(folder, std::string(".").append(extension), files);
  } else if (!name.empty() && name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos &&
             name.find("..") == std::string_view::npos) {
    // The folder's own entries, the name compared without regard to case
    // as the platform the clients come from does.
    const std::string want = AnsiUpperCase(std::string(name) + "." + std::string(extension));
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::error_code sec;
      if (!it->is_regular_file(sec) || it->is_symlink(sec)) continue;
      if (AnsiUpperCase(it->path().filename().string()) == want) {
        files.push_back(it->path().string());
        break;
      }
    }
  }
  const std::int64_t count_at = buffer.Position();
  TNetWriter w(buffer);
  w.I32(0);
  std::int32_t written = 0;
  const std::int64_t start = buffer.Size();
  for (const auto& file : files) {
    TMemoryStream body;
    if (!LoadFileToStream(file, body)) continue;
    const std::string file_name = fs::path(file).filename().string();
    if (buffer.Size() - start + body.Size() + 6 + static_cast<std::int64_t>(file_name.size()) > max_bytes)
      continue;
    try {
      w.Str(file_name);
    } catch (const EInvalid&) {
      continue;  // a name that does not fit a protocol text
    }
    w.I32(static_cast<std::int32_t>(body.Size()));
    buffer.WriteBuffer(body.Memory(), static_cast<std::size_t>(body.Size()));
    ++written;
  }
  const std::int64_t end = buffer.Position();
  buffer.SetPosition(count_at);
  buffer.WriteValue(written);
  buffer.SetPosition(end);
}

namespace {

// Answers the deciphered request in the buffer; see HandleServiceRequest.
void AnswerDeciphered(TKVBServiceZRX& service, const TProtocolCipher& cipher, TMemoryStream& buffer,
                      const std::string& local_address, const std::string& peer_address) {
  TRequestRun run(service, buffer, local_address, peer_address);
  std::string reason;
  try {
    run.Run();
  } catch (const ERefused& e) {
    run.answer = kAnswerRefused;
    reason = e.reason;
  } catch (const std::exception&) {
    // A short request, a file or database error: refused.
    run.answer = kAnswerRefused;
  }

  TMemoryStream out;
  TNetWriter w(out);
  w.U16(run.program).U8(run.answer).RawStr(run.session);
  if (run.answer != kAnswerRefused) {
    out.WriteBuffer(run.results_.Memory(), static_cast<std::size_t>(run.results_.Size()));
  } else if (!reason.empty()) {
    w.Str(reason);
  }
  cipher.EncipherAnswer(out, run.session);
  buffer.Clear();
  buffer.WriteBuffer(out.Memory(), static_cast<std::size_t>(out.Size()));
  buffer.SetPosition(0);
}

}  // namespace

void HandleServiceRequest(TKVBServiceZRX& service, TMemoryStream& buffer, const std::string& local_address,
                          const std::string& peer_address) noexcept {
  if (AnswerBeforeQueue(service, buffer, local_address, peer_address)) return;
  AnswerQueuedRequest(service, buffer, local_address, peer_address);
}

bool AnswerBeforeQueue(TKVBServiceZRX& service, TMemoryStream& buffer, const std::string& local_address,
                       const std::string& peer_address) noexcept {
  try {
    const auto settings = service.Settings();
    const TProtocolCipher cipher(settings->protocol_key);
    cipher.DecipherRequest(buffer);
    if (buffer.Size() == 0) return true;
    // The handshake reads nothing but the settings: it takes no turn.
    constexpr std::int64_t kCodeAt = 2;
    buffer.SetPosition(0);
    if (buffer.Size() <= kCodeAt ||
        buffer.Memory()[kCodeAt] != static_cast<std::uint8_t>(TNetRequest::kHandshake))
      return false;
    AnswerDeciphered(service, cipher, buffer, local_address, peer_address);
  } catch (...) {
    // Nothing that could be enciphered: an empty answer, never the request.
    buffer.Clear();
  }
  return true;
}

void AnswerQueuedRequest(TKVBServiceZRX& service, TMemoryStream& buffer, const std::string& local_address,
                         const std::string& peer_address) noexcept {
  try {
    const auto settings = service.Settings();
    const TProtocolCipher cipher(settings->protocol_key);
    AnswerDeciphered(service, cipher, buffer, local_address, peer_address);
  } catch (...) {
    // Nothing that could be enciphered: an empty answer, never the request.
    buffer.Clear();
  }
}

}  // namespace orven
