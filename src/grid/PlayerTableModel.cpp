#include "grid/PlayerTableModel.h"

#include <QHash>
#include <algorithm>

namespace qvlgui {

namespace {

using qvl::kGridColumnCount;

const qvl::GridColumn& ColumnOf(int item) { return qvl::GridColumns()[static_cast<size_t>(item)]; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int CompareText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char ca = Lower(a[i]), cb = Lower(b[i]);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  const int exact = a.compare(b);
  return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::Alignment AlignmentOf(int item) {
  return ColumnOf(item).Centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

int CompareCellValues(const qvl::CellContent& a, const qvl::CellContent& b) {
  if (a.index() != b.index()) return a.index() < b.index() ? -1 : 1;
  if (const auto* x = std::get_if<int64_t>(&a)) {
    const int64_t y = std::get<int64_t>(b);
    return *x < y ? -1 : (*x > y ? 1 : 0);
  }
  return CompareText(std::get<std::string>(a), std::get<std::string>(b));
}

QString CellDisplayText(int item, const qvl::CellContent& value) {
  if (const auto* text = std::get_if<std::string>(&value)) return Latin1(*text);
  return Latin1(qvl::CellText(ColumnOf(item), value));
}

// ---------------------------------------------------------------------------
// PlayerTableModel

PlayerTableModel::PlayerTableModel(QObject* parent) : QAbstractTableModel(parent) {
  for (const qvl::GridColumn& column : qvl::GridColumns())
    FCaptions[static_cast<size_t>(column.Item)] =
        QString::fromLatin1(column.Caption.data(), static_cast<qsizetype>(column.Caption.size()));
}

void PlayerTableModel::Fill(const qvl::PlayerList& players) {
  beginResetModel();
  FPlayers.assign(players.begin(), players.end());
  FValues.assign(FPlayers.size() * kGridColumnCount, qvl::CellContent{});
  for (int row = 0; row < static_cast<int>(FPlayers.size()); ++row) ComputeRow(row);
  endResetModel();
}

void PlayerTableModel::ComputeRow(int row) {
  const qvl::Player& player = *FPlayers[static_cast<size_t>(row)];
  qvl::CellContent* values = &FValues[static_cast<size_t>(row) * kGridColumnCount];
  for (const qvl::GridColumn& column : qvl::GridColumns()) values[column.Item] = qvl::CellValue(column, player);
}

void PlayerTableModel::RefreshRow(int row) {
  ComputeRow(row);
  emit dataChanged(index(row, 0), index(row, kGridColumnCount - 1));
}

int PlayerTableModel::RowOf(const qvl::Player* player) const {
  const auto found = std::find(FPlayers.begin(), FPlayers.end(), player);
  return found == FPlayers.end() ? -1 : static_cast<int>(found - FPlayers.begin());
}

QStringList PlayerTableModel::DistinctTexts(int item) const {
  std::vector<const qvl::CellContent*> values;
  values.reserve(FPlayers.size());
  for (int row = 0; row < static_cast<int>(FPlayers.size()); ++row) values.push_back(&Value(row, item));
  std::sort(values.begin(), values.end(), [](const qvl::CellContent* a, const qvl::CellContent* b) {
    return CompareCellValues(*a, *b) < 0;
  });
  values.erase(std::unique(values.begin(), values.end(),
                           [](const qvl::CellContent* a, const qvl::CellContent* b) {
                             return CompareCellValues(*a, *b) == 0;
                           }),
               values.end());
  QStringList texts;
  QSet<QString> seen;
  for (const qvl::CellContent* value : values) {
    QString text = CellDisplayText(item, *value);
    if (seen.contains(text)) continue;
    seen.insert(text);
    texts.append(std::move(text));
  }
  return texts;
}

void PlayerTableModel::SetCaption(int item, const QString& caption) {
  if (FCaptions[static_cast<size_t>(item)] == caption) return;
  FCaptions[static_cast<size_t>(item)] = caption;
  emit headerDataChanged(Qt::Horizontal, item, item);
}

int PlayerTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(FPlayers.size());
}

int PlayerTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kGridColumnCount; }

QVariant PlayerTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row(), item = index.column();
  switch (role) {
    case Qt::DisplayRole:
      return Text(row, item);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(AlignmentOf(item));
    case grValueRole: {
      const qvl::CellContent& value = Value(row, item);
      if (const auto* number = std::get_if<int64_t>(&value)) return QVariant::fromValue<qint64>(*number);
      return Latin1(std::get<std::string>(value));
    }
    case grPlayerRole:
      return QVariant::fromValue<void*>(Player(row));
    case grGroupRowRole:
      return false;
    default:
      return {};
  }
}

QVariant PlayerTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kGridColumnCount) return {};
  if (role == Qt::DisplayRole) return Caption(section);
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(AlignmentOf(section));
  if (role == Qt::InitialSortOrderRole) return QVariant::fromValue(Qt::AscendingOrder);
  return {};
}

Qt::ItemFlags PlayerTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren) : Qt::NoItemFlags;
}

// ---------------------------------------------------------------------------
// PlayerFilterProxy

PlayerFilterProxy::PlayerFilterProxy(PlayerTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), FSource(source) {
  setSourceModel(source);
  setDynamicSortFilter(true);
}

bool PlayerFilterProxy::SetColumnFilter(int item, const QStringList& texts) {
  if (item < 0 || item >= kGridColumnCount) return false;
  QStringList unique;
  QSet<QString> set;
  for (const QString& text : texts)
    if (!set.contains(text)) {
      set.insert(text);
      unique.append(text);
    }
  const size_t at = static_cast<size_t>(item);
  if (set == FSets[at]) return false;
  FSets[at] = set;
  FTexts[at] = unique;
  if (unique.isEmpty())
    FOrder.removeAll(item);
  else if (!FOrder.contains(item))
    FOrder.append(item);
  // One layout change instead of a removal per scattered run of rows.
  invalidate();
  return true;
}

bool PlayerFilterProxy::ClearAllFilters() {
  if (FOrder.isEmpty()) return false;
  for (int item : FOrder) {
    FSets[static_cast<size_t>(item)].clear();
    FTexts[static_cast<size_t>(item)].clear();
  }
  FOrder.clear();
  invalidate();
  return true;
}

QStringList PlayerFilterProxy::ColumnFilter(int item) const {
  return (item < 0 || item >= kGridColumnCount) ? QStringList() : FTexts[static_cast<size_t>(item)];
}

bool PlayerFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  for (int item : FOrder)
    if (!FSets[static_cast<size_t>(item)].contains(FSource->Text(sourceRow, item))) return false;
  return true;
}

bool PlayerFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  return CompareCellValues(FSource->Value(left.row(), left.column()), FSource->Value(right.row(), right.column())) < 0;
}

// ---------------------------------------------------------------------------
// PlayerGroupModel

struct PlayerGroupModel::Node {
  Node* Parent = nullptr;
  int Row = 0;     // row inside Parent
  int Level = -1;  // grouping level of this group; -1 for the root
  qvl::CellContent Key;
  int Count = 0;     // data rows inside, nested groups included
  bool Leaf = true;  // holds data rows (Rows) rather than groups (Groups)
  std::vector<std::unique_ptr<Node>> Groups;
  std::vector<int> Rows;  // PlayerTableModel rows
};

// A persistent index taken apart before a layout change, to be found again
// in the rebuilt tree.
struct PlayerGroupModel::SavedIndex {
  int SourceRow = -1;                   // data rows
  std::vector<qvl::CellContent> Path;    // group rows
  int Column = 0;
  bool Group = false;
};

PlayerGroupModel::PlayerGroupModel(PlayerTableModel* source, PlayerFilterProxy* proxy, QObject* parent)
    : QAbstractItemModel(parent), FSource(source), FProxy(proxy) {
  connect(proxy, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); });
  connect(proxy, &QAbstractItemModel::modelReset, this, [this] {
    Build();
    endResetModel();
  });
  connect(proxy, &QAbstractItemModel::layoutAboutToBeChanged, this, &PlayerGroupModel::BeginLayout);
  connect(proxy, &QAbstractItemModel::layoutChanged, this, &PlayerGroupModel::EndLayout);
  connect(proxy, &QAbstractItemModel::rowsAboutToBeInserted, this, &PlayerGroupModel::BeginLayout);
  connect(proxy, &QAbstractItemModel::rowsInserted, this, &PlayerGroupModel::EndLayout);
  connect(proxy, &QAbstractItemModel::rowsAboutToBeRemoved, this, &PlayerGroupModel::BeginLayout);
  connect(proxy, &QAbstractItemModel::rowsRemoved, this, &PlayerGroupModel::EndLayout);
  connect(proxy, &QAbstractItemModel::rowsAboutToBeMoved, this, &PlayerGroupModel::BeginLayout);
  connect(proxy, &QAbstractItemModel::rowsMoved, this, &PlayerGroupModel::EndLayout);
  connect(proxy, &QAbstractItemModel::dataChanged, this, &PlayerGroupModel::SourceDataChanged);
  connect(proxy, &QAbstractItemModel::headerDataChanged, this, &QAbstractItemModel::headerDataChanged);
  Build();
}

PlayerGroupModel::~PlayerGroupModel() = default;

void PlayerGroupModel::SetGroupColumns(const QList<int>& items) {
  if (items == FLevels) return;
  BeginLayout();
  FLevels = items;
  EndLayout();
}

Qt::SortOrder PlayerGroupModel::LevelOrder(int level) const {
  // Groups follow the grid's sort when it sorts by the grouping column.
  return FProxy->sortColumn() == FLevels[level] ? FProxy->sortOrder() : Qt::AscendingOrder;
}

void PlayerGroupModel::Build() {
  FRoot = std::make_unique<Node>();
  const size_t sourceRows = static_cast<size_t>(FSource->rowCount());
  FParentOf.assign(sourceRows, nullptr);
  FRowOf.assign(sourceRows, -1);
  FOrderOf.assign(sourceRows, -1);

  const int count = FProxy->rowCount();
  std::vector<int> rows(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) rows[static_cast<size_t>(i)] = FProxy->mapToSource(FProxy->index(i, 0)).row();

  if (!FLevels.isEmpty()) {
    // A stable sort by the grouping values keeps the proxy's order inside
    // each group.
    std::vector<std::pair<int, bool>> keys;  // item, descending
    for (int level = 0; level < FLevels.size(); ++level)
      keys.emplace_back(FLevels[level], LevelOrder(level) == Qt::DescendingOrder);
    std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
      for (const auto& [item, descending] : keys) {
        const int c = CompareCellValues(FSource->Value(a, item), FSource->Value(b, item));
        if (c != 0) return descending ? c > 0 : c < 0;
      }
      return false;
    });
  }
  FRoot->Leaf = FLevels.isEmpty();
  FRoot->Count = count;
  BuildLevel(FRoot.get(), rows.begin(), rows.end());

  int next = 0;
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
  if (node->Leaf) {
    node->Rows.assign(first, last);
    for (size_t i = 0; i < node->Rows.size(); ++i) {
      const size_t row = static_cast<size_t>(node->Rows[i]);
      FParentOf[row] = node;
      FRowOf[row] = static_cast<int>(i);
    }
    return;
  }
  const int level = node->Level + 1;
  const int item = FLevels[level];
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

QString PlayerGroupModel::GroupText(const Node* group) const {
  const int item = FLevels[group->Level];
  return QStringLiteral("%1: %2 (%3)")
      .arg(FSource->Caption(item), CellDisplayText(item, group->Key))
      .arg(group->Count);
}

bool PlayerGroupModel::GroupChanged(int sourceRow) const {
  const Node* node = FParentOf[static_cast<size_t>(sourceRow)];
  if (!node) return true;
  for (; node != FRoot.get(); node = node->Parent)
    if (CompareCellValues(FSource->Value(sourceRow, FLevels[node->Level]), node->Key) != 0) return true;
  return false;
}

void PlayerGroupModel::BeginLayout() {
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
  if (--FLayoutDepth > 0) return;
  Build();
  QModelIndexList to;
  to.reserve(FSavedFrom.size());
  for (const SavedIndex& saved : FSaved) {
    if (!saved.Group) {
      to.append(IndexOfSourceRow(saved.SourceRow, saved.Column));
      continue;
    }
    // A group survives only while the grouping columns up to its level
    // stay the same.
    const qsizetype depth = static_cast<qsizetype>(saved.Path.size());
    QModelIndex found;
    if (depth <= FLevels.size() && FLevels.mid(0, depth) == FSavedLevels.mid(0, depth)) {
      found = FindGroup(saved.Path);
      if (found.isValid()) found = found.siblingAtColumn(saved.Column);
    }
    to.append(found);
  }
  changePersistentIndexList(FSavedFrom, to);
  FSavedFrom.clear();
  FSaved.clear();
  emit layoutChanged();
}

void PlayerGroupModel::SourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight) {
  if (!topLeft.isValid() || !bottomRight.isValid()) return;
  std::vector<int> rows;
  for (int row = topLeft.row(); row <= bottomRight.row(); ++row)
    rows.push_back(FProxy->mapToSource(FProxy->index(row, 0)).row());
  if (!FLevels.isEmpty() && std::any_of(rows.begin(), rows.end(), [this](int row) { return GroupChanged(row); })) {
    BeginLayout();
    EndLayout();
  }
  for (int row : rows) {
    const QModelIndex left = IndexOfSourceRow(row, topLeft.column());
    if (left.isValid()) emit dataChanged(left, left.siblingAtColumn(bottomRight.column()));
  }
}

PlayerGroupModel::Node* PlayerGroupModel::NodeOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

PlayerGroupModel::Node* PlayerGroupModel::GroupAt(const QModelIndex& index) const {
  const Node* holder = NodeOf(index);
  if (!holder || holder->Leaf) return nullptr;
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
      groups.append(createIndex(group->Row, 0, node));
      self(self, group.get());
    }
  };
  add(add, FRoot.get());
  return groups;
}

std::vector<qvl::CellContent> PlayerGroupModel::GroupPath(const QModelIndex& group) const {
  std::vector<qvl::CellContent> path;
  for (const Node* node = GroupAt(group); node && node != FRoot.get(); node = node->Parent)
    path.push_back(node->Key);
  std::reverse(path.begin(), path.end());
  return path;
}

QModelIndex PlayerGroupModel::FindGroup(const std::vector<qvl::CellContent>& path) const {
  const Node* node = FRoot.get();
  for (const qvl::CellContent& key : path) {
    if (node->Leaf) return {};
    const auto found = std::find_if(node->Groups.begin(), node->Groups.end(), [&](const auto& group) {
      return CompareCellValues(group->Key, key) == 0;
    });
    if (found == node->Groups.end()) return {};
    node = found->get();
  }
  if (node == FRoot.get()) return {};
  return createIndex(node->Row, 0, node->Parent);
}

QModelIndex PlayerGroupModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || column < 0 || column >= kGridColumnCount) return {};
  Node* holder = parent.isValid() ? GroupAt(parent) : FRoot.get();
  if (!holder || row >= ChildCount(holder)) return {};
  return createIndex(row, column, holder);
}

QModelIndex PlayerGroupModel::parent(const QModelIndex& child) const {
  const Node* holder = NodeOf(child);
  if (!holder || holder == FRoot.get()) return {};
  return createIndex(holder->Row, 0, holder->Parent);
}

int PlayerGroupModel::rowCount(const QModelIndex& parent) const {
  if (!parent.isValid()) return ChildCount(FRoot.get());
  if (parent.column() != 0) return 0;
  const Node* group = GroupAt(parent);
  return group ? ChildCount(group) : 0;
}

int PlayerGroupModel::columnCount(const QModelIndex&) const { return kGridColumnCount; }

bool PlayerGroupModel::hasChildren(const QModelIndex& parent) const { return rowCount(parent) > 0; }

QVariant PlayerGroupModel::data(const QModelIndex& index, int role) const {
  const Node* holder = NodeOf(index);
  if (!holder) return {};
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
  if (holder->Leaf) flags |= Qt::ItemNeverHasChildren;
  return flags;
}

}  // namespace qvlgui
