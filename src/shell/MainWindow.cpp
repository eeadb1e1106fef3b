#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <utility>

#include "data/Backups.h"
#include "data/FileIO.h"
#include "data/XlsxWriter.h"
#include "grid/PlayerGrid.h"
#include "shell/RosterWindow.h"
#include "shell/AboutDialog.h"
#include "shell/CommandImages.h"
#include "shell/InstanceServer.h"
#include "shell/Options.h"
#include "shell/DonationWindow.h"
#include "shell/OptionsDialog.h"
#include "shell/TableImportDialog.h"
#include "util/FilePaths.h"
#include "util/ScreenFit.h"
#include "util/UserDialogs.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace qvlgui {

namespace {

QString& VersionFileOverride() {
  static QString fileName;
  return fileName;
}

// The colour Windows paints behind MDI children; other systems have no
// such colour and get the palette's dark shade, which looks the same.
QBrush WorkspaceBrush(const QWidget* widget) {
#ifdef _WIN32
  const DWORD c = GetSysColor(COLOR_APPWORKSPACE);
  return QBrush(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
#else
  return widget->palette().brush(QPalette::Dark);
#endif
}

// Menus take "&" as the mark of a mnemonic; a file name shows it as it is.
QString MenuText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A window's title as its frame shows it: the "[*]" mark becomes "*" while
// the window holds changes.
QString ShownTitle(const QWidget* window) {
  QString title = window->windowTitle();
  return title.replace(QStringLiteral("[*]"), window->isWindowModified() ? QStringLiteral("*") : QString());
}

// The hourglass, and no drawing of the MDI area, while a batch of files
// opens; both come back however the batch ends.
class OpeningGuard {
 public:
  explicit OpeningGuard(QMdiArea* area) : FArea(area) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    FArea->setUpdatesEnabled(false);
  }
  ~OpeningGuard() {
    if (FArea) FArea->setUpdatesEnabled(true);
  }
  OpeningGuard(const OpeningGuard&) = delete;
  OpeningGuard& operator=(const OpeningGuard&) = delete;

 private:
  util::WaitCursor FWait;
  QPointer<QMdiArea> FArea;
};

QString RightsNotice() {
  return QStringLiteral(
      "Copyright \u00A9 the Quorvale Editor authors. Provided as is, without warranty of any kind.");
}

}  // namespace

MainWindow::MainWindow(Options& options, QWidget* parent)
    : QMainWindow(parent), FOptions(options) {
  setWindowTitle(QStringLiteral("QVL Editor"));
  // Roster windows show this icon too, in their frames and in the menu bar
  // while maximised.
  setWindowIcon(ProgramIcon());
  // A grid of 69 columns wants room: start on most of the screen, never
  // smaller than the window was designed for.
  QSize size(696, 466);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect available = screen->availableGeometry();
    size = size.expandedTo(available.size() * 0.85);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  resize(size);

  FMdiArea = new QMdiArea(this);
  FMdiArea->setBackground(WorkspaceBrush(this));
  // Roster windows moved or sized beyond the visible area stay reachable.
  FMdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FMdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(FMdiArea);
  statusBar();

  CreateActions();
  CreateMenus();
  CreateToolBars();

  connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* subWindow) {
    WatchRosterForm(subWindow);
    UpdateActions();
  });
  FormCreate();
  UpdateActions();
}

MainWindow::~MainWindow() {
  // The roster windows go while this window's members still exist: closing
  // them activates others, which would otherwise update actions of a
  // window half torn down.
  disconnect(FMdiArea, nullptr, this, nullptr);
  for (RosterWindow* form : RosterForms()) disconnect(form, nullptr, this, nullptr);
  delete FMdiArea;
  FMdiArea = nullptr;
}

void MainWindow::FormCreate() {
  setAcceptDrops(true);
  util::RunCommand(this, [this] {
    setWindowTitle(CaptionFor(util::GetFileVersion(VersionFileName().toStdString())));
  });
}

QString MainWindow::CaptionFor(const util::FileVersion& version) {
  return QStringLiteral("QVL Editor %1.%2").arg(version.Major).arg(version.Minor);
}

QString MainWindow::VersionNumberText(const util::FileVersion& version) {
  return QStringLiteral("%1.%2 (Build %3.%4)")
      .arg(version.Major)
      .arg(version.Minor)
      .arg(version.Release)
      .arg(version.Build);
}

QString MainWindow::VersionFileName() {
  return VersionFileOverride().isEmpty() ? QDir::toNativeSeparators(QCoreApplication::applicationFilePath())
                                         : VersionFileOverride();
}

void MainWindow::SetVersionFileName(const QString& fileName) { VersionFileOverride() = fileName; }

void MainWindow::SetDonationWindow(DonationWindow* window) { FDonationWindow = window; }

QAction* MainWindow::NewAction(const char* name, const QString& caption, const QString& hint,
                               const QKeySequence& shortcut, int image, const QString& category) {
  auto* action = new QAction(caption, this);
  // Named as the program calls them, so they can be found by name.
  action->setObjectName(QLatin1String(name));
  action->setProperty("category", category);
  if (!shortcut.isEmpty()) action->setShortcut(shortcut);
  if (!hint.isEmpty()) {
    action->setStatusTip(hint);
    // Hints name the shortcut, so the tool bar teaches the keyboard.
    action->setToolTip(shortcut.isEmpty() ? hint
                                          : hint + QStringLiteral(" (") +
                                                shortcut.toString(QKeySequence::NativeText) + QLatin1Char(')'));
  }
  if (image >= 0) FImageIndex.insert(action, image);
  // Until its rule says otherwise an action is available; without an
  // execute handler it stays disabled all the same.
  FUpdate.insert(action, [] { return true; });
  return action;
}

void MainWindow::SetUpdate(QAction* action, std::function<bool()> rule) { FUpdate.insert(action, std::move(rule)); }

bool MainWindow::MayRun(QAction* action) const {
  if (!FExecutable.contains(action)) return false;
  const auto rule = FUpdate.constFind(action);
  return rule == FUpdate.constEnd() || (*rule)();
}

void MainWindow::SetExecute(QAction* action, std::function<void()> execute) {
  FExecutable.insert(action);
  connect(action, &QAction::triggered, this, [this, action, execute = std::move(execute)] {
    // The state may have changed since the actions were last enabled (a
    // shortcut fires without a menu opening first): check the rule again,
    // so a command never runs where it could not have been chosen.
    if (!MayRun(action)) {
      UpdateActions();
      return;
    }
    util::RunCommand(this, execute);
    UpdateActions();
  });
  UpdateActions();
}

void MainWindow::CreateActions() {
  CreateFileActions();
  CreateEditActions();
  CreatePlayerActions();
  CreateTeamActions();
  CreateToolsActions();
  CreateWindowActions();
  CreateHelpActions();
  // Depth Chart has no operation: the save format gives no teams.
}

void MainWindow::CreateFileActions() {
  using II = CommandImages;
  const QString file = QStringLiteral("File");
  FOpenAction = NewAction("OpenAction", QStringLiteral("&Open"), QStringLiteral("Open a new file"),
                          QKeySequence(Qt::CTRL | Qt::Key_O), II::iiOpen, file);
  FSaveAction = NewAction("SaveAction", QStringLiteral("&Save"), QStringLiteral("Save changes to the existing file"),
                          QKeySequence(QKeySequence::Save), II::iiSave, file);
  FSaveAsAction = NewAction("SaveAsAction", QStringLiteral("Save &As..."),
                            QStringLiteral("Save the file with its changes under a new name and go on editing that file"),
                            QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), -1, file);
  // Ctrl+F4 closes the roster window as Ctrl+W does through the window's own
  // menu; where the platform's Close binding already holds Ctrl+F4, a
  // second binding would make the key ambiguous.
  const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
  FCloseAction = NewAction("WindowClose1", QStringLiteral("C&lose"), QStringLiteral("Close"),
                           QKeySequence::keyBindings(QKeySequence::Close).contains(ctrlF4) ? QKeySequence() : ctrlF4,
                           -1, file);
  FExitAction = NewAction("ExitAction", QStringLiteral("E&xit"), QStringLiteral("Exit the application"), {}, II::iiExit, file);
  FPrintAction = NewAction("PrintAction", QStringLiteral("&Print..."),
                           QStringLiteral("Print the current team's player attributes."), QKeySequence(QKeySequence::Print),
                           II::iiPrint, file);
  FPrintPreviewAction = NewAction("PrintPreviewAction", QStringLiteral("Print Pre&view..."),
                                  QStringLiteral("Show the printed pages of the players as the grid shows them."), {}, -1,
                                  file);
  FExportPdfAction = NewAction("ExportPdfAction", QStringLiteral("Export as P&DF..."),
                               QStringLiteral("Print the players as the grid shows them into a PDF file."), {}, -1, file);

  SetUpdate(FSaveAction, [this] { return SaveActionUpdate(); });
  SetUpdate(FCloseAction, [this] { return ActiveRosterForm() != nullptr; });
  SetExecute(FOpenAction, [this] { ChooseAndOpenFiles(); });
  SetExecute(FSaveAction, [this] { ActiveRosterForm()->SaveGame(); });
  SetUpdate(FSaveAsAction, [this] { return ActiveRosterForm() != nullptr; });
  SetExecute(FSaveAsAction, [this] { ActiveRosterForm()->SaveGameAs(); });
  SetExecute(FCloseAction, [this] {
    if (QMdiSubWindow* subWindow = FMdiArea->currentSubWindow()) subWindow->close();
  });
  SetExecute(FExitAction, [this] { close(); });
  for (QAction* action : {FPrintAction, FPrintPreviewAction, FExportPdfAction})
    SetUpdate(action, [this] { return ActiveRosterForm() != nullptr; });
  SetExecute(FPrintAction, [this] { ActiveRosterForm()->Print(); });
  SetExecute(FPrintPreviewAction, [this] { ActiveRosterForm()->PrintPreview(); });
  SetExecute(FExportPdfAction, [this] { ActiveRosterForm()->ExportPdf(); });
}

void MainWindow::CreateEditActions() {
  using II = CommandImages;
  const QString edit = QStringLiteral("Edit");
  FUndoAction = NewAction("UndoAction", QStringLiteral("&Undo"), QStringLiteral("Undo the last change to players"),
                          QKeySequence(Qt::CTRL | Qt::Key_Z), II::iiUndo, edit);
  FRedoAction = NewAction("RedoAction", QStringLiteral("&Redo"), QStringLiteral("Redo the last change undone"),
                          QKeySequence(Qt::CTRL | Qt::Key_Y), II::iiRedo, edit);
  // Both keys users know for Redo, whichever system they come from.
  FRedoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

  SetUpdate(FUndoAction, [this] { return ActiveRosterForm() && ActiveRosterForm()->UndoStack()->canUndo(); });
  SetUpdate(FRedoAction, [this] { return ActiveRosterForm() && ActiveRosterForm()->UndoStack()->canRedo(); });
  SetExecute(FUndoAction, [this] { ActiveRosterForm()->UndoStack()->undo(); });
  SetExecute(FRedoAction, [this] { ActiveRosterForm()->UndoStack()->redo(); });
}

void MainWindow::CreatePlayerActions() {
  using II = CommandImages;
  const QString player = QStringLiteral("Player");
  FSelectAllAction =
      NewAction("SelectAllAction", QStringLiteral("Select &All"), QString(), QKeySequence(Qt::CTRL | Qt::Key_A), -1, player);
  FEditPlayerAction = NewAction("EditPlayerAction", QStringLiteral("&Edit Player(s)"),
                                QStringLiteral("Edit the selected player."), {}, II::iiEditPlayer, player);
  FGlobalEditPlayerAction =
      NewAction("GlobalEditPlayerAction", QStringLiteral("&Global Edit Player(s)"),
                QStringLiteral("Globally edit the attributes of the selected player(s)."), {}, II::iiGlobalEditPlayer, player);
  FCopyPlayerAction = NewAction("CopyPlayerAction", QStringLiteral("&Copy Player"), QStringLiteral("Copy the selected player."),
                                QKeySequence(Qt::CTRL | Qt::Key_C), II::iiCopy, player);
  FPastePlayerAction =
      NewAction("PastePlayerAction", QStringLiteral("&Paste Player"),
                QStringLiteral("Overwrite the selected player with the current copied player."),
                QKeySequence(Qt::CTRL | Qt::Key_V), II::iiPaste, player);

  SetUpdate(FSelectAllAction, [this] { return GlobalEditActionUpdate(); });
  SetUpdate(FEditPlayerAction, [this] { return EditPlayerActionUpdate(); });
  SetUpdate(FGlobalEditPlayerAction, [this] { return EditPlayerActionUpdate(); });
  SetExecute(FSelectAllAction, [this] { ActiveRosterForm()->SelectAllPlayers(); });
  SetExecute(FEditPlayerAction, [this] { ActiveRosterForm()->EditPlayers(); });
  SetExecute(FGlobalEditPlayerAction, [this] { ActiveRosterForm()->GlobalEditSelected(); });

  // What the clipboard holds is first asked once the window has been
  // painted (see showEvent), then whenever it changes.
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &MainWindow::ReadClipboard);
  SetUpdate(FCopyPlayerAction, [this] { return EditPlayerActionUpdate(); });
  SetUpdate(FPastePlayerAction, [this] { return FClipboardHoldsPlayers && EditPlayerActionUpdate(); });
  SetExecute(FCopyPlayerAction, [this] { ActiveRosterForm()->CopyPlayers(); });
  SetExecute(FPastePlayerAction, [this] { ActiveRosterForm()->PastePlayers(); });
}

void MainWindow::CreateTeamActions() {
  const QString team = QStringLiteral("Team");
  FDepthChartAction = NewAction("DepthChartAction", QStringLiteral("&Depth Chart..."),
                                QStringLiteral("Edit the active team's depth chart."), QKeySequence(Qt::CTRL | Qt::Key_D),
                                CommandImages::iiDepthChart, team);
  FExportTeamAction = NewAction("ExportTeamAction", QStringLiteral("&Export Team"),
                                QStringLiteral("Export the selected team to  file."), {}, -1, team);
  FImportTeamAction = NewAction("ImportTeamAction", QStringLiteral("&Import Team"),
                                QStringLiteral("Import a team from file, overwriting the selected team."), {}, -1, team);
  FImportPlayersOnlyAction =
      NewAction("ImportPlayersOnlyAction", QStringLiteral("Import Team (&Players Only)"), QString(), {}, -1, team);

  for (QAction* action : {FExportTeamAction, FImportTeamAction, FImportPlayersOnlyAction})
    SetUpdate(action, [this] { return ExportTeamActionUpdate(); });
  SetExecute(FExportTeamAction, [this] { ActiveRosterForm()->ExportTeam(); });
  SetExecute(FImportTeamAction, [this] { ActiveRosterForm()->ImportTeam(false); });
  SetExecute(FImportPlayersOnlyAction, [this] { ActiveRosterForm()->ImportTeam(true); });
}

void MainWindow::CreateToolsActions() {
  using II = CommandImages;
  const QString tools = QStringLiteral("Tools");
  FGlobalEditAction = NewAction("GlobalEditAction", QStringLiteral("&Global Editor"),
                                QStringLiteral("Globally edit player attributes."), {}, II::iiGlobalEditor, tools);
  FExportGridAction = NewAction("ExportGridAction", QStringLiteral("as"), QString(), {}, -1, tools);
  FOptionsAction = NewAction("OptionsAction", QStringLiteral("&Options..."), QString(), {}, II::iiOptions, tools);
  FSearchAction = NewAction("SearchAction", QStringLiteral("&Search for players..."),
                            QStringLiteral("Search for players based on criteria"), QKeySequence(Qt::CTRL | Qt::Key_F),
                            II::iiSearch, QStringLiteral("Search"));

  const struct {
    const char* Caption;
    const char* Hint;
  } exportItems[] = {
      {"as  &Text", "Export the current team's players into a semicolon delimited text file."},
      {"as &HTML", "Export the current team's players in an HTML file."},
      {"as &Excel", "Export the current team's players into an Excel file"},
      {"Excel &Workbook (.xlsx)", "Export the current team's players into an Excel workbook (.xlsx)."},
  };
  // A build without the workbook writer offers no .xlsx item.
  const int kinds = qvl::XlsxWriterAvailable() ? 4 : 3;
  for (int tag = 0; tag < kinds; ++tag) {
    auto* item = new QAction(QString::fromLatin1(exportItems[tag].Caption), this);
    item->setData(tag);
    item->setObjectName(QStringLiteral("ExportGridItem%1").arg(tag));
    item->setStatusTip(QString::fromLatin1(exportItems[tag].Hint));
    item->setToolTip(item->statusTip());
    item->setProperty("category", tools);
    connect(item, &QAction::triggered, this, [this, tag] {
      FExportGridKind = tag;
      FExportGridAction->trigger();
    });
    FExportGridItems.append(item);
  }

  SetUpdate(FGlobalEditAction, [this] { return GlobalEditActionUpdate(); });
  SetUpdate(FExportGridAction, [this] { return GlobalEditActionUpdate(); });
  FExportTableAction = NewAction("ExportTableAction", QStringLiteral("Export Table for &Editing..."),
                                 QStringLiteral("Export every player as a table to edit in a spreadsheet and import again."),
                                 {}, -1, tools);
  SetUpdate(FExportTableAction, [this] { return GlobalEditActionUpdate(); });
  SetExecute(FExportTableAction, [this] { ActiveRosterForm()->ExportTableForEditing(); });
  FImportTableAction = NewAction("ImportTableAction", QStringLiteral("Import Changes from &Table..."),
                                 QStringLiteral("Change players from a table edited in a spreadsheet, after a preview of every change."),
                                 {}, -1, tools);
  SetUpdate(FImportTableAction, [this] { return GlobalEditActionUpdate(); });
  SetExecute(FImportTableAction, [this] { ImportTableChanges(*ActiveRosterForm()); });
  FAttributeChartsAction = NewAction("AttributeChartsAction", QStringLiteral("Attribute &Charts..."),
                                     QStringLiteral("Chart an attribute per position over the players the grid shows."),
                                     {}, -1, tools);
  SetUpdate(FAttributeChartsAction, [this] { return GlobalEditActionUpdate(); });
  SetExecute(FAttributeChartsAction, [this] { ActiveRosterForm()->ShowAttributeCharts(); });
  SetExecute(FGlobalEditAction, [this] { ActiveRosterForm()->GlobalEdit(); });
  SetExecute(FExportGridAction,
             [this] { ActiveRosterForm()->ExportGrid(static_cast<GridExportKind>(ExportGridKind())); });
  SetExecute(FOptionsAction, [this] { ShowOptions(); });
  SetUpdate(FSearchAction, [this] { return ActiveRosterForm() != nullptr; });
  SetExecute(FSearchAction, [this] { ActiveRosterForm()->Grid()->ShowFindBar(); });
}

void MainWindow::CreateWindowActions() {
  using II = CommandImages;
  const QString window = QStringLiteral("Window");
  FCascadeAction = NewAction("WindowCascade1", QStringLiteral("&Cascade"), QStringLiteral("Cascade"), {}, II::iiCascade, window);
  FTileHorizontallyAction = NewAction("WindowTileHorizontal1", QStringLiteral("Tile &Horizontally"),
                                      QStringLiteral("Tile Horizontal"), {}, II::iiTileHorizontal, window);
  FTileVerticallyAction = NewAction("WindowTileVertical1", QStringLiteral("&Tile Vertically"),
                                    QStringLiteral("Tile Vertical"), {}, II::iiTileVertical, window);

  for (QAction* action : {FCascadeAction, FTileHorizontallyAction, FTileVerticallyAction})
    SetUpdate(action, [this] { return WindowActionUpdate(); });
  SetExecute(FCascadeAction, [this] { FMdiArea->cascadeSubWindows(); });
  SetExecute(FTileHorizontallyAction, [this] { TileSubWindows(true); });
  SetExecute(FTileVerticallyAction, [this] { TileSubWindows(false); });
}

void MainWindow::CreateHelpActions() {
  FHelpAboutAction = NewAction("HelpAboutAction", QStringLiteral("&About..."), QString(), {}, -1, QStringLiteral("Help"));
  FDonateAction = NewAction("DonateAction", QStringLiteral("Make a &Donation"), QStringLiteral("Make a Donation"), {}, -1,
                            QStringLiteral("Donate"));

  SetExecute(FHelpAboutAction, [this] { ShowAbout(); });
  SetExecute(FDonateAction, [this] {
    // The program creates the window at start; a main window run without
    // it (a test, an embedding) gets one of its own on first use.
    if (!FDonationWindow) FDonationWindow = new DonationWindow(this);
    FDonationWindow->ShowDonation();
  });
}

QMenu* MainWindow::AddMenu(const QString& title, const char* name, std::initializer_list<QAction*> actions) {
  QMenu* menu = menuBar()->addMenu(title);
  menu->setObjectName(QLatin1String(name));
  menu->menuAction()->setProperty("category", QStringLiteral("Menu"));
  connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateActions);
  // A null entry stands for a separator.
  for (QAction* action : actions) {
    if (action)
      menu->addAction(action);
    else
      menu->addSeparator();
  }
  return menu;
}

void MainWindow::CreateMenus() {
  menuBar()->setAccessibleName(QStringLiteral("Main Menu"));

  FFileMenu = AddMenu(QStringLiteral("&File"), "FileMenu", {FOpenAction, nullptr, FSaveAction, FSaveAsAction, FCloseAction, nullptr});
  for (QAction* action : {FPrintAction, FPrintPreviewAction, FExportPdfAction}) FFileMenu->addAction(action);
  // The recently-used entries go between these two separators.
  FFileMenu->addSeparator();
  FRecentSeparator = FFileMenu->addSeparator();
  FFileMenu->addAction(FExitAction);
  connect(FFileMenu, &QMenu::aboutToShow, this, &MainWindow::RebuildRecentFileItems);

  AddMenu(QStringLiteral("&Edit"), "EditMenu", {FUndoAction, FRedoAction});

  AddMenu(QStringLiteral("&Player"), "PlayerMenu",
          {FSelectAllAction, nullptr, FEditPlayerAction, FGlobalEditPlayerAction, nullptr, FCopyPlayerAction,
           FPastePlayerAction});
  AddMenu(QStringLiteral("&Team"), "TeamMenu",
          {FDepthChartAction, nullptr, FExportTeamAction, nullptr, FImportTeamAction, FImportPlayersOnlyAction});
  AddMenu(QStringLiteral("&Search"), "SearchMenu", {FSearchAction});

  QMenu* tools = AddMenu(QStringLiteral("T&ools"), "ToolsMenu", {FGlobalEditAction, FAttributeChartsAction, nullptr});
  QMenu* exportAs = tools->addMenu(QStringLiteral("Export &As..."));
  exportAs->setObjectName(QStringLiteral("ExportAsMenu"));
  exportAs->menuAction()->setProperty("category", QStringLiteral("Menu"));
  FImageIndex.insert(exportAs->menuAction(), CommandImages::iiExportAs);
  for (QAction* item : FExportGridItems) exportAs->addAction(item);
  tools->addAction(FExportTableAction);
  tools->addAction(FImportTableAction);
  tools->addSeparator();
  tools->addAction(FOptionsAction);

  FWindowMenu = AddMenu(QStringLiteral("&Window"), "WindowMenu",
                        {FCascadeAction, FTileHorizontallyAction, FTileVerticallyAction, nullptr});
  connect(FWindowMenu, &QMenu::aboutToShow, this, &MainWindow::RebuildOpenWindowItems);

  AddMenu(QStringLiteral("&Help"), "HelpMenu", {FHelpAboutAction});
  AddMenu(QStringLiteral("&Donate"), "DonateMenu", {FDonateAction});
}

void MainWindow::CreateToolBars() {
  auto addBar = [this](const QString& title, std::initializer_list<QAction*> actions) {
    QToolBar* bar = addToolBar(title);
    bar->setObjectName(title + QStringLiteral("Bar"));
    bar->setIconSize(QSize(CommandImages::ImageSize, CommandImages::ImageSize));
    for (QAction* action : actions) bar->addAction(action);
  };
  addBar(QStringLiteral("Standard"), {FOpenAction, FSaveAction, FPrintAction});
  addBar(QStringLiteral("Edit"), {FUndoAction, FRedoAction});
  addBar(QStringLiteral("Player"), {FEditPlayerAction, FGlobalEditPlayerAction, FCopyPlayerAction, FPastePlayerAction});
  addBar(QStringLiteral("Team"), {FDepthChartAction});
  addBar(QStringLiteral("Tools"), {FGlobalEditAction, FOptionsAction});
  addBar(QStringLiteral("Search"), {FSearchAction});
}

void MainWindow::AttachImages(const CommandImages& images) {
  FImages = &images;
  for (auto it = FImageIndex.constBegin(); it != FImageIndex.constEnd(); ++it) it.key()->setIcon(images.Image(it.value()));
}

// ---- state -----------------------------------------------------------------

QList<QMdiSubWindow*> MainWindow::RosterSubWindows() const { return RosterSubWindowsOf(FMdiArea); }

QList<RosterWindow*> MainWindow::RosterForms() const {
  QList<RosterWindow*> result;
  for (QMdiSubWindow* subWindow : RosterSubWindows()) result.append(RosterFormOf(subWindow));
  return result;
}

RosterWindow* MainWindow::ActiveRosterForm() const {
  // currentSubWindow rather than activeSubWindow: the latter is null while
  // another application (or a message box) has the focus.
  QMdiSubWindow* subWindow = FMdiArea->currentSubWindow();
  return subWindow && !subWindow->isHidden() ? RosterFormOf(subWindow) : nullptr;
}

QString MainWindow::StatusText() const { return statusBar()->currentMessage(); }

bool MainWindow::GlobalEditActionUpdate() const { return ActiveRosterForm() != nullptr; }

bool MainWindow::EditPlayerActionUpdate() const {
  const RosterWindow* form = ActiveRosterForm();
  return form && form->SelectedCount() > 0;
}

bool MainWindow::SaveActionUpdate() const {
  const RosterWindow* form = ActiveRosterForm();
  return form && form->Modified();
}

bool MainWindow::ExportTeamActionUpdate() const {
  const RosterWindow* form = ActiveRosterForm();
  return form && form->TeamShown();
}

bool MainWindow::WindowActionUpdate() const { return !RosterSubWindows().isEmpty(); }

void MainWindow::UpdateUndoTexts() {
  if (!FUndoAction || !FRedoAction) return;  // while the actions are being made
  const RosterWindow* form = ActiveRosterForm();
  const QUndoStack* stack = form ? form->UndoStack() : nullptr;
  const auto name = [](QAction* action, const QString& caption, const QString& step, const QString& hint) {
    action->setText(step.isEmpty() ? caption : caption + QLatin1Char(' ') + MenuText(step));
    QString tip = step.isEmpty() ? hint : QString(caption).remove(QLatin1Char('&')) + QLatin1Char(' ') + step;
    action->setToolTip(tip + QStringLiteral(" (") + action->shortcut().toString(QKeySequence::NativeText) +
                       QLatin1Char(')'));
  };
  name(FUndoAction, QStringLiteral("&Undo"), stack && stack->canUndo() ? stack->undoText() : QString(),
       FUndoAction->statusTip());
  name(FRedoAction, QStringLiteral("&Redo"), stack && stack->canRedo() ? stack->redoText() : QString(),
       FRedoAction->statusTip());
}

void MainWindow::UpdateActions() {
  // A maximised roster window's title joins this window's, its "*" mark
  // included. Closing a window that held changes clears this window's
  // flag, and the window that takes its place would not set it again
  // until activated anew.
  const QMdiSubWindow* current = FMdiArea->currentSubWindow();
  setWindowModified(current && current->isWindowModified());
  for (auto it = FUpdate.constBegin(); it != FUpdate.constEnd(); ++it) it.key()->setEnabled(MayRun(it.key()));
  UpdateUndoTexts();
  for (QAction* item : FExportGridItems) item->setEnabled(FExportGridAction->isEnabled());
}

void MainWindow::WatchRosterForm(QMdiSubWindow* subWindow) {
  RosterWindow* form = subWindow ? RosterFormOf(subWindow) : nullptr;
  if (!form) return;
  connect(form, &RosterWindow::stateChanged, this, &MainWindow::UpdateActions, Qt::UniqueConnection);
  // Once the window is gone the count of windows and the active window
  // have changed; the update runs after the deletion has finished.
  connect(subWindow, &QObject::destroyed, this, &MainWindow::UpdateActions,
          Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
}

// ---- opening files ---------------------------------------------------------

QMdiSubWindow* MainWindow::SubWindowOfFile(const QString& fileName) const {
  const std::string path = fileName.toStdString();
  for (QMdiSubWindow* subWindow : RosterSubWindows()) {
    const qvl::SaveFile* save = RosterFormOf(subWindow)->GameSave();
    if (save && qvl::SameFile(path, save->FileName)) return subWindow;
  }
  return nullptr;
}

bool MainWindow::OpenFile(const QString& fileName) {
  const QString path = QDir::toNativeSeparators(fileName);
  if (QMdiSubWindow* open = SubWindowOfFile(path)) {
    BringToFront();
    if (open->isMinimized()) open->showNormal();
    FMdiArea->setActiveSubWindow(open);
    util::Dialogs().ShowInformation(this, QStringLiteral("File \"%1\" is already open.").arg(path));
    return false;
  }
  statusBar()->showMessage(QStringLiteral("Opening ") + path);
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  RosterWindow* form = nullptr;
  try {
    form = OpenGameSaveForm(FMdiArea, path, &FOptions);
  } catch (...) {
    statusBar()->clearMessage();
    throw;
  }
  statusBar()->clearMessage();
  for (QMdiSubWindow* subWindow : FMdiArea->subWindowList())
    if (RosterFormOf(subWindow) == form) WatchRosterForm(subWindow);
  // The roster window's Edit Player(s) shows the picture the main window's
  // command shows.
  form->EditPlayerAction()->setIcon(FImages ? FImages->Image(CommandImages::iiEditPlayer) : QIcon());
  BackUpOpenedFile(*form);
  FOptions.AddRecentFile(path);
  FOptions.LastFolder = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
  UpdateActions();
  form->IsOpenElsewhere = [this, form](const QString& name) {
    QMdiSubWindow* other = SubWindowOfFile(name);
    return other && RosterFormOf(other) != form;
  };
  connect(form, &RosterWindow::fileRenamed, this, [this](const QString& name) {
    FOptions.AddRecentFile(name);
    FOptions.LastFolder = QDir::toNativeSeparators(QFileInfo(name).absolutePath());
  });
  form->Grid()->FocusFirstRow();
  return true;
}

void MainWindow::BackUpOpenedFile(RosterWindow& form) {
  qvl::SaveFile& save = *form.GameSave();
  const QString folder = FOptions.BackupFolderInUse();
  // A file with several names is written in place, after a copy of its old
  // contents has gone to the same folder.
  save.BackupFolder = folder.toStdString();
  if (!FOptions.AutoBackup) return;
  // The copy is made from the bytes just loaded, before the window can
  // change anything: the file is read once, and the copy is what was read.
  try {
    qvl::WriteBackupCopy(save.BackupFolder, save.FileName, save.LoadedBytes());
  } catch (...) {
    util::Dialogs().ShowError(
        this, QStringLiteral("No backup copy of \"%1\" could be made; the file is open all the same.\r\n")
                      .arg(QString::fromStdString(save.FileName)) +
                  util::CurrentExceptionMessage());
  }
}

void MainWindow::OpenFileList(const QStringList& fileNames) {
  OpeningGuard guard(FMdiArea);
  for (const QString& fileName : fileNames) OpenFile(fileName);
}

bool MainWindow::OpenFiles(const QStringList& fileNames) {
  return util::RunCommand(this, [this, &fileNames] { OpenFileList(fileNames); });
}

void MainWindow::DropFiles(const QStringList& fileNames) { OpenFiles(fileNames); }

bool MainWindow::ListenForOtherLaunches(const QString& serverName) {
  if (!FInstanceServer)
    FInstanceServer = new InstanceServer([this](const QStringList& fileNames) { FilesHandedOver(fileNames); }, this);
  return FInstanceServer->Listen(serverName);
}

void MainWindow::FilesHandedOver(const QStringList& fileNames) {
  BringToFront();
  OpenWhenNoDialogWaits(fileNames);
}

void MainWindow::OpenWhenNoDialogWaits(const QStringList& fileNames) {
  if (fileNames.isEmpty()) return;
  // A dialog waiting for the user may be editing players of an open
  // window; new windows and their messages wait until it has closed.
  if (QApplication::activeModalWidget()) {
    QTimer::singleShot(200, this, [this, fileNames] { OpenWhenNoDialogWaits(fileNames); });
    return;
  }
  OpenFiles(fileNames);
}

void MainWindow::BringToFront() {
  if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
  show();
  raise();
  activateWindow();
  // A dialog still waiting for the user stays in front of the window.
  if (QWidget* dialog = QApplication::activeModalWidget()) {
    dialog->raise();
    dialog->activateWindow();
  }
}

void MainWindow::ChooseAndOpenFiles(const QString& folder) {
  util::OpenFileRequest request;
  request.Title = QStringLiteral("Open Quorvale Game Save");
  request.Folder = folder;
  if (request.Folder.isEmpty() && QFileInfo(FOptions.LastFolder).isDir()) request.Folder = FOptions.LastFolder;
  // Not the folder the program happened to start in, which is the
  // program's own when started from a shortcut.
  if (request.Folder.isEmpty())
    request.Folder = QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  request.Filter = QStringLiteral(
      "Quorvale Season Files (*.FXG);;Quorvale Roster Files (*.ROS);;All Quorvale Files (*.FXG *.ROS)");
  request.SelectedFilter = 2;
  request.Multiple = true;
  const QStringList fileNames = util::Dialogs().GetOpenFileNames(this, request);
  if (fileNames.isEmpty()) return;
  OpenFileList(fileNames);
}

void MainWindow::RebuildRecentFileItems() {
  for (QAction* item : FRecentFileItems) {
    FFileMenu->removeAction(item);
    item->deleteLater();
  }
  FRecentFileItems.clear();
  for (int i = 0; i < FOptions.RecentFiles.size(); ++i) {
    const std::string shown = util::ShortenFileName(QDir::toNativeSeparators(FOptions.RecentFiles[i]).toStdString(), 30);
    auto* item = new QAction(MenuText(QString::fromStdString(shown)), FFileMenu);
    item->setStatusTip(FOptions.RecentFiles[i]);
    item->setProperty("category", QStringLiteral("File"));
    connect(item, &QAction::triggered, this, [this, i] { util::RunCommand(this, [this, i] { OpenRecentFile(i); }); });
    FFileMenu->insertAction(FRecentSeparator, item);
    FRecentFileItems.append(item);
  }
}

void MainWindow::OpenRecentFile(int index) {
  if (index < 0 || index >= FOptions.RecentFiles.size()) return;
  const QString path = FOptions.RecentFiles[index];
  if (QFileInfo(path).isFile()) {
    OpenFile(path);
    return;
  }
  FOptions.RecentFiles.removeAt(index);
  const QString question = QStringLiteral("Unable to locate \"%1\".\r\nDo you wish to locate it manually?").arg(path);
  if (util::Dialogs().Ask(this, question, false) != util::Answer::Yes) return;
  // The dialog starts where the file was, or in the nearest folder above
  // it that is still there.
  QString folder = QFileInfo(path).absolutePath();
  while (!QFileInfo(folder).isDir()) {
    const QString above = QFileInfo(folder).absolutePath();
    if (above == folder) break;
    folder = above;
  }
  ChooseAndOpenFiles(QFileInfo(folder).isDir() ? QDir::toNativeSeparators(folder) : QString());
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* mime = event->mimeData();
  if (!mime->hasUrls()) return;
  for (const QUrl& url : mime->urls()) {
    if (url.isLocalFile()) {
      event->acceptProposedAction();
      return;
    }
  }
}

void MainWindow::dropEvent(QDropEvent* event) {
  QStringList fileNames;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) fileNames.append(QDir::toNativeSeparators(url.toLocalFile()));
  if (fileNames.isEmpty()) return;
  event->acceptProposedAction();
  // The files open after the drop has finished, so that the program the
  // files came from is not kept waiting by an error box.
  QTimer::singleShot(0, this, [this, fileNames] { DropFiles(fileNames); });
}

// ---- windows ---------------------------------------------------------------

void MainWindow::RebuildOpenWindowItems() {
  for (QAction* item : FOpenWindowItems) {
    FWindowMenu->removeAction(item);
    item->deleteLater();
  }
  FOpenWindowItems.clear();
  const QList<QMdiSubWindow*> windows = RosterSubWindows();
  QMdiSubWindow* current = FMdiArea->currentSubWindow();
  for (int i = 0; i < windows.size(); ++i) {
    QPointer<QMdiSubWindow> subWindow = windows[i];
    const QString title = ShownTitle(RosterFormOf(subWindow));
    // Alt and a digit reach the first nine; a tenth "&1" would clash.
    const QString number = i < 9 ? QStringLiteral("&%1").arg(i + 1) : QString::number(i + 1);
    auto* item = new QAction(number + QLatin1Char(' ') + MenuText(title), FWindowMenu);
    item->setCheckable(true);
    item->setChecked(subWindow == current);
    item->setProperty("category", QStringLiteral("Window"));
    connect(item, &QAction::triggered, this, [this, subWindow] {
      if (subWindow) FMdiArea->setActiveSubWindow(subWindow);
    });
    FWindowMenu->addAction(item);
    FOpenWindowItems.append(item);
  }
}

// QMdiArea tiles in a grid of its own choosing; these arrangements follow
// the desktop's: "horizontally" lays the windows out as wide bands one
// above the other, "vertically" as tall columns side by side, in a grid of
// about the square root of their number when there are many.
void MainWindow::TileSubWindows(bool horizontal) {
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* subWindow : RosterSubWindows())
    if (!subWindow->isMinimized()) windows.append(subWindow);
  const int n = static_cast<int>(windows.size());
  if (n == 0) return;
  const QRect area = FMdiArea->viewport()->rect();
  const int groups = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(n))));
  int next = 0;
  for (int g = 0; g < groups; ++g) {
    // The later groups take the windows that do not divide evenly.
    const int inGroup = n / groups + (g >= groups - n % groups ? 1 : 0);
    for (int k = 0; k < inGroup; ++k) {
      QMdiSubWindow* subWindow = windows[next++];
      if (subWindow->isMaximized()) subWindow->showNormal();
      QRect cell;
      if (horizontal) {
        const int x0 = area.width() * g / groups, x1 = area.width() * (g + 1) / groups;
        const int y0 = area.height() * k / inGroup, y1 = area.height() * (k + 1) / inGroup;
        cell = QRect(x0, y0, x1 - x0, y1 - y0);
      } else {
        const int y0 = area.height() * g / groups, y1 = area.height() * (g + 1) / groups;
        const int x0 = area.width() * k / inGroup, x1 = area.width() * (k + 1) / inGroup;
        cell = QRect(x0, y0, x1 - x0, y1 - y0);
      }
      subWindow->setGeometry(cell);
    }
  }
}

void MainWindow::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) util::FitToScreen(this, util::ScreenPlacement::Kept);
  QMainWindow::showEvent(event);
  if (!FShownBefore) {
    FShownBefore = true;
    // Asking the window system what the clipboard holds waits for the
    // program that owns it and loads Qt's image format plugins: a
    // noticeable part of the start, and longer when that program is slow.
    // It is asked right after the window's first paint.
    if (QWindow* window = windowHandle())
      window->installEventFilter(this);
    else
      QTimer::singleShot(0, this, &MainWindow::ReadClipboard);
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The window paints while it handles its first exposure; what is queued
  // now runs after that.
  if (event->type() == QEvent::Expose && watched == windowHandle() && windowHandle()->isExposed()) {
    windowHandle()->removeEventFilter(this);
    QTimer::singleShot(0, this, &MainWindow::ReadClipboard);
  }
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ReadClipboard() {
  const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
  FClipboardHoldsPlayers = mime && mime->hasFormat(CopiedPlayersMimeType());
  UpdateActions();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // First every roster window is asked, without closing any: when one
  // refuses, all of them stay open, as they were before the user chose
  // Exit (apart from the answers given: saved or discarded changes).
  for (RosterWindow* form : RosterForms()) {
    QCloseEvent query;
    QCoreApplication::sendEvent(form, &query);
    if (!query.isAccepted()) {
      event->ignore();
      UpdateActions();
      return;
    }
  }
  // Now none holds changes, so none asks again.
  for (QMdiSubWindow* subWindow : RosterSubWindows()) {
    if (!subWindow->close()) {
      event->ignore();
      UpdateActions();
      return;
    }
  }
  event->accept();
}

// ---- dialogs ---------------------------------------------------------------

void MainWindow::ShowOptions() {
  OptionsDialog form(FOptions, this);
  form.Execute();
}

void MainWindow::ShowAbout() {
  AboutDialog about(this);
  about.SetVersionText(VersionNumberText(util::GetFileVersion(VersionFileName().toStdString())));
  about.SetRightsNotice(RightsNotice());
  about.exec();
}

}  // namespace qvlgui
