// The top of the grid's model stack: the filtered, sorted rows as a tree
// of groups.
#pragma once

#include <QAbstractItemModel>
#include <QItemSelection>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

#include "data/GridColumns.h"

namespace qvlgui {

class PlayerTableModel;
class PlayerFilterProxy;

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
