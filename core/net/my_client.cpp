#include "core/net/my_client.h"

#include "core/errors.h"
#include "core/net/frame.h"
#include "core/net/net_texts.h"

namespace orven {

void TMyClient::Connect() {
  Disconnect();
  connection_.emplace(TTcpConnection::Connect(Host, Port, Limits.connect));
  local_address_ = connection_->LocalAddress();
  local_port_ = connection_->LocalPort();
}

void TMyClient::Disconnect() { connection_.reset(); }

bool TMyClient::Connected() const { return connection_ && connection_->IsOpen(); }

bool TMyClient::Send(TMemoryStream& stream) {
  if (!Connected()) throw EInvalid(NetText("Нет соединения со службой"));
  const std::string where = Host + ":" + std::to_string(Port);
  if (const auto r = WriteFrame(*connection_, stream, Limits.write); r != TIoResult::kDone) {
    Disconnect();
    throw EInvalid(NetFormat("Запрос к службе %1 не отправлен (%2)", {where, IoResultName(r)}));
  }
  TFrameLimits limits;
  limits.idle = Limits.answer;
  limits.read = Limits.answer;
  limits.max_body = Limits.max_answer;
  const TFrameRead r = ReadFrame(*connection_, stream, limits);
  if (r != TFrameRead::kDone) {
    Disconnect();
    stream.Clear();
    throw EInvalid(NetFormat("Служба %1 не ответила (%2)", {where, FrameReadName(r)}));
  }
  return stream.Size() > 0;
}

}  // namespace orven
