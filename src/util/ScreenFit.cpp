#include "util/ScreenFit.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace util {

namespace {

// The frame of w's native window, or none when it has no native window or
// the window system has not told its frame yet (some tell it only once the
// window is on the screen).
QMargins NativeFrame(const QWidget* w) {
  const QWindow* handle = w->windowHandle();
  return handle ? handle->frameMargins() : QMargins();
}

QSize FrameExtra(const QMargins& frame) {
  return {frame.left() + frame.right(), frame.top() + frame.bottom()};
}

}  // namespace

QRect FitFrameInto(const QRect& wanted, const QRect& available) {
  const QSize size = wanted.size().boundedTo(available.size());
  // Inside on the right and bottom first, then on the left and top, so a
  // frame that is as large as the area starts at its top-left corner.
  const int x = std::max(available.left(), std::min(wanted.left(), available.right() + 1 - size.width()));
  const int y = std::max(available.top(), std::min(wanted.top(), available.bottom() + 1 - size.height()));
  return {QPoint(x, y), size};
}

QRect CentredFrame(const QSize& frameSize, const QRect& available) {
  return {available.left() + (available.width() - frameSize.width()) / 2,
          available.top() + (available.height() - frameSize.height()) / 2, frameSize.width(), frameSize.height()};
}

QScreen* ScreenOf(const QWidget* window) {
  if (const QWidget* parent = window->parentWidget()) return parent->window()->screen();
  if (QScreen* own = window->screen()) return own;
  return QGuiApplication::primaryScreen();
}

QMargins FrameMarginsOf(const QWidget* window) {
  const QMargins own = NativeFrame(window);
  if (!own.isNull()) return own;
  // A window about to show has no frame yet; the window system gives
  // every window of the program the same kind of frame.
  for (const QWidget* other : QApplication::topLevelWidgets()) {
    if (other == window || !other->isVisible()) continue;
    const QMargins frame = NativeFrame(other);
    if (!frame.isNull()) return frame;
  }
  return {};
}

void FitToScreen(QWidget* window, ScreenPlacement placement) {
  if (!window || !window->isWindow()) return;
  if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  QScreen* screen = ScreenOf(window);
  if (!screen) return;
  const QRect available = screen->availableGeometry();
  const QSize extra = FrameExtra(FrameMarginsOf(window));
  const QSize largest = (available.size() - extra).expandedTo(QSize(1, 1));

  QSize size = window->size();
  if (size.width() > largest.width() || size.height() > largest.height()) {
    size = size.boundedTo(largest);
    if (window->minimumSize() == window->maximumSize()) {
      window->setFixedSize(size);
    } else {
      window->setMinimumSize(window->minimumSize().boundedTo(size));
      window->resize(size);
    }
  }
  // A top-level window's position is that of its frame.
  const QRect wanted = placement == ScreenPlacement::Centred ? CentredFrame(size + extra, available)
                                                            : QRect(window->pos(), size + extra);
  window->move(FitFrameInto(wanted, available).topLeft());
}

}  // namespace util
