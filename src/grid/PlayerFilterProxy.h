// The sorting and filtering layer between the player table and the group
// model of the grid.
#pragma once

#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

#include "data/GridColumns.h"
#include "data/Player.h"

namespace qvlgui {

class PlayerTableModel;

// A column filter keeps the rows whose display text in that column is one
// of the chosen texts; filters on several columns must all pass, and so
// must the player filter when one is set.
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

  // A filter on the row's player rather than its texts (the find bar's);
  // an empty function removes it. Re-filters like SetColumnFilter and
  // returns whether anything changed (removing no filter changes nothing).
  using PlayerFilter = std::function<bool(const qvl::Player&)>;
  bool SetPlayerFilter(PlayerFilter accepts);

 protected:
  bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
  bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

 private:
  PlayerTableModel* FSource;
  QList<int> FOrder;
  std::array<QStringList, qvl::kGridColumnCount> FTexts;
  std::array<QSet<QString>, qvl::kGridColumnCount> FSets;
  PlayerFilter FPlayerFilter;
};

}  // namespace qvlgui
