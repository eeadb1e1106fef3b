// The roster window driven for real: opening files into the MDI area, the
// player count, selection and status text, saving, and the close question.
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "data/QVLDemo.h"
#include "data/QVLErrors.h"
#include "data/QVLGridColumns.h"
#include "roster/QVLGameSaveForm.h"
#include "roster/QVLPlayerGrid.h"
#include "support/DemoFiles.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::FileBytes;
using qvl::test::TMessageKind;
using qvl::test::WriteDemoFile;
using qvl::test::TScriptedDialogs;
using qvl::test::TSaveFixture;
using qvl::test::TTempDir;
using vek::TAnswer;

namespace {

const QString kSaved = QStringLiteral("Save Complete. File still needs to\r\nbe re-signed in order to work in game.");


}  // namespace

class RosterWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Area = new QMdiArea;
    Area->resize(1000, 700);
    Area->show();
  }
  void cleanup() {
    // Nothing may be left to ask about when the area goes.
    for (QMdiSubWindow* sub : Area->subWindowList())
      if (auto* form = RosterFormOf(sub)) form->SetModified(false);
    delete Area;
  }

  void opensTheDemoRosterWithEveryPlayer() {
    TScriptedDialogs dialogs;
    TTempDir dir;
    const QString path = WriteDemoFile(dir);
    TQuorvaleGameSaveForm* form = OpenGameSaveForm(Area, path);
    QCOMPARE(Area->subWindowList().size(), 1);
    const int players = form->GameSave()->Players.Count();
    QVERIFY(players > 1400);
    QCOMPARE(form->Grid()->VisibleRowCount(), players);
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: %1").arg(players));
    QCOMPARE(form->TeamNameText(), QStringLiteral("All Players"));
    // "[*]" is where the title shows its unsaved-changes mark.
    QCOMPARE(Area->subWindowList().first()->windowTitle(), QStringLiteral("Demo.ROS[*]"));
    QVERIFY(!Area->subWindowList().first()->isWindowModified());
    QVERIFY(Area->subWindowList().first()->isMaximized());
    QVERIFY(!form->Modified());
    QVERIFY(!form->TeamShown());
    // The shipped attribute names name the attribute columns, quietly.
    QCOMPARE(form->Grid()->ColumnCaption(qvl::AttributeColumn(1).Item), QStringLiteral("Speed"));
    QVERIFY(dialogs.Messages.isEmpty());
  }

  void aFileThatCannotBeOpenedLeavesNoWindow() {
    TScriptedDialogs dialogs;
    TTempDir dir;
    const auto broken = dir / "broken.ros";
    QFile f(QString::fromStdString(broken.string()));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(60000, 'x'));
    f.close();
    try {
      OpenGameSaveForm(Area, f.fileName());
      QFAIL("opened");
    } catch (const qvl::EUnsupportedFileType& e) {
      QCOMPARE(QString::fromLatin1(e.what()), QStringLiteral("Unsupported File Type!"));
    }
    QVERIFY_THROWS_EXCEPTION(qvl::EFileError, OpenGameSaveForm(Area, f.fileName() + "-missing"));
    QCoreApplication::processEvents();
    QCOMPARE(Area->subWindowList().size(), 0);
  }

  void selectionFillsTheSelectionAndTheStatusBar() {
    TScriptedDialogs dialogs;
    TTempDir dir;
    TQuorvaleGameSaveForm* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    QSignalSpy changed(form, &TQuorvaleGameSaveForm::stateChanged);
    form->SelectAllPlayers();
    QCOMPARE(form->SelectedCount(), form->GameSave()->Players.Count());
    QCOMPARE(form->StatusText(), QString());  // Select All leaves the status bar alone
    QVERIFY(!changed.isEmpty());

    // Clicking one row selects that player alone and names it.
    QTreeView* view = form->Grid()->FrozenView();
    const QModelIndex third = view->model()->index(2, 0);
    view->selectionModel()->select(third, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(form->SelectedCount(), 1);
    QCOMPARE(form->StatusText(), QStringLiteral("Player ID: %1").arg(form->Selection().Items(0)->SlotIndex));
  }

  void theCountFollowsTheFilter() {
    TScriptedDialogs dialogs;
    TTempDir dir;
    TQuorvaleGameSaveForm* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    const int tier = qvl::FindGridColumn("TierCol")->Item;
    form->Grid()->SetColumnFilter(tier, {QStringLiteral("Gold")});
    const int gold = form->Grid()->VisibleRowCount();
    QVERIFY(gold > 0 && gold < form->GameSave()->Players.Count());
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: %1").arg(gold));
    form->Grid()->ClearAllFilters();
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: %1").arg(form->GameSave()->Players.Count()));
  }

  void savingWritesTheFileAndReminds() {
    TScriptedDialogs dialogs;
    TTempDir dir;
    const QString path = WriteDemoFile(dir);
    TQuorvaleGameSaveForm* form = OpenGameSaveForm(Area, path);
    form->GameSave()->Players.Items(0)->Jersey = 88;
    form->SetModified(true);
    form->SaveGame();
    QVERIFY(!form->Modified());
    QCOMPARE(dialogs.Texts(TMessageKind::Message), QStringList{kSaved});
    QCOMPARE(qvl::TQuorvaleGameSave(path.toStdString()).Players.Items(0)->Jersey, 88);
  }

  void theCloseQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves and closes") << int(TAnswer::Yes) << true << true;
    QTest::newRow("No closes without saving") << int(TAnswer::No) << true << false;
    QTest::newRow("Cancel keeps the window") << int(TAnswer::Cancel) << false << false;
  }

  void theCloseQuestion() {
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    TScriptedDialogs dialogs;
    TTempDir dir;
    const QString path = WriteDemoFile(dir, "Close.ROS");
    const QByteArray before = FileBytes(path);
    TQuorvaleGameSaveForm* form = OpenGameSaveForm(Area, path);
    form->GameSave()->Players.Items(0)->Jersey = 77;
    form->SetModified(true);
    dialogs.QueueAnswer(static_cast<TAnswer>(answer));
    Area->subWindowList().first()->close();
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.Texts(TMessageKind::Question),
             QStringList{QStringLiteral("Do you want to save the changes you made to file: \"Close.ROS\"?")});
    QCOMPARE(Area->subWindowList().isEmpty(), closes);
    QCOMPARE(FileBytes(path) != before, saved);
    if (!closes) QVERIFY(form->Modified());
  }

  void closingWithoutChangesAsksNothing() {
    TScriptedDialogs dialogs;
    TTempDir dir;
    OpenGameSaveForm(Area, WriteDemoFile(dir));
    Area->subWindowList().first()->close();
    QCoreApplication::processEvents();
    QVERIFY(Area->subWindowList().isEmpty());
    QVERIFY(dialogs.Messages.isEmpty());
  }

  void aFailedSaveKeepsTheWindowOpenAndModified() {
    TScriptedDialogs dialogs;
    TTempDir dir;
    const QString path = WriteDemoFile(dir, "Gone.ROS");
    TQuorvaleGameSaveForm* form = OpenGameSaveForm(Area, path);
    form->GameSave()->Players.Items(0)->Jersey = 66;
    form->SetModified(true);
    QFile::remove(path);  // the save has nothing to write into
    dialogs.QueueAnswer(TAnswer::Yes);
    Area->subWindowList().first()->close();
    QCoreApplication::processEvents();
    QCOMPARE(Area->subWindowList().size(), 1);
    QVERIFY(form->Modified());
    QCOMPARE(dialogs.Errors().size(), 1);
    QVERIFY(dialogs.Errors().first().contains(path));
    QVERIFY(dialogs.Texts(TMessageKind::Message).isEmpty());  // no "Save Complete"
    QVERIFY(!QFile::exists(path));
  }

 private:
  QMdiArea* Area = nullptr;
};

QTEST_MAIN(RosterWindowTest)
#include "RosterWindowTest.moc"
