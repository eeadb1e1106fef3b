#include "grid/GroupByBox.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>

#include "grid/GridHeader.h"

namespace qvlgui {

GroupByBox::GroupByBox(QWidget* parent) : QFrame(parent), FLayout(new QHBoxLayout(this)) {
  setAcceptDrops(true);
  setFrameShape(QFrame::NoFrame);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Mid);
  FLayout->setContentsMargins(6, 4, 6, 4);
  FLayout->setSpacing(6);
  FLayout->addStretch(1);
  setMinimumHeight(fontMetrics().height() + 18);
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

void GroupByBox::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (!FChips.isEmpty()) return;
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::Light));
  painter.drawText(contentsRect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, HintText());
}

}  // namespace qvlgui
