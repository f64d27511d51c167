#include "app/ui/wake_up_listener.h"

#include <QTcpSocket>
#include <QTimer>

namespace orven {

namespace {
constexpr int kLineTimeoutMs = 2000;
constexpr qint64 kMaxLine = 32;
}  // namespace

TWakeUpListener::TWakeUpListener(QObject* parent) : QObject(parent) {
  connect(&server_, &QTcpServer::newConnection, this, &TWakeUpListener::Accept);
}

int TWakeUpListener::Listen(const QHostAddress& address, int base) {
  server_.close();
  for (int port = base + 1; port <= kListenerLastPort; ++port) {
    if (server_.listen(address, static_cast<quint16>(port))) return port;
  }
  return 0;
}

int TWakeUpListener::Port() const { return server_.isListening() ? server_.serverPort() : 0; }

void TWakeUpListener::Close() { server_.close(); }

void TWakeUpListener::Accept() {
  while (QTcpSocket* peer = server_.nextPendingConnection()) {
    connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
    auto* timeout = new QTimer(peer);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, peer, [peer] { peer->abort(); });
    timeout->start(kLineTimeoutMs);
    connect(peer, &QTcpSocket::readyRead, this, [this, peer, timeout] {
      if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kMaxLine) peer->abort();
        return;
      }
      timeout->stop();
      QByteArray line = peer->readLine(kMaxLine);
      if (line.endsWith('\n')) line.chop(1);
      if (line.endsWith('\r')) line.chop(1);
      // Exact and case-sensitive: a longer line or another case wakes nothing.
      if (line == "GETMESSAGE") emit WakeUp();
      peer->disconnectFromHost();
    });
  }
}

}  // namespace orven
