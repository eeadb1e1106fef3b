// The roster window: the child window of the main window that shows one
// opened save file. It owns the file's SaveFile, lists its players
// in the banded grid, keeps the selected players, writes the file back on
// request and asks before a window with unsaved changes closes.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

#include "data/GlobalUpdate.h"
#include "data/SaveFile.h"
#include "data/PlayerList.h"

class QAction;
class QBoxLayout;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;
class QUndoStack;

namespace qvlgui {

class AttributeChartsWindow;
class GlobalAttributeEditor;
class GridPrinter;
class Options;
class PlayerGrid;
struct PlayerChange;

// What the grid export writes (the tag of the main window's Export As items).
enum GridExportKind { gekText = 0, gekHTML = 1, gekExcel = 2, gekXlsx = 3 };

class RosterWindow : public QWidget {
  Q_OBJECT

 public:
  // Builds the window (FormCreate): the team panel, the grid, the status
  // bar, and the attribute captions from the attribute name file. A missing
  // or short attribute name file is reported once in an error box and the
  // window keeps the built-in captions for the lines it could not read.
  // options gives the attribute range of the editors the window opens
  // (without options they allow 0..99) and the grid's layout: the window
  // starts with the options' layout, and every change the user makes to
  // the layout is written into the options at once (the latest change, in
  // whichever window, is the one kept).
  explicit RosterWindow(Options* options = nullptr, QWidget* parent = nullptr);
  ~RosterWindow() override;

  // Opens fileName into this window (LoadGameSave): reads every player,
  // sets the caption to the file name without its folder and shows all
  // players. Raises what the save file raises.
  void LoadGameSave(const QString& fileName);

  // Writes the changed players back into the file, then tells the user
  // that the file still needs re-signing and clears the modified mark.
  // When another program has changed the file since it was opened the
  // user is asked first: Yes writes only this window's changed players
  // into the file as it is now and shows every player anew (the selection
  // is dropped), No keeps the changes unsaved. A failure raises and leaves
  // the window modified. Returns whether the file was written.
  bool SaveGame();
  // Asks for a new name and writes the save with its changes there (see
  // qvl::SaveFile::SaveAs), whatever became of the original; the window
  // then edits the new file (its caption; fileRenamed tells the main
  // window). The file's own name is a Save; a name another window has open
  // (IsOpenElsewhere) is refused. Returns whether the file was written.
  bool SaveGameAs();
  // Whether another window has fileName open; set by the main window.
  std::function<bool(const QString& fileName)> IsOpenElsewhere;

  void SelectAllPlayers();
  int SelectedCount() const;
  bool TeamShown() const;
  void ExportTeam();
  void ImportTeam(bool playersOnly);

  // Rewrites the grid row of player (after an edit).
  void PlayerChanged(qvl::Player* player);

  // Opens the player editor on the selection: one player in full, several
  // in the multi-player mode. An accepted edit rewrites the edited rows and
  // marks the window modified. Nothing happens without a selection.
  void EditPlayers();
  // The global attribute editor on all players of the file, or on the
  // selected ones. When an update ran the window is marked modified; every
  // row is rebuilt either way.
  void GlobalEdit();
  void GlobalEditSelected();

  // Tools > Attribute Charts: the window's charts (shell/AttributeChartsWindow.h),
  // made the first time, shown beside this window and brought to the front.
  void ShowAttributeCharts();
  // Null until the charts were first shown.
  AttributeChartsWindow* AttributeCharts() const;

  // Writes the first selected player's record to a player file the user
  // chooses, then says "Export complete". Nothing happens without a
  // selection.
  void ExportPlayer();

  // The window's history of changes to players: the player editor, every
  // Update of the global editor, a paste and a player import are one step
  // each, at most 100 steps are kept. The modified mark follows it: back at
  // the state last saved (or opened), the window holds no changes. A save
  // over a file another program changed starts the history anew.
  QUndoStack* UndoStack() const { return FUndoStack; }

  // Puts the selected players on the clipboard twice: in the editor's own
  // format (CopiedPlayersMimeType: their whole records and the kind of
  // this file), and as tab-separated text of their rows' visible cells
  // under a line of column captions, for a spreadsheet.
  void CopyPlayers();
  // Writes the copied players onto the selected ones (qvl::PastedRecord:
  // names, Photo, PBP and every byte outside the named fields stay): one
  // copied player onto every selected player, or n onto n in grid order;
  // other counts are refused, naming both. Asks first when more than one
  // player would change.
  void PastePlayers();
  // Reads a player file the user chooses and applies it to the one
  // selected player as a paste does. A file that is no player file (not
  // 332 bytes, or Photo 0) is refused naming it.
  void ImportPlayer();
  QAction* ImportPlayerAction() const { return FImportPlayerAction; }

  // Writes the grid as the view shows it (rows in its order, collapsed
  // groups included, its visible columns left to right) to a file of kind
  // the user chooses, then says "Export complete". The chosen name gets the
  // kind's extension.
  void ExportGrid(GridExportKind kind);
  // Writes the table `qvl list --format csv` writes, of every player with
  // this window's unsaved edits, to a CSV file the user names, for editing
  // in a spreadsheet; then says "Export complete".
  void ExportTableForEditing();

  // The grid as the view shows it on paper, landscape, group and caption
  // rows included (grid/GridPrinter.h). Print asks for the printer first;
  // PrintPreview shows the pages, with the choice whether wide grids shrink
  // to the page width or continue on the pages after, which then holds for
  // every printing of this run; ExportPdf writes the pages to a PDF file the
  // user names (the chosen name gets the extension ".pdf"). The printers and
  // dialogs are those of the printing module (shell/PrintingModule.h),
  // loaded on first use: when it cannot be, each raises FileError naming it.
  void Print();
  void PrintPreview();
  void ExportPdf();

  // Both exports refuse to write over a save file open in any roster window
  // of this window's MDI area (the same file under any name): they raise
  // qvl::FileError naming both files, and nothing is written.

  // The grid pop-up's commands, for the main window to give them images.
  QAction* EditPlayerAction() const { return FEditPlayerAction; }
  QAction* ExportPlayerAction() const { return FExportPlayerAction; }

  bool Modified() const { return FModified; }
  // true marks the window as holding unsaved changes that no step of the
  // history holds; false marks the players as they are now as saved (the
  // history's clean state).
  void SetModified(bool modified);

  qvl::SaveFile* GameSave() const { return FGameSave.get(); }
  const qvl::PlayerList& Selection() const { return FSelection; }
  PlayerGrid* Grid() const { return FGrid; }
  QString StatusText() const;
  QString PlayerCountText() const;
  QString TeamNameText() const;

 signals:
  // The window now edits fileName (after Save As).
  void fileRenamed(const QString& fileName);
  // The modified mark, the selection or the team shown changed: commands
  // that depend on them must be enabled anew.
  void stateChanged();

 protected:
  // Asks "Do you want to save the changes ..." when the window holds
  // changes; Yes saves (and a failed save keeps the window open), No
  // discards, Cancel keeps the window open.
  void closeEvent(QCloseEvent* event) override;
  // A low window shows the team panel in one line.
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The parts of the window, built by the constructor.
  QWidget* BuildTeamPanel();
  void CreateTeamActions();
  void BuildTeamMenu();
  QWidget* BuildPlayerCountStrip(QWidget* parent);
  void BuildPlayerMenu();
  void NameAttributeColumns();
  void ShowTeam(int index);
  void FillGrid();
  void UpdatePlayerCount();
  void UpdateTeamActions();
  void SelectionChanged();
  void SaveOverChanges();
  // Makes changes, already made to the players, one step of the history
  // named text; no step when nothing changed.
  void PushChanges(const QString& text, std::vector<PlayerChange>&& changes);
  // Rewrites the rows of players after a step was done, undone or redone.
  void ShowChangedPlayers(const std::vector<qvl::Player*>& players);
  void UpdateModified();
  // Makes every Update the global editor runs a step of the history.
  void RecordUpdates(GlobalAttributeEditor& editor);
  void RefuseOpenSaveFile(const QString& target) const;
  GridPrinter MakeGridPrinter() const;
  // Read when an editor opens, so that a changed option applies to every
  // editor opened afterwards.
  qvl::AttributeRange AttributeRange() const;

  void SetTeamPanelCompact(bool compact);

  Options* FOptions;

  std::unique_ptr<qvl::SaveFile> FGameSave;
  int FTeamIndex = -1;
  bool FModified = false;
  // A change no step of the history holds (SetModified(true)).
  bool FChangedOutsideHistory = false;
  QUndoStack* FUndoStack = nullptr;
  qvl::PlayerList FSelection{false};
  bool FSelectingAll = false;  // Select All leaves the status bar alone
  QList<QAction*> FTeamActions;

  QWidget* FTeamPanel = nullptr;
  QWidget* FTeamImage = nullptr;
  QBoxLayout* FTeamColumn = nullptr;
  QLabel* FTeamName = nullptr;
  QLabel* FPlayerCount = nullptr;
  PlayerGrid* FGrid = nullptr;
  QStatusBar* FStatusBar = nullptr;
  QMenu* FPlayerMenu = nullptr;
  QAction* FEditPlayerAction = nullptr;
  QAction* FExportPlayerAction = nullptr;
  QAction* FImportPlayerAction = nullptr;
  QPointer<AttributeChartsWindow> FCharts;
};

// Opens fileName in a new roster window inside area, shown maximised, and
// returns it. Raises when the file cannot be opened; then no window is left
// behind. options as for the RosterWindow constructor.
RosterWindow* OpenGameSaveForm(QMdiArea* area, const QString& fileName, Options* options = nullptr);

// name with the characters file systems refuse (and path separators)
// replaced, so that any player's or attribute's name makes a usable file
// name.
QString FileNameSafe(QString name);

// fileName with its extension replaced by extension (".txt"): everything
// from the last dot of the name part on, or appended when it has no dot.
QString WithExtension(const QString& fileName, const QString& extension);

// The clipboard format of copied players (qvl::EncodeCopiedPlayers).
QString CopiedPlayersMimeType();

// The roster window inside an MDI sub-window, or null.
RosterWindow* RosterFormOf(QWidget* subWindow);

// The sub-windows of area that hold an open roster window, in the order they
// were opened. A window that has been closed but not yet deleted is hidden
// and not listed.
QList<QMdiSubWindow*> RosterSubWindowsOf(const QMdiArea* area);

}  // namespace qvlgui
