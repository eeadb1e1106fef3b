// The roster window: the child window of the main window that shows one
// opened save file. It owns the file's TQuorvaleGameSave, lists its players
// in the banded grid, keeps the selected players, writes the file back on
// request and asks before a window with unsaved changes closes.
#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "data/QVLGameSave.h"
#include "data/QVLTeam.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;

namespace qvlgui {

class TPlayerGrid;

// What the grid export writes (the tag of the main window's Export As items).
enum TGridExportKind { gekText = 0, gekHTML = 1, gekExcel = 2 };

class TQuorvaleGameSaveForm : public QWidget {
  Q_OBJECT

 public:
  // Builds the window (FormCreate): the team panel, the grid, the status
  // bar, and the attribute captions from the attribute name file. A missing
  // or short attribute name file is reported once in an error box and the
  // window keeps the built-in captions for the lines it could not read.
  explicit TQuorvaleGameSaveForm(QWidget* parent = nullptr);
  ~TQuorvaleGameSaveForm() override;

  // Opens fileName into this window (LoadGameSave): reads every player,
  // sets the caption to the file name without its folder and shows all
  // players. Raises what the save file raises.
  void LoadGameSave(const QString& fileName);

  // Writes every player back into the file, then tells the user that the
  // file still needs re-signing and clears the modified mark. A failure
  // raises and leaves the window modified.
  void SaveGame();

  void SelectAllPlayers();
  int SelectedCount() const;
  bool TeamShown() const;
  void ExportTeam();
  void ImportTeam(bool playersOnly);

  // Rewrites the grid row of player (after an edit).
  void PlayerChanged(qvl::TQVLPlayer* player);

  bool Modified() const { return FModified; }
  // Marks the window as holding unsaved changes (after an edit).
  void SetModified(bool modified);

  qvl::TQuorvaleGameSave* GameSave() const { return FGameSave.get(); }
  const qvl::TPlayerList& Selection() const { return FSelection; }
  TPlayerGrid* Grid() const { return FGrid; }
  QString StatusText() const;
  QString PlayerCountText() const;
  QString TeamNameText() const;

 signals:
  // The modified mark, the selection or the team shown changed: commands
  // that depend on them must be enabled anew.
  void stateChanged();

 protected:
  // Asks "Do you want to save the changes ..." when the window holds
  // changes; Yes saves (and a failed save keeps the window open), No
  // discards, Cancel keeps the window open.
  void closeEvent(QCloseEvent* event) override;

 private:
  void NameAttributeColumns();
  void ShowTeam(int index);
  void FillGrid();
  void UpdatePlayerCount();
  void UpdateTeamActions();
  void SelectionChanged();

  std::unique_ptr<qvl::TQuorvaleGameSave> FGameSave;
  int FTeamIndex = -1;
  bool FModified = false;
  qvl::TPlayerList FSelection{false};
  bool FSelectingAll = false;  // Select All leaves the status bar alone
  QList<QAction*> FTeamActions;

  QLabel* FTeamName = nullptr;
  QLabel* FPlayerCount = nullptr;
  TPlayerGrid* FGrid = nullptr;
  QStatusBar* FStatusBar = nullptr;
  QMenu* FPlayerMenu = nullptr;
};

// Opens fileName in a new roster window inside area, shown maximised, and
// returns it. Raises when the file cannot be opened; then no window is left
// behind.
TQuorvaleGameSaveForm* OpenGameSaveForm(QMdiArea* area, const QString& fileName);

// The roster window inside an MDI sub-window, or null.
TQuorvaleGameSaveForm* RosterFormOf(QWidget* subWindow);

}  // namespace qvlgui
