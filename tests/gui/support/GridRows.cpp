/*
 * Finds a player's row in a grid's view model by matching the key column against the player's slot
 * index, searching group rows depth first. Reading a cell and selecting rows both build on that
 * lookup.
 */
#include "support/GridRows.h"

#include <QItemSelectionModel>
#include <QTreeView>

#include "data/GridColumns.h"
#include "data/Player.h"
#include "grid/PlayerGrid.h"
#include "shell/RosterWindow.h"

namespace qvl::test {

QModelIndex RowOf(const QAbstractItemModel* model, const qvl::Player* player, const QModelIndex& parent) {
  for (int row = 0; row < model->rowCount(parent); ++row) {
    const QModelIndex key = model->index(row, qvl::kPlayerItem, parent);
    // A row with children is a group row: its key cell is never compared, and only its children
    // are searched.
    if (model->hasChildren(model->index(row, 0, parent))) {
      const QModelIndex found = RowOf(model, player, model->index(row, 0, parent));
      if (found.isValid()) return found;
    } else if (key.data().toString() == QString::number(player->SlotIndex)) {
      return key;
    }
  }
  return {};
}

QString CellText(const qvlgui::RosterWindow* form, const qvl::Player* player, int item) {
  const QModelIndex row = RowOf(form->Grid()->ViewModel(), player);
  return row.isValid() ? row.siblingAtColumn(item).data().toString() : QStringLiteral("<no row>");
}

void Select(qvlgui::RosterWindow* form, const std::vector<qvl::Player*>& players) {
  // Selection goes through the frozen view's own selection model, and each player's row is found
  // in that view's model.
  QTreeView* view = form->Grid()->FrozenView();
  view->selectionModel()->clearSelection();
  for (qvl::Player* player : players)
    view->selectionModel()->select(RowOf(view->model(), player), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

}  // namespace qvl::test
