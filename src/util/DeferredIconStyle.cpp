#include "util/DeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <memory>

namespace util {

namespace {

// Stands for one standard icon of the base style and asks the style for it
// the first time anything needs its pixels or sizes. Copies share the
// loaded icon.
class DeferredIconEngine : public QIconEngine {
 public:
  struct Source {
    QPointer<QStyle> Style;
    QStyle::StandardPixmap Pixmap;
    Qt::LayoutDirection Direction;
    QPointer<const QWidget> Widget;
    bool Loaded = false;
    QIcon Icon;
  };

  explicit DeferredIconEngine(std::shared_ptr<Source> source) : FSource(std::move(source)) {}

  QIconEngine* clone() const override { return new DeferredIconEngine(FSource); }
  QString key() const override { return QStringLiteral("DeferredIconEngine"); }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
    Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
  }
  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().pixmap(size, 1.0, mode, state);
  }
  // Qt asks in device pixels (the size already multiplied by scale); the
  // icon's own pixmap() takes the size the screen shows and multiplies.
  QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
    if (scale <= 0) scale = 1;
    return Icon().pixmap(QSize(qRound(size.width() / scale), qRound(size.height() / scale)), scale, mode, state);
  }
  QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    return Icon().actualSize(size, mode, state);
  }
  QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
    return Icon().availableSizes(mode, state);
  }
  QString iconName() override { return Icon().name(); }
  bool isNull() override { return Icon().isNull(); }

 private:
  const QIcon& Icon() {
    Source& source = *FSource;
    if (!source.Loaded) {
      source.Loaded = true;
      if (source.Style) {
        // Only the direction of the option is kept: it picks mirrored
        // arrows; the other standard icons ignore the option.
        QStyleOption option;
        option.direction = source.Direction;
        source.Icon = source.Style->standardIcon(source.Pixmap, &option, source.Widget.data());
      }
    }
    return source.Icon;
  }

  std::shared_ptr<Source> FSource;
};

QString StyleKey(const QString& baseKey) {
  return baseKey.isEmpty() ? QApplication::style()->name() : baseKey;
}

}  // namespace

DeferredIconStyle::DeferredIconStyle(const QString& baseKey) : QProxyStyle(StyleKey(baseKey)) {}

DeferredIconStyle::DeferredIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                      const QWidget* widget) const {
  auto source = std::make_shared<DeferredIconEngine::Source>();
  source->Style = baseStyle();
  source->Pixmap = standardIcon;
  source->Direction = option ? option->direction : widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
  source->Widget = widget;
  return QIcon(new DeferredIconEngine(std::move(source)));
}

}  // namespace util
