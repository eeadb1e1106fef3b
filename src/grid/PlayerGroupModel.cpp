/*
 * Turns the filter proxy's rows into a tree of group rows and data rows for the grid's views.
 * Build maps each proxy row to its PlayerTableModel row, stable-sorts those rows by the grouping
 * columns and cuts them into runs of equal values, one Node per run, and records for each source
 * row where it ended up. Each index carries, as its internal pointer, the Node that holds its row,
 * so a group row's own node is that holder's Groups entry. Proxy resets, layout changes, row
 * insertions, removals and moves, and SetGroupColumns all rebuild the whole tree inside
 * BeginLayout/EndLayout, which carry persistent indexes across the rebuild by source row or by
 * group values.
 */
#include "grid/PlayerGroupModel.h"

#include <algorithm>

#include "grid/GridCells.h"
#include "grid/GridRoles.h"
#include "grid/PlayerFilterProxy.h"
#include "grid/PlayerTableModel.h"

namespace qvlgui {

using qvl::kGridColumnCount;

// A node is the root or one group, and it holds either data rows or child groups, never both. Leaf
// chooses which: it is true only for the root without grouping columns and for groups of the last
// level.
struct PlayerGroupModel::Node {
  Node* Parent = nullptr;
  int Row = 0;     // row inside Parent
  int Level = -1;  // grouping level of this group; -1 for the root
  // The grouping value that every data row inside shares; left default for the root.
  qvl::CellContent Key;
  int Count = 0;     // data rows inside, nested groups included
  bool Leaf = true;  // holds data rows (Rows) rather than groups (Groups)
  std::vector<std::unique_ptr<Node>> Groups;
  std::vector<int> Rows;  // PlayerTableModel rows
};

// A persistent index taken apart before a layout change, to be found again
// in the rebuilt tree.
struct PlayerGroupModel::SavedIndex {
  // SourceRow is used when Group is false and Path when it is true; Column is the column the saved
  // index pointed at.
  int SourceRow = -1;                   // data rows
  std::vector<qvl::CellContent> Path;    // group rows
  int Column = 0;
  bool Group = false;
};

PlayerGroupModel::PlayerGroupModel(PlayerTableModel* source, PlayerFilterProxy* proxy, QObject* parent)
    : QAbstractItemModel(parent), FSource(source), FProxy(proxy) {
  // A proxy reset resets this model too, and the tree is rebuilt before endResetModel so views
  // read the new rows.
  connect(proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(proxy, &QAbstractItemModel::modelReset, this, [this] {
    Build();
    endResetModel();
  });
  // Row-level changes of the proxy are handled as layout changes here. The tree is rebuilt whole,
  // because one row inserted or removed can change group counts and add or drop groups.
  connect(proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, &PlayerGroupModel::BeginLayout);
  connect(proxy, &QAbstractItemModel::layoutChanged, this, &PlayerGroupModel::EndLayout);
  connect(proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, &PlayerGroupModel::BeginLayout);
  connect(proxy, &QAbstractItemModel::rowsInserted, this, &PlayerGroupModel::EndLayout);
  connect(proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PlayerGroupModel::BeginLayout);
  connect(proxy, &QAbstractItemModel::rowsRemoved, this, &PlayerGroupModel::EndLayout);
  connect(proxy, &QAbstractItemModel::rowsAboutToBeMoved, this, &PlayerGroupModel::BeginLayout);
  connect(proxy, &QAbstractItemModel::rowsMoved, this, &PlayerGroupModel::EndLayout);
  // Changed values go through SourceDataChanged, which decides whether any row has to move to
  // another group.
  connect(proxy, &QAbstractItemModel::dataChanged, this, &PlayerGroupModel::SourceDataChanged);
  connect(proxy, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
  // The tree must exist before a view asks for rows.
  Build();
}

PlayerGroupModel::~PlayerGroupModel() = default;

void PlayerGroupModel::SetGroupColumns(const QList<int>& items) {
  // The same levels change nothing, so no layout change is sent.
  if (items == FLevels) return;
  // BeginLayout copies the old levels into FSavedLevels, so EndLayout can tell which saved groups
  // still exist under the new ones.
  BeginLayout();
  FLevels = items;
  EndLayout();
}

// level must be 0..FLevels.size()-1. A level whose column is not the proxy's sort column is always
// ascending.
Qt::SortOrder PlayerGroupModel::LevelOrder(int level) const {
  // Groups follow the grid's sort when it sorts by the grouping column.
  return FProxy->sortColumn() == FLevels[level] ? FProxy->sortOrder() : Qt::AscendingOrder;
}

void PlayerGroupModel::Build() {
  FRoot = std::make_unique<Node>();
  const size_t sourceRows = static_cast<size_t>(FSource->rowCount());
  // Rows the filter hides keep null and -1 in these three per-source-row tables.
  FParentOf.assign(sourceRows, nullptr);
  FRowOf.assign(sourceRows, -1);
  FOrderOf.assign(sourceRows, -1);

  const int count = FProxy->rowCount();
  std::vector<int> rows(static_cast<size_t>(count));
  // rows lists source rows in the proxy's filtered and sorted order.
  for (int i = 0; i < count; ++i) rows[static_cast<size_t>(i)] = FProxy->mapToSource(FProxy->index(i, 0)).row();

  if (!FLevels.isEmpty()) {
    // A stable sort by the grouping values keeps the proxy's order inside
    // each group.
    std::vector<std::pair<int, bool>> keys;  // item, descending
    // This builds one (item, descending) pair per level, outermost first, and the comparator tries
    // them in that order until one value differs. Example: with levels [A, B], both ascending,
    // rows whose A values are 2, 1, 1 and B values 0, 5, 3 sort to A1/B3, A1/B5, A2/B0.
    for (int level = 0; level < FLevels.size(); ++level)
      keys.emplace_back(FLevels[level], LevelOrder(level) == Qt::DescendingOrder);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
      for (const auto& [item, descending] : keys) {
        const int c = CompareCellValues(FSource->Value(a, item), FSource->Value(b, item));
        if (c != 0) return descending ? c > 0 : c < 0;
      }
      // Rows equal on every level are not less, so stable_sort keeps their proxy order.
      return false;
    });
  }
  FRoot->Leaf = FLevels.isEmpty();
  FRoot->Count = count;
  BuildLevel(FRoot.get(), rows.begin(), rows.end());

  // Numbers the rows depth-first as if every group were expanded, with each group row taking one
  // number before its contents. Example: group A with source rows 5 and 2, then B with row 7,
  // gives A 0, row 5 1, row 2 2, B 3 and row 7 4. Only the data rows' numbers are stored.
  int next = 0;
  // The lambda receives itself as self so it can recurse, since a lambda cannot name itself.
  auto order = [&](auto& self, const Node* node) -> void {
    if (node->Leaf) {
      for (int row : node->Rows) FOrderOf[static_cast<size_t>(row)] = next++;
      return;
    }
    for (const auto& group : node->Groups) {
      ++next;
      self(self, group.get());
    }
  };
  order(order, FRoot.get());
}

void PlayerGroupModel::BuildLevel(Node* node, std::vector<int>::iterator first, std::vector<int>::iterator last) {
  // A leaf copies its range and records, for each source row, this node and the row's position in
  // it, which IndexOfSourceRow and SourceRow read.
  if (node->Leaf) {
    node->Rows.assign(first, last);
    for (size_t i = 0; i < node->Rows.size(); ++i) {
      const size_t row = static_cast<size_t>(node->Rows[i]);
      FParentOf[row] = node;
      FRowOf[row] = static_cast<int>(i);
    }
    return;
  }
  // The children group by the next level's column; the root's Level of -1 makes its children level
  // 0.
  const int level = node->Level + 1;
  const int item = FLevels[level];
  // The range is sorted by this level's value, so equal values are contiguous and each run becomes
  // one group keyed by its first value. Example: values a, a, b give one group of 2 rows and one
  // group of 1 row.
  for (auto it = first; it != last;) {
    const qvl::CellContent& key = FSource->Value(*it, item);
    auto end = std::next(it);
    while (end != last && CompareCellValues(FSource->Value(*end, item), key) == 0) ++end;
    auto group = std::make_unique<Node>();
    group->Parent = node;
    group->Row = static_cast<int>(node->Groups.size());
    group->Level = level;
    group->Key = key;
    group->Count = static_cast<int>(end - it);
    group->Leaf = level == FLevels.size() - 1;
    BuildLevel(group.get(), it, end);
    node->Groups.push_back(std::move(group));
    it = end;
  }
}

// Produces "caption: value (count)", such as "Team: Red (4)", where count includes the data rows
// of nested groups.
QString PlayerGroupModel::GroupText(const Node* group) const {
  const int item = FLevels[group->Level];
  return QStringLiteral("%1: %2 (%3)")
      .arg(FSource->Caption(item), CellDisplayText(item, group->Key))
      .arg(group->Count);
}

// Tells whether sourceRow no longer fits the groups holding it. It is true when the row had no
// place in the tree, or when its current value differs from the key of any group on the way from
// its leaf up to the root.
bool PlayerGroupModel::GroupChanged(int sourceRow) const {
  const Node* node = FParentOf[static_cast<size_t>(sourceRow)];
  if (!node) return true;
  for (; node != FRoot.get(); node = node->Parent)
    if (CompareCellValues(FSource->Value(sourceRow, FLevels[node->Level]), node->Key) != 0) return true;
  return false;
}

void PlayerGroupModel::BeginLayout() {
  // Nested calls only count depth, so only the outermost pair saves and restores indexes.
  if (FLayoutDepth++ > 0) return;
  // Views turn their selection and expanded rows into persistent indexes
  // while this signal runs, so the list is taken afterwards.
  emit layoutAboutToBeChanged();
  FSavedLevels = FLevels;
  FSavedFrom = persistentIndexList();
  FSaved.clear();
  FSaved.reserve(static_cast<size_t>(FSavedFrom.size()));
  for (const QModelIndex& index : FSavedFrom) {
    SavedIndex saved;
    saved.Column = index.column();
    // A data row is saved by its source row, which survives re-sorting and regrouping; a group row
    // is saved by its path of key values.
    if (const Node* holder = NodeOf(index); holder && holder->Leaf) {
      saved.SourceRow = holder->Rows[static_cast<size_t>(index.row())];
    } else {
      saved.Group = true;
      saved.Path = GroupPath(index);
    }
    FSaved.push_back(std::move(saved));
  }
}

void PlayerGroupModel::EndLayout() {
  // Only the outermost EndLayout rebuilds.
  if (--FLayoutDepth > 0) return;
  Build();
  QModelIndexList to;
  to.reserve(FSavedFrom.size());
  for (const SavedIndex& saved : FSaved) {
    if (!saved.Group) {
      // Source rows the filter now hides map to an invalid index, so their persistent indexes
      // become invalid.
      to.append(IndexOfSourceRow(saved.SourceRow, saved.Column));
      continue;
    }
    // A group survives only while the grouping columns up to its level
    // stay the same.
    const qsizetype depth = static_cast<qsizetype>(saved.Path.size());
    QModelIndex found;
    // Example: if the levels change from [A, B] to [A], a saved path with one key is looked up
    // again. A path with two keys is not looked up, and its persistent index becomes invalid.
    if (depth <= FLevels.size() && FLevels.mid(0, depth) == FSavedLevels.mid(0, depth)) {
      found = FindGroup(saved.Path);
      if (found.isValid()) found = found.siblingAtColumn(saved.Column);
    }
    to.append(found);
  }
  // This runs before layoutChanged, so views already hold the remapped indexes when they redraw.
  changePersistentIndexList(FSavedFrom, to);
  FSavedFrom.clear();
  FSaved.clear();
  emit layoutChanged();
}

void PlayerGroupModel::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
  // topLeft..bottomRight are proxy rows. Each is mapped to its source row, because the tree is
  // keyed by source rows.
  if (!topLeft.isValid() || !bottomRight.isValid()) return;
  std::vector<int> rows;
  for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
    rows.push_back(FProxy->mapToSource(FProxy->index(row, 0)).row());
  // Many rows at once (an undo, a paste onto many players) go as one layout
  // change: the views map every changed row to the screen on its own, which
  // for a whole roster costs far more than laying the rows out anew.
  constexpr size_t kManyRows = 64;
  // Group moves are checked only when there are grouping columns, since only then can a changed
  // value move a row between groups.
  if (rows.size() > kManyRows ||
      (!FLevels.isEmpty() && std::any_of(rows.begin(), rows.end(), [this](int row) { return GroupChanged(row); }))) {
    BeginLayout();
    EndLayout();
  }
  // After a rebuild for many rows, the layout change already redraws them. Otherwise each row is
  // reported on its own, because rows of one proxy range can sit under different parents and a
  // dataChanged range must stay within one parent.
  if (rows.size() > kManyRows) return;
  for (int row : rows) {
    const QModelIndex left = IndexOfSourceRow(row, topLeft.column());
    // Rows the filter hides have no index and are skipped.
    if (left.isValid()) emit dataChanged(left, left.siblingAtColumn(bottomRight.column()));
  }
}

// Every index made here carries, as its internal pointer, the node holding its row.
PlayerGroupModel::Node* PlayerGroupModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

PlayerGroupModel::Node* PlayerGroupModel::GroupAt(const QModelIndex& index) const {
  const Node* holder = NodeOf(index);
  if (!holder || holder->Leaf) return nullptr;
  // The group row's own node is the holder's child at the index's row.
  return holder->Groups[static_cast<size_t>(index.row())].get();
}

int PlayerGroupModel::ChildCount(const Node* node) const {
  return static_cast<int>(node->Leaf ? node->Rows.size() : node->Groups.size());
}

bool PlayerGroupModel::IsGroupRow(const QModelIndex& index) const {
  const Node* holder = NodeOf(index);
  return holder && !holder->Leaf;
}

int PlayerGroupModel::SourceRow(const QModelIndex& index) const {
  const Node* holder = NodeOf(index);
  return holder && holder->Leaf ? holder->Rows[static_cast<size_t>(index.row())] : -1;
}

QModelIndex PlayerGroupModel::IndexOfSourceRow(int sourceRow, int column) const {
  // A source row of -1 or beyond the last Fill gives an invalid index, the same as a hidden row.
  if (sourceRow < 0 || sourceRow >= static_cast<int>(FParentOf.size())) return {};
  Node* holder = FParentOf[static_cast<size_t>(sourceRow)];
  if (!holder) return {};
  return createIndex(FRowOf[static_cast<size_t>(sourceRow)], column, holder);
}

int PlayerGroupModel::DisplayOrder(int sourceRow) const {
  if (sourceRow < 0 || sourceRow >= static_cast<int>(FOrderOf.size())) return -1;
  return FOrderOf[static_cast<size_t>(sourceRow)];
}

QItemSelection PlayerGroupModel::AllRows() const {
  QItemSelection selection;
  // Adds one range per node spanning all its children and every column, then recurses into its
  // groups, so rows inside collapsed groups are covered. An empty node adds no range, because
  // 0..-1 would be invalid.
  auto add = [&](auto& self, Node* node) -> void {
    const int count = ChildCount(node);
    if (count == 0) return;
    selection.append(QItemSelectionRange(createIndex(0, 0, node), createIndex(count - 1, kGridColumnCount - 1, node)));
    if (!node->Leaf)
      for (const auto& group : node->Groups) self(self, group.get());
  };
  add(add, FRoot.get());
  return selection;
}

QModelIndexList PlayerGroupModel::GroupRows() const {
  QModelIndexList groups;
  auto add = [&](auto& self, Node* node) -> void {
    if (node->Leaf) return;
    for (const auto& group : node->Groups) {
      // A group row's index carries its holder, the parent node, and not the group's own node.
      groups.append(createIndex(group->Row, 0, node));
      self(self, group.get());
    }
  };
  add(add, FRoot.get());
  return groups;
}

std::vector<qvl::CellContent> PlayerGroupModel::GroupPath(const QModelIndex& group) const {
  std::vector<qvl::CellContent> path;
  // Walks from the group's own node up to the root, then reverses the keys so they come outermost
  // first. A data row or an invalid index gives an empty path.
  for (const Node* node = GroupAt(group); node && node != FRoot.get(); node = node->Parent)
    path.push_back(node->Key);
  std::reverse(path.begin(), path.end());
  return path;
}

QModelIndex PlayerGroupModel::FindGroup(const std::vector<qvl::CellContent>& path) const {
  const Node* node = FRoot.get();
  for (const qvl::CellContent& key : path) {
    // A path longer than the current levels reaches a leaf and finds nothing.
    if (node->Leaf) return {};
    const auto found = std::find_if(node->Groups.begin(), node->Groups.end(), [&](const auto& group) {
      return CompareCellValues(group->Key, key) == 0;
    });
    if (found == node->Groups.end()) return {};
    node = found->get();
  }
  // An empty path names the root, which has no row of its own.
  if (node == FRoot.get()) return {};
  return createIndex(node->Row, 0, node->Parent);
}

QModelIndex PlayerGroupModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kGridColumnCount) return {};
  // Only a group row can be a parent; a data row passed as parent gives null and so an invalid
  // index.
  Node* holder = parent.isValid() ? GroupAt(parent) : FRoot.get();
  if (!holder || row >= ChildCount(holder)) return {};
  return createIndex(row, column, holder);
}

QModelIndex PlayerGroupModel::parent(const QModelIndex& child) const {
  const Node* holder = NodeOf(child);
  // Top-level rows are held by the root and have no parent.
  if (!holder || holder == FRoot.get()) return {};
  return createIndex(holder->Row, 0, holder->Parent);
}

int PlayerGroupModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return ChildCount(FRoot.get());
  // Only column 0 of a group row has children, as tree views expect.
  if (parent.column() != 0) return 0;
  const Node* group = GroupAt(parent);
  return group ? ChildCount(group) : 0;
}

int PlayerGroupModel::columnCount(const QModelIndex&) const { return kGridColumnCount; }

bool PlayerGroupModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant PlayerGroupModel::data(const QModelIndex& index, int role) const {
  const Node* holder = NodeOf(index);
  if (!holder) return {};
  // Data rows pass every role on to the source row's cell. Group rows answer only their text in
  // column 0 and the group roles.
  if (holder->Leaf)
    return FSource->data(FSource->index(holder->Rows[static_cast<size_t>(index.row())], index.column()), role);
  const Node* group = holder->Groups[static_cast<size_t>(index.row())].get();
  switch (role) {
    case Qt::DisplayRole:
      return index.column() == 0 ? GroupText(group) : QVariant();
    case grGroupRowRole:
      return true;
    case grGroupLevelRole:
      return group->Level;
    case grGroupCountRole:
      return group->Count;
    default:
      return {};
  }
}

QVariant PlayerGroupModel::headerData(int section, Qt::Orientation orientation, int role) const {
  return FSource->headerData(section, orientation, role);
}

Qt::ItemFlags PlayerGroupModel::flags(const QModelIndex& index) const {
  const Node* holder = NodeOf(index);
  if (!holder) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Only data rows declare that they never have children; group rows are selectable like data
  // rows.
  if (holder->Leaf) flags |= Qt::ItemNeverHasChildren;
  return flags;
}

}  // namespace qvlgui
