#include "app/ui/mdi_child.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QTabBar>
#include <QTabWidget>

#include "app/interface_language.h"
#include "app/ui/translate_components.h"

namespace orven {

QEvent::Type TWindowMessageEvent::EventType() {
  static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

TMDIChild::TMDIChild(QWidget* owner, bool docked) : QWidget(docked ? owner : nullptr), docked_(docked) {
  setAttribute(Qt::WA_DeleteOnClose);
  if (!docked) {
    // A window of its own: a normal frame, centred by the window system.
    setWindowFlag(Qt::Window);
    resize(473, 309);
  }
}

// The tab of a window destroyed without closing goes with its page: the
// strip removes a page's tab when the page is deleted.
TMDIChild::~TMDIChild() = default;

void TMDIChild::AttachToTabs(QTabWidget* strip) {
  TWindowMessageEvent translate(wmApplyLanguage, 0, 0);
  QCoreApplication::sendEvent(this, &translate);
  if (!docked_ || strip == nullptr) return;
  const QString caption =
      QString::fromStdString(TranslateUiText(windowTitle().left(kTabCaptionLength).toStdString()));
  tab_strip_ = strip;
  strip->addTab(this, caption);
  UpdateTabCloseButtons(*strip);
}

void TMDIChild::MoveToTabs(QTabWidget* from, QTabWidget* to) {
  if (from == nullptr || to == nullptr || from == to) return;
  const int old_index = from->indexOf(this);
  if (old_index < 0) return;
  const QString caption = from->tabText(old_index);
  const std::uint32_t colour = TabTextColour(*from, old_index);
  from->removeTab(old_index);
  const int index = to->addTab(this, caption);
  SetTabTextColour(*to, index, colour);
  tab_strip_ = to;
  to->setCurrentIndex(index);
  UpdateTabCloseButtons(*to);
  UpdateTabCloseButtons(*from);
}

QString TMDIChild::ShortTabCaption(const QString& text) {
  return text.size() > kTabCaptionLength ? text.left(kTabCaptionLength) + "..." : text;
}

std::intptr_t TMDIChild::HandleMessage(int message, std::intptr_t wparam, std::intptr_t lparam) {
  return DispatchWindowMessage(*this, message, wparam, lparam);
}

void TMDIChild::TranslateOwnControls() { TranslateComponents(*this, kLangCurrent); }

bool TMDIChild::event(QEvent* event) {
  if (event->type() == TWindowMessageEvent::EventType()) {
    auto* m = static_cast<TWindowMessageEvent*>(event);
    m->Result = HandleMessage(m->Message, m->WParam, m->LParam);
    return true;
  }
  return QWidget::event(event);
}

void TMDIChild::closeEvent(QCloseEvent* event) {
  DetachFromTabs();
  QWidget::closeEvent(event);
}

void TMDIChild::DetachFromTabs() {
  QTabWidget* strip = tab_strip_;
  tab_strip_ = nullptr;
  if (strip == nullptr) return;
  const int index = strip->indexOf(this);
  if (index >= 0) strip->removeTab(index);
  UpdateTabCloseButtons(*strip);
}

void SetTabTextColour(QTabWidget& strip, int index, std::uint32_t colour) {
  strip.tabBar()->setTabData(index, QVariant::fromValue<uint>(colour));
  if (colour != 0)
    strip.tabBar()->setTabTextColor(index,
                                    QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  else
    strip.tabBar()->setTabTextColor(index, QColor());
}

std::uint32_t TabTextColour(const QTabWidget& strip, int index) {
  return strip.tabBar()->tabData(index).toUInt();
}

void UpdateTabCloseButtons(QTabWidget& strip) {
  QTabBar* bar = strip.tabBar();
  for (int i = 0; i < bar->count(); ++i) {
    for (auto side : {QTabBar::LeftSide, QTabBar::RightSide})
      if (QWidget* button = bar->tabButton(i, side)) button->setVisible(i == bar->currentIndex());
  }
}

}  // namespace orven
