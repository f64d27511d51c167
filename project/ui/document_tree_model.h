#pragma once
// The document tree of the project window (dxTreePrg) as a Qt item model:
// its nodes are the window's shown nodes (TDocumentTreeNode), the root
// document the single top row, columns by their fixed index
// (project/window/document_tree_cells.h). The window rebuilds its shown
// tree on loads and filters; Reset follows each rebuild.

#include <QAbstractItemModel>
#include <unordered_map>

namespace orven {

class TProjectsWindow;
struct TDocumentTreeNode;

class TDocumentTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TDocumentTreeModel(TProjectsWindow& window, QObject* parent = nullptr);

  // The shown tree was rebuilt: every index is new.
  void Reset();
  const TDocumentTreeNode* NodeOf(const QModelIndex& index) const;
  // The index of the document's shown node in column 0; invalid when none.
  QModelIndex IndexOfDocument(const std::string& id) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

 private:
  QModelIndex IndexOfNode(const TDocumentTreeNode* node, int column) const;
  void MapParents(const TDocumentTreeNode& node);

  TProjectsWindow& window_;
  std::unordered_map<const TDocumentTreeNode*, const TDocumentTreeNode*> parents_;
};

}  // namespace orven
