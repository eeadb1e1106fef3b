// The charts of attribute values: box plots (minimum, quartiles, median,
// maximum per category) and histograms (counts per bin of values, one
// series or two drawn over each other). One paint function draws them on
// any QPaintDevice, so the screen, a PNG (QImage) and an SVG show the same
// picture; the widget shows it and reports clicks on a box. The numbers
// come from the data core (data/AttributeStatistics.h); the chart only
// draws them. Colours come from the palette (light or dark alike) and every
// size from the font's metrics, so the charts scale with the font and the
// screen.
#pragma once

#include <QImage>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <vector>

#include "data/AttributeStatistics.h"

class QPainter;

namespace qvlgui {

// One box of a box plot: a category (a position, "Before", "After") and
// the summary of its values.
struct ChartBox {
  QString Label;
  qvl::ValueSummary Summary;
  int Key = -1;        // what a click on the box reports (a position code)
  bool Muted = false;  // drawn in the muted colours of a state before a change
};

// One series of a histogram: its count per bin.
struct ChartSeries {
  QString Label;
  std::vector<int> Counts;
  bool Muted = false;
};

enum class ChartKind { BoxPlot, Histogram };

struct ChartPanel {
  ChartKind Kind = ChartKind::BoxPlot;
  QString CategoryCaption;          // box plot: the axis of the categories
  QString ValueCaption;             // the axis of the attribute values
  QString CountCaption;             // histogram: the axis of the counts
  std::vector<ChartBox> Boxes;      // box plot, left to right
  std::vector<ChartSeries> Series;  // histogram, each drawn over the one before
  int BinWidth = 5;                 // histogram: bin i holds [i * BinWidth, (i + 1) * BinWidth)
};

// What a chart shows: a title (the attribute's name) above its panels,
// which share the height. Value axes run from 0 to MaxValue.
struct ChartFigure {
  QString Title;
  int MaxValue = 99;
  std::vector<ChartPanel> Panels;
  QString EmptyText;  // shown under the title when no panel has a value
};

// Paints figure into area: the palette's Base behind it, its Text for
// texts and axes, its Highlight for the values.
void PaintChart(QPainter& painter, const QRectF& area, const ChartFigure& figure, const QPalette& palette,
                const QFont& font);

// The figure as an image of size (logical pixels) at pixel ratio ratio.
QImage ChartImage(const ChartFigure& figure, const QSize& size, qreal ratio, const QPalette& palette,
                  const QFont& font);

// The Key of the box whose column holds point (the column over the box's
// label, the full height of the plot), or -1.
int ChartBoxAt(const QRectF& area, const ChartFigure& figure, const QFont& font, const QPointF& point);

// The figure's texts of what lies under point: a box's five numbers and
// mean, or a bin's counts; empty elsewhere.
QString ChartTextAt(const QRectF& area, const ChartFigure& figure, const QFont& font, const QPointF& point);

// How a chart writes a value: whole numbers without decimals, others with
// up to two.
QString ChartNumber(double value);

class AttributeChart : public QWidget {
  Q_OBJECT

 public:
  explicit AttributeChart(QWidget* parent = nullptr);

  void SetFigure(ChartFigure figure);
  const ChartFigure& Figure() const { return FFigure; }
  // The chart at the widget's size and the screen's pixel ratio, as shown.
  QImage ToImage() const;
  // ChartBoxAt for a point of the widget.
  int BoxAt(const QPoint& point) const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 signals:
  // A click on a box (see ChartBoxAt); key is the box's Key.
  void boxClicked(int key);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  ChartFigure FFigure;
};

}  // namespace qvlgui
