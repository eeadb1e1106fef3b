/*
 * Holds one row per player, in the order Fill received them, and one column per entry of the grid
 * column table. ComputeRow computes each row's values from its player into a per-row array that is
 * allocated on first use. RefreshRow and RefreshRows recompute rows after players change and emit
 * dataChanged for them. data answers display text, alignment, the raw value, the player pointer
 * and a false group-row flag.
 */
#include "grid/PlayerTableModel.h"

#include <QSet>
#include <algorithm>

namespace qvlgui {

namespace {

using qvl::kGridColumnCount;

// item must lie within the column table; it is not checked here.
const qvl::GridColumn& ColumnOf(int item) { return qvl::GridColumns()[static_cast<size_t>(item)]; }

// Converts the bytes as Latin-1, so each char becomes one code point.
QString Latin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::Alignment AlignmentOf(int item) {
  return ColumnOf(item).Centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
}

}  // namespace

PlayerTableModel::PlayerTableModel(QObject* parent) : QAbstractTableModel(parent) {
  // Captions are stored by each column's Item rather than by its position in the table; SetCaption
  // replaces them later.
  for (const qvl::GridColumn& column : qvl::GridColumns())
    FCaptions[static_cast<size_t>(column.Item)] =
        QString::fromLatin1(column.Caption.data(), static_cast<qsizetype>(column.Caption.size()));
}

void PlayerTableModel::Fill(const qvl::PlayerList& players) {
  beginResetModel();
  // Takes the list's player pointers and leaves every row's value array unallocated until
  // ComputeRow fills it.
  FPlayers.assign(players.begin(), players.end());
  FRows.clear();
  FRows.resize(FPlayers.size());
  endResetModel();
}

const PlayerTableModel::RowValues& PlayerTableModel::ComputeRow(int row) const {
  auto& values = FRows[static_cast<size_t>(row)];
  // Allocates the row's array on first use, then overwrites every column, so each call reflects
  // the player's current values.
  if (!values) values = std::make_unique<RowValues>();
  const qvl::Player& player = *FPlayers[static_cast<size_t>(row)];
  for (const qvl::GridColumn& column : qvl::GridColumns())
    (*values)[static_cast<size_t>(column.Item)] = qvl::CellValue(column, player);
  return *values;
}

void PlayerTableModel::RefreshRow(int row) {
  ComputeRow(row);
  emit dataChanged(index(row, 0), index(row, kGridColumnCount - 1));
}

// Recomputes each row, then reports one range from the smallest to the largest row, which includes
// unchanged rows in between. Example: rows {9, 3} give one dataChanged over rows 3..9, seven rows,
// which PlayerGroupModel weighs against its many-rows limit.
void PlayerTableModel::RefreshRows(const std::vector<int>& rows) {
  if (rows.empty()) return;
  for (int row : rows) ComputeRow(row);
  const auto [first, last] = std::minmax_element(rows.begin(), rows.end());
  emit dataChanged(index(*first, 0), index(*last, kGridColumnCount - 1));
}

int PlayerTableModel::RowOf(const qvl::Player* player) const {
  // A linear search by pointer; -1 when player has no row.
  const auto found = std::find(FPlayers.begin(), FPlayers.end(), player);
  return found == FPlayers.end() ? -1 : static_cast<int>(found - FPlayers.begin());
}

// Sorts pointers to the values and drops equal values. It then drops display texts already seen,
// so two different values with the same text appear once, at the first value's place. With no
// players it returns an empty list.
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
  // An unchanged caption sends no headerDataChanged.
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
      // The raw value is an int64_t as qint64; otherwise the string alternative is returned as
      // Latin-1 text.
      if (const auto* number = std::get_if<int64_t>(&value)) return QVariant::fromValue<qint64>(*number);
      return Latin1(std::get<std::string>(value));
    }
    case grPlayerRole:
      return QVariant::fromValue<void*>(Player(row));
    // Data rows answer false here, while PlayerGroupModel answers true for its group rows.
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
  // The first click on a header sorts ascending.
  if (role == Qt::InitialSortOrderRole) return QVariant::fromValue(Qt::AscendingOrder);
  return {};
}

Qt::ItemFlags PlayerTableModel::flags(const QModelIndex& index) const {
  return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren) : Qt::NoItemFlags;
}

}  // namespace qvlgui
