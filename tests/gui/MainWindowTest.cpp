// The main window: caption and about box from the version, menus, tool bars
// and actions, enabling from the roster windows' state, opening files from
// the dialog, the recently-used list and drops, and closing.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTest>
#include <QToolBar>
#include <QLocalServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <filesystem>
#include <memory>

#include "shell/RosterWindow.h"
#include "shell/AboutDialog.h"
#include "shell/AttributeChartsWindow.h"
#include "shell/CommandImages.h"
#include "shell/InstanceServer.h"
#include "support/Launches.h"
#include "grid/PlayerGrid.h"
#include <QTreeView>
#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "support/DemoFiles.h"
#include "support/Mnemonics.h"
#include "data/PlayerTable.h"
#include "data/XlsxWriter.h"
#include "support/ModalDriver.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"
#include "util/FilePaths.h"
#include "util/VersionBlock.h"

// Parts that differ from each other, so a swapped part shows.
QVL_VERSION_BLOCK(2, 3, 4, 5)

using namespace qvlgui;
using qvl::test::HandOver;
using qvl::test::MessageKind;
using qvl::test::SaveFixture;
using qvl::test::ScriptedDialogs;
using qvl::test::TempDir;
using qvl::test::TestServerName;
using util::Answer;

namespace {

// Builds the full path of name inside the temporary folder and returns it as text. Tests use it
// both for files they go on to create and for paths that must not exist, such as gone.ROS; the
// name may hold subfolders, as in "season/week 2/gone/b.ROS".
QString PathIn(const TempDir& dir, const QString& name) {
  return QString::fromStdString((dir / name.toStdString()).string());
}

// A roster save with players, written into dir.
QString RosterFile(const TempDir& dir, const QString& name, int players = 3) {
  // Player i gets the first name "Ann" followed by its index and the last name Lee, so the default
  // of 3 gives Ann0, Ann1 and Ann2 under one last name.
  SaveFixture fixture(qvl::sfRoster);
  for (int i = 0; i < players; ++i) fixture.AddPlayer(i, "Ann" + std::to_string(i), "Lee");
  // The path handed back by Write is what the tests compare against the recently-used list and the
  // windows' file names, so it is returned unchanged apart from the conversion to text.
  return QString::fromStdString(fixture.Write(dir.Path(), name.toStdString()).string());
}

// A missing or unreadable file gives an empty array rather than stopping the test, so a comparison
// with the expected bytes is what fails.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The contents are plain words, so anything that reads save files has to turn the file down
// whatever its suffix; notes.ROS has a save file's suffix and still fails. The same helper puts a
// plain file where a folder is expected ("in the way") for the backup test.
QString TextFile(const TempDir& dir, const QString& name) {
  const QString path = PathIn(dir, name);
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("not a save file");
  return path;
}

// The items of a menu or tool bar as texts, "|" for a separator and the
// submenu's title for a submenu.
QStringList Items(const QWidget* bar) {
  QStringList texts;
  // Only the texts are taken, ampersands included, so the expected lists read "&File" and "Save
  // &As..." rather than the names the user sees.
  for (const QAction* action : bar->actions()) texts.append(action->isSeparator() ? QStringLiteral("|") : action->text());
  return texts;
}

// Everything shown so far, for failure messages.
QByteArray Shown(const ScriptedDialogs& dialogs) {
  // The record is joined with " | " into UTF-8 bytes so that QVERIFY2 can print it through
  // constData(); an empty record gives an empty message.
  QStringList texts;
  for (const auto& message : dialogs.Messages) texts.append(message.Text);
  return texts.join(QStringLiteral(" | ")).toUtf8();
}

// Opens and closes a menu, as the user's click would, so that it rebuilds.
void Pop(QMenu* menu) {
  // popup emits aboutToShow, which is when the menu fills itself; hiding it at once means no open
  // menu catches the keys or clicks of the next step.
  menu->popup(QPoint(0, 0));
  menu->hide();
}

// Deferred deletions of closed windows, and the updates queued after them.
void Settle() {
  // deleteLater requests are delivered explicitly because processEvents on its own does not run
  // them at this loop level. The updates that follow then run, so QPointer checks and
  // RosterForms() no longer see the closed windows.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QCoreApplication::processEvents();
}

// The pictures of the commands, painted once for the whole run as the
// program paints them once.
const CommandImages& Images() {
  // A function-local static is built on the first call and lives until the program ends, so every
  // Main and every expected icon share one set. cacheKey comparisons in the action tests can only
  // match when both sides come from this same object.
  static const CommandImages images;
  return images;
}

// Members are built in the order they are declared: Dir first, then Options with its file inside
// Dir, then Dialogs, then Form, which takes Options. Dialogs already exists while Form is built,
// which is how the version-lookup error from window creation is recorded. The members are
// destroyed in reverse, so the window goes before its options and the folder.
struct Main {
  TempDir Dir;
  // The options file lies inside the test's own temporary folder, so each test starts with no
  // recent files or last folder and leaves nothing behind for the next.
  qvlgui::Options Options{PathIn(Dir, QStringLiteral("QuorvaleOptions.ini"))};
  ScriptedDialogs Dialogs;
  MainWindow Form{Options};

  // Unless keepRecord, what the version lookup reported is forgotten: that
  // is the business of the tests that are about it. The program attaches
  // the images right after creating the window; so does this unless told
  // not to.
  explicit Main(bool keepRecord = false, bool attachImages = true) {
    // Backups go into the test's folder before any file is opened; the backup test counts the
    // files there, so a shared folder would mix copies from other tests.
    Options.BackupFolder = PathIn(Dir, QStringLiteral("Backups"));
    // picturesComeFromTheAttachedImages passes false so it can check the commands before and after
    // AttachImages.
    if (attachImages) Form.AttachImages(Images());
    Form.show();
    // A window that is never exposed only produces a warning; tests that depend on focus or
    // geometry then fail on their own checks.
    if (!QTest::qWaitForWindowExposed(&Form)) qWarning("main window not exposed");
    // Cleared after show, so messages the window gives while starting do not count against tests
    // that expect an empty record.
    if (!keepRecord) Dialogs.ClearRecord();
  }
  // Each lookup searches all descendants by object name and gives null when nothing matches; most
  // tests dereference the result at once, so a renamed action shows up as a crash in the test that
  // uses it.
  QAction* Action(const char* name) const { return Form.findChild<QAction*>(QLatin1String(name)); }
  QMenu* Menu(const char* name) const { return Form.menuBar()->findChild<QMenu*>(QLatin1String(name)); }
  QToolBar* Bar(const char* name) const { return Form.findChild<QToolBar*>(QLatin1String(name)); }
};

}  // namespace

// Qt Test runs each private slot as a test, with a _data slot feeding rows to the slot of the same
// name; initTestCase runs once before all of them and cleanup after each one.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanup();

  void captionAndAboutShowTheVersion();
  void unreadableVersionIsReportedAndShowsNoAboutBox();
  void menusAndToolBarsInOrder();
  void actionsCarryTheirTexts_data();
  void actionsCarryTheirTexts();
  void picturesComeFromTheAttachedImages();
  void withoutRosterWindowOnlyGeneralCommandsAreEnabled();
  void recentEntriesAreRebuiltEachTimeTheFileMenuOpens();
  void missingRecentFileIsDroppedAndOffersTheOpenDialog_data();
  void missingRecentFileIsDroppedAndOffersTheOpenDialog();
  void recentEntryOutsideTheListDoesNothing();
  void openDialogStartsInTheFolderOfTheLastFileOpened();
  void openDialogAsksForSaveFiles();
  void openFailureStopsTheBatchAndLeavesTheListAlone();

  // With real roster windows.
  void openFileMovesItToTheFrontIgnoringCase();
  void everyWayOfOpeningRefusesAFileAlreadyOpen_data();
  void everyWayOfOpeningRefusesAFileAlreadyOpen();
  void openedFilesAreBackedUpBeforeAnythingIsWritten();
  void aSecondLaunchHandsItsFilesToTheRunningEditor();
  void handedOverFilesWaitForAnOpenDialog();
  void commandsFollowTheActiveRosterWindow();
  void anOpenedRosterTakesTheKeyboardAndCtrlSSaves();
  void recentEntryAlreadyOpenIsNotOpenedAgain();
  void selectAllShortcutSelectsEveryPlayer();
  void exportAsItemsExportTheActiveWindowInTheirKind();
  void exitAsksEveryWindowAndMayBeRefused();
  void closingAModifiedWindowLeavesTheOthersMark();
  void saveAsEditsTheNewFileFromThenOn();
  void droppedFilesOpenInOrderUntilOneFails();
  void windowMenuListsAndActivatesRosterWindows();
  void tilingArrangesTheWindows();

  // The hand-over itself, without a window.
  void withoutAnAnsweringEditorALaunchStartsNormally();
  void aSocketLeftByACrashedEditorIsReplaced();
};

void MainWindowTest::initTestCase() {
  // Should a test forget to choose a backup folder, the copies still never
  // land beside the test programs.
  static QTemporaryDir backups;
  // The variable is set on this process, so it reaches only the editor code running inside the
  // test program.
  qputenv("QVL_BACKUP_FOLDER", backups.path().toUtf8());
}

void MainWindowTest::cleanup() {
  // unreadableVersionIsReportedAndShowsNoAboutBox points the version lookup at a plain file;
  // resetting it here keeps later windows from reporting that error and losing the version from
  // their caption.
  MainWindow::SetVersionFileName(QString());
  // A busy cursor left over after opening or exporting would show up here, in whichever test left
  // it.
  QVERIFY(!QApplication::overrideCursor());
}

void MainWindowTest::captionAndAboutShowTheVersion() {
#ifdef _WIN32
  QSKIP("test programs carry no version resource on Windows");
#endif
  // keepRecord keeps startup messages so that an error from the version lookup fails this test.
  // The block above holds 2, 3, 4, 5: the caption shows only the first two parts, "2.3", and the
  // about box shows all four as "2.3 (Build 4.5)".
  Main m(true);
  QVERIFY2(m.Dialogs.Messages.isEmpty(), Shown(m.Dialogs).constData());
  QCOMPARE(m.Form.windowTitle(), QStringLiteral("QVL Editor 2.3"));

  QString version, rights;
  // The about box runs modally, so its labels are read and OK is clicked from the callback;
  // without the click, trigger would not return.
  qvl::test::OnNextModal([&](QDialog* dialog) {
    auto* about = qobject_cast<AboutDialog*>(dialog);
    QVERIFY(about);
    version = about->findChild<QLabel*>(QStringLiteral("VersionNumber"))->text();
    rights = about->findChild<QLabel*>(QStringLiteral("RightsNotice"))->text();
    about->findChild<QPushButton*>(QStringLiteral("OKButton"))->click();
  });
  m.Action("HelpAboutAction")->trigger();
  QCOMPARE(version, QStringLiteral("2.3 (Build 4.5)"));
  QVERIFY(!rights.isEmpty());
}

void MainWindowTest::unreadableVersionIsReportedAndShowsNoAboutBox() {
  TempDir dir;
  // A file with no version information, given a program's name, takes the place of the running
  // program for the lookup.
  const QString noVersion = TextFile(dir, QStringLiteral("plain.exe"));
  MainWindow::SetVersionFileName(noVersion);
  // keepRecord is needed because the error to be checked is given while the window is created.
  Main m(true);
  const QString message = QStringLiteral("Can't get file version information for ") + noVersion;
  QCOMPARE(m.Dialogs.Errors(), QStringList{message});
  QCOMPARE(m.Form.windowTitle(), QStringLiteral("QVL Editor"));
  // An about box would wait for a click; the command returns at once.
  m.Action("HelpAboutAction")->trigger();
  // The about command repeats the same error, so the record holds the message twice: once from
  // startup and once from the command.
  QCOMPARE(m.Dialogs.Errors(), QStringList({message, message}));
  QVERIFY(!QApplication::activeModalWidget());
}

void MainWindowTest::menusAndToolBarsInOrder() {
  Main m;
  const QStringList menus = Items(m.Form.menuBar());
  QCOMPARE(menus, QStringList({"&File", "&Edit", "&Player", "&Team", "&Search", "T&ools", "&Window", "&Help", "&Donate"}));
  // The list is set after the window is built; the pop makes the File menu rebuild, and the single
  // entry appears between its own separators.
  m.Options.RecentFiles = {QStringLiteral("/a/one.ROS")};
  Pop(m.Menu("FileMenu"));
  QCOMPARE(Items(m.Menu("FileMenu")), QStringList({"&Open", "|", "&Save", "Save &As...", "C&lose", "|", "&Print...", "Print Pre&view...",
                                                   "Export as P&DF...", "|", "/a/one.ROS", "|", "E&xit"}));
  QCOMPARE(Items(m.Menu("EditMenu")), QStringList({"&Undo", "&Redo"}));
  QCOMPARE(Items(m.Menu("PlayerMenu")),
           QStringList({"Select &All", "|", "&Edit Player(s)", "&Global Edit Player(s)", "|", "&Copy Player", "&Paste Player"}));
  QCOMPARE(Items(m.Menu("TeamMenu")),
           QStringList({"&Depth Chart...", "|", "&Export Team", "|", "&Import Team", "Import Team (&Players Only)"}));
  QCOMPARE(Items(m.Menu("SearchMenu")), QStringList({"&Search for players..."}));
  QCOMPARE(Items(m.Menu("ToolsMenu")),
           QStringList({"&Global Editor", "Attribute &Charts...", "|", "Export &As...", "Export Table for &Editing...",
                        "Import Changes from &Table...", "|", "&Options..."}));
  // The two spaces in "as  &Text" match the action's caption exactly.
  QStringList exportKinds = {"as  &Text", "as &HTML", "as &Excel"};
  // The workbook item exists only when the .xlsx writer is available, so the expected list follows
  // the same test.
  if (qvl::XlsxWriterAvailable()) exportKinds << "Excel &Workbook (.xlsx)";
  QCOMPARE(Items(m.Menu("ExportAsMenu")), exportKinds);
  // The Export As submenu has a picture on its own menu action, not only on its items.
  QVERIFY(!m.Menu("ExportAsMenu")->menuAction()->icon().isNull());
  QCOMPARE(Items(m.Menu("WindowMenu")), QStringList({"&Cascade", "Tile &Horizontally", "&Tile Vertically", "|"}));
  QCOMPARE(Items(m.Menu("HelpMenu")), QStringList({"&About..."}));
  QCOMPARE(Items(m.Menu("DonateMenu")), QStringList({"Make a &Donation"}));
  // Alt and a letter reach one menu, and one entry of each menu.
  QCOMPARE(qvl::test::MnemonicClashes(qvl::test::Mnemonics(m.Form.menuBar()->actions())), QString());
  // This check covers every QMenu under the menu bar, submenus such as Export As included.
  for (const QMenu* menu : m.Form.menuBar()->findChildren<QMenu*>())
    QCOMPARE(qvl::test::MnemonicClashes(qvl::test::Mnemonics(menu->actions())), QString());

  QCOMPARE(Items(m.Bar("StandardBar")), QStringList({"&Open", "&Save", "&Print..."}));
  QCOMPARE(Items(m.Bar("EditBar")), QStringList({"&Undo", "&Redo"}));
  QCOMPARE(Items(m.Bar("PlayerBar")), QStringList({"&Edit Player(s)", "&Global Edit Player(s)", "&Copy Player", "&Paste Player"}));
  QCOMPARE(Items(m.Bar("TeamBar")), QStringList({"&Depth Chart..."}));
  QCOMPARE(Items(m.Bar("ToolsBar")), QStringList({"&Global Editor", "&Options..."}));
  QCOMPARE(Items(m.Bar("SearchBar")), QStringList({"&Search for players..."}));
  const QStringList titles = {m.Bar("StandardBar")->windowTitle(), m.Bar("EditBar")->windowTitle(),
                              m.Bar("PlayerBar")->windowTitle(),
                              m.Bar("TeamBar")->windowTitle(), m.Bar("ToolsBar")->windowTitle(),
                              m.Bar("SearchBar")->windowTitle()};
  QCOMPARE(titles, QStringList({"Standard", "Edit", "Player", "Team", "Tools", "Search"}));
  // All on one row, left to right in that order.
  for (QToolBar* bar : {m.Bar("EditBar"), m.Bar("PlayerBar"), m.Bar("TeamBar"), m.Bar("ToolsBar"), m.Bar("SearchBar")}) {
    QCOMPARE(m.Form.toolBarArea(bar), Qt::TopToolBarArea);
    QVERIFY(!m.Form.toolBarBreak(bar));
  }
  // Areas and breaks alone do not fix the order, so positions are compared for the pairs that
  // matter.
  QVERIFY(m.Bar("StandardBar")->x() < m.Bar("EditBar")->x());
  QVERIFY(m.Bar("EditBar")->x() < m.Bar("PlayerBar")->x());
  QVERIFY(m.Bar("ToolsBar")->x() < m.Bar("SearchBar")->x());
}

void MainWindowTest::actionsCarryTheirTexts_data() {
  // Each row names an action by its object name together with its caption, status tip, portable
  // shortcut text and picture index; an index of -1 means no picture.
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<QString>("shortcut");
  QTest::addColumn<int>("image");
  // The row's tag is the action's object name, so a failure names the action.
  auto row = [](const char* name, const char* caption, const char* hint, const char* shortcut, int image) {
    QTest::newRow(name) << name << caption << hint << shortcut << image;
  };
  row("OpenAction", "&Open", "Open a new file", "Ctrl+O", 4);
  row("SaveAction", "&Save", "Save changes to the existing file", "Ctrl+S", 5);
  row("WindowClose1", "C&lose", "Close", "", -1);
  row("ExitAction", "E&xit", "Exit the application", "", -1);
  row("SelectAllAction", "Select &All", "", "Ctrl+A", -1);
  row("EditPlayerAction", "&Edit Player(s)", "Edit the selected player.", "", 6);
  row("GlobalEditPlayerAction", "&Global Edit Player(s)", "Globally edit the attributes of the selected player(s).", "", 19);
  row("GlobalEditAction", "&Global Editor", "Globally edit player attributes.", "", 16);
  row("ExportTeamAction", "&Export Team", "Export the selected team to  file.", "", -1);
  row("ImportTeamAction", "&Import Team", "Import a team from file, overwriting the selected team.", "", -1);
  row("ImportPlayersOnlyAction", "Import Team (&Players Only)", "", "", -1);
  row("OptionsAction", "&Options...", "", "", 14);
  row("HelpAboutAction", "&About...", "", "", -1);
  row("WindowCascade1", "&Cascade", "Cascade", "", 11);
  row("WindowTileHorizontal1", "Tile &Horizontally", "Tile Horizontal", "", 12);
  row("WindowTileVertical1", "&Tile Vertically", "Tile Vertical", "", 13);
  row("SearchAction", "&Search for players...", "Search for players based on criteria", "Ctrl+F", 15);
  row("PrintAction", "&Print...", "Print the current team's player attributes.", "Ctrl+P", 7);
  row("PrintPreviewAction", "Print Pre&view...", "Show the printed pages of the players as the grid shows them.", "", -1);
  row("ExportPdfAction", "Export as P&DF...", "Print the players as the grid shows them into a PDF file.", "", -1);
  row("UndoAction", "&Undo", "Undo the last change to players", "Ctrl+Z", 8);
  row("RedoAction", "&Redo", "Redo the last change undone", "Ctrl+Y", 9);
  row("CopyPlayerAction", "&Copy Player", "Copy the selected player.", "Ctrl+C", 1);
  row("PastePlayerAction", "&Paste Player", "Overwrite the selected player with the current copied player.", "Ctrl+V", 2);
  row("DepthChartAction", "&Depth Chart...", "Edit the active team's depth chart.", "Ctrl+D", 26);
  row("DonateAction", "Make a &Donation", "Make a Donation", "", -1);
  row("ExportGridItem0", "as  &Text", "Export the current team's players into a semicolon delimited text file.", "", -1);
  row("ExportGridItem1", "as &HTML", "Export the current team's players in an HTML file.", "", -1);
  row("ExportGridItem2", "as &Excel", "Export the current team's players into an Excel file", "", -1);
  // Added only where the .xlsx writer exists, matching the Export As menu.
  if (qvl::XlsxWriterAvailable())
    row("ExportGridItem3", "Excel &Workbook (.xlsx)", "Export the current team's players into an Excel workbook (.xlsx).", "",
        -1);
  row("ExportTableAction", "Export Table for &Editing...",
      "Export every player as a table to edit in a spreadsheet and import again.", "", -1);
  row("ImportTableAction", "Import Changes from &Table...",
      "Change players from a table edited in a spreadsheet, after a preview of every change.", "", -1);
  row("AttributeChartsAction", "Attribute &Charts...",
      "Chart an attribute per position over the players the grid shows.", "", -1);
}

void MainWindowTest::actionsCarryTheirTexts() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, hint);
  QFETCH(QString, shortcut);
  QFETCH(int, image);
  Main m;
  // qPrintable turns the fetched name back into the char pointer that the Main helper looks up.
  const QAction* action = m.Action(qPrintable(name));
  QVERIFY(action);
  QCOMPARE(action->text(), caption);
  QCOMPARE(action->statusTip(), hint);
  // PortableText gives the same spelling on every platform, "Ctrl+O" for example, so the table
  // holds a single form.
  QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
  // The tool tip is the hint with the native shortcut in brackets, for example "Open a new file
  // (Ctrl+O)" where the native text is Ctrl+O; with no shortcut it is the hint alone. Actions
  // without a hint have no tool tip checked.
  if (!hint.isEmpty())
    QCOMPARE(action->toolTip(), shortcut.isEmpty() ? hint : hint + " (" + action->shortcut().toString(QKeySequence::NativeText) + ")");
  // With no picture the icon must be null; otherwise it must be the very image from the shared
  // set, compared by cacheKey.
  if (image < 0)
    QVERIFY(action->icon().isNull());
  else
    QCOMPARE(action->icon().cacheKey(), Images().Image(image).cacheKey());
  // Each Export As item carries its number as data; ExportGridItem2, for instance, must hold 2.
  // The export test shows that this number picks the kind of file.
  if (name.startsWith("ExportGridItem")) QCOMPARE(action->data().toInt(), name.right(1).toInt());
}

void MainWindowTest::picturesComeFromTheAttachedImages() {
  // Neither keepRecord nor images: the window starts without pictures.
  Main m(false, false);
  QVERIFY(m.Action("OpenAction")->icon().isNull());
  QVERIFY(m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("before.ROS"))));
  // A roster window opened before AttachImages has no picture on its own Edit Player(s) command;
  // only windows opened afterwards are checked for one.
  QVERIFY(m.Form.ActiveRosterForm()->EditPlayerAction()->icon().isNull());

  m.Form.AttachImages(Images());
  QCOMPARE(m.Action("OpenAction")->icon().cacheKey(), Images().Image(CommandImages::iiOpen).cacheKey());
  QVERIFY(m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("after.ROS"))));
  QCOMPARE(m.Form.ActiveRosterForm()->EditPlayerAction()->icon().cacheKey(),
           Images().Image(CommandImages::iiEditPlayer).cacheKey());
}

void MainWindowTest::withoutRosterWindowOnlyGeneralCommandsAreEnabled() {
  Main m;
  const QStringList enabled = {"OpenAction", "ExitAction", "OptionsAction", "HelpAboutAction", "DonateAction"};
  // Every named action of the window is checked, so a command added later must either join the
  // enabled list or start out disabled; actions without an object name are skipped.
  for (const QAction* action : m.Form.findChildren<QAction*>()) {
    if (action->objectName().isEmpty()) continue;
    QVERIFY2(action->isEnabled() == enabled.contains(action->objectName()), qPrintable(action->objectName()));
  }
  // A command that cannot be chosen cannot be set off by its shortcut.
  QTest::keyClick(&m.Form, Qt::Key_A, Qt::ControlModifier);
  // Ctrl+A with Select All disabled must bring up no dialog at all.
  QVERIFY2(m.Dialogs.Messages.isEmpty(), Shown(m.Dialogs).constData());
}

void MainWindowTest::recentEntriesAreRebuiltEachTimeTheFileMenuOpens() {
  Main m;
  const QString longPath = QStringLiteral("/home/someone/Games/Saves/Rosters/league.ROS");
  m.Options.RecentFiles = {longPath, QStringLiteral("/s/b&c.FXG")};
  // Popping twice checks that a rebuild replaces the entries instead of adding to them: two files
  // give two items, not four.
  Pop(m.Menu("FileMenu"));
  Pop(m.Menu("FileMenu"));
  QCOMPARE(m.Form.RecentFileItems().size(), 2);
  // The entry is the native path shortened to at most 30 characters by util::ShortenFileName, and
  // its end keeps the file's name.
  QCOMPARE(m.Form.RecentFileItems()[0]->text(),
           QString::fromStdString(util::ShortenFileName(QDir::toNativeSeparators(longPath).toStdString(), 30)));
  QVERIFY(m.Form.RecentFileItems()[0]->text().size() <= 30);
  QVERIFY(m.Form.RecentFileItems()[0]->text().endsWith(QStringLiteral("league.ROS")));
  // An ampersand in a name is shown, not taken as a mnemonic.
  QCOMPARE(m.Form.RecentFileItems()[1]->text(), QStringLiteral("/s/b&&c.FXG"));
  // After the list shrinks, the next pop shows only one entry. The File menu then holds its 11
  // fixed items and separators, plus that entry and one separator after it: 13 in all.
  m.Options.RecentFiles.removeFirst();
  Pop(m.Menu("FileMenu"));
  QCOMPARE(m.Form.RecentFileItems().size(), 1);
  QCOMPARE(Items(m.Menu("FileMenu")).size(), 13);
}

void MainWindowTest::missingRecentFileIsDroppedAndOffersTheOpenDialog_data() {
  QTest::addColumn<bool>("locate");
  // The row's tag is the answer given to "locate it manually?".
  QTest::newRow("Yes") << true;
  QTest::newRow("No") << false;
}

void MainWindowTest::missingRecentFileIsDroppedAndOffersTheOpenDialog() {
  QFETCH(bool, locate);
  Main m;
  // The path lies in the test's folder but the file is never created, so it is missing while the
  // folder exists.
  const QString missing = PathIn(m.Dir, QStringLiteral("gone.ROS"));
  m.Options.RecentFiles = {QStringLiteral("/x/first.ROS"), missing, QStringLiteral("/x/third.ROS")};
  Pop(m.Menu("FileMenu"));
  // One answer is queued for the single question the missing entry raises.
  m.Dialogs.QueueAnswer(locate ? Answer::Yes : Answer::No);
  // The missing file is the middle entry, so the entries around it show whether only that one was
  // taken out.
  m.Form.RecentFileItems()[1]->trigger();
  QCOMPARE(m.Dialogs.Texts(MessageKind::Question),
           QStringList{QStringLiteral("Unable to locate \"%1\".\r\nDo you wish to locate it manually?").arg(missing)});
  // The entry leaves the list with either answer.
  QCOMPARE(m.Options.RecentFiles, QStringList({"/x/first.ROS", "/x/third.ROS"}));
  // Only Yes opens the file dialog. No file is queued for it, so no roster window opens in either
  // case.
  QCOMPARE(m.Dialogs.OpenRequests.size(), locate ? 1 : 0);
  // The dialog starts where the file was.
  if (locate) QCOMPARE(m.Dialogs.OpenRequests.first().Folder, QDir::toNativeSeparators(QString::fromStdString(m.Dir.Path().string())));
  QVERIFY(m.Form.RosterForms().isEmpty());
}

void MainWindowTest::openDialogStartsInTheFolderOfTheLastFileOpened() {
  Main m;
  // The first run starts in the user's documents, not wherever the
  // program was started from.
  m.Action("OpenAction")->trigger();
  // Before anything has been opened, the start folder is the platform's documents folder in native
  // form.
  QCOMPARE(m.Dialogs.OpenRequests.last().Folder,
           QDir::toNativeSeparators(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)));

  // The space in "week 1" checks that a folder with a space in its name comes through whole.
  QVERIFY(QDir(QString::fromStdString(m.Dir.Path().string())).mkpath(QStringLiteral("season/week 1")));
  const QString file = RosterFile(m.Dir, QStringLiteral("season/week 1/a.ROS"));
  QVERIFY(m.Form.OpenFile(file));
  const QString folder = QDir::toNativeSeparators(QFileInfo(file).absolutePath());
  m.Action("OpenAction")->trigger();
  QCOMPARE(m.Dialogs.OpenRequests.last().Folder, folder);
  // The next run starts there too.
  m.Options.Write();
  QCOMPARE(qvlgui::Options(m.Options.FileName()).LastFolder, folder);

  // A recent file whose folder has gone too: the nearest folder above it
  // that is still there.
  m.Options.RecentFiles = {PathIn(m.Dir, QStringLiteral("season/week 2/gone/b.ROS"))};
  // Yes answers the "locate it manually?" question. Neither "season/week 2/gone" nor "season/week
  // 2" exists, so the search climbs to "season", the nearest folder that does.
  m.Dialogs.QueueAnswer(Answer::Yes);
  // Called directly, without the menu, with the index of the only entry.
  m.Form.OpenRecentFile(0);
  QCOMPARE(m.Dialogs.OpenRequests.last().Folder, QDir::toNativeSeparators(PathIn(m.Dir, QStringLiteral("season"))));
}

void MainWindowTest::recentEntryOutsideTheListDoesNothing() {
  Main m;
  m.Options.RecentFiles = {QStringLiteral("/x/gone.ROS")};
  // With one entry, only index 0 is inside the list; 1 and -1 fall outside it and must neither
  // remove the entry nor raise a dialog.
  m.Form.OpenRecentFile(1);
  m.Form.OpenRecentFile(-1);
  QCOMPARE(m.Options.RecentFiles.size(), 1);
  QVERIFY2(m.Dialogs.Messages.isEmpty(), Shown(m.Dialogs).constData());
}

void MainWindowTest::openDialogAsksForSaveFiles() {
  Main m;
  m.Action("OpenAction")->trigger();
  QCOMPARE(m.Dialogs.OpenRequests.size(), 1);
  const util::OpenFileRequest& request = m.Dialogs.OpenRequests.first();
  QCOMPARE(request.Title, QStringLiteral("Open Quorvale Game Save"));
  QCOMPARE(request.Filter, QStringLiteral("Quorvale Season Files (*.FXG);;Quorvale Roster Files (*.ROS);;"
                                          "All Quorvale Files (*.FXG *.ROS)"));
  QCOMPARE(request.SelectedFilter, 2);
  // Several files may be picked at once, which the batch tests rely on when they queue two or
  // more.
  QVERIFY(request.Multiple);
  QVERIFY2(m.Dialogs.Messages.isEmpty(), Shown(m.Dialogs).constData());
}

void MainWindowTest::openFailureStopsTheBatchAndLeavesTheListAlone() {
  Main m;
  const QString bad = TextFile(m.Dir, QStringLiteral("notes.ROS"));
  const QString good = RosterFile(m.Dir, QStringLiteral("good.ROS"));
  m.Options.RecentFiles = {QStringLiteral("/x/kept.ROS")};
  // The plain file comes first, so whether the good file opens shows whether the failure ends the
  // batch.
  m.Dialogs.QueueOpenFiles({bad, good});
  m.Action("OpenAction")->trigger();
  // The fixed text says nothing of the file: its name goes on a line above.
  QCOMPARE(m.Dialogs.Errors(), QStringList{bad + QStringLiteral("\r\nUnsupported File Type!")});
  QVERIFY(m.Form.RosterForms().isEmpty());
  // Nothing from a failed batch reaches the recently-used list, and the entry already there stays.
  QCOMPARE(m.Options.RecentFiles, QStringList{"/x/kept.ROS"});
  // A stopped batch must leave no status text, MDI updates switched on and no override cursor: the
  // same state as before the batch began.
  QVERIFY(m.Form.StatusText().isEmpty());
  QVERIFY(m.Form.MdiArea()->updatesEnabled());
  QVERIFY(!QApplication::overrideCursor());
}

void MainWindowTest::openFileMovesItToTheFrontIgnoringCase() {
  Main m;
  // The file is written in lower case, while the list holds the upper-case spelling of the same
  // path.
  const QString file = RosterFile(m.Dir, QStringLiteral("league.ros"));
  const QString upper = PathIn(m.Dir, QStringLiteral("LEAGUE.ROS"));
  m.Options.RecentFiles = {QStringLiteral("/x/a.ROS"), upper, QStringLiteral("/x/b.ROS")};
  m.Form.OpenFile(file);
  // {a, LEAGUE.ROS, b} becomes {league.ros, a, b}: the entry that differs only in case is taken
  // out, and the opened path, in the spelling given to OpenFile, goes to the front.
  QCOMPARE(m.Options.RecentFiles, QStringList({file, "/x/a.ROS", "/x/b.ROS"}));
  QCOMPARE(m.Form.RosterForms().size(), 1);
  QVERIFY(m.Form.StatusText().isEmpty());
  QVERIFY2(m.Dialogs.Messages.isEmpty(), Shown(m.Dialogs).constData());
}

void MainWindowTest::everyWayOfOpeningRefusesAFileAlreadyOpen_data() {
  QTest::addColumn<QString>("way");
  QTest::addColumn<QString>("name");
  // Each row pairs a way of opening with a spelling of the already-open a.ROS: the same name, a
  // symbolic link, a path through sub/.., or a hard link.
  QTest::newRow("Open dialog, same name") << "dialog" << "same";
  QTest::newRow("dropped, symbolic link") << "drop" << "symlink";
  QTest::newRow("command line, sub/..") << "command line" << "dotted";
  QTest::newRow("recently-used list, hard link") << "recent" << "hardlink";
  QTest::newRow("second launch, same name") << "launch" << "same";
}

void MainWindowTest::everyWayOfOpeningRefusesAFileAlreadyOpen() {
  QFETCH(QString, way);
  QFETCH(QString, name);
  Main m;
  const QString file = RosterFile(m.Dir, QStringLiteral("a.ROS"));
  const QString other = RosterFile(m.Dir, QStringLiteral("b.ROS"));
  // Two windows are opened, so the refused file's window is not the active one and the test can
  // see it brought forward.
  m.Form.OpenFile(file);
  RosterWindow* first = m.Form.ActiveRosterForm();
  m.Form.OpenFile(other);
  QVERIFY(m.Form.ActiveRosterForm() != first);
  QString again = file;
  // QFile::link makes a symbolic link named link.ROS that points at a.ROS.
  if (name == "symlink") QVERIFY(QFile::link(file, again = PathIn(m.Dir, QStringLiteral("link.ROS"))));
  if (name == "hardlink")
    std::filesystem::create_hard_link(file.toStdString(), (again = PathIn(m.Dir, QStringLiteral("hard.ROS"))).toStdString());
  if (name == "dotted") {
    // sub must exist for "sub/../a.ROS" to name a real file.
    QVERIFY(QDir(QString::fromStdString(m.Dir.Path().string())).mkdir(QStringLiteral("sub")));
    again = PathIn(m.Dir, QStringLiteral("sub/../a.ROS"));
  }
  const QString server = TestServerName();
  // The window listens for other launches only when asked, and the "launch" row needs it to.
  QVERIFY(m.Form.ListenForOtherLaunches(server));
  // The other spelling goes last in the list, so the "recent" row opens it at index size - 1. The
  // copy of the list taken next proves that a refusal leaves the list unchanged.
  m.Options.RecentFiles.append(again);
  const QStringList recent = m.Options.RecentFiles;

  if (way == "dialog") {
    m.Dialogs.QueueOpenFiles({again});
    m.Action("OpenAction")->trigger();
  } else if (way == "drop") {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(again)});
    const QPoint at = m.Form.MdiArea()->geometry().center();
    // As in a real drag, the enter event comes before the drop.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m.Form, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&m.Form, &drop);
  } else if (way == "command line") {
    m.Form.OpenFiles({again});
  } else if (way == "recent") {
    m.Form.OpenRecentFile(static_cast<int>(recent.size()) - 1);
  } else {
    // HandOver plays a second launch that passes its files through the local server.
    QVERIFY(HandOver(server, {again}));
  }
  // The message quotes the path as it was given, not the path the open window uses.
  const QStringList expected{QStringLiteral("File \"%1\" is already open.").arg(again)};
  // A hand-over arrives through the socket after HandOver returns, so the message is awaited
  // rather than checked at once.
  QTRY_COMPARE(m.Dialogs.Texts(MessageKind::Information), expected);
  // The refusal is the only message: no error and no question come with it.
  QCOMPARE(m.Dialogs.Messages.size(), 1);
  QCOMPARE(m.Form.RosterForms().size(), 2);
  // Its window comes to the front instead.
  QCOMPARE(m.Form.ActiveRosterForm(), first);
  QCOMPARE(m.Options.RecentFiles, recent);
}

void MainWindowTest::openedFilesAreBackedUpBeforeAnythingIsWritten() {
  Main m;
  const QString file = RosterFile(m.Dir, QStringLiteral("league.ROS"));
  // The bytes are taken before opening, so a backup can be compared with the file as it was first
  // written.
  const QByteArray original = qvl::test::FileBytes(file);
  QVERIFY(m.Form.OpenFile(file));
  RosterWindow* roster = m.Form.ActiveRosterForm();
  // A save of a file with several names copies its old contents there too.
  QCOMPARE(QString::fromStdString(roster->GameSave()->BackupFolder), m.Options.BackupFolder);
  // Editing a player and marking the window modified gives Save something to write.
  roster->GameSave()->Players.Items(0)->Jersey = 55;
  roster->SetModified(true);
  m.Action("SaveAction")->trigger();
  QVERIFY(!roster->Modified());

  const QDir backups(m.Options.BackupFolder);
  const QStringList copies = backups.entryList(QDir::Files);
  // Exactly one copy after the open and the save, so the save does not add a second one.
  QCOMPARE(copies.size(), 1);
  // The copy's name starts with the file's base name and keeps the .ROS suffix, with something in
  // between.
  QVERIFY2(copies[0].startsWith(QStringLiteral("league.")) && copies[0].endsWith(QStringLiteral(".ROS")),
           qPrintable(copies[0]));
  QCOMPARE(qvl::test::FileBytes(backups.filePath(copies[0])), original);

  // Switched off: no copy.
  m.Options.AutoBackup = false;
  // With AutoBackup off, opening another file leaves the folder at one copy.
  QVERIFY(m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("quiet.ROS"))));
  QCOMPARE(backups.entryList(QDir::Files).size(), 1);

  // A copy that cannot be made is reported once, naming the file, and the
  // file opens all the same.
  m.Options.AutoBackup = true;
  // A backup folder below a plain file cannot be created, so making the copy fails.
  m.Options.BackupFolder = TextFile(m.Dir, QStringLiteral("in the way")) + QStringLiteral("/Backups");
  const QString third = RosterFile(m.Dir, QStringLiteral("third.ROS"));
  QVERIFY(m.Form.OpenFile(third));
  QCOMPARE(m.Dialogs.Errors().size(), 1);
  QVERIFY2(m.Dialogs.Errors().first().contains(QStringLiteral("\"%1\"").arg(third)), Shown(m.Dialogs).constData());
  // All three files are open, and the last one is at the front of the recently-used list, as after
  // a clean open.
  QCOMPARE(m.Form.RosterForms().size(), 3);
  QCOMPARE(m.Options.RecentFiles.first(), third);
}

void MainWindowTest::aSecondLaunchHandsItsFilesToTheRunningEditor() {
  Main m;
  const QString server = TestServerName();
  QVERIFY(m.Form.ListenForOtherLaunches(server));
  const QString a = RosterFile(m.Dir, QStringLiteral("a.ROS"));
  // The second name holds non-ASCII letters, so the hand-over must keep them intact.
  const QString b = RosterFile(m.Dir, QStringLiteral("b \u00e9t\u00e9.ROS"));
  QVERIFY(HandOver(server, {a, b}));
  // Files arrive through the socket, so the count is awaited.
  QTRY_COMPARE(m.Form.RosterForms().size(), 2);
  // Each opened file moves to the front, so b, opened last, leads: {b, a}.
  QCOMPARE(m.Options.RecentFiles, QStringList({b, a}));
  // A launch without files only brings the editor to the front.
  m.Form.showMinimized();
  QVERIFY(HandOver(server, {}));
  // Bringing the window up happens after the hand-over is received, so it is awaited.
  QTRY_VERIFY(!m.Form.isMinimized());
  QCOMPARE(m.Form.RosterForms().size(), 2);
  QVERIFY2(m.Dialogs.Messages.isEmpty(), Shown(m.Dialogs).constData());
}

void MainWindowTest::handedOverFilesWaitForAnOpenDialog() {
  Main m;
  const QString server = TestServerName();
  QVERIFY(m.Form.ListenForOtherLaunches(server));
  const QString file = RosterFile(m.Dir, QStringLiteral("a.ROS"));
  // The dialog is a child of the main window; while it runs, the main window must hold off on
  // handed-over files.
  QDialog dialog(&m.Form);
  // -1 shows that the callback never ran, as opposed to a count of 0.
  int whileOpen = -1;
  // A zero timer fires inside the dialog's own event loop, so the hand-over, the 500 ms wait and
  // the count all happen while the dialog is open.
  QTimer::singleShot(0, &dialog, [&] {
    QVERIFY(HandOver(server, {file}));
    QTest::qWait(500);
    whileOpen = static_cast<int>(m.Form.RosterForms().size());
    // Accepting the dialog ends exec, which then returns to the test.
    dialog.accept();
  });
  dialog.exec();
  QCOMPARE(whileOpen, 0);
  // The file opens only after the dialog has closed, so it is awaited.
  QTRY_COMPARE(m.Form.RosterForms().size(), 1);
}

void MainWindowTest::anOpenedRosterTakesTheKeyboardAndCtrlSSaves() {
  Main m;
  m.Form.show();
  QVERIFY(QTest::qWaitForWindowExposed(&m.Form));
  m.Form.activateWindow();
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("a.ROS")));
  RosterWindow* roster = m.Form.ActiveRosterForm();
  QVERIFY(roster);
  // The grid's frozen view is the widget that must get focus once a roster opens.
  QTreeView* rows = roster->Grid()->FrozenView();
  // Focus moves after events are processed, so it is awaited.
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(rows));
  QCOMPARE(rows->currentIndex().row(), 0);

  roster->SetModified(true);
  // The key goes to the grid's view, not to the main window, so the Save shortcut must work from
  // inside a roster window.
  QTest::keyClick(rows, Qt::Key_S, Qt::ControlModifier);
  // Saving clears the modified flag, which is awaited after the key press.
  QTRY_VERIFY(!roster->Modified());
  QCOMPARE(m.Dialogs.Texts(MessageKind::Message),
           QStringList{QStringLiteral("Save Complete. File still needs to\r\nbe re-signed in order to work in game.")});
}

void MainWindowTest::commandsFollowTheActiveRosterWindow() {
  Main m;
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("a.ROS")));
  RosterWindow* roster = m.Form.ActiveRosterForm();
  QVERIFY(roster);
  // With a roster open, the window, search, print and chart commands are on, along with the
  // general ones.
  for (const char* name : {"WindowClose1", "SelectAllAction", "WindowCascade1", "WindowTileHorizontal1",
                           "WindowTileVertical1", "OpenAction", "OptionsAction", "HelpAboutAction", "ExitAction",
                           "SearchAction", "AttributeChartsAction"})
    QVERIFY2(m.Action(name)->isEnabled(), name);
  // All players are shown, so the team commands stay off; Save waits for a
  // change.
  for (const char* name : {"SaveAction", "ExportTeamAction", "ImportTeamAction", "ImportPlayersOnlyAction",
                           "CopyPlayerAction", "PastePlayerAction", "DepthChartAction"})
    QVERIFY2(!m.Action(name)->isEnabled(), name);
  // Printing, print preview and PDF export are on as soon as a roster is open.
  for (const char* name : {"PrintAction", "PrintPreviewAction", "ExportPdfAction"}) QVERIFY2(m.Action(name)->isEnabled(), name);

  roster->SetModified(true);
  // Save is enabled only by the modified flag.
  QVERIFY(m.Action("SaveAction")->isEnabled());
  m.Action("SaveAction")->trigger();
  QCOMPARE(m.Dialogs.Texts(MessageKind::Message),
           QStringList{QStringLiteral("Save Complete. File still needs to\r\nbe re-signed in order to work in game.")});
  QVERIFY(!roster->Modified());
  // After a save the flag is cleared and Save turns off again.
  QVERIFY(!m.Action("SaveAction")->isEnabled());

  // The charts window goes with its roster window.
  m.Action("AttributeChartsAction")->trigger();
  // A QPointer becomes null when the charts window is deleted, so its end can be checked without a
  // dangling pointer.
  const QPointer<QWidget> charts = roster->AttributeCharts();
  QVERIFY(charts && charts->isVisible());
  m.Action("WindowClose1")->trigger();
  // Closing leaves deleteLater requests that Settle runs, so the checks that follow see the
  // windows gone.
  Settle();
  QVERIFY(!charts);
  QVERIFY(m.Form.RosterForms().isEmpty());
  // With no roster left, the commands tied to one turn off again.
  QVERIFY(!m.Action("WindowClose1")->isEnabled());
  QVERIFY(!m.Action("SelectAllAction")->isEnabled());
  QVERIFY(!m.Action("WindowCascade1")->isEnabled());
}

void MainWindowTest::recentEntryAlreadyOpenIsNotOpenedAgain() {
  Main m;
  const QString file = RosterFile(m.Dir, QStringLiteral("a.ROS"));
  const QString other = RosterFile(m.Dir, QStringLiteral("b.ROS"));
  m.Form.OpenFile(file);
  m.Form.OpenFile(other);
  // Each open moves its file to the front, so b, opened second, leads: {other, file}.
  QCOMPARE(m.Options.RecentFiles, QStringList({other, file}));
  Pop(m.Menu("FileMenu"));
  // Index 1 is a.ROS, which is still open in the first window.
  m.Form.RecentFileItems()[1]->trigger();
  QCOMPARE(m.Dialogs.Texts(MessageKind::Information),
           QStringList{QStringLiteral("File \"%1\" is already open.").arg(file)});
  QCOMPARE(m.Form.RosterForms().size(), 2);
  // A refused entry stays where it was.
  QCOMPARE(m.Options.RecentFiles, QStringList({other, file}));

  // Once closed, the same entry opens it and moves it to the front.
  m.Form.MdiArea()->subWindowList().first()->close();
  Settle();
  // Index 1 is still a.ROS, now closed, so it opens and moves to the front: {file, other}.
  m.Form.OpenRecentFile(1);
  QCOMPARE(m.Form.RosterForms().size(), 2);
  QCOMPARE(m.Options.RecentFiles, QStringList({file, other}));
}

void MainWindowTest::selectAllShortcutSelectsEveryPlayer() {
  Main m;
  // Four players, so the count after Select All has a known value.
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("a.ROS"), 4));
  RosterWindow* roster = m.Form.ActiveRosterForm();
  QCOMPARE(roster->SelectedCount(), 0);
  QVERIFY(!m.Action("EditPlayerAction")->isEnabled());
  // Shortcuts act only in the active window, so the window is made active before the key is sent.
  QApplication::setActiveWindow(&m.Form);
  // The key goes to the focus widget when there is one, else to the main window.
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &m.Form, Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(roster->SelectedCount(), 4);
  QCOMPARE(m.Dialogs.Messages.size(), 0);
  // The editing commands follow the selection; the roster window's own
  // Edit Player(s) shows the main window's picture.
  QVERIFY(m.Action("EditPlayerAction")->isEnabled());
  QVERIFY(m.Action("GlobalEditPlayerAction")->isEnabled());
  QVERIFY(m.Action("GlobalEditAction")->isEnabled());
  QVERIFY(!roster->EditPlayerAction()->icon().isNull());
  // The returned flag is checked after the trigger to prove that a modal dialog did appear.
  auto ran = qvl::test::OnNextModal([](QDialog* dialog) {
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Quorvale Global Editor"));
    dialog->reject();
  });
  m.Action("GlobalEditPlayerAction")->trigger();
  QVERIFY(*ran);
  // Rejecting the global editor leaves the roster unchanged.
  QVERIFY(!roster->Modified());
}

void MainWindowTest::exportAsItemsExportTheActiveWindowInTheirKind() {
  Main m;
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("a.ROS"), 4));
  QStringList suffixes = {"txt", "html", "xls"};
  if (qvl::XlsxWriterAvailable()) suffixes << "xlsx";
  // The item numbers follow the kinds in order: 0 text (.txt), 1 HTML, 2 Excel (.xls), and 3 the
  // .xlsx workbook when the writer exists.
  for (int tag = 0; tag < suffixes.size(); ++tag) {
    QAction* item = m.Action(qPrintable(QStringLiteral("ExportGridItem%1").arg(tag)));
    QVERIFY(item->isEnabled());
    const QString target = PathIn(m.Dir, QStringLiteral("grid"));
    // The name is queued without a suffix; each kind adds its own, so tag 1 writes grid.html.
    m.Dialogs.QueueSaveFile(target);
    item->trigger();
    QVERIFY2(QFileInfo(target + "." + suffixes[tag]).size() > 0, qPrintable(suffixes[tag]));
    // The save dialog first proposes the roster's own name with the kind's suffix; for tag 1 that
    // is a.html.
    QCOMPARE(m.Dialogs.SaveRequests.last().FileName, PathIn(m.Dir, QStringLiteral("a.") + suffixes[tag]));
  }
  // One "Export complete" message for each kind exported.
  QCOMPARE(m.Dialogs.Texts(MessageKind::Message), QStringList(suffixes.size(), QStringLiteral("Export complete")));

  // The table for a spreadsheet holds the window's unsaved edits.
  RosterWindow* roster = m.Form.RosterForms().first();
  // The change is made without saving, so only the window's copy holds 77.
  roster->GameSave()->Players.Items(1)->Jersey = 77;
  const QString table = PathIn(m.Dir, QStringLiteral("table"));
  m.Dialogs.QueueSaveFile(table);
  m.Action("ExportTableAction")->trigger();
  // As with the Export As items, the table's dialog proposes the roster's name with .csv.
  QCOMPARE(m.Dialogs.SaveRequests.last().FileName, PathIn(m.Dir, QStringLiteral("a.csv")));
  const QByteArray csv = ReadFile(table + QStringLiteral(".csv"));
  const std::vector<const qvl::Player*> players(roster->GameSave()->Players.begin(), roster->GameSave()->Players.end());
  // The file must match, byte for byte, the text PlayerTableCsv makes from the window's current
  // players.
  QCOMPARE(csv.toStdString(), qvl::PlayerTableCsv(players));
  QVERIFY(csv.contains(",77,"));
}

void MainWindowTest::exitAsksEveryWindowAndMayBeRefused() {
  Main m;
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("a.ROS")));
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("b.ROS")));
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("c.ROS")));
  const QList<RosterWindow*> rosters = m.Form.RosterForms();
  // The first and third windows are modified and the second is not, so only two questions should
  // come.
  rosters[0]->SetModified(true);
  rosters[2]->SetModified(true);

  // No for the first, Cancel for the third: nothing closes, and the
  // program goes on.
  m.Dialogs.QueueAnswer(Answer::No);
  m.Dialogs.QueueAnswer(Answer::Cancel);
  m.Action("ExitAction")->trigger();
  Settle();
  QVERIFY(m.Form.isVisible());
  QCOMPARE(m.Dialogs.Texts(MessageKind::Question).size(), 2);
  QCOMPARE(m.Form.RosterForms(), rosters);
  // The first window's changes were given up by No, so its flag is cleared even though it stays
  // open.
  QVERIFY(!rosters[0]->Modified());
  QVERIFY(rosters[2]->Modified());

  // Only the window that still holds changes asks again.
  m.Dialogs.ClearRecord();
  m.Dialogs.QueueAnswer(Answer::No);
  // Closing the main window goes the same way as the Exit command; only the third window still
  // asks, and No lets everything close.
  m.Form.close();
  Settle();
  QVERIFY(!m.Form.isVisible());
  QVERIFY(m.Form.RosterForms().isEmpty());
  QCOMPARE(m.Dialogs.Texts(MessageKind::Question).size(), 1);
  QCOMPARE(m.Dialogs.UnexpectedQuestions, 0);
}

void MainWindowTest::saveAsEditsTheNewFileFromThenOn() {
  Main m;
  const QString first = RosterFile(m.Dir, QStringLiteral("a.ROS"));
  const QString other = RosterFile(m.Dir, QStringLiteral("b.ROS"));
  QVERIFY(m.Form.OpenFile(first));
  QVERIFY(m.Form.OpenFile(other));
  RosterWindow* b = m.Form.RosterForms().last();
  // Save As is bound to Ctrl+Shift+S.
  QCOMPARE(m.Action("SaveAsAction")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));

  // Onto a file another window has open: refused, nothing written.
  const QByteArray aBytes = ReadFile(first);
  b->GameSave()->Players.Items(0)->Jersey = 61;
  b->SetModified(true);
  m.Dialogs.QueueSaveFile(first);
  m.Action("SaveAsAction")->trigger();
  // The path in the error is in native form.
  QCOMPARE(m.Dialogs.Errors(), QStringList{QStringLiteral("File \"%1\" is open in another window; it cannot be replaced.")
                                               .arg(QDir::toNativeSeparators(first))});
  QCOMPARE(ReadFile(first), aBytes);
  // A refused Save As leaves the window modified, so its changes are not lost.
  QVERIFY(b->Modified());

  const QString copy = PathIn(m.Dir, QStringLiteral("c.ROS"));
  m.Dialogs.ClearRecord();
  m.Dialogs.QueueSaveFile(copy);
  m.Action("SaveAsAction")->trigger();
  QVERIFY2(m.Dialogs.Errors().isEmpty(), Shown(m.Dialogs).constData());
  // The dialog first proposes the window's current file.
  QCOMPARE(m.Dialogs.SaveRequests.last().FileName, QDir::toNativeSeparators(other));
  QCOMPARE(m.Options.RecentFiles.first(), QDir::toNativeSeparators(copy));
  // After Save As the window counts as saved, so Save turns off.
  QVERIFY(!m.Action("SaveAction")->isEnabled());
  // The new file is the one open now; the old one can be opened again.
  m.Dialogs.ClearRecord();
  // c.ROS is now the file open in b's window, so opening it is refused, while b.ROS, no longer
  // held by any window, opens again.
  QVERIFY(!m.Form.OpenFile(copy));
  QVERIFY(m.Form.OpenFile(other));
  // The edit went into c.ROS, not into b.ROS.
  QCOMPARE(qvl::SaveFile(copy.toStdString()).Players.Items(0)->Jersey, 61);
  QVERIFY(qvl::SaveFile(other.toStdString()).Players.Items(0)->Jersey != 61);
}

void MainWindowTest::closingAModifiedWindowLeavesTheOthersMark() {
  Main m;
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("a.ROS")));
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("b.ROS")));
  // Both windows are marked modified before one of them is closed.
  for (RosterWindow* form : m.Form.RosterForms()) form->SetModified(true);
  // Both maximised: the active window's title joins the main window's,
  // and so does its mark.
  QVERIFY(m.Form.MdiArea()->currentSubWindow()->isMaximized());
  // No discards b's changes, so b closes without a save.
  m.Dialogs.QueueAnswer(Answer::No);
  m.Action("WindowClose1")->trigger();
  Settle();
  QCOMPARE(m.Form.RosterForms().size(), 1);
  // "[*]" is where Qt shows the modified mark in a title. The remaining window's title carries it,
  // and the main window is still marked because a.ROS keeps its changes.
  QVERIFY2(m.Form.windowTitle().contains(QStringLiteral("a.ROS[*]")), qPrintable(m.Form.windowTitle()));
  QVERIFY(m.Form.isWindowModified());
  QVERIFY(m.Form.RosterForms().first()->isWindowModified());
}

void MainWindowTest::droppedFilesOpenInOrderUntilOneFails() {
  Main m;
  const QString first = RosterFile(m.Dir, QStringLiteral("first.ROS"));
  // The middle file is plain text, so the drop has one failure between two good files.
  const QString bad = TextFile(m.Dir, QStringLiteral("second.txt"));
  const QString third = RosterFile(m.Dir, QStringLiteral("third.ROS"));
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(first), QUrl::fromLocalFile(bad), QUrl::fromLocalFile(third)});
  const QPoint at = m.Form.MdiArea()->geometry().center();
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m.Form, &enter);
  // The window must accept the drag's enter event, or no drop would follow.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&m.Form, &drop);
  // The dropped files may be opened after the drop event returns, so the error is awaited.
  QTRY_COMPARE(m.Dialogs.Errors().size(), 1);
  QCOMPARE(m.Dialogs.Errors().first(), bad + QStringLiteral("\r\nUnsupported File Type!"));
  // The third file never opens: the failure of the second ends the run.
  QCOMPARE(m.Form.RosterForms().size(), 1);
  QCOMPARE(QString::fromStdString(m.Form.RosterForms().first()->GameSave()->FileName), first);
  // Only the file that opened reaches the recently-used list.
  QCOMPARE(m.Options.RecentFiles, QStringList{first});
  QVERIFY(m.Form.MdiArea()->updatesEnabled());
}

void MainWindowTest::windowMenuListsAndActivatesRosterWindows() {
  Main m;
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("a.ROS")));
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("b.ROS")));
  Pop(m.Menu("WindowMenu"));
  QCOMPARE(m.Form.OpenWindowItems().size(), 2);
  // Entries are numbered from 1, with the number as their mnemonic, and show the file's name
  // without its folder.
  QCOMPARE(m.Form.OpenWindowItems()[0]->text(), QStringLiteral("&1 a.ROS"));
  QCOMPARE(m.Form.OpenWindowItems()[1]->text(), QStringLiteral("&2 b.ROS"));
  m.Form.RosterForms().first()->SetModified(true);
  Pop(m.Menu("WindowMenu"));
  // A modified window's entry ends in "*"; a pop is needed to see it, since entries are rebuilt
  // only when the menu opens.
  QCOMPARE(m.Form.OpenWindowItems()[0]->text(), QStringLiteral("&1 a.ROS*"));
  QVERIFY(!m.Form.OpenWindowItems()[0]->isChecked());
  // Only the active window's entry is checked, and b, opened last, is active.
  QVERIFY(m.Form.OpenWindowItems()[1]->isChecked());
  m.Form.OpenWindowItems()[0]->trigger();
  QCOMPARE(m.Form.ActiveRosterForm(), m.Form.RosterForms().first());
  Pop(m.Menu("WindowMenu"));
  QVERIFY(m.Form.OpenWindowItems()[0]->isChecked());
  // The Window menu's four fixed items (three commands and a separator) plus two entries make six.
  QCOMPARE(Items(m.Menu("WindowMenu")).size(), 6);
}

void MainWindowTest::tilingArrangesTheWindows() {
  Main m;
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("a.ROS")));
  m.Form.OpenFile(RosterFile(m.Dir, QStringLiteral("b.ROS")));
  const QList<QMdiSubWindow*> windows = m.Form.MdiArea()->subWindowList();
  // Positions are compared against the viewport, the part of the MDI area that the windows fill.
  const QSize area = m.Form.MdiArea()->viewport()->size();

  m.Action("WindowTileHorizontal1")->trigger();
  // Tiling across splits the height: the first window gets height / 2 and the second the rest, so
  // a height of 401 gives 200 and 201.
  QCOMPARE(windows[0]->geometry(), QRect(0, 0, area.width(), area.height() / 2));
  QCOMPARE(windows[1]->geometry(), QRect(0, area.height() / 2, area.width(), area.height() - area.height() / 2));

  m.Action("WindowTileVertical1")->trigger();
  // Tiling side by side splits the width the same way: 401 wide gives 200 and 201.
  QCOMPARE(windows[0]->geometry(), QRect(0, 0, area.width() / 2, area.height()));
  QCOMPARE(windows[1]->geometry(), QRect(area.width() / 2, 0, area.width() - area.width() / 2, area.height()));

  m.Action("WindowCascade1")->trigger();
  QVERIFY(windows[0]->geometry().topLeft() != windows[1]->geometry().topLeft());
  // Cascading shifts the windows apart and takes them out of the maximised state.
  QVERIFY(!windows[0]->isMaximized() && !windows[1]->isMaximized());
}

void MainWindowTest::withoutAnAnsweringEditorALaunchStartsNormally() {
  // Nobody listens.
  QElapsedTimer clock;
  clock.start();
  // With no server at that name, the hand-over must fail within two seconds, so a launch with no
  // editor running starts without delay.
  QVERIFY(!HandOverToRunningEditor(TestServerName(), {QStringLiteral("/x/a.ROS")}));
  QVERIFY(clock.elapsed() < 2000);
  // Something listens but never answers (a hung editor, another program).
  QLocalServer silent;
  const QString name = TestServerName();
  QVERIFY(silent.listen(name));
  // A server that accepts but never answers must also count as no editor, within the time given.
  QVERIFY(!HandOver(name, {QStringLiteral("/x/a.ROS")}, 300));
}

void MainWindowTest::aSocketLeftByACrashedEditorIsReplaced() {
#ifdef _WIN32
  QSKIP("named pipes vanish with their process");
#else
  QTemporaryDir dir;
  // On Unix the server's name is a socket file at this path in a fresh folder.
  const QString name = dir.filePath(QStringLiteral("editor"));
  // What a killed editor leaves: a socket file nobody serves.
  {
    QLocalServer crashed;
    QVERIFY(crashed.listen(name));
    // The file is moved aside before the server is destroyed, since closing it removes its socket
    // file. Moving it back afterwards leaves a socket file with no process behind it.
    QFile::rename(name, name + QStringLiteral(".keep"));
  }
  QVERIFY(QFile::rename(name + QStringLiteral(".keep"), name));
  QVERIFY(QFileInfo::exists(name));

  QStringList received;
  InstanceServer server([&](const QStringList& files) { received = files; });
  // Listen has to succeed over the leftover file, and HandOver must then reach the new server.
  QVERIFY(server.Listen(name));
  QVERIFY(HandOver(name, {QStringLiteral("/x/a.ROS")}));
  QTRY_COMPARE(received, QStringList{QStringLiteral("/x/a.ROS")});
  // A live editor's socket is never taken over.
  InstanceServer second([](const QStringList&) {});
  // While the first server is live, a second one cannot take its name, and a hand-over to that
  // name still succeeds.
  QVERIFY(!second.Listen(name));
  QVERIFY(HandOver(name, {}));
#endif
}

// QTEST_MAIN builds the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
