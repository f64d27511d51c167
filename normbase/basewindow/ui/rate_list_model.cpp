#include "normbase/basewindow/ui/rate_list_model.h"

#include <QBrush>
#include <QColor>
#include <QString>

#include "core/number/number_format.h"
#include "model/services/shell_services.h"
#include "normbase/basewindow/edit_window.h"

namespace orven {

TRateListModel::TRateListModel(TEditWindow& window, QObject* parent)
    : QAbstractTableModel(parent), window_(window) {}

void TRateListModel::Reset() {
  beginResetModel();
  endResetModel();
}

bool TRateListModel::ColumnShown(int column) const {
  const TBookTypeLayout& l = window_.Layout();
  if (column == RascColSize) return l.unitColumn;
  if (column == RascColDudez) return l.priceBand && l.showDudez;
  if (column == RascColOpt) return l.priceBand && l.showOpt;
  return true;
}

int TRateListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(window_.Rows().size());
}

int TRateListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kRateListColumnCount;
}

QVariant TRateListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const TRateRow& row = window_.Rows()[static_cast<std::size_t>(index.row())];
  TIBRascenka& rate = *row.rate;
  if (role == Qt::DisplayRole) {
    switch (index.column()) {
      case RascColObosnov:
        return QString::fromStdString(window_.ShownCode(rate));
      case RascColSize:
        return QString::fromStdString(row.damaged ? std::string() : window_.RateUnit(rate));
      case RascColName:
        return QString::fromStdString(row.damaged ? T("Повреждены данные расценки") : window_.RateName(rate));
      case RascColDudez:
        return QString::fromStdString(FormatFloatLocale("#,##0.00;-#,##0.00; ", row.estimatePrice));
      case RascColOpt: {
        const bool fine = window_.ShownCode(rate).starts_with("С1999-");
        return QString::fromStdString(FormatFloatLocale(
            fine ? "#,##0.00000;-#,##0.00000; " : "#,##0.00;-#,##0.00; ", row.releasePrice));
      }
      default:
        return {};
    }
  }
  if (role == Qt::ForegroundRole && row.damaged) return QBrush(QColor(Qt::gray));
  if (role == Qt::BackgroundRole && rate.HasMarks() && index.column() == RascColObosnov)
    return QBrush(QColor(0xFF, 0xFF, 0xE1));  // clInfoBk: a modified rate
  if (role == Qt::TextAlignmentRole && index.column() >= RascColDudez)
    return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
  return {};
}

QVariant TRateListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  const TBookTypeLayout& l = window_.Layout();
  switch (section) {
    case RascColObosnov:
      return QString::fromStdString(T("Шифр"));
    case RascColSize:
      return QString::fromStdString(T("Ед. изм."));
    case RascColName:
      return QString::fromStdString(T("Наименование"));
    case RascColDudez:
      return QString::fromStdString(T(l.rateDudezCaption.empty() ? "Сметная" : l.rateDudezCaption));
    case RascColOpt:
      return QString::fromStdString(T(l.rateOptCaption.empty() ? "Отпускная" : l.rateOptCaption));
    default:
      return {};
  }
}

}  // namespace orven
