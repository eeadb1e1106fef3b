/*
 * A two-pane player grid. A table model feeds a filter and sort proxy, which feeds a group model.
 * Two GridViews share that group model and one selection: the frozen pane holds the fixed-left
 * bands' columns, and the main pane scrolls. Private builds the widgets and keeps the views in
 * step (vertical scrolling, open groups, sort indicators), using FSyncing so that one view's echo
 * is not relayed back. It also owns the state a saved layout holds: column and band visibility,
 * widths, order, sort and grouping. The public PlayerGrid methods delegate to Private and emit
 * layoutEdited or filterChanged only when the user's choices change.
 */
#include "grid/PlayerGrid.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>
#include <array>
#include <unordered_set>

#include "data/GridColumns.h"
#include "grid/FilterBar.h"
#include "grid/FindBar.h"
#include "grid/GridHeader.h"
#include "grid/GridLayoutState.h"
#include "grid/GridRoles.h"
#include "grid/GridView.h"
#include "grid/GroupByBox.h"
#include "grid/PlayerFilterProxy.h"
#include "grid/PlayerGroupModel.h"
#include "grid/PlayerTableModel.h"

namespace qvlgui {

namespace {

using qvl::kGridBandCount;
using qvl::kGridColumnCount;

// How many entries a check list shows before it scrolls.
constexpr int kListRows = 20;

// No range check: item must be a valid column item, and band must be a valid band index.
const qvl::GridColumn& ColumnOf(int item) { return qvl::GridColumns()[static_cast<size_t>(item)]; }
const qvl::GridBand& BandOf(int band) { return qvl::GridBands()[static_cast<size_t>(band)]; }
bool IsItem(int item) { return item >= 0 && item < kGridColumnCount; }

// Takes the text's size as well as its data, because a string_view need not end in a null
// character.
QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A caption as menu text: an ampersand in it is no mnemonic.
QString MenuText(const QString& caption) {
  // "R&D" becomes "R&&D", which a menu shows as "R&D" with no underlined key.
  QString text = caption;
  return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

}  // namespace

// The grid's widgets and state. As a QObject child of the grid it owns the models, filters events
// for the body, the headers and the chooser lists, and is the context object of the grid's
// connections.
class PlayerGrid::Private : public QObject {
 public:
  explicit Private(PlayerGrid* grid);

  void BuildViews();
  void BuildBody();
  void BuildFrozenPane();
  void SetUpViews();
  void SetUpHeaders();
  void BuildCustomizeButton();
  void ConnectViews();
  void ApplyColumnVisibility();
  void UpdateTreeView();
  void UpdateFrozenWidth();
  void UpdateScrollSpacer();
  void UpdateFilterUi();
  void UpdateGroupUi();
  void PlaceCustomizeButton();
  void KeepBandsTogether(int logical, int oldVisual, int newVisual);
  void MoveBand(int band, int beforeBand);
  void SetSort(int item, Qt::SortOrder order);
  GridLayoutState CaptureLayout() const;
  void ApplyLayout(const GridLayoutState& layout);
  void LayoutEdited();
  void StepColumn(GridView* from, int step);
  void MarkCurrentColumn();
  void AddColumnCommands(QMenu* menu);
  void UpdateColumnCommands();
  void SyncExpansion(GridView* to, const QModelIndex& index, bool expanded);
  void SelectRows(const std::vector<qvl::Player*>& players, const qvl::Player* current);
  // The view that draws the group tree (arrows, indentation, group text): the frozen one while its
  // pane shows any column, otherwise the main one.
  GridView* TreeView() const { return FFrozenShown ? FFrozen : FMain; }

  void ShowHeaderMenu(GridView* view, const QPoint& pos);
  void ShowFilterPopup(int item, const QPoint& globalPos);
  void ShowChipMenu(int item, const QPoint& globalPos);
  void FillCustomizeMenu(QMenu* menu);

  bool eventFilter(QObject* watched, QEvent* event) override;

  PlayerGrid* FGrid;
  PlayerTableModel* FModel;
  PlayerFilterProxy* FProxy;
  PlayerGroupModel* FGroups;
  GridView* FFrozen = nullptr;
  GridView* FMain = nullptr;
  QWidget* FBody = nullptr;
  QWidget* FFrozenPane = nullptr;
  QWidget* FScrollSpacer = nullptr;
  QWidget* FSeparator = nullptr;
  GroupByBox* FGroupBox = nullptr;
  FilterBar* FFilters = nullptr;
  FindBar* FFind = nullptr;  // made on first use
  QToolButton* FCustomize = nullptr;
  QMenu* FCustomizeMenu = nullptr;
  QPointer<QMenu> FRowMenu;  // the roster window's

  // The user's own choice per column, kept apart from band visibility and grouping;
  // ApplyColumnVisibility combines them. The player item is always false here.
  std::array<bool, kGridColumnCount> FColumnShown{};
  std::array<bool, kGridBandCount> FBandShown{};
  // The width each column has or, while hidden, will have again: a hidden
  // section reports no width of its own.
  std::array<int, kGridColumnCount> FWidths{};
  // The grid itself is showing, hiding or sizing sections: no user change.
  bool FSettingSections = false;
  // Restoring a layout, which is no edit of the user's.
  bool FRestoring = false;
  // The row menu's column commands (in the roster window's menu).
  QMenu* FSortMenu = nullptr;
  QMenu* FFilterMenu = nullptr;
  QMenu* FGroupMenu = nullptr;
  QAction* FColumnsAction = nullptr;
  // Whether any column lands in the frozen pane. When none does, the pane and its separator are
  // hidden and the tree moves to the main view.
  bool FFrozenShown = true;
  // Set while the grid itself moves sections, sets sort indicators or opens and closes groups in
  // both views. It stops the sectionMoved, sortIndicatorChanged and expansion handlers from
  // treating that as the user's action or echoing it.
  bool FSyncing = false;
  // Set by the destructor, so that the event filter and LayoutEdited do nothing while the widgets
  // are torn down.
  bool FDestroying = false;
};

// FProxy is built on FModel and FGroups on both, so the members must be initialised in this order.
PlayerGrid::Private::Private(PlayerGrid* grid)
    : QObject(grid), FGrid(grid), FModel(new PlayerTableModel(this)), FProxy(new PlayerFilterProxy(FModel, this)),
      FGroups(new PlayerGroupModel(FModel, FProxy, this)) {
  // The column table's default visibility, except that the player item is never shown as a column
  // of its own.
  for (const qvl::GridColumn& column : qvl::GridColumns())
    FColumnShown[static_cast<size_t>(column.Item)] = column.Shown && column.Item != qvl::kPlayerItem;
  FBandShown.fill(true);
  // Every column starts at the default width until a layout supplies its own.
  FWidths.fill(kGridDefaultColumnWidth);
}

// The grid stacks the group box, the body and the filter bar from top to bottom. The filter bar
// stays hidden until UpdateFilterUi finds a filter to describe.
void PlayerGrid::Private::BuildViews() {
  FGroupBox = new GroupByBox(FGrid);
  FFilters = new FilterBar(FGrid);
  FFilters->hide();
  BuildBody();

  auto* layout = new QVBoxLayout(FGrid);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FGroupBox);
  layout->addWidget(FBody, 1);
  layout->addWidget(FFilters);

  SetUpViews();
  SetUpHeaders();
  BuildCustomizeButton();

  // The body's and the headers' resizes and layout changes reposition the customize button, which
  // sits over the corner of the band row.
  FBody->installEventFilter(this);
  // The horizontal scroll bar sits in a container widget. That container's show, hide and resize
  // events tell when the frozen pane's spacer must match the bar's height.
  FMain->horizontalScrollBar()->parentWidget()->installEventFilter(this);
  FFrozen->header()->installEventFilter(this);
  FMain->header()->installEventFilter(this);
}

void PlayerGrid::Private::BuildBody() {
  auto* body = new QFrame(FGrid);
  body->setFrameShape(QFrame::StyledPanel);
  FBody = body;
  BuildFrozenPane();

  // The frozen band's edge: a dark rule from the header to the last row.
  FSeparator = new QWidget(FBody);
  FSeparator->setFixedWidth(2);
  FSeparator->setAutoFillBackground(true);
  FSeparator->setBackgroundRole(QPalette::Dark);

  FMain = new GridView(FBody);
  auto* bodyLayout = new QHBoxLayout(FBody);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  bodyLayout->addWidget(FFrozenPane);
  bodyLayout->addWidget(FSeparator);
  bodyLayout->addWidget(FMain, 1);
}

void PlayerGrid::Private::BuildFrozenPane() {
  FFrozenPane = new QWidget(FBody);
  FFrozen = new GridView(FFrozenPane);
  // The spacer starts at no height; UpdateScrollSpacer gives it the height of the main view's
  // horizontal bar when that bar is shown.
  FScrollSpacer = new QWidget(FFrozenPane);
  FScrollSpacer->setFixedHeight(0);
  FScrollSpacer->setAutoFillBackground(true);
  FScrollSpacer->setBackgroundRole(QPalette::Window);
  auto* frozenLayout = new QVBoxLayout(FFrozenPane);
  frozenLayout->setContentsMargins(0, 0, 0, 0);
  frozenLayout->setSpacing(0);
  frozenLayout->addWidget(FFrozen, 1);
  frozenLayout->addWidget(FScrollSpacer);
}

void PlayerGrid::Private::SetUpViews() {
  FMain->setModel(FGroups);
  FFrozen->setModel(FGroups);
  // From here on both views use the same selection model, so FMain->selectionModel() is the one
  // the grid reads and writes everywhere.
  FFrozen->ShareSelectionWith(FMain);

  // The frozen view has no scroll bars of its own; its vertical position follows the main view's
  // bar through ConnectViews.
  FFrozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FFrozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Fixed horizontally because UpdateFrozenWidth sets its width to the sum of its shown sections.
  FFrozen->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  FFrozen->setObjectName(QStringLiteral("FrozenView"));
  FMain->setObjectName(QStringLiteral("MainView"));
  FFrozen->setAccessibleName(QStringLiteral("Players"));
}

void PlayerGrid::Private::SetUpHeaders() {
  // Each column's band, indexed by item, for drawing the band row above the captions.
  std::vector<int> bands(kGridColumnCount);
  for (const qvl::GridColumn& column : qvl::GridColumns()) bands[static_cast<size_t>(column.Item)] = column.Band;
  for (GridView* view : {FFrozen, FMain}) {
    QHeaderView* header = view->header();
    view->Header()->SetBands(bands);
    // Hidden and narrow columns may reach a width of 0 without the header enlarging them.
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(kGridDefaultColumnWidth);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  // The "Players" band and its columns stay where they are.
  FFrozen->header()->setSectionsMovable(false);
  FMain->header()->setSectionsMovable(true);
  FMain->header()->setFirstSectionMovable(true);
}

void PlayerGrid::Private::BuildCustomizeButton() {
  FCustomize = new QToolButton(FBody);
  FCustomize->setArrowType(Qt::DownArrow);
  FCustomize->setAutoRaise(true);
  FCustomize->setToolTip(QStringLiteral("Customize bands and columns"));
  FCustomize->setPopupMode(QToolButton::InstantPopup);
  FCustomize->setFocusPolicy(Qt::NoFocus);
  FCustomizeMenu = new QMenu(FCustomize);
  FCustomize->setMenu(FCustomizeMenu);
  // The chooser is rebuilt each time it opens, so its check boxes show the visibility in force at
  // that moment.
  connect(FCustomizeMenu, &QMenu::aboutToShow, this, [this] { FillCustomizeMenu(FCustomizeMenu); });
}

void PlayerGrid::Private::ConnectViews() {
  QScrollBar* mainBar = FMain->verticalScrollBar();
  QScrollBar* frozenBar = FFrozen->verticalScrollBar();
  // The bars mirror each other both ways. setValue with an unchanged value emits nothing, so the
  // echo stops after one round.
  connect(mainBar, &QScrollBar::valueChanged, frozenBar, &QScrollBar::setValue);
  connect(frozenBar, &QScrollBar::valueChanged, mainBar, &QScrollBar::setValue);
  // A range that grows later must not leave the two views a row apart.
  connect(frozenBar, &QScrollBar::rangeChanged, this, [mainBar, frozenBar] { frozenBar->setValue(mainBar->value()); });
  connect(mainBar, &QScrollBar::rangeChanged, this, [mainBar, frozenBar] { frozenBar->setValue(mainBar->value()); });

  // Opening or closing a group in one view does the same in the other; SyncExpansion stops the
  // second view's signal from coming back.
  connect(FFrozen, &QTreeView::expanded, this, [this](const QModelIndex& i) { SyncExpansion(FMain, i, true); });
  connect(FFrozen, &QTreeView::collapsed, this, [this](const QModelIndex& i) { SyncExpansion(FMain, i, false); });
  connect(FMain, &QTreeView::expanded, this, [this](const QModelIndex& i) { SyncExpansion(FFrozen, i, true); });
  connect(FMain, &QTreeView::collapsed, this, [this](const QModelIndex& i) { SyncExpansion(FFrozen, i, false); });

  // One selection serves both views, so only the main view's selection model needs to be watched.
  connect(FMain->selectionModel(), &QItemSelectionModel::selectionChanged, FGrid, &PlayerGrid::selectionChanged);

  for (GridView* view : {FFrozen, FMain}) {
    // Ctrl+A in either view selects through the grid, which includes rows inside collapsed groups.
    view->SetSelectAllHandler([this] { FGrid->SelectAll(); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
      // A double click on a group row only opens or closes it and is not reported as a row action.
      if (index.isValid() && !FGroups->IsGroupRow(index)) emit FGrid->rowDoubleClicked();
    });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
      // FRowMenu is a QPointer, so this does nothing once no row menu is set or the menu has been
      // destroyed.
      if (FRowMenu) FRowMenu->popup(view->viewport()->mapToGlobal(pos));
    });
    connect(view, &GridView::rowActivated, this, [this, view](const QModelIndex& index) {
      // Enter works on the selection; a row reached without selecting it
      // (the first row after opening) is selected first.
      if (!view->selectionModel()->isRowSelected(index.row(), index.parent()))
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      emit FGrid->rowDoubleClicked();
    });
    connect(view, &GridView::menuKeyPressed, this, [this, view](const QPoint& pos) {
      if (!FRowMenu) return;
      FRowMenu->popup(view->viewport()->mapToGlobal(pos));
      // Opened from the keyboard, the menu starts on its first command.
      for (QAction* action : FRowMenu->actions())
        if (!action->isSeparator() && action->isVisible() && action->isEnabled()) {
          FRowMenu->setActiveAction(action);
          break;
        }
    });
    GridHeader* header = view->Header();
    // Changes the user makes with a header click are applied to both headers and the proxy by
    // SetSort. The indicator changes SetSort makes itself arrive while FSyncing is set and are
    // ignored.
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
      if (!FSyncing) SetSort(section, order);
    });
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& pos) { ShowHeaderMenu(view, pos); });
    connect(header, &GridHeader::filterButtonClicked, this, &Private::ShowFilterPopup);
  }
  // Only the frozen header's sizes decide the frozen pane's width.
  connect(FFrozen->header(), &QHeaderView::sectionResized, this, [this] { UpdateFrozenWidth(); });
  // While the model changes its layout the headers take their sections
  // apart and put them back, hidden ones shown at no width for a moment:
  // none of that is the user's. (Connected after the views, so these run
  // after theirs.)
  connect(FGroups, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { FSettingSections = true; });
  connect(FGroups, &QAbstractItemModel::layoutChanged, this, [this] { FSettingSections = false; });
  connect(FGroups, &QAbstractItemModel::modelAboutToBeReset, this, [this] { FSettingSections = true; });
  connect(FGroups, &QAbstractItemModel::modelReset, this, [this] { FSettingSections = false; });
  for (GridView* view : {FFrozen, FMain}) {
    connect(view->header(), &QHeaderView::sectionResized, this, [this, view](int item, int, int size) {
      // Each column is the user's to size in the one view that shows it;
      // the views also size sections anew, to the same widths, after every
      // change of the model's layout.
      if (FSettingSections || view->isColumnHidden(item) || FWidths[static_cast<size_t>(item)] == size) return;
      // Recorded so that a hidden column regains this width when shown again and a saved layout
      // keeps it.
      FWidths[static_cast<size_t>(item)] = size;
      LayoutEdited();
    });
    // Left or Right on a data row moves the current column across both panes.
    connect(view, &GridView::columnStepRequested, this, [this, view](int step) { StepColumn(view, step); });
  }
  // The header marks the current column whenever the current cell moves.
  connect(FMain->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { MarkCurrentColumn(); });
  // Only the main header lets sections be moved, so only its moves need checking against the band
  // rule.
  connect(FMain->header(), &QHeaderView::sectionMoved, this, &Private::KeepBandsTogether);
  connect(FMain->Header(), &GridHeader::bandMoveRequested, this, &Private::MoveBand);

  connect(FGroupBox, &GroupByBox::columnDropped, FGrid, &PlayerGrid::GroupByColumn);
  connect(FGroupBox, &GroupByBox::chipClicked, this, &Private::ShowChipMenu);
  // A chip dragged back onto the header, or out of the box, ungroups.
  connect(FGroupBox, &GroupByBox::chipDraggedAway, FGrid, &PlayerGrid::UngroupColumn);
  for (GridView* view : {FFrozen, FMain})
    connect(view->Header(), &GridHeader::groupDropped, FGrid, &PlayerGrid::UngroupColumn);
  connect(FFilters, &FilterBar::clearRequested, FGrid, &PlayerGrid::ClearAllFilters);
}

// Setting the other view's state makes that view emit expanded or collapsed, which calls this
// again; FSyncing ends the round there.
void PlayerGrid::Private::SyncExpansion(GridView* to, const QModelIndex& index, bool expanded) {
  if (FSyncing) return;
  FSyncing = true;
  to->setExpanded(index, expanded);
  FSyncing = false;
}

// A column shows only if it is not the player item, the user shows it, its band is shown, and it
// is not a grouping column (group rows carry its values). A shown column in a fixed-left band goes
// to the frozen view and any other to the main view; each view hides the rest. For example, a
// shown fixed-band column is visible in the frozen view and hidden in the main one.
void PlayerGrid::Private::ApplyColumnVisibility() {
  const QList<int> grouped = FGroups->GroupColumns();
  bool frozenAny = false;
  for (const qvl::GridColumn& column : qvl::GridColumns()) {
    const int item = column.Item;
    const bool fixed = BandOf(column.Band).FixedLeft;
    const bool shown = item != qvl::kPlayerItem && FColumnShown[static_cast<size_t>(item)] &&
                       FBandShown[static_cast<size_t>(column.Band)] && !grouped.contains(item);
    // Set around each hide and show, so that the sectionResized signals this causes do not
    // overwrite the widths kept in FWidths.
    FSettingSections = true;
    FFrozen->setColumnHidden(item, !(shown && fixed));
    FMain->setColumnHidden(item, !(shown && !fixed));
    FSettingSections = false;
    frozenAny = frozenAny || (shown && fixed);
  }
  // With nothing left in the frozen pane, the pane and its rule are hidden, and TreeView() moves
  // the tree to the main view before UpdateTreeView runs.
  FFrozenShown = frozenAny;
  FFrozenPane->setVisible(frozenAny);
  FSeparator->setVisible(frozenAny);
  UpdateTreeView();
  UpdateFrozenWidth();
  PlaceCustomizeButton();
  MarkCurrentColumn();
}

// The tree view indents by 16 and, only while grouped, leaves room for root arrows. The other view
// has no tree column and no indentation, so its group rows draw only their background.
void PlayerGrid::Private::UpdateTreeView() {
  const bool grouped = !FGroups->GroupColumns().isEmpty();
  GridView* tree = TreeView();
  GridView* other = tree == FFrozen ? FMain : FFrozen;
  // The tree goes into the leftmost column on screen, wherever the user has
  // moved it.
  int firstShown = -1;
  // Walks the visual order and takes the first section not hidden. The result is a logical index,
  // as setTreePosition expects, and -1 when the view shows no column.
  for (int visual = 0; visual < tree->header()->count() && firstShown < 0; ++visual) {
    const int logical = tree->header()->logicalIndex(visual);
    if (!tree->header()->isSectionHidden(logical)) firstShown = logical;
  }
  tree->setTreePosition(firstShown);
  tree->setIndentation(16);
  tree->setRootIsDecorated(grouped);
  tree->SetShowsGroupText(true);
  other->setTreePosition(-1);
  other->setIndentation(0);
  other->setRootIsDecorated(false);
  other->SetShowsGroupText(false);
}

// For example, shown sections of 120 and 80 with a hidden one between them give a pane 200 pixels
// wide.
void PlayerGrid::Private::UpdateFrozenWidth() {
  // Summed here: the header's own length lags behind while sections are
  // being hidden and shown.
  const QHeaderView* header = FFrozen->header();
  int width = 0;
  for (int item = 0; item < header->count(); ++item)
    if (!header->isSectionHidden(item)) width += header->sectionSize(item);
  FFrozenPane->setFixedWidth(width);
  PlaceCustomizeButton();
}

// Without this spacer the frozen view would be taller than the main view's row area, and its last
// rows would not line up with the main view's when both are scrolled to the bottom.
void PlayerGrid::Private::UpdateScrollSpacer() {
  // The frozen view ends where the main view's rows end, above its
  // horizontal scroll bar, so that both scroll through the same range.
  const QWidget* bar = FMain->horizontalScrollBar()->parentWidget();
  FScrollSpacer->setFixedHeight(bar && !bar->isHidden() ? bar->height() : 0);
}

// A square button at the top-left of the body, as tall as the leftmost header's band row and never
// below 12 pixels, raised above the header it covers.
void PlayerGrid::Private::PlaceCustomizeButton() {
  const GridView* left = FFrozenShown ? FFrozen : FMain;
  const int height = std::max(12, left->Header()->BandRowHeight());
  FCustomize->setGeometry(QRect(FBody->contentsRect().topLeft(), QSize(height, height)));
  FCustomize->raise();
}

bool PlayerGrid::Private::eventFilter(QObject* watched, QEvent* event) {
  // Returning false lets the event through untouched while the widgets are being deleted.
  if (FDestroying) return false;
  if (event->type() == QEvent::KeyPress && watched->parent()) {
    // In the column chooser Tab goes between its two lists; the menu
    // around them would take it to its next command.
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Only the chooser's two lists are named like this. For any other watched object the name is
    // empty, and the Tab handling below is skipped.
    const QString other = watched->objectName() == QLatin1String("BandList")     ? QStringLiteral("ColumnList")
                          : watched->objectName() == QLatin1String("ColumnList") ? QStringLiteral("BandList")
                                                                                 : QString();
    // Tab and Backtab both go to the other list, since there are only two. The event is consumed,
    // so the menu never sees it.
    if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !other.isEmpty()) {
      if (auto* list = watched->parent()->findChild<QListWidget*>(other)) list->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    // Any object other than the scroll bar container (the body, the headers, the chooser lists)
    // moves the customize button, since a change in size or layout may have moved the corner it
    // covers.
    case QEvent::LayoutRequest:
      if (watched == FMain->horizontalScrollBar()->parentWidget())
        UpdateScrollSpacer();
      else
        PlaceCustomizeButton();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

// For each band it gathers the lowest and highest visual index of its columns and their count. The
// band is together when the span equals the count. For example, columns at visuals 4, 5 and 6 span
// 6 − 4 + 1 = 3 for 3 columns; if one moves to 9, the span of 6 no longer matches, and the move is
// undone.
void PlayerGrid::Private::KeepBandsTogether(int, int oldVisual, int newVisual) {
  if (FSyncing) return;
  // Every band holds its own columns only: a move that leaves any band's
  // sections apart (hidden ones included) is taken back.
  const QHeaderView* header = FMain->header();
  std::array<int, kGridBandCount> first{}, last{}, count{};
  // Starting values that any real visual index replaces: first above every index, last below every
  // index.
  first.fill(kGridColumnCount);
  last.fill(-1);
  for (const qvl::GridColumn& column : qvl::GridColumns()) {
    const size_t band = static_cast<size_t>(column.Band);
    const int visual = header->visualIndex(column.Item);
    first[band] = std::min(first[band], visual);
    last[band] = std::max(last[band], visual);
    ++count[band];
  }
  bool together = true;
  for (size_t band = 0; band < first.size(); ++band)
    if (count[band] > 0 && last[band] - first[band] + 1 != count[band]) together = false;
  if (!together) {
    FSyncing = true;
    // Moves the section back under FSyncing, so that the sectionMoved this emits is not checked
    // again.
    FMain->header()->moveSection(newVisual, oldVisual);
    FSyncing = false;
  }
  // A move may have changed which section is leftmost, and the tree must stay in it.
  if (TreeView() == FMain) UpdateTreeView();
  // Only a move that is kept counts as an edit of the layout.
  if (together) LayoutEdited();
}

// Rebuilds the whole visual order: the band's columns are taken out in their current order and put
// back before the first column of beforeBand. They go to the end when beforeBand is negative or
// has no columns. For example, A1 A2 B1 C1 with band C moved before B becomes A1 A2 C1 B1.
void PlayerGrid::Private::MoveBand(int band, int beforeBand) {
  if (band < 0 || band >= kGridBandCount || !BandOf(band).Movable || band == beforeBand) return;
  QHeaderView* header = FMain->header();
  std::vector<int> order(static_cast<size_t>(header->count()));
  for (int visual = 0; visual < header->count(); ++visual) order[static_cast<size_t>(visual)] = header->logicalIndex(visual);
  std::vector<int> moving;
  std::erase_if(order, [&](int item) {
    const bool inBand = ColumnOf(item).Band == band;
    if (inBand) moving.push_back(item);
    return inBand;
  });
  auto at = beforeBand < 0 ? order.end() : std::find_if(order.begin(), order.end(), [&](int item) {
    return ColumnOf(item).Band == beforeBand;
  });
  order.insert(at, moving.begin(), moving.end());
  // Section by section the bands are apart for a moment; that is no move
  // to take back.
  FSyncing = true;
  for (int visual = 0; visual < static_cast<int>(order.size()); ++visual)
    header->moveSection(header->visualIndex(order[static_cast<size_t>(visual)]), visual);
  FSyncing = false;
  if (TreeView() == FMain) UpdateTreeView();
  LayoutEdited();
}

// An item out of range becomes -1, which clears the sort and returns the proxy to the table's own
// row order. The indicators of both headers are set under FSyncing, so their sortIndicatorChanged
// signals do not call this again.
void PlayerGrid::Private::SetSort(int item, Qt::SortOrder order) {
  if (!IsItem(item)) item = -1;
  FSyncing = true;
  for (GridView* view : {FFrozen, FMain}) view->header()->setSortIndicator(item, order);
  FSyncing = false;
  FProxy->sort(item, order);
  // The group chips show each grouping column's sort direction, so they are rebuilt after every
  // sort change.
  UpdateGroupUi();
  LayoutEdited();
}

GridLayoutState PlayerGrid::Private::CaptureLayout() const {
  GridLayoutState layout;
  const QHeaderView* header = FMain->header();
  // The main header's order stands for both views, since ApplyLayout gives both headers the same
  // order.
  for (int visual = 0; visual < header->count(); ++visual) layout.Order.push_back(header->logicalIndex(visual));
  // FWidths rather than the headers, because a hidden section reports no width.
  layout.Widths = FWidths;
  layout.Shown = FColumnShown;
  layout.BandShown = FBandShown;
  layout.SortItem = FProxy->sortColumn();
  // Descending is stored only when a column is sorted; with no sort the order reported is of no
  // use.
  layout.SortDescending = layout.SortItem >= 0 && FProxy->sortOrder() == Qt::DescendingOrder;
  layout.Groups = FGroups->GroupColumns();
  return layout;
}

// Applies order and widths to both headers while every section shows, then sets the groups before
// ApplyColumnVisibility, which hides the grouping columns. The sort comes last. FRestoring keeps
// the LayoutEdited that SetSort calls from firing, FSyncing keeps KeepBandsTogether from undoing
// the moves, and FSettingSections keeps the resizes out of FWidths.
void PlayerGrid::Private::ApplyLayout(const GridLayoutState& layout) {
  FRestoring = true;
  FColumnShown = layout.Shown;
  // Whatever the layout says, the player item never shows as a column.
  FColumnShown[static_cast<size_t>(qvl::kPlayerItem)] = false;
  FBandShown = layout.BandShown;
  FWidths = layout.Widths;
  // Both headers in one order (the frozen one shows only the fixed bands'
  // columns, which the order keeps first); sized while every section shows,
  // as a hidden section takes no width.
  FSyncing = true;
  FSettingSections = true;
  for (GridView* view : {FFrozen, FMain}) {
    QHeaderView* header = view->header();
    for (int visual = 0; visual < static_cast<int>(layout.Order.size()); ++visual)
      header->moveSection(header->visualIndex(layout.Order[static_cast<size_t>(visual)]), visual);
    for (int item = 0; item < kGridColumnCount; ++item) {
      header->showSection(item);
      header->resizeSection(item, FWidths[static_cast<size_t>(item)]);
    }
  }
  FSettingSections = false;
  FSyncing = false;
  FGroups->SetGroupColumns(layout.Groups);
  ApplyColumnVisibility();
  SetSort(layout.SortItem, layout.SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  FRestoring = false;
}

// Only the user's own changes count as edits: nothing is emitted while a layout is being restored
// or the grid is being destroyed.
void PlayerGrid::Private::LayoutEdited() {
  if (!FRestoring && !FDestroying) emit FGrid->layoutEdited();
}

// VisibleColumns lists the frozen pane's columns and then the main pane's, in screen order, so a
// step crosses the pane boundary. For example, with columns [2, 5, 7] and current column 5, +1
// gives 7, and +1 at 7 stays at 7. If the current column is not in the list, the first column is
// taken.
void PlayerGrid::Private::StepColumn(GridView* from, int step) {
  const QList<int> columns = FGrid->VisibleColumns();
  const QModelIndex current = from->currentIndex();
  if (columns.isEmpty() || !current.isValid()) return;
  qsizetype at = columns.indexOf(FGrid->CurrentColumn());
  at = at < 0 ? 0 : std::clamp<qsizetype>(at + step, 0, columns.size() - 1);
  const int item = columns[at];
  // The target view is the one that does not hide the column.
  GridView* to = FFrozen->isColumnHidden(item) ? FMain : FFrozen;
  const QModelIndex target = current.siblingAtColumn(item);
  // The views share one selection model, so setting the current index through either view moves it
  // for both; NoUpdate leaves the selection as it is.
  to->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
  // Only the main pane scrolls sideways; the row stays where it is.
  if (to == FMain) {
    // scrollTo may also scroll vertically to bring the cell into sight; putting the vertical value
    // back leaves only the sideways scroll.
    const int top = FMain->verticalScrollBar()->value();
    FMain->scrollTo(target);
    FMain->verticalScrollBar()->setValue(top);
  }
  // Focus follows the step into the other pane, but only if the origin had it.
  if (from->hasFocus()) to->setFocus(Qt::TabFocusReason);
}

// Each header marks the current column only if it shows that column; the other header marks none
// (-1).
void PlayerGrid::Private::MarkCurrentColumn() {
  const int item = FGrid->CurrentColumn();
  for (GridView* view : {FFrozen, FMain}) view->Header()->SetCurrentSection(view->isColumnHidden(item) ? -1 : item);
}

// Builds a description such as "Team = Red and Age in (20, 21)", with filters in the order they
// were set. It also flags the filtered sections in both headers and hides the bar when nothing is
// filtered.
void PlayerGrid::Private::UpdateFilterUi() {
  QSet<int> filtered;
  QStringList parts;
  for (int item : FProxy->FilteredColumns()) {
    filtered.insert(item);
    const QStringList texts = FProxy->ColumnFilter(item);
    const QString caption = FModel->Caption(item);
    parts.append(texts.size() == 1 ? QStringLiteral("%1 = %2").arg(caption, texts.front())
                                   : QStringLiteral("%1 in (%2)").arg(caption, texts.join(QStringLiteral(", "))));
  }
  for (GridView* view : {FFrozen, FMain}) view->Header()->SetFilteredSections(filtered);
  FFilters->SetText(parts.join(QStringLiteral(" and ")));
  FFilters->setVisible(!parts.isEmpty());
}

// Each chip's caption ends in a down-pointing triangle when the grid is sorted descending by that
// column, and in an up-pointing one in every other case, including when it is not the sort column.
void PlayerGrid::Private::UpdateGroupUi() {
  QList<QPair<int, QString>> chips;
  for (int item : FGroups->GroupColumns()) {
    const bool descending = FProxy->sortColumn() == item && FProxy->sortOrder() == Qt::DescendingOrder;
    chips.append(
        {item, FModel->Caption(item) + (descending ? QStringLiteral("  \u25BE") : QStringLiteral("  \u25B4"))});
  }
  FGroupBox->SetGroups(chips);
}

// Clicking past the last section gives item -1. The menu then offers only the commands that need
// no column: ungroup, the group box, the column chooser and expand or collapse all.
void PlayerGrid::Private::ShowHeaderMenu(GridView* view, const QPoint& pos) {
  const int item = view->header()->logicalIndexAt(pos);
  const QList<int> grouped = FGroups->GroupColumns();
  // Shown without a loop of its own, so that nothing the menu does can
  // run inside one (a layout edit, a drop-down opening from it).
  auto* menu = new QMenu(FGrid);
  menu->setObjectName(QStringLiteral("HeaderMenu"));
  // popup returns at once, so the menu deletes itself on close rather than being deleted here.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (IsItem(item)) {
    const bool sorted = FProxy->sortColumn() == item;
    QAction* ascending = menu->addAction(QStringLiteral("Sort &Ascending"), FGrid,
                                         [this, item] { FGrid->SortByColumn(item, Qt::AscendingOrder); });
    ascending->setCheckable(true);
    ascending->setChecked(sorted && FProxy->sortOrder() == Qt::AscendingOrder);
    QAction* descending = menu->addAction(QStringLiteral("Sort &Descending"), FGrid,
                                          [this, item] { FGrid->SortByColumn(item, Qt::DescendingOrder); });
    descending->setCheckable(true);
    descending->setChecked(sorted && FProxy->sortOrder() == Qt::DescendingOrder);
    menu->addAction(QStringLiteral("&Clear Sorting"), FGrid, [this] { FGrid->SortByColumn(-1, Qt::AscendingOrder); })
        ->setEnabled(FProxy->sortColumn() >= 0);
    menu->addSeparator();
    // A column already grouped cannot be added as a level again.
    menu->addAction(QStringLiteral("&Group By This Column"), FGrid, [this, item] { FGrid->GroupByColumn(item); })
        ->setEnabled(!grouped.contains(item));
  }
  menu->addAction(QStringLiteral("&Ungroup"), FGrid, [this] { FGrid->UngroupAll(); })->setEnabled(!grouped.isEmpty());
  QAction* box = menu->addAction(QStringLiteral("Show Group &By Box"), FGrid,
                                 [this](bool checked) { FGrid->SetGroupByBoxVisible(checked); });
  box->setCheckable(true);
  box->setChecked(FGrid->IsGroupByBoxVisible());
  menu->addSeparator();
  if (IsItem(item)) {
    menu->addAction(QStringLiteral("&Hide This Column"), FGrid, [this, item] { FGrid->SetColumnVisible(item, false); });
    menu->addAction(QStringLiteral("Clear &Filter"), FGrid, [this, item] { FGrid->ClearColumnFilter(item); })
        ->setEnabled(!FProxy->ColumnFilter(item).isEmpty());
  }
  // The chooser opens where the header menu was asked for, not at the customize button.
  const QPoint globalPos = view->header()->viewport()->mapToGlobal(pos);
  menu->addAction(QStringLiteral("Co&lumn Chooser..."), FGrid, [this, globalPos] { FCustomizeMenu->popup(globalPos); });
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Expand All"), FGrid, [this] { FGrid->ExpandAllGroups(); })
      ->setEnabled(!grouped.isEmpty());
  menu->addAction(QStringLiteral("C&ollapse All"), FGrid, [this] { FGrid->CollapseAllGroups(); })
      ->setEnabled(!grouped.isEmpty());
  menu->popup(globalPos);
}

void PlayerGrid::Private::ShowChipMenu(int item, const QPoint& globalPos) {
  auto* menu = new QMenu(FGrid);
  menu->setObjectName(QStringLiteral("ChipMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->addAction(QStringLiteral("Sort &Ascending"), FGrid,
                  [this, item] { FGrid->SortByColumn(item, Qt::AscendingOrder); });
  menu->addAction(QStringLiteral("Sort &Descending"), FGrid,
                  [this, item] { FGrid->SortByColumn(item, Qt::DescendingOrder); });
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Ungroup"), FGrid, [this, item] { FGrid->UngroupColumn(item); });
  menu->popup(globalPos);
}

// The list's first row, "(All)", clears every tick; the rows below are the column's distinct
// texts, ticked if the current filter holds them. Every toggle applies the filter at once through
// SetColumnFilter. A filter with no texts left means the column is unfiltered, and the Clear
// Filter command is disabled.
void PlayerGrid::Private::ShowFilterPopup(int item, const QPoint& globalPos) {
  auto* menu = new QMenu(FGrid);
  menu->setObjectName(QStringLiteral("FilterDropDown"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto* list = new QListWidget;
  list->setObjectName(QStringLiteral("FilterList"));
  list->setFrameShape(QFrame::NoFrame);
  // The values toggle on a click anywhere on their line, or on Space; the
  // list, not the check box, owns the click, so it never counts twice.
  auto* all = new QListWidgetItem(QStringLiteral("(All)"), list);
  // Without ItemIsUserCheckable, clicking a row changes nothing by itself; only toggle flips the
  // check state.
  all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  const QStringList chosen = FProxy->ColumnFilter(item);
  for (const QString& text : FGrid->FilterValueTexts(item)) {
    auto* entry = new QListWidgetItem(text, list);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    entry->setCheckState(chosen.contains(text) ? Qt::Checked : Qt::Unchecked);
  }
  // The list always holds at least "(All)", so row 0 exists and the count is at least 1. At most
  // kListRows rows show before the list scrolls.
  const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
  list->setFixedHeight(rowHeight * std::min(kListRows, list->count()) + 4);
  // Wide enough for the longest text plus a scroll bar, and never narrower than the column's own
  // section.
  list->setMinimumWidth(std::max(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 8,
                                 FMain->header()->sectionSize(item)));
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(list);
  menu->addAction(action);
  menu->addSeparator();
  QAction* clear =
      menu->addAction(QStringLiteral("&Clear Filter"), FGrid, [this, item] { FGrid->ClearColumnFilter(item); });
  clear->setObjectName(QStringLiteral("ClearFilterAction"));
  clear->setEnabled(!chosen.isEmpty());

  auto toggle = [this, item, list, all, clear](QListWidgetItem* entry) {
    if (!entry) return;
    if (entry == all) {
      // Starts at row 1, so "(All)", which has no check state, is left alone.
      for (int row = 1; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Unchecked);
    } else {
      entry->setCheckState(entry->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QStringList texts;
    for (int row = 1; row < list->count(); ++row)
      if (list->item(row)->checkState() == Qt::Checked) texts.append(list->item(row)->text());
    FGrid->SetColumnFilter(item, texts);
    clear->setEnabled(!texts.isEmpty());
  };
  connect(list, &QListWidget::itemClicked, this, toggle);
  // Space ticks the value the keyboard is on; the menu keeps the other keys
  // (Esc closes it, Down past the last value reaches "Clear Filter").
  auto* space = new QShortcut(QKeySequence(Qt::Key_Space), list, nullptr, nullptr, Qt::WidgetShortcut);
  connect(space, &QShortcut::activated, list, [list, toggle] { toggle(list->currentItem()); });
  menu->popup(globalPos);
  // With the widget action active, the menu passes keys to the list. The keyboard starts on
  // "(All)".
  menu->setActiveAction(action);
  list->setCurrentRow(0);
  list->setFocus(Qt::PopupFocusReason);
}

// Rebuilt on every opening of the menu. Bands are listed in table order. Columns are listed in
// screen order, the frozen header's fixed-band columns first and then the main header's other
// columns, leaving out any column that is not customizable. Check states are set before the
// itemChanged connections are made, so filling the lists changes nothing.
void PlayerGrid::Private::FillCustomizeMenu(QMenu* menu) {
  menu->clear();
  auto* panel = new QWidget;
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(6, 4, 6, 4);
  auto makeList = [&](const QString& title) {
    auto* label = new QLabel(title, panel);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    layout->addWidget(label);
    auto* list = new QListWidget(panel);
    layout->addWidget(list);
    return list;
  };
  auto fitList = [](QListWidget* list) {
    const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
    // At most kListRows rows tall, plus the frame on both sides.
    list->setFixedHeight(rowHeight * std::min(kListRows, list->count()) + 2 * list->frameWidth() + 2);
    list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 12);
  };

  QListWidget* bands = makeList(QStringLiteral("Bands"));
  bands->setObjectName(QStringLiteral("BandList"));
  for (const qvl::GridBand& band : qvl::GridBands()) {
    auto* entry = new QListWidgetItem(Latin1(band.Caption), bands);
    entry->setData(Qt::UserRole, band.Index);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    entry->setCheckState(FBandShown[static_cast<size_t>(band.Index)] ? Qt::Checked : Qt::Unchecked);
  }
  fitList(bands);

  QListWidget* columns = makeList(QStringLiteral("Columns"));
  columns->setObjectName(QStringLiteral("ColumnList"));
  std::vector<int> order;
  for (const GridView* view : {FFrozen, FMain})
    for (int visual = 0; visual < view->header()->count(); ++visual) {
      const int item = view->header()->logicalIndex(visual);
      const bool fixed = BandOf(ColumnOf(item).Band).FixedLeft;
      if ((view == FFrozen) == fixed && ColumnOf(item).Customizable) order.push_back(item);
    }
  for (int item : order) {
    auto* entry = new QListWidgetItem(FModel->Caption(item), columns);
    entry->setData(Qt::UserRole, item);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    entry->setCheckState(FColumnShown[static_cast<size_t>(item)] ? Qt::Checked : Qt::Unchecked);
  }
  fitList(columns);
  // Lets Tab move between the two lists (see eventFilter).
  bands->installEventFilter(this);
  columns->installEventFilter(this);

  // A tick or untick applies at once; SetBandVisible and SetColumnVisible do nothing if the state
  // is already the same.
  connect(bands, &QListWidget::itemChanged, FGrid, [this](QListWidgetItem* entry) {
    FGrid->SetBandVisible(entry->data(Qt::UserRole).toInt(), entry->checkState() == Qt::Checked);
  });
  connect(columns, &QListWidget::itemChanged, FGrid, [this](QListWidgetItem* entry) {
    FGrid->SetColumnVisible(entry->data(Qt::UserRole).toInt(), entry->checkState() == Qt::Checked);
  });
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(panel);
  menu->addAction(action);
  menu->addSeparator();
  menu->addAction(QStringLiteral("&Reset Layout"), FGrid, [this] { FGrid->ResetLayout(); })
      ->setObjectName(QStringLiteral("ResetLayoutAction"));
  bands->setCurrentRow(0);
  columns->setCurrentRow(0);
}

// Adds the submenus once, when the row menu is set. They are filled anew each time the row menu is
// about to show, so they always name the current column.
void PlayerGrid::Private::AddColumnCommands(QMenu* menu) {
  // The keyboard's way to what the header offers the mouse, for the
  // current column; texts name the column when the menu opens.
  menu->addSeparator();
  FSortMenu = menu->addMenu(QStringLiteral("&Sort"));
  FSortMenu->setObjectName(QStringLiteral("SortMenu"));
  FFilterMenu = menu->addMenu(QStringLiteral("&Filter"));
  FFilterMenu->setObjectName(QStringLiteral("FilterMenu"));
  FGroupMenu = menu->addMenu(QStringLiteral("&Group"));
  FGroupMenu->setObjectName(QStringLiteral("GroupMenu"));
  FColumnsAction = menu->addAction(QStringLiteral("&Choose Columns..."), FGrid, [this] { FGrid->ShowColumnChooser(); });
  FColumnsAction->setObjectName(QStringLiteral("ChooseColumnsAction"));
  connect(menu, &QMenu::aboutToShow, this, &Private::UpdateColumnCommands);
}

// Works on CurrentColumn. When there is none (-1), the column-specific commands keep their plain
// titles and are disabled. Captions are escaped so that an ampersand in them is not taken as a
// mnemonic.
void PlayerGrid::Private::UpdateColumnCommands() {
  const int item = FGrid->CurrentColumn();
  const bool column = IsItem(item);
  const QString caption = column ? MenuText(FModel->Caption(item)) : QString();
  const QList<int> grouped = FGroups->GroupColumns();

  FSortMenu->clear();
  FSortMenu->setTitle(column ? QStringLiteral("&Sort by %1").arg(caption) : QStringLiteral("&Sort"));
  const bool sorted = column && FProxy->sortColumn() == item;
  QAction* ascending = FSortMenu->addAction(QStringLiteral("&Ascending"), FGrid,
                                            [this, item] { FGrid->SortByColumn(item, Qt::AscendingOrder); });
  ascending->setCheckable(true);
  ascending->setChecked(sorted && FProxy->sortOrder() == Qt::AscendingOrder);
  QAction* descending = FSortMenu->addAction(QStringLiteral("&Descending"), FGrid,
                                             [this, item] { FGrid->SortByColumn(item, Qt::DescendingOrder); });
  descending->setCheckable(true);
  descending->setChecked(sorted && FProxy->sortOrder() == Qt::DescendingOrder);
  for (QAction* a : {ascending, descending}) a->setEnabled(column);
  FSortMenu->addAction(QStringLiteral("&Clear Sorting"), FGrid, [this] { FGrid->SortByColumn(-1, Qt::AscendingOrder); })
      ->setEnabled(FProxy->sortColumn() >= 0);

  FFilterMenu->clear();
  FFilterMenu
      ->addAction(column ? QStringLiteral("&Filter by %1...").arg(caption) : QStringLiteral("&Filter..."), FGrid,
                  [this, item] { FGrid->ShowFilterDropDown(item); })
      ->setEnabled(column);
  FFilterMenu->addAction(QStringLiteral("&Clear Filter"), FGrid, [this, item] { FGrid->ClearColumnFilter(item); })
      ->setEnabled(column && !FProxy->ColumnFilter(item).isEmpty());
  FFilterMenu->addAction(QStringLiteral("Clear &All Filters"), FGrid, [this] { FGrid->ClearAllFilters(); })
      ->setEnabled(!FProxy->FilteredColumns().isEmpty());

  FGroupMenu->clear();
  FGroupMenu
      ->addAction(column ? QStringLiteral("&Group by %1").arg(caption) : QStringLiteral("&Group"), FGrid,
                  [this, item] { FGrid->GroupByColumn(item); })
      ->setEnabled(column && item != qvl::kPlayerItem && !grouped.contains(item));
  FGroupMenu->addAction(QStringLiteral("Ungroup &All"), FGrid, [this] { FGrid->UngroupAll(); })
      ->setEnabled(!grouped.isEmpty());
  // One command per grouping level, numbered so that each has a key.
  for (qsizetype level = 0; level < grouped.size() && level < 9; ++level) {
    const int groupItem = grouped[level];
    FGroupMenu->addAction(QStringLiteral("&%1 Ungroup %2").arg(level + 1).arg(MenuText(FModel->Caption(groupItem))),
                          FGrid, [this, groupItem] { FGrid->UngroupColumn(groupItem); });
  }
  FGroupMenu->addSeparator();
  FGroupMenu->addAction(QStringLiteral("&Expand All"), FGrid, [this] { FGrid->ExpandAllGroups(); })
      ->setEnabled(!grouped.isEmpty());
  FGroupMenu->addAction(QStringLiteral("C&ollapse All"), FGrid, [this] { FGrid->CollapseAllGroups(); })
      ->setEnabled(!grouped.isEmpty());
  QAction* box = FGroupMenu->addAction(QStringLiteral("Show Group &By Box"), FGrid,
                                       [this](bool checked) { FGrid->SetGroupByBoxVisible(checked); });
  box->setCheckable(true);
  box->setChecked(FGrid->IsGroupByBoxVisible());
}

// Selects the rows of players and nothing else, neighbouring rows as one
// range so that a large selection stays a few ranges; current (if not
// null) becomes the current row without changing the selection.
void PlayerGrid::Private::SelectRows(const std::vector<qvl::Player*>& players, const qvl::Player* current) {
  // Maps each player to its table row. A player not in the table maps to -1, and so does one
  // filtered out of view; IndexOfSourceRow then gives an invalid index and the player is skipped.
  QHash<const qvl::Player*, int> rowOf;
  for (int row = 0; row < FModel->rowCount(); ++row) rowOf.insert(FModel->Player(row), row);
  std::vector<QModelIndex> rows;
  for (const qvl::Player* player : players) {
    const QModelIndex index = FGroups->IndexOfSourceRow(rowOf.value(player, -1));
    if (index.isValid()) rows.push_back(index);
  }
  // Sorting by display order puts neighbouring rows of a group next to each other, so the loop
  // below can join them into runs.
  std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
    const PlayerGroupModel* groups = FGroups;
    return groups->DisplayOrder(groups->SourceRow(a)) < groups->DisplayOrder(groups->SourceRow(b));
  });
  QItemSelection selection;
  for (size_t i = 0; i < rows.size();) {
    size_t end = i + 1;
    // A run grows while the next index has the same parent and the next row number. For example,
    // rows 3, 4 and 5 of one group with row 8 after them give two ranges.
    while (end < rows.size() && rows[end].parent() == rows[i].parent() &&
           rows[end].row() == rows[end - 1].row() + 1)
      ++end;
    // Each range spans every column, so the whole row counts as selected.
    selection.append(QItemSelectionRange(rows[i], rows[end - 1].siblingAtColumn(kGridColumnCount - 1)));
    i = end;
  }
  QItemSelectionModel* model = FMain->selectionModel();
  if (current) {
    const QModelIndex index = FGroups->IndexOfSourceRow(rowOf.value(current, -1));
    // The current row is set first with NoUpdate, so that the ClearAndSelect below decides the
    // selection alone.
    if (index.isValid()) model->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  }
  model->select(selection, QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------------------
// PlayerGrid

PlayerGrid::PlayerGrid(QWidget* parent) : QWidget(parent), FImpl(new Private(this)) {
  // Views first, then connections, then the built-in layout, so that the sort and visibility it
  // applies reach both views through the connected handlers. FRestoring keeps this first layout
  // from counting as an edit.
  FImpl->BuildViews();
  FImpl->ConnectViews();
  FImpl->ApplyLayout(GridLayoutState::BuiltIn());
  FImpl->UpdateFilterUi();
  FImpl->UpdateGroupUi();
  // Focus given to the grid goes to the main view.
  setFocusProxy(FImpl->FMain);
}

PlayerGrid::~PlayerGrid() {
  // The views go before the models they show (FImpl, a child QObject, owns the
  // models and would otherwise be destroyed first).
  FImpl->FDestroying = true;
  // FDestroying is set first, so the event filter and LayoutEdited ignore what the deletion sets
  // off.
  delete FImpl->FBody;
}

// The state is taken before the fill. Groups are remembered by their path of group values, because
// their indexes do not survive the reset. After the fill, each group still present is reopened in
// both views under FSyncing. The selection is restored only when there was one or a current row,
// and the scroll position is restored last, after the rows are back.
void PlayerGrid::FillGrid(const qvl::PlayerList& players) {
  // A reset forgets selection, current row, open groups and scrolling; they
  // are carried over by player and by group values.
  const std::vector<qvl::Player*> selected = SelectedPlayers();
  const QModelIndex current = FImpl->FMain->currentIndex();
  qvl::Player* currentPlayer =
      current.isValid() ? static_cast<qvl::Player*>(current.data(grPlayerRole).value<void*>()) : nullptr;
  std::vector<std::vector<qvl::CellContent>> open;
  // Expansion is read from the tree view, the one that draws the arrows the user opens.
  for (const QModelIndex& group : FImpl->FGroups->GroupRows())
    if (FImpl->TreeView()->isExpanded(group)) open.push_back(FImpl->FGroups->GroupPath(group));
  const int scroll = FImpl->FMain->verticalScrollBar()->value();

  FImpl->FModel->Fill(players);

  FImpl->FSyncing = true;
  for (const auto& path : open) {
    const QModelIndex group = FImpl->FGroups->FindGroup(path);
    if (!group.isValid()) continue;
    FImpl->FFrozen->setExpanded(group, true);
    FImpl->FMain->setExpanded(group, true);
  }
  FImpl->FSyncing = false;

  if (!selected.empty() || currentPlayer) FImpl->SelectRows(selected, currentPlayer);
  FImpl->FMain->verticalScrollBar()->setValue(scroll);
}

// Returns false for a player not in the table. filterChanged is emitted when the refreshed values
// move the row into or out of the filter, which changes the number of rows shown.
bool PlayerGrid::PlayerChanged(qvl::Player* player) {
  // Rows hidden by the filter are rewritten too: otherwise they would show
  // the old values once the user clears the filter.
  const int row = FImpl->FModel->RowOf(player);
  if (row < 0) return false;
  const int shown = VisibleRowCount();
  FImpl->FModel->RefreshRow(row);
  if (VisibleRowCount() != shown) emit filterChanged();
  return true;
}

void PlayerGrid::PlayersChanged(const std::vector<qvl::Player*>& players) {
  // A hash set keeps the scan over all rows to one lookup per row; the table is refreshed in a
  // single call.
  const std::unordered_set<const qvl::Player*> changed(players.begin(), players.end());
  std::vector<int> rows;
  for (int row = 0; row < FImpl->FModel->rowCount(); ++row)
    if (changed.contains(FImpl->FModel->Player(row))) rows.push_back(row);
  if (rows.empty()) return;
  const int shown = VisibleRowCount();
  FImpl->FModel->RefreshRows(rows);
  if (VisibleRowCount() != shown) emit filterChanged();
}

// number is 1-based: 1 is the item kFirstAttributeItem. Numbers outside 1 to kAttributeCount are
// ignored. The filter bar and the chips show captions, so both are rebuilt.
void PlayerGrid::SetAttributeCaption(int number, const QString& caption) {
  if (number < 1 || number > qvl::kAttributeCount) return;
  FImpl->FModel->SetCaption(qvl::kFirstAttributeItem + number - 1, caption);
  FImpl->UpdateFilterUi();
  FImpl->UpdateGroupUi();
}

QString PlayerGrid::ColumnCaption(int item) const { return IsItem(item) ? FImpl->FModel->Caption(item) : QString(); }

// The rows that pass the filters, counted whether or not their group is open.
int PlayerGrid::VisibleRowCount() const { return FImpl->FProxy->rowCount(); }

// Selected group rows have a negative source row and are skipped. seen drops players covered
// twice. The result is sorted by display order, so players come in screen order whatever order the
// ranges were selected in.
std::vector<qvl::Player*> PlayerGrid::SelectedPlayers() const {
  std::vector<std::pair<int, int>> rows;  // display order, model row
  QSet<int> seen;
  for (const QItemSelectionRange& range : FImpl->FMain->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) {
      const int source = FImpl->FGroups->SourceRow(FImpl->FGroups->index(row, 0, range.parent()));
      if (source < 0 || seen.contains(source)) continue;
      seen.insert(source);
      rows.emplace_back(FImpl->FGroups->DisplayOrder(source), source);
    }
  }
  std::sort(rows.begin(), rows.end());
  std::vector<qvl::Player*> players;
  players.reserve(rows.size());
  for (const auto& [order, source] : rows) players.push_back(FImpl->FModel->Player(source));
  return players;
}

// A negative display order marks a row the filters hide.
std::vector<qvl::Player*> PlayerGrid::VisiblePlayers() const {
  std::vector<std::pair<int, int>> rows;
  for (int row = 0; row < FImpl->FModel->rowCount(); ++row)
    if (const int order = FImpl->FGroups->DisplayOrder(row); order >= 0) rows.emplace_back(order, row);
  std::sort(rows.begin(), rows.end());
  std::vector<qvl::Player*> players;
  players.reserve(rows.size());
  for (const auto& [order, source] : rows) players.push_back(FImpl->FModel->Player(source));
  return players;
}

// The frozen pane's columns come first, and only while that pane is shown; each header contributes
// its sections in visual order.
QList<int> PlayerGrid::VisibleColumns() const {
  QList<int> items;
  for (const GridView* view : {FImpl->FFrozen, FImpl->FMain}) {
    if (view == FImpl->FFrozen && !FImpl->FFrozenShown) continue;
    for (int visual = 0; visual < view->header()->count(); ++visual) {
      const int item = view->header()->logicalIndex(visual);
      if (!view->header()->isSectionHidden(item)) items.append(item);
    }
  }
  return items;
}

// A column hidden in the frozen header is looked up in the main one, whose size may also be 0 when
// the column shows nowhere.
int PlayerGrid::ColumnWidth(int item) const {
  if (!IsItem(item)) return -1;
  // Each column lives in one of the two views; the other keeps it hidden.
  const GridView* view = FImpl->FFrozen->header()->isSectionHidden(item) ? FImpl->FMain : FImpl->FFrozen;
  return view->header()->sectionSize(item);
}

void PlayerGrid::SelectPlayers(const std::vector<qvl::Player*>& players) { FImpl->SelectRows(players, nullptr); }

// AllRows includes rows inside collapsed groups.
void PlayerGrid::SelectAll() {
  FImpl->FMain->selectionModel()->select(FImpl->FGroups->AllRows(), QItemSelectionModel::ClearAndSelect);
}

void PlayerGrid::SortByColumn(int item, Qt::SortOrder order) { FImpl->SetSort(item, order); }

int PlayerGrid::SortColumn() const { return FImpl->FProxy->sortColumn(); }

Qt::SortOrder PlayerGrid::SortOrder() const { return FImpl->FProxy->sortOrder(); }

QStringList PlayerGrid::FilterValueTexts(int item) const {
  return IsItem(item) ? FImpl->FModel->DistinctTexts(item) : QStringList();
}

void PlayerGrid::SetColumnFilter(int item, const QStringList& texts) {
  if (!FImpl->FProxy->SetColumnFilter(item, texts)) return;
  FImpl->UpdateFilterUi();
  emit filterChanged();
}

QStringList PlayerGrid::ColumnFilter(int item) const { return FImpl->FProxy->ColumnFilter(item); }

void PlayerGrid::ClearColumnFilter(int item) { SetColumnFilter(item, {}); }

void PlayerGrid::ClearAllFilters() {
  if (!FImpl->FProxy->ClearAllFilters()) return;
  FImpl->UpdateFilterUi();
  emit filterChanged();
}

// The new column becomes the innermost level. ApplyColumnVisibility then hides it, since its
// values are now shown by the group rows.
void PlayerGrid::GroupByColumn(int item) {
  QList<int> levels = FImpl->FGroups->GroupColumns();
  if (!IsItem(item) || item == qvl::kPlayerItem || levels.contains(item)) return;
  levels.append(item);
  FImpl->FGroups->SetGroupColumns(levels);
  FImpl->ApplyColumnVisibility();
  FImpl->UpdateGroupUi();
  FImpl->LayoutEdited();
}

void PlayerGrid::UngroupColumn(int item) {
  QList<int> levels = FImpl->FGroups->GroupColumns();
  // removeAll returns 0 for a column that is not grouped, and then nothing changes.
  if (!levels.removeAll(item)) return;
  FImpl->FGroups->SetGroupColumns(levels);
  FImpl->ApplyColumnVisibility();
  FImpl->UpdateGroupUi();
  FImpl->LayoutEdited();
}

void PlayerGrid::UngroupAll() {
  if (FImpl->FGroups->GroupColumns().isEmpty()) return;
  FImpl->FGroups->SetGroupColumns({});
  FImpl->ApplyColumnVisibility();
  FImpl->UpdateGroupUi();
  FImpl->LayoutEdited();
}

QList<int> PlayerGrid::GroupedColumns() const { return FImpl->FGroups->GroupColumns(); }

// Both views are set directly under FSyncing, so their expanded signals are not relayed one by
// one.
void PlayerGrid::ExpandAllGroups() {
  FImpl->FSyncing = true;
  FImpl->FFrozen->expandAll();
  FImpl->FMain->expandAll();
  FImpl->FSyncing = false;
}

void PlayerGrid::CollapseAllGroups() {
  FImpl->FSyncing = true;
  FImpl->FFrozen->collapseAll();
  FImpl->FMain->collapseAll();
  FImpl->FSyncing = false;
}

void PlayerGrid::SetGroupByBoxVisible(bool visible) { FImpl->FGroupBox->setVisible(visible); }

// Asks isHidden rather than isVisible, so the answer reflects the box's own setting even while the
// grid is not on screen.
bool PlayerGrid::IsGroupByBoxVisible() const { return !FImpl->FGroupBox->isHidden(); }

void PlayerGrid::SetColumnVisible(int item, bool visible) {
  if (!IsItem(item) || item == qvl::kPlayerItem) return;
  // Setting the state the column already has changes nothing and emits no layoutEdited.
  if (FImpl->FColumnShown[static_cast<size_t>(item)] == visible) return;
  FImpl->FColumnShown[static_cast<size_t>(item)] = visible;
  FImpl->ApplyColumnVisibility();
  FImpl->LayoutEdited();
}

bool PlayerGrid::IsColumnVisible(int item) const {
  return IsItem(item) && FImpl->FColumnShown[static_cast<size_t>(item)];
}

void PlayerGrid::SetBandVisible(int band, bool visible) {
  if (band < 0 || band >= kGridBandCount) return;
  if (FImpl->FBandShown[static_cast<size_t>(band)] == visible) return;
  FImpl->FBandShown[static_cast<size_t>(band)] = visible;
  FImpl->ApplyColumnVisibility();
  FImpl->LayoutEdited();
}

bool PlayerGrid::IsBandVisible(int band) const {
  return band >= 0 && band < kGridBandCount && FImpl->FBandShown[static_cast<size_t>(band)];
}

void PlayerGrid::SetRowMenu(QMenu* menu) {
  FImpl->FRowMenu = menu;
  // The column commands are added to the row menu only when a menu is given; a null menu just
  // removes the row menu.
  if (menu) FImpl->AddColumnCommands(menu);
}

QString PlayerGrid::LayoutText() const {
  const GridLayoutState layout = FImpl->CaptureLayout();
  // The built-in layout is saved as an empty string.
  return layout == GridLayoutState::BuiltIn() ? QString() : layout.ToText();
}

void PlayerGrid::RestoreLayout(const QString& text) {
  // Text that does not parse falls back to the built-in layout. Restoring emits no layoutEdited;
  // only ResetLayout, which is the user's action, reports one.
  FImpl->ApplyLayout(GridLayoutState::FromText(text).value_or(GridLayoutState::BuiltIn()));
}

void PlayerGrid::ResetLayout() {
  FImpl->ApplyLayout(GridLayoutState::BuiltIn());
  FImpl->LayoutEdited();
}

// The current cell's column if it is on screen. Otherwise it is the first shown column of the pane
// that has focus (the frozen one only while it is shown), and failing that the first visible
// column, or -1. For example, with the current cell in a column just hidden, the main pane's first
// shown column is returned.
int PlayerGrid::CurrentColumn() const {
  const int item = FImpl->FMain->currentIndex().column();
  const QList<int> columns = VisibleColumns();
  if (columns.contains(item)) return item;
  // A current cell in a column now off screen (or none yet): the first
  // column on screen in the pane with the keyboard.
  const GridView* pane = FImpl->FFrozen->hasFocus() && FImpl->FFrozenShown ? FImpl->FFrozen : FImpl->FMain;
  for (int visual = 0; visual < pane->header()->count(); ++visual) {
    const int logical = pane->header()->logicalIndex(visual);
    if (!pane->header()->isSectionHidden(logical)) return logical;
  }
  return columns.isEmpty() ? -1 : columns.front();
}

void PlayerGrid::ShowFilterDropDown(int item) {
  // Only a column on screen can have its drop-down hang from its caption.
  if (!VisibleColumns().contains(item)) return;
  GridView* view = FImpl->FFrozen->isColumnHidden(item) ? FImpl->FMain : FImpl->FFrozen;
  QHeaderView* header = view->header();
  // The caption must be in sight for the drop-down to hang from it.
  if (view == FImpl->FMain) {
    const int left = header->sectionPosition(item);
    const int right = left + header->sectionSize(item);
    QScrollBar* bar = view->horizontalScrollBar();
    // A caption partly out of sight is scrolled so that its left edge is at the left of the
    // viewport.
    if (left < bar->value() || right > bar->value() + view->viewport()->width()) bar->setValue(left);
  }
  // Clamped so that the drop-down starts inside the header even when the section reaches past its
  // edge.
  const int x = std::clamp(header->sectionViewportPosition(item), 0, std::max(0, header->width() - 1));
  FImpl->ShowFilterPopup(item, header->mapToGlobal(QPoint(x, header->height())));
}

void PlayerGrid::ShowColumnChooser() {
  QMenu* menu = FImpl->FCustomizeMenu;
  // popup emits aboutToShow, which rebuilds the chooser, so its action and the column list exist
  // from here on.
  menu->popup(FImpl->FCustomize->mapToGlobal(QPoint(0, FImpl->FCustomize->height())));
  // Opened from the keyboard: the keyboard goes to the column list, where
  // the arrow keys move and Space shows or hides a column.
  if (menu->actions().isEmpty()) return;
  menu->setActiveAction(menu->actions().front());
  if (auto* columns = menu->findChild<QListWidget*>(QStringLiteral("ColumnList")))
    columns->setFocus(Qt::PopupFocusReason);
}

void PlayerGrid::FocusFirstRow() {
  GridView* view = FImpl->FFrozen;
  // The frozen view's model is the group model both views share. With no rows it only takes focus;
  // the current row is set without selecting it.
  const QModelIndex first = view->model()->index(0, 0);
  if (first.isValid()) view->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  view->setFocus(Qt::OtherFocusReason);
}

void PlayerGrid::ShowFindBar() {
  if (!FImpl->FFind) {
    FImpl->FFind = new FindBar(this);
    // Made on first use and placed at the top of the grid, above the group box.
    static_cast<QBoxLayout*>(layout())->insertWidget(0, FImpl->FFind);
  }
  FImpl->FFind->Open();
}

FindBar* PlayerGrid::FindBarWidget() const { return FImpl->FFind; }

void PlayerGrid::SetPlayerFilter(std::function<bool(const qvl::Player&)> accepts) {
  // filterChanged is emitted only when the proxy reports a change.
  if (!FImpl->FProxy->SetPlayerFilter(std::move(accepts))) return;
  emit filterChanged();
}

bool PlayerGrid::ShowPlayer(qvl::Player* player) {
  // An invalid index for a player not in the table or hidden by the filters, which returns false.
  const QModelIndex row = FImpl->FGroups->IndexOfSourceRow(FImpl->FModel->RowOf(player));
  if (!row.isValid()) return false;
  // Outer groups open first: an inner group opens only inside an open one.
  QModelIndexList groups;
  // The ancestors are collected innermost last, so the loop opens the outermost group first.
  for (QModelIndex group = row.parent(); group.isValid(); group = group.parent()) groups.prepend(group);
  FImpl->FSyncing = true;
  for (const QModelIndex& group : groups) {
    FImpl->FFrozen->expand(group);
    FImpl->FMain->expand(group);
  }
  FImpl->FSyncing = false;
  GridView* main = FImpl->FMain;
  const QModelIndex current = main->currentIndex();
  // The current column is kept, and column 0 is used when there is no current cell yet.
  const QModelIndex target = row.siblingAtColumn(current.isValid() ? current.column() : 0);
  // A row out of sight comes to the middle, with the rows around it; one
  // in sight stays where it is. (Asked before the row becomes current,
  // which scrolls it just into sight.) Up or down only: the main pane
  // stays scrolled sideways where it is.
  const QRect shown = main->visualRect(row.siblingAtColumn(main->header()->logicalIndexAt(0)));
  const bool inSight = shown.isValid() && shown.top() >= 0 && shown.bottom() < main->viewport()->height();
  main->selectionModel()->setCurrentIndex(target,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Only vertical scrolling is wanted: the sideways position is put back after scrollTo.
  const int left = main->horizontalScrollBar()->value();
  main->scrollTo(target, inSight ? QAbstractItemView::EnsureVisible : QAbstractItemView::PositionAtCenter);
  main->horizontalScrollBar()->setValue(left);
  return true;
}

qvl::Player* PlayerGrid::CurrentPlayer() const {
  const QModelIndex current = FImpl->FMain->currentIndex();
  // The player comes from the row's grPlayerRole data; there is none without a current cell.
  return current.isValid() ? static_cast<qvl::Player*>(current.data(grPlayerRole).value<void*>()) : nullptr;
}

QAbstractItemModel* PlayerGrid::ViewModel() const { return FImpl->FGroups; }

QTreeView* PlayerGrid::MainView() const { return FImpl->FMain; }

QTreeView* PlayerGrid::FrozenView() const { return FImpl->FFrozen; }

}  // namespace qvlgui
