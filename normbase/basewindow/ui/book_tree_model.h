#pragma once
// The books tree of the normative-base window as a Qt item model: books at
// the top, their contents sections and bookmarks below, one column (the
// name). The nodes are the window's own (TEditWindow::BookTree); Reset
// after the window rebuilt them.

#include <QAbstractItemModel>

#include "normbase/basewindow/book_tree.h"

namespace orven {

class TBookTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  TBookTreeModel(const std::vector<TBookNode>& tree, QObject* parent);

  void Reset();
  const TBookNode* NodeOf(const QModelIndex& index) const;
  QModelIndex IndexOf(const TBookNode* node) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const std::vector<TBookNode>& tree_;
};

}  // namespace orven
