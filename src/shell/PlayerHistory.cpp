/*
 * Records each player's snapshot before an edit, compares fresh snapshots afterwards to keep only
 * the players that changed, and wraps those in an undo step. The recorder must be built before the
 * edit and Changes called after it. The command is pushed once the edit is already applied, and
 * from then on moves the players between their Before and After records.
 */
#include "shell/PlayerHistory.h"

#include <utility>

namespace qvlgui {

PlayerChangeRecorder::PlayerChangeRecorder(const std::vector<qvl::Player*>& players) {
  FBefore.reserve(players.size());
  for (qvl::Player* player : players) FBefore.push_back({player, qvl::TakeSnapshot(*player), {}});
}

// Takes a new snapshot of every recorded player, so it shows the state at call time; unchanged
// players are dropped, and no edit gives an empty list.
std::vector<PlayerChange> PlayerChangeRecorder::Changes() const {
  std::vector<PlayerChange> changes;
  for (const PlayerChange& before : FBefore) {
    qvl::PlayerRecord now = qvl::TakeSnapshot(*before.Player);
    if (now != before.Before) changes.push_back({before.Player, before.Before, now});
  }
  return changes;
}

int ChangedValueCount(const std::vector<PlayerChange>& changes) {
  int count = 0;
  for (const PlayerChange& change : changes) count += qvl::ChangedValueCount(change.Before, change.After);
  return count;
}

PlayerChangeCommand::PlayerChangeCommand(const QString& text, std::vector<PlayerChange> changes, ShowPlayers shown)
    : QUndoCommand(text), FChanges(std::move(changes)), FShown(std::move(shown)) {
  FPlayers.reserve(FChanges.size());
  for (const PlayerChange& change : FChanges) FPlayers.push_back(change.Player);
}

void PlayerChangeCommand::undo() { Put(false); }

// QUndoStack calls redo on push, when the players already hold After, so the first call only flags
// the push and refreshes the view; later calls restore After.
void PlayerChangeCommand::redo() {
  if (FPushed) {
    Put(true);
    return;
  }
  FPushed = true;
  if (FShown) FShown(FPlayers);
}

void PlayerChangeCommand::Put(bool after) {
  for (const PlayerChange& change : FChanges) qvl::RestoreSnapshot(*change.Player, after ? change.After : change.Before);
  if (FShown) FShown(FPlayers);
}

}  // namespace qvlgui
