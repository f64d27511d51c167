#include "core/net/service_link.h"

#include <unistd.h>

#include <cstring>

#include "core/errors.h"
#include "core/ids/new_id.h"
#include "core/net/net_fields.h"
#include "core/net/net_texts.h"
#include "platform/text/cp1251.h"
#include "platform/text/delphi_datetime.h"

namespace orven {

struct TServiceLink::TAnswer {
  std::uint8_t code = 0;
  TMemoryStream stream;  // positioned behind the session text
};

TServiceLink::TServiceLink(TServiceLinkSettings settings)
    : settings_(std::move(settings)), cipher_(settings_.protocol_key) {
  client_.Host = settings_.host;
  client_.Port = settings_.port;
  client_.Limits = settings_.limits;
}

std::string TServiceLink::ClientIdentity() const {
  return settings_.computer_name + "[" + client_.LocalAddress() + "]";
}

void TServiceLink::SendRequestToServer(TMemoryStream& stream) {
  try {
    client_.Connect();
    client_.Send(stream);
    client_.Disconnect();
  } catch (const EInvalid&) {
    client_.Disconnect();
    throw;
  } catch (const std::exception& e) {
    client_.Disconnect();
    throw EInvalid(NetFormat("Ошибка обмена со службой: %1", {e.what()}));
  }
}

template <typename WriteArgs>
TServiceLink::TAnswer TServiceLink::Exchange(std::uint8_t code, WriteArgs write_args) {
  const std::string session = GetNewId();
  TAnswer answer;
  TMemoryStream& s = answer.stream;
  TNetWriter w(s);
  w.U16(kMainProgramCode).U8(code).Str(session);
  write_args(w);
  cipher_.EncipherRequest(s);
  SendRequestToServer(s);
  if (s.Size() == 0) throw EInvalid(NetText("Служба вернула пустой ответ"));
  try {
    cipher_.DecipherAnswer(s, session);
    TNetReader r(s);
    const std::uint16_t program = r.U16();
    answer.code = r.U8();
    const std::string echoed = r.RawStr();
    if (program != kMainProgramCode || echoed != session)
      throw EInvalid(NetText("Ответ службы не относится к запросу (другой ключ протокола?)"));
  } catch (const EReadError&) {
    throw EInvalid(NetText("Ответ службы не прочитан (другой ключ протокола?)"));
  }
  return answer;
}

bool TServiceLink::CheckServerHandshake() {
  try {
    const TAnswer a = Exchange(static_cast<std::uint8_t>(TNetRequest::kHandshake),
                               [&](TNetWriter& w) { w.Str(settings_.computer_name); });
    return a.code == static_cast<std::uint8_t>(TNetRequest::kHandshake);
  } catch (const std::exception&) {
    // A port that answers wrongly counts as one that does not answer.
    return false;
  }
}

TStartupRequest TServiceLink::MakeStartupRequest() const {
  TStartupRequest r;
  r.time = Now();
  r.client = ClientIdentity();
  r.client_port = client_.LocalPort();
  r.address = client_.LocalAddress();
  r.run = settings_.process_session_id;
  r.process_id = static_cast<std::int32_t>(::getpid());
  return r;
}

namespace {

// A refusal may carry the service's reason behind the session text.
[[noreturn]] void ThrowRefused(TMemoryStream& s, std::string_view what) {
  std::string reason;
  try {
    TNetReader r(s);
    reason = r.OptionalStr();
  } catch (const EReadError&) {
    // No readable reason: the plain refusal says enough.
    reason.clear();
  }
  // The service words its reasons in Russian; they are shown in the
  // program's language.
  throw EInvalid(reason.empty()
                     ? NetFormat("Служба отказала в запросе: %1", {NetText(what)})
                     : NetFormat("Служба отказала в запросе: %1. %2", {NetText(what), NetTranslate(reason)}));
}

}  // namespace

TStartupAnswer TServiceLink::Startup(const TStartupRequest& q) {
  TAnswer a = Exchange(static_cast<std::uint8_t>(TNetRequest::kLogin), [&](TNetWriter& w) {
    w.I32(q.release_major).I32(q.release_minor).Double(q.time).Str(q.client).Str(q.needed_service_edition);
    w.I32(q.client_port).Str(q.address).Str(q.run).I32(q.process_id);
  });
  TStartupAnswer out;
  if (a.code == kAnswerRefused) ThrowRefused(a.stream, "вход в программу");
  if (a.code == kAnswerMaintenance) {
    out.result = TStartupResult::kMaintenance;
    return out;
  }
  try {
    TNetReader r(a.stream);
    const double time = r.Double();
    const std::string client = r.Str();
    // Compared as the bytes sent: the time is echoed as it was written.
    if (std::memcmp(&time, &q.time, sizeof time) != 0 || client != q.client) return out;
    if (a.code == kAnswerTooOld) {
      out.result = TStartupResult::kServiceTooOld;
      return out;
    }
    if (a.code != kAnswerData) return out;
    out.settings_location = r.Str();
    out.password = r.Str();
    out.user = r.Str();
    r.Skip(30);
    for (int i = 0; i < 5; ++i) r.Str();
    r.I16();
    // The port text: a length of 8 to 10 and that many bytes ending before
    // the data's end (the enciphering's padding follows).
    if (r.Remaining() >= 2) {
      const std::int16_t n = r.I16();
      if (n >= 8 && n <= 10 && r.Remaining() > n) {
        std::string text(static_cast<std::size_t>(n), '\0');
        a.stream.ReadBuffer(text.data(), text.size());
        if (text.starts_with("PORt=")) out.port = Cp1251ToUtf8(text.substr(5));
      }
    }
    out.result = TStartupResult::kReady;
  } catch (const EReadError&) {
    throw EInvalid(NetText("Ответ службы на вход в программу повреждён"));
  }
  return out;
}

void TServiceLink::Logout() noexcept {
  try {
    Exchange(static_cast<std::uint8_t>(TNetRequest::kLogout),
             [&](TNetWriter& w) { w.Str(ClientIdentity()).Str(settings_.process_session_id); });
  } catch (const std::exception&) {
    // The run ends either way; a service that is gone forgets it too.
  }
}

TLockAnswer TServiceLink::LockProject(std::string_view key) {
  TAnswer a = Exchange(static_cast<std::uint8_t>(TNetRequest::kLockProject), [&](TNetWriter& w) {
    w.Str(ClientIdentity()).Str(key).Str(settings_.process_session_id);
  });
  if (a.code != static_cast<std::uint8_t>(TNetRequest::kLockProject) && a.code != kAnswerHeld)
    ThrowRefused(a.stream, "блокировка проекта");
  TLockAnswer out;
  try {
    TNetReader r(a.stream);
    out.holder = r.Str();
  } catch (const EReadError&) {
    throw EInvalid(NetText("Ответ службы на блокировку проекта повреждён"));
  }
  // The service names the holder; our own identity, in whatever letter case
  // the service wrote it (Linux host names are lower case), or none at all
  // means the project is ours to edit.
  if (out.holder.empty() || CompareTextCp1251(out.holder, ClientIdentity()) == 0) {
    out.state = TLockAnswer::TState::kGranted;
  } else {
    out.state = TLockAnswer::TState::kHeld;
  }
  return out;
}

void TServiceLink::UnlockProject(std::string_view key) noexcept {
  try {
    Exchange(static_cast<std::uint8_t>(TNetRequest::kUnlockProject),
             [&](TNetWriter& w) { w.Str(ClientIdentity()).Str(key).Str(settings_.process_session_id); });
  } catch (const std::exception&) {
    // A lock left behind is freed by our log-out, or taken over once the
    // service no longer knows us.
  }
}

void TServiceLink::SetSessionUser(std::string_view user_name) noexcept {
  try {
    Exchange(static_cast<std::uint8_t>(TNetRequest::kSetUserText), [&](TNetWriter& w) {
      w.Str(ClientIdentity()).Str(user_name).Str(settings_.process_session_id);
    });
  } catch (const std::exception&) {
    // Only other users' lock messages miss the name.
  }
}

bool TServiceLink::IsLoggedIn() noexcept {
  try {
    const TAnswer a = Exchange(static_cast<std::uint8_t>(TNetRequest::kIsConnected), [&](TNetWriter& w) {
      w.Str(ClientIdentity()).Str(settings_.process_session_id);
    });
    return a.code == static_cast<std::uint8_t>(TNetRequest::kIsConnected);
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<TRegisteredBook> TServiceLink::RegisteredBooks() {
  TAnswer a = Exchange(static_cast<std::uint8_t>(TNetRequest::kRegisteredBooks),
                       [&](TNetWriter& w) { w.Str(settings_.process_session_id); });
  if (a.code != static_cast<std::uint8_t>(TNetRequest::kRegisteredBooks))
    ThrowRefused(a.stream, "список зарегистрированных сборников");
  const auto rest = a.stream.View().substr(static_cast<std::size_t>(a.stream.Position()));
  try {
    return RegisteredBooksFromAnswer(rest);
  } catch (const EReadError&) {
    throw EInvalid(NetText("Список зарегистрированных сборников от службы повреждён"));
  }
}

std::vector<TRegisteredBook> RegisteredBooksFromAnswer(std::string_view bytes) {
  // A list starts with its block tag 1; the padding is zero bytes.
  if (bytes.empty() || bytes.front() == '\0') return {};
  return ReadRegisteredBooks(bytes);
}

}  // namespace orven
