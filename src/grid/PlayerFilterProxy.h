// The sorting and filtering layer between the player table and the group
// model of the grid.
#pragma once

#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <array>

#include "data/GridColumns.h"

namespace qvlgui {

class PlayerTableModel;

// A column filter keeps the rows whose display text in that column is one
// of the chosen texts; filters on several columns must all pass.
class PlayerFilterProxy : public QSortFilterProxyModel {
  Q_OBJECT

 public:
  explicit PlayerFilterProxy(PlayerTableModel* source, QObject* parent = nullptr);

  // texts empty: the column is not filtered. Re-filters in one layout change
  // and returns whether anything changed.
  bool SetColumnFilter(int item, const QStringList& texts);
  bool ClearAllFilters();
  // The chosen texts of the column, in the order they were given.
  QStringList ColumnFilter(int item) const;
  // Filtered columns in the order their filters were set.
  QList<int> FilteredColumns() const { return FOrder; }

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  PlayerTableModel* FSource;
  QList<int> FOrder;
  std::array<QStringList, qvl::kGridColumnCount> FTexts;
  std::array<QSet<QString>, qvl::kGridColumnCount> FSets;
};

}  // namespace qvlgui
