#pragma once
// The list of the projects of the projects database from which the main
// window's "Открыть проект..." opens one: double click or Enter opens the
// chosen project, Esc cancels.

#include <QDialog>
#include <string>
#include <vector>

#include "project/window/project_list.h"

class QListWidget;

namespace orven {

class TfmOpenProject : public QDialog {
  Q_OBJECT

 public:
  explicit TfmOpenProject(std::vector<TProjectListEntry> projects, QWidget* parent = nullptr);
  QListWidget* lbProjects() const { return list_; }
  // The chosen project's id; empty when none is chosen.
  std::string ChosenId() const;

 private:
  std::vector<TProjectListEntry> projects_;
  QListWidget* list_ = nullptr;
};

}  // namespace orven
