/*
 * Filters and sorts the player table's rows for the group model. Each filtered column keeps an
 * ordered list of chosen texts for display and a set of the same texts for lookup. FOrder lists
 * the filtered columns in the order their filters were set. filterAcceptsRow checks every filtered
 * column's display text against its set and then the optional player predicate. lessThan sorts by
 * the cells' underlying values rather than by their texts.
 */
#include "grid/PlayerFilterProxy.h"

#include "grid/GridCells.h"
#include "grid/PlayerTableModel.h"

namespace qvlgui {

using qvl::kGridColumnCount;

PlayerFilterProxy::PlayerFilterProxy(PlayerTableModel* source, QObject* parent)
    : QSortFilterProxyModel(parent), FSource(source) {
  setSourceModel(source);
  setDynamicSortFilter(true);
}

// Returns false, and leaves the filters as they are, for an item out of range or for texts that
// give the set already in force.
bool PlayerFilterProxy::SetColumnFilter(int item, const QStringList& texts) {
  if (item < 0 || item >= kGridColumnCount) return false;
  // Duplicates are dropped and the first occurrence keeps its place: {"A", "B", "A"} is stored as
  // ["A", "B"].
  QStringList unique;
  QSet<QString> set;
  for (const QString& text : texts)
    if (!set.contains(text)) {
      set.insert(text);
      unique.append(text);
    }
  const size_t at = static_cast<size_t>(item);
  // The sets are compared, not the lists, so the same texts in another order or with repeats count
  // as no change and cause no re-filter.
  if (set == FSets[at]) return false;
  FSets[at] = set;
  FTexts[at] = unique;
  // An empty list removes the column from FOrder. A non-empty one appends it only the first time,
  // so a column keeps its place among the filters when its texts change.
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

// Any new function re-filters, even one that accepts the same players. Only clearing a filter that
// is not set returns false.
bool PlayerFilterProxy::SetPlayerFilter(PlayerFilter accepts) {
  if (!accepts && !FPlayerFilter) return false;
  FPlayerFilter = std::move(accepts);
  invalidate();
  return true;
}

QStringList PlayerFilterProxy::ColumnFilter(int item) const {
  return (item < 0 || item >= kGridColumnCount) ? QStringList() : FTexts[static_cast<size_t>(item)];
}

bool PlayerFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex&) const {
  // Filters are checked in FOrder order, and the first column whose text is not in its set rejects
  // the row.
  for (int item : FOrder)
    if (!FSets[static_cast<size_t>(item)].contains(FSource->Text(sourceRow, item))) return false;
  return !FPlayerFilter || FPlayerFilter(*FSource->Player(sourceRow));
}

// QSortFilterProxyModel passes source indexes here, so their row and column address the player
// table directly. Equal values (a comparison of 0) are not less.
bool PlayerFilterProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const {
  return CompareCellValues(FSource->Value(left.row(), left.column()), FSource->Value(right.row(), right.column())) < 0;
}

}  // namespace qvlgui
