#pragma once
// The base of every tab window. It carries the window kind and the docked
// flag, lives in a tab of one of the main window's two strips (the tab
// goes when the window closes), translates itself when it is made, and
// maps the main window's messages, delivered as TWindowMessageEvent, onto
// the hooks of TChildHooks (app/window/window_messages.h).

#include <QEvent>
#include <QWidget>
#include <cstdint>

#include "app/window/window_messages.h"

class QTabWidget;

namespace orven {

// One window message: sent (QCoreApplication::sendEvent, the handler runs
// before the sender goes on and Result holds its answer) or posted (the
// event loop delivers it later).
class TWindowMessageEvent : public QEvent {
 public:
  static QEvent::Type EventType();
  TWindowMessageEvent(int message, std::intptr_t wparam, std::intptr_t lparam)
      : QEvent(EventType()), Message(message), WParam(wparam), LParam(lparam) {}
  int Message;
  std::intptr_t WParam;
  std::intptr_t LParam;
  std::intptr_t Result = 0;
};

// Tab captions are the first 48 characters of the window's caption.
inline constexpr int kTabCaptionLength = 48;

class TMDIChild : public QWidget, public TChildHooks {
  Q_OBJECT

 public:
  // A window that is not docked stays a top-level window of its own.
  TMDIChild(QWidget* owner, bool docked);
  ~TMDIChild() override;

  bool Docked() const { return docked_; }
  int WindowKind() const { return window_kind_; }
  // The strip whose tab shows this window; none when not docked or closed.
  QTabWidget* TabItem() const { return tab_strip_; }

  // Descendants call this from their constructor once WindowKind is set:
  // the window translates itself (message 1280), and a docked one gets a
  // tab at the end of the strip, captioned with its translated caption.
  void AttachToTabs(QTabWidget* strip);
  // Moves the tab to the other strip with its caption and colour, and
  // selects it there.
  void MoveToTabs(QTabWidget* from, QTabWidget* to);
  // The project name cut to 48 characters, "..." after a longer one.
  static QString ShortTabCaption(const QString& text);

  // A window that handles a message itself overrides this and passes the
  // rest on; the base runs the hooks.
  virtual std::intptr_t HandleMessage(int message, std::intptr_t wparam, std::intptr_t lparam);

  void TranslateOwnControls() override;

 protected:
  void SetWindowKind(int kind) { window_kind_ = kind; }
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void DetachFromTabs();

  bool docked_;
  int window_kind_ = 0;
  QTabWidget* tab_strip_ = nullptr;
};

// The text colour of a tab (0: the strip's own), kept on the tab.
void SetTabTextColour(QTabWidget& strip, int index, std::uint32_t colour);
std::uint32_t TabTextColour(const QTabWidget& strip, int index);
// Only the current tab shows its close button.
void UpdateTabCloseButtons(QTabWidget& strip);

}  // namespace orven
