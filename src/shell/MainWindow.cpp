#include "shell/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <utility>

#include "data/Backups.h"
#include "data/FileIO.h"
#include "shell/RosterWindow.h"
#include "shell/AboutDialog.h"
#include "shell/CommandImages.h"
#include "shell/InstanceServer.h"
#include "shell/Options.h"
#include "shell/DonationWindow.h"
#include "shell/OptionsDialog.h"
#include "util/FilePaths.h"
#include "util/UserDialogs.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace qvlgui {

MainWindow* QuorvaleMainForm = nullptr;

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
  if (!QuorvaleMainForm) QuorvaleMainForm = this;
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
  setCentralWidget(FMdiArea);
  statusBar();

  CreateActions();
  CreateMenus();
  CreateToolBars();
  if (EditorImages) AttachImages(*EditorImages);

  connect(FMdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* subWindow) {
    WatchRosterForm(subWindow);
    UpdateActions();
  });
  FormCreate();
  UpdateActions();
}

MainWindow::~MainWindow() {
  if (QuorvaleMainForm == this) QuorvaleMainForm = nullptr;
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

QAction* MainWindow::NewAction(const QString& caption, const QString& hint, const QKeySequence& shortcut,
                                      int image, const QString& category) {
  auto* action = new QAction(caption, this);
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
  using II = CommandImages;
  const QKeySequence none;
  OpenAction = NewAction(QStringLiteral("&Open"), QStringLiteral("Open a new file"), QKeySequence(Qt::CTRL | Qt::Key_O),
                         II::iiOpen, QStringLiteral("File"));
  SaveAction = NewAction(QStringLiteral("&Save"), QStringLiteral("Save changes to the existing file"), none, II::iiSave,
                         QStringLiteral("File"));
  WindowClose1 = NewAction(QStringLiteral("C&lose"), QStringLiteral("Close"), none, -1, QStringLiteral("File"));
  ExitAction = NewAction(QStringLiteral("E&xit"), QStringLiteral("Exit the application"), none, II::iiExit,
                         QStringLiteral("File"));
  SelectAllAction =
      NewAction(QStringLiteral("Select All"), QString(), QKeySequence(Qt::CTRL | Qt::Key_A), -1, QStringLiteral("Player"));
  EditPlayerAction = NewAction(QStringLiteral("Edit Player(s)"), QStringLiteral("Edit the selected player."), none,
                               II::iiEditPlayer, QStringLiteral("Player"));
  GlobalEditPlayerAction =
      NewAction(QStringLiteral("Global Edit Player(s)"), QStringLiteral("Gobally edit the selected player(s) attributes."),
                none, II::iiGlobalEditPlayer, QStringLiteral("Player"));
  GlobalEditAction = NewAction(QStringLiteral("&Global Editor"), QStringLiteral("Gobally edit player attributes."), none,
                               II::iiGlobalEditor, QStringLiteral("Tools"));
  ExportGridAction = NewAction(QStringLiteral("as"), QString(), none, -1, QStringLiteral("Tools"));
  ExportTeamAction = NewAction(QStringLiteral("Export Team"), QStringLiteral("Export the selected team to  file."), none,
                               -1, QStringLiteral("Team"));
  ImportTeamAction =
      NewAction(QStringLiteral("Import Team"), QStringLiteral("Import a team from file, overwriting the selected team."),
                none, -1, QStringLiteral("Team"));
  ImportPlayersOnlyAction =
      NewAction(QStringLiteral("Import Team (Players Only)"), QString(), none, -1, QStringLiteral("Team"));
  OptionsAction = NewAction(QStringLiteral("Options..."), QString(), none, II::iiOptions, QStringLiteral("Tools"));
  HelpAboutAction = NewAction(QStringLiteral("About..."), QString(), none, -1, QStringLiteral("Help"));
  WindowCascade1 = NewAction(QStringLiteral("&Cascade"), QStringLiteral("Cascade"), none, II::iiCascade,
                             QStringLiteral("Window"));
  WindowTileHorizontal1 = NewAction(QStringLiteral("Tile &Horizontally"), QStringLiteral("Tile Horizontal"), none,
                                    II::iiTileHorizontal, QStringLiteral("Window"));
  WindowTileVertical1 = NewAction(QStringLiteral("&Tile Vertically"), QStringLiteral("Tile Vertical"), none,
                                  II::iiTileVertical, QStringLiteral("Window"));
  SearchAction = NewAction(QStringLiteral("Search for players..."), QStringLiteral("Search for players based on criteria"),
                           QKeySequence(Qt::CTRL | Qt::Key_F), II::iiSearch, QStringLiteral("Search"));
  PrintAction = NewAction(QStringLiteral("Print"), QStringLiteral("Print the current team's player attributes."), none,
                          II::iiPrint, QStringLiteral("File"));
  CopyPlayerAction = NewAction(QStringLiteral("Copy Player"), QStringLiteral("Copy the selected player."),
                               QKeySequence(Qt::CTRL | Qt::Key_C), II::iiCopy, QStringLiteral("Player"));
  PastePlayerAction =
      NewAction(QStringLiteral("Paste Player"), QStringLiteral("Overwrite the selected player with the current copied player."),
                QKeySequence(Qt::CTRL | Qt::Key_V), II::iiPaste, QStringLiteral("Player"));
  DepthChartAction = NewAction(QStringLiteral("Depth Chart..."), QStringLiteral("Edit the active team's depth chart."),
                               QKeySequence(Qt::CTRL | Qt::Key_D), II::iiDepthChart, QStringLiteral("Team"));
  DonateAction = NewAction(QStringLiteral("Make a &Donation"), QStringLiteral("Make a Donation"), none, -1,
                           QStringLiteral("Donate"));

  // Named as the program calls them, so they can be found by name.
  const std::pair<QAction*, const char*> names[] = {
      {OpenAction, "OpenAction"},
      {SaveAction, "SaveAction"},
      {WindowClose1, "WindowClose1"},
      {ExitAction, "ExitAction"},
      {SelectAllAction, "SelectAllAction"},
      {EditPlayerAction, "EditPlayerAction"},
      {GlobalEditPlayerAction, "GlobalEditPlayerAction"},
      {GlobalEditAction, "GlobalEditAction"},
      {ExportGridAction, "ExportGridAction"},
      {ExportTeamAction, "ExportTeamAction"},
      {ImportTeamAction, "ImportTeamAction"},
      {ImportPlayersOnlyAction, "ImportPlayersOnlyAction"},
      {OptionsAction, "OptionsAction"},
      {HelpAboutAction, "HelpAboutAction"},
      {WindowCascade1, "WindowCascade1"},
      {WindowTileHorizontal1, "WindowTileHorizontal1"},
      {WindowTileVertical1, "WindowTileVertical1"},
      {SearchAction, "SearchAction"},
      {PrintAction, "PrintAction"},
      {CopyPlayerAction, "CopyPlayerAction"},
      {PastePlayerAction, "PastePlayerAction"},
      {DepthChartAction, "DepthChartAction"},
      {DonateAction, "DonateAction"},
  };
  for (const auto& [action, name] : names) action->setObjectName(QLatin1String(name));

  const struct {
    const char* Caption;
    const char* Hint;
  } exportItems[] = {
      {"as  Text", "Export the current team's players into a semicolon delimited text file."},
      {"as HTML", "Export the current team's players in an HTML file."},
      {"as Excel", "Export the current team's players into an Excel file"},
  };
  for (int tag = 0; tag < 3; ++tag) {
    auto* item = new QAction(QString::fromLatin1(exportItems[tag].Caption), this);
    item->setData(tag);
    item->setObjectName(QStringLiteral("ExportGridItem%1").arg(tag));
    item->setStatusTip(QString::fromLatin1(exportItems[tag].Hint));
    item->setToolTip(item->statusTip());
    item->setProperty("category", QStringLiteral("Tools"));
    connect(item, &QAction::triggered, this, [this, tag] {
      FExportGridKind = tag;
      ExportGridAction->trigger();
    });
    ExportGridItems.append(item);
  }

  SetUpdate(SaveAction, [this] { return SaveActionUpdate(); });
  SetUpdate(WindowClose1, [this] { return ActiveRosterForm() != nullptr; });
  SetUpdate(SelectAllAction, [this] { return GlobalEditActionUpdate(); });
  SetUpdate(EditPlayerAction, [this] { return EditPlayerActionUpdate(); });
  SetUpdate(GlobalEditPlayerAction, [this] { return EditPlayerActionUpdate(); });
  SetUpdate(GlobalEditAction, [this] { return GlobalEditActionUpdate(); });
  SetUpdate(ExportGridAction, [this] { return GlobalEditActionUpdate(); });
  SetUpdate(ExportTeamAction, [this] { return ExportTeamActionUpdate(); });
  SetUpdate(ImportTeamAction, [this] { return ExportTeamActionUpdate(); });
  SetUpdate(ImportPlayersOnlyAction, [this] { return ExportTeamActionUpdate(); });
  for (QAction* window : {WindowCascade1, WindowTileHorizontal1, WindowTileVertical1})
    SetUpdate(window, [this] { return WindowActionUpdate(); });

  SetExecute(OpenAction, [this] { OpenActionExecute(); });
  SetExecute(SaveAction, [this] { ActiveRosterForm()->SaveGame(); });
  SetExecute(WindowClose1, [this] {
    if (QMdiSubWindow* subWindow = FMdiArea->currentSubWindow()) subWindow->close();
  });
  SetExecute(ExitAction, [this] { close(); });
  SetExecute(SelectAllAction, [this] { ActiveRosterForm()->SelectAllPlayers(); });
  SetExecute(ExportTeamAction, [this] { ActiveRosterForm()->ExportTeam(); });
  SetExecute(ImportTeamAction, [this] { ActiveRosterForm()->ImportTeam(false); });
  SetExecute(ImportPlayersOnlyAction, [this] { ActiveRosterForm()->ImportTeam(true); });
  SetExecute(OptionsAction, [this] { OptionsActionExecute(); });
  SetExecute(HelpAboutAction, [this] { HelpAboutActionExecute(); });
  SetExecute(WindowCascade1, [this] { FMdiArea->cascadeSubWindows(); });
  SetExecute(WindowTileHorizontal1, [this] { TileSubWindows(true); });
  SetExecute(WindowTileVertical1, [this] { TileSubWindows(false); });
  SetExecute(EditPlayerAction, [this] { ActiveRosterForm()->EditPlayers(); });
  SetExecute(GlobalEditPlayerAction, [this] { ActiveRosterForm()->GlobalEditSelected(); });
  SetExecute(GlobalEditAction, [this] { ActiveRosterForm()->GlobalEdit(); });
  SetExecute(ExportGridAction,
             [this] { ActiveRosterForm()->ExportGrid(static_cast<GridExportKind>(ExportGridKind())); });
  SetExecute(DonateAction, [this] {
    // The program creates the window at start; a main window run without
    // it (a test, an embedding) gets one of its own on first use.
    if (!DonateForm) DonateForm = new DonationWindow(this);
    DonateForm->ShowDonation();
  });
  // Search, Print, Copy Player, Paste Player and Depth Chart have no
  // operation.
}

void MainWindow::CreateMenus() {
  QMenuBar* bar = menuBar();
  bar->setAccessibleName(QStringLiteral("Main Menu"));

  FileItem = bar->addMenu(QStringLiteral("&File"));
  FileItem->addAction(OpenAction);
  FileItem->addSeparator();
  FileItem->addAction(SaveAction);
  FileItem->addAction(WindowClose1);
  FileItem->addSeparator();
  // The recently-used entries go between these two separators.
  FRecentSeparator = FileItem->addSeparator();
  FileItem->addAction(ExitAction);
  connect(FileItem, &QMenu::aboutToShow, this, &MainWindow::FileItemPopup);

  PlayerItem = bar->addMenu(QStringLiteral("Player"));
  PlayerItem->addAction(SelectAllAction);
  PlayerItem->addSeparator();
  PlayerItem->addAction(EditPlayerAction);
  PlayerItem->addAction(GlobalEditPlayerAction);
  PlayerItem->addSeparator();
  PlayerItem->addAction(CopyPlayerAction);
  PlayerItem->addAction(PastePlayerAction);

  TeamItem = bar->addMenu(QStringLiteral("Team"));
  TeamItem->addAction(DepthChartAction);
  TeamItem->addSeparator();
  TeamItem->addAction(ExportTeamAction);
  TeamItem->addSeparator();
  TeamItem->addAction(ImportTeamAction);
  TeamItem->addAction(ImportPlayersOnlyAction);

  SearchItem = bar->addMenu(QStringLiteral("Search"));
  SearchItem->addAction(SearchAction);

  ToolsItem = bar->addMenu(QStringLiteral("Tools"));
  ToolsItem->addAction(GlobalEditAction);
  ToolsItem->addSeparator();
  ExportAsItem = ToolsItem->addMenu(QStringLiteral("Export As..."));
  ExportAsItem->menuAction()->setProperty("category", QStringLiteral("Menu"));
  FImageIndex.insert(ExportAsItem->menuAction(), CommandImages::iiExportAs);
  for (QAction* item : ExportGridItems) ExportAsItem->addAction(item);
  ToolsItem->addSeparator();
  ToolsItem->addAction(OptionsAction);

  WindowItem = bar->addMenu(QStringLiteral("Window"));
  WindowItem->addAction(WindowCascade1);
  WindowItem->addAction(WindowTileHorizontal1);
  WindowItem->addAction(WindowTileVertical1);
  WindowItem->addSeparator();
  connect(WindowItem, &QMenu::aboutToShow, this, &MainWindow::WindowItemPopup);

  HelpItem = bar->addMenu(QStringLiteral("Help"));
  HelpItem->addAction(HelpAboutAction);

  DonateItem = bar->addMenu(QStringLiteral("Donate"));
  DonateItem->addAction(DonateAction);

  for (QMenu* menu : {FileItem, PlayerItem, TeamItem, SearchItem, ToolsItem, WindowItem, HelpItem, DonateItem}) {
    menu->menuAction()->setProperty("category", QStringLiteral("Menu"));
    connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateActions);
  }
}

void MainWindow::CreateToolBars() {
  auto addBar = [this](const QString& title, std::initializer_list<QAction*> actions) {
    QToolBar* bar = addToolBar(title);
    bar->setObjectName(title + QStringLiteral("Bar"));
    bar->setIconSize(QSize(CommandImages::ImageSize, CommandImages::ImageSize));
    for (QAction* action : actions) bar->addAction(action);
    return bar;
  };
  StandardBar = addBar(QStringLiteral("Standard"), {OpenAction, SaveAction});
  PlayerBar = addBar(QStringLiteral("Player"), {EditPlayerAction, GlobalEditPlayerAction, CopyPlayerAction, PastePlayerAction});
  TeamBar = addBar(QStringLiteral("Team"), {DepthChartAction});
  ToolsBar = addBar(QStringLiteral("Tools"), {GlobalEditAction, OptionsAction});
  SearchBar = addBar(QStringLiteral("Search"), {SearchAction});
}

void MainWindow::AttachImages(const CommandImages& images) {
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

void MainWindow::UpdateActions() {
  for (auto it = FUpdate.constBegin(); it != FUpdate.constEnd(); ++it) it.key()->setEnabled(MayRun(it.key()));
  for (QAction* item : ExportGridItems) item->setEnabled(ExportGridAction->isEnabled());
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
    form = OpenGameSaveForm(FMdiArea, path);
  } catch (...) {
    statusBar()->clearMessage();
    throw;
  }
  statusBar()->clearMessage();
  for (QMdiSubWindow* subWindow : FMdiArea->subWindowList())
    if (RosterFormOf(subWindow) == form) WatchRosterForm(subWindow);
  // The roster window's Edit Player(s) shows the picture the main window's
  // command shows.
  form->EditPlayerAction()->setIcon(HotImage(CommandImages::iiEditPlayer));
  BackUpOpenedFile(*form);
  FOptions.AddRecentFile(path);
  UpdateActions();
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

void MainWindow::OpenActionExecute() {
  util::OpenFileRequest request;
  request.Title = QStringLiteral("Open Quorvale Game Save");
  request.Filter = QStringLiteral(
      "Quorvale Season Files (*.FXG);;Quorvale Roster Files (*.ROS);;All Quorvale Files (*.FXG *.ROS)");
  request.SelectedFilter = 2;
  request.Multiple = true;
  const QStringList fileNames = util::Dialogs().GetOpenFileNames(this, request);
  if (fileNames.isEmpty()) return;
  OpenFileList(fileNames);
}

void MainWindow::FileItemPopup() {
  for (QAction* item : MRUItems) {
    FileItem->removeAction(item);
    item->deleteLater();
  }
  MRUItems.clear();
  for (int i = 0; i < FOptions.RecentFiles.size(); ++i) {
    const std::string shown = util::ShortenFileName(QDir::toNativeSeparators(FOptions.RecentFiles[i]).toStdString(), 30);
    auto* item = new QAction(MenuText(QString::fromStdString(shown)), FileItem);
    item->setStatusTip(FOptions.RecentFiles[i]);
    item->setProperty("category", QStringLiteral("File"));
    connect(item, &QAction::triggered, this, [this, i] { util::RunCommand(this, [this, i] { MRUItemsClick(i); }); });
    FileItem->insertAction(FRecentSeparator, item);
    MRUItems.append(item);
  }
}

void MainWindow::MRUItemsClick(int index) {
  if (index < 0 || index >= FOptions.RecentFiles.size()) return;
  const QString path = FOptions.RecentFiles[index];
  if (QFileInfo(path).isFile()) {
    OpenFile(path);
    return;
  }
  FOptions.RecentFiles.removeAt(index);
  const QString question = QStringLiteral("Unable to locate \"%1\".\r\nDo you wish to locate it manually?").arg(path);
  if (util::Dialogs().Ask(this, question, false) == util::Answer::Yes) OpenAction->trigger();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QMimeData* data = event->mimeData();
  if (!data->hasUrls()) return;
  for (const QUrl& url : data->urls()) {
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

void MainWindow::WindowItemPopup() {
  for (QAction* item : OpenWindowItems) {
    WindowItem->removeAction(item);
    item->deleteLater();
  }
  OpenWindowItems.clear();
  const QList<QMdiSubWindow*> windows = RosterSubWindows();
  QMdiSubWindow* current = FMdiArea->currentSubWindow();
  for (int i = 0; i < windows.size(); ++i) {
    QPointer<QMdiSubWindow> subWindow = windows[i];
    const QString title = ShownTitle(RosterFormOf(subWindow));
    auto* item = new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(MenuText(title)), WindowItem);
    item->setCheckable(true);
    item->setChecked(subWindow == current);
    item->setProperty("category", QStringLiteral("Window"));
    connect(item, &QAction::triggered, this, [this, subWindow] {
      if (subWindow) FMdiArea->setActiveSubWindow(subWindow);
    });
    WindowItem->addAction(item);
    OpenWindowItems.append(item);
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

void MainWindow::OptionsActionExecute() {
  OptionsDialog form(FOptions, this);
  form.Execute();
}

void MainWindow::HelpAboutActionExecute() {
  AboutDialog about(this);
  about.versionNumber->setText(VersionNumberText(util::GetFileVersion(VersionFileName().toStdString())));
  about.Copywrite->setText(RightsNotice());
  about.exec();
}

}  // namespace qvlgui
