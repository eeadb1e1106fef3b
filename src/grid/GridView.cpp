#include "grid/GridView.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStaticText>
#include <QStyleOption>
#include <QStyledItemDelegate>
#include <QtMath>
#include <utility>

#include "grid/GridHeader.h"
#include "grid/GridRoles.h"

namespace qvlgui {

namespace {

// Every row as high as a line of text, whatever its cells hold: a group row
// has text only in a column the other view hides, and with uniform row
// heights the first row sets the height of all, so the two views would
// otherwise drift apart.
class RowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The view asks for every column of the first row to learn the row
  // height, so a cell's size comes from the text kept for painting it and
  // the line height is worked out once per font and style.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    if (option.font != FLineFont || style != FLineStyle) {
      QStyleOptionViewItem line(option);
      line.text = QStringLiteral("Xy");
      line.features = QStyleOptionViewItem::HasDisplay;
      line.index = QModelIndex();
      FLineHeight = style->sizeFromContents(QStyle::CT_ItemViewItem, &line, QSize(), widget).height();
      FLineFont = option.font;
      FLineStyle = style;
    }
    // Cells hold plain text only, as painted below.
    const QString text = index.data(Qt::DisplayRole).toString();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int textWidth = text.isEmpty() ? 0 : qCeil(LaidOut(text, option.font).size().width());
    return {textWidth + 2 * margin, FLineHeight};
  }

  // A grid cell holds one line of text and nothing else, so it is drawn
  // directly: the style's general item painter lays every cell's text out
  // in a text layout and works out the elision through it, which made the
  // first paint of a full roster window cost more than everything else the
  // window does at start. A roster repeats the same few hundred texts
  // (numbers, positions, tiers), so each text is laid out once and kept.
  // The background, the text margins, the colours and the focus frame are
  // the style's, as before.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem cell(option);
    cell.index = index;
    const QWidget* widget = option.widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);

    const QString text = index.data(Qt::DisplayRole).toString();
    if (!text.isEmpty()) {
      const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
      const QRect box = option.rect.adjusted(margin, 0, -margin, 0);
      const QVariant alignment = index.data(Qt::TextAlignmentRole);
      const Qt::Alignment align = QStyle::visualAlignment(
          option.direction,
          alignment.isValid() ? Qt::Alignment(alignment.toInt()) : (Qt::AlignLeft | Qt::AlignVCenter));
      QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
      if (group == QPalette::Normal && !(option.state & QStyle::State_Active)) group = QPalette::Inactive;
      const bool selected = option.state & QStyle::State_Selected;
      painter->setPen(option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
      painter->setFont(option.font);
      const QStaticText& laidOut = LaidOut(text, option.font);
      const QSizeF size = laidOut.size();
      if (size.width() <= box.width()) {
        qreal x = box.left();
        if (align & Qt::AlignRight) x = box.right() + 1 - size.width();
        else if (align & Qt::AlignHCenter) x = box.left() + (box.width() - size.width()) / 2;
        const qreal y = box.top() + (box.height() - size.height()) / 2;
        painter->drawStaticText(QPointF(x, y), laidOut);
      } else {
        painter->drawText(box, static_cast<int>(align) | Qt::TextSingleLine,
                          option.fontMetrics.elidedText(text, option.textElideMode, box.width()));
      }
    }

    if (option.state & QStyle::State_HasFocus) {
      QStyleOptionFocusRect focus;
      focus.QStyleOption::operator=(option);
      focus.rect = style->subElementRect(QStyle::SE_ItemViewItemFocusRect, &cell, widget);
      focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
      const QPalette::ColorGroup group = (option.state & QStyle::State_Enabled) ? QPalette::Normal : QPalette::Disabled;
      focus.backgroundColor =
          option.palette.color(group, (option.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Window);
      style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
  }

 private:
  const QStaticText& LaidOut(const QString& text, const QFont& font) const {
    // Names make the set open-ended; past a bound it starts again rather
    // than growing with every roster scrolled through.
    if (font != FLaidOutFont || FLaidOut.size() > 8192) {
      FLaidOut.clear();
      FLaidOutFont = font;
    }
    auto found = FLaidOut.find(text);
    if (found == FLaidOut.end()) {
      QStaticText laidOut(text);
      laidOut.setTextFormat(Qt::PlainText);
      laidOut.prepare(QTransform(), font);
      found = FLaidOut.insert(text, laidOut);
    }
    return *found;
  }

  mutable QFont FLaidOutFont;
  mutable QHash<QString, QStaticText> FLaidOut;
  mutable QFont FLineFont;
  mutable const QStyle* FLineStyle = nullptr;
  mutable int FLineHeight = 0;
};

bool MovesTheRow(int key) {
  switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
      return true;
    default:
      return false;
  }
}

}  // namespace

GridView::GridView(QWidget* parent) : QTreeView(parent) {
  setHeader(new GridHeader(this));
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
  setItemDelegate(new RowDelegate(this));
  ApplyRowColours();
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { FDoubleClicked = true; });
}

void GridView::ShareSelectionWith(GridView* other) {
  QItemSelectionModel* own = selectionModel();
  setSelectionModel(other->selectionModel());
  if (own != other->selectionModel()) delete own;
  FAnchor = other->FAnchor;
}

GridHeader* GridView::Header() const { return static_cast<GridHeader*>(header()); }

void GridView::SetShowsGroupText(bool shows) {
  if (shows == FShowsGroupText) return;
  FShowsGroupText = shows;
  viewport()->update();
}

void GridView::selectAll() {
  if (FSelectAll)
    FSelectAll();
  else
    QTreeView::selectAll();
}

QColor GridView::GroupBackground() const { return palette().color(QPalette::Button).darker(108); }

void GridView::ApplyRowColours() {
  // Odd rows in the button-face colour; the selection looks the same in the
  // view that has the focus and in the one that has not.
  QPalette pal = palette();
  pal.setColor(QPalette::AlternateBase, pal.color(QPalette::Active, QPalette::Button));
  for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
    pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
  if (pal != palette()) setPalette(pal);
}

void GridView::changeEvent(QEvent* event) {
  QTreeView::changeEvent(event);
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) ApplyRowColours();
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event) {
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

// Qt's item views place a keyboard selection by the rectangles of the cells
// involved and keep the current column when the row moves. The current
// column is often one only the other view shows, and a cell the view does
// not show has no rectangle: the move would select the top row while the
// focus frame went on to the next. So before the keyboard moves the row,
// the current cell goes to a column on screen in this view.
void GridView::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && modifiers == Qt::NoModifier && currentIndex().isValid() &&
      !model()->hasChildren(currentIndex().siblingAtColumn(0))) {
    emit rowActivated(currentIndex());
    event->accept();
    return;
  }
  if (key == Qt::Key_Menu || (key == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
    // The menu opens at the current row, or at the top of the rows when
    // there is none, as a right click there would.
    const QRect row = visualRect(currentIndex());
    emit menuKeyPressed(row.isValid() ? QPoint(viewport()->width() / 4, row.center().y()) : QPoint(0, 0));
    event->accept();
    return;
  }
  if ((key == Qt::Key_Left || key == Qt::Key_Right) && modifiers == Qt::NoModifier && currentIndex().isValid() &&
      !model()->hasChildren(currentIndex().siblingAtColumn(0))) {
    emit columnStepRequested(key == Qt::Key_Left ? -1 : 1);
    event->accept();
    return;
  }
  if (MovesTheRow(key) || key == Qt::Key_Left || key == Qt::Key_Right) ShowCurrentColumn();
  // An anchor gone with its row (FillGrid resets the model) is the current
  // row again, as Qt does with its own.
  if (!FAnchor->isValid()) *FAnchor = currentIndex();
  QTreeView::keyPressEvent(event);
}

void GridView::mousePressEvent(QMouseEvent* event) {
  if (!FAnchor->isValid()) *FAnchor = currentIndex();  // as in keyPressEvent
  QTreeView::mousePressEvent(event);
}

void GridView::keyboardSearch(const QString& search) {
  // The search looks in the current column: one the user sees in this view.
  ShowCurrentColumn();
  const QPersistentModelIndex before = currentIndex();
  QTreeView::keyboardSearch(search);
  if (currentIndex() != before) *FAnchor = currentIndex();
}

QItemSelectionModel::SelectionFlags GridView::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const {
  // Qt moves only the focus frame on Ctrl+arrows, Ctrl+Home and the like;
  // here the selection goes with it, so Edit opens the row the frame is on.
  if (event && event->type() == QEvent::KeyPress) {
    const auto* key = static_cast<const QKeyEvent*>(event);
    if (MovesTheRow(key->key()) && key->modifiers() & Qt::ControlModifier) {
      const QKeyEvent plain(QEvent::KeyPress, key->key(), key->modifiers() & ~Qt::ControlModifier, key->text());
      return QTreeView::selectionCommand(index, &plain);
    }
  }
  return QTreeView::selectionCommand(index, event);
}

void GridView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  // A selection that extends (Shift+click, Shift+move, dragging) runs from
  // the shared anchor to the current row, which the caller has just set;
  // Qt's own anchor belongs to one view and is stale once the user has
  // clicked or moved in the other.
  const QModelIndex current = currentIndex();
  if (command & QItemSelectionModel::Current && FAnchor->isValid() && current.isValid()) {
    selectionModel()->select(RowsBetween(*FAnchor, current), command | QItemSelectionModel::Rows);
    return;
  }
  QTreeView::setSelection(rect, command);
  if (!(command & QItemSelectionModel::Current)) *FAnchor = current;
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTreeView::currentChanged(current, previous);
  // Qt repaints the two cells, which is nothing when this view does not
  // show their column; drawRow frames the whole current row, so the rows
  // are repainted instead. A view not shown yet paints every row when it
  // shows, and working out a row's place would lay out every row now.
  if (!isVisible()) return;
  viewport()->update(RowRect(previous));
  viewport()->update(RowRect(current));
}

void GridView::scrollContentsBy(int dx, int dy) {
  QTreeView::scrollContentsBy(dx, dy);
  // The header scrolls its pixels along, but a band caption stays in sight
  // while its band is partly scrolled away: what moved of the band row is
  // stale, so the band row is drawn anew.
  if (dx != 0) Header()->UpdateBandRow();
}

void GridView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  // A cell in a column the view does not show would scroll it to its left
  // edge; the view follows the row only.
  if (!index.isValid() || !isColumnHidden(index.column())) {
    QTreeView::scrollTo(index, hint);
    return;
  }
  QScrollBar* sideways = horizontalScrollBar();
  const int value = sideways->value();
  QTreeView::scrollTo(index, hint);
  sideways->setValue(value);
}

int GridView::ShownColumn() const {
  const QHeaderView* columns = header();
  int first = -1;
  for (int visual = 0; visual < columns->count(); ++visual) {
    const int logical = columns->logicalIndex(visual);
    if (columns->isSectionHidden(logical)) continue;
    if (first < 0) first = logical;
    if (columns->sectionViewportPosition(logical) >= 0) return logical;
  }
  return first;
}

void GridView::ShowCurrentColumn() {
  const QModelIndex current = currentIndex();
  if (!current.isValid() || !isColumnHidden(current.column())) return;
  const int column = ShownColumn();
  if (column >= 0) selectionModel()->setCurrentIndex(current.siblingAtColumn(column), QItemSelectionModel::NoUpdate);
}

QRect GridView::RowRect(const QModelIndex& index) const {
  const int column = ShownColumn();
  if (!index.isValid() || column < 0) return {};
  const QRect cell = visualRect(index.siblingAtColumn(column));
  return cell.isEmpty() ? QRect() : QRect(0, cell.y(), viewport()->width(), cell.height());
}

QItemSelection GridView::RowsBetween(const QModelIndex& from, const QModelIndex& to) const {
  const QRect fromRow = RowRect(from);
  const QRect toRow = RowRect(to);
  // A row inside a closed group has no place in the list: then only the
  // row moved to.
  QModelIndex top = to;
  QModelIndex bottom = to;
  if (!fromRow.isEmpty() && !toRow.isEmpty()) {
    top = from;
    if (fromRow.y() > toRow.y()) std::swap(top, bottom);
  }

  // Neighbouring rows of one parent go in as one range.
  QItemSelection rows;
  QModelIndex first;
  QModelIndex last;
  for (QModelIndex at = top.siblingAtColumn(0); at.isValid(); at = indexBelow(at)) {
    if (last.isValid() && at.parent() == last.parent() && at.row() == last.row() + 1) {
      last = at;
    } else {
      if (first.isValid()) rows.select(first, last);
      first = last = at;
    }
    if (at.row() == bottom.row() && at.parent() == bottom.parent()) break;
  }
  if (first.isValid()) rows.select(first, last);
  return rows;
}

void GridView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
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

void GridView::DrawGroupRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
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

void GridView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex&) const {
  // No tree lines: the indentation in front of grouped rows continues the
  // group rows' colour, as a margin that shows the nesting.
  if (rect.width() > 0) painter->fillRect(rect, GroupBackground());
}

}  // namespace qvlgui
