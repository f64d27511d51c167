#include "app/ui/translate_components.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include "app/interface_language.h"

namespace orven {

namespace {

QString Translate(const QString& text, int lang) {
  if (text.isEmpty()) return text;
  return QString::fromStdString(TranslateUiText(text.toStdString(), false, lang));
}

// Tab captions stand off their neighbours by two blanks on each side;
// TranslateUiText trims first, so the blanks never pile up.
QString TabCaption(const QString& text, int lang) { return "  " + Translate(text, lang) + "  "; }

void TranslateTooltip(QWidget& w, int lang) {
  if (!w.toolTip().isEmpty()) w.setToolTip(Translate(w.toolTip(), lang));
}

void TranslateOne(QObject& object, int lang) {
  if (object.property(kKeepTextProperty).toBool()) return;
  if (auto* action = qobject_cast<QAction*>(&object)) {
    action->setText(Translate(action->text(), lang));
    if (!action->toolTip().isEmpty() && action->toolTip() != action->text())
      action->setToolTip(Translate(action->toolTip(), lang));
    return;
  }
  auto* w = qobject_cast<QWidget*>(&object);
  if (w == nullptr) return;
  if (w->isWindow() && !w->windowTitle().isEmpty()) w->setWindowTitle(Translate(w->windowTitle(), lang));
  if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
    for (int i = 0; i < tabs->count(); ++i) tabs->setTabText(i, TabCaption(tabs->tabText(i), lang));
    TranslateTooltip(*w, lang);
  } else if (auto* bar = qobject_cast<QTabBar*>(w)) {
    // A tab widget's own bar was done with the tab widget.
    if (qobject_cast<QTabWidget*>(bar->parentWidget()) != nullptr) return;
    TranslateTooltip(*w, lang);
    for (int i = 0; i < bar->count(); ++i) bar->setTabText(i, TabCaption(bar->tabText(i), lang));
  } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
    if (combo->objectName() != "cbxInterfaceLang" && combo->objectName() != "cbxDbLang") {
      const QSignalBlocker quiet(combo);
      const int selected = combo->currentIndex();
      for (int i = 0; i < combo->count(); ++i) combo->setItemText(i, Translate(combo->itemText(i), lang));
      combo->setCurrentIndex(selected);
    }
    TranslateTooltip(*w, lang);
  } else if (auto* tree = qobject_cast<QTreeWidget*>(w)) {
    QTreeWidgetItem* header = tree->headerItem();
    for (int c = 0; header != nullptr && c < header->columnCount(); ++c)
      header->setText(c, Translate(header->text(c), lang));
    TranslateTooltip(*w, lang);
  } else if (auto* table = qobject_cast<QTableWidget*>(w)) {
    for (int c = 0; c < table->columnCount(); ++c)
      if (QTableWidgetItem* item = table->horizontalHeaderItem(c))
        item->setText(Translate(item->text(), lang));
    TranslateTooltip(*w, lang);
  } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
    group->setTitle(Translate(group->title(), lang));
    TranslateTooltip(*w, lang);
  } else if (auto* menu = qobject_cast<QMenu*>(w)) {
    menu->setTitle(Translate(menu->title(), lang));
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(Translate(button->text(), lang));
    TranslateTooltip(*w, lang);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    // A label that shows rich text or a picture is the window's data.
    if (label->textFormat() != Qt::RichText && !label->text().isEmpty())
      label->setText(Translate(label->text(), lang));
    TranslateTooltip(*w, lang);
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setPlaceholderText(Translate(edit->placeholderText(), lang));
    TranslateTooltip(*w, lang);
  } else {
    TranslateTooltip(*w, lang);
  }
}

void TranslateTree(QObject& object, int lang) {
  TranslateOne(object, lang);
  for (QObject* child : object.children()) TranslateTree(*child, lang);
}

}  // namespace

void TranslateComponents(QObject& root, int lang) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TranslateTree(root, lang);
  QApplication::restoreOverrideCursor();
}

void TranslateFormIfUkrainian(QWidget& form) {
  if (InterfaceLanguage() != kLangRussian) TranslateComponents(form, kLangCurrent);
}

}  // namespace orven
