// The grid as the view shows it, as a plain table: what the exports write
// and what printing puts on paper, taken in one place so both show the same.
#pragma once

#include <QString>
#include <vector>

#include "data/GridExport.h"

namespace qvlgui {

class PlayerGrid;

// One line below the caption rows: a player's row or a group's caption row.
struct GridLine {
  int Row = -1;         // a player's row: its index in GridContent::Table.Rows; -1 for a group caption
  int GroupLevel = -1;  // a group caption: 0 for the outermost grouping column
  QString Caption;      // a group caption: the text of the group row, "Position: QB (53)"
  bool IsGroup() const { return Row < 0; }
};

struct GridContent {
  // The players of the data rows in the order the view lists them (rows of
  // collapsed groups included), the columns on screen left to right with
  // the attribute columns named as in the grid and each column as wide as
  // on screen, and the bands over them.
  qvl::ExportTable Table;
  // Every row in the order the view lists them with all groups expanded:
  // each group's caption row before its rows and inner groups.
  std::vector<GridLine> Lines;
  // The leading columns of the band that stays at the left while the grid
  // scrolls sideways.
  int FixedColumns = 0;
};

GridContent ViewContent(const PlayerGrid& grid);

}  // namespace qvlgui
