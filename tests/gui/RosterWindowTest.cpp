// The roster window driven for real: opening files into the MDI area, the
// player count, selection and status text, saving, and the close question.
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "data/DemoSave.h"
#include "data/Errors.h"
#include "data/GridColumns.h"
#include "grid/PlayerGrid.h"
#include "shell/Options.h"
#include "shell/RosterWindow.h"
#include "support/DemoFiles.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::FileBytes;
using qvl::test::MessageKind;
using qvl::test::WriteDemoFile;
using qvl::test::ScriptedDialogs;
using qvl::test::SaveFixture;
using qvl::test::TempDir;
using util::Answer;

namespace {

// The exact text of the reminder shown after a successful save, line break included; the save
// tests compare the recorded messages against it word for word, so any change to the window's
// wording must be made here too.
const QString kSaved = QStringLiteral("Save Complete. File still needs to\r\nbe re-signed in order to work in game.");

// A small roster with players in slots 0, 1 and 2, written into dir.
QString SmallRoster(const TempDir& dir, const char* name) {
  // The three players fill slots 0, 1 and 2, so later checks on slot lists, such as {0, 1, 5}
  // after another program's rewrite, can tell which players came from which file.
  SaveFixture fixture(qvl::sfRoster, 1);
  fixture.AddPlayer(0, "Ann", "Lee").AddPlayer(1, "Bob", "Kim").AddPlayer(2, "Cy", "Fox");
  // Write returns a filesystem path; it goes through std::string to become the QString that
  // OpenGameSaveForm takes.
  return QString::fromStdString(fixture.Write(dir.Path(), name).string());
}

// Stands for another program rewriting the file: Truncate drops the old content, so the file holds
// exactly bytes afterwards, whatever its earlier length. QVERIFY returns from this helper on
// failure, so nothing is written then, and the failure is recorded for the running test.
void Overwrite(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// Slot indexes in list order, so comparing with a list such as {0, 1, 5} checks both which slots
// exist and their order.
QList<int> Slots(const qvl::PlayerList& players) {
  QList<int> result;
  for (int i = 0; i < players.Count(); ++i) result.append(players.Items(i)->SlotIndex);
  return result;
}

}  // namespace

class RosterWindowTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before every test function and every data row, so each one starts with an
  // empty, shown 1000 by 700 area, and subWindowList never counts windows left from another test.
  void init() {
    Area = new QMdiArea;
    Area->resize(1000, 700);
    Area->show();
  }
  // Runs after every test function and data row, including one whose checks failed.
  void cleanup() {
    // Nothing may be left to ask about when the area goes.
    for (QMdiSubWindow* sub : Area->subWindowList())
      if (auto* form = RosterFormOf(sub)) form->SetModified(false);
    // Deleting the area deletes its subwindows and the roster windows inside them.
    delete Area;
  }

  void opensTheDemoRosterWithEveryPlayer() {
    // dialogs records what the window would show instead of showing it, which lets the test end by
    // checking that opening raised no message at all.
    ScriptedDialogs dialogs;
    TempDir dir;
    const QString path = WriteDemoFile(dir);
    RosterWindow* form = OpenGameSaveForm(Area, path);
    QCOMPARE(Area->subWindowList().size(), 1);
    const int players = form->GameSave()->Players.Count();
    // The demo file holds many players, and a freshly opened grid has no filter, so every player
    // is a visible row and the count label names the full total.
    QVERIFY(players > 1400);
    QCOMPARE(form->Grid()->VisibleRowCount(), players);
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: %1").arg(players));
    QCOMPARE(form->TeamNameText(), QStringLiteral("All Players"));
    // "[*]" is where the title shows its unsaved-changes mark.
    QCOMPARE(Area->subWindowList().first()->windowTitle(), QStringLiteral("Demo.ROS[*]"));
    QVERIFY(!Area->subWindowList().first()->isWindowModified());
    // An opened roster fills the area as a maximized subwindow and starts unmodified, with no team
    // shown.
    QVERIFY(Area->subWindowList().first()->isMaximized());
    QVERIFY(!form->Modified());
    QVERIFY(!form->TeamShown());
    // The shipped attribute names name the attribute columns, quietly.
    QCOMPARE(form->Grid()->ColumnCaption(qvl::AttributeColumn(1).Item), QStringLiteral("Speed"));
    QVERIFY(dialogs.Messages.isEmpty());
  }

  void aFileThatCannotBeOpenedLeavesNoWindow() {
    ScriptedDialogs dialogs;
    TempDir dir;
    // A file of 60000 filler bytes exists and can be read but is no known save, so it must fail
    // with UnsupportedFileType and its fixed message; a path that does not exist fails with
    // FileError instead.
    const auto broken = dir / "broken.ros";
    QFile f(QString::fromStdString(broken.string()));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(60000, 'x'));
    f.close();
    try {
      OpenGameSaveForm(Area, f.fileName());
      // Reached only if the open did not throw.
      QFAIL("opened");
    } catch (const qvl::UnsupportedFileType& e) {
      QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Unsupported File Type!"));
    }
    QVERIFY_THROWS_EXCEPTION(qvl::FileError, OpenGameSaveForm(Area, f.fileName() + "-missing"));
    // Queued events from the failed opens are handled before counting, so a subwindow added by
    // either attempt would still show up in the list.
    QCoreApplication::processEvents();
    QCOMPARE(Area->subWindowList().size(), 0);
  }

  void selectionFillsTheSelectionAndTheStatusBar() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    // The spy is attached before Select All, so the check below proves that selecting notifies
    // listeners through stateChanged.
    QSignalSpy changed(form, &RosterWindow::stateChanged);
    form->SelectAllPlayers();
    QCOMPARE(form->SelectedCount(), form->GameSave()->Players.Count());
    QCOMPARE(form->StatusText(), QString());  // Select All leaves the status bar alone
    QVERIFY(!changed.isEmpty());

    // Clicking one row selects that player alone and names it.
    QTreeView* view = form->Grid()->FrozenView();
    // Row 2 of the frozen view is selected through its selection model, the way a click would
    // select it. ClearAndSelect replaces the select-all with that one row, so the count drops to
    // 1. The status bar then names the player's slot index, which is read from Selection() rather
    // than from the row number.
    const QModelIndex third = view->model()->index(2, 0);
    view->selectionModel()->select(third, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(form->SelectedCount(), 1);
    QCOMPARE(form->StatusText(), QStringLiteral("Player ID: %1").arg(form->Selection().Items(0)->SlotIndex));
  }

  void theCountFollowsTheFilter() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    // FindGridColumn looks a column up by its name, and Item is the index the grid uses for it.
    const int tier = qvl::FindGridColumn("TierCol")->Item;
    form->Grid()->SetColumnFilter(tier, {QStringLiteral("Gold")});
    const int gold = form->Grid()->VisibleRowCount();
    // The filtered count must lie strictly between zero and the total, which shows the label
    // follows the visible rows rather than the file's player count; clearing the filters brings
    // the label back to the total.
    QVERIFY(gold > 0 && gold < form->GameSave()->Players.Count());
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: %1").arg(gold));
    form->Grid()->ClearAllFilters();
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: %1").arg(form->GameSave()->Players.Count()));
  }

  void savingWritesTheFileAndReminds() {
    ScriptedDialogs dialogs;
    TempDir dir;
    const QString path = WriteDemoFile(dir);
    RosterWindow* form = OpenGameSaveForm(Area, path);
    // The field is changed in memory and the window is marked by hand, so SaveGame has something
    // to write and a mark to clear.
    form->GameSave()->Players.Items(0)->Jersey = 88;
    form->SetModified(true);
    // SaveGame writes back to the file the window was opened from. The check below reads that file
    // again with a fresh SaveFile, so jersey 88 must have reached the disk, and the reminder must
    // appear exactly once.
    form->SaveGame();
    QVERIFY(!form->Modified());
    QCOMPARE(dialogs.Texts(MessageKind::Message), QStringList{kSaved});
    QCOMPARE(qvl::SaveFile(path.toStdString()).Players.Items(0)->Jersey, 88);
  }

  // Answer is carried as an int and cast back in the test; the three rows cover each answer to the
  // save-changes question and what must then happen to the window and the file.
  void theCloseQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves and closes") << int(Answer::Yes) << true << true;
    QTest::newRow("No closes without saving") << int(Answer::No) << true << false;
    QTest::newRow("Cancel keeps the window") << int(Answer::Cancel) << false << false;
  }

  void theCloseQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    ScriptedDialogs dialogs;
    TempDir dir;
    // The question names the file by this name alone, in quotes and without its folder, as the
    // expected text below shows.
    const QString path = WriteDemoFile(dir, "Close.ROS");
    const QByteArray before = FileBytes(path);
    RosterWindow* form = OpenGameSaveForm(Area, path);
    form->GameSave()->Players.Items(0)->Jersey = 77;
    form->SetModified(true);
    // The answer is queued before close() because the question is asked while the close is being
    // handled.
    dialogs.QueueAnswer(static_cast<Answer>(answer));
    Area->subWindowList().first()->close();
    // Lets the close finish, including removal of the subwindow, before the list is counted.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.Texts(MessageKind::Question),
             QStringList{QStringLiteral("Do you want to save the changes you made to file: \"Close.ROS\"?")});
    QCOMPARE(Area->subWindowList().isEmpty(), closes);
    // Comparing with the bytes from before opening tells whether anything was written; only Yes
    // may change the file.
    QCOMPARE(FileBytes(path) != before, saved);
    // On Cancel the window stays open with its edits and its mark.
    if (!closes) QVERIFY(form->Modified());
  }

  void closingWithoutChangesAsksNothing() {
    ScriptedDialogs dialogs;
    TempDir dir;
    // Nothing is queued, so the check that Messages stays empty proves an unmodified window closes
    // without asking anything.
    OpenGameSaveForm(Area, WriteDemoFile(dir));
    Area->subWindowList().first()->close();
    QCoreApplication::processEvents();
    QVERIFY(Area->subWindowList().isEmpty());
    QVERIFY(dialogs.Messages.isEmpty());
  }

  void aFailedSaveKeepsTheWindowOpenAndModified() {
    ScriptedDialogs dialogs;
    TempDir dir;
    const QString path = WriteDemoFile(dir, "Gone.ROS");
    RosterWindow* form = OpenGameSaveForm(Area, path);
    form->GameSave()->Players.Items(0)->Jersey = 66;
    form->SetModified(true);
    // Removing the file makes the save fail after the user has answered Yes to saving.
    QFile::remove(path);  // the save has nothing to write into
    dialogs.QueueAnswer(Answer::Yes);
    Area->subWindowList().first()->close();
    QCoreApplication::processEvents();
    // A failed save stops the close: the window stays and keeps its mark, one error names the
    // path, no save reminder appears, and the file is not created again.
    QCOMPARE(Area->subWindowList().size(), 1);
    QVERIFY(form->Modified());
    QCOMPARE(dialogs.Errors().size(), 1);
    QVERIFY(dialogs.Errors().first().contains(path));
    QVERIFY(dialogs.Texts(MessageKind::Message).isEmpty());  // no "Save Complete"
    QVERIFY(!QFile::exists(path));
  }

  // Another program (the game, qvl) rewrote the file while it was open.
  void aFileChangedOnDiskIsSavedOverOnlyWhenTheUserSaysSo_data() {
    // byClosing picks the route to the save, either the Save command or closing the window; yes is
    // the answer to the changed-on-disk question.
    QTest::addColumn<bool>("byClosing");
    QTest::addColumn<bool>("yes");
    QTest::newRow("Save, Yes") << false << true;
    QTest::newRow("Save, No") << false << false;
    QTest::newRow("close, Yes") << true << true;
    QTest::newRow("close, No") << true << false;
  }
  // The window's copy has slots 0 to 2 and an edit to slot 0, while the file on disk has been
  // replaced. The save must ask before writing and then merge only the edited player into the file
  // as it now stands.
  void aFileChangedOnDiskIsSavedOverOnlyWhenTheUserSaysSo() {
    QFETCH(bool, byClosing);
    QFETCH(bool, yes);
    ScriptedDialogs dialogs;
    TempDir dir;
    const QString path = SmallRoster(dir, "League.ROS");
    RosterWindow* form = OpenGameSaveForm(Area, path);
    form->GameSave()->Players.Items(0)->Jersey = 88;
    form->SetModified(true);
    // Everything is selected so the Save rows can check that the window holds no selection after
    // writing.
    form->SelectAllPlayers();
    // The other program changed slot 1, emptied slot 2 and filled slot 5.
    SaveFixture theirs(qvl::sfRoster, 2);
    theirs.AddPlayer(0, "Ann", "Lee").AddPlayer(1, "Dan", "Roe").AddPlayer(5, "Eve", "Ash");
    const std::vector<uint8_t> theirBytes = theirs.Bytes();
    Overwrite(path, QByteArray(reinterpret_cast<const char*>(theirBytes.data()), qsizetype(theirBytes.size())));
    // The bytes are taken after the rewrite, so a No must leave the other program's file exactly
    // as that program wrote it.
    const QByteArray before = FileBytes(path);

    // Answers are queued in the order the questions come. On closing, the save-changes question
    // comes first and is answered Yes. The changed-on-disk choice then takes 0 to save over the
    // file or 2 to leave it alone.
    if (byClosing) dialogs.QueueAnswer(Answer::Yes);
    dialogs.QueueChoice(yes ? 0 : 2);
    if (byClosing) {
      Area->subWindowList().first()->close();
      QCoreApplication::processEvents();
    } else {
      // RunCommand gives true in both rows, so declining to save over the file is not treated like
      // a refused save, which makes RunCommand return false in aRefusedSaveKeepsTheEdits.
      QCOMPARE(util::RunCommand(form, [form] { form->SaveGame(); }), true);
    }

    // The expected questions in order: the save-changes question only when closing, then the
    // changed-on-disk question, which names the full path.
    QStringList questions;
    if (byClosing) questions << QStringLiteral("Do you want to save the changes you made to file: \"League.ROS\"?");
    questions << QStringLiteral("\"%1\" has been changed by another program since it was opened. "
                                "Save your changes over it?").arg(path);
    QCOMPARE(dialogs.Texts(MessageKind::Question), questions);
    QCOMPARE(dialogs.UnexpectedQuestions, 0);
    QVERIFY(dialogs.Errors().isEmpty());
    // The window goes away only when closing with Yes to both questions; a No keeps it open even
    // on closing.
    QCOMPARE(Area->subWindowList().isEmpty(), byClosing && yes);
    if (!yes) {
      // Nothing written, the edits still waiting.
      QCOMPARE(FileBytes(path), before);
      QVERIFY(form->Modified());
      QCOMPARE(form->GameSave()->Players.Items(0)->Jersey, 88);
      QVERIFY(dialogs.Texts(MessageKind::Message).isEmpty());
      return;
    }
    QCOMPARE(dialogs.Texts(MessageKind::Message), QStringList{kSaved});
    // Only this window's player went in; the other program's players stay.
    const qvl::SaveFile written(path.toStdString());
    // The merge: slot 0 is the window's edited player with jersey 88, slot 1 keeps the other
    // program's Dan instead of the window's unedited Bob, slot 2 stays empty, and slot 5 stays
    // filled.
    QCOMPARE(Slots(written.Players), QList<int>({0, 1, 5}));
    QCOMPARE(written.Players.Items(0)->Jersey, 88);
    QCOMPARE(QString::fromStdString(written.Players.Items(1)->FirstName), QStringLiteral("Dan"));
    // After a close the window is gone, so only the Save rows go on to check it.
    if (byClosing) return;
    // The window shows the file as written, without the vanished player.
    QVERIFY(!form->Modified());
    QCOMPARE(Slots(form->GameSave()->Players), QList<int>({0, 1, 5}));
    QCOMPARE(form->Grid()->VisibleRowCount(), 3);
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: 3"));
    QCOMPARE(form->SelectedCount(), 0);
    QCOMPARE(QString::fromStdString(form->GameSave()->Players.Items(1)->FirstName), QStringLiteral("Dan"));
    // Saved again: the file is as the window knows it, so nothing is asked.
    dialogs.ClearRecord();
    // Item 2 is now the player in slot 5, which came from the other program's file.
    form->GameSave()->Players.Items(2)->Jersey = 12;
    form->SetModified(true);
    QVERIFY(form->SaveGame());
    QCOMPARE(dialogs.Texts(MessageKind::Question), QStringList());
  }

  // The third answer keeps both: the other program's file as it is, and the
  // edits in a file of their own, which the window edits from then on.
  void aFileChangedOnDiskCanBeSavedAsAnotherFile() {
    ScriptedDialogs dialogs;
    TempDir dir;
    const QString path = SmallRoster(dir, "League.ROS");
    const QByteArray loaded = FileBytes(path);
    RosterWindow* form = OpenGameSaveForm(Area, path);
    // The spy must catch exactly one fileRenamed signal, carrying the new path.
    QSignalSpy renamed(form, &RosterWindow::fileRenamed);
    form->GameSave()->Players.Items(0)->Jersey = 88;
    form->SetModified(true);
    SaveFixture theirs(qvl::sfRoster, 2);
    // The other program's file holds only slot 1, so it differs from what was loaded and the save
    // notices the change.
    theirs.AddPlayer(1, "Dan", "Roe");
    const std::vector<uint8_t> theirBytes = theirs.Bytes();
    const QByteArray their(reinterpret_cast<const char*>(theirBytes.data()), qsizetype(theirBytes.size()));
    Overwrite(path, their);

    const QString copy = QString::fromStdString((dir / "Mine.ROS").string());
    // Choice 1 of the changed-on-disk question saves to another file; the queued save dialog
    // answer then returns copy, and the test checks that this dialog was opened once, with the
    // roster filter.
    dialogs.QueueChoice(1);
    dialogs.QueueSaveFile(copy);
    QVERIFY(form->SaveGame());
    QCOMPARE(dialogs.UnexpectedQuestions, 0);
    QCOMPARE(dialogs.SaveRequests.size(), 1);
    QCOMPARE(dialogs.SaveRequests.first().Filter, QStringLiteral("Quorvale Roster Files (*.ROS)"));
    // The other program's file is left exactly as it was written.
    QCOMPARE(FileBytes(path), their);
    // The loaded bytes with the one edited player written in.
    const QByteArray written = FileBytes(copy);
    // The copy has the same length as the bytes that were loaded, and at least one but at most
    // kRecordSize bytes differ from them.
    QCOMPARE(written.size(), loaded.size());
    qsizetype differing = 0;
    for (qsizetype i = 0; i < loaded.size(); ++i) differing += loaded[i] != written[i];
    QVERIFY(differing > 0 && differing <= qvl::kRecordSize);
    QCOMPARE(qvl::SaveFile(copy.toStdString()).Players.Items(0)->Jersey, 88);
    // The title, the cleared mark, the one fileRenamed signal and the save's FileName all name the
    // copy now.
    QCOMPARE(form->windowTitle(), QStringLiteral("Mine.ROS[*]"));
    QVERIFY(!form->Modified());
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(renamed.first().first().toString(), copy);
    QCOMPARE(QString::fromStdString(form->GameSave()->FileName), copy);
  }

  // Saves the core refuses: reported naming the file, nothing written, the
  // window keeps its edits and its mark.
  void aRefusedSaveKeepsTheEdits_data() {
    // problem picks how the save goes wrong; expected is text the error must contain besides the
    // path, and an empty string adds nothing beyond the path check.
    QTest::addColumn<QString>("problem");
    QTest::addColumn<QString>("expected");
    QTest::newRow("now a franchise save") << "kind" << "";
    QTest::newRow("now too short") << "short" << "";
    QTest::newRow("read-only") << "readonly" << "read-only";
    QTest::newRow("a value that does not fit") << "range" << "Photo 0";
  }
  void aRefusedSaveKeepsTheEdits() {
    QFETCH(QString, problem);
    QFETCH(QString, expected);
    ScriptedDialogs dialogs;
    TempDir dir;
    const QString path = SmallRoster(dir, "League.ROS");
    RosterWindow* form = OpenGameSaveForm(Area, path);
    form->GameSave()->Players.Items(0)->Jersey = 88;
    form->SetModified(true);
    // "kind": the file on disk is replaced by a franchise save holding the same player.
    if (problem == "kind") {
      SaveFixture franchise(qvl::sfFranchise, 1);
      franchise.AddPlayer(0, "Ann", "Lee");
      const std::vector<uint8_t> bytes = franchise.Bytes();
      Overwrite(path, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    }
    // "short": the file is cut to 100 bytes past kRosterTableOffset.
    if (problem == "short") Overwrite(path, FileBytes(path).left(qvl::kRosterTableOffset + 100));
    // "readonly": every write permission is removed, so the file can be read but not written.
    if (problem == "readonly") QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // "range": the value 0 goes into the Photo field of the player at item 1, and the save must
    // refuse it with an error naming "Photo 0".
    if (problem == "range") form->GameSave()->Players.Items(1)->Photo = 0;
    // Taken after the problem is set up, so the final check proves the refused save wrote nothing.
    const QByteArray before = FileBytes(path);

    // Here RunCommand returns false, and exactly one error is reported.
    QVERIFY(!util::RunCommand(form, [form] { form->SaveGame(); }));
    QCOMPARE(dialogs.Errors().size(), 1);
    const QString error = dialogs.Errors().first();
    QVERIFY2(error.contains(path), qPrintable(error));
    QVERIFY2(error.contains(expected), qPrintable(error));
    // The "kind" and "short" rows changed the file on disk, yet no changed-on-disk question comes,
    // because the save is refused before that point.
    QVERIFY(dialogs.Texts(MessageKind::Question).isEmpty());
    QVERIFY(dialogs.Texts(MessageKind::Message).isEmpty());
    QCOMPARE(FileBytes(path), before);
    QVERIFY(form->Modified());
    QVERIFY(Area->subWindowList().first()->isWindowModified());
    QCOMPARE(form->GameSave()->Players.Items(0)->Jersey, 88);
  }

  // Every window starts with the layout the options hold; the options take
  // every change, in whichever window it is made; "Reset Layout" empties
  // them again.
  void gridLayoutFollowsTheOptions() {
    ScriptedDialogs dialogs;
    TempDir dir;
    // The options live in an ini file inside the temporary folder, so writing and rereading them
    // stays within the test's folder.
    Options options(QString::fromStdString((dir / "QuorvaleOptions.ini").string()));
    const int type = qvl::FindGridColumn("PlayerTypeCol")->Item;
    const int tier = qvl::FindGridColumn("TierCol")->Item;
    const int pos = qvl::FindGridColumn("PosCol")->Item;
    // The layout text names columns by their names: sort by TierCol descending and group by
    // PosCol. The checks below find these as column indexes in the first window's grid.
    options.GridLayout = QStringLiteral("1;sort=TierCol:d;group=PosCol");
    RosterWindow* first = OpenGameSaveForm(Area, SmallRoster(dir, "A.ROS"), &options);
    QCOMPARE(first->Grid()->SortColumn(), tier);
    QCOMPARE(first->Grid()->SortOrder(), Qt::DescendingOrder);
    QCOMPARE(first->Grid()->GroupedColumns(), QList<int>({pos}));
    QCOMPARE(options.GridLayout, QStringLiteral("1;sort=TierCol:d;group=PosCol"));  // opening is no change

    // Each change in a window's grid is written into options at once, as that grid's LayoutText.
    first->Grid()->UngroupAll();
    first->Grid()->SetColumnVisible(type, true);
    QCOMPARE(options.GridLayout, first->Grid()->LayoutText());
    // A window opened after the change starts from the changed layout, with the type column shown
    // and nothing grouped.
    RosterWindow* second = OpenGameSaveForm(Area, SmallRoster(dir, "B.ROS"), &options);
    QVERIFY(second->Grid()->IsColumnVisible(type));
    QVERIFY(second->Grid()->GroupedColumns().isEmpty());
    first->Grid()->SortByColumn(pos, Qt::AscendingOrder);  // the latest change wins
    QCOMPARE(options.GridLayout, first->Grid()->LayoutText());
    // Write saves to the ini file, and a fresh Options read from the same file gives back the same
    // text.
    QVERIFY(options.Write());
    QCOMPARE(Options(options.FileName()).GridLayout, options.GridLayout);

    second->Grid()->ShowColumnChooser();
    // The column chooser pops up as a menu, which is found as the active popup widget; its reset
    // action is then found by object name.
    auto* chooser = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(chooser);
    auto* reset = chooser->findChild<QAction*>(QStringLiteral("ResetLayoutAction"));
    QVERIFY(reset);
    reset->trigger();
    // Closes the popup so it does not stay open over the remaining checks.
    chooser->close();
    // After the reset, the type column is hidden again in the window where the reset was made, and
    // the options' layout is empty both in memory and in the file.
    QVERIFY(!second->Grid()->IsColumnVisible(type));
    QVERIFY(options.GridLayout.isEmpty());
    QVERIFY(options.Write());
    Options reread(options.FileName());
    QVERIFY(reread.GridLayout.isEmpty());
  }

  // A small window keeps the team panel to one line and scrolls what does
  // not fit instead of cutting it off.
  void aSmallWindowKeepsTheGridUsable() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    auto* panel = form->findChild<QWidget*>(QStringLiteral("TeamPanel"));
    QVERIFY(panel);
    // At the area's starting size the panel has its full height; in the tiled case below it must
    // shrink under 32.
    QCOMPARE(panel->height(), 69);
    QTreeView* rows = form->Grid()->MainView();
    // A row's height is read from a cell of the first attribute column, so the viewport height can
    // be turned into a row count.
    const int rowHeight = rows->visualRect(rows->model()->index(0, qvl::AttributeColumn(1).Item)).height();
    QVERIFY(rowHeight > 0);

    // Three windows tiled in a 768-pixel screen's area.
    Area->resize(1000, 560);
    OpenGameSaveForm(Area, WriteDemoFile(dir, "second.ROS"));
    OpenGameSaveForm(Area, WriteDemoFile(dir, "third.ROS"));
    // Tiling three windows in an area 560 high gives each window a small share of the height.
    Area->tileSubWindows();
    QApplication::processEvents();
    // QTRY_VERIFY keeps processing events until the condition holds or its timeout runs out, since
    // the panel is resized through later layout events.
    QTRY_VERIFY(panel->height() < 32);
    // At least seven rows must still fit in the grid's viewport; the failure message shows the
    // viewport height.
    QVERIFY2(rows->viewport()->height() / rowHeight >= 7, qPrintable(QString::number(rows->viewport()->height())));
    QVERIFY(form->PlayerCountText().startsWith(QStringLiteral("Total Players")));
    QVERIFY(form->findChild<QLabel*>(QStringLiteral("lblPlayerCount"))->isVisible());

    // Narrower than the grid can be: the window fits the area and scrolls.
    for (QMdiSubWindow* sub : Area->subWindowList()) sub->showMaximized();
    // Maximized windows follow the area's size, so an area smaller than the grid needs must make
    // the window scroll instead of growing past the area.
    Area->resize(260, 220);
    QApplication::processEvents();
    QMdiSubWindow* sub = Area->activeSubWindow();
    QTRY_VERIFY(sub->width() <= Area->viewport()->width());
    // RosterFormOf gives the roster window inside a subwindow; its scroll area, found by name,
    // must show a horizontal bar with room to scroll.
    auto* scroller = RosterFormOf(sub)->findChild<QScrollArea*>(QStringLiteral("RosterScrollArea"));
    QVERIFY(scroller);
    QTRY_VERIFY(scroller->horizontalScrollBar()->isVisible());
    QVERIFY(scroller->horizontalScrollBar()->maximum() > 0);
  }

 private:
  // Created by init and deleted by cleanup around each test.
  QMdiArea* Area = nullptr;
};

// QTEST_MAIN builds the application object the widgets need and runs each private slot as a test;
// the .moc include supplies the meta-object code for this class, which is declared in a .cpp file.
QTEST_MAIN(RosterWindowTest)
#include "RosterWindowTest.moc"
