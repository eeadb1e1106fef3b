// Tools > Import Changes from Table... driven for real through the main
// window: the preview lists every change under its count and every
// problem, problems block OK, nothing changes before OK, OK is one step of
// the history that undo takes back to the last byte, and tables that are
// no CSV or change nothing are refused or reported without a preview.
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QUndoStack>
#include <QtTest>
#include <fstream>

#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/GridColumns.h"
#include "data/PlayerSnapshot.h"
#include "grid/PlayerGrid.h"
#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "shell/RosterWindow.h"
#include "shell/TableImportDialog.h"
#include "support/Mnemonics.h"
#include "support/ModalDriver.h"
#include "support/EditorSession.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::MessageKind;
using qvl::test::OnNextModal;
using qvl::test::ScriptedDialogs;
using qvl::test::TempDir;

namespace {

// A main-window session with the demo roster opened; ClearRecord drops anything recorded while
// opening, so each test sees only the dialogs of its own import.
struct Main : qvl::test::EditorSession {
  RosterWindow* Roster = nullptr;

  Main() {
    Roster = OpenDemo();
    Dialogs.ClearRecord();
  }
  // index is a position in the player list, not a slot index; the tables address players by
  // SlotIndex.
  qvl::Player* Player(int index) const { return Roster->GameSave()->Players.Items(index); }

  // Writes text as a table file named name and queues it for the Open
  // dialog, then runs the command; act gets the preview, if one shows.
  std::shared_ptr<bool> Import(const char* name, const std::string& text, std::function<void(TableImportDialog*)> act) {
    const std::string path = (Dir / name).string();
    // Binary mode writes the text byte for byte, so "\r\n" line ends reach the file unchanged.
    std::ofstream(path, std::ios::binary) << text;
    Dialogs.QueueOpenFiles({QString::fromStdString(path)});
    // OnNextModal watches for the next modal dialog for 200 ms and returns a flag that the tests
    // read to learn whether one showed. The handler lets act drive a preview and then rejects any
    // dialog still open, so the command's modal loop returns.
    auto shown = OnNextModal(
        [act](QDialog* dialog) {
          auto* preview = qobject_cast<TableImportDialog*>(dialog);
          if (preview) act(preview);
          if (dialog->isVisible()) dialog->reject();
        },
        200);
    // The command is started through its action, as the menu would start it, and takes its file
    // from the queued Open dialog answer.
    Form.findChild<QAction*>(QStringLiteral("ImportTableAction"))->trigger();
    QTest::qWait(250);  // lets the dialog watch expire when nothing showed
    return shown;
  }
};

// Item texts in list order, so the comparisons check the order too.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items.append(list->item(i)->text());
  return items;
}

// A value of the range 10..90 other than old.
int64_t Other(int64_t old) { return old == 60 ? 61 : 60; }

// Snapshots of each player's fields, taken so whole players can be compared before and after.
std::vector<qvl::PlayerRecord> Records(const std::vector<qvl::Player*>& players) {
  std::vector<qvl::PlayerRecord> records;
  for (const qvl::Player* player : players) records.push_back(qvl::TakeSnapshot(*player));
  return records;
}

}  // namespace

class TableImportTest : public QObject {
  Q_OBJECT

 private slots:
  // Players at items 2 and 5 are used. The jersey is 7 or 8, whichever differs from the current
  // value, and Other gives attribute values that differ too, so each intended cell is a real
  // change.
  void previewListsTheChangesAndOkAppliesThemAsOneStep() {
    Main m;
    QVERIFY(m.Roster);
    QVERIFY(m.Form.findChild<QAction*>(QStringLiteral("ImportTableAction"))->isEnabled());
    qvl::Player* a = m.Player(2);
    qvl::Player* b = m.Player(5);
    const std::vector<qvl::PlayerRecord> before = Records({a, b});
    const int64_t jersey = a->Jersey == 7 ? 8 : 7;
    const int64_t attrA = Other(a->Attributes[3]);
    const int64_t attrB = Other(b->Attributes[3]);
    // Semicolons, a column order of its own, an empty cell and a cell equal
    // to the stored value: only three values change.
    const std::string table = "Attribute4;SlotIndex;Jersey\r\n" + std::to_string(attrA) + ";" +
                              std::to_string(a->SlotIndex) + ";" + std::to_string(jersey) + "\r\n" +
                              std::to_string(attrB) + ";" + std::to_string(b->SlotIndex) + ";" +
                              std::to_string(b->Jersey) + "\r\n" + ";" + std::to_string(m.Player(7)->SlotIndex) + ";\r\n";
    // Names written the way the preview writes them, from FullName.
    auto name = [](const qvl::Player* p) { return QString::fromLatin1(p->FullName()); };

    const auto shown = m.Import("Players.csv", table, [&](TableImportDialog* preview) {
      // Nothing changes before OK.
      QVERIFY(Records({a, b}) == before);
      // Changes are listed player by player, and for player a, Jersey comes before Attribute4 even
      // though the table puts Attribute4 first. Player b's equal jersey and the empty cells of the
      // player at item 7 add nothing. The header Attribute4 addresses Attributes[3].
      QCOMPARE(Items(preview->ChangeList()),
               QStringList({QStringLiteral("slot %1 (%2): Jersey %3 -> %4").arg(a->SlotIndex).arg(name(a)).arg(a->Jersey).arg(jersey),
                            QStringLiteral("slot %1 (%2): Attribute4 %3 -> %4")
                                .arg(a->SlotIndex)
                                .arg(name(a))
                                .arg(a->Attributes[3])
                                .arg(attrA),
                            QStringLiteral("slot %1 (%2): Attribute4 %3 -> %4")
                                .arg(b->SlotIndex)
                                .arg(name(b))
                                .arg(b->Attributes[3])
                                .arg(attrB)}));
      QVERIFY(preview->findChild<QLabel*>(QStringLiteral("ChangeCaption"))->text().contains("2 players, 3 values"));
      QVERIFY(preview->ProblemList()->isHidden());
      // An empty string means no two controls in the preview share an accelerator letter.
      QCOMPARE(qvl::test::MnemonicClashes(qvl::test::Mnemonics(preview)), QString());
      QPushButton* ok = preview->Buttons()->button(QDialogButtonBox::Ok);
      // With no problems, OK is enabled.
      QVERIFY(ok->isEnabled());
      QTest::mouseClick(ok, Qt::LeftButton);
    });
    // shown is true only if a modal dialog actually appeared during the import.
    QVERIFY(*shown);
    QCOMPARE(m.Dialogs.Errors(), QStringList());
    QCOMPARE(a->Jersey, static_cast<int32_t>(jersey));
    QCOMPARE(a->Attributes[3], static_cast<int32_t>(attrA));
    QCOMPARE(b->Attributes[3], static_cast<int32_t>(attrB));
    QVERIFY(m.Roster->Modified());
    // The three values form one undo step named after their count; undoing it must give back the
    // exact snapshots and clear the window's mark.
    QCOMPARE(m.Roster->UndoStack()->count(), 1);
    QCOMPARE(m.Roster->UndoStack()->undoText(), QStringLiteral("Import Table: 3 values"));
    // The changed row shows the new value.
    const QAbstractItemModel* model = m.Roster->Grid()->ViewModel();
    const int jerseyColumn = qvl::FindGridColumn("jerseyColumn")->Item;
    bool found = false;
    for (int row = 0; row < model->rowCount(); ++row) {
      const QModelIndex key = model->index(row, qvl::kPlayerItem);
      if (key.data().toString() != QString::number(a->SlotIndex)) continue;
      QCOMPARE(key.siblingAtColumn(jerseyColumn).data().toString(), QString::number(jersey));
      found = true;
    }
    QVERIFY(found);

    m.Roster->UndoStack()->undo();
    QVERIFY(Records({a, b}) == before);
    QVERIFY(!m.Roster->Modified());
  }

  void problemsComeFirstAndBlockOk() {
    Main m;
    QVERIFY(m.Roster);
    qvl::Player* a = m.Player(1);
    qvl::Player* b = m.Player(3);
    const std::vector<qvl::PlayerRecord> before = Records({a, b});
    const std::string table = "SlotIndex,Jersey,Height\n" + std::to_string(a->SlotIndex) + "," +
                              std::to_string(a->Jersey == 7 ? 8 : 7) + ",\n" + std::to_string(b->SlotIndex) + ",200,x\n";
    const auto shown = m.Import("Players.csv", table, [&](TableImportDialog* preview) {
      const QStringList problems = Items(preview->ProblemList());
      QCOMPARE(problems.size(), 2);
      QVERIFY2(problems[0].startsWith("line 3: Jersey") && problems[0].contains("200"), qPrintable(problems[0]));
      QVERIFY2(problems[1].startsWith("line 3: Height") && problems[1].contains("x"), qPrintable(problems[1]));
      QVERIFY(preview->ProblemList()->isVisible());
      QVERIFY(preview->ProblemList()->y() < preview->ChangeList()->y());
      QCOMPARE(preview->ChangeList()->count(), 1);
      QPushButton* ok = preview->Buttons()->button(QDialogButtonBox::Ok);
      QVERIFY(!ok->isEnabled());
      // Enter takes the default button, which is Cancel here.
      QTest::keyClick(preview->ProblemList(), Qt::Key_Return);
      QVERIFY(!preview->isVisible());
      QCOMPARE(preview->result(), int(QDialog::Rejected));
    });
    QVERIFY(*shown);
    // Rejecting the preview leaves both players as they were, with no undo step and no mark.
    QVERIFY(Records({a, b}) == before);
    QCOMPARE(m.Roster->UndoStack()->count(), 0);
    QVERIFY(!m.Roster->Modified());
  }

  void cancelChangesNothing() {
    Main m;
    QVERIFY(m.Roster);
    qvl::Player* a = m.Player(4);
    const qvl::PlayerRecord before = qvl::TakeSnapshot(*a);
    // One real change, to Attribute1, which is Attributes[0]; Cancel must apply nothing.
    const std::string table = "SlotIndex,Attribute1\n" + std::to_string(a->SlotIndex) + "," +
                              std::to_string(Other(a->Attributes[0])) + "\n";
    const auto shown = m.Import("Players.csv", table, [](TableImportDialog* preview) {
      QTest::mouseClick(preview->Buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    QVERIFY(*shown);
    QVERIFY(qvl::TakeSnapshot(*a) == before);
    QCOMPARE(m.Roster->UndoStack()->count(), 0);
    QVERIFY(!m.Roster->Modified());
  }

  // Tables that get no preview: a workbook is refused naming its file, and
  // one that changes nothing says so.
  void tablesWithoutPreview_data() {
    // The workbook row's bytes start with the zip signature and must be refused with an error. The
    // no-change row holds only a header here, and the test adds a data row to it.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("xlsx") << "Players.xlsx" << QByteArray("PK\x03\x04rest of a zip", 18) << int(MessageKind::Error)
                          << "save the sheet as CSV";
    QTest::newRow("no change") << "Same.csv" << QByteArray("SlotIndex,Jersey\n") << int(MessageKind::Information)
                               << "changes nothing";
  }
  void tablesWithoutPreview() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QString, text);
    Main m;
    QVERIFY(m.Roster);
    const qvl::PlayerRecord before = qvl::TakeSnapshot(*m.Player(0));
    std::string table = bytes.toStdString();
    // The added row repeats player 0's slot and current jersey, so the table is valid yet changes
    // nothing.
    if (kind == int(MessageKind::Information))
      table += std::to_string(m.Player(0)->SlotIndex) + "," + std::to_string(m.Player(0)->Jersey) + "\n";
    const auto shown = m.Import(qPrintable(name), table, [](TableImportDialog*) {});
    // No preview shows. The single message, of the row's kind, names the file and says why, and it
    // is the only message recorded.
    QVERIFY(!*shown);
    const QStringList messages = m.Dialogs.Texts(static_cast<MessageKind>(kind));
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages[0].contains(name) && messages[0].contains(text), qPrintable(messages[0]));
    QCOMPARE(m.Dialogs.Messages.size(), 1);
    QVERIFY(qvl::TakeSnapshot(*m.Player(0)) == before);
    QCOMPARE(m.Roster->UndoStack()->count(), 0);
    QVERIFY(!m.Roster->Modified());
  }
};

QTEST_MAIN(TableImportTest)
#include "TableImportTest.moc"
