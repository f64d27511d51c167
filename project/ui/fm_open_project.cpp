#include "project/ui/fm_open_project.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/services/shell_services.h"

namespace orven {

TfmOpenProject::TfmOpenProject(std::vector<TProjectListEntry> projects, QWidget* parent)
    : QDialog(parent), projects_(std::move(projects)) {
  setObjectName("fmOpenProject");
  setWindowTitle(QString::fromStdString(T("Открыть проект")));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QString::fromStdString(T("Проекты")), this);
  layout->addWidget(label);
  list_ = new QListWidget(this);
  list_->setObjectName("lbProjects");
  for (const TProjectListEntry& p : projects_) list_->addItem(QString::fromStdString(ProjectListText(p)));
  if (!projects_.empty()) list_->setCurrentRow(0);
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromStdString(T("Открыть")));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromStdString(T("Отмена")));
  buttons->button(QDialogButtonBox::Ok)->setEnabled(!projects_.empty());
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  resize(480, 360);
}

std::string TfmOpenProject::ChosenId() const {
  const int row = list_->currentRow();
  if (row < 0 || row >= static_cast<int>(projects_.size())) return {};
  return projects_[static_cast<std::size_t>(row)].Id;
}

}  // namespace orven
