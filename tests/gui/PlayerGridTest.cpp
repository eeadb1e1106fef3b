// The banded player grid driven as a user drives it: filled from a small
// save, then sorted, filtered, grouped, selected and customised, through its
// API and, where the header or the keyboard is the way in, through mouse
// clicks and key presses.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeySequence>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>
#include <iterator>
#include <memory>

#include "data/GridColumns.h"
#include "data/RecordLayout.h"
#include "data/SaveFile.h"
#include "grid/GridHeader.h"
#include "grid/GridLayoutState.h"
#include "grid/GridRoles.h"
#include "grid/GroupByBox.h"
#include "grid/PlayerGrid.h"
#include "support/Mnemonics.h"
#include "support/SaveFixture.h"

using namespace qvlgui;

namespace {

// Logical column numbers of the grid's model that these tests name; columns 3 and 8 are used only
// by number further down.
constexpr int kFirst = 0, kLast = 1, kPos = 2, kType = 4, kPlayerCol = 5, kShoe = 6, kTier = 7;
constexpr int kSpeed = 11, kHeight = 42, kHand = 44;
// Position codes as stored in a record's Position field; the grid shows them as the texts "QB",
// "WR", "CB" and "HB", and by those texts they sort CB, HB, QB, WR.
constexpr int kQB = 0, kWR = 3, kCB = 4, kHB = 7;  // PositionNames codes

// One roster entry. MakeSave writes its numbers into the record fields of the same names, and
// Speed goes into Attribute1. Height is a count of inches: the grid shows 74 as 6' 2".
struct PlayerSpec {
  const char* First;
  const char* Last;
  int Position;
  int Tier;
  int Height;
  int Speed;
};

// Tiers 0..3 three, three, two and two times; four positions; last names
// that sort apart with and without case ("DeWitt", "Dean"); heights that
// read out of order as text ("5' 10\"" before "5' 9\"").
const PlayerSpec kPlayers[] = {
    {"Al", "Young", kQB, 1, 74, 80}, {"Bo", "Xavier", kWR, 0, 72, 90}, {"Cy", "White", kWR, 2, 70, 85},
    {"Di", "Vance", kCB, 3, 71, 88}, {"Ed", "Upton", kQB, 2, 76, 70},  {"Fa", "Tate", kHB, 1, 69, 92},
    {"Gu", "Stone", kWR, 1, 73, 91}, {"Hi", "DeWitt", kCB, 0, 12, 60},  {"Io", "Quinn", kQB, 3, 75, 75},
    {"Jo", "Dean", kHB, 0, 70, 89},
};
// Ten players, so a grid with no filter or grouping lists ten rows.
constexpr int kCount = static_cast<int>(std::size(kPlayers));

// How the rows are arranged before the keys go in.
enum Arrangement {
  arList,     // list order
  arGrouped,  // grouped by position, every group open
  arSorted,   // fastest first, Gold and Silver only
  // Filling the grid again must keep the focus, the current row and the selection that the click
  // set, or the key cases that follow it would start from nothing.
  arRefilled  // list order, filled again after the click (as after an edit)
};

// Writes one named field of a raw record. If the name is unknown, QVERIFY2 records a failure with
// the field name as its message and returns before anything is stored.
void Store(std::array<uint8_t, qvl::kRecordSize>& record, const char* field, int value) {
  const qvl::RecordField* found = qvl::FindRecordField(field);
  QVERIFY2(found, field);
  found->Store(record, static_cast<uint32_t>(value));
}

// Builds the save from raw bytes, one record per kPlayers entry, in slot order, so view row n is
// slot n until the grid sorts, filters or groups. The arguments 7 and false go to the fixture
// unchanged.
std::unique_ptr<qvl::SaveFile> MakeSave() {
  qvl::test::SaveFixture fixture(qvl::sfRoster, 7, false);
  for (int slot = 0; slot < kCount; ++slot) {
    const PlayerSpec& p = kPlayers[slot];
    fixture.AddPlayer(slot, p.First, p.Last);
    auto& record = fixture.Record(slot);
    Store(record, "Position", p.Position);
    Store(record, "Tier", p.Tier);
    Store(record, "Height", p.Height);
    Store(record, "Attribute1", p.Speed);
    // Only slot 0 gets Hand 1, which cellsShowDisplayTexts expects the grid to show as "Right" in
    // row 0.
    Store(record, "Hand", slot == 0 ? 1 : 0);
  }
  return std::make_unique<qvl::SaveFile>("x.ros", fixture.Bytes());
}

}  // namespace

// QTest runs init before each slot below and cleanup after it, so every test starts from a fresh
// save and a freshly filled grid in list order.
class PlayerGridTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void cellsShowDisplayTexts_data();
  void cellsShowDisplayTexts();
  void captionsFollowTheAttributeNames();
  void sortsByStoredValueAndBack();
  void headerClickSortsButBandRowDoesNot();
  void filtersByDisplayTexts();
  void filterButtonOpensCheckListThatFilters();
  void groupsNestWithCounts();
  void selectionSkipsGroupRows();
  void playerChangedRewritesRowsTheFilterHides();
  void fillGridKeepsSortFilterGroupingAndSelection();
  void columnsAndBandsShowAndHide();
  void columnsStayInTheirBand();
  void frozenViewStaysInStep();
  void viewModelKeepsQtsContract();
  void keysMoveTheSelectionWithTheCurrentRow_data();
  void keysMoveTheSelectionWithTheCurrentRow();
  void mouseSelectsAcrossBothPanes();
  void rowMovesKeepTheMainPaneScrolledSideways();
  void enterAndTheMenuKeysWorkFromTheFirstRow();
  void rowMenuSortsFiltersAndGroupsByTheCurrentColumn();
  void filterDropDownWorksFromTheKeyboard();
  void layoutTextRestoresEveryPart();
  void layoutTextReadsLeniently_data();
  void layoutTextReadsLeniently();
  void bandCaptionsRepaintWhole();
  void groupByHintIsReadable_data();
  void groupByHintIsReadable();
  void chipDroppedOnTheHeaderUngroups();

 private:
  // The display text of one cell of the view model, the model that both panes show; parent selects
  // rows inside a group.
  QString Text(int row, int item, const QModelIndex& parent = {}) const {
    return FGrid->ViewModel()->index(row, item, parent).data().toString();
  }
  // Only the rows directly under parent are read, so at the top level of a grouped grid this lists
  // the group captions and not the players inside them.
  QStringList ColumnTexts(int item, const QModelIndex& parent = {}) const {
    QStringList texts;
    for (int row = 0; row < FGrid->ViewModel()->rowCount(parent); ++row) texts << Text(row, item, parent);
    return texts;
  }
  // The same pointer that the grid hands out through grPlayerRole, so tests can compare rows with
  // players by identity.
  qvl::Player* Player(int slot) const { return FSave->Players.Items(slot); }
  // The width stays 900 so that the main pane scrolls sideways. Waiting for the window to be
  // exposed makes visualRect and the header geometry real before any click is computed from them.
  void ShowGrid(int height = 500) {
    FGrid->resize(900, height);
    FGrid->show();
    QVERIFY(QTest::qWaitForWindowExposed(FGrid.get()));
  }
  // Shown, active and as high as four and a half rows, whatever the font.
  void ShowFourRows() {
    ShowGrid(300);
    // The row height is measured on a Speed cell in the main pane, since that pane shows the Speed
    // column.
    const int rowHeight = FGrid->MainView()->visualRect(FGrid->ViewModel()->index(0, kSpeed)).height();
    QVERIFY(rowHeight > 0);
    // Window height minus viewport height is the frame around the rows; adding 4.5 rows to it
    // sizes the viewport. With rows 20 pixels high the viewport becomes 90, and 90 / 20 is 4, the
    // check below.
    FGrid->resize(900, FGrid->height() - FGrid->MainView()->viewport()->height() + rowHeight * 9 / 2);
    // Key clicks only reach the focus widget of an active window, so activation is awaited before
    // any test sends keys.
    FGrid->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FGrid.get()));
    // QTRY_COMPARE retries because the window manager can apply the resize later.
    QTRY_COMPARE(FGrid->MainView()->viewport()->height() / rowHeight, 4);
  }

  QTreeView* Pane(bool frozen) const { return frozen ? FGrid->FrozenView() : FGrid->MainView(); }
  // The row at place n of the rows the views list, top to bottom (group
  // rows included), and back.
  QModelIndex Place(int n) const {
    // indexBelow walks only the rows the main view lists, so the children of a collapsed group are
    // not counted. The walk stays in column 0 and yields an invalid index once n runs past the
    // last row.
    QModelIndex index = FGrid->ViewModel()->index(0, 0);
    for (; n > 0 && index.isValid(); --n) index = FGrid->MainView()->indexBelow(index);
    return index;
  }
  // Rows are matched by row number and parent only, so an index from any column maps to its place.
  // A row that is not listed gives -1.
  int PlaceOf(const QModelIndex& index) const {
    int n = 0;
    for (QModelIndex at = FGrid->ViewModel()->index(0, 0); at.isValid(); at = FGrid->MainView()->indexBelow(at), ++n)
      if (at.row() == index.row() && at.parent() == index.parent()) return n;
    return -1;
  }
  // A click on the row at place n, in the first column the pane shows.
  void ClickPlace(bool frozen, int n, Qt::KeyboardModifiers modifiers = {}) {
    QTreeView* view = Pane(frozen);
    int column = -1;
    for (int visual = 0; visual < view->header()->count() && column < 0; ++visual)
      if (!view->header()->isSectionHidden(view->header()->logicalIndex(visual)))
        column = view->header()->logicalIndex(visual);
    const QRect cell = view->visualRect(Place(n).siblingAtColumn(column));
    // Fails the test rather than clicking outside the viewport; this is why the key cases only
    // click places 0 to 3 when four rows are in sight.
    QVERIFY(view->viewport()->rect().contains(cell.center()));
    // The click lands 4 pixels right of the cell's centre.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, cell.center() + QPoint(4, 0));
  }
  void CheckSelectedPlaces(QList<int> places) const;
  void CheckPanesShowTheirState() const;

  std::unique_ptr<qvl::SaveFile> FSave;
  std::unique_ptr<PlayerGrid> FGrid;
};

// The rows selected are the rows at places, and the players selected are
// theirs (group rows have none); both panes have the same current row.
void PlayerGridTest::CheckSelectedPlaces(QList<int> places) const {
  // The panes are compared by row and parent only, because each pane's current index sits in a
  // column of its own.
  const QModelIndex current = FGrid->MainView()->currentIndex();
  const QModelIndex frozenCurrent = FGrid->FrozenView()->currentIndex();
  QVERIFY(current.isValid());
  QCOMPARE(frozenCurrent.row(), current.row());
  QCOMPARE(frozenCurrent.parent(), current.parent());

  QList<int> selected;
  // selectedRows gives no defined order, so both lists are sorted before they are compared.
  for (const QModelIndex& row : FGrid->MainView()->selectionModel()->selectedRows()) selected << PlaceOf(row);
  std::sort(selected.begin(), selected.end());
  std::sort(places.begin(), places.end());
  QCOMPARE(selected, places);
  std::vector<qvl::Player*> players;
  for (int place : places)
    if (auto* player = static_cast<qvl::Player*>(Place(place).data(grPlayerRole).value<void*>()))
      players.push_back(player);
  std::vector<qvl::Player*> got = FGrid->SelectedPlayers();
  std::sort(players.begin(), players.end());
  std::sort(got.begin(), got.end());
  // Compared sorted, so only the set of selected players counts here and not the order in which
  // SelectedPlayers returns them.
  QVERIFY(got == players);
}

// What each pane shows on screen is what it would paint now: no row keeps a
// focus frame or a highlight it no longer has.
void PlayerGridTest::CheckPanesShowTheirState() const {
  // Pending paint events are delivered first, so the screen shows whatever the views last painted.
  QApplication::processEvents();
  for (const QTreeView* view : {FGrid->FrozenView(), FGrid->MainView()}) {
    QWidget* viewport = view->viewport();
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    // The pixels on screen under the viewport, grabbed from the top-level window at the viewport's
    // offset within it.
    const QImage shown = viewport->screen()
                             ->grabWindow(viewport->window()->winId(), at.x(), at.y(), viewport->width(),
                                          viewport->height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // grab renders the viewport afresh. If the two images differ, a row on screen still shows a
    // focus frame or a highlight that a fresh paint would not draw, and the failure names the pane
    // by its object name.
    const QImage fresh = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(shown == fresh, qPrintable(view->objectName()));
  }
}

void PlayerGridTest::init() {
  FSave = MakeSave();
  // Confirms that the fixture's bytes read back as ten players before anything depends on that
  // count.
  QCOMPARE(FSave->Players.Count(), kCount);
  FGrid = std::make_unique<PlayerGrid>();
  FGrid->FillGrid(FSave->Players);
}

void PlayerGridTest::cleanup() {
  // The grid goes first because its rows hold pointers to players owned by the save.
  FGrid.reset();
  FSave.reset();
}

void PlayerGridTest::cellsShowDisplayTexts_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<int>("item");
  QTest::addColumn<QString>("text");
  QTest::newRow("first name") << 0 << kFirst << "Al";
  QTest::newRow("position") << 0 << kPos << "QB";
  // 74 inches is 6 * 12 + 2, shown as 6' 2"; row 7 holds 12 inches, shown as 1' 0".
  QTest::newRow("height 74") << 0 << kHeight << "6' 2\"";
  QTest::newRow("height 12") << 7 << kHeight << "1' 0\"";
  // Tier values 1, 2 and 3 show as Gold, Silver and Bronze, and 0 shows as "-".
  QTest::newRow("tier 1") << 0 << kTier << "Gold";
  QTest::newRow("tier 2") << 2 << kTier << "Silver";
  QTest::newRow("tier 3") << 3 << kTier << "Bronze";
  QTest::newRow("tier 0") << 1 << kTier << "-";
  QTest::newRow("hand vocabulary") << 0 << kHand << "Right";
  // Row 5 is Fa, whose Speed value 92 is shown as it is stored.
  QTest::newRow("attribute") << 5 << kSpeed << "92";
}

void PlayerGridTest::cellsShowDisplayTexts() {
  QFETCH(int, row);
  QFETCH(int, item);
  QFETCH(QString, text);
  // Unsorted and ungrouped, the view has one row per player, and every one of them is visible.
  QCOMPARE(FGrid->ViewModel()->rowCount(), kCount);
  QCOMPARE(FGrid->VisibleRowCount(), kCount);
  QCOMPARE(Text(row, item), text);
  // The player role of view row n must be slot n's player, since nothing has reordered the rows.
  QCOMPARE(FGrid->ViewModel()->index(row, 0).data(grPlayerRole).value<void*>(), static_cast<void*>(Player(row)));
}

void PlayerGridTest::captionsFollowTheAttributeNames() {
  QCOMPARE(FGrid->ColumnCaption(kTier), QStringLiteral("Tier"));
  QCOMPARE(FGrid->ColumnCaption(kSpeed), QStringLiteral("Speed"));
  // Attribute 1 is the Speed column, so its caption changes. A call with attribute 32 must leave
  // that caption as it is.
  FGrid->SetAttributeCaption(1, QStringLiteral("Velocity"));
  FGrid->SetAttributeCaption(32, QStringLiteral("ignored"));
  QCOMPARE(FGrid->ColumnCaption(kSpeed), QStringLiteral("Velocity"));
  // The view's header reads the same caption, not only ColumnCaption.
  QCOMPARE(FGrid->MainView()->model()->headerData(kSpeed, Qt::Horizontal).toString(), QStringLiteral("Velocity"));
  FGrid->GroupByColumn(kSpeed);
  // Group captions take the column caption as well: the lowest speed is Hi's 60, held by one
  // player, so the first group reads "Velocity: 60 (1)".
  QCOMPARE(Text(0, 0), QStringLiteral("Velocity: 60 (1)"));
}

void PlayerGridTest::sortsByStoredValueAndBack() {
  FGrid->SortByColumn(kTier, Qt::AscendingOrder);
  // The sort follows the stored tier 0 to 3 and not the text, which would put Bronze before Gold.
  QCOMPARE(ColumnTexts(kTier), QStringList({"-", "-", "-", "Gold", "Gold", "Gold", "Silver", "Silver", "Bronze", "Bronze"}));
  // Equal values keep list order.
  QCOMPARE(ColumnTexts(kFirst).mid(0, 3), QStringList({"Bo", "Hi", "Jo"}));
  // The grid's sort is shown by the main pane's header indicator.
  QCOMPARE(FGrid->MainView()->header()->sortIndicatorSection(), kTier);

  FGrid->SortByColumn(kTier, Qt::DescendingOrder);
  // Descending puts the two tier 3 players, Di and Io, first, then the Silver ones.
  QCOMPARE(ColumnTexts(kTier).mid(0, 3), QStringList({"Bronze", "Bronze", "Silver"}));

  FGrid->SortByColumn(kLast, Qt::AscendingOrder);
  // Compared with case, "DeWitt" would come first, since 'W' sorts before 'a'; without case "Dean"
  // comes first.
  QCOMPARE(ColumnTexts(kLast).mid(0, 2), QStringList({"Dean", "DeWitt"}));  // case plays no part
  // A sort on a column of the frozen pane shows on that pane's header.
  QCOMPARE(FGrid->FrozenView()->header()->sortIndicatorSection(), kLast);

  // Column -1 removes the sort, and the rows go back to list order from Al to Jo.
  FGrid->SortByColumn(-1, Qt::AscendingOrder);
  QCOMPARE(FGrid->SortColumn(), -1);
  QCOMPARE(ColumnTexts(kFirst).front(), QStringLiteral("Al"));
  QCOMPARE(ColumnTexts(kFirst).back(), QStringLiteral("Jo"));
}

void PlayerGridTest::headerClickSortsButBandRowDoesNot() {
  ShowGrid();
  auto* header = qobject_cast<GridHeader*>(FGrid->MainView()->header());
  QVERIFY(header);
  // Eight pixels into the Tier section, so both clicks fall inside that column.
  const int x = header->sectionViewportPosition(kTier) + 8;
  // Half a band row down is the band caption row on top of the header, and a click there must not
  // sort.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->BandRowHeight() / 2));
  QCOMPARE(FGrid->SortColumn(), -1);
  // One and a half band rows down lies in the caption row under the band row, where a click sorts.
  const int captionY = header->BandRowHeight() + header->BandRowHeight() / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, captionY));
  QCOMPARE(FGrid->SortColumn(), kTier);
  QCOMPARE(FGrid->SortOrder(), Qt::AscendingOrder);
  // The first click sorts ascending, so tier 0 ("-") comes first; the second reverses it and
  // Bronze leads.
  QCOMPARE(Text(0, kTier), QStringLiteral("-"));
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, captionY));
  QCOMPARE(FGrid->SortOrder(), Qt::DescendingOrder);
  QCOMPARE(Text(0, kTier), QStringLiteral("Bronze"));
  QCOMPARE(FGrid->FrozenView()->header()->sortIndicatorSection(), kTier);
}

void PlayerGridTest::filtersByDisplayTexts() {
  // The values offered are the distinct display texts of the column; heights come in numeric
  // order, so 5' 9" precedes 5' 10", unlike plain text order.
  QCOMPARE(FGrid->FilterValueTexts(kTier), QStringList({"-", "Gold", "Silver", "Bronze"}));
  QCOMPARE(FGrid->FilterValueTexts(kHeight).mid(0, 4), QStringList({"1' 0\"", "5' 9\"", "5' 10\"", "5' 11\""}));

  QSignalSpy changed(FGrid.get(), &PlayerGrid::filterChanged);
  FGrid->SetColumnFilter(kTier, {"Gold", "Silver"});
  // Gold or Silver: Al, Fa and Gu are tier 1, Cy and Ed tier 2, which makes five rows.
  QCOMPARE(FGrid->VisibleRowCount(), 5);
  QCOMPARE(changed.count(), 1);
  // The same set in another order changes nothing, so no second filterChanged is emitted.
  FGrid->SetColumnFilter(kTier, {"Silver", "Gold"});  // the same filter
  QCOMPARE(changed.count(), 1);

  // Filters on two columns must both hold: only Al and Ed are QBs of tier 1 or 2, since Io is tier
  // 3.
  FGrid->SetColumnFilter(kPos, {"QB"});  // and
  QCOMPARE(FGrid->VisibleRowCount(), 2);
  QCOMPARE(ColumnTexts(kFirst), QStringList({"Al", "Ed"}));
  // The values listed come from all rows, including the CB and HB rows the filters hide.
  QCOMPARE(FGrid->FilterValueTexts(kPos), QStringList({"CB", "HB", "QB", "WR"}));  // over all rows

  FGrid->ClearColumnFilter(kTier);
  // With only the QB filter left, Al, Ed and Io remain.
  QCOMPARE(FGrid->VisibleRowCount(), 3);
  FGrid->ClearAllFilters();
  QCOMPARE(FGrid->VisibleRowCount(), kCount);
  // One signal each for the Tier filter, the Pos filter, clearing Tier and clearing everything.
  QCOMPARE(changed.count(), 4);
}

void PlayerGridTest::filterButtonOpensCheckListThatFilters() {
  ShowGrid();
  auto* header = qobject_cast<GridHeader*>(FGrid->MainView()->header());
  const int y = header->BandRowHeight() + header->BandRowHeight() / 2;
  // The mouse rests over the Tier caption before the button's rectangle is read; the test expects
  // a non-empty rectangle once it does.
  QTest::mouseMove(header->viewport(), QPoint(header->sectionViewportPosition(kTier) + 5, y));
  const QRect button = header->FilterButtonRect(kTier);
  QVERIFY(!button.isEmpty());
  QSignalSpy changed(FGrid.get(), &PlayerGrid::filterChanged);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
  // The press on the filter button must not count as a click on the caption, so the grid stays
  // unsorted.
  QCOMPARE(FGrid->SortColumn(), -1);  // the button is no sort click

  auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY(popup);
  auto* list = popup->findChild<QListWidget*>(QStringLiteral("FilterList"));
  QVERIFY(list);
  // The list opens with an "(All)" entry above the column's values.
  QCOMPARE(list->item(0)->text(), QStringLiteral("(All)"));
  const QList<QListWidgetItem*> gold = list->findItems(QStringLiteral("Gold"), Qt::MatchExactly);
  QCOMPARE(gold.size(), 1);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(gold.front()).center());
  // One click ticks Gold; the three tier 1 players remain, and the filter is announced once.
  QCOMPARE(FGrid->ColumnFilter(kTier), QStringList({"Gold"}));
  QCOMPARE(FGrid->VisibleRowCount(), 3);
  QCOMPARE(changed.count(), 1);
  // Clicking "(All)" drops the filter on this column, and all ten rows return.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  QCOMPARE(FGrid->VisibleRowCount(), kCount);
  // Closed here so the popup does not outlive the grid torn down in cleanup.
  popup->close();
}

void PlayerGridTest::groupsNestWithCounts() {
  QAbstractItemModel* model = FGrid->ViewModel();
  // A caption dragged from the header and dropped on the group-by box.
  auto* box = FGrid->findChild<GroupByBox*>();
  QVERIFY(box);
  QMimeData mime;
  // The payload is the column number as decimal text under the grid's column MIME type, as a
  // header caption drag would carry it.
  mime.setData(QString::fromLatin1(kGridColumnMimeType), QByteArray::number(kPos));
  QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(box, &enter);
  // The drop counts only after the drag enter was accepted.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(box, &drop);
  QCOMPARE(FGrid->GroupedColumns(), QList<int>({kPos}));
  QCOMPARE(box->Chips().size(), 1);
  // Group captions at the top level, with counts: CB has Di and Hi, HB has Fa and Jo, QB has Al,
  // Ed and Io, WR has Bo, Cy and Gu.
  QCOMPARE(ColumnTexts(0), QStringList({"Pos: CB (2)", "Pos: HB (2)", "Pos: QB (3)", "Pos: WR (3)"}));
  QVERIFY(model->index(0, 0).data(grGroupRowRole).toBool());
  // VisibleRowCount counts players, not group rows, so it stays ten.
  QCOMPARE(FGrid->VisibleRowCount(), kCount);
  QVERIFY(FGrid->MainView()->isColumnHidden(kPos));  // the grouping column leaves the header

  FGrid->GroupByColumn(kTier);
  const QModelIndex qb = model->index(2, 0);
  // Under QB (top row 2) the Tier level splits Al, Ed and Io into one group each.
  QCOMPARE(ColumnTexts(0, qb), QStringList({"Tier: Gold (1)", "Tier: Silver (1)", "Tier: Bronze (1)"}));
  const QModelIndex silver = model->index(1, 0, qb);
  QCOMPARE(model->rowCount(silver), 1);
  QCOMPARE(Text(0, kFirst, silver), QStringLiteral("Ed"));
  // Inside the innermost group the rows are players, not group rows.
  QVERIFY(!model->index(0, 0, silver).data(grGroupRowRole).toBool());

  // With the grid sorted descending by a grouping column its groups follow.
  FGrid->SortByColumn(kTier, Qt::DescendingOrder);
  // Under QB the Tier groups now start with Bronze.
  QCOMPARE(Text(0, 0, model->index(2, 0)), QStringLiteral("Tier: Bronze (1)"));

  FGrid->UngroupColumn(kPos);
  // With only the Tier level left, descending: Bronze has Di and Io, Silver Cy and Ed, Gold Al, Fa
  // and Gu, and "-" Bo, Hi and Jo.
  QCOMPARE(ColumnTexts(0), QStringList({"Tier: Bronze (2)", "Tier: Silver (2)", "Tier: Gold (3)", "Tier: - (3)"}));
  FGrid->UngroupAll();
  QCOMPARE(model->rowCount(), kCount);
  // Removing the last level brings back ten plain rows and shows the Pos column again.
  QVERIFY(!FGrid->MainView()->isColumnHidden(kPos));
}

void PlayerGridTest::selectionSkipsGroupRows() {
  ShowGrid();
  QSignalSpy selection(FGrid.get(), &PlayerGrid::selectionChanged);
  QSignalSpy doubleClicks(FGrid.get(), &PlayerGrid::rowDoubleClicked);
  FGrid->GroupByColumn(kPos);  // groups start collapsed
  // SelectAll reaches the players inside the collapsed groups too, so all ten are returned.
  FGrid->SelectAll();
  QVERIFY(selection.count() >= 1);
  const std::vector<qvl::Player*> all = FGrid->SelectedPlayers();
  QCOMPARE(static_cast<int>(all.size()), kCount);
  // In view order: CB, HB, QB, WR groups, list order inside each.
  QCOMPARE(QString::fromStdString(all.front()->FirstName), QStringLiteral("Di"));
  QCOMPARE(QString::fromStdString(all.back()->FirstName), QStringLiteral("Gu"));

  QTreeView* view = FGrid->MainView();
  // Top row 2 is the QB group. Selecting that row alone selects no player inside it.
  const QModelIndex group = FGrid->ViewModel()->index(2, 0);
  view->selectionModel()->select(group, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QVERIFY(FGrid->SelectedPlayers().empty());

  view->expand(group);
  // Row 1 of the QB group is Ed, slot 4, taken in the Tier column so the click lands in the main
  // pane.
  const QModelIndex row = FGrid->ViewModel()->index(1, kTier, group);
  // A double click arrives after the click that selected the row.
  const QPoint rowPos = view->visualRect(row).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rowPos);
  // mouseDClick sends only the double-click event, so the click before it supplies the press and
  // release a real double click starts with.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, rowPos);
  QCOMPARE(doubleClicks.count(), 1);
  QCOMPARE(FGrid->SelectedPlayers(), std::vector<qvl::Player*>({Player(4)}));
  // Top row 0 is the CB group, still collapsed.
  const QModelIndex otherGroup = FGrid->ViewModel()->index(0, kTier);
  const QPoint groupPos = view->visualRect(otherGroup).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, groupPos);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, groupPos);
  // A double click on a group row opens the group and is not reported as a row double click, so
  // the count stays at one.
  QVERIFY(view->isExpanded(otherGroup.siblingAtColumn(0)));
  QCOMPARE(doubleClicks.count(), 1);
}

void PlayerGridTest::playerChangedRewritesRowsTheFilterHides() {
  // Gold leaves Al, Fa and Gu in view, with Al first.
  FGrid->SetColumnFilter(kTier, {"Gold"});
  Player(0)->Height = 80;
  // PlayerChanged rereads the player's record into its row; 80 inches shows as 6' 8".
  QVERIFY(FGrid->PlayerChanged(Player(0)));
  QCOMPARE(Text(0, kHeight), QStringLiteral("6' 8\""));

  Player(1)->Height = 80;  // tier "-": hidden by the filter
  QVERIFY(FGrid->PlayerChanged(Player(1)));
  FGrid->ClearAllFilters();
  // Bo's row was hidden when he changed, but once the filter is cleared row 1 shows his new
  // height.
  QCOMPARE(Text(1, kHeight), QStringLiteral("6' 8\""));

  // A changed grouping value moves the row to its new group.
  FGrid->GroupByColumn(kPos);
  Player(0)->Position = kWR;
  QVERIFY(FGrid->PlayerChanged(Player(0)));
  // Al moves from QB to WR: QB keeps Ed and Io, and WR grows to four.
  QCOMPARE(ColumnTexts(0), QStringList({"Pos: CB (2)", "Pos: HB (2)", "Pos: QB (2)", "Pos: WR (4)"}));
}

void PlayerGridTest::fillGridKeepsSortFilterGroupingAndSelection() {
  ShowGrid();
  FGrid->SortByColumn(kSpeed, Qt::DescendingOrder);
  FGrid->SetColumnFilter(kPos, {"WR", "QB"});
  FGrid->GroupByColumn(kPos);
  FGrid->ExpandAllGroups();
  // With QB and WR left, the WR group is top row 1. Sorted by speed, its first row is Gu (91),
  // slot 6.
  const QModelIndex wr = FGrid->ViewModel()->index(1, 0);
  QTreeView* view = FGrid->MainView();
  view->selectionModel()->select(FGrid->ViewModel()->index(0, 0, wr),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  QCOMPARE(FGrid->SelectedPlayers(), std::vector<qvl::Player*>({Player(6)}));

  // Cy's speed goes from 85 to 99, so after the refill the sort must put her first among the
  // receivers.
  Player(2)->SetAttribute(1, 99);  // now the fastest receiver
  FGrid->FillGrid(FSave->Players);
  // The refill keeps the sort, the filter on WR and QB (three each), the grouping and the open WR
  // group.
  QCOMPARE(FGrid->VisibleRowCount(), 6);
  QCOMPARE(ColumnTexts(0), QStringList({"Pos: QB (3)", "Pos: WR (3)"}));
  QVERIFY(FGrid->FrozenView()->isExpanded(FGrid->ViewModel()->index(1, 0)));
  QCOMPARE(Text(0, kFirst, FGrid->ViewModel()->index(1, 0)), QStringLiteral("Cy"));
  // The selection follows the player, not the place: Gu stays selected though Cy took the top of
  // the group.
  QCOMPARE(FGrid->SelectedPlayers(), std::vector<qvl::Player*>({Player(6)}));
}

void PlayerGridTest::columnsAndBandsShowAndHide() {
  QTreeView* frozen = FGrid->FrozenView();
  QTreeView* main = FGrid->MainView();
  // By default the frozen pane shows only the first and last names, and the main pane shows
  // everything else except the Player, Type and Shoe columns.
  for (int item = 0; item < qvl::kGridColumnCount; ++item) {
    const bool players = item == kFirst || item == kLast;
    QCOMPARE(frozen->isColumnHidden(item), !players);
    const bool shownInMain = !players && item != kPlayerCol && item != kType && item != kShoe;
    QCOMPARE(main->isColumnHidden(item), !shownInMain);
  }
  QVERIFY(!FGrid->IsColumnVisible(kType));
  QVERIFY(!FGrid->IsColumnVisible(kPlayerCol));

  FGrid->SetColumnVisible(kType, true);
  QVERIFY(FGrid->IsColumnVisible(kType));
  QVERIFY(!main->isColumnHidden(kType));
  FGrid->SetColumnVisible(kPlayerCol, true);
  // The test requires the Player column to stay hidden in both panes even after it is switched on.
  QVERIFY(main->isColumnHidden(kPlayerCol) && frozen->isColumnHidden(kPlayerCol));

  auto* header = qobject_cast<GridHeader*>(main->header());
  FGrid->SetBandVisible(4, false);  // Appearance
  QVERIFY(!FGrid->IsBandVisible(4));
  QVERIFY(main->isColumnHidden(kHeight));
  // Hiding a band hides its columns in the view but keeps each column's own visibility, so they
  // come back with the band.
  QVERIFY(FGrid->IsColumnVisible(kHeight));  // the column's own choice stands
  QVERIFY(header->BandRect(4).isEmpty());
  FGrid->SetBandVisible(4, true);
  QVERIFY(!main->isColumnHidden(kHeight));

  // A band whose columns are all hidden shows no caption.
  ShowGrid();
  QVERIFY(!header->BandRect(1).isEmpty());
  // With Pos, column 3, Type and Tier hidden, band 1 has no shown column and its caption rectangle
  // must be empty.
  for (int item : {kPos, 3, kType, kTier}) FGrid->SetColumnVisible(item, false);
  QVERIFY(header->BandRect(1).isEmpty());

  // Without the "Players" band there is no frozen view.
  FGrid->SetBandVisible(0, false);
  QVERIFY(!frozen->isVisible());
  QVERIFY(main->isColumnHidden(kFirst));
  QCOMPARE(FGrid->VisibleColumns().front(), 8);
  FGrid->SetBandVisible(0, true);
  QVERIFY(frozen->isVisible());
  // Showing band 0 again puts the two names first, ahead of column 8.
  QCOMPARE(FGrid->VisibleColumns().mid(0, 3), QList<int>({kFirst, kLast, 8}));
}

void PlayerGridTest::columnsStayInTheirBand() {
  QHeaderView* header = FGrid->MainView()->header();
  const int tier = header->visualIndex(kTier);
  const int pos = header->visualIndex(kPos);
  // Tier takes Pos's visual place; both are in the Info band, so the move stands.
  header->moveSection(tier, pos);  // inside the Info band: allowed
  QCOMPARE(header->visualIndex(kTier), pos);

  const int speed = header->visualIndex(kSpeed);
  // A move into the Attributes band is undone, and Tier keeps the place it had.
  header->moveSection(header->visualIndex(kTier), speed);  // into Attributes: taken back
  QCOMPARE(header->visualIndex(kTier), pos);
  header->moveSection(header->visualIndex(8), header->visualIndex(kSpeed) + 1);  // a one-column band too
  // Column 8 is a band of its own, so a move past Speed is undone as well and column 8 stays just
  // before Speed.
  QCOMPARE(header->visualIndex(8), header->visualIndex(kSpeed) - 1);
  QVERIFY(!FGrid->FrozenView()->header()->sectionsMovable());

  // A band dragged by its caption moves with all its columns.
  ShowGrid();
  auto* grid = qobject_cast<GridHeader*>(header);
  const int y = grid->BandRowHeight() / 2;
  // Band 2 holds column 8 alone, as the checks below show.
  const QRect abilities = grid->BandRect(2);
  const QRect info = grid->BandRect(1);
  QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, QPoint(abilities.center().x(), y));
  // A short step left first, then the jump onto the left edge of the Info band, all on the band
  // caption row.
  QTest::mouseMove(grid->viewport(), QPoint(abilities.center().x() - 20, y));
  QTest::mouseMove(grid->viewport(), QPoint(info.left() + 2, y));
  QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, QPoint(info.left() + 2, y));
  // The dragged band lands before Info: column 8 sits right before whichever of Pos and Tier comes
  // first.
  QCOMPARE(header->visualIndex(8) + 1, std::min(header->visualIndex(kPos), header->visualIndex(kTier)));
  QVERIFY(header->visualIndex(kType) < header->visualIndex(kSpeed));
  // Dragging a band caption must not sort.
  QCOMPARE(FGrid->SortColumn(), -1);
}

void PlayerGridTest::frozenViewStaysInStep() {
  // 160 pixels high leaves rows below the viewport, so the panes can scroll vertically.
  ShowGrid(160);
  QScrollBar* main = FGrid->MainView()->verticalScrollBar();
  QScrollBar* frozen = FGrid->FrozenView()->verticalScrollBar();
  QVERIFY(main->maximum() > 0);
  // The frozen pane's scroll range and value follow the main pane's.
  QCOMPARE(frozen->maximum(), main->maximum());
  main->setValue(main->maximum());
  QCOMPARE(frozen->value(), main->value());
  // The scroll value is taken as the number of the top row, which is how per-item scrolling
  // counts.
  const QModelIndex top = FGrid->ViewModel()->index(main->value(), 0);
  const QRect frozenRow = FGrid->FrozenView()->visualRect(top);
  const QRect mainRow = FGrid->MainView()->visualRect(top.siblingAtColumn(kSpeed));
  QCOMPARE(frozenRow.top(), mainRow.top());
  // The top row must start at the same height and be as tall in both panes, or the names would
  // drift from their rows.
  QCOMPARE(frozenRow.height(), mainRow.height());

  FGrid->GroupByColumn(kTier);
  // Grouped by Tier, top row 1 is the Gold group.
  const QModelIndex group = FGrid->ViewModel()->index(1, 0);
  QTreeView* tree = FGrid->FrozenView();
  // Half the indentation from the left edge hits the branch arrow of the group row in the frozen
  // pane.
  const QPoint arrow(tree->indentation() / 2, tree->visualRect(group).center().y());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, arrow);
  QVERIFY(FGrid->MainView()->isExpanded(group));
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, arrow);
  QVERIFY(!FGrid->MainView()->isExpanded(group));
  // Expanding or collapsing in either pane does the same in the other.
  FGrid->MainView()->expand(group);
  QVERIFY(FGrid->FrozenView()->isExpanded(group));
  FGrid->FrozenView()->collapse(group);
  QVERIFY(!FGrid->MainView()->isExpanded(group));
  FGrid->ExpandAllGroups();
  QVERIFY(FGrid->MainView()->isExpanded(group) && FGrid->FrozenView()->isExpanded(group));
  const QModelIndex row = FGrid->ViewModel()->index(0, kFirst, group);
  // A group row is as tall as a player row, and player rows line up in both panes after expanding.
  QCOMPARE(FGrid->FrozenView()->visualRect(group).height(), FGrid->FrozenView()->visualRect(row).height());
  QCOMPARE(FGrid->MainView()->visualRect(row.siblingAtColumn(kSpeed)).top(), FGrid->FrozenView()->visualRect(row).top());
}

void PlayerGridTest::viewModelKeepsQtsContract() {
  ShowGrid();
  // The tester checks every change the view model announces against Qt's model rules for as long
  // as it lives, so each step below is a check on its own.
  QAbstractItemModelTester tester(FGrid->ViewModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
  FGrid->GroupByColumn(kPos);
  FGrid->GroupByColumn(kTier);
  FGrid->ExpandAllGroups();
  FGrid->SelectAll();
  FGrid->SortByColumn(kSpeed, Qt::DescendingOrder);
  FGrid->SetColumnFilter(kTier, {"Gold", "Bronze"});
  // Di goes from tier 3 to 1 and stays inside the Gold or Bronze filter.
  Player(3)->Tier = 1;
  QVERIFY(FGrid->PlayerChanged(Player(3)));
  Player(0)->Tier = 0;  // leaves the filter
  QVERIFY(FGrid->PlayerChanged(Player(0)));
  // Gold or Bronze first kept Al, Fa, Gu, Di and Io; Al's change to tier 0 leaves four.
  QCOMPARE(FGrid->VisibleRowCount(), 4);
  FGrid->FillGrid(FSave->Players);
  FGrid->UngroupColumn(kPos);
  FGrid->ClearAllFilters();
  FGrid->UngroupAll();
  QCOMPARE(FGrid->ViewModel()->rowCount(), kCount);
}

void PlayerGridTest::keysMoveTheSelectionWithTheCurrentRow_data() {
  QTest::addColumn<int>("arrangement");
  // Each row clicks a place in one pane, types the keys to whatever has the focus, and then checks
  // the current place, the selection and the pane that has the focus.
  QTest::addColumn<bool>("startFrozen");  // the pane clicked first
  QTest::addColumn<int>("start");         // the place clicked
  QTest::addColumn<QKeySequence>("keys");
  QTest::addColumn<int>("current");  // the place the keys lead to; -1: any but start
  QTest::addColumn<QList<int>>("selected");  // empty: the current row alone
  QTest::addColumn<bool>("endFrozen");       // the pane with the focus at the end

  // List order: 0 Al QB, 1 Bo WR, 2 Cy WR, 3 Di CB, 4 Ed QB, 5 Fa HB,
  // 6 Gu WR, 7 Hi CB, 8 Io QB, 9 Jo HB. The grid shows four rows and a
  // half, so a page is four rows and the clicks go to places 0..3.
  const QList<int> alone;
  // Tab moves the focus from the frozen pane to the main one, and Down then goes on from the
  // clicked row.
  QTest::newRow("frozen, Tab, Down") << int(arList) << true << 2 << QKeySequence("Tab, Down") << 3 << alone << false;
  QTest::newRow("frozen, Down") << int(arList) << true << 2 << QKeySequence("Down") << 3 << alone << true;
  QTest::newRow("main, Down") << int(arList) << false << 2 << QKeySequence("Down") << 3 << alone << false;
  QTest::newRow("main, Shift+Tab, Down") << int(arList) << false << 2 << QKeySequence("Shift+Tab, Down") << 3 << alone
                                         << true;
  QTest::newRow("frozen, Tab, Up") << int(arList) << true << 3 << QKeySequence("Tab, Up") << 2 << alone << false;
  QTest::newRow("main, Shift+Tab, Up") << int(arList) << false << 3 << QKeySequence("Shift+Tab, Up") << 2 << alone
                                       << true;
  // End and Ctrl+End go to the last place, 9; Home and Ctrl+Home go to place 0.
  QTest::newRow("frozen, Tab, End") << int(arList) << true << 2 << QKeySequence("Tab, End") << 9 << alone << false;
  QTest::newRow("main, Shift+Tab, End") << int(arList) << false << 2 << QKeySequence("Shift+Tab, End") << 9 << alone
                                        << true;
  QTest::newRow("frozen, Tab, Home") << int(arList) << true << 3 << QKeySequence("Tab, Home") << 0 << alone << false;
  QTest::newRow("main, Home") << int(arList) << false << 3 << QKeySequence("Home") << 0 << alone << false;
  QTest::newRow("frozen, Tab, Ctrl+End") << int(arList) << true << 2 << QKeySequence("Tab, Ctrl+End") << 9 << alone
                                         << false;
  QTest::newRow("main, Shift+Tab, Ctrl+Home") << int(arList) << false << 3 << QKeySequence("Shift+Tab, Ctrl+Home")
                                              << 0 << alone << true;
  QTest::newRow("frozen, Ctrl+End") << int(arList) << true << 2 << QKeySequence("Ctrl+End") << 9 << alone << true;
  QTest::newRow("main, Ctrl+Down") << int(arList) << false << 2 << QKeySequence("Ctrl+Down") << 3 << alone << false;
  // How far a page goes depends on row heights, so -1 only asks that the current row has moved.
  QTest::newRow("frozen, Tab, PgDown") << int(arList) << true << 0 << QKeySequence("Tab, PgDown") << -1 << alone
                                       << false;
  QTest::newRow("main, Shift+Tab, PgDown") << int(arList) << false << 0 << QKeySequence("Shift+Tab, PgDown") << -1
                                           << alone << true;
  QTest::newRow("frozen, Tab, End, PgUp") << int(arList) << true << 0 << QKeySequence("Tab, End, PgUp") << -1
                                          << alone << false;
  // Each pane goes on from the row the other left: 2, then 3 in the main pane, then 4 back in the
  // frozen one.
  QTest::newRow("to and fro") << int(arList) << true << 2 << QKeySequence("Tab, Down, Shift+Tab, Down") << 4 << alone
                              << true;
  // Tab from the main pane goes round to the frozen one.
  QTest::newRow("main, Tab round to frozen, Down") << int(arList) << false << 2 << QKeySequence("Tab, Down") << 3
                                                   << alone << true;

  // Type-to-find looks in the current cell's column where the pane shows
  // it (the one clicked), else in the pane's leftmost column: first names
  // in the frozen pane, positions in the main one.
  QTest::newRow("frozen, type") << int(arList) << true << 0 << QKeySequence("G") << 6 << alone << true;
  // After Tab the main pane does not show first names, so "C" looks in positions and finds Di's CB
  // at place 3.
  QTest::newRow("frozen, Tab, type") << int(arList) << true << 0 << QKeySequence("Tab, C") << 3 << alone << false;
  QTest::newRow("main, type") << int(arList) << false << 0 << QKeySequence("C") << 3 << alone << false;
  // Back in the frozen pane, Pos is not shown there, so "G" looks in first names and finds Gu.
  QTest::newRow("main, Shift+Tab, type") << int(arList) << false << 0 << QKeySequence("Shift+Tab, G") << 6 << alone
                                         << true;

  // Shift extends from the row the last plain move or click ended on, in
  // either pane.
  QTest::newRow("frozen, Shift+Down twice") << int(arList) << true << 2 << QKeySequence("Shift+Down, Shift+Down") << 4
                                            << QList<int>{2, 3, 4} << true;
  QTest::newRow("frozen, Tab, Shift+Down") << int(arList) << true << 2 << QKeySequence("Tab, Shift+Down") << 3
                                           << QList<int>{2, 3} << false;
  QTest::newRow("main, Shift+Tab, Shift+Up") << int(arList) << false << 3 << QKeySequence("Shift+Tab, Shift+Up") << 2
                                             << QList<int>{2, 3} << true;
  QTest::newRow("frozen, Tab, Shift+End") << int(arList) << true << 3 << QKeySequence("Tab, Shift+End") << 9
                                          << QList<int>{3, 4, 5, 6, 7, 8, 9} << false;
  QTest::newRow("extend in both panes") << int(arList) << true << 2
                                        << QKeySequence("Shift+Down, Tab, Shift+Down, Shift+Down") << 5
                                        << QList<int>{2, 3, 4, 5} << false;
  // The plain Down moves the anchor to place 3, and two Shift+Up from there select 1 to 3.
  QTest::newRow("moved, then extended") << int(arList) << true << 2 << QKeySequence("Down, Tab, Shift+Up, Shift+Up")
                                        << 1 << QList<int>{1, 2, 3} << false;
  // A plain move after an extension selects the current row alone again.
  QTest::newRow("extended, then moved") << int(arList) << true << 2 << QKeySequence("Tab, Shift+Down, Down") << 4
                                        << alone << false;

  // Grouped by position: 0 [CB], 1 Di, 2 Hi, 3 [HB], 4 Fa, 5 Jo, 6 [QB],
  // 7 Al, 8 Ed, 9 Io, 10 [WR], 11 Bo, 12 Cy, 13 Gu.
  QTest::newRow("grouped, frozen, Tab, Down onto a group") << int(arGrouped) << true << 2 << QKeySequence("Tab, Down")
                                                           << 3 << alone << false;
  QTest::newRow("grouped, main, Shift+Tab, Down, Down") << int(arGrouped) << false << 2
                                                        << QKeySequence("Shift+Tab, Down, Down") << 4 << alone << true;
  QTest::newRow("grouped, frozen, Tab, End") << int(arGrouped) << true << 1 << QKeySequence("Tab, End") << 13 << alone
                                             << false;
  QTest::newRow("grouped, main, Shift+Tab, Home") << int(arGrouped) << false << 2 << QKeySequence("Shift+Tab, Home")
                                                  << 0 << alone << true;
  QTest::newRow("grouped, frozen, Tab, PgDown") << int(arGrouped) << true << 1 << QKeySequence("Tab, PgDown") << -1
                                                << alone << false;
  // An extension over the HB group row selects it along with the player rows.
  QTest::newRow("grouped, extend over a group") << int(arGrouped) << true << 2
                                                << QKeySequence("Tab, Shift+Down, Shift+Down") << 4
                                                << QList<int>{2, 3, 4} << false;
  // From Di, "J" finds Jo at place 5, passing over the group rows.
  QTest::newRow("grouped, frozen, type") << int(arGrouped) << true << 1 << QKeySequence("J") << 5 << alone << true;

  // Fastest first, Gold and Silver only: 0 Fa, 1 Gu, 2 Cy, 3 Al, 4 Ed.
  QTest::newRow("sorted, frozen, Tab, Down") << int(arSorted) << true << 1 << QKeySequence("Tab, Down") << 2 << alone
                                             << false;
  QTest::newRow("sorted, main, Shift+Tab, End") << int(arSorted) << false << 0 << QKeySequence("Shift+Tab, End") << 4
                                                << alone << true;

  // Filled again while the main pane has the focus.
  QTest::newRow("refilled, main, Down") << int(arRefilled) << false << 2 << QKeySequence("Down") << 3 << alone << false;
  QTest::newRow("refilled, frozen, Tab, Down") << int(arRefilled) << true << 2 << QKeySequence("Tab, Down") << 3
                                               << alone << false;
}

void PlayerGridTest::keysMoveTheSelectionWithTheCurrentRow() {
  QFETCH(int, arrangement);
  QFETCH(bool, startFrozen);
  QFETCH(int, start);
  QFETCH(QKeySequence, keys);
  QFETCH(int, current);
  QFETCH(QList<int>, selected);
  QFETCH(bool, endFrozen);

  // The arrangement is made before the grid is shown, so places are counted in its final order.
  if (arrangement == arGrouped) {
    FGrid->GroupByColumn(kPos);
    FGrid->ExpandAllGroups();
  } else if (arrangement == arSorted) {
    FGrid->SortByColumn(kSpeed, Qt::DescendingOrder);
    FGrid->SetColumnFilter(kTier, {"Gold", "Silver"});
  }
  ShowFourRows();
  ClickPlace(startFrozen, start);
  // The click must give the clicked pane the focus, since later keys go to whatever has it.
  QCOMPARE(QApplication::focusWidget(), Pane(startFrozen));
  CheckSelectedPlaces({start});
  if (arrangement == arRefilled) {
    FGrid->FillGrid(FSave->Players);
    CheckSelectedPlaces({start});
  }

  // Every key on the way, not only the last one, leaves the selection on
  // the current row (until Shift extends it).
  bool extended = false;
  // A failed check inside a helper returns only from that helper, so the loop also stops once the
  // test has failed.
  for (int i = 0; i < keys.count() && !QTest::currentTestFailed(); ++i) {
    const Qt::Key key = keys[i].key();
    const Qt::KeyboardModifiers modifiers = keys[i].keyboardModifiers();
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    // Keys go to the current focus widget, so Tab and Shift+Tab really carry the focus between
    // panes.
    QTest::keyClick(focus, key, modifiers);
    // Any Shift key except Tab extends, and from then on the selection may be wider than the
    // current row.
    extended = extended || (modifiers & Qt::ShiftModifier && key != Qt::Key_Tab);
    const QModelIndex at = FGrid->MainView()->currentIndex();
    QVERIFY(at.isValid());
    QVERIFY(FGrid->MainView()->selectionModel()->isRowSelected(at.row(), at.parent()));
    if (!extended) CheckSelectedPlaces({PlaceOf(at)});
    CheckPanesShowTheirState();
  }
  // Returns early so that one failure is not followed by checks that rest on it.
  if (QTest::currentTestFailed()) return;

  const int at = PlaceOf(FGrid->MainView()->currentIndex());
  if (current >= 0)
    QCOMPARE(at, current);
  else
    QVERIFY(at != start);
  // An empty expected list means the current row alone.
  CheckSelectedPlaces(selected.isEmpty() ? QList<int>{at} : selected);
  CheckPanesShowTheirState();
  QCOMPARE(QApplication::focusWidget(), Pane(endFrozen));
}

void PlayerGridTest::mouseSelectsAcrossBothPanes() {
  ShowFourRows();
  ClickPlace(true, 1);
  ClickPlace(true, 3, Qt::ShiftModifier);
  // The Shift-click selects from the anchor at place 1 to place 3.
  CheckSelectedPlaces({1, 2, 3});
  ClickPlace(false, 0, Qt::ControlModifier);
  CheckSelectedPlaces({0, 1, 2, 3});
  ClickPlace(true, 2, Qt::ControlModifier);
  // A Ctrl-click in the main pane adds place 0; one in the frozen pane takes place 2 out.
  CheckSelectedPlaces({0, 1, 3});
  CheckPanesShowTheirState();
  // Shift+click extends from the row clicked last, whichever pane that was.
  ClickPlace(false, 3);
  ClickPlace(true, 1, Qt::ShiftModifier);
  // The anchor is now place 3, set by the plain click in the main pane, so Shift-clicks from the
  // frozen pane and then the main pane select 1 to 3 and then 0 to 3.
  CheckSelectedPlaces({1, 2, 3});
  ClickPlace(false, 0, Qt::ShiftModifier);
  CheckSelectedPlaces({0, 1, 2, 3});
  // Keys go on from the same anchor.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ShiftModifier);
  // Shift+Down from the current place 0 moves it to 1, and the range from anchor 3 shrinks to 1 to
  // 3.
  CheckSelectedPlaces({1, 2, 3});
  CheckPanesShowTheirState();
}

void PlayerGridTest::rowMovesKeepTheMainPaneScrolledSideways() {
  ShowFourRows();
  QScrollBar* sideways = FGrid->MainView()->horizontalScrollBar();
  QVERIFY(sideways->maximum() > 0);
  // Halfway along, so a jump back to the left or to the right end would show.
  sideways->setValue(sideways->maximum() / 2);
  const int scrolled = sideways->value();
  ClickPlace(true, 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  // Changing rows, in the frozen pane or in the main one, must leave the sideways scroll where it
  // was.
  QCOMPARE(sideways->value(), scrolled);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  QCOMPARE(sideways->value(), scrolled);
  // End ends on the last of the ten rows, selected alone.
  CheckSelectedPlaces({kCount - 1});
}

// The keyboard alone: after FocusFirstRow, Enter edits the first player
// (selecting it), and Shift+F10 or the Menu key opens the row menu on its
// first command, in either pane.
void PlayerGridTest::enterAndTheMenuKeysWorkFromTheFirstRow() {
  QMenu menu;
  QAction* first = menu.addAction(QStringLiteral("Edit Player(s)"));
  // A separator and a second command follow, so the first command is one of several.
  menu.addSeparator();
  menu.addAction(QStringLiteral("Export Player"));
  FGrid->SetRowMenu(&menu);
  ShowGrid();
  FGrid->FocusFirstRow();
  QTRY_VERIFY(FGrid->FrozenView()->hasFocus());
  QCOMPARE(FGrid->FrozenView()->currentIndex().row(), 0);
  // FocusFirstRow makes row 0 current in the frozen pane without selecting anything.
  QVERIFY(FGrid->SelectedPlayers().empty());

  QSignalSpy activated(FGrid.get(), &PlayerGrid::rowDoubleClicked);
  QTest::keyClick(FGrid->FrozenView(), Qt::Key_Return);
  // Return reports the row as double-clicked and selects it.
  QCOMPARE(activated.size(), 1);
  QCOMPARE(FGrid->SelectedPlayers(), std::vector<qvl::Player*>{Player(0)});
  QTest::keyClick(FGrid->FrozenView(), Qt::Key_Down);
  // Enter on the keypad does the same as Return.
  QTest::keyClick(FGrid->FrozenView(), Qt::Key_Enter, Qt::KeypadModifier);
  QCOMPARE(activated.size(), 2);
  QCOMPARE(FGrid->SelectedPlayers(), std::vector<qvl::Player*>{Player(1)});

  for (QTreeView* view : {FGrid->FrozenView(), FGrid->MainView()}) {
    // Both menu keys, in each pane in turn, open the row menu with its first command active.
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_F10, Qt::ShiftModifier}, std::pair{Qt::Key_Menu, Qt::NoModifier}}) {
      view->setFocus();
      QTest::keyClick(view, key, modifiers);
      QTRY_VERIFY(menu.isVisible());
      QCOMPARE(menu.activeAction(), first);
      // Hidden before the next key, so each key must open the menu afresh.
      menu.hide();
    }
  }
}

namespace {

// Every menu, submenus included: no two commands share a mnemonic.
void CheckMnemonics(const QMenu* menu) {
  // An empty clash report means no two commands of this menu share a mnemonic.
  QCOMPARE(qvl::test::MnemonicClashes(qvl::test::Mnemonics(menu->actions())), QString());
  for (const QAction* action : menu->actions())
    if (action->menu() && action->isVisible()) CheckMnemonics(action->menu());
}

QMenu* ActivePopup() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

void CloseAllPopups() {
  while (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace

// Sorting, filtering, grouping and choosing columns without a mouse: Left
// and Right pick the column, the row menu's commands act on it.
void PlayerGridTest::rowMenuSortsFiltersAndGroupsByTheCurrentColumn() {
  QMenu menu;
  menu.setObjectName(QStringLiteral("RowMenu"));
  menu.addAction(QStringLiteral("&Edit Player(s)"));
  FGrid->SetRowMenu(&menu);
  ShowGrid();
  FGrid->FocusFirstRow();
  QTRY_VERIFY(FGrid->FrozenView()->hasFocus());
  // FocusFirstRow starts on the first name column.
  QCOMPARE(FGrid->CurrentColumn(), kFirst);

  // Right walks through the frozen band into the scrolling one, Left back.
  const QList<int> columns = FGrid->VisibleColumns();
  for (int step = 1; step <= 3; ++step) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  // The first two columns are the frozen names; the third Right reaches the second column of the
  // main pane, and the focus follows into that pane.
  QCOMPARE(FGrid->CurrentColumn(), columns[3]);
  QVERIFY(FGrid->MainView()->hasFocus());
  auto* mainHeader = qobject_cast<GridHeader*>(FGrid->MainView()->header());
  QCOMPARE(mainHeader->CurrentSection(), columns[3]);
  // Only the pane that holds the current column marks it in its header.
  QCOMPARE(qobject_cast<GridHeader*>(FGrid->FrozenView()->header())->CurrentSection(), -1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  QCOMPARE(FGrid->CurrentColumn(), columns[2]);
  // Moving across columns changes neither the selection nor the current row.
  QVERIFY(FGrid->SelectedPlayers().empty());  // the row stays as it was
  QCOMPARE(FGrid->MainView()->currentIndex().row(), 0);
  // The far right scrolls the column into sight.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
  // More steps than there are columns, so the current column ends at the last one.
  for (qsizetype step = 0; step < columns.size(); ++step) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
  QCOMPARE(FGrid->CurrentColumn(), columns.back());
  QCOMPARE(FGrid->MainView()->horizontalScrollBar()->value(), FGrid->MainView()->horizontalScrollBar()->maximum());
  // End had moved to the last row.
  QCOMPARE(FGrid->MainView()->currentIndex().row(), kCount - 1);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
  while (FGrid->CurrentColumn() != kTier) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);

  auto openMenu = [&] {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Menu);
    QTRY_VERIFY(menu.isVisible());
  };
  // Menu key, S(ort), D(escending).
  openMenu();
  CheckMnemonics(&menu);
  // S opens the Sort submenu, titled with the current column's caption, and D sorts that column
  // descending.
  QTest::keyClick(&menu, Qt::Key_S);
  QTRY_VERIFY(ActivePopup() && ActivePopup() != &menu);
  QCOMPARE(ActivePopup()->title(), QStringLiteral("&Sort by Tier"));
  QTest::keyClick(ActivePopup(), Qt::Key_D);
  QCOMPARE(FGrid->SortColumn(), kTier);
  QCOMPARE(FGrid->SortOrder(), Qt::DescendingOrder);
  // Running the command closes the whole menu.
  QTRY_VERIFY(!menu.isVisible());

  // G(roup), G(roup by Tier); then G, 1 (ungroup the first level).
  openMenu();
  QTest::keyClick(&menu, Qt::Key_G);
  QTRY_VERIFY(ActivePopup() && ActivePopup() != &menu);
  CheckMnemonics(ActivePopup());
  QTest::keyClick(ActivePopup(), Qt::Key_G);
  QCOMPARE(FGrid->GroupedColumns(), QList<int>({kTier}));
  FGrid->GroupByColumn(kPos);
  openMenu();
  QTest::keyClick(&menu, Qt::Key_G);
  QTRY_VERIFY(ActivePopup() && ActivePopup() != &menu);
  CheckMnemonics(ActivePopup());
  // Grouped by Tier and then Pos, 1 removes the first level, which leaves Pos.
  QTest::keyClick(ActivePopup(), Qt::Key_1);
  QCOMPARE(FGrid->GroupedColumns(), QList<int>({kPos}));
  FGrid->UngroupAll();

  // F(ilter), F(ilter by ...) opens the drop-down; C(hoose Columns) the chooser.
  FGrid->MainView()->setFocus();
  openMenu();
  QTest::keyClick(&menu, Qt::Key_F);
  QTRY_VERIFY(ActivePopup() && ActivePopup() != &menu);
  QTest::keyClick(ActivePopup(), Qt::Key_F);
  // The second F opens the drop-down of the column filter as a popup of its own.
  QTRY_VERIFY(ActivePopup() && ActivePopup()->objectName() == QStringLiteral("FilterDropDown"));
  CloseAllPopups();
  openMenu();
  QTest::keyClick(&menu, Qt::Key_C);
  QTRY_VERIFY(ActivePopup() && ActivePopup()->findChild<QListWidget*>(QStringLiteral("ColumnList")));
  CheckMnemonics(ActivePopup());
  // In the chooser the keyboard is in the column list: Space hides the
  // first column listed.
  auto* chosen = ActivePopup()->findChild<QListWidget*>(QStringLiteral("ColumnList"));
  QTRY_VERIFY(chosen->hasFocus());
  // Each entry of the column list holds its column number under Qt::UserRole.
  const int listed = chosen->currentItem()->data(Qt::UserRole).toInt();
  QVERIFY(FGrid->IsColumnVisible(listed));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QVERIFY(!FGrid->IsColumnVisible(listed));
  // Tab goes between the column list and the band list.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("BandList"));
  // Down from the first band in the list to band 1; Space hides it, and a second Space shows it
  // again.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QVERIFY(!FGrid->IsBandVisible(1));  // Info
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QVERIFY(FGrid->IsBandVisible(1));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("ColumnList"));
  CloseAllPopups();

  // The mouse's menus have keys of their own too: the header's and a group
  // chip's.
  QHeaderView* header = FGrid->MainView()->header();
  // The context-menu signal is emitted directly at a point over the Tier section near the bottom
  // of the header, where the column captions are.
  emit header->customContextMenuRequested(QPoint(header->sectionViewportPosition(kTier) + 4, header->height() - 4));
  QTRY_VERIFY(ActivePopup() && ActivePopup()->objectName() == QStringLiteral("HeaderMenu"));
  CheckMnemonics(ActivePopup());
  // G in the header menu groups by the column under the point, Tier.
  QTest::keyClick(ActivePopup(), Qt::Key_G);  // Group By This Column
  QCOMPARE(FGrid->GroupedColumns(), QList<int>({kTier}));
  QTRY_VERIFY(!ActivePopup());
  auto* box = FGrid->findChild<GroupByBox*>();
  QTRY_COMPARE(box->Chips().size(), 1);
  // Clicking the chip of the Tier group opens its menu, where U ungroups it.
  box->Chips().front()->click();
  QTRY_VERIFY(ActivePopup() && ActivePopup()->objectName() == QStringLiteral("ChipMenu"));
  CheckMnemonics(ActivePopup());
  QTest::keyClick(ActivePopup(), Qt::Key_U);
  QVERIFY(FGrid->GroupedColumns().isEmpty());
}

// The drop-down of a column's filter: arrows move, Space ticks, "Clear
// Filter" follows what is ticked, Esc closes.
void PlayerGridTest::filterDropDownWorksFromTheKeyboard() {
  ShowGrid();
  FGrid->ShowFilterDropDown(kTier);
  QMenu* popup = ActivePopup();
  QVERIFY(popup);
  auto* list = popup->findChild<QListWidget*>(QStringLiteral("FilterList"));
  auto* clear = popup->findChild<QAction*>(QStringLiteral("ClearFilterAction"));
  QVERIFY(list && clear);
  // The value list takes the focus when the drop-down opens, and Clear Filter is off with no
  // filter set.
  QTRY_VERIFY(list->hasFocus());
  QVERIFY(!clear->isEnabled());
  QTest::keyClick(list, Qt::Key_Down);
  // From "(All)", two Downs pass "-" and reach Gold.
  QTest::keyClick(list, Qt::Key_Down);  // (All), -, Gold
  QCOMPARE(list->currentItem()->text(), QStringLiteral("Gold"));
  QTest::keyClick(list, Qt::Key_Space);
  QCOMPARE(FGrid->ColumnFilter(kTier), QStringList({"Gold"}));
  QVERIFY(clear->isEnabled());
  // Ticking does not close the drop-down.
  QVERIFY(popup->isVisible());
  QTest::keyClick(list, Qt::Key_Space);
  QVERIFY(FGrid->ColumnFilter(kTier).isEmpty());
  // Unticking the last value leaves no filter, so the command turns off again.
  QVERIFY(!clear->isEnabled());
  QTest::keyClick(list, Qt::Key_Space);
  QVERIFY(clear->isEnabled());
  // A click ticks too and enables the command as well.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
  QCOMPARE(FGrid->ColumnFilter(kTier), QStringList({"Gold", "Bronze"}));
  popup->setActiveAction(clear);
  // Return on the active Clear Filter command empties the filter and closes the drop-down.
  QTest::keyClick(popup, Qt::Key_Return);
  QVERIFY(FGrid->ColumnFilter(kTier).isEmpty());
  QTRY_VERIFY(!ActivePopup());

  FGrid->ShowFilterDropDown(kTier);
  popup = ActivePopup();
  QVERIFY(popup);
  // Esc goes to whatever has the focus in the drop-down and closes it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  QTRY_VERIFY(!ActivePopup());
}

// Everything the layout holds comes back in a new grid, and only edits
// by the user are announced.
void PlayerGridTest::layoutTextRestoresEveryPart() {
  // A grid on its built-in layout gives empty layout text.
  QVERIFY(FGrid->LayoutText().isEmpty());
  QSignalSpy edited(FGrid.get(), &PlayerGrid::layoutEdited);
  FGrid->SetColumnVisible(kType, true);
  FGrid->SetColumnVisible(kHeight, false);
  FGrid->SetBandVisible(5, false);  // Equipment
  QHeaderView* header = FGrid->MainView()->header();
  header->moveSection(header->visualIndex(kTier), header->visualIndex(kPos));
  header->resizeSection(kSpeed, 77);
  FGrid->FrozenView()->header()->resizeSection(kLast, 150);
  FGrid->SortByColumn(kSpeed, Qt::DescendingOrder);
  FGrid->GroupByColumn(kPos);
  // Eight edits, one each: show Type, hide Height, hide Equipment, move Tier, widen Speed, widen
  // Last, sort, group.
  QCOMPARE(edited.size(), 8);
  const QString text = FGrid->LayoutText();
  QVERIFY(!text.isEmpty());
  // The text must stay on one line of fewer than 2047 characters.
  QVERIFY(text.size() < 2047);
  QVERIFY(!text.contains(QLatin1Char('\n')));
  // Columns are written by key, so "Attr1Col" stays the same when the Speed caption is renamed.
  QVERIFY2(text.contains(QStringLiteral("Attr1Col:77")), qPrintable(text));  // keys, not captions

  PlayerGrid other;
  other.FillGrid(FSave->Players);
  QSignalSpy otherEdited(&other, &PlayerGrid::layoutEdited);
  other.RestoreLayout(text);
  // RestoreLayout announces no edit; layoutEdited comes only from changes the user makes.
  QCOMPARE(otherEdited.size(), 0);
  // The restored grid writes out the same text, so every part came back.
  QCOMPARE(other.LayoutText(), text);
  QCOMPARE(other.VisibleColumns(), FGrid->VisibleColumns());
  QCOMPARE(other.ColumnWidth(kSpeed), 77);
  QCOMPARE(other.ColumnWidth(kLast), 150);
  QCOMPARE(other.SortColumn(), kSpeed);
  QCOMPARE(other.SortOrder(), Qt::DescendingOrder);
  QCOMPARE(other.GroupedColumns(), QList<int>({kPos}));
  QVERIFY(other.IsColumnVisible(kType) && !other.IsColumnVisible(kHeight) && !other.IsBandVisible(5));
  QCOMPARE(other.MainView()->header()->visualIndex(kTier) + 1, other.MainView()->header()->visualIndex(kPos));
  // A hidden column keeps its width for when it shows again.
  other.SetColumnVisible(kHeight, true);
  // Height was hidden while the layout was written, and it shows again at the column's built-in
  // width.
  QCOMPARE(other.ColumnWidth(kHeight), qvl::GridColumns()[kHeight].Width);

  // Grouped by every column the text still fits the options file's line,
  // with as many levels as fit, outermost first.
  for (int item = 0; item < qvl::kGridColumnCount; ++item) other.GroupByColumn(item);
  // One column is not taken as a grouping level, so grouping by every column gives one level fewer
  // than there are columns.
  QCOMPARE(other.GroupedColumns().size(), qvl::kGridColumnCount - 1);
  QVERIFY(other.LayoutText().size() <= 2047);
  PlayerGrid grouped;
  grouped.RestoreLayout(other.LayoutText());
  QVERIFY(grouped.GroupedColumns().size() > 10);
  // The restored levels are the first ones of the original, in the same order, as many as the text
  // held.
  QCOMPARE(grouped.GroupedColumns(), other.GroupedColumns().mid(0, grouped.GroupedColumns().size()));

  FGrid->ResetLayout();
  // ResetLayout is announced as an edit and brings back the built-in layout, the same as in a new
  // grid.
  QCOMPARE(edited.size(), 9);
  QVERIFY(FGrid->LayoutText().isEmpty());
  QCOMPARE(FGrid->VisibleColumns(), PlayerGrid().VisibleColumns());
  QCOMPARE(FGrid->SortColumn(), -1);
  QVERIFY(FGrid->GroupedColumns().isEmpty());
}

void PlayerGridTest::layoutTextReadsLeniently_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("builtIn");
  QTest::addColumn<int>("sortItem");
  QTest::addColumn<QList<int>>("groups");
  // Every row whose builtIn is true rejects the whole text and falls back to the built-in layout.
  QTest::newRow("empty") << "" << true << -1 << QList<int>();
  QTest::newRow("not a layout") << "hello" << true << -1 << QList<int>();
  // A leading version other than 1 rejects the text.
  QTest::newRow("another version") << "2;sort=TierCol:d" << true << -1 << QList<int>();
  QTest::newRow("part without =") << "1;sort" << true << -1 << QList<int>();
  QTest::newRow("width no number") << "1;columns=TierCol:wide" << true << -1 << QList<int>();
  QTest::newRow("width too large") << "1;columns=TierCol:99999" << true << -1 << QList<int>();
  QTest::newRow("bad sort order") << "1;sort=TierCol:x" << true << -1 << QList<int>();
  // Unknown columns and parts are skipped and the rest applies: the Tier width keeps the layout
  // from being built-in, the sort has no known column, and only PosCol groups.
  QTest::newRow("unknown column and part skipped")
      << "1;columns=NoSuchCol:50,TierCol:80;future=1;sort=NoSuchCol:a;group=NoSuchCol,PosCol" << false << -1
      << QList<int>({kPos});
  // The repeated TierCol and PlayerCol are dropped from the groups; Attr1Col:d sorts Speed
  // descending.
  QTest::newRow("sort and groups") << "1;sort=Attr1Col:d;group=TierCol,PosCol,TierCol,PlayerCol" << false << kSpeed
                                   << QList<int>({kTier, kPos});
}

void PlayerGridTest::layoutTextReadsLeniently() {
  QFETCH(QString, text);
  QFETCH(bool, builtIn);
  QFETCH(int, sortItem);
  QFETCH(QList<int>, groups);
  // Type is shown beforehand, and since no text shows Type, the check at the end sees every case
  // replace the whole layout.
  FGrid->SetColumnVisible(kType, true);  // something to fall back from
  FGrid->RestoreLayout(text);
  QCOMPARE(FGrid->LayoutText().isEmpty(), builtIn);
  QCOMPARE(FGrid->SortColumn(), sortItem);
  QCOMPARE(FGrid->GroupedColumns(), groups);
  QCOMPARE(FGrid->IsColumnVisible(kType), false);
}

// A band caption is drawn once, centred over its columns, whatever part of
// the header was repainted: what the screen shows after scrolling sideways
// and after showing a hidden column is what a full repaint draws.
void PlayerGridTest::bandCaptionsRepaintWhole() {
  ShowGrid();
  auto* header = qobject_cast<GridHeader*>(FGrid->MainView()->header());
  // Runs two checks: the geometry of every band caption, then the pixels of the band row.
  auto check = [&](const char* when) {
    QApplication::processEvents();
    // Every band's caption spans exactly its columns on screen.
    for (const qvl::GridBand& band : qvl::GridBands()) {
      QRect sections;
      for (int item = 0; item < qvl::kGridColumnCount; ++item)
        if (header->BandOf(item) == band.Index && !header->isSectionHidden(item))
          sections |= QRect(header->sectionViewportPosition(item), 0, header->sectionSize(item), 1);
      QCOMPARE(header->BandRect(band.Index).left(), sections.isEmpty() ? 0 : sections.left());
      QCOMPARE(header->BandRect(band.Index).width(), sections.width());
    }
    QWidget* viewport = header->viewport();
    const QPoint at = viewport->mapTo(viewport->window(), QPoint(0, 0));
    const QRect bandRow(0, 0, viewport->width(), header->BandRowHeight());
    const QImage shown =
        viewport->screen()
            ->grabWindow(viewport->window()->winId(), at.x(), at.y(), bandRow.width(), bandRow.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    // Only the band row is compared: the screen's pixels there against a full fresh render.
    const QImage fresh = viewport->grab(bandRow).toImage().convertToFormat(QImage::Format_RGB32);
    QVERIFY2(shown == fresh, when);
  };
  QScrollBar* sideways = FGrid->MainView()->horizontalScrollBar();
  QVERIFY(sideways->maximum() > 200);
  // Odd offsets leave captions cut at the viewport's edge. setValue clamps any value beyond the
  // range to the maximum.
  for (int value : {37, 120, 450, sideways->maximum() - 80, sideways->maximum()}) {
    sideways->setValue(value);
    check("after scrolling sideways");
  }
  sideways->setValue(0);
  check("back at the left");
  FGrid->SetColumnVisible(kType, true);
  check("after showing Type");
  FGrid->SetColumnVisible(kType, false);
  check("after hiding Type");
  header->resizeSection(kPos, 90);
  check("after widening Pos");
}

void PlayerGridTest::groupByHintIsReadable_data() {
  QTest::addColumn<QPalette>("palette");
  QTest::newRow("the style's") << QApplication::style()->standardPalette();
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(45, 45, 45));
  dark.setColor(QPalette::WindowText, QColor(220, 220, 220));
  dark.setColor(QPalette::Mid, QColor(70, 70, 70));
  dark.setColor(QPalette::Light, QColor(90, 90, 90));
  QTest::newRow("dark") << dark;
  QPalette grey;
  grey.setColor(QPalette::Mid, QColor(128, 128, 128));
  grey.setColor(QPalette::WindowText, QColor(110, 110, 110));  // text too weak to soften
  QTest::newRow("weak text") << grey;
}

void PlayerGridTest::groupByHintIsReadable() {
  QFETCH(QPalette, palette);
  GroupByBox box;
  box.setPalette(palette);
  const QColor background = box.palette().color(box.backgroundRole());
  // 4.5:1 is the WCAG contrast minimum for normal text; the black-on-white check pins
  // ContrastRatio to that formula's maximum of 21.
  QVERIFY(ContrastRatio(box.HintColor(), background) >= 4.5);
  QCOMPARE(ContrastRatio(Qt::black, Qt::white), 21.0);
  // And that is what is painted: the darkest or lightest pixel of the hint.
  box.resize(500, 40);
  // The box is grabbed without being shown, at a size that holds the hint.
  const QImage image = box.grab().toImage();
  // Starts at 1, the lowest ratio there is, and keeps the strongest contrast of any pixel with the
  // background.
  double best = 1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) best = std::max(best, ContrastRatio(image.pixelColor(x, y), background));
  QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
}

void PlayerGridTest::chipDroppedOnTheHeaderUngroups() {
  FGrid->GroupByColumn(kPos);
  FGrid->GroupByColumn(kTier);
  QWidget* header = FGrid->MainView()->header()->viewport();
  QMimeData mime;
  // A chip drag carries the grouped column's number under the grid's group MIME type.
  mime.setData(QString::fromLatin1(kGridGroupMimeType), QByteArray::number(kPos));
  QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(header, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, {});
  QApplication::sendEvent(header, &drop);
  // Dropping the Pos chip on the header removes that level and keeps the Tier level.
  QCOMPARE(FGrid->GroupedColumns(), QList<int>({kTier}));
  // A column caption is no chip: the header's own drags stay its own.
  QMimeData column;
  column.setData(QString::fromLatin1(kGridColumnMimeType), QByteArray::number(kTier));
  QDragEnterEvent other(QPoint(10, 10), Qt::MoveAction, &column, Qt::LeftButton, {});
  QApplication::sendEvent(header, &other);
  // The header does not accept a column drag under this route, so its own caption moves stay with
  // it.
  QVERIFY(!other.isAccepted());
}

// QTEST_MAIN creates the QApplication that these widget tests need, and the moc include below is
// needed because the class with Q_OBJECT is declared in this file.
QTEST_MAIN(PlayerGridTest)
#include "PlayerGridTest.moc"
