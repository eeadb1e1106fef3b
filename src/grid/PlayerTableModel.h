// The three models behind the player grid, stacked the way Qt stacks them:
//
//   PlayerTableModel   one row per player: copies of its 69 cell values (the
//                     grid column table's items, in item order, taken when
//                     the row is first read) and the player
//   PlayerFilterProxy  keeps the rows whose display texts pass the column
//                     filters and sorts by stored value (codes, not texts)
//   PlayerGroupModel   turns the filtered, sorted rows into a tree of group
//                     rows when the user groups by columns; flat otherwise
//
// The views show PlayerGroupModel. None of them knows about widgets. The
// roles they answer are in grid/GridRoles.h.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "data/GridColumns.h"
#include "data/PlayerList.h"
#include "grid/GridCells.h"
#include "grid/GridRoles.h"

namespace qvlgui {

class PlayerTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit PlayerTableModel(QObject* parent = nullptr);

  // Replaces every row with the players of list, in list order, in one
  // model reset.
  void Fill(const qvl::PlayerList& players);

  // Recomputes the values of row from its player and reports the change.
  void RefreshRow(int row);
  // The same for rows, in any order, reported as one change over the span
  // they cover, so that the models above sort, filter and group once
  // rather than once per row.
  void RefreshRows(const std::vector<int>& rows);

  // The row holding player, or -1.
  int RowOf(const qvl::Player* player) const;
  qvl::Player* Player(int row) const { return FPlayers[static_cast<size_t>(row)]; }
  const qvl::CellContent& Value(int row, int item) const {
    const auto& values = FRows[static_cast<size_t>(row)];
    return (values ? *values : ComputeRow(row))[static_cast<size_t>(item)];
  }
  QString Text(int row, int item) const { return CellDisplayText(item, Value(row, item)); }

  // The column's distinct values over every row, in value order, as display
  // texts; values that read alike (tier codes 0 and 5 both show "-") are
  // listed once.
  QStringList DistinctTexts(int item) const;

  QString Caption(int item) const { return FCaptions[static_cast<size_t>(item)]; }
  void SetCaption(int item, const QString& caption);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  using RowValues = std::array<qvl::CellContent, qvl::kGridColumnCount>;
  const RowValues& ComputeRow(int row) const;

  std::vector<qvl::Player*> FPlayers;
  // A row's values are computed when first asked for, so that opening a
  // roster costs only the rows the window shows until something (a sort, a
  // filter, a search) reads them all; a refresh recomputes at once. Each
  // row's values are held apart, so that rows never read take no memory
  // either (a whole roster's values are megabytes).
  mutable std::vector<std::unique_ptr<RowValues>> FRows;  // null until computed
  std::array<QString, qvl::kGridColumnCount> FCaptions;
};

}  // namespace qvlgui
