#pragma once
// The rate-item tree of the open estimate (dxTreeRasc) as a Qt item model:
// its nodes are the window's rows (TRateItemRow), which hold the sections
// and rate items themselves; columns by their fixed index
// (project/window/rate_item_rows.h). Texts and captions come from the
// window's logic; every cell offers an editor and the delegate asks the
// window whether it opens; an accepted edit goes to the window
// (dxTreeRascEdited), which recalculates the estimate on the same rows.

#include <QAbstractItemModel>
#include <unordered_map>

namespace orven {

class TProjectsWindow;
struct TRateItemRow;

class TRateItemTreeModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  explicit TRateItemTreeModel(TProjectsWindow& window, QObject* parent = nullptr);

  // The rows were rebuilt: every index is new.
  void Reset();
  const TRateItemRow* RowOf(const QModelIndex& index) const;
  // The index of the window's focused line in the column; invalid when none.
  QModelIndex FocusedIndex(int column) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

 signals:
  // An edit was applied and the estimate recalculated.
  void Edited();

 private:
  QModelIndex IndexOfRow(const TRateItemRow* row, int column) const;
  void MapParents(const TRateItemRow& row);

  TProjectsWindow& window_;
  std::unordered_map<const TRateItemRow*, const TRateItemRow*> parents_;
};

}  // namespace orven
