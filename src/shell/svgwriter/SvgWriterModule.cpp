// The SVG writer of the attribute charts, a library of its own that the
// editor loads the first time a chart is saved as SVG: Qt SVG is needed for
// nothing else, and linking it into the editor would load it at every start.
// The editor paints the chart through the function it hands over, so the
// same drawing code serves the screen, PNG and SVG.
#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <functional>

// C linkage for a name the editor can look up; the result goes through a
// pointer because a C function may not return a C++ class on every compiler.
extern "C" Q_DECL_EXPORT void QvlSvgOf(const QSize& size, const QString& title,
                                       const std::function<void(QPainter&)>& paint, QByteArray* svg) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle(title);
  {
    QPainter painter(&generator);
    paint(painter);
  }
  *svg = buffer.data();
}
