/*
 * Turns what the grid's view holds into a GridContent. A depth-first walk of the view model lists
 * group captions and player lines in view order. The players, the visible columns, the attribute
 * captions and the grid's column widths then make up its export table. FixedColumns counts the
 * leading columns that belong to left-fixed bands.
 */
#include "grid/GridContent.h"

#include <QAbstractItemModel>

#include "grid/GridRoles.h"
#include "grid/PlayerGrid.h"

namespace qvlgui {

namespace {

void CollectLines(const QAbstractItemModel& model, const QModelIndex& parent, std::vector<const qvl::Player*>& players,
                  std::vector<GridLine>& lines) {
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    if (model.data(index, grGroupRowRole).toBool()) {
      GridLine line;
      line.GroupLevel = model.data(index, grGroupLevelRole).toInt();
      line.Caption = model.data(index, Qt::DisplayRole).toString();
      lines.push_back(std::move(line));
      // Children follow their group's caption line, so the lines stay in top-down order; the walk
      // ignores whether a group is expanded.
      CollectLines(model, index, players, lines);
    } else {
      GridLine line;
      // Row is the player's index in players, taken before the push, so the first player line gets
      // 0.
      line.Row = static_cast<int>(players.size());
      players.push_back(static_cast<const qvl::Player*>(model.data(index, grPlayerRole).value<void*>()));
      lines.push_back(std::move(line));
    }
  }
}

}  // namespace

GridContent ViewContent(const PlayerGrid& grid) {
  GridContent content;
  std::vector<const qvl::Player*> players;
  CollectLines(*grid.ViewModel(), QModelIndex(), players, content.Lines);

  std::vector<int> columns;
  for (int item : grid.VisibleColumns()) columns.push_back(item);
  std::vector<std::string> captions;
  // Captions for every attribute, whether or not its column is visible, as the grid currently
  // names them, as Latin-1 bytes.
  for (int n = 1; n <= qvl::kAttributeCount; ++n)
    captions.push_back(grid.ColumnCaption(qvl::AttributeColumn(n).Item).toLatin1().toStdString());
  content.Table = qvl::MakeExportTable(players, columns, captions);
  for (size_t i = 0; i < columns.size(); ++i) content.Table.Columns[i].Width = grid.ColumnWidth(columns[i]);
  const auto bands = qvl::GridBands();
  const auto items = qvl::GridColumns();
  // Stops at the first column whose band is not fixed left, so a fixed band further right does not
  // count.
  while (content.FixedColumns < static_cast<int>(columns.size()) &&
         bands[static_cast<size_t>(items[static_cast<size_t>(columns[static_cast<size_t>(content.FixedColumns)])].Band)].FixedLeft)
    ++content.FixedColumns;
  return content;
}

}  // namespace qvlgui
