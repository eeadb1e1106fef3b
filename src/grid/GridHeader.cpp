/*
 * Draws and handles a two-row horizontal header. The lower half of each section is an ordinary Qt
 * caption, painted by paintSection with a filter button, sort arrow and keyboard bar. The upper
 * half is a band row that paintEvent paints over all visible sections of each band at once, using
 * the spans that BandRect finds from the SetBands table. Mouse input is split by row. A band-row
 * press never reaches the base class (FSwallowing), and a press on a movable band is tracked
 * through mouseMoveEvent until mouseReleaseEvent emits bandMoveRequested. In the caption row, a
 * press on the filter button emits filterButtonClicked, and any other press that leaves the header
 * up or down becomes a QDrag carrying the section index.
 */
#include "grid/GridHeader.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionHeaderV2>
#include <array>
#include <cstdlib>

#include "data/GridColumns.h"

namespace qvlgui {

namespace {

// Widest the filter button gets; it is also capped at half the section's width, and a button under
// 6 pixels is neither drawn nor hit.
constexpr int kFilterButtonWidth = 13;

struct BandSpan {
  // The default Left 0 and Right -1 is the "nothing found yet" state that BandRect tests for.
  int Left = 0;
  int Right = -1;  // exclusive; Right < Left: no section of the band is shown
};

}  // namespace

// Mouse tracking on both the widget and its viewport lets hovering show the filter button with no
// button held. The three connections repaint the band row because a band caption spans several
// sections, and Qt repaints only the sections it changed. Drops are accepted so group chips can
// come back here.
GridHeader::GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
  setHighlightSections(false);
  setStretchLastSection(false);
  setTextElideMode(Qt::ElideRight);
  setAcceptDrops(true);
  connect(this, &QHeaderView::sectionResized, this, &GridHeader::UpdateBandRow);
  connect(this, &QHeaderView::sectionMoved, this, &GridHeader::UpdateBandRow);
  connect(this, &QHeaderView::sectionCountChanged, this, &GridHeader::UpdateBandRow);
}

// Only the top half (the band row) is invalidated; the caption row is left to Qt.
void GridHeader::UpdateBandRow() { viewport()->update(QRect(0, 0, viewport()->width(), BandRowHeight())); }

void GridHeader::SetCurrentSection(int logicalIndex) {
  // Returning early on an unchanged index avoids a full repaint for every key press in the same
  // column.
  if (logicalIndex == FCurrent) return;
  FCurrent = logicalIndex;
  viewport()->update();
}

void GridHeader::SetBands(std::vector<int> bandOfSection) {
  // Indexed by logical section; all band captions may change, so the whole viewport is repainted.
  FBandOf = std::move(bandOfSection);
  viewport()->update();
}

// Sections outside the vector given to SetBands report -1 rather than reading past its end.
int GridHeader::BandOf(int logicalIndex) const {
  return (logicalIndex >= 0 && logicalIndex < static_cast<int>(FBandOf.size()))
             ? FBandOf[static_cast<size_t>(logicalIndex)]
             : -1;
}

void GridHeader::SetFilteredSections(const QSet<int>& sections) {
  if (sections == FFiltered) return;
  FFiltered = sections;
  viewport()->update();
}

// Twice the single-row height, so that BandRowHeight and the caption row each get the base height,
// e.g. a base height of 24 gives 48, split 24 and 24.
QSize GridHeader::sizeHint() const {
  const QSize single = QHeaderView::sizeHint();
  return {single.width(), single.height() * 2};
}

// With an odd height the caption row gets the extra pixel, since paintSection takes the caption
// from height/2 down.
int GridHeader::BandRowHeight() const { return height() / 2; }

// Unites the viewport extents of every shown section of the band, walking visual order and
// skipping hidden sections. The band's sections need not be neighbours: the span reaches from the
// leftmost to the rightmost. For example, sections at x 100 (width 50) and x 150 (width 80) give a
// rectangle at x 100, 130 wide. Scrolled sections give negative x, which is why paintEvent clips
// the caption to the viewport.
QRect GridHeader::BandRect(int band) const {
  BandSpan span;
  for (int visual = 0; visual < count(); ++visual) {
    const int logical = logicalIndex(visual);
    if (isSectionHidden(logical) || BandOf(logical) != band) continue;
    const int left = sectionViewportPosition(logical);
    const int right = left + sectionSize(logical);
    // The first section found sets both edges; later ones only widen them.
    if (span.Right < span.Left) {
      span = {left, right};
    } else {
      span.Left = std::min(span.Left, left);
      span.Right = std::max(span.Right, right);
    }
  }
  // Also empty when every section found has zero width.
  if (span.Right <= span.Left) return {};
  return {span.Left, 0, span.Right - span.Left, BandRowHeight()};
}

int GridHeader::BandAt(int x) const {
  // The first band whose rectangle holds x wins; both edges are inclusive.
  for (const qvl::GridBand& band : qvl::GridBands()) {
    const QRect rect = BandRect(band.Index);
    if (!rect.isEmpty() && x >= rect.left() && x <= rect.right()) return band.Index;
  }
  return -1;
}

int GridHeader::BandDropTarget(int x, int* dropX) const {
  // The gaps between the bands shown here, nearest to x; a band never goes
  // in front of one that is fixed at the left.
  int target = -1;
  // Candidates are the left edges of the shown bands that are not fixed, plus the right end of all
  // shown bands, meaning "after all". The nearest one wins. For example, with a fixed band at 0,
  // bands at 200 and 500, and an end at 800, x = 620 is 420, 120 and 180 away, so the band at 500
  // is chosen with a drop x of 500.
  int best = -1;
  int right = 0;
  for (const qvl::GridBand& band : qvl::GridBands()) {
    const QRect rect = BandRect(band.Index);
    if (rect.isEmpty()) continue;
    // Fixed bands still push the end position, so "after all" lies past them too.
    right = std::max(right, rect.right() + 1);
    if (band.FixedLeft) continue;
    // Strict comparison: on a tie the earlier band in table order keeps the place.
    if (best < 0 || std::abs(rect.left() - x) < std::abs(best - x)) {
      best = rect.left();
      target = band.Index;
    }
  }
  // The end wins only when strictly nearer, or when no movable band is shown at all.
  if (best < 0 || std::abs(right - x) < std::abs(best - x)) {
    best = right;
    target = -1;
  }
  if (dropX) *dropX = best;
  return target;
}

QRect GridHeader::FilterButtonRect(int logicalIndex) const {
  // Must match the rectangle paintSection draws: both sit 2 pixels in from the section's right
  // edge (paintSection subtracts 1 from caption.right(), which is already one pixel in), 3 pixels
  // inside the caption row top and bottom. For example, a section at 300 that is 80 wide gives a
  // 13-wide button at x 365.
  if (logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex)) return {};
  const int size = sectionSize(logicalIndex);
  const int width = std::min(kFilterButtonWidth, size / 2);
  if (width < 6) return {};
  const int top = BandRowHeight();
  const int left = sectionViewportPosition(logicalIndex) + size - width - 2;
  return {left, top + 3, width, height() - top - 6};
}

void GridHeader::paintEvent(QPaintEvent* event) {
  // The base class paints the sections, and through paintSection only their lower halves. The band
  // row is then painted over them, and the band drag marker last, so it stays on top.
  QHeaderView::paintEvent(event);
  QPainter painter(viewport());
  const auto bands = qvl::GridBands();
  for (const qvl::GridBand& band : bands) {
    const QRect rect = BandRect(band.Index);
    if (rect.isEmpty()) continue;
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = band.Index;
    option.position = QStyleOptionHeader::Middle;
    // Bands whose table alignment is left get left-aligned captions; every other band is centred
    // over its span.
    option.textAlignment = band.Alignment == qvl::CaptionAlignment::caLeft ? (Qt::AlignLeft | Qt::AlignVCenter)
                                                                            : Qt::AlignCenter;
    style()->drawControl(QStyle::CE_HeaderSection, &option, &painter, this);
    // The caption stays on screen while its band is partly scrolled away.
    QStyleOptionHeaderV2 label = option;
    // The caption stays on screen while its band is partly scrolled away: the label is clipped to
    // the viewport so the text stays visible and centred on the part in sight.
    label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this).intersected(viewport()->rect());
    // Band captions are kept as Latin-1 byte text with an explicit length.
    const QString caption = QString::fromLatin1(band.Caption.data(), static_cast<qsizetype>(band.Caption.size()));
    label.text = fontMetrics().elidedText(caption, Qt::ElideRight, std::max(0, label.rect.width()));
    style()->drawControl(QStyle::CE_HeaderLabel, &label, &painter, this);
  }
  // Shown only once mouseMoveEvent has set a gap, that is after the drag distance has been passed.
  // The band is shaded down the header's full height, and a 3-pixel bar marks the gap it would
  // drop into.
  if (FDraggedBand >= 0 && FBandDropX >= 0) {
    const QRect dragged = BandRect(FDraggedBand);
    QColor shade = palette().color(QPalette::Highlight);
    shade.setAlpha(60);
    painter.fillRect(dragged.adjusted(0, 0, 0, height() - dragged.height()), shade);
    painter.fillRect(QRect(FBandDropX - 1, 0, 3, height()), palette().color(QPalette::Highlight));
  }
}

// The rectangle is the section's full height; only its lower half is painted here. The order
// matters: the filter button's place is fixed first, the label is narrowed to end before it, the
// sort arrow is pushed left of it, the text is then elided to what room is left, and the button is
// drawn last over everything.
void GridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  if (!rect.isValid()) return;
  // The caption row is the lower half; the band row above is drawn over
  // all sections of a band at once by paintEvent.
  const int top = rect.height() / 2;
  // Taking height minus top gives the caption row the extra pixel when the height is odd, as in
  // BandRowHeight.
  const QRect caption(rect.x(), rect.y() + top, rect.width(), rect.height() - top);

  QStyleOptionHeaderV2 option;
  initStyleOption(&option);
  initStyleOptionForIndex(&option, logicalIndex);
  option.rect = caption;
  style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);

  // The button shows while the column is filtered or while the pointer is over its caption.
  const bool filtered = FFiltered.contains(logicalIndex);
  const bool showButton = filtered || FHovered == logicalIndex;
  const int buttonWidth = std::min(kFilterButtonWidth, caption.width() / 2);
  const QRect button(caption.right() - buttonWidth - 1, caption.top() + 3, buttonWidth, caption.height() - 6);

  QStyleOptionHeaderV2 label = option;
  label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
  if (showButton) label.rect.setRight(std::min(label.rect.right(), button.left() - 1));
  if (option.sortIndicator != QStyleOptionHeader::None) {
    QStyleOptionHeaderV2 arrow = option;
    arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
    // A sort arrow that would reach under the button is shifted so that it ends 2 pixels left of
    // it.
    if (showButton && arrow.rect.right() >= button.left()) arrow.rect.moveRight(button.left() - 2);
    // A sort arrow at the caption's right side narrows the label.
    if (arrow.rect.left() > label.rect.center().x()) label.rect.setRight(std::min(label.rect.right(), arrow.rect.left() - 1));
    // The arrow takes the label's room only when it sits right of the label's centre; an arrow
    // drawn above or left of the text leaves the label as wide as before.
    style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, painter, this);
  }
  label.text = fontMetrics().elidedText(option.text, Qt::ElideRight, std::max(0, label.rect.width()));
  style()->drawControl(QStyle::CE_HeaderLabel, &label, painter, this);

  // A 2-pixel bar inset 1 pixel from each side, along the caption's foot.
  if (logicalIndex == FCurrent) {
    // The column the keyboard works on: a bar along the caption's foot.
    painter->fillRect(QRect(caption.left() + 1, caption.bottom() - 1, caption.width() - 2, 2),
                      palette().color(QPalette::Highlight));
  }

  // Under 6 pixels the button is not drawn. That is the same limit FilterButtonRect uses, so a
  // button that is not drawn is never hit.
  if (!showButton || button.width() < 6) return;
  // Saved and restored so that the antialiasing, pen and brush do not carry into the base class's
  // painting of the next section.
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const QPalette& pal = palette();
  QColor arrowColor = pal.color(QPalette::ButtonText);
  if (filtered) {
    painter->setPen(Qt::NoPen);
    painter->setBrush(pal.color(QPalette::Highlight));
    painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    arrowColor = pal.color(QPalette::HighlightedText);
  } else {
    painter->setPen(pal.color(QPalette::Mid));
    painter->setBrush(FHoverButton ? pal.color(QPalette::Light) : pal.color(QPalette::Button));
    painter->drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
  }
  // A downward triangle whose half width is a quarter of the button's shorter side; for a 13 by 18
  // button that gives 6.5 across and about 4.25 high.
  const QPointF centre = QRectF(button).center();
  const qreal half = std::min<qreal>(button.width(), button.height()) / 4.0;
  QPainterPath triangle;
  triangle.moveTo(centre.x() - half, centre.y() - half / 2);
  triangle.lineTo(centre.x() + half, centre.y() - half / 2);
  triangle.lineTo(centre.x(), centre.y() + half / 2 + 1);
  triangle.closeSubpath();
  painter->setPen(Qt::NoPen);
  painter->setBrush(arrowColor);
  painter->drawPath(triangle);
  painter->restore();
}

bool GridHeader::NearSectionEdge(int x) const {
  // True within the style's grip margin of either section edge, where the base class starts a
  // resize, and past the last section. Such a press is then not recorded as a possible column
  // drag.
  const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
  const int logical = logicalIndexAt(x);
  if (logical < 0) return true;
  const int left = sectionViewportPosition(logical);
  return x - left < grip || left + sectionSize(logical) - x <= grip;
}

void GridHeader::SetHovered(int section, bool onButton) {
  // A repaint only when the section or the on-button state actually changes.
  if (section == FHovered && onButton == FHoverButton) return;
  FHovered = section;
  FHoverButton = onButton;
  viewport()->update();
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // The per-press state is cleared first, so nothing from an earlier press survives a press that
  // sets none of it.
  FPressedSection = -1;
  FSwallowing = false;
  // Neither sorting nor resizing starts in the band row; a band may be
  // dragged from there where sections may move.
  if (pos.y() < BandRowHeight()) {
    // The band-row press is swallowed even when no band drag starts, so its release never sorts or
    // ends a resize in the base class.
    FSwallowing = true;
    FDraggedBand = -1;
    FBandDropX = -1;
    const int band = BandAt(pos.x());
    // A band drag needs the left button, sections that may move, and a band the table marks
    // movable.
    if (event->button() == Qt::LeftButton && sectionsMovable() && band >= 0 &&
        qvl::GridBands()[static_cast<size_t>(band)].Movable) {
      FDraggedBand = band;
      FBandPressX = pos.x();
    }
    event->accept();
    return;
  }
  const int logical = logicalIndexAt(pos);
  if (event->button() == Qt::LeftButton && logical >= 0) {
    const QRect button = FilterButtonRect(logical);
    // The global point given is the button's lower-left corner at the header's foot, where a
    // drop-down can open. Swallowing keeps the matching release from clicking the section.
    if (button.contains(pos)) {
      FSwallowing = true;
      event->accept();
      emit filterButtonClicked(logical, viewport()->mapToGlobal(QPoint(button.left(), height())));
      return;
    }
    // A press near an edge is left to resizing. Any other press is still passed on to the base
    // class, which may sort on release or move the section, until StartColumnDrag calls that off.
    if (!NearSectionEdge(pos.x())) {
      FPressedSection = logical;
      FPressPos = pos;
    }
  }
  QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
  if (FSwallowing) {
    const int x = qRound(event->position().x());
    // Tracking starts once the pointer is a drag distance away horizontally. After that, every
    // move updates the gap, even back near where the press began.
    if (FDraggedBand >= 0 && (FBandDropX >= 0 || std::abs(x - FBandPressX) >= QApplication::startDragDistance())) {
      BandDropTarget(x, &FBandDropX);
      viewport()->update();
    }
    event->accept();
    return;
  }
  const QPoint pos = event->position().toPoint();
  // Hover is followed only with no left button held. In the band row the base class is not
  // consulted, and unsetCursor drops any cursor set over the caption row, so no resize cursor
  // shows above the captions.
  if (!(event->buttons() & Qt::LeftButton)) {
    const bool inBandRow = pos.y() < BandRowHeight();
    const int logical = inBandRow ? -1 : logicalIndexAt(pos);
    SetHovered(logical, logical >= 0 && FilterButtonRect(logical).contains(pos));
    if (inBandRow) {
      unsetCursor();
      return;
    }
  }
  if (FPressedSection >= 0 && (event->buttons() & Qt::LeftButton)) {
    const int margin = QApplication::startDragDistance();
    // Only leaving the header vertically by more than the drag distance starts a column drag;
    // sideways moves stay section moves in the base class.
    if (pos.y() < -margin || pos.y() > height() + margin) {
      StartColumnDrag(event);
      return;
    }
  }
  QHeaderView::mouseMoveEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
  FPressedSection = -1;
  if (FSwallowing) {
    FSwallowing = false;
    // The state is cleared before emitting, so a slot that repaints or rebuilds the header sees no
    // drag in progress.
    const int band = FDraggedBand;
    const bool moved = FBandDropX >= 0;
    FDraggedBand = -1;
    FBandDropX = -1;
    if (moved) {
      viewport()->update();
      // The target is computed again from the release x rather than taken from the stored gap.
      // Dropping a band in front of itself is no move, so nothing is emitted.
      const int before = BandDropTarget(qRound(event->position().x()), nullptr);
      if (before != band) emit bandMoveRequested(band, before);
    }
    event->accept();
    return;
  }
  QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const int logical = logicalIndexAt(pos);
  // Double clicks in the band row or on the filter button do not reach the base class. Setting
  // FSwallowing also keeps the release that follows from reaching it.
  if (pos.y() < BandRowHeight() || (logical >= 0 && FilterButtonRect(logical).contains(pos))) {
    FSwallowing = true;
    event->accept();
    return;
  }
  QHeaderView::mouseDoubleClickEvent(event);
}

void GridHeader::leaveEvent(QEvent* event) {
  // Clears hover so the button of an unfiltered column hides once the pointer leaves.
  SetHovered(-1, false);
  QHeaderView::leaveEvent(event);
}

// A group chip taken back to the header ungroups its column; column
// captions dragged within the header are the base class's section moves.
void GridHeader::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void GridHeader::dragMoveEvent(QDragMoveEvent* event) {
  // Only group chips are accepted. A column caption dragged by StartColumnDrag is ignored here, so
  // dropping it back on the header does nothing.
  if (event->mimeData()->hasFormat(QString::fromLatin1(kGridGroupMimeType)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void GridHeader::dropEvent(QDropEvent* event) {
  bool ok = false;
  // The payload is the item index as decimal text; anything that is not a number is refused.
  const int item = event->mimeData()->data(QString::fromLatin1(kGridGroupMimeType)).toInt(&ok);
  if (!ok) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  emit groupDropped(item);
}

void GridHeader::StartColumnDrag(QMouseEvent* event) {
  const int section = FPressedSection;
  FPressedSection = -1;
  // Call off what the press began in the base class: a section move goes
  // back to where it started, and a release outside every section is no
  // click, so nothing is sorted.
  QMouseEvent back(QEvent::MouseMove, QPointF(FPressPos), event->globalPosition(), Qt::NoButton, Qt::LeftButton,
                   event->modifiers());
  // A move to the press position with the left button held takes any section move the base class
  // started back to its start.
  QHeaderView::mouseMoveEvent(&back);
  // The synthetic release is placed far left of every section, so the base class sees no click and
  // does not sort.
  QMouseEvent off(QEvent::MouseButtonRelease, QPointF(-100000, FPressPos.y()), event->globalPosition(),
                  Qt::LeftButton, Qt::NoButton, event->modifiers());
  QHeaderView::mouseReleaseEvent(&off);

  // The drag object is parented to the header and given the mime data; exec below runs the drag
  // until it is dropped or cancelled.
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kGridColumnMimeType), QByteArray::number(section));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);

  const int top = BandRowHeight();
  // The picture is the caption row only. paintSection is given a rectangle shifted up by the band
  // row's height, so the lower half lands at the picture's top. The picture is scaled by the
  // device pixel ratio so it stays sharp on high-density screens.
  const QSize size(sectionSize(section), height() - top);
  if (size.width() > 0 && size.height() > 0) {
    const qreal ratio = devicePixelRatio();
    QPixmap picture(size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setOpacity(0.85);
    paintSection(&painter, QRect(0, -top, size.width(), height()), section);
    painter.end();
    drag->setPixmap(picture);
    // The hot spot keeps the pointer at the same place in the caption where it was pressed.
    drag->setHotSpot(FPressPos - QPoint(sectionViewportPosition(section), top));
  }
  // Move is the default action; the target may also accept a copy.
  drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

}  // namespace qvlgui
