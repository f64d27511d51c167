#pragma once
// The rate list of one page (grdRasc) as a Qt item model: one row per rate
// of TEditWindow::Rows, the columns by their fixed index.

#include <QAbstractTableModel>

namespace orven {

class TEditWindow;

enum TRateListColumn : int {
  RascColObosnov = 0,  // "Шифр"
  RascColSize = 1,     // "Ед. изм."
  RascColName = 2,     // "Наименование"
  RascColDudez = 3,    // estimated price
  RascColOpt = 4,      // release price
  kRateListColumnCount = 5
};

class TRateListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  TRateListModel(TEditWindow& window, QObject* parent);

  void Reset();
  // Whether the book type shows the column.
  bool ColumnShown(int column) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  TEditWindow& window_;
};

}  // namespace orven
