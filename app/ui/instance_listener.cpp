#include "app/ui/instance_listener.h"

#include <QLocalSocket>
#include <QTimer>

namespace orven {

namespace {
constexpr int kLineTimeoutMs = 2000;
constexpr qint64 kMaxLine = 16;
}  // namespace

TInstanceListener::TInstanceListener(QObject* parent) : QObject(parent) {
  connect(&server_, &QLocalServer::newConnection, this, &TInstanceListener::Accept);
}

bool TInstanceListener::Listen(const std::filesystem::path& socket) {
  const QString path = QString::fromStdString(socket.string());
  // Only this user's lock holder gets here, so a socket file left there is
  // a dead run's.
  QLocalServer::removeServer(path);
  server_.setSocketOptions(QLocalServer::UserAccessOption);
  return server_.listen(path);
}

void TInstanceListener::Accept() {
  while (QLocalSocket* peer = server_.nextPendingConnection()) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    auto* timeout = new QTimer(peer);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, peer, [peer] { peer->abort(); });
    timeout->start(kLineTimeoutMs);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer, timeout] {
      if (!peer->canReadLine()) {
        if (peer->bytesAvailable() > kMaxLine) peer->abort();
        return;
      }
      timeout->stop();
      const QByteArray line = peer->readLine(kMaxLine);
      if (line == kShowRequest) {
        peer->write(kShowAnswer);
        peer->flush();
        emit ShowRequested();
      }
      peer->disconnectFromServer();
    });
  }
}

}  // namespace orven
