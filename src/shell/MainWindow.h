// The main window: the frame of the editor. Its MDI area holds one roster
// window per open save file; its menus, tool bars and actions forward every
// document command to the active roster window and are enabled from that
// window's state. It opens files from the Open dialog, the recently-used
// list in the File menu, the command line, later launches of the editor and
// by dropping them on it, all through OpenFile.
#pragma once

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>
#include <initializer_list>

#include "util/SystemInfo.h"

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace qvlgui {

class CommandImages;
class DonationWindow;
class InstanceServer;
class RosterWindow;
class Options;

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Builds the window (FormCreate): menus, tool bars, actions and the MDI
  // area; accepts dropped files; sets the caption from the program's
  // version. A version that cannot be read is reported in an error box and
  // the caption stays "QVL Editor". options supplies and receives the
  // recently-used list.
  explicit MainWindow(Options& options, QWidget* parent = nullptr);
  ~MainWindow() override;

  // "QVL Editor " + major + "." + minor.
  static QString CaptionFor(const util::FileVersion& version);
  // major + "." + minor + " (Build " + release + "." + build + ")".
  static QString VersionNumberText(const util::FileVersion& version);
  // The file whose version the caption and the about box show: the
  // running program, unless another file was set (an empty name restores
  // the program).
  static QString VersionFileName();
  static void SetVersionFileName(const QString& fileName);

  // Opens fileName (a full path) in a new roster window and moves it to the
  // front of the recently-used list; every way of opening a file comes
  // here. The status bar says "Opening " and the path meanwhile. A file
  // that is already open in a roster window (the same file under any name)
  // is not opened twice, as saving the older window would undo the newer
  // one's saves: its window comes to the front, "File "..." is already
  // open." is shown and false returned. With Auto-Backup on, a copy of the
  // file as it was read goes into the backup folder; a copy that fails is
  // reported and the file stays open. Raises what opening raises; then no
  // window is added and the list is left as it was.
  bool OpenFile(const QString& fileName);

  // Opens the files in order under the hourglass, with the MDI area frozen
  // until all are open. The first failure is reported in an error box and
  // the files after it are not opened. Returns whether none failed.
  bool OpenFiles(const QStringList& fileNames);

  // Takes the files of later launches of the editor from the local socket
  // serverName (see InstanceServer.h). Returns whether it listens.
  bool ListenForOtherLaunches(const QString& serverName);
  // What a later launch handed over: this window comes to the front and
  // opens the files like OpenFiles, once no dialog of its own is waiting
  // for the user.
  void FilesHandedOver(const QStringList& fileNames);
  // Shows this window in front of the others, restored if minimised.
  void BringToFront();

  // Gives every action its picture from images, and the roster windows
  // opened from now on the picture of their Edit Player(s) command. images
  // must outlive this window.
  void AttachImages(const CommandImages& images);
  // The window Make a Donation shows; without one (or once it is gone) the
  // command creates a window of its own.
  void SetDonationWindow(DonationWindow* window);

  QMdiArea* MdiArea() const { return FMdiArea; }
  // The roster window the document commands go to, or null.
  RosterWindow* ActiveRosterForm() const;
  // The open roster windows in the order they were opened.
  QList<RosterWindow*> RosterForms() const;
  // The status bar's text.
  QString StatusText() const;

  // Entry index of the recently-used list was chosen: opens the file, or,
  // when it no longer exists, drops the entry and offers the Open dialog.
  void OpenRecentFile(int index);

  // Enables every action from the current state: the active roster window,
  // its modified mark, its selection and the team it shows.
  void UpdateActions();

  // The entries of the recently-used list in the File menu; entry i is
  // RecentFiles[i] of the options.
  const QList<QAction*>& RecentFileItems() const { return FRecentFileItems; }
  // The entries of the list of open windows in the Window menu, in the
  // order of RosterForms.
  const QList<QAction*>& OpenWindowItems() const { return FOpenWindowItems; }

  // The actions carry the object names the commands are known by
  // ("OpenAction", "WindowClose1", "ExportGridItem0" ...), the menus
  // "FileMenu" to "DonateMenu" with "ExportAsMenu" inside "ToolsMenu", the
  // tool bars "StandardBar", "PlayerBar", "TeamBar", "ToolsBar" and
  // "SearchBar". Each command that has no operation yet (and any action
  // without an execute handler) shows disabled; giving it a handler with
  // SetExecute is all it takes to switch it on.
  //
  // Makes execute the operation of action, enabled as its update rule says.
  // An exception that escapes execute is shown in an error box.
  void SetExecute(QAction* action, std::function<void()> execute);
  // The tag of the "Export As..." item that fired ExportGridAction.
  int ExportGridKind() const { return FExportGridKind; }

 protected:
  // Asks every roster window, in the order they were opened, whether it may
  // close (each may offer to save its changes); the first that refuses keeps
  // the program running with every window still open.
  void closeEvent(QCloseEvent* event) override;
  // Keeps the window wholly on the screen it opens on, however small the
  // screen or large the scale.
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void FormCreate();
  // Learns whether the clipboard holds copied players, for Paste Player.
  void ReadClipboard();
  // The operations of Open, Options... and About... The Open dialog starts
  // in folder, or when that is empty in the folder of the file last opened
  // (kept in the options), or on the first run in the user's documents.
  void ChooseAndOpenFiles(const QString& folder = QString());
  void ShowOptions();
  void ShowAbout();
  // Rebuilt each time their menu opens.
  void RebuildRecentFileItems();
  void RebuildOpenWindowItems();
  // Files dropped on the window, opened like OpenFiles.
  void DropFiles(const QStringList& fileNames);
  // The actions per menu, each with its update rule and operation.
  void CreateActions();
  void CreateFileActions();
  void CreateEditActions();
  void CreatePlayerActions();
  void CreateTeamActions();
  void CreateToolsActions();
  void CreateWindowActions();
  void CreateHelpActions();
  void CreateMenus();
  // A menu of the menu bar holding actions, a null entry for a separator.
  QMenu* AddMenu(const QString& title, const char* name, std::initializer_list<QAction*> actions);
  void CreateToolBars();
  QAction* NewAction(const char* name, const QString& caption, const QString& hint, const QKeySequence& shortcut,
                     int image, const QString& category);
  void SetUpdate(QAction* action, std::function<bool()> rule);
  bool MayRun(QAction* action) const;
  void OpenFileList(const QStringList& fileNames);
  QMdiSubWindow* SubWindowOfFile(const QString& fileName) const;
  void BackUpOpenedFile(RosterWindow& form);
  void OpenWhenNoDialogWaits(const QStringList& fileNames);
  void WatchRosterForm(QMdiSubWindow* subWindow);
  QList<QMdiSubWindow*> RosterSubWindows() const;
  void TileSubWindows(bool horizontal);

  // The update rules shared by several actions.
  bool GlobalEditActionUpdate() const;
  bool EditPlayerActionUpdate() const;
  bool SaveActionUpdate() const;
  bool ExportTeamActionUpdate() const;
  bool WindowActionUpdate() const;
  // Undo and Redo name the step they undo or redo.
  void UpdateUndoTexts();

  Options& FOptions;
  QMdiArea* FMdiArea = nullptr;

  QAction* FOpenAction = nullptr;
  QAction* FSaveAction = nullptr;
  QAction* FSaveAsAction = nullptr;
  QAction* FExportTableAction = nullptr;
  QAction* FImportTableAction = nullptr;
  QAction* FCloseAction = nullptr;
  QAction* FExitAction = nullptr;
  QAction* FPrintAction = nullptr;
  QAction* FPrintPreviewAction = nullptr;
  QAction* FExportPdfAction = nullptr;
  QAction* FUndoAction = nullptr;
  QAction* FRedoAction = nullptr;
  QAction* FSelectAllAction = nullptr;
  QAction* FEditPlayerAction = nullptr;
  QAction* FGlobalEditPlayerAction = nullptr;
  QAction* FCopyPlayerAction = nullptr;
  QAction* FPastePlayerAction = nullptr;
  QAction* FDepthChartAction = nullptr;
  QAction* FExportTeamAction = nullptr;
  QAction* FImportTeamAction = nullptr;
  QAction* FImportPlayersOnlyAction = nullptr;
  QAction* FGlobalEditAction = nullptr;
  QAction* FAttributeChartsAction = nullptr;
  // The one action behind the three "Export As..." items; ExportGridKind()
  // holds the tag of the item that fired it.
  QAction* FExportGridAction = nullptr;
  // "as  Text", "as HTML", "as Excel" with tags 0, 1, 2.
  QList<QAction*> FExportGridItems;
  QAction* FOptionsAction = nullptr;
  QAction* FSearchAction = nullptr;
  QAction* FCascadeAction = nullptr;
  QAction* FTileHorizontallyAction = nullptr;
  QAction* FTileVerticallyAction = nullptr;
  QAction* FHelpAboutAction = nullptr;
  QAction* FDonateAction = nullptr;

  QMenu* FFileMenu = nullptr;
  QMenu* FWindowMenu = nullptr;
  QList<QAction*> FRecentFileItems;
  QList<QAction*> FOpenWindowItems;
  QAction* FRecentSeparator = nullptr;  // ends the recently-used entries
  QHash<QAction*, int> FImageIndex;
  QHash<QAction*, std::function<bool()>> FUpdate;
  QSet<QAction*> FExecutable;
  int FExportGridKind = 0;
  // Whether the clipboard holds copied players (what Paste Player needs),
  // kept as the clipboard changes rather than asked at every update.
  bool FClipboardHoldsPlayers = false;
  bool FShownBefore = false;
  InstanceServer* FInstanceServer = nullptr;
  const CommandImages* FImages = nullptr;
  QPointer<DonationWindow> FDonationWindow;
};

}  // namespace qvlgui
