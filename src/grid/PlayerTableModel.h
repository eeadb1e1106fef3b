// The three models behind the player grid, stacked the way Qt stacks them:
//
//   PlayerTableModel        one row per player: copies of its 69 cell values (the
//                     grid column table's items, in item order) and the player
//   PlayerFilterProxy  keeps the rows whose display texts pass the column
//                     filters and sorts by stored value (codes, not texts)
//   PlayerGroupModel   turns the filtered, sorted rows into a tree of group
//                     rows when the user groups by columns; flat otherwise
//
// The views show PlayerGroupModel. None of them knows about widgets.
#pragma once

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QItemSelection>
#include <QList>
#include <QSet>
#include <QSortFilterProxyModel>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <vector>

#include "data/GridColumns.h"
#include "data/PlayerList.h"

namespace qvlgui {

// Roles beyond Qt's own, answered by all three models where they apply.
enum GridRole {
  grValueRole = Qt::UserRole + 1,  // data rows: the stored value, qint64 or QString
  grPlayerRole,                    // data rows: the row's Player*, as a void*
  grGroupRowRole,                  // bool: the row heads a group
  grGroupLevelRole,                // group rows: 0 for the outermost grouping column
  grGroupCountRole,                // group rows: data rows inside the group, nested ones included
};

// Orders two stored values of one column: integers by number, texts
// case-insensitively (ties broken by the exact bytes, so that equal texts
// always sit next to each other). Negative, zero or positive.
int CompareCellValues(const qvl::CellContent& a, const qvl::CellContent& b);

// The text of a stored value as the grid shows it: CellText through the
// column's rule. Texts from the save are single bytes, read as Latin-1 so
// that no name can turn into replacement characters.
QString CellDisplayText(int item, const qvl::CellContent& value);

class PlayerTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit PlayerTableModel(QObject* parent = nullptr);

  // Replaces every row with the players of list, in list order, in one
  // model reset.
  void Fill(const qvl::PlayerList& players);

  // Recomputes the values of row from its player and reports the change.
  void RefreshRow(int row);

  // The row holding player, or -1.
  int RowOf(const qvl::Player* player) const;
  qvl::Player* Player(int row) const { return FPlayers[static_cast<size_t>(row)]; }
  const qvl::CellContent& Value(int row, int item) const {
    return FValues[static_cast<size_t>(row) * qvl::kGridColumnCount + static_cast<size_t>(item)];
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
  void ComputeRow(int row);

  std::vector<qvl::Player*> FPlayers;
  std::vector<qvl::CellContent> FValues;  // row-major, kGridColumnCount per row
  std::array<QString, qvl::kGridColumnCount> FCaptions;
};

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

// The rows of the filter proxy as a tree. With grouping columns set, the
// top level holds one group row per distinct value of the first grouping
// column (ordered by value, reversed when the grid is sorted descending by
// that column), each holding the groups of the next column, and the
// innermost groups hold the data rows in the proxy's order. Without
// grouping columns every row is a data row at the top level.
//
// Every change below (sorting, filtering, a changed value that moves a row
// to another group) arrives as one layout change that keeps selection,
// current row and expanded groups: data rows by their player's row, group
// rows by their values.
class PlayerGroupModel : public QAbstractItemModel {
  Q_OBJECT

 public:
  PlayerGroupModel(PlayerTableModel* source, PlayerFilterProxy* proxy, QObject* parent = nullptr);
  ~PlayerGroupModel() override;

  void SetGroupColumns(const QList<int>& items);
  QList<int> GroupColumns() const { return FLevels; }

  bool IsGroupRow(const QModelIndex& index) const;
  // The PlayerTableModel row of a data row, or -1 for a group row or no row.
  int SourceRow(const QModelIndex& index) const;
  // The index of the data row showing source row (column 0), or invalid
  // when the filter hides it.
  QModelIndex IndexOfSourceRow(int sourceRow, int column = 0) const;
  // The place of a data row in the order the view lists rows (groups
  // expanded), for ordering a selection; -1 when the row is not shown.
  int DisplayOrder(int sourceRow) const;

  // Every row, group rows and rows inside collapsed groups included.
  QItemSelection AllRows() const;
  // Every group row (column 0), outer groups before the groups they hold.
  QModelIndexList GroupRows() const;
  // The values leading to a group row, outermost first, and back.
  std::vector<qvl::CellContent> GroupPath(const QModelIndex& group) const;
  QModelIndex FindGroup(const std::vector<qvl::CellContent>& path) const;

  QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
  QModelIndex parent(const QModelIndex& child) const override;
  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  bool hasChildren(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Node;
  struct SavedIndex;

  Node* NodeOf(const QModelIndex& index) const;   // the node holding index's row
  Node* GroupAt(const QModelIndex& index) const;  // the group row's own node, or null
  int ChildCount(const Node* node) const;
  void Build();
  void BuildLevel(Node* node, std::vector<int>::iterator first, std::vector<int>::iterator last);
  Qt::SortOrder LevelOrder(int level) const;
  QString GroupText(const Node* group) const;
  bool GroupChanged(int sourceRow) const;

  void BeginLayout();
  void EndLayout();
  void SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

  PlayerTableModel* FSource;
  PlayerFilterProxy* FProxy;
  QList<int> FLevels;
  std::unique_ptr<Node> FRoot;
  // Per source row: the node whose data rows hold it, its row there and its
  // display order; null / -1 when the filter hides it.
  std::vector<Node*> FParentOf;
  std::vector<int> FRowOf;
  std::vector<int> FOrderOf;

  int FLayoutDepth = 0;
  QList<int> FSavedLevels;
  std::vector<SavedIndex> FSaved;
  QModelIndexList FSavedFrom;
};

}  // namespace qvlgui
