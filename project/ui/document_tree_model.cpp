#include "project/ui/document_tree_model.h"

#include <QColor>

#include "model/document/kv_document.h"
#include "project/window/document_tree_cells.h"
#include "project/window/projects_window.h"

namespace orven {

TDocumentTreeModel::TDocumentTreeModel(TProjectsWindow& window, QObject* parent)
    : QAbstractItemModel(parent), window_(window) {
  if (window_.TreeRoot()) MapParents(*window_.TreeRoot());
}

void TDocumentTreeModel::MapParents(const TDocumentTreeNode& node) {
  for (const TDocumentTreeNode& child : node.Children) {
    parents_[&child] = &node;
    MapParents(child);
  }
}

void TDocumentTreeModel::Reset() {
  beginResetModel();
  parents_.clear();
  if (window_.TreeRoot()) MapParents(*window_.TreeRoot());
  endResetModel();
}

const TDocumentTreeNode* TDocumentTreeModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<const TDocumentTreeNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TDocumentTreeModel::IndexOfNode(const TDocumentTreeNode* node, int column) const {
  if (!node) return {};
  const auto up = parents_.find(node);
  if (up == parents_.end()) return node == window_.TreeRoot() ? createIndex(0, column, node) : QModelIndex();
  const TDocumentTreeNode* parent = up->second;
  const int row = static_cast<int>(node - parent->Children.data());
  return createIndex(row, column, node);
}

QModelIndex TDocumentTreeModel::IndexOfDocument(const std::string& id) const {
  return IndexOfNode(window_.FindNodeByDocumentId(id), 0);
}

QModelIndex TDocumentTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kPrgColCount) return {};
  if (!parent.isValid()) {
    const TDocumentTreeNode* root = window_.TreeRoot();
    return root && row == 0 ? createIndex(0, column, root) : QModelIndex();
  }
  if (parent.column() != 0) return {};
  const TDocumentTreeNode* node = NodeOf(parent);
  if (!node || row >= static_cast<int>(node->Children.size())) return {};
  return createIndex(row, column, &node->Children[static_cast<std::size_t>(row)]);
}

QModelIndex TDocumentTreeModel::parent(const QModelIndex& child) const {
  const TDocumentTreeNode* node = NodeOf(child);
  if (!node) return {};
  const auto up = parents_.find(node);
  if (up == parents_.end()) return {};
  return IndexOfNode(up->second, 0);
}

int TDocumentTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return window_.TreeRoot() ? 1 : 0;
  if (parent.column() != 0) return 0;
  const TDocumentTreeNode* node = NodeOf(parent);
  return node ? static_cast<int>(node->Children.size()) : 0;
}

int TDocumentTreeModel::columnCount(const QModelIndex&) const { return kPrgColCount; }

QVariant TDocumentTreeModel::data(const QModelIndex& index, int role) const {
  const TDocumentTreeNode* node = NodeOf(index);
  if (!node || !node->Document) return {};
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(
          DocumentTreeCellText(*node->Document, index.column(), window_.MoneyFormat()));
    case Qt::TextAlignmentRole:
      return IsDocumentTreeMoneyColumn(index.column()) ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                                                       : QVariant();
    case Qt::BackgroundRole: {
      // The tree's background follows the object's status; 0 keeps the
      // view's own.
      const TColorRef c = window_.StatusColor();
      if (c == 0 || c == kColorNone) return {};
      return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                    static_cast<int>((c >> 16) & 0xFF));
    }
    default:
      return {};
  }
}

QVariant TDocumentTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return QString::fromStdString(DocumentTreeColumnCaption(section));
}

}  // namespace orven
