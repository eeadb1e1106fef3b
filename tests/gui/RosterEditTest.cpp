// The roster window's editing commands driven for real: the player editor
// and the global attribute editor on the grid's selection, the rows they
// rewrite in a sorted or grouped grid, the modified mark, and the player
// export file.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTreeView>
#include <QtTest>
#include <filesystem>

#include "data/DemoSave.h"
#include "data/GridColumns.h"
#include "data/MemoryStream.h"
#include "editors/AttributeRow.h"
#include "shell/Options.h"
#include "shell/RosterWindow.h"
#include "grid/PlayerGrid.h"
#include "support/DemoFiles.h"
#include "support/ModalDriver.h"
#include "support/SaveFixture.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::FileBytes;
using qvl::test::OnNextModal;
using qvl::test::WriteDemoFile;
using qvl::test::CellText;
using qvl::test::RowOf;
using qvl::test::ScriptedDialogs;
using qvl::test::Select;
using qvl::test::TempDir;

namespace {


// In the player editor: moves attribute row 1 one step up with the keyboard
// and accepts.
void RaiseSpeedAndAccept(QDialog* dialog) {
  // QVERIFY returns only from this helper, not from the test, so if the row is missing the failure
  // is recorded and neither the key press nor the OK click happens.
  auto* row = dialog->findChild<AttributeRow*>(QStringLiteral("AttributeFrame1"));
  QVERIFY(row);
  // The track bar is given focus first so the Right key reaches it; the calling test expects this
  // one key press to raise attribute 1 by exactly one.
  row->TrackBar()->setFocus();
  QTest::keyClick(row->TrackBar(), Qt::Key_Right);
  dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
}

}  // namespace

// Each test slot gets a fresh, shown MDI area from init and loses it in cleanup; roster windows
// are opened into that area through OpenGameSaveForm.
class RosterEditTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test calls init before every test function; the area is sized and shown so the grid views
  // have real geometry for the visualRect, scrollTo and mouse clicks below.
  void init() {
    Area = new QMdiArea;
    Area->resize(1000, 700);
    Area->show();
  }
  // Runs after every test function. Each roster window's modified mark is cleared before the area
  // is deleted, so edited windows are torn down as if unchanged; sub-windows for which
  // RosterFormOf gives null are skipped.
  void cleanup() {
    for (QMdiSubWindow* sub : Area->subWindowList())
      if (auto* form = RosterFormOf(sub)) form->SetModified(false);
    delete Area;
  }

  // The grid is sorted descending on attribute 1 before the edit, so the test checks that the
  // edited row is found and rewritten where the sort put it. The before < 99 check leaves room for
  // a one-step raise.
  void editingOnePlayerRewritesItsRowInASortedGrid() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    const int speed = qvl::AttributeColumn(1).Item;
    form->Grid()->SortByColumn(speed, Qt::DescendingOrder);
    qvl::Player* player = form->GameSave()->Players.Items(7);
    const int before = player->GetAttribute(1);
    QVERIFY(before < 99);
    Select(form, {player});
    QCOMPARE(form->SelectedCount(), 1);
    QVERIFY(form->EditPlayerAction()->isEnabled());

    // A double click on the row opens the editor, as the menu does.
    auto ran = OnNextModal(RaiseSpeedAndAccept);
    // The row is looked up in the view's own model because sorting moved it. scrollTo must run
    // before visualRect, since an off-screen row would give a rectangle the click cannot hit.
    QTreeView* view = form->Grid()->MainView();
    const QModelIndex cell = RowOf(view->model(), player).siblingAtColumn(speed);
    view->scrollTo(cell);
    const QPoint at = view->visualRect(cell).center();
    // The single click makes the row current and selected; the double click then opens the player
    // editor modally, and OnNextModal's callback drives it inside that modal loop.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
    QVERIFY(*ran);
    // Both the player's value and the grid cell text are checked: the first shows the editor
    // stored the change, the second that the sorted grid redrew the row.
    QCOMPARE(player->GetAttribute(1), before + 1);
    QCOMPARE(CellText(form, player, speed), QString::number(before + 1));
    QVERIFY(form->Modified());
    QVERIFY(dialogs.Errors().isEmpty());
  }

  // The raw record is copied before the editor opens. In the editor attribute row 2 is lowered by
  // one key press and the dialog is then left with Escape, which must discard that change.
  void cancellingChangesNothing() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    qvl::Player* player = form->GameSave()->Players.Items(3);
    const auto record = player->RawRecord;
    Select(form, {player});
    auto ran = OnNextModal([](QDialog* dialog) {
      auto* row = dialog->findChild<AttributeRow*>(QStringLiteral("AttributeFrame2"));
      row->TrackBar()->setFocus();
      QTest::keyClick(row->TrackBar(), Qt::Key_Left);
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    form->EditPlayers();
    QVERIFY(*ran);
    QVERIFY(!form->Modified());
    // Writing the player back out and comparing with the copied record proves, byte for byte, that
    // the cancelled edit left the player's data untouched, not only its modified mark.
    qvl::MemoryStream stream;
    player->WriteTo(stream);
    QVERIFY(std::equal(record.begin(), record.end(), stream.Bytes().begin()));
  }

  // The grid is grouped by position with every group expanded, and players from slots 1, 40 and
  // 900 are selected together for one editor session.
  void multiPlayerAcceptMarksModifiedAndRewritesEveryRowOfAGroupedGrid() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    form->Grid()->GroupByColumn(qvl::FindGridColumn("PosCol")->Item);
    form->Grid()->ExpandAllGroups();
    std::vector<qvl::Player*> players{form->GameSave()->Players.Items(1), form->GameSave()->Players.Items(40),
                                          form->GameSave()->Players.Items(900)};
    Select(form, players);
    QCOMPARE(form->SelectedCount(), 3);
    // An accepted edit must rewrite the rows of all of them, wherever
    // their groups are.
    for (auto* p : players) QVERIFY(p->Weight != 333);
    auto ran = OnNextModal([](QDialog* dialog) {
      // With several players selected the editor must not show attribute row 1 to the user; the
      // callback fails the test if it does.
      QVERIFY(!dialog->findChild<AttributeRow*>(QStringLiteral("AttributeFrame1"))->isVisibleTo(dialog));
      dialog->findChild<QSpinBox*>(QStringLiteral("seWeight"))->setValue(333);
      dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
    });
    form->EditPlayers();
    QVERIFY(*ran);
    QVERIFY(form->Modified());
    // The weight column is found by its grid column name; each selected player's cell in it must
    // then read the new value.
    const int weight = qvl::FindGridColumn("WeightColumn")->Item;
    for (auto* p : players) QCOMPARE(CellText(form, p, weight), QStringLiteral("333"));
  }

  // Only slot 10 is selected; slot 11's attribute 1 is remembered so the test can show that the
  // selected-only global edit left it alone.
  void globalEditOfSelectedPlayersUpdatesThemAndMarksModified() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    qvl::Player* chosen = form->GameSave()->Players.Items(10);
    qvl::Player* other = form->GameSave()->Players.Items(11);
    const int otherSpeed = other->GetAttribute(1);
    Select(form, {chosen});
    auto ran = OnNextModal([](QDialog* dialog) {
      auto* attributes = dialog->findChild<QListWidget*>(QStringLiteral("clbAttributes"));
      QVERIFY(attributes);
      // Checking list item 1 is what makes the update touch attribute 1, which the test later
      // expects to read 42.
      attributes->item(1)->setCheckState(Qt::Checked);
      // ByValueEdit may be a QLineEdit itself or a wrapper; in the second case the line edit whose
      // parent carries that name is used instead.
      auto* value = dialog->findChild<QLineEdit*>(QStringLiteral("ByValueEdit"));
      if (!value) {
        for (auto* edit : dialog->findChildren<QLineEdit*>())
          if (edit->parent()->objectName() == QLatin1String("ByValueEdit")) value = edit;
      }
      QVERIFY(value);
      value->setFocus();
      QTest::keyClicks(value, QStringLiteral("42"));
      // QTRY_VERIFY polls until Modify becomes enabled, since typing into the value box may enable
      // it only after the event loop runs.
      QTRY_VERIFY(dialog->findChild<QPushButton*>(QStringLiteral("btnModify"))->isEnabled());
      dialog->findChild<QPushButton*>(QStringLiteral("btnModify"))->click();
      dialog->findChild<QPushButton*>(QStringLiteral("sbExit"))->click();
    });
    form->GlobalEditSelected();
    QVERIFY(*ran);
    // Exactly one information message is expected, so the single Modify click ran one update.
    QCOMPARE(dialogs.Texts(qvl::test::MessageKind::Message), QStringList({"Attribute update complete."}));
    QCOMPARE(chosen->GetAttribute(1), 42);
    QCOMPARE(other->GetAttribute(1), otherSpeed);
    QCOMPARE(CellText(form, chosen, qvl::AttributeColumn(1).Item), QStringLiteral("42"));
    QVERIFY(form->Modified());
  }

  // Exiting the global editor without updating must leave the modified mark as it was: false stays
  // false, and a mark set by hand to true is not cleared.
  void globalEditThatRanNothingKeepsTheMark() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    auto exitAtOnce = [](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("sbExit"))->click(); };
    auto ran = OnNextModal(exitAtOnce);
    form->GlobalEdit();
    QVERIFY(*ran);
    QVERIFY(!form->Modified());
    form->SetModified(true);
    ran = OnNextModal(exitAtOnce);
    form->GlobalEdit();
    QVERIFY(*ran);
    QVERIFY(form->Modified());
  }

  // The editors a window opens allow the attribute range of the options as
  // they are when the editor opens, not as they were when the window did.
  void editorsTakeTheAttributeRangeOfTheOptions() {
    ScriptedDialogs dialogs;
    TempDir dir;
    // The options file lives in the temporary folder, and the same Options object is handed to the
    // window, so changing LargeValues afterwards is seen by later editors.
    Options options(QString::fromStdString((dir / "QuorvaleOptions.ini").string()));
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir), &options);
    Select(form, {form->GameSave()->Players.Items(5)});
    // Both settings are tried in turn after the window is open; true is tried first, so the false
    // pass also checks that a range is not kept from an earlier editor.
    for (const bool large : {true, false}) {
      options.LargeValues = large;
      QStringList globalRanges;
      auto readGlobalRange = [&globalRanges](QDialog* dialog) {
        globalRanges.append(dialog->findChild<QLabel*>(QStringLiteral("lblAttributeRange"))->text());
        dialog->findChild<QPushButton*>(QStringLiteral("sbExit"))->click();
      };
      auto ran = OnNextModal(readGlobalRange);
      form->GlobalEdit();
      QVERIFY(*ran);
      ran = OnNextModal(readGlobalRange);
      form->GlobalEditSelected();
      QVERIFY(*ran);
      // The label is expected to read 0 - 127 with large values and 0 - 99 without, the same for
      // the whole-roster and the selected-players editor.
      const QString expected = large ? QStringLiteral("0 - 127") : QStringLiteral("0 - 99");
      QCOMPARE(globalRanges, QStringList({expected, expected}));

      int playerMax = -1;
      ran = OnNextModal([&playerMax](QDialog* dialog) {
        // The player editor's range is read from attribute row 1's track bar maximum; Escape then
        // closes the editor without changes.
        playerMax = dialog->findChild<AttributeRow*>(QStringLiteral("AttributeFrame1"))->TrackBar()->maximum();
        QTest::keyClick(dialog, Qt::Key_Escape);
      });
      form->EditPlayers();
      QVERIFY(*ran);
      QCOMPARE(playerMax, large ? 127 : 99);
    }
  }

  void exportPlayerWritesTheFirstSelectedRecord() {
    ScriptedDialogs dialogs;
    TempDir dir;
    const QString save = WriteDemoFile(dir);
    const QByteArray saveBefore = FileBytes(save);
    RosterWindow* form = OpenGameSaveForm(Area, save);
    // With nothing selected the export command is disabled.
    QVERIFY(!form->ExportPlayerAction()->isEnabled());

    // The first selected row in the grid's order (slot order here), not the
    // first one clicked, is the one written.
    qvl::Player* first = form->GameSave()->Players.Items(2);
    // The weight is changed only in memory. Since the exported bytes must match WriteTo output,
    // the export carries this unsaved value, while the save file on disk must stay as it was.
    first->Weight = 301;  // edited, not yet saved
    // Players are selected in the order 20, 2, 5; the selection list still starts with slot 2,
    // because it follows the grid's slot order.
    Select(form, {form->GameSave()->Players.Items(20), first, form->GameSave()->Players.Items(5)});
    QCOMPARE(form->Selection().Items(0), first);
    QVERIFY(form->ExportPlayerAction()->isEnabled());
    const QString target = QString::fromStdString((dir / "out.QVLPlayer").string());
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // An existing 1000-byte file sits at the target; the written file must then be exactly 332
    // bytes, so it is replaced, not partly overwritten.
    old.write(QByteArray(1000, 'x'));  // replaced without a question
    old.close();
    dialogs.QueueSaveFile(target);
    form->ExportPlayerAction()->trigger();

    QCOMPARE(dialogs.SaveRequests.size(), 1);
    const util::SaveFileRequest& request = dialogs.SaveRequests.first();
    // The suggested name is the player's full name with the player extension, placed in the folder
    // of the open save file.
    QCOMPARE(request.FileName, QFileInfo(save).absoluteDir().filePath(QString::fromLatin1(first->FullName()) + ".QVLPlayer"));
    QCOMPARE(request.Filter, QStringLiteral("Player Files (*.QVLPlayer)"));
    // Overwrite confirmation is off, which is why the existing file above is replaced without a
    // question.
    QVERIFY(!request.ConfirmOverwrite);
    QCOMPARE(dialogs.Texts(qvl::test::MessageKind::Message), QStringList({"Export complete"}));
    qvl::MemoryStream stream;
    first->WriteTo(stream);
    const QByteArray written = FileBytes(target);
    QCOMPARE(written.size(), 332);
    QCOMPARE(written, QByteArray(reinterpret_cast<const char*>(stream.Bytes().data()), 332));
    QVERIFY(!form->Modified());
    QCOMPARE(FileBytes(save), saveBefore);

    // Cancelling writes nothing and says nothing.
    dialogs.ClearRecord();
    QFile::remove(target);
    form->ExportPlayer();
    QVERIFY(!QFile::exists(target));
    QVERIFY(dialogs.Messages.isEmpty());
  }

  // The chosen folder does not exist, so writing fails; the single error must name the file and no
  // Export complete message may follow.
  void aFailedPlayerExportIsReportedWithoutExportComplete() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    Select(form, {form->GameSave()->Players.Items(0)});
    dialogs.QueueSaveFile(QString::fromStdString((dir / "missing-folder" / "p.QVLPlayer").string()));
    form->ExportPlayerAction()->trigger();
    QCOMPARE(dialogs.Errors().size(), 1);
    QVERIFY(dialogs.Errors().first().contains(QStringLiteral("p.QVLPlayer")));
    QVERIFY(dialogs.Texts(qvl::test::MessageKind::Message).isEmpty());
  }

  void exportGridWritesTheViewAsShown() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    PlayerGrid* grid = form->Grid();
    const int speed = qvl::AttributeColumn(1).Item;
    const int tier = qvl::FindGridColumn("TierCol")->Item;
    // The jersey column may not exist; -1 then stands for it, and hiding it is skipped.
    const int jersey = qvl::FindGridColumn("jerseyColumn") ? qvl::FindGridColumn("jerseyColumn")->Item : -1;
    grid->SortByColumn(speed, Qt::DescendingOrder);
    grid->SetColumnFilter(tier, {"Gold"});
    grid->GroupByColumn(qvl::FindGridColumn("PosCol")->Item);
    grid->CollapseAllGroups();
    if (jersey >= 0) grid->SetColumnVisible(jersey, false);
    // The selection is emptied: the grid export writes the rows shown, not the selected ones.
    Select(form, {});
    // VisiblePlayers gives the expected row order; its length must agree with the grid's visible
    // row count.
    const std::vector<qvl::Player*> shown = grid->VisiblePlayers();
    QVERIFY(shown.size() > 10);
    QCOMPARE(static_cast<int>(shown.size()), grid->VisibleRowCount());

    // A name with another extension gets the kind's.
    dialogs.QueueSaveFile(QString::fromStdString((dir / "list.dat").string()));
    form->ExportGrid(gekText);
    QCOMPARE(dialogs.SaveRequests.size(), 1);
    // The dialog is offered the save's base name with the text extension, Demo.txt, and the text
    // filter.
    QCOMPARE(QFileInfo(dialogs.SaveRequests[0].FileName).fileName(), QStringLiteral("Demo.txt"));
    QCOMPARE(dialogs.SaveRequests[0].Filter, QStringLiteral("Text Files (*.txt)"));
    QCOMPARE(dialogs.Texts(qvl::test::MessageKind::Message), QStringList({"Export complete"}));
    // The chosen list.dat is never written; the file appears as list.txt instead.
    QVERIFY(!QFile::exists(QString::fromStdString((dir / "list.dat").string())));
    QByteArray text = FileBytes(QString::fromStdString((dir / "list.txt").string()));
    // A leading UTF-8 byte order mark is removed if present, so the first header field compares
    // cleanly.
    if (text.startsWith("\xEF\xBB\xBF")) text.remove(0, 3);
    QList<QByteArray> lines = text.split('\n');
    // The text ends with a line break, so splitting leaves one empty last element, which is
    // dropped.
    QVERIFY(lines.last().isEmpty());
    lines.removeLast();
    // One header line plus one line per shown player is expected, so group rows add no lines.
    QCOMPARE(lines.size(), static_cast<int>(shown.size()) + 1);
    const QList<int> columns = grid->VisibleColumns();
    // Lines end in a carriage return before the line feed; chopped(1) removes it before splitting
    // on semicolons. A header with N visible columns must give N fields, and the hidden jersey
    // column must not be among them.
    QCOMPARE(lines[0].chopped(1).split(';').size(), columns.size());
    QVERIFY(!columns.contains(jersey));
    // Column positions come from VisibleColumns, so the cell checks hold whatever order the
    // columns are in.
    const int firstName = static_cast<int>(columns.indexOf(qvl::kFirstNameItem));
    const int speedAt = static_cast<int>(columns.indexOf(speed));
    for (size_t i = 0; i < shown.size(); ++i) {
      const QList<QByteArray> cells = lines[static_cast<int>(i) + 1].chopped(1).split(';');
      QCOMPARE(cells[firstName], QByteArray(shown[i]->FirstName.c_str()));
      QCOMPARE(cells[speedAt].toInt(), shown[i]->GetAttribute(1));
      QVERIFY(lines[static_cast<int>(i) + 1].endsWith('\r'));
    }

    // A name without an extension gets one; the workbook is a compound file.
    dialogs.ClearRecord();
    dialogs.QueueSaveFile(QString::fromStdString((dir / "players").string()));
    // With no extension chosen, the HTML and workbook exports add their own, giving players.html
    // and players.xls.
    form->ExportGrid(gekHTML);
    QVERIFY(FileBytes(QString::fromStdString((dir / "players.html").string())).contains("<table"));
    dialogs.QueueSaveFile(QString::fromStdString((dir / "players").string()));
    form->ExportGrid(gekExcel);
    QVERIFY(FileBytes(QString::fromStdString((dir / "players.xls").string())).startsWith("\xD0\xCF\x11\xE0"));
    QCOMPARE(dialogs.Texts(qvl::test::MessageKind::Message), QStringList({"Export complete", "Export complete"}));
    QVERIFY(!form->Modified());

    // Cancelled: nothing written, nothing said.
    dialogs.ClearRecord();
    form->ExportGrid(gekExcel);
    QVERIFY(dialogs.Messages.isEmpty());
  }

  // A failed grid export run through RunCommand must give one error naming the file, no Export
  // complete message, and leave no override cursor set.
  void aFailedGridExportIsReportedWithoutExportComplete() {
    ScriptedDialogs dialogs;
    TempDir dir;
    RosterWindow* form = OpenGameSaveForm(Area, WriteDemoFile(dir));
    dialogs.QueueSaveFile(QString::fromStdString((dir / "missing" / "grid.txt").string()));
    util::RunCommand(form, [form] { form->ExportGrid(gekText); });
    QCOMPARE(dialogs.Errors().size(), 1);
    QVERIFY(dialogs.Errors().first().contains(QStringLiteral("grid.txt")));
    QVERIFY(dialogs.Texts(qvl::test::MessageKind::Message).isEmpty());
    QVERIFY(QGuiApplication::overrideCursor() == nullptr);
  }

  // An export never writes over a save file open in a roster window: the
  // window's own, another window's, or one of them under another name.
  void exportsRefuseToWriteOverAnOpenSave_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("target");
    QTest::newRow("player over its own save") << "player" << "own";
    QTest::newRow("player over another window's save") << "player" << "other";
    QTest::newRow("player over a link to another window's save") << "player" << "symlink";
    QTest::newRow("player over a hard link to its own save") << "player" << "hardlink";
    QTest::newRow("grid over another window's save") << "grid" << "other";
    QTest::newRow("grid over its own save by another spelling") << "grid" << "dotted";
  }
  void exportsRefuseToWriteOverAnOpenSave() {
    QFETCH(QString, kind);
    QFETCH(QString, target);
    ScriptedDialogs dialogs;
    TempDir dir;
    // The grid export gives the name its kind's extension; these saves
    // carry it already.
    const QString own = WriteDemoFile(dir, "Own.txt");
    const QString other = WriteDemoFile(dir, "Other.txt");
    // The other save is opened in its own window first; form is the window holding Own.txt.
    OpenGameSaveForm(Area, other);
    RosterWindow* form = OpenGameSaveForm(Area, own);
    const QByteArray ownBefore = FileBytes(own), otherBefore = FileBytes(other);
    // chosen is what the save dialog returns; named is the open save the error must mention. They
    // differ only for the link and dotted cases.
    QString chosen = target == "own" ? own : other, named = chosen;
    if (target == "symlink") {
      chosen = QString::fromStdString((dir / "link.txt").string());
      QVERIFY(QFile::link(other, chosen));
    }
    if (target == "hardlink") {
      chosen = QString::fromStdString((dir / "hard.txt").string());
      // The hard link makes hard.txt the same file as Own.txt under another name, so the refusal
      // must follow the file, not the path text.
      std::filesystem::create_hard_link(own.toStdString(), chosen.toStdString());
      named = own;
    }
    if (target == "dotted") {
      QVERIFY(QDir(QString::fromStdString(dir.Path().string())).mkdir(QStringLiteral("sub")));
      // sub/../Own gets the .txt extension and then resolves to Own.txt, the window's own save
      // spelled differently.
      chosen = QString::fromStdString((dir / "sub" / ".." / "Own").string());
      named = own;
    }
    Select(form, {form->GameSave()->Players.Items(0)});
    dialogs.QueueSaveFile(chosen);
    if (kind == "player")
      form->ExportPlayerAction()->trigger();
    else
      util::RunCommand(form, [form] { form->ExportGrid(gekText); });

    QCOMPARE(dialogs.Errors().size(), 1);
    const QString error = dialogs.Errors().first();
    // The error must name both the open save and the chosen file.
    QVERIFY2(error.contains(named) && error.contains(QFileInfo(chosen).fileName()), qPrintable(error));
    QVERIFY(dialogs.Texts(qvl::test::MessageKind::Message).isEmpty());
    // Neither open save may have changed on disk, whatever path the dialog returned.
    QCOMPARE(FileBytes(own), ownBefore);
    QCOMPARE(FileBytes(other), otherBefore);
  }

  // Only the last extension of the file name is replaced or added; a dot in a folder name does not
  // count as an extension.
  void extensionRule_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("none") << "/a/players" << "/a/players.xls";
    QTest::newRow("other") << "/a/list.dat" << "/a/list.xls";
    QTest::newRow("same") << "/a/list.xls" << "/a/list.xls";
    QTest::newRow("dotted folder") << "/a.b/list" << "/a.b/list.xls";
    QTest::newRow("two dots") << "/a/x.y.z" << "/a/x.y.xls";
  }
  // WithExtension is called directly, without any dialog or window.
  void extensionRule() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(WithExtension(chosen, QStringLiteral(".xls")), written);
  }

 private:
  // Created in init and deleted in cleanup for each test; roster windows live as its sub-windows.
  QMdiArea* Area = nullptr;
};

// QTEST_MAIN creates the application and runs every private slot; the .moc include is needed
// because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(RosterEditTest)
#include "RosterEditTest.moc"
