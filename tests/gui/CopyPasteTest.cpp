// Copy Player, Paste Player and Import Player driven for real: what goes
// on the clipboard, what a paste carries and what stays, the count rule and
// the question, a paste from a roster into a franchise save down to the
// bytes written, and the player files an import refuses.
#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/GridColumns.h"
#include "data/PlayerSnapshot.h"
#include "data/PlayerTransfer.h"
#include "grid/PlayerGrid.h"
#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "shell/RosterWindow.h"
#include "support/DemoFiles.h"
#include "support/EditorSession.h"
#include "support/GridRows.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::FileBytes;
using qvl::test::RowOf;
using qvl::test::Select;
using qvl::test::WriteDemoFile;
using qvl::test::MessageKind;
using qvl::test::ScriptedDialogs;
using qvl::test::TempDir;
using util::Answer;

namespace {

// The clipboard starts empty, whatever an earlier test left on it.
struct Main : qvl::test::EditorSession {
  // Runs after the EditorSession base is built, so the clipboard is cleared once the session
  // exists; a test that needs players left on the clipboard from before its editor started uses a
  // plain EditorSession instead.
  Main() { QGuiApplication::clipboard()->clear(); }
};

// Picks players by their place in the save's player list, in the order given; the grid may show
// them in another order, so callers that care read SelectedPlayers back after selecting.
std::vector<qvl::Player*> Players(const RosterWindow* form, std::initializer_list<int> indexes) {
  std::vector<qvl::Player*> players;
  for (int i : indexes) players.push_back(form->GameSave()->Players.Items(i));
  return players;
}

// The span only views the QByteArray's buffer, which stays alive until DecodeCopiedPlayers
// returns; the result is whatever the decoder makes of the bytes stored under the copied-players
// MIME type.
std::optional<qvl::CopiedPlayers> Clipboard() {
  const QByteArray bytes = QGuiApplication::clipboard()->mimeData()->data(CopiedPlayersMimeType());
  return qvl::DecodeCopiedPlayers(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())));
}

}  // namespace

// Each slot builds its own session, so windows, undo stacks and the clipboard start fresh for
// every test.
class CopyPasteTest : public QObject {
  Q_OBJECT

 private slots:
  void copyPutsTheRecordsAndTheVisibleCellsOnTheClipboard() {
    Main m;
    RosterWindow* form = m.Open(WriteDemoFile(m.Dir));
    // A freshly opened save has nothing to copy yet, so Copy starts disabled.
    QVERIFY(!m.Action("CopyPlayerAction")->isEnabled());
    // Grid order, not list order: sorted by jersey the two may swap.
    form->Grid()->SortByColumn(qvl::FindGridColumn("jerseyColumn")->Item, Qt::DescendingOrder);
    // Hiding Weight shows that the text copies only visible columns, which is checked against
    // VisibleColumns below.
    form->Grid()->SetColumnVisible(qvl::FindGridColumn("WeightColumn")->Item, false);
    Select(form, Players(form, {3, 8}));
    // The selection is read back in grid order; the records and the text rows must follow this
    // order, not the 3, 8 order given to Select.
    const std::vector<qvl::Player*> ordered = form->Grid()->SelectedPlayers();
    QVERIFY(m.Action("CopyPlayerAction")->isEnabled());
    // Paste stays off while the clipboard holds no players and turns on as soon as Copy puts some
    // there.
    QVERIFY(!m.Action("PastePlayerAction")->isEnabled());
    m.Action("CopyPlayerAction")->trigger();
    QVERIFY(m.Action("PastePlayerAction")->isEnabled());

    const auto copied = Clipboard();
    QVERIFY(copied);
    QCOMPARE(copied->Kind, qvl::sfRoster);
    QCOMPARE(copied->Records.size(), size_t{2});
    // Every record must equal a fresh snapshot of its player, so the clipboard carries whole
    // records whatever columns the grid hides.
    for (size_t i = 0; i < 2; ++i) QVERIFY(copied->Records[i] == qvl::TakeSnapshot(*ordered[i]));

    // The text: a caption line, then each row's visible cells as the grid
    // shows them, separated by tabs.
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // One caption line and one line per copied player gives 1 + 2 = 3; SkipEmptyParts drops the
    // empty piece a trailing newline would leave.
    QCOMPARE(lines.size(), 3);
    const QList<int> columns = form->Grid()->VisibleColumns();
    QStringList captions;
    for (int item : columns) captions.append(form->Grid()->ColumnCaption(item));
    QCOMPARE(lines[0], captions.join(QLatin1Char('\t')));
    QVERIFY(!columns.contains(qvl::FindGridColumn("WeightColumn")->Item));
    for (size_t i = 0; i < 2; ++i) {
      // Cells are read through the view model, so the expected text is what the grid displays
      // rather than the raw field values.
      const QModelIndex row = RowOf(form->Grid()->ViewModel(), ordered[i]);
      QStringList cells;
      for (int item : columns) cells.append(row.siblingAtColumn(item).data().toString());
      QCOMPARE(lines[static_cast<int>(i) + 1], cells.join(QLatin1Char('\t')));
    }
  }

  void pasteCarriesTheValuesAndKeepsWhatBelongsToThePerson() {
    Main m;
    RosterWindow* form = m.Open(WriteDemoFile(m.Dir));
    auto [source, target] = std::pair(form->GameSave()->Players.Items(1), form->GameSave()->Players.Items(2));
    source->SetAttribute(4, 120);  // a value no box can show
    Select(form, {source});
    m.Action("CopyPlayerAction")->trigger();
    // The snapshot taken before the paste feeds PastedRecord for the expected result and lets the
    // undo be checked against it exactly.
    const qvl::PlayerRecord before = qvl::TakeSnapshot(*target);
    // Name, photo and PBP are the target's own and must come through the paste unchanged.
    const std::string name = target->FullName();
    const int photo = target->Photo;
    const int pbp = target->PBP;
    Select(form, {target});
    m.Action("PastePlayerAction")->trigger();
    QCOMPARE(m.Dialogs.Messages.size(), 0);  // no question for one player
    // PastedRecord(before, source) is the paste rule: the copied values go over the target while
    // the target's own fields stay.
    QVERIFY(qvl::TakeSnapshot(*target) == qvl::PastedRecord(before, qvl::TakeSnapshot(*source)));
    QCOMPARE(target->FullName(), name);
    QCOMPARE(target->Photo, photo);
    QCOMPARE(target->PBP, pbp);
    // The out-of-range 120 is pasted as it is, and the grid cell shows the same number.
    QCOMPARE(target->GetAttribute(4), 120);
    QCOMPARE(target->Jersey, source->Jersey);
    const int attribute4 = qvl::AttributeColumn(4).Item;
    QCOMPARE(RowOf(form->Grid()->ViewModel(), target).siblingAtColumn(attribute4).data().toString(), QStringLiteral("120"));
    // The undo step names the target by the name it kept.
    QCOMPARE(m.Action("UndoAction")->text(), QStringLiteral("&Undo Paste onto ") + QString::fromLatin1(name));

    m.Action("UndoAction")->trigger();
    QVERIFY(qvl::TakeSnapshot(*target) == before);
    // Undoing the only step leaves the form unmodified again.
    QVERIFY(!form->Modified());
  }

  void pasteFollowsTheCountRuleAndAsksForSeveral_data() {
    QTest::addColumn<QList<int>>("copied");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("answer");  // -1: no question, 0: No, 1: Yes
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("step");
    // One copied player goes onto every selected player, and equal counts pair them up; either way
    // several players change, so the user is asked first.
    QTest::newRow("one onto three") << QList<int>{5} << QList<int>{6, 7, 8} << 1 << QString() << "Paste onto 3 Players";
    QTest::newRow("two onto two") << QList<int>{5, 9} << QList<int>{6, 7} << 1 << QString() << "Paste onto 2 Players";
    // With No the targets keep their records, nothing reaches the undo stack and the form stays
    // unmodified.
    QTest::newRow("two onto two, declined") << QList<int>{5, 9} << QList<int>{6, 7} << 0 << QString() << QString();
    // Several copied onto a different count is refused with a message and no question.
    QTest::newRow("two onto three") << QList<int>{5, 9} << QList<int>{6, 7, 8} << -1
                                    << "2 players are copied and 3 are selected." << QString();
    QTest::newRow("three onto one") << QList<int>{5, 9, 10} << QList<int>{6} << -1
                                    << "3 players are copied and 1 is selected." << QString();
  }

  void pasteFollowsTheCountRuleAndAsksForSeveral() {
    QFETCH(QList<int>, copied);
    QFETCH(QList<int>, selected);
    QFETCH(int, answer);
    QFETCH(QString, message);
    QFETCH(QString, step);
    Main m;
    RosterWindow* form = m.Open(WriteDemoFile(m.Dir));
    // Grid order decides which copied player lands on which.
    form->Grid()->SortByColumn(qvl::FindGridColumn("jerseyColumn")->Item, Qt::AscendingOrder);
    std::vector<qvl::Player*> sources, targets;
    for (int i : copied) sources.push_back(form->GameSave()->Players.Items(i));
    for (int i : selected) targets.push_back(form->GameSave()->Players.Items(i));
    Select(form, sources);
    // Read back in grid order, which is ascending jersey here, because the paste pairs the i-th
    // copied player with the i-th selected one in that order.
    sources = form->Grid()->SelectedPlayers();
    m.Action("CopyPlayerAction")->trigger();
    Select(form, targets);
    targets = form->Grid()->SelectedPlayers();
    std::vector<qvl::PlayerRecord> before;
    for (qvl::Player* target : targets) before.push_back(qvl::TakeSnapshot(*target));
    // Refusal rows queue no answer, and the check after the paste requires UnexpectedQuestions to
    // stay 0.
    if (answer >= 0) m.Dialogs.QueueAnswer(answer ? Answer::Yes : Answer::No);

    m.Action("PastePlayerAction")->trigger();
    QCOMPARE(m.Dialogs.UnexpectedQuestions, 0);
    const QStringList questions = m.Dialogs.Texts(MessageKind::Question);
    QCOMPARE(questions.size(), answer >= 0 ? 1 : 0);
    // The question names the number of targets, e.g. "the 3 selected players" for one onto three.
    if (answer >= 0) QVERIFY2(questions[0].contains(QStringLiteral("the %1 selected players").arg(targets.size())), qPrintable(questions[0]));
    const QStringList refusals = m.Dialogs.Texts(MessageKind::Information);
    QCOMPARE(refusals.size(), message.isEmpty() ? 0 : 1);
    if (!message.isEmpty()) QVERIFY2(refusals[0].startsWith(message), qPrintable(refusals[0]));

    const bool pasted = answer == 1;
    for (size_t i = 0; i < targets.size(); ++i) {
      const qvl::PlayerRecord expected =
          pasted ? qvl::PastedRecord(before[i], qvl::TakeSnapshot(*sources[sources.size() == 1 ? 0 : i])) : before[i];
      QVERIFY(qvl::TakeSnapshot(*targets[i]) == expected);
    }
    // A pasted batch is one undo step whatever its size; a decline or a refusal leaves the stack
    // empty.
    QCOMPARE(form->UndoStack()->count(), pasted ? 1 : 0);
    QCOMPARE(form->Modified(), pasted);
    if (pasted) QCOMPARE(form->UndoStack()->undoText(), step);
  }

  // The records are the same in both kinds of save; only the table sits
  // elsewhere. The franchise save written afterwards differs from the one
  // read in the target's slot alone, and there exactly as the paste rule
  // says.
  void pasteFromARosterIntoAFranchiseIsExact() {
    Main m;
    const QString franchisePath = WriteDemoFile(m.Dir, "Demo.FXG", qvl::sfFranchise);
    // The file's bytes before the editor opens it are the baseline that every byte outside the
    // target's record must still match.
    const QByteArray original = FileBytes(franchisePath);
    RosterWindow* roster = m.Open(WriteDemoFile(m.Dir));
    RosterWindow* franchise = m.Open(franchisePath);
    QVERIFY(roster && franchise && roster != franchise);

    m.Activate(roster);
    qvl::Player* source = roster->GameSave()->Players.Items(20);
    // Changed on the source before copying so that the pasted record surely differs from the
    // target's, which is asserted before the bytes are compared.
    source->SetAttribute(7, 127);
    source->Weight = 511;
    Select(roster, {source});
    m.Action("CopyPlayerAction")->trigger();
    // The clipboard says roster, yet it is pasted into a franchise save, because the records have
    // the same layout in both.
    QCOMPARE(Clipboard()->Kind, qvl::sfRoster);

    m.Activate(franchise);
    qvl::Player* target = franchise->GameSave()->Players.Items(33);
    const qvl::PlayerRecord before = qvl::TakeSnapshot(*target);
    Select(franchise, {target});
    m.Action("PastePlayerAction")->trigger();
    QVERIFY(franchise->SaveGame());

    QByteArray expected = original;
    const qvl::PlayerRecord pasted = qvl::PastedRecord(before, qvl::TakeSnapshot(*source));
    // The record's offset is the table start plus slot times record size; slot 3, for example,
    // lies 3 * kRecordSize bytes past kFranchiseTableOffset.
    const qsizetype at = qvl::kFranchiseTableOffset + static_cast<qsizetype>(target->SlotIndex) * qvl::kRecordSize;
    // Only that span is replaced, so any other byte that changed on save would fail the
    // comparison.
    expected.replace(at, qvl::kRecordSize, QByteArray(reinterpret_cast<const char*>(pasted.data()), qvl::kRecordSize));
    QVERIFY(pasted != before);
    QVERIFY(FileBytes(franchisePath) == expected);
    QVERIFY(m.Dialogs.Errors().isEmpty());
  }

  void playersCopiedBeforeTheEditorStartedCanBePasted() {
    {
      // This session is destroyed at the end of the block, and the players it copied stay on the
      // clipboard.
      Main earlier;
      RosterWindow* form = earlier.Open(WriteDemoFile(earlier.Dir));
      Select(form, Players(form, {3}));
      earlier.Action("CopyPlayerAction")->trigger();
    }
    // A new main window, as at a start with players on the clipboard: it
    // learns what the clipboard holds once its event loop runs.
    qvl::test::EditorSession m;
    RosterWindow* form = m.Open(WriteDemoFile(m.Dir));
    Select(form, Players(form, {6}));
    // QTRY_VERIFY keeps running the event loop until the condition holds or its timeout passes,
    // which gives the new window time to learn what the clipboard holds.
    QTRY_VERIFY(m.Action("PastePlayerAction")->isEnabled());
  }

  void importPlayerAppliesAPlayerFileAsAPaste() {
    Main m;
    RosterWindow* form = m.Open(WriteDemoFile(m.Dir));
    auto [source, target] = std::pair(form->GameSave()->Players.Items(40), form->GameSave()->Players.Items(41));
    const QString file = QString::fromStdString((m.Dir / "Source.QVLPlayer").string());
    Select(form, {source});
    // The save path is queued before Export is triggered, so the scripted dialog answers the file
    // request.
    m.Dialogs.QueueSaveFile(file);
    form->ExportPlayerAction()->trigger();

    // In the grid's pop-up right after Export Player; for one player only.
    const QList<QAction*> menu = form->findChild<QMenu*>(QStringLiteral("PlayerMenu"))->actions();
    QCOMPARE(menu.indexOf(form->ImportPlayerAction()), menu.indexOf(form->ExportPlayerAction()) + 1);
    QCOMPARE(form->ImportPlayerAction()->text(), QStringLiteral("&Import Player..."));
    Select(form, {source, target});
    // With two players selected Import is disabled, because it writes one file onto one player.
    QVERIFY(!form->ImportPlayerAction()->isEnabled());
    Select(form, {target});
    QVERIFY(form->ImportPlayerAction()->isEnabled());

    const qvl::PlayerRecord before = qvl::TakeSnapshot(*target);
    // The file Export wrote is queued as the answer to the open dialog Import shows.
    m.Dialogs.QueueOpenFiles({file});
    form->ImportPlayerAction()->trigger();
    QVERIFY(m.Dialogs.Errors().isEmpty());
    QCOMPARE(m.Dialogs.OpenRequests.last().Title, QStringLiteral("Import Player"));
    QVERIFY(qvl::TakeSnapshot(*target) == qvl::PastedRecord(before, qvl::TakeSnapshot(*source)));
    // Import names its own undo step, as distinct from a paste's "Paste onto".
    QCOMPARE(form->UndoStack()->undoText(), QStringLiteral("Import Player onto ") + QString::fromLatin1(target->FullName()));
    m.Action("UndoAction")->trigger();
    QVERIFY(qvl::TakeSnapshot(*target) == before);
  }

  void importRefusesFilesThatHoldNoPlayer_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A full-size record of 0x11 bytes passes the size check, and each row below breaks exactly
    // one thing.
    QByteArray record(qvl::kRecordSize, '\x11');
    QTest::newRow("short") << record.left(100) << "it has 100 bytes";
    // One byte over the record size is refused too; the expected 333 means kRecordSize is 332.
    QTest::newRow("long") << record + "x" << "it has 333 bytes";
    // Bytes 10 and 11 are zeroed, and the refusal then reports Photo as 0, so a record with Photo
    // 0 counts as holding no player.
    record[10] = 0;
    record[11] = 0;
    QTest::newRow("photo 0") << record << "its Photo is 0";
  }

  void importRefusesFilesThatHoldNoPlayer() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    Main m;
    RosterWindow* form = m.Open(WriteDemoFile(m.Dir));
    qvl::Player* target = form->GameSave()->Players.Items(2);
    const QString file = QString::fromStdString((m.Dir / "Odd.QVLPlayer").string());
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const qvl::PlayerRecord before = qvl::TakeSnapshot(*target);
    Select(form, {target});
    m.Dialogs.QueueOpenFiles({file});
    form->ImportPlayerAction()->trigger();
    const QStringList errors = m.Dialogs.Errors();
    QCOMPARE(errors.size(), 1);
    // The error quotes the file's full path.
    QVERIFY2(errors[0].contains(QLatin1Char('"') + file + QLatin1Char('"')), qPrintable(errors[0]));
    QVERIFY2(errors[0].contains(reason), qPrintable(errors[0]));
    // A refused import leaves the target, the undo stack and the modified flag untouched.
    QVERIFY(qvl::TakeSnapshot(*target) == before);
    QCOMPARE(form->UndoStack()->count(), 0);
    QVERIFY(!form->Modified());
  }
};

QTEST_MAIN(CopyPasteTest)
#include "CopyPasteTest.moc"
