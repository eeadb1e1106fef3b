// The find bar driven from the keyboard as a user drives it: typing,
// Enter/F3 and Shift+Enter/Shift+F3 through the matches in the view's
// order, "Show only matches" with the roster window's player count, matches
// that follow edits, and Ctrl+F / Esc in the main window.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <iterator>
#include <memory>

#include "data/RecordLayout.h"
#include "data/SaveFile.h"
#include "grid/FindBar.h"
#include "grid/PlayerGrid.h"
#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "shell/RosterWindow.h"
#include "support/Mnemonics.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::SaveFixture;
using qvl::test::TempDir;

namespace {

constexpr int kPosItem = 2, kSpeedItem = 11;
constexpr int kQB = 0, kWR = 3, kCB = 4, kHB = 7;  // PositionNames codes

struct PlayerSpec {
  const char* First;
  const char* Last;
  int Jersey;
  int Position;
  int Speed;
};

// "kw" finds slots 0, 1, 3 and 5 (first name, last name, inside a last
// name); jersey 15 is worn twice.
const PlayerSpec kPlayers[] = {
    {"Kwame", "Dunmore", 15, kQB, 80}, {"Ada", "Kwan", 7, kWR, 90}, {"Bo", "Stone", 21, kCB, 60},
    {"Dee", "Okwu", 15, kHB, 70},      {"Ed", "Young", 3, kQB, 85}, {"Kwesi", "Park", 44, kWR, 95},
};
constexpr int kCount = static_cast<int>(std::size(kPlayers));

SaveFixture MakeFixture() {
  SaveFixture fixture(qvl::sfRoster, 3, false);
  for (int slot = 0; slot < kCount; ++slot) {
    const PlayerSpec& p = kPlayers[slot];
    fixture.AddPlayer(slot, p.First, p.Last);
    for (const auto& [field, value] :
         {std::pair{"Jersey", p.Jersey}, std::pair{"Position", p.Position}, std::pair{"Attribute1", p.Speed}})
      qvl::FindRecordField(field)->Store(fixture.Record(slot), static_cast<uint32_t>(value));
  }
  return fixture;
}

// How the rows are arranged before the search.
enum Arrangement { arList, arSorted, arGrouped };

QWidget* FocusWidget() { return QApplication::focusWidget(); }

}  // namespace

class FindBarTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void keysStepThroughTheMatchesInTheViewsOrder_data();
  void keysStepThroughTheMatchesInTheViewsOrder();
  void textsFindByNameAcrossNamesAndJersey_data();
  void textsFindByNameAcrossNamesAndJersey();
  void showOnlyMatchesFiltersAndTheCountFollowsEdits();
  void ctrlFOpensTheBarAndEscGivesTheKeyboardBack();
  void mnemonicsAreUnique();

 private:
  int SlotOf(const qvl::Player* player) const { return player ? player->SlotIndex : -1; }
  int CurrentSlot() const { return SlotOf(FGrid->CurrentPlayer()); }
  QList<int> SelectedSlots() const {
    QList<int> got;
    for (const qvl::Player* player : FGrid->SelectedPlayers()) got << SlotOf(player);
    return got;
  }
  // Shown, active and about three rows high, so that finding must scroll.
  void ShowSmallGrid() {
    FGrid->resize(700, 140);
    FGrid->show();
    FGrid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FGrid.get()));
  }
  FindBar* Bar() const { return FGrid->FindBarWidget(); }
  QLineEdit* Text() const { return Bar()->findChild<QLineEdit*>(QStringLiteral("FindText")); }

  // The current row is the only one selected, in view in the scrolling
  // pane, and inside groups open in both panes.
  void CheckCurrentMatchShown() const;

  std::unique_ptr<qvl::SaveFile> FSave;
  std::unique_ptr<PlayerGrid> FGrid;
};

void FindBarTest::init() {
  FSave = std::make_unique<qvl::SaveFile>("x.ros", MakeFixture().Bytes());
  FGrid = std::make_unique<PlayerGrid>();
  FGrid->FillGrid(FSave->Players);
}

void FindBarTest::cleanup() {
  FGrid.reset();
  FSave.reset();
}

void FindBarTest::CheckCurrentMatchShown() const {
  QCOMPARE(SelectedSlots(), QList<int>{CurrentSlot()});
  const QModelIndex current = FGrid->MainView()->currentIndex();
  QCOMPARE(FGrid->FrozenView()->currentIndex().row(), current.row());
  for (QModelIndex group = current.parent(); group.isValid(); group = group.parent()) {
    QVERIFY(FGrid->MainView()->isExpanded(group));
    QVERIFY(FGrid->FrozenView()->isExpanded(group));
  }
  const QRect row = FGrid->MainView()->visualRect(current.siblingAtColumn(kSpeedItem));
  QVERIFY(row.isValid());
  QVERIFY2(row.top() >= 0 && row.bottom() <= FGrid->MainView()->viewport()->rect().bottom(),
           "the match is scrolled into view");
}

void FindBarTest::keysStepThroughTheMatchesInTheViewsOrder_data() {
  QTest::addColumn<int>("arrangement");
  QTest::addColumn<QList<int>>("order");  // the matches of "kw" as the view lists them
  QTest::newRow("list order") << int(arList) << QList<int>{0, 1, 3, 5};
  QTest::newRow("fastest first") << int(arSorted) << QList<int>{5, 1, 0, 3};
  // Groups by position (CB, HB, QB, WR), collapsed until a match inside
  // one is found.
  QTest::newRow("grouped by position") << int(arGrouped) << QList<int>{3, 0, 1, 5};
}

void FindBarTest::keysStepThroughTheMatchesInTheViewsOrder() {
  QFETCH(int, arrangement);
  QFETCH(QList<int>, order);
  if (arrangement == arSorted) FGrid->SortByColumn(kSpeedItem, Qt::DescendingOrder);
  if (arrangement == arGrouped) FGrid->GroupByColumn(kPosItem);
  ShowSmallGrid();
  FGrid->ShowFindBar();
  QVERIFY(Bar()->isVisible());
  QCOMPARE(FocusWidget(), static_cast<QWidget*>(Text()));

  // Typing finds the first match in the view's order.
  QTest::keyClicks(Text(), QStringLiteral("kw"));

  QCOMPARE(CurrentSlot(), order[0]);
  QCOMPARE(Bar()->PositionText(), QStringLiteral("1 of 4"));
  CheckCurrentMatchShown();
  if (QTest::currentTestFailed()) return;

  // Forward with Enter and F3 past the last match to the first again,
  // back with Shift+Enter and Shift+F3 past the first to the last.
  const struct {
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    int Place;  // in order
  } steps[] = {
      {Qt::Key_Return, {}, 1},           {Qt::Key_F3, {}, 2},
      {Qt::Key_Enter, {}, 3},            {Qt::Key_F3, {}, 0},
      {Qt::Key_F3, Qt::ShiftModifier, 3}, {Qt::Key_Return, Qt::ShiftModifier, 2},
  };
  for (const auto& step : steps) {
    QTest::keyClick(Text(), step.Key, step.Modifiers);
    QCOMPARE(CurrentSlot(), order[step.Place]);
    QCOMPARE(Bar()->PositionText(), QStringLiteral("%1 of 4").arg(step.Place + 1));
    CheckCurrentMatchShown();
    if (QTest::currentTestFailed()) return;
  }

  // F3 also works from the rows, onwards from the current row.
  FGrid->MainView()->setFocus();
  FGrid->ShowPlayer(FSave->Players.Items(order[0]));
  QTest::keyClick(FGrid->MainView(), Qt::Key_F3);
  QCOMPARE(CurrentSlot(), order[1]);
  QCOMPARE(Bar()->PositionText(), QStringLiteral("2 of 4"));

  // A longer text keeps the current row while it still matches ("kwa":
  // Kwame Dunmore and Ada Kwan, one of them current now), else finds the
  // first match from it on.
  QList<int> kwa = order;
  kwa.removeIf([](int slot) { return slot > 1; });
  QTest::keyClicks(Text(), QStringLiteral("a"));
  QCOMPARE(CurrentSlot(), order[1]);
  QCOMPARE(Bar()->PositionText(), QStringLiteral("%1 of 2").arg(kwa.indexOf(order[1]) + 1));
  QTest::keyClicks(Text(), QStringLiteral("m"));
  QCOMPARE(CurrentSlot(), 0);
  QCOMPARE(Bar()->PositionText(), QStringLiteral("1 of 1"));
  CheckCurrentMatchShown();
}

void FindBarTest::textsFindByNameAcrossNamesAndJersey_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<int>>("found");
  QTest::addColumn<QString>("position");
  QTest::newRow("both names") << QStringLiteral("Kwame dunMORE") << QList<int>{0} << QStringLiteral("1 of 1");
  QTest::newRow("jersey") << QStringLiteral("15") << QList<int>{0, 3} << QStringLiteral("1 of 2");
  QTest::newRow("nothing") << QStringLiteral("zz") << QList<int>{} << QStringLiteral("No matches");
  QTest::newRow("blank") << QStringLiteral("  ") << QList<int>{} << QString();
}

void FindBarTest::textsFindByNameAcrossNamesAndJersey() {
  QFETCH(QString, text);
  QFETCH(QList<int>, found);
  QFETCH(QString, position);
  FGrid->ShowFindBar();
  Bar()->SetText(text);
  QList<int> got;
  for (const qvl::Player* player : Bar()->Matches()) got << SlotOf(player);
  QCOMPARE(got, found);
  QCOMPARE(Bar()->PositionText(), position);
  // Without a match nothing is selected, and the step buttons are off.
  QCOMPARE(SelectedSlots(), found.isEmpty() ? QList<int>{} : QList<int>{found.front()});
  QCOMPARE(Bar()->FindNext(), !found.isEmpty());
  QCOMPARE(Bar()->findChild<QToolButton*>(QStringLiteral("FindNext"))->isEnabled(), !found.isEmpty());
}

void FindBarTest::showOnlyMatchesFiltersAndTheCountFollowsEdits() {
  TempDir dir;
  const auto file = MakeFixture().Write(dir.Path(), "x.ros");
  FGrid.reset();
  RosterWindow roster;
  roster.LoadGameSave(QString::fromStdString(file.string()));
  PlayerGrid* grid = roster.Grid();
  const qvl::PlayerList& players = roster.GameSave()->Players;
  grid->ShowFindBar();
  FindBar* bar = grid->FindBarWidget();
  bar->SetText(QStringLiteral("kw"));
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 6"));

  bar->findChild<QCheckBox*>(QStringLiteral("FindOnlyMatches"))->click();
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 4"));
  QCOMPARE(grid->VisiblePlayers().size(), size_t{4});
  QCOMPARE(SlotOf(grid->CurrentPlayer()), 0);

  // A player renamed away from the text leaves the rows and the count, one
  // renamed to it joins them; the position counts anew.
  players.Items(1)->LastName = "Lee";
  roster.PlayerChanged(players.Items(1));
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 3"));
  QTRY_COMPARE(bar->PositionText(), QStringLiteral("1 of 3"));
  players.Items(2)->FirstName = "Kwok";
  roster.PlayerChanged(players.Items(2));
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 4"));
  QTRY_COMPARE(bar->PositionText(), QStringLiteral("1 of 4"));
  QVERIFY(bar->FindNext());
  QCOMPARE(SlotOf(grid->CurrentPlayer()), 2);

  // A new text filters anew; a blank one shows every row.
  bar->SetText(QStringLiteral("15"));
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 2"));
  bar->SetText(QString());
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 6"));

  // Closing the bar takes its filter away; opening it again brings it back.
  bar->SetText(QStringLiteral("kw"));
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 4"));
  bar->Close();
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 6"));
  grid->ShowFindBar();
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 4"));
  bar->SetShowOnlyMatches(false);
  QCOMPARE(roster.PlayerCountText(), QStringLiteral("Total Players: 6"));
}

void FindBarTest::ctrlFOpensTheBarAndEscGivesTheKeyboardBack() {
  FGrid.reset();
  TempDir dir;
  const auto file = MakeFixture().Write(dir.Path(), "x.ros");
  Options options(QString::fromStdString((dir / "QuorvaleOptions.ini").string()));
  options.BackupFolder = QString::fromStdString((dir / "Backups").string());
  qvl::test::ScriptedDialogs dialogs;
  MainWindow form(options);
  QAction* search = form.findChild<QAction*>(QStringLiteral("SearchAction"));
  QVERIFY(!search->isEnabled());
  form.show();
  form.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&form));
  QVERIFY(form.OpenFile(QString::fromStdString(file.string())));
  QVERIFY(search->isEnabled());
  PlayerGrid* grid = form.ActiveRosterForm()->Grid();
  QTRY_VERIFY(grid->isAncestorOf(FocusWidget()));

  QTest::keyClick(FocusWidget(), Qt::Key_F, Qt::ControlModifier);
  FindBar* bar = grid->FindBarWidget();
  QVERIFY(bar && bar->isVisible());
  auto* text = bar->findChild<QLineEdit*>(QStringLiteral("FindText"));
  QCOMPARE(FocusWidget(), static_cast<QWidget*>(text));
  QTest::keyClicks(text, QStringLiteral("okwu"));
  QCOMPARE(SlotOf(grid->CurrentPlayer()), 3);
  QCOMPARE(form.ActiveRosterForm()->SelectedCount(), 1);

  QTest::keyClick(text, Qt::Key_Escape);
  QVERIFY(!bar->isVisible());
  QVERIFY(grid->isAncestorOf(FocusWidget()));
  QCOMPARE(SlotOf(grid->CurrentPlayer()), 3);

  // Ctrl+F again: the bar with its text selected, to type over.
  QTest::keyClick(FocusWidget(), Qt::Key_F, Qt::ControlModifier);
  QVERIFY(bar->isVisible());
  QCOMPARE(FocusWidget(), static_cast<QWidget*>(text));
  QCOMPARE(text->selectedText(), QStringLiteral("okwu"));
}

void FindBarTest::mnemonicsAreUnique() {
  FGrid->ShowFindBar();
  QCOMPARE(qvl::test::MnemonicClashes(qvl::test::Mnemonics(Bar())), QString());
}

QTEST_MAIN(FindBarTest)
#include "FindBarTest.moc"
