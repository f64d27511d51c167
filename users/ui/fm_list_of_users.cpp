#include "users/ui/fm_list_of_users.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "model/services/shell_services.h"

namespace orven {

namespace {

QString Q(const std::string& text) { return QString::fromStdString(text); }
QString TQ(const char* russian) { return Q(T(russian)); }

constexpr int kIdRole = Qt::UserRole;

}  // namespace

TfmListOfUsers::TfmListOfUsers(TListOfUsersWindow& logic, QWidget* parent) : QDialog(parent), logic_(logic) {
  setObjectName("fmListOfUsers");
  setWindowTitle(TQ("Список зарегистрированных пользователей"));
  auto* layout = new QVBoxLayout(this);
  auto* filter_row = new QHBoxLayout;
  filter_row->addWidget(new QLabel(TQ("Фильтр"), this));
  edFilterMt = new QLineEdit(this);
  edFilterMt->setObjectName("edFilterMt");
  QAction* clear =
      edFilterMt->addAction(style()->standardIcon(QStyle::SP_DialogResetButton), QLineEdit::TrailingPosition);
  clear->setToolTip(TQ("Очистить фильтр"));
  connect(clear, &QAction::triggered, edFilterMt, &QLineEdit::clear);
  filter_row->addWidget(edFilterMt);
  layout->addLayout(filter_row);
  grid = new QTreeWidget(this);
  grid->setObjectName("grid");
  grid->setColumnCount(1);
  grid->setHeaderLabels({TQ("Наименование")});
  grid->setWordWrap(true);
  layout->addWidget(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  btnApply = new QPushButton(TQ("Применить"), this);
  btnApply->setObjectName("btnApply");
  btnApply->setDefault(true);
  auto* cancel = new QPushButton(TQ("Отмена"), this);
  buttons->addWidget(btnApply);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);

  connect(edFilterMt, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The filter is typed in capitals.
    const int at = edFilterMt->cursorPosition();
    edFilterMt->setText(text.toUpper());
    edFilterMt->setCursorPosition(at);
  });
  connect(edFilterMt, &QLineEdit::textChanged, this, &TfmListOfUsers::BuildTree);
  connect(grid, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    logic_.Focus(item != nullptr ? item->data(0, kIdRole).toString().toStdString() : std::string());
    btnApply->setEnabled(logic_.CanApply());
  });
  connect(grid, &QTreeWidget::itemDoubleClicked, this, &TfmListOfUsers::btnApplyClick);
  connect(btnApply, &QPushButton::clicked, this, &TfmListOfUsers::btnApplyClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  BuildTree();
  resize(420, 480);
}

void TfmListOfUsers::BuildTree() {
  logic_.BuildTree(edFilterMt->text().toStdString());
  const QSignalBlocker quiet(grid);
  grid->clear();
  QTreeWidgetItem* focus = nullptr;
  for (const TListedGroup& g : logic_.Tree()) {
    auto* group = new QTreeWidgetItem(grid, {Q(g.Name)});
    group->setData(0, kIdRole, Q(g.Id));
    if (g.Id == logic_.FocusedId()) focus = group;
    for (const TListedUser& u : g.Users) {
      auto* user = new QTreeWidgetItem(group, {Q(u.Name)});
      user->setData(0, kIdRole, Q(u.Id));
      if (u.Id == logic_.FocusedId()) focus = user;
    }
  }
  grid->expandAll();
  if (focus != nullptr) grid->setCurrentItem(focus);
  btnApply->setEnabled(logic_.CanApply());
}

void TfmListOfUsers::btnApplyClick() {
  if (!logic_.CanApply()) return;
  chosen_ = logic_.Apply();
  accept();
}

std::string ChooseUser(TUserStore& store, const TListOfUsersParams& params, QWidget* parent) {
  TListOfUsersWindow logic(params);
  logic.LoadGroups(store);
  TfmListOfUsers dialog(logic, parent);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.Chosen();
}

}  // namespace orven
