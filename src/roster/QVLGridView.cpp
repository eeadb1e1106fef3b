#include "roster/QVLGridView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolButton>

#include "roster/QVLGridHeader.h"
#include "roster/QVLGridModel.h"

namespace qvlgui {

// ---------------------------------------------------------------------------
// TGridView

namespace {

// Every row as high as a line of text, whatever its cells hold: a group row
// has text only in a column the other view hides, and with uniform row
// heights the first row sets the height of all, so the two views would
// otherwise drift apart.
class TRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem line(option);
    line.text = QStringLiteral("Xy");
    line.features |= QStyleOptionViewItem::HasDisplay;
    const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
    size.setHeight(style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), option.widget).height());
    return size;
  }
};

}  // namespace

TGridView::TGridView(QWidget* parent) : QTreeView(parent) {
  setHeader(new TGridHeader(this));
  // setHeader applies the view's (disabled) sorting to the header, so the
  // header's clicking and sort arrows are switched on afterwards; the grid
  // sorts through its own models.
  header()->setSectionsClickable(true);
  header()->setSortIndicatorShown(true);
  header()->setSortIndicator(-1, Qt::AscendingOrder);
  header()->setStretchLastSection(false);

  setUniformRowHeights(true);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setAlternatingRowColors(true);
  setAllColumnsShowFocus(true);
  setRootIsDecorated(false);
  setIndentation(16);
  setAnimated(false);
  setExpandsOnDoubleClick(true);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFrameShape(QFrame::NoFrame);
  setContextMenuPolicy(Qt::CustomContextMenu);
  setItemDelegate(new TRowDelegate(this));
  ApplyRowColours();
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { FDoubleClicked = true; });
}

TGridHeader* TGridView::GridHeader() const { return static_cast<TGridHeader*>(header()); }

void TGridView::SetShowsGroupText(bool shows) {
  if (shows == FShowsGroupText) return;
  FShowsGroupText = shows;
  viewport()->update();
}

void TGridView::selectAll() {
  if (FSelectAll)
    FSelectAll();
  else
    QTreeView::selectAll();
}

QColor TGridView::GroupBackground() const { return palette().color(QPalette::Button).darker(108); }

void TGridView::ApplyRowColours() {
  // Odd rows in the button-face colour; the selection looks the same in the
  // view that has the focus and in the one that has not.
  QPalette pal = palette();
  pal.setColor(QPalette::AlternateBase, pal.color(QPalette::Active, QPalette::Button));
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
  if (pal != palette()) setPalette(pal);
}

void TGridView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) ApplyRowColours();
}

void TGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QModelIndex index = indexAt(event->position().toPoint());
  const QModelIndex group = index.siblingAtColumn(0);
  const bool wasExpanded = index.isValid() && isExpanded(group);
  FDoubleClicked = false;
  QTreeView::mouseDoubleClickEvent(event);
  // The tree view opens a row on a double click only in its first column,
  // the one that holds the children; a group row opens from any cell.
  if (FDoubleClicked && index.isValid() && index.column() != 0 && index.data(grGroupRowRole).toBool() &&
      expandsOnDoubleClick() && isExpanded(group) == wasExpanded)
    setExpanded(group, !wasExpanded);
}

void TGridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (index.data(grGroupRowRole).toBool())
    DrawGroupRow(painter, option, index);
  else
    QTreeView::drawRow(painter, option, index);

  const QModelIndex current = currentIndex();
  if (hasFocus() || !current.isValid() || current.row() != index.row() || current.parent() != index.parent()) return;
  QStyleOptionFocusRect focus;
  focus.initFrom(this);
  focus.rect = QRect(-header()->offset(), option.rect.y(), header()->length(), option.rect.height())
                   .intersected(viewport()->rect());
  focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_HasFocus;
  focus.backgroundColor = palette().color(selectionModel() && selectionModel()->isSelected(index) ? QPalette::Highlight
                                                                                                  : QPalette::Base);
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, this);
}

void TGridView::DrawGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const QRect row(0, option.rect.y(), viewport()->width(), option.rect.height());
  const bool selected = selectionModel() && selectionModel()->isSelected(index);
  painter->fillRect(row, selected ? palette().brush(QPalette::Highlight) : QBrush(GroupBackground()));
  painter->setPen(palette().color(QPalette::Mid));
  painter->drawLine(row.bottomLeft(), row.bottomRight());
  if (!FShowsGroupText) return;

  // The arrow sits where the tree view looks for a click that expands the
  // row: one indentation step per grouping level, in the tree column.
  const int treeColumn = treePosition() >= 0 ? treePosition() : header()->logicalIndex(0);
  const int left = header()->sectionViewportPosition(treeColumn);
  const int level = index.data(grGroupLevelRole).toInt();
  const QRect arrow(left + level * indentation(), row.y(), indentation(), row.height());
  QStyleOption branch;
  branch.initFrom(this);
  branch.rect = arrow;
  branch.state = QStyle::State_Item | QStyle::State_Children;
  if (isExpanded(index.siblingAtColumn(0))) branch.state |= QStyle::State_Open;
  if (selected) branch.state |= QStyle::State_Selected;
  style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, this);

  const QRect text(arrow.right() + 4, row.y(), std::max(0, row.right() - arrow.right() - 6), row.height());
  painter->setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
  const QString caption = index.siblingAtColumn(0).data(Qt::DisplayRole).toString();
  painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    fontMetrics().elidedText(caption, Qt::ElideRight, text.width()));
}

void TGridView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex&) const {
  // No tree lines: the indentation in front of grouped rows continues the
  // group rows' colour, as a margin that shows the nesting.
  if (rect.width() > 0) painter->fillRect(rect, GroupBackground());
}

// ---------------------------------------------------------------------------
// TGroupByBox

TGroupByBox::TGroupByBox(QWidget* parent) : QFrame(parent), FLayout(new QHBoxLayout(this)) {
  setAcceptDrops(true);
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Mid);
  FLayout->setContentsMargins(6, 4, 6, 4);
  FLayout->setSpacing(6);
  FLayout->addStretch(1);
  setMinimumHeight(fontMetrics().height() + 18);
}

void TGroupByBox::SetGroups(const QList<QPair<int, QString>>& groups) {
  // A chip may be the sender of the click that led here: it goes later.
  for (QToolButton* chip : FChips) {
    chip->hide();
    chip->deleteLater();
  }
  FChips.clear();
  int at = 0;
  for (const auto& [item, caption] : groups) {
    auto* chip = new QToolButton(this);
    chip->setText(caption);
    chip->setProperty("item", item);
    chip->setToolButtonStyle(Qt::ToolButtonTextOnly);
    chip->setToolTip(QStringLiteral("Click for grouping options"));
    connect(chip, &QToolButton::clicked, this,
            [this, chip, item = item] { emit chipClicked(item, chip->mapToGlobal(QPoint(0, chip->height()))); });
    FLayout->insertWidget(at++, chip);
    FChips.append(chip);
  }
  update();
}

// Anything but a column header (files dragged from the desktop above all)
// is left to the windows below, which open dropped files.
void TGroupByBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QString::fromLatin1(kGridColumnMimeType)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TGroupByBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(QString::fromLatin1(kGridColumnMimeType)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void TGroupByBox::dropEvent(QDropEvent* event) {
  bool ok = false;
  const int item = event->mimeData()->data(QString::fromLatin1(kGridColumnMimeType)).toInt(&ok);
  if (!ok) return;
  event->acceptProposedAction();
  emit columnDropped(item);
}

void TGroupByBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!FChips.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawText(contentsRect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, HintText());
}

// ---------------------------------------------------------------------------
// TFilterBar

TFilterBar::TFilterBar(QWidget* parent) : QFrame(parent), FText(new QLabel(this)), FClear(new QToolButton(this)) {
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Button);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(6);
  FClear->setText(QStringLiteral("\u00D7"));
  FClear->setAutoRaise(true);
  FClear->setToolTip(QStringLiteral("Clear Filter"));
  FText->setTextFormat(Qt::PlainText);
  layout->addWidget(FClear);
  layout->addWidget(FText, 1);
  connect(FClear, &QToolButton::clicked, this, &TFilterBar::clearRequested);
}

void TFilterBar::SetText(const QString& text) { FText->setText(text); }

QString TFilterBar::Text() const { return FText->text(); }

}  // namespace qvlgui
