#include "project/ui/rate_item_tree_model.h"

#include <functional>

#include "project/window/projects_window.h"
#include "project/window/rate_item_rows.h"

namespace orven {

TRateItemTreeModel::TRateItemTreeModel(TProjectsWindow& window, QObject* parent)
    : QAbstractItemModel(parent), window_(window) {
  for (const TRateItemRow& row : window_.RateItemRows()) MapParents(row);
}

void TRateItemTreeModel::MapParents(const TRateItemRow& row) {
  for (const TRateItemRow& child : row.Children) {
    parents_[&child] = &row;
    MapParents(child);
  }
}

void TRateItemTreeModel::Reset() {
  beginResetModel();
  parents_.clear();
  for (const TRateItemRow& row : window_.RateItemRows()) MapParents(row);
  endResetModel();
}

const TRateItemRow* TRateItemTreeModel::RowOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<const TRateItemRow*>(index.internalPointer()) : nullptr;
}

QModelIndex TRateItemTreeModel::IndexOfRow(const TRateItemRow* row, int column) const {
  if (!row) return {};
  const auto up = parents_.find(row);
  const TRateItemRow* first =
      up == parents_.end() ? window_.RateItemRows().data() : up->second->Children.data();
  return createIndex(static_cast<int>(row - first), column, row);
}

QModelIndex TRateItemTreeModel::FocusedIndex(int column) const {
  const TRateItemFocus focus = window_.FocusedRateLine();
  if (focus.Empty()) return {};
  std::function<const TRateItemRow*(const std::vector<TRateItemRow>&)> find =
      [&](const std::vector<TRateItemRow>& rows) -> const TRateItemRow* {
    for (const TRateItemRow& r : rows) {
      if ((focus.Item && r.Item == focus.Item) || (focus.Section && r.Section == focus.Section)) return &r;
      if (const TRateItemRow* below = find(r.Children)) return below;
    }
    return nullptr;
  };
  return IndexOfRow(find(window_.RateItemRows()), column);
}

QModelIndex TRateItemTreeModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kRascColCount) return {};
  const std::vector<TRateItemRow>* rows = &window_.RateItemRows();
  if (parent.isValid()) {
    if (parent.column() != 0) return {};
    rows = &RowOf(parent)->Children;
  }
  if (row >= static_cast<int>(rows->size())) return {};
  return createIndex(row, column, &(*rows)[static_cast<std::size_t>(row)]);
}

QModelIndex TRateItemTreeModel::parent(const QModelIndex& child) const {
  const TRateItemRow* row = RowOf(child);
  if (!row) return {};
  const auto up = parents_.find(row);
  if (up == parents_.end()) return {};
  return IndexOfRow(up->second, 0);
}

int TRateItemTreeModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return static_cast<int>(window_.RateItemRows().size());
  if (parent.column() != 0) return 0;
  return static_cast<int>(RowOf(parent)->Children.size());
}

int TRateItemTreeModel::columnCount(const QModelIndex&) const { return kRascColCount; }

QVariant TRateItemTreeModel::data(const QModelIndex& index, int role) const {
  const TRateItemRow* row = RowOf(index);
  if (!row) return {};
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(window_.RateItemCellText(*row, index.column()));
    case Qt::EditRole:
      return QString::fromStdString(window_.RateItemEditText(*row, index.column()));
    case Qt::TextAlignmentRole: {
      const int c = index.column();
      const bool number = c == kRascColVolume || c == kRascColPerformed || c == kRascColUnitCost ||
                          c == kRascColDirectCosts || c == kRascColVolumeWithK;
      return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    }
    default:
      return {};
  }
}

QVariant TRateItemTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return QString::fromStdString(window_.RateItemColumnCaption(section));
}

Qt::ItemFlags TRateItemTreeModel::flags(const QModelIndex& index) const {
  if (!RowOf(index)) return Qt::NoItemFlags;
  // Every cell offers an editor; the delegate asks the window whether one
  // opens, so that a refused cell can say why.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TRateItemTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  const TRateItemRow* row = RowOf(index);
  if (!row || role != Qt::EditRole) return false;
  if (!window_.dxTreeRascEdited(*row, index.column(), value.toString().toStdString())) return false;
  // The same lines with new figures: the edited line's cells repaint.
  emit dataChanged(this->index(index.row(), 0, index.parent()),
                   this->index(index.row(), kRascColCount - 1, index.parent()));
  emit Edited();
  return true;
}

}  // namespace orven
