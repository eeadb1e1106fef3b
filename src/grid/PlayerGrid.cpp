#include "grid/PlayerGrid.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>
#include <algorithm>
#include <array>

#include "data/GridColumns.h"
#include "grid/FilterBar.h"
#include "grid/GridHeader.h"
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

// The width of a column whose table entry leaves it to the grid, where its
// band does not share out a width of its own.
constexpr int kGridDefaultColumnWidth = 64;
// How many entries a check list shows before it scrolls.
constexpr int kListRows = 20;

const qvl::GridColumn& ColumnOf(int item) { return qvl::GridColumns()[static_cast<size_t>(item)]; }
const qvl::GridBand& BandOf(int band) { return qvl::GridBands()[static_cast<size_t>(band)]; }
bool IsItem(int item) { return item >= 0 && item < kGridColumnCount; }

QString Latin1(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// The items in band order, and by place inside each band.
std::vector<int> ItemsInBandOrder() {
  std::vector<int> items(kGridColumnCount);
  for (int i = 0; i < kGridColumnCount; ++i) items[static_cast<size_t>(i)] = i;
  std::sort(items.begin(), items.end(), [](int a, int b) {
    const qvl::GridColumn& x = ColumnOf(a);
    const qvl::GridColumn& y = ColumnOf(b);
    return x.Band != y.Band ? x.Band < y.Band : x.BandPos < y.BandPos;
  });
  return items;
}

// Starting widths: the table's, except that columns left to the grid share
// what their band's width leaves over (the "Players" band's 245 pixels go
// to First and Last, the "Abilities" band's to its one column).
std::array<int, kGridColumnCount> StartingWidths() {
  std::array<int, kGridColumnCount> widths{};
  for (int band = 0; band < kGridBandCount; ++band) {
    int fixed = 0;
    int open = 0;
    for (const qvl::GridColumn& column : qvl::GridColumns()) {
      if (column.Band != band || !column.Shown) continue;
      if (column.Width == qvl::kDefaultWidth)
        ++open;
      else
        fixed += column.Width;
    }
    const int bandWidth = BandOf(band).Width;
    const int share = (bandWidth != qvl::kDefaultWidth && open > 0 && bandWidth - fixed >= open * 24)
                          ? (bandWidth - fixed) / open
                          : kGridDefaultColumnWidth;
    int given = 0;
    for (const qvl::GridColumn& column : qvl::GridColumns()) {
      if (column.Band != band) continue;
      int& width = widths[static_cast<size_t>(column.Item)];
      if (column.Width != qvl::kDefaultWidth) {
        width = column.Width;
      } else if (column.Shown) {
        // The last open column takes the remainder, so the band adds up.
        width = (++given == open && share != kGridDefaultColumnWidth) ? bandWidth - fixed - share * (open - 1) : share;
      } else {
        width = kGridDefaultColumnWidth;
      }
    }
  }
  return widths;
}

}  // namespace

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
  void SyncExpansion(GridView* to, const QModelIndex& index, bool expanded);
  GridView* TreeView() const { return FrozenShown ? Frozen : Main; }

  void ShowHeaderMenu(GridView* view, const QPoint& pos);
  void ShowFilterPopup(int item, const QPoint& globalPos);
  void ShowChipMenu(int item, const QPoint& globalPos);
  void FillCustomizeMenu(QMenu* menu);

  bool eventFilter(QObject* watched, QEvent* event) override;

  PlayerGrid* q;
  PlayerTableModel* Model;
  PlayerFilterProxy* Proxy;
  PlayerGroupModel* Groups;
  GridView* Frozen = nullptr;
  GridView* Main = nullptr;
  QWidget* Body = nullptr;
  QWidget* FrozenPane = nullptr;
  QWidget* ScrollSpacer = nullptr;
  QWidget* Separator = nullptr;
  GroupByBox* GroupBox = nullptr;
  FilterBar* Filters = nullptr;
  QToolButton* Customize = nullptr;
  QMenu* CustomizeMenu = nullptr;
  QPointer<QMenu> RowMenu;  // the roster window's

  std::array<bool, kGridColumnCount> ColumnShown{};
  std::array<bool, kGridBandCount> BandShown{};
  bool FrozenShown = true;
  bool Syncing = false;
  bool Destroying = false;
};

PlayerGrid::Private::Private(PlayerGrid* grid)
    : QObject(grid), q(grid), Model(new PlayerTableModel(this)), Proxy(new PlayerFilterProxy(Model, this)),
      Groups(new PlayerGroupModel(Model, Proxy, this)) {
  for (const qvl::GridColumn& column : qvl::GridColumns())
    ColumnShown[static_cast<size_t>(column.Item)] = column.Shown && column.Item != qvl::kPlayerItem;
  BandShown.fill(true);
}

void PlayerGrid::Private::BuildViews() {
  GroupBox = new GroupByBox(q);
  Filters = new FilterBar(q);
  Filters->hide();
  BuildBody();

  auto* layout = new QVBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(GroupBox);
  layout->addWidget(Body, 1);
  layout->addWidget(Filters);

  SetUpViews();
  SetUpHeaders();
  BuildCustomizeButton();

  Body->installEventFilter(this);
  Main->horizontalScrollBar()->parentWidget()->installEventFilter(this);
  Frozen->header()->installEventFilter(this);
  Main->header()->installEventFilter(this);
}

void PlayerGrid::Private::BuildBody() {
  auto* body = new QFrame(q);
  body->setFrameShape(QFrame::StyledPanel);
  Body = body;
  BuildFrozenPane();

  // The frozen band's edge: a dark rule from the header to the last row.
  Separator = new QWidget(Body);
  Separator->setFixedWidth(2);
  Separator->setAutoFillBackground(true);
  Separator->setBackgroundRole(QPalette::Dark);

  Main = new GridView(Body);
  auto* bodyLayout = new QHBoxLayout(Body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  bodyLayout->addWidget(FrozenPane);
  bodyLayout->addWidget(Separator);
  bodyLayout->addWidget(Main, 1);
}

void PlayerGrid::Private::BuildFrozenPane() {
  FrozenPane = new QWidget(Body);
  Frozen = new GridView(FrozenPane);
  ScrollSpacer = new QWidget(FrozenPane);
  ScrollSpacer->setFixedHeight(0);
  ScrollSpacer->setAutoFillBackground(true);
  ScrollSpacer->setBackgroundRole(QPalette::Window);
  auto* frozenLayout = new QVBoxLayout(FrozenPane);
  frozenLayout->setContentsMargins(0, 0, 0, 0);
  frozenLayout->setSpacing(0);
  frozenLayout->addWidget(Frozen, 1);
  frozenLayout->addWidget(ScrollSpacer);
}

void PlayerGrid::Private::SetUpViews() {
  Main->setModel(Groups);
  Frozen->setModel(Groups);
  Frozen->ShareSelectionWith(Main);

  Frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Frozen->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Frozen->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  Frozen->setObjectName(QStringLiteral("FrozenView"));
  Main->setObjectName(QStringLiteral("MainView"));
  Frozen->setAccessibleName(QStringLiteral("Players"));
}

void PlayerGrid::Private::SetUpHeaders() {
  std::vector<int> bands(kGridColumnCount);
  for (const qvl::GridColumn& column : qvl::GridColumns()) bands[static_cast<size_t>(column.Item)] = column.Band;
  const std::vector<int> order = ItemsInBandOrder();
  const auto widths = StartingWidths();
  for (GridView* view : {Frozen, Main}) {
    QHeaderView* header = view->header();
    view->Header()->SetBands(bands);
    header->setMinimumSectionSize(0);
    header->setDefaultSectionSize(kGridDefaultColumnWidth);
    for (int visual = 0; visual < kGridColumnCount; ++visual)
      header->moveSection(header->visualIndex(order[static_cast<size_t>(visual)]), visual);
    for (int item = 0; item < kGridColumnCount; ++item) header->resizeSection(item, widths[static_cast<size_t>(item)]);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
  }
  // The "Players" band and its columns stay where they are.
  Frozen->header()->setSectionsMovable(false);
  Main->header()->setSectionsMovable(true);
  Main->header()->setFirstSectionMovable(true);
}

void PlayerGrid::Private::BuildCustomizeButton() {
  Customize = new QToolButton(Body);
  Customize->setArrowType(Qt::DownArrow);
  Customize->setAutoRaise(true);
  Customize->setToolTip(QStringLiteral("Customize bands and columns"));
  Customize->setPopupMode(QToolButton::InstantPopup);
  Customize->setFocusPolicy(Qt::NoFocus);
  CustomizeMenu = new QMenu(Customize);
  Customize->setMenu(CustomizeMenu);
  connect(CustomizeMenu, &QMenu::aboutToShow, this, [this] { FillCustomizeMenu(CustomizeMenu); });
}

void PlayerGrid::Private::ConnectViews() {
  QScrollBar* mainBar = Main->verticalScrollBar();
  QScrollBar* frozenBar = Frozen->verticalScrollBar();
  connect(mainBar, &QScrollBar::valueChanged, frozenBar, &QScrollBar::setValue);
  connect(frozenBar, &QScrollBar::valueChanged, mainBar, &QScrollBar::setValue);
  // A range that grows later must not leave the two views a row apart.
  connect(frozenBar, &QScrollBar::rangeChanged, this, [mainBar, frozenBar] { frozenBar->setValue(mainBar->value()); });
  connect(mainBar, &QScrollBar::rangeChanged, this, [mainBar, frozenBar] { frozenBar->setValue(mainBar->value()); });

  connect(Frozen, &QTreeView::expanded, this, [this](const QModelIndex& i) { SyncExpansion(Main, i, true); });
  connect(Frozen, &QTreeView::collapsed, this, [this](const QModelIndex& i) { SyncExpansion(Main, i, false); });
  connect(Main, &QTreeView::expanded, this, [this](const QModelIndex& i) { SyncExpansion(Frozen, i, true); });
  connect(Main, &QTreeView::collapsed, this, [this](const QModelIndex& i) { SyncExpansion(Frozen, i, false); });

  connect(Main->selectionModel(), &QItemSelectionModel::selectionChanged, q, &PlayerGrid::selectionChanged);

  for (GridView* view : {Frozen, Main}) {
    view->SetSelectAllHandler([this] { q->SelectAll(); });
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
      if (index.isValid() && !Groups->IsGroupRow(index)) emit q->rowDoubleClicked();
    });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint& pos) {
      if (RowMenu) RowMenu->popup(view->viewport()->mapToGlobal(pos));
    });
    GridHeader* header = view->Header();
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this](int section, Qt::SortOrder order) {
      if (!Syncing) SetSort(section, order);
    });
    connect(header, &QWidget::customContextMenuRequested, this,
            [this, view](const QPoint& pos) { ShowHeaderMenu(view, pos); });
    connect(header, &GridHeader::filterButtonClicked, this, &Private::ShowFilterPopup);
  }
  connect(Frozen->header(), &QHeaderView::sectionResized, this, [this] { UpdateFrozenWidth(); });
  connect(Main->header(), &QHeaderView::sectionMoved, this, &Private::KeepBandsTogether);
  connect(Main->Header(), &GridHeader::bandMoveRequested, this, &Private::MoveBand);

  connect(GroupBox, &GroupByBox::columnDropped, q, &PlayerGrid::GroupByColumn);
  connect(GroupBox, &GroupByBox::chipClicked, this, &Private::ShowChipMenu);
  connect(Filters, &FilterBar::clearRequested, q, &PlayerGrid::ClearAllFilters);
}

void PlayerGrid::Private::SyncExpansion(GridView* to, const QModelIndex& index, bool expanded) {
  if (Syncing) return;
  Syncing = true;
  to->setExpanded(index, expanded);
  Syncing = false;
}

void PlayerGrid::Private::ApplyColumnVisibility() {
  const QList<int> grouped = Groups->GroupColumns();
  bool frozenAny = false;
  for (const qvl::GridColumn& column : qvl::GridColumns()) {
    const int item = column.Item;
    const bool fixed = BandOf(column.Band).FixedLeft;
    const bool shown = item != qvl::kPlayerItem && ColumnShown[static_cast<size_t>(item)] &&
                       BandShown[static_cast<size_t>(column.Band)] && !grouped.contains(item);
    Frozen->setColumnHidden(item, !(shown && fixed));
    Main->setColumnHidden(item, !(shown && !fixed));
    frozenAny = frozenAny || (shown && fixed);
  }
  FrozenShown = frozenAny;
  FrozenPane->setVisible(frozenAny);
  Separator->setVisible(frozenAny);
  UpdateTreeView();
  UpdateFrozenWidth();
  PlaceCustomizeButton();
}

void PlayerGrid::Private::UpdateTreeView() {
  const bool grouped = !Groups->GroupColumns().isEmpty();
  GridView* tree = TreeView();
  GridView* other = tree == Frozen ? Main : Frozen;
  // The tree goes into the leftmost column on screen, wherever the user has
  // moved it.
  int firstShown = -1;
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

void PlayerGrid::Private::UpdateFrozenWidth() {
  // Summed here: the header's own length lags behind while sections are
  // being hidden and shown.
  const QHeaderView* header = Frozen->header();
  int width = 0;
  for (int item = 0; item < header->count(); ++item)
    if (!header->isSectionHidden(item)) width += header->sectionSize(item);
  FrozenPane->setFixedWidth(width);
  PlaceCustomizeButton();
}

void PlayerGrid::Private::UpdateScrollSpacer() {
  // The frozen view ends where the main view's rows end, above its
  // horizontal scroll bar, so that both scroll through the same range.
  const QWidget* bar = Main->horizontalScrollBar()->parentWidget();
  ScrollSpacer->setFixedHeight(bar && !bar->isHidden() ? bar->height() : 0);
}

void PlayerGrid::Private::PlaceCustomizeButton() {
  const GridView* left = FrozenShown ? Frozen : Main;
  const int height = std::max(12, left->Header()->BandRowHeight());
  Customize->setGeometry(QRect(Body->contentsRect().topLeft(), QSize(height, height)));
  Customize->raise();
}

bool PlayerGrid::Private::eventFilter(QObject* watched, QEvent* event) {
  if (Destroying) return false;
  switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::LayoutRequest:
      if (watched == Main->horizontalScrollBar()->parentWidget())
        UpdateScrollSpacer();
      else
        PlaceCustomizeButton();
      break;
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

void PlayerGrid::Private::KeepBandsTogether(int, int oldVisual, int newVisual) {
  if (Syncing) return;
  // Every band holds its own columns only: a move that leaves any band's
  // sections apart (hidden ones included) is taken back.
  const QHeaderView* header = Main->header();
  std::array<int, kGridBandCount> first{}, last{}, count{};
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
    Syncing = true;
    Main->header()->moveSection(newVisual, oldVisual);
    Syncing = false;
  }
  if (TreeView() == Main) UpdateTreeView();
}

void PlayerGrid::Private::MoveBand(int band, int beforeBand) {
  if (band < 0 || band >= kGridBandCount || !BandOf(band).Movable || band == beforeBand) return;
  QHeaderView* header = Main->header();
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
  Syncing = true;
  for (int visual = 0; visual < static_cast<int>(order.size()); ++visual)
    header->moveSection(header->visualIndex(order[static_cast<size_t>(visual)]), visual);
  Syncing = false;
  if (TreeView() == Main) UpdateTreeView();
}

void PlayerGrid::Private::SetSort(int item, Qt::SortOrder order) {
  if (!IsItem(item)) item = -1;
  Syncing = true;
  for (GridView* view : {Frozen, Main}) view->header()->setSortIndicator(item, order);
  Syncing = false;
  Proxy->sort(item, order);
  UpdateGroupUi();
}

void PlayerGrid::Private::UpdateFilterUi() {
  QSet<int> filtered;
  QStringList parts;
  for (int item : Proxy->FilteredColumns()) {
    filtered.insert(item);
    const QStringList texts = Proxy->ColumnFilter(item);
    const QString caption = Model->Caption(item);
    parts.append(texts.size() == 1 ? QStringLiteral("%1 = %2").arg(caption, texts.front())
                                   : QStringLiteral("%1 in (%2)").arg(caption, texts.join(QStringLiteral(", "))));
  }
  for (GridView* view : {Frozen, Main}) view->Header()->SetFilteredSections(filtered);
  Filters->SetText(parts.join(QStringLiteral(" and ")));
  Filters->setVisible(!parts.isEmpty());
}

void PlayerGrid::Private::UpdateGroupUi() {
  QList<QPair<int, QString>> chips;
  for (int item : Groups->GroupColumns()) {
    const bool descending = Proxy->sortColumn() == item && Proxy->sortOrder() == Qt::DescendingOrder;
    chips.append({item, Model->Caption(item) + (descending ? QStringLiteral("  \u25BE") : QStringLiteral("  \u25B4"))});
  }
  GroupBox->SetGroups(chips);
}

void PlayerGrid::Private::ShowHeaderMenu(GridView* view, const QPoint& pos) {
  const int item = view->header()->logicalIndexAt(pos);
  const QList<int> grouped = Groups->GroupColumns();
  QMenu menu(q);
  if (IsItem(item)) {
    const bool sorted = Proxy->sortColumn() == item;
    QAction* ascending = menu.addAction(QStringLiteral("Sort Ascending"), q,
                                        [this, item] { q->SortByColumn(item, Qt::AscendingOrder); });
    ascending->setCheckable(true);
    ascending->setChecked(sorted && Proxy->sortOrder() == Qt::AscendingOrder);
    QAction* descending = menu.addAction(QStringLiteral("Sort Descending"), q,
                                         [this, item] { q->SortByColumn(item, Qt::DescendingOrder); });
    descending->setCheckable(true);
    descending->setChecked(sorted && Proxy->sortOrder() == Qt::DescendingOrder);
    menu.addAction(QStringLiteral("Clear Sorting"), q, [this] { q->SortByColumn(-1, Qt::AscendingOrder); })
        ->setEnabled(Proxy->sortColumn() >= 0);
    menu.addSeparator();
    menu.addAction(QStringLiteral("Group By This Column"), q, [this, item] { q->GroupByColumn(item); })
        ->setEnabled(!grouped.contains(item));
  }
  menu.addAction(QStringLiteral("Ungroup"), q, [this] { q->UngroupAll(); })->setEnabled(!grouped.isEmpty());
  QAction* box = menu.addAction(QStringLiteral("Show Group By Box"), q,
                                [this](bool checked) { q->SetGroupByBoxVisible(checked); });
  box->setCheckable(true);
  box->setChecked(q->IsGroupByBoxVisible());
  menu.addSeparator();
  if (IsItem(item)) {
    menu.addAction(QStringLiteral("Hide This Column"), q, [this, item] { q->SetColumnVisible(item, false); });
    menu.addAction(QStringLiteral("Clear Filter"), q, [this, item] { q->ClearColumnFilter(item); })
        ->setEnabled(!Proxy->ColumnFilter(item).isEmpty());
  }
  const QPoint globalPos = view->header()->viewport()->mapToGlobal(pos);
  menu.addAction(QStringLiteral("Column Chooser..."), q, [this, globalPos] { CustomizeMenu->popup(globalPos); });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Expand All"), q, [this] { q->ExpandAllGroups(); })->setEnabled(!grouped.isEmpty());
  menu.addAction(QStringLiteral("Collapse All"), q, [this] { q->CollapseAllGroups(); })->setEnabled(!grouped.isEmpty());
  menu.exec(globalPos);
}

void PlayerGrid::Private::ShowChipMenu(int item, const QPoint& globalPos) {
  QMenu menu(q);
  menu.addAction(QStringLiteral("Sort Ascending"), q, [this, item] { q->SortByColumn(item, Qt::AscendingOrder); });
  menu.addAction(QStringLiteral("Sort Descending"), q, [this, item] { q->SortByColumn(item, Qt::DescendingOrder); });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Ungroup"), q, [this, item] { q->UngroupColumn(item); });
  menu.exec(globalPos);
}

void PlayerGrid::Private::ShowFilterPopup(int item, const QPoint& globalPos) {
  auto* menu = new QMenu(q);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  auto* list = new QListWidget;
  list->setObjectName(QStringLiteral("FilterList"));
  list->setFrameShape(QFrame::NoFrame);
  // The values toggle on a click anywhere on their line; the list, not the
  // check box, owns the click, so it never counts twice.
  auto* all = new QListWidgetItem(QStringLiteral("(All)"), list);
  all->setFlags(Qt::ItemIsEnabled);
  const QStringList chosen = Proxy->ColumnFilter(item);
  for (const QString& text : q->FilterValueTexts(item)) {
    auto* entry = new QListWidgetItem(text, list);
    entry->setFlags(Qt::ItemIsEnabled);
    entry->setCheckState(chosen.contains(text) ? Qt::Checked : Qt::Unchecked);
  }
  const int rowHeight = std::max(list->sizeHintForRow(0), list->fontMetrics().height() + 2);
  list->setFixedHeight(rowHeight * std::min(kListRows, list->count()) + 4);
  list->setMinimumWidth(std::max(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 8,
                                 Main->header()->sectionSize(item)));
  connect(list, &QListWidget::itemClicked, this, [this, item, list, all](QListWidgetItem* clicked) {
    if (clicked == all) {
      for (int row = 1; row < list->count(); ++row) list->item(row)->setCheckState(Qt::Unchecked);
    } else {
      clicked->setCheckState(clicked->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    QStringList texts;
    for (int row = 1; row < list->count(); ++row)
      if (list->item(row)->checkState() == Qt::Checked) texts.append(list->item(row)->text());
    q->SetColumnFilter(item, texts);
  });
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(list);
  menu->addAction(action);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Clear Filter"), q, [this, item] { q->ClearColumnFilter(item); })
      ->setEnabled(!chosen.isEmpty());
  menu->popup(globalPos);
}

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
    list->setFixedHeight(rowHeight * std::min(kListRows, list->count()) + 2 * list->frameWidth() + 2);
    list->setMinimumWidth(list->sizeHintForColumn(0) + list->verticalScrollBar()->sizeHint().width() + 12);
  };

  QListWidget* bands = makeList(QStringLiteral("Bands"));
  bands->setObjectName(QStringLiteral("BandList"));
  for (const qvl::GridBand& band : qvl::GridBands()) {
    auto* entry = new QListWidgetItem(Latin1(band.Caption), bands);
    entry->setData(Qt::UserRole, band.Index);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    entry->setCheckState(BandShown[static_cast<size_t>(band.Index)] ? Qt::Checked : Qt::Unchecked);
  }
  fitList(bands);

  QListWidget* columns = makeList(QStringLiteral("Columns"));
  columns->setObjectName(QStringLiteral("ColumnList"));
  std::vector<int> order;
  for (const GridView* view : {Frozen, Main})
    for (int visual = 0; visual < view->header()->count(); ++visual) {
      const int item = view->header()->logicalIndex(visual);
      const bool fixed = BandOf(ColumnOf(item).Band).FixedLeft;
      if ((view == Frozen) == fixed && ColumnOf(item).Customizable) order.push_back(item);
    }
  for (int item : order) {
    auto* entry = new QListWidgetItem(Model->Caption(item), columns);
    entry->setData(Qt::UserRole, item);
    entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    entry->setCheckState(ColumnShown[static_cast<size_t>(item)] ? Qt::Checked : Qt::Unchecked);
  }
  fitList(columns);

  connect(bands, &QListWidget::itemChanged, q, [this](QListWidgetItem* entry) {
    q->SetBandVisible(entry->data(Qt::UserRole).toInt(), entry->checkState() == Qt::Checked);
  });
  connect(columns, &QListWidget::itemChanged, q, [this](QListWidgetItem* entry) {
    q->SetColumnVisible(entry->data(Qt::UserRole).toInt(), entry->checkState() == Qt::Checked);
  });
  auto* action = new QWidgetAction(menu);
  action->setDefaultWidget(panel);
  menu->addAction(action);
}

// ---------------------------------------------------------------------------
// PlayerGrid

PlayerGrid::PlayerGrid(QWidget* parent) : QWidget(parent), d(new Private(this)) {
  d->BuildViews();
  d->ConnectViews();
  d->ApplyColumnVisibility();
  d->UpdateFilterUi();
  d->UpdateGroupUi();
  setFocusProxy(d->Main);
}

PlayerGrid::~PlayerGrid() {
  // The views go before the models they show (d, a child QObject, owns the
  // models and would otherwise be destroyed first).
  d->Destroying = true;
  delete d->Body;
}

void PlayerGrid::FillGrid(const qvl::PlayerList& players) {
  // A reset forgets selection, current row, open groups and scrolling; they
  // are carried over by player and by group values.
  const std::vector<qvl::Player*> selected = SelectedPlayers();
  const QModelIndex current = d->Main->currentIndex();
  qvl::Player* currentPlayer =
      current.isValid() ? static_cast<qvl::Player*>(current.data(grPlayerRole).value<void*>()) : nullptr;
  std::vector<std::vector<qvl::CellContent>> open;
  for (const QModelIndex& group : d->Groups->GroupRows())
    if (d->TreeView()->isExpanded(group)) open.push_back(d->Groups->GroupPath(group));
  const int scroll = d->Main->verticalScrollBar()->value();

  d->Model->Fill(players);

  d->Syncing = true;
  for (const auto& path : open) {
    const QModelIndex group = d->Groups->FindGroup(path);
    if (!group.isValid()) continue;
    d->Frozen->setExpanded(group, true);
    d->Main->setExpanded(group, true);
  }
  d->Syncing = false;

  if (!selected.empty() || currentPlayer) {
    QHash<const qvl::Player*, int> rowOf;
    for (int row = 0; row < d->Model->rowCount(); ++row) rowOf.insert(d->Model->Player(row), row);
    std::vector<QModelIndex> rows;
    for (const qvl::Player* player : selected) {
      const QModelIndex index = d->Groups->IndexOfSourceRow(rowOf.value(player, -1));
      if (index.isValid()) rows.push_back(index);
    }
    std::sort(rows.begin(), rows.end(), [this](const QModelIndex& a, const QModelIndex& b) {
      return d->Groups->DisplayOrder(d->Groups->SourceRow(a)) < d->Groups->DisplayOrder(d->Groups->SourceRow(b));
    });
    // Neighbouring rows go in as one range, so a large selection stays a
    // few ranges.
    QItemSelection selection;
    for (size_t i = 0; i < rows.size();) {
      size_t end = i + 1;
      while (end < rows.size() && rows[end].parent() == rows[i].parent() &&
             rows[end].row() == rows[end - 1].row() + 1)
        ++end;
      selection.append(QItemSelectionRange(rows[i], rows[end - 1].siblingAtColumn(kGridColumnCount - 1)));
      i = end;
    }
    QItemSelectionModel* model = d->Main->selectionModel();
    if (currentPlayer) {
      const QModelIndex index = d->Groups->IndexOfSourceRow(rowOf.value(currentPlayer, -1));
      if (index.isValid()) model->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    if (!selection.isEmpty()) model->select(selection, QItemSelectionModel::ClearAndSelect);
  }
  d->Main->verticalScrollBar()->setValue(scroll);
}

bool PlayerGrid::PlayerChanged(qvl::Player* player) {
  // Rows hidden by the filter are rewritten too: otherwise they would show
  // the old values once the user clears the filter.
  const int row = d->Model->RowOf(player);
  if (row < 0) return false;
  d->Model->RefreshRow(row);
  return true;
}

void PlayerGrid::SetAttributeCaption(int number, const QString& caption) {
  if (number < 1 || number > qvl::kAttributeCount) return;
  d->Model->SetCaption(qvl::kFirstAttributeItem + number - 1, caption);
  d->UpdateFilterUi();
  d->UpdateGroupUi();
}

QString PlayerGrid::ColumnCaption(int item) const { return IsItem(item) ? d->Model->Caption(item) : QString(); }

int PlayerGrid::VisibleRowCount() const { return d->Proxy->rowCount(); }

std::vector<qvl::Player*> PlayerGrid::SelectedPlayers() const {
  std::vector<std::pair<int, int>> rows;  // display order, model row
  QSet<int> seen;
  for (const QItemSelectionRange& range : d->Main->selectionModel()->selection()) {
    for (int row = range.top(); row <= range.bottom(); ++row) {
      const int source = d->Groups->SourceRow(d->Groups->index(row, 0, range.parent()));
      if (source < 0 || seen.contains(source)) continue;
      seen.insert(source);
      rows.emplace_back(d->Groups->DisplayOrder(source), source);
    }
  }
  std::sort(rows.begin(), rows.end());
  std::vector<qvl::Player*> players;
  players.reserve(rows.size());
  for (const auto& [order, source] : rows) players.push_back(d->Model->Player(source));
  return players;
}

std::vector<qvl::Player*> PlayerGrid::VisiblePlayers() const {
  std::vector<std::pair<int, int>> rows;
  for (int row = 0; row < d->Model->rowCount(); ++row)
    if (const int order = d->Groups->DisplayOrder(row); order >= 0) rows.emplace_back(order, row);
  std::sort(rows.begin(), rows.end());
  std::vector<qvl::Player*> players;
  players.reserve(rows.size());
  for (const auto& [order, source] : rows) players.push_back(d->Model->Player(source));
  return players;
}

QList<int> PlayerGrid::VisibleColumns() const {
  QList<int> items;
  for (const GridView* view : {d->Frozen, d->Main}) {
    if (view == d->Frozen && !d->FrozenShown) continue;
    for (int visual = 0; visual < view->header()->count(); ++visual) {
      const int item = view->header()->logicalIndex(visual);
      if (!view->header()->isSectionHidden(item)) items.append(item);
    }
  }
  return items;
}

int PlayerGrid::ColumnWidth(int item) const {
  if (!IsItem(item)) return -1;
  // Each column lives in one of the two views; the other keeps it hidden.
  const GridView* view = d->Frozen->header()->isSectionHidden(item) ? d->Main : d->Frozen;
  return view->header()->sectionSize(item);
}

void PlayerGrid::SelectAll() {
  d->Main->selectionModel()->select(d->Groups->AllRows(), QItemSelectionModel::ClearAndSelect);
}

void PlayerGrid::SortByColumn(int item, Qt::SortOrder order) { d->SetSort(item, order); }

int PlayerGrid::SortColumn() const { return d->Proxy->sortColumn(); }

Qt::SortOrder PlayerGrid::SortOrder() const { return d->Proxy->sortOrder(); }

QStringList PlayerGrid::FilterValueTexts(int item) const {
  return IsItem(item) ? d->Model->DistinctTexts(item) : QStringList();
}

void PlayerGrid::SetColumnFilter(int item, const QStringList& texts) {
  if (!d->Proxy->SetColumnFilter(item, texts)) return;
  d->UpdateFilterUi();
  emit filterChanged();
}

QStringList PlayerGrid::ColumnFilter(int item) const { return d->Proxy->ColumnFilter(item); }

void PlayerGrid::ClearColumnFilter(int item) { SetColumnFilter(item, {}); }

void PlayerGrid::ClearAllFilters() {
  if (!d->Proxy->ClearAllFilters()) return;
  d->UpdateFilterUi();
  emit filterChanged();
}

void PlayerGrid::GroupByColumn(int item) {
  QList<int> levels = d->Groups->GroupColumns();
  if (!IsItem(item) || item == qvl::kPlayerItem || levels.contains(item)) return;
  levels.append(item);
  d->Groups->SetGroupColumns(levels);
  d->ApplyColumnVisibility();
  d->UpdateGroupUi();
}

void PlayerGrid::UngroupColumn(int item) {
  QList<int> levels = d->Groups->GroupColumns();
  if (!levels.removeAll(item)) return;
  d->Groups->SetGroupColumns(levels);
  d->ApplyColumnVisibility();
  d->UpdateGroupUi();
}

void PlayerGrid::UngroupAll() {
  if (d->Groups->GroupColumns().isEmpty()) return;
  d->Groups->SetGroupColumns({});
  d->ApplyColumnVisibility();
  d->UpdateGroupUi();
}

QList<int> PlayerGrid::GroupedColumns() const { return d->Groups->GroupColumns(); }

void PlayerGrid::ExpandAllGroups() {
  d->Syncing = true;
  d->Frozen->expandAll();
  d->Main->expandAll();
  d->Syncing = false;
}

void PlayerGrid::CollapseAllGroups() {
  d->Syncing = true;
  d->Frozen->collapseAll();
  d->Main->collapseAll();
  d->Syncing = false;
}

void PlayerGrid::SetGroupByBoxVisible(bool visible) { d->GroupBox->setVisible(visible); }

bool PlayerGrid::IsGroupByBoxVisible() const { return !d->GroupBox->isHidden(); }

void PlayerGrid::SetColumnVisible(int item, bool visible) {
  if (!IsItem(item) || item == qvl::kPlayerItem) return;
  d->ColumnShown[static_cast<size_t>(item)] = visible;
  d->ApplyColumnVisibility();
}

bool PlayerGrid::IsColumnVisible(int item) const { return IsItem(item) && d->ColumnShown[static_cast<size_t>(item)]; }

void PlayerGrid::SetBandVisible(int band, bool visible) {
  if (band < 0 || band >= kGridBandCount) return;
  d->BandShown[static_cast<size_t>(band)] = visible;
  d->ApplyColumnVisibility();
}

bool PlayerGrid::IsBandVisible(int band) const {
  return band >= 0 && band < kGridBandCount && d->BandShown[static_cast<size_t>(band)];
}

void PlayerGrid::SetRowMenu(QMenu* menu) { d->RowMenu = menu; }

QAbstractItemModel* PlayerGrid::ViewModel() const { return d->Groups; }

QTreeView* PlayerGrid::MainView() const { return d->Main; }

QTreeView* PlayerGrid::FrozenView() const { return d->Frozen; }

}  // namespace qvlgui
