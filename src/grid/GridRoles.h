// The roles the grid's models answer beyond Qt's own.
#pragma once

#include <Qt>

namespace qvlgui {

// Roles beyond Qt's own, answered by all three models (PlayerTableModel,
// PlayerFilterProxy, PlayerGroupModel) where they apply.
enum GridRole {
  grValueRole = Qt::UserRole + 1,  // data rows: the stored value, qint64 or QString
  grPlayerRole,                    // data rows: the row's Player*, as a void*
  grGroupRowRole,                  // bool: the row heads a group
  grGroupLevelRole,                // group rows: 0 for the outermost grouping column
  grGroupCountRole,                // group rows: data rows inside the group, nested ones included
};

}  // namespace qvlgui
