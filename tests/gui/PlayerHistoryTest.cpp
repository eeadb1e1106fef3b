// Undo and redo driven for real from the main window: the steps the
// editors make, the bytes a save writes after undoing, the modified mark
// following the history, the texts of Undo and Redo, their keys, and the
// rows rewritten also where a filter hides them.
#include <QCheckBox>
#include <QFile>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/GridColumns.h"
#include "data/PlayerSnapshot.h"
#include "grid/PlayerGrid.h"
#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "shell/PlayerHistory.h"
#include "shell/RosterWindow.h"
#include "support/DemoFiles.h"
#include "support/ModalDriver.h"
#include "support/SaveFixture.h"
#include "support/EditorSession.h"
#include "support/GridRows.h"
#include "support/ScriptedDialogs.h"
#include "util/ValidatedEdit.h"

using namespace qvlgui;
using qvl::test::FileBytes;
using qvl::test::OnNextModal;
using qvl::test::CellText;
using qvl::test::RowOf;
using qvl::test::ScriptedDialogs;
using qvl::test::Select;
using qvl::test::TempDir;

namespace {

constexpr int kOddSlot = 5;  // holds an attribute no editor box can show

// The demo roster with one value outside every editor's range (attribute 1
// of the player in kOddSlot is 120), written into dir.
QString OddDemoFile(const TempDir& dir, const char* name = "Demo.ROS") {
  std::vector<uint8_t> bytes = qvl::MakeDemoSave(qvl::sfRoster);
  const size_t record = static_cast<size_t>(qvl::kRosterTableOffset) + kOddSlot * qvl::kRecordSize;
  qvl::FindRecordField("Attribute1")->Store(std::span<uint8_t, qvl::kRecordSize>(bytes.data() + record, qvl::kRecordSize), 120);
  const std::string path = (dir / name).string();
  qvl::WriteFileAtomically(path, bytes);
  return QString::fromStdString(path);
}

using Main = qvl::test::EditorSession;

qvl::Player* PlayerInSlot(const RosterWindow* form, int slot) {
  for (qvl::Player* player : form->GameSave()->Players)
    if (player->SlotIndex == slot) return player;
  return nullptr;
}

// In the global editor: every tier, position and attribute, Fixed value,
// Update once per value, then Exit.
void UpdateAllFixed(QDialog* dialog, const QStringList& values) {
  for (const char* name : {"clbTiers", "clbPositions", "clbAttributes"}) {
    auto* list = dialog->findChild<QListWidget*>(QLatin1String(name));
    if (list->isEnabled()) list->item(0)->setCheckState(Qt::Checked);
  }
  auto* fixed = dialog->findChild<QRadioButton*>(QStringLiteral("rbFixed"));
  QTest::mouseClick(fixed, Qt::LeftButton, Qt::NoModifier, QPoint(6, fixed->height() / 2));
  auto* value = dialog->findChild<util::ValidatedEdit*>(QStringLiteral("ByValueEdit"));
  auto* update = dialog->findChild<QPushButton*>(QStringLiteral("btnModify"));
  for (const QString& text : values) {
    value->setFocus();
    value->SelectAll();
    QTest::keyClicks(value->Editor(), text);
    QVERIFY(update->isEnabled());
    update->click();
  }
  dialog->findChild<QPushButton*>(QStringLiteral("sbExit"))->click();
}

// The player editor on one player: weight set to weight, then Accept.
void SetWeightAndAccept(QDialog* dialog, int weight) {
  dialog->findChild<QSpinBox*>(QStringLiteral("seWeight"))->setValue(weight);
  dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click();
}

void EditWeight(RosterWindow* form, qvl::Player* player, int weight) {
  Select(form, {player});
  auto ran = OnNextModal([weight](QDialog* dialog) { SetWeightAndAccept(dialog, weight); });
  form->EditPlayers();
  QVERIFY(*ran);
}

}  // namespace

class PlayerHistoryTest : public QObject {
  Q_OBJECT

 private slots:
  void undoingAGlobalEditRestoresEveryByteOfTheSave() {
    Main m;
    const QString path = OddDemoFile(m.Dir);
    const QByteArray original = FileBytes(path);
    RosterWindow* form = m.Open(path);
    QVERIFY(form);
    QVERIFY(!m.Action("UndoAction")->isEnabled());

    std::vector<std::array<int32_t, qvl::kAttributeCount>> before;
    for (const qvl::Player* player : form->GameSave()->Players) before.push_back(player->Attributes);
    auto ran = OnNextModal([](QDialog* dialog) { UpdateAllFixed(dialog, {QStringLiteral("50")}); });
    m.Action("GlobalEditAction")->trigger();
    QVERIFY(*ran);
    int values = 0;
    for (size_t i = 0; i < before.size(); ++i)
      for (int n = 0; n < qvl::kAttributeCount; ++n)
        values += before[i][static_cast<size_t>(n)] != form->GameSave()->Players.Items(static_cast<int>(i))->Attributes[static_cast<size_t>(n)];
    QVERIFY(values > 1000);
    QCOMPARE(m.Action("UndoAction")->text(), QStringLiteral("&Undo Global Edit: %1 values").arg(values));
    QCOMPARE(m.Action("UndoAction")->toolTip(), QStringLiteral("Undo Global Edit: %1 values (Ctrl+Z)").arg(values));
    QCOMPARE(PlayerInSlot(form, kOddSlot)->GetAttribute(1), 50);

    QVERIFY(form->SaveGame());
    const QByteArray edited = FileBytes(path);
    QVERIFY(edited != original);
    QVERIFY(!form->Modified());

    // Grouped, and filtered to the edited value: undo rewrites every row,
    // also those the filter then hides.
    const int speed = qvl::AttributeColumn(1).Item;
    form->Grid()->GroupByColumn(qvl::FindGridColumn("PosCol")->Item);
    form->Grid()->SetColumnFilter(speed, {QStringLiteral("50")});
    QCOMPARE(form->Grid()->VisibleRowCount(), form->GameSave()->Players.Count());

    // Undo leaves the saved state: the window holds changes again.
    m.Action("UndoAction")->trigger();
    QVERIFY(form->Modified());
    QVERIFY(m.Action("SaveAction")->isEnabled());
    QCOMPARE(PlayerInSlot(form, kOddSlot)->GetAttribute(1), 120);
    int fifty = 0;
    for (const qvl::Player* player : form->GameSave()->Players) fifty += player->GetAttribute(1) == 50;
    QVERIFY(fifty < 100);
    QCOMPARE(form->Grid()->VisibleRowCount(), fifty);
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: %1").arg(fifty));
    form->Grid()->ClearColumnFilter(speed);
    form->Grid()->ExpandAllGroups();
    QCOMPARE(CellText(form, PlayerInSlot(form, kOddSlot), speed), QStringLiteral("120"));
    QCOMPARE(m.Action("RedoAction")->text(), QStringLiteral("&Redo Global Edit: %1 values").arg(values));
    QVERIFY(form->SaveGame());
    QVERIFY(FileBytes(path) == original);

    m.Action("RedoAction")->trigger();
    QVERIFY(form->SaveGame());
    QVERIFY(FileBytes(path) == edited);
    QVERIFY2(m.Dialogs.Errors().isEmpty(), qPrintable(m.Dialogs.Errors().join(QLatin1Char('|'))));
  }

  void undoingToTheSavedStateClearsTheModifiedMark() {
    Main m;
    RosterWindow* form = m.Open(OddDemoFile(m.Dir));
    qvl::Player* player = form->GameSave()->Players.Items(3);
    const int weight = player->Weight;
    EditWeight(form, player, weight + 1);
    QCOMPARE(m.Action("UndoAction")->text(), QStringLiteral("&Undo Edit ") + QString::fromLatin1(player->FullName()));
    QVERIFY(form->isWindowModified());
    QVERIFY(m.Action("SaveAction")->isEnabled());

    m.Action("UndoAction")->trigger();
    QCOMPARE(player->Weight, weight);
    QVERIFY(!form->isWindowModified());
    QVERIFY(!form->Modified());
    QVERIFY(!m.Action("SaveAction")->isEnabled());
    QVERIFY(!m.Action("UndoAction")->isEnabled());
    QCOMPARE(m.Action("UndoAction")->text(), QStringLiteral("&Undo"));

    m.Action("RedoAction")->trigger();
    QCOMPARE(player->Weight, weight + 1);
    QVERIFY(form->isWindowModified());

    // A save marks the new clean state; leaving it and coming back again
    // follows it.
    QVERIFY(form->SaveGame());
    QVERIFY(!form->isWindowModified());
    EditWeight(form, player, weight + 2);
    QVERIFY(form->Modified());
    m.Action("UndoAction")->trigger();
    QVERIFY(!form->Modified());
    m.Action("UndoAction")->trigger();
    QVERIFY(form->Modified());
    QCOMPARE(player->Weight, weight);
  }

  // The keys reach Undo and Redo from the grid.
  void keysUndoAndRedo() {
    Main m;
    RosterWindow* form = m.Open(OddDemoFile(m.Dir));
    qvl::Player* player = form->GameSave()->Players.Items(2);
    const int weight = player->Weight;
    EditWeight(form, player, weight + 3);
    m.Form.activateWindow();
    QWidget* grid = form->Grid()->FrozenView();
    grid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(player->Weight, weight);
    QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(player->Weight, weight + 3);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(player->Weight, weight + 3);
  }

  void eachWindowHasItsOwnHistory() {
    Main m;
    RosterWindow* first = m.Open(OddDemoFile(m.Dir, "One.ROS"));
    qvl::Player* player = first->GameSave()->Players.Items(1);
    EditWeight(first, player, player->Weight + 1);
    RosterWindow* second = m.Open(OddDemoFile(m.Dir, "Two.ROS"));
    QVERIFY(second != first);
    QVERIFY(!m.Action("UndoAction")->isEnabled());
    QCOMPARE(m.Action("UndoAction")->text(), QStringLiteral("&Undo"));

    m.Form.MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    QCOMPARE(m.Form.ActiveRosterForm(), first);
    QVERIFY(m.Action("UndoAction")->isEnabled());
    QVERIFY(m.Action("UndoAction")->text().startsWith(QStringLiteral("&Undo Edit ")));
  }

  void undoRewritesRowsTheFilterHides() {
    Main m;
    RosterWindow* form = m.Open(OddDemoFile(m.Dir));
    qvl::Player* player = form->GameSave()->Players.Items(4);
    const int weight = player->Weight;
    const int column = qvl::FindGridColumn("WeightColumn")->Item;
    EditWeight(form, player, 399);
    // Only the edited weight passes the filter; undo turns the row away,
    // redo brings it back.
    form->Grid()->SetColumnFilter(column, {QStringLiteral("399")});
    QCOMPARE(form->Grid()->VisibleRowCount(), 1);
    m.Action("UndoAction")->trigger();
    QCOMPARE(form->Grid()->VisibleRowCount(), 0);
    QCOMPARE(form->PlayerCountText(), QStringLiteral("Total Players: 0"));
    form->Grid()->ClearColumnFilter(column);
    QCOMPARE(CellText(form, player, column), QString::number(weight));
    form->Grid()->SetColumnFilter(column, {QStringLiteral("399")});
    m.Action("RedoAction")->trigger();
    QCOMPARE(form->Grid()->VisibleRowCount(), 1);
    QCOMPARE(CellText(form, player, column), QStringLiteral("399"));
  }

  // A step holds only the players it changed; the history keeps 100.
  void stepsHoldTheChangedPlayersAndTheHistoryIsBounded() {
    Main m;
    RosterWindow* form = m.Open(OddDemoFile(m.Dir));
    qvl::Player* a = form->GameSave()->Players.Items(10);
    qvl::Player* b = form->GameSave()->Players.Items(11);
    Select(form, {a, b});
    QStringList values;
    for (int i = 0; i < 101; ++i) values.append(QString::number(i % 2 ? 30 : 40));
    auto ran = OnNextModal([&values](QDialog* dialog) { UpdateAllFixed(dialog, values); });
    m.Action("GlobalEditPlayerAction")->trigger();
    QVERIFY(*ran);
    const QUndoStack* stack = form->UndoStack();
    QCOMPARE(stack->count(), 100);
    const auto* last = dynamic_cast<const PlayerChangeCommand*>(stack->command(stack->count() - 1));
    QVERIFY(last);
    QCOMPARE(last->Changes().size(), size_t{2});
    QCOMPARE(last->text(), QStringLiteral("Global Edit: 62 values"));
    // The oldest step went, and with it the way back to the opened state.
    while (stack->canUndo()) m.Action("UndoAction")->trigger();
    QVERIFY(form->Modified());
    QCOMPARE(a->GetAttribute(2), 40);
  }

  // Saving over a file another program changed reads the players it did
  // not change anew: the history, which holds the old ones, starts again,
  // and the other program's change survives.
  void savingOverAnotherProgramsChangesStartsTheHistoryAnew() {
    Main m;
    const QString path = OddDemoFile(m.Dir);
    RosterWindow* form = m.Open(path);
    qvl::Player* player = form->GameSave()->Players.Items(3);
    EditWeight(form, player, player->Weight + 1);
    QByteArray changed = FileBytes(path);
    const qsizetype other = qvl::kRosterTableOffset + 9 * qvl::kRecordSize + 185 + 14;  // attribute 14 of slot 9
    changed[other] = 77;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(changed);
    file.close();

    m.Dialogs.QueueChoice(0);  // save over it
    QVERIFY(form->SaveGame());
    QVERIFY(!form->Modified());
    QCOMPARE(form->UndoStack()->count(), 0);
    QVERIFY(!m.Action("UndoAction")->isEnabled());
    QCOMPARE(PlayerInSlot(form, 9)->GetAttribute(14), 77);
    EditWeight(form, PlayerInSlot(form, 9), 300);
    m.Action("UndoAction")->trigger();
    QVERIFY(!form->Modified());
    QCOMPARE(PlayerInSlot(form, 9)->GetAttribute(14), 77);
  }

  // An editor accepted without a change makes no step and no mark.
  void anAcceptWithoutChangeMakesNoStep() {
    Main m;
    RosterWindow* form = m.Open(OddDemoFile(m.Dir));
    Select(form, {form->GameSave()->Players.Items(0)});
    auto ran = OnNextModal(
        [](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("btnOK"))->click(); });
    form->EditPlayers();
    QVERIFY(*ran);
    QCOMPARE(form->UndoStack()->count(), 0);
    QVERIFY(!form->Modified());
  }
};

QTEST_MAIN(PlayerHistoryTest)
#include "PlayerHistoryTest.moc"
