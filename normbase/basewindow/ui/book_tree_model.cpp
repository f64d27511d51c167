#include "normbase/basewindow/ui/book_tree_model.h"

#include <QString>

namespace orven {

// Top-level items carry id 0, children the row of their book plus one.
TBookTreeModel::TBookTreeModel(const std::vector<TBookNode>& tree, QObject* parent)
    : QAbstractItemModel(parent), tree_(tree) {}

void TBookTreeModel::Reset() {
  beginResetModel();
  endResetModel();
}

const TBookNode* TBookTreeModel::NodeOf(const QModelIndex& index) const {
  if (!index.isValid()) return nullptr;
  const auto id = index.internalId();
  if (id == 0) return &tree_.at(static_cast<std::size_t>(index.row()));
  return &tree_.at(id - 1).children.at(static_cast<std::size_t>(index.row()));
}

QModelIndex TBookTreeModel::IndexOf(const TBookNode* node) const {
  if (node == nullptr) return {};
  for (std::size_t b = 0; b < tree_.size(); ++b) {
    if (&tree_[b] == node) return createIndex(static_cast<int>(b), 0, quintptr{0});
    for (std::size_t c = 0; c < tree_[b].children.size(); ++c)
      if (&tree_[b].children[c] == node) return createIndex(static_cast<int>(c), 0, quintptr{b + 1});
  }
  return {};
}

QModelIndex TBookTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (!hasIndex(row, column, parent)) return {};
  if (!parent.isValid()) return createIndex(row, column, quintptr{0});
  if (parent.internalId() != 0) return {};
  return createIndex(row, column, quintptr(static_cast<quintptr>(parent.row()) + 1));
}

QModelIndex TBookTreeModel::parent(const QModelIndex& child) const {
  if (!child.isValid() || child.internalId() == 0) return {};
  return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr{0});
}

int TBookTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(tree_.size());
  if (parent.column() != 0 || parent.internalId() != 0) return 0;
  return static_cast<int>(tree_.at(static_cast<std::size_t>(parent.row())).children.size());
}

int TBookTreeModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TBookTreeModel::data(const QModelIndex& index, int role) const {
  const TBookNode* node = NodeOf(index);
  if (node == nullptr) return {};
  if (role == Qt::DisplayRole) {
    if (node->kind == TBookNodeKind::kBook) return QString::fromStdString(node->name);
    return QString::fromStdString(node->code + " " + node->name);
  }
  if (role == Qt::ToolTipRole && node->kind == TBookNodeKind::kBookmark)
    return QString::fromStdString(node->ownerName + " " + node->editDate);
  return {};
}

}  // namespace orven
