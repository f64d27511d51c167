#pragma once
// The running instance's side of the single-instance guard: it listens on
// the guard's socket and, for each second start that asks, says so by
// ShowRequested (the main window comes to the front). A caller gets one
// short line read with a time-out, so a silent one never blocks the window.

#include <QLocalServer>
#include <QObject>

#include "app/single_instance.h"

namespace orven {

class TInstanceListener : public QObject {
  Q_OBJECT

 public:
  explicit TInstanceListener(QObject* parent = nullptr);
  // Listens on the socket (a stale one of a crashed run is removed first).
  // False when it cannot.
  bool Listen(const std::filesystem::path& socket);

 signals:
  void ShowRequested();

 private:
  void Accept();
  QLocalServer server_;
};

}  // namespace orven
