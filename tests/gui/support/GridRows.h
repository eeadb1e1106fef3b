// Finding and selecting a player's row in a roster window's grid, for tests
// that check what the grid shows after an edit, an undo or a paste.
#pragma once

#include <QModelIndex>
#include <QString>
#include <vector>

class QAbstractItemModel;

namespace qvl {
class Player;
}
namespace qvlgui {
class RosterWindow;
}

namespace qvl::test {

// The view index of player's row (its key column), looking through group
// rows too; invalid when the view does not show it.
QModelIndex RowOf(const QAbstractItemModel* model, const qvl::Player* player, const QModelIndex& parent = {});

// The text the grid shows for player in column item, or "<no row>".
QString CellText(const qvlgui::RosterWindow* form, const qvl::Player* player, int item);

// Selects the view rows of players, in this order, and nothing else.
void Select(qvlgui::RosterWindow* form, const std::vector<qvl::Player*>& players);

}  // namespace qvl::test
