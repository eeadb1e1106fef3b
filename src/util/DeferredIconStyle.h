// The application's style, with its standard icons (tool bar extension
// arrows, the buttons of window frames, message box symbols) loaded when
// first drawn or measured rather than when a widget asks for them.
//
// Widgets ask for these icons as they are made: a menu bar and every tool
// bar take the extension arrow, every MDI window its frame buttons. The
// style reads each from a PNG file, and Qt's first read of any PNG loads
// every image format plugin there is (SVG with Qt SVG, JPEG with libjpeg),
// a noticeable part of the editor's start, for icons most sessions never
// show. Everything else is the base style's.
#pragma once

#include <QProxyStyle>

namespace util {

class DeferredIconStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // The style the application would use otherwise (its -style argument and
  // QT_STYLE_OVERRIDE included) when baseKey is empty.
  explicit DeferredIconStyle(const QString& baseKey = {});
  // Over base, which the style then owns.
  explicit DeferredIconStyle(QStyle* base);

  QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

}  // namespace util
