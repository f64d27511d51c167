#pragma once
// The main window's own TCP listener: opened at each session start on the
// first free port above 32021 (so 32022 first, the next program on the
// computer 32023), its port recorded in WHOIS for other parties. A caller
// sends one short line; exactly "GETMESSAGE" wakes the main window (message
// 1049, which no window handles yet), anything else is ignored. The line is
// read with a time-out, so a silent caller holds nothing up.

#include <QHostAddress>
#include <QObject>
#include <QTcpServer>

namespace orven {

inline constexpr int kListenerBasePort = 32021;
inline constexpr int kListenerLastPort = 65000;

class TWakeUpListener : public QObject {
  Q_OBJECT

 public:
  explicit TWakeUpListener(QObject* parent = nullptr);
  // Listens on the first free port above `base` on `address`, up to
  // kListenerLastPort; returns the port, 0 when none is free.
  int Listen(const QHostAddress& address, int base = kListenerBasePort);
  int Port() const;
  void Close();

 signals:
  void WakeUp();

 private:
  void Accept();
  QTcpServer server_;
};

}  // namespace orven
