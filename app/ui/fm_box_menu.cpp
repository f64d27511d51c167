#include "app/ui/fm_box_menu.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

namespace orven {

TfmBoxMenu::TfmBoxMenu(QWidget* owner) : QDialog(owner, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName("fmBoxMenu");
  QFont font("Verdana");
  font.setPixelSize(12);
  setFont(font);
  resize(150, 109);
  list_ = new QListWidget(this);
  list_->setObjectName("ListboxMenu");
  list_->setUniformItemSizes(true);
  list_->installEventFilter(this);
  list_->viewport()->installEventFilter(this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(list_);
}

void TfmBoxMenu::SetItems(const std::vector<std::string>& texts) {
  list_->clear();
  for (const std::string& t : texts) list_->addItem(QString::fromStdString(t));
}

void TfmBoxMenu::FitToItems() {
  const QFontMetrics metrics(list_->font());
  int widest = 0;
  int tallest = 0;
  for (int i = 0; i < list_->count(); ++i) {
    const QRect r = metrics.boundingRect(QRect(), 0, list_->item(i)->text());
    widest = std::max(widest, r.width());
    tallest = std::max(tallest, r.height());
  }
  const int scroll = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int border = list_->frameWidth();
  setFixedSize(widest + scroll + 2 * border, tallest * (list_->count() + 1) + scroll + 2 * border);
}

void TfmBoxMenu::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  selected_ = -1;
  setCursor(Qt::ArrowCursor);
  list_->setFocus();
}

void TfmBoxMenu::Choose(int index) {
  selected_ = index;
  hide();
  done(index >= 0 ? QDialog::Accepted : QDialog::Rejected);
}

bool TfmBoxMenu::eventFilter(QObject* watched, QEvent* event) {
  if (watched == list_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      Choose(list_->currentRow());
      return true;
    }
    if (key == Qt::Key_Escape) {
      Choose(-1);
      return true;
    }
  }
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    const QModelIndex at = list_->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (at.isValid()) {
      Choose(at.row());
      return true;
    }
  }
  if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
    // The small squares at the right corners step through the items.
    const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
    const int square = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QRect area = list_->viewport()->rect();
    if (p.x() >= area.right() - square && p.y() >= area.bottom() - square) {
      list_->setCurrentRow(std::min(list_->currentRow() + 1, list_->count() - 1));
      return true;
    }
    if (p.x() >= area.right() - square && p.y() <= square) {
      list_->setCurrentRow(std::max(list_->currentRow() - 1, 0));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TfmBoxMenu::mousePressEvent(QMouseEvent* event) {
  // A press outside the list closes the menu with nothing chosen.
  if (!rect().contains(event->position().toPoint()) ||
      !list_->geometry().contains(event->position().toPoint())) {
    Choose(-1);
    return;
  }
  QDialog::mousePressEvent(event);
}

int ChooseFromBoxMenu(QWidget* owner, const std::vector<std::string>& texts, QPoint at) {
  TfmBoxMenu menu(owner);
  menu.SetItems(texts);
  menu.FitToItems();
  menu.move(at);
  if (menu.ListboxMenu()->count() > 0) menu.ListboxMenu()->setCurrentRow(0);
  menu.exec();
  return menu.SelectedIndex();
}

}  // namespace orven
