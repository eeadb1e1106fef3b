// The steps of a roster window's history (its QUndoStack): each holds the
// players one command changed, with their records before and after it, and
// nothing of the players it left alone, so a global edit of every player
// costs two records per player (about 1 MB for a full table).
#pragma once

#include <QString>
#include <QUndoCommand>
#include <functional>
#include <vector>

#include "data/PlayerSnapshot.h"

namespace qvlgui {

// One player a command changed.
struct PlayerChange {
  qvl::Player* Player;
  qvl::PlayerRecord Before;
  qvl::PlayerRecord After;
};

// Takes the records of players before a command changes them; Changes then
// gives the players whose record the command did change.
class PlayerChangeRecorder {
 public:
  // Raises qvl::RangeError for a player holding a value that does not fit
  // (the editors never store one).
  explicit PlayerChangeRecorder(const std::vector<qvl::Player*>& players);

  // The players, in the order given, whose record differs now.
  std::vector<PlayerChange> Changes() const;

 private:
  std::vector<PlayerChange> FBefore;  // After unused until Changes
};

// The number of values (named fields) the changes changed.
int ChangedValueCount(const std::vector<PlayerChange>& changes);

// A step that puts the records into the players: undo the Before records,
// redo the After records, then shown(players) so the window shows them. The
// first redo, which QUndoStack runs on push, finds the players changed
// already and only shows them.
class PlayerChangeCommand : public QUndoCommand {
 public:
  using ShowPlayers = std::function<void(const std::vector<qvl::Player*>&)>;

  PlayerChangeCommand(const QString& text, std::vector<PlayerChange> changes, ShowPlayers shown);

  void undo() override;
  void redo() override;

  const std::vector<PlayerChange>& Changes() const { return FChanges; }

 private:
  void Put(bool after);

  std::vector<PlayerChange> FChanges;
  std::vector<qvl::Player*> FPlayers;
  ShowPlayers FShown;
  bool FPushed = false;
};

}  // namespace qvlgui
