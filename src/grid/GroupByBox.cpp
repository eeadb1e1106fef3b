#include "grid/GroupByBox.h"

#include <QApplication>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "grid/GridHeader.h"

namespace qvlgui {

GroupByBox::GroupByBox(QWidget* parent) : QFrame(parent), FLayout(new QHBoxLayout(this)) {
  setAcceptDrops(true);
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Mid);
  // As low as a chip: every pixel here is a row less on a small screen.
  FLayout->setContentsMargins(4, 2, 4, 2);
  FLayout->setSpacing(4);
  FLayout->addStretch(1);
  // As high with chips as without, so the rows below do not jump.
  QToolButton probe;
  probe.setFont(font());
  probe.setText(QStringLiteral("Xy"));
  setMinimumHeight(std::max(fontMetrics().height() + 10, probe.sizeHint().height() + 4));
}

namespace {

double Luminance(const QColor& colour) {
  auto channel = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const QColor rgb = colour.toRgb();
  return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double x = Luminance(a);
  const double y = Luminance(b);
  return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
}

QColor GroupByBox::HintColor() const {
  constexpr double kReadable = 4.5;
  const QColor background = palette().color(backgroundRole());
  const QColor text = palette().color(foregroundRole());
  // From half way between text and background towards the text colour.
  for (int step = 10; step <= 20; ++step) {
    const double t = step / 20.0;
    const QColor mixed =
        QColor::fromRgbF(static_cast<float>(background.redF() + (text.redF() - background.redF()) * t),
                         static_cast<float>(background.greenF() + (text.greenF() - background.greenF()) * t),
                         static_cast<float>(background.blueF() + (text.blueF() - background.blueF()) * t));
    if (ContrastRatio(mixed, background) >= kReadable) return mixed;
  }
  // A palette whose text colour is itself too close to the background.
  return ContrastRatio(Qt::black, background) >= ContrastRatio(Qt::white, background) ? QColor(Qt::black)
                                                                                      : QColor(Qt::white);
}

void GroupByBox::SetGroups(const QList<QPair<int, QString>>& groups) {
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
    chip->setToolTip(QStringLiteral("Click for grouping options; drag back to the header to ungroup"));
    chip->installEventFilter(this);
    connect(chip, &QToolButton::clicked, this,
            [this, chip, item = item] { emit chipClicked(item, chip->mapToGlobal(QPoint(0, chip->height()))); });
    FLayout->insertWidget(at++, chip);
    FChips.append(chip);
  }
  update();
}

// Anything but a column header (files dragged from the desktop above all)
// is left to the windows below, which open dropped files.
void GroupByBox::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasFormat(QString::fromLatin1(kGridColumnMimeType)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void GroupByBox::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasFormat(QString::fromLatin1(kGridColumnMimeType)))
    event->acceptProposedAction();
  else
    event->ignore();
}

void GroupByBox::dropEvent(QDropEvent* event) {
  bool ok = false;
  const int item = event->mimeData()->data(QString::fromLatin1(kGridColumnMimeType)).toInt(&ok);
  if (!ok) return;
  event->acceptProposedAction();
  emit columnDropped(item);
}

bool GroupByBox::eventFilter(QObject* watched, QEvent* event) {
  auto* chip = qobject_cast<QToolButton*>(watched);
  if (!chip || !FChips.contains(chip)) return QFrame::eventFilter(watched, event);
  if (event->type() == QEvent::MouseButtonPress) {
    FPressPos = static_cast<QMouseEvent*>(event)->position().toPoint();
  } else if (event->type() == QEvent::MouseMove) {
    const auto* move = static_cast<QMouseEvent*>(event);
    if ((move->buttons() & Qt::LeftButton) &&
        (move->position().toPoint() - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
      StartChipDrag(chip);
      return true;
    }
  }
  return QFrame::eventFilter(watched, event);
}

void GroupByBox::StartChipDrag(QToolButton* chip) {
  const int item = chip->property("item").toInt();
  chip->setDown(false);
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kGridGroupMimeType), QByteArray::number(item));
  // The box, not the chip, is the drag's parent: a drop on the header
  // ungroups, and so deletes the chip, before the drag has ended.
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  drag->setPixmap(chip->grab());
  drag->setHotSpot(FPressPos);
  // The header takes the chip back itself; dropped anywhere else outside
  // the box, where nothing takes it, the chip is let go of too.
  if (drag->exec(Qt::MoveAction) == Qt::IgnoreAction && !rect().contains(mapFromGlobal(QCursor::pos())))
    emit chipDraggedAway(item);
}

void GroupByBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!FChips.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(HintColor());
  painter.drawText(contentsRect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, HintText());
}

}  // namespace qvlgui
