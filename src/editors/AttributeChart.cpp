/*
 * Draws box plots and histograms, one or more panels stacked, onto any QPainter, and finds the box
 * or bin that lies under a point. PlaceFigure works out all geometry from the area, the figure and
 * a pixel-sized font. PaintChart draws from that layout, and ChartBoxAt and ChartTextAt run their
 * hit tests on the same layout, so a hit always matches what was drawn. AttributeChart keeps one
 * ChartFigure and repaints whenever SetFigure replaces it. It shows tooltips built by ChartTextAt
 * and emits boxClicked with a box's Key when the left button is released over a box that has
 * values; ChartImage renders the same picture into an image.
 */
#include "editors/AttributeChart.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace qvlgui {

namespace {

// Fonts in pixels: a point size would grow or shrink with the resolution of
// the device (an SVG's differs from the screen's), and the picture must be
// the same on all of them.
QFont PixelFont(const QFont& font) {
  // A font already sized in pixels is returned unchanged; otherwise the pixel size the font
  // resolves to is fixed, at least 1 so that a tiny point size cannot give 0.
  if (font.pixelSize() > 0) return font;
  QFont pixel = font;
  pixel.setPixelSize(std::max(1, QFontInfo(font).pixelSize()));
  return pixel;
}

QFont TitleFont(const QFont& font) {
  QFont title = font;
  title.setBold(true);
  // The title is 20% larger, rounded, but always at least one pixel larger: 10 px gives 12, while
  // 2 px gives 3 because lround(2.4) is only 2.
  title.setPixelSize(std::max(font.pixelSize() + 1, static_cast<int>(std::lround(font.pixelSize() * 1.2))));
  return title;
}

struct Colours {
  // Back fills the area, Ink draws text and axes, Grid the grid lines, Fill and Edge the bars and
  // boxes, and the Muted pair replaces Fill and Edge (or Ink, for box outlines) for muted series
  // and boxes.
  QColor Back, Ink, Grid, Fill, Edge, MutedFill, MutedEdge;
};

QColor WithAlpha(QColor colour, int alpha) {
  colour.setAlpha(alpha);
  return colour;
}

// Text and Highlight are the pair a palette keeps readable on Base, in
// light and dark schemes alike; the rest are shades of them.
Colours ColoursOf(const QPalette& palette) {
  const QColor ink = palette.color(QPalette::Active, QPalette::Text);
  const QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
  return {palette.color(QPalette::Active, QPalette::Base), ink, WithAlpha(ink, 40), WithAlpha(accent, 150), accent,
          WithAlpha(ink, 60), WithAlpha(ink, 160)};
}

// The smallest step of 1, 2 or 5 times a power of ten that puts no more
// ticks on length than minSpacing allows.
double NiceStep(double range, double length, double minSpacing) {
  // The number of ticks that fit is at least 1, and a spacing below 1 counts as 1. For example,
  // range 37, length 200 and spacing 30 give 6 ticks; 37/1, 37/2 and 37/5 are all above 6, but
  // 37/10 is not, so the step is 10. Because magnitude starts at 1, the step is never below 1.
  const double ticks = std::max(1.0, std::floor(length / std::max(1.0, minSpacing)));
  for (double magnitude = 1;; magnitude *= 10)
    for (const double m : {1.0, 2.0, 5.0})
      if (range / (m * magnitude) <= ticks) return m * magnitude;
}

struct PanelPlace {
  QRectF Plot;
  QRectF Legend;  // empty without a legend
  // ValueStep is the tick step along the value axis, which is vertical for box plots and
  // horizontal for histograms.
  double ValueStep = 10;
  double CountTop = 1;  // histogram: the count at the top of the plot
  double CountStep = 1;
  double Span = 100;  // histogram: the value at the right end of the plot
};

struct FigurePlace {
  QRectF Title;
  QRectF Body;
  std::vector<PanelPlace> Panels;
};

// Returns 0 when there are no series or every count is 0.
int MaxCount(const ChartPanel& panel) {
  int most = 0;
  for (const ChartSeries& series : panel.Series)
    for (const int count : series.Counts) most = std::max(most, count);
  return most;
}

// Series may differ in length; the longest one sets the number of bins.
size_t BinCount(const ChartPanel& panel) {
  size_t bins = 0;
  for (const ChartSeries& series : panel.Series) bins = std::max(bins, series.Counts.size());
  return bins;
}

// A histogram needs a positive count and a box plot needs a box that summarises at least one
// value; otherwise only the empty text is shown.
bool HasValues(const ChartPanel& panel) {
  if (panel.Kind == ChartKind::Histogram) return MaxCount(panel) > 0;
  return std::any_of(panel.Boxes.begin(), panel.Boxes.end(), [](const ChartBox& box) { return box.Summary.Count > 0; });
}

bool HasValues(const ChartFigure& figure) {
  return std::any_of(figure.Panels.begin(), figure.Panels.end(), [](const ChartPanel& p) { return HasValues(p); });
}

// A legend is only worth its line when there are several series to tell apart.
bool HasLegend(const ChartPanel& panel) { return panel.Kind == ChartKind::Histogram && panel.Series.size() > 1; }

// Where everything goes. Painting and hit tests both ask here, so a click
// finds the box where it was drawn.
FigurePlace PlaceFigure(const QRectF& area, const ChartFigure& figure, const QFont& font) {
  const QFontMetricsF metrics(font);
  const double line = metrics.height();
  // The pad is half a line, rounded up. The margin is one pad at the sides and half a pad at the
  // top and bottom.
  const double pad = std::ceil(line / 2);
  const QRectF inner = area.adjusted(pad, pad / 2, -pad, -pad / 2);
  FigurePlace place;
  place.Title = QRectF(inner.left(), inner.top(), inner.width(), QFontMetricsF(TitleFont(font)).height());
  place.Body = QRectF(inner.left(), place.Title.bottom() + pad / 2, inner.width(),
                      std::max(0.0, inner.bottom() - place.Title.bottom() - pad / 2));
  const size_t panels = figure.Panels.size();
  if (panels == 0) return place;
  const double gap = line;
  // The body is split into equal heights with one line of gap between panels: a 500 px body, 20 px
  // lines and 3 panels give (500 - 40) / 3, about 153 px each.
  const double each = std::max(0.0, (place.Body.height() - gap * static_cast<double>(panels - 1)) / static_cast<double>(panels));
  for (size_t i = 0; i < panels; ++i) {
    const ChartPanel& panel = figure.Panels[i];
    const QRectF box(place.Body.left(), place.Body.top() + static_cast<double>(i) * (each + gap), place.Body.width(),
                     each);
    PanelPlace p;
    // The top margin makes room for the legend line when there is one, and otherwise for half of
    // the top tick label.
    const double top = HasLegend(panel) ? line + pad / 2 : line / 2;
    const double bottom = pad / 2 + line + line;  // tick, labels, caption
    const double height = std::max(1.0, box.height() - top - bottom);
    // The left margin must fit the widest vertical label: the figure's MaxValue for box plots, and
    // the rounded-up top count for histograms.
    QString widest = QString::number(figure.MaxValue);
    if (panel.Kind == ChartKind::Histogram) {
      const int most = std::max(1, MaxCount(panel));
      p.CountStep = NiceStep(most, height, line * 1.5);
      // The top of the count scale is the largest count rounded up to a whole step, so the top
      // tick lands on the plot's edge: most 37 with step 10 gives 40.
      p.CountTop = std::ceil(most / p.CountStep) * p.CountStep;
      widest = QString::number(static_cast<long long>(p.CountTop));
    } else {
      p.ValueStep = NiceStep(figure.MaxValue, height, line * 1.5);
    }
    // From left to right: the rotated caption line, half a pad, the widest label and one pad for
    // the tick.
    const double left = line + pad / 2 + metrics.horizontalAdvance(widest) + pad;
    double right = pad;
    if (panel.Kind == ChartKind::Histogram) {
      // The span is the number of bins times the bin width, each at least 1: 12 bins of width 5
      // give 60.
      p.Span = static_cast<double>(std::max<size_t>(1, BinCount(panel)) * static_cast<size_t>(std::max(1, panel.BinWidth)));
      // The label of the last tick is centred on the plot's right edge.
      right = std::max(pad, metrics.horizontalAdvance(QString::number(static_cast<long long>(p.Span))) / 2 + 1);
    }
    p.Plot = QRectF(box.left() + left, box.top() + top, std::max(1.0, box.width() - left - right), height);
    if (HasLegend(panel)) p.Legend = QRectF(p.Plot.left(), box.top(), p.Plot.width(), line);
    // The histogram's value step can only be chosen once the plot width is known, with room for a
    // four-digit label plus a pad per tick.
    if (panel.Kind == ChartKind::Histogram)
      p.ValueStep = NiceStep(p.Span, p.Plot.width(), metrics.horizontalAdvance(QStringLiteral("0000")) + pad);
    place.Panels.push_back(p);
  }
  return place;
}

double ValueY(const QRectF& plot, double value, int maxValue) {
  // Values are clamped to 0..maxValue, and a maxValue below 1 counts as 1, so the division never
  // divides by zero.
  const double clamped = std::clamp(value, 0.0, static_cast<double>(std::max(1, maxValue)));
  return plot.bottom() - clamped / std::max(1, maxValue) * plot.height();
}

void DrawLeftCaption(QPainter& painter, const QRectF& plot, double left, const QString& caption) {
  painter.save();
  // The text is rotated about a point at the given x, level with the plot's middle, so it reads
  // bottom to top and is elided to the plot's height.
  painter.translate(left, plot.center().y());
  painter.rotate(-90);
  const double line = painter.fontMetrics().height();
  painter.drawText(QRectF(-plot.height() / 2, 0, plot.height(), line), Qt::AlignCenter,
                   painter.fontMetrics().elidedText(caption, Qt::ElideRight, static_cast<int>(plot.height())));
  painter.restore();
}

// Horizontal grid lines with their labels at the left, from 0 up to top.
void DrawVerticalScale(QPainter& painter, const QRectF& plot, double top, double step, const Colours& colours) {
  const QFontMetricsF metrics(painter.font());
  const double pad = std::ceil(metrics.height() / 2);
  // The 1e-9 tolerance keeps the top tick when repeated additions of step fall a hair short of
  // top.
  for (double tick = 0; tick <= top + 1e-9; tick += step) {
    const double y = plot.bottom() - tick / top * plot.height();
    painter.setPen(colours.Grid);
    // No grid line is drawn at 0, because the axis is drawn there.
    if (tick > 0) painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(colours.Ink);
    painter.drawLine(QPointF(plot.left() - pad / 2, y), QPointF(plot.left(), y));
    // The label is right-aligned in a 200 px box that ends one pad left of the plot.
    const QRectF label(plot.left() - pad - 200, y - metrics.height() / 2, 200, metrics.height());
    painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(static_cast<long long>(std::lround(tick))));
  }
}

void DrawAxes(QPainter& painter, const QRectF& plot, const Colours& colours) {
  painter.setPen(colours.Ink);
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());
}

void DrawBoxPlot(QPainter& painter, const ChartPanel& panel, const PanelPlace& place, int maxValue,
                 const Colours& colours, double panelLeft) {
  const QRectF& plot = place.Plot;
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height();
  const double pad = std::ceil(line / 2);
  DrawVerticalScale(painter, plot, maxValue, place.ValueStep, colours);
  // Counting at least one slot keeps the width division finite when there are no boxes.
  const size_t count = std::max<size_t>(1, panel.Boxes.size());
  const double slot = plot.width() / static_cast<double>(count);
  // A box takes 60% of its slot, is capped at 2.5 lines and is never narrower than 3 px.
  const double width = std::max(3.0, std::min(slot * 0.6, line * 2.5));
  for (size_t i = 0; i < panel.Boxes.size(); ++i) {
    const ChartBox& box = panel.Boxes[i];
    const double x = plot.left() + slot * (static_cast<double>(i) + 0.5);
    painter.setPen(colours.Ink);
    painter.drawText(QRectF(x - slot / 2, plot.bottom() + pad / 2, slot, line), Qt::AlignCenter,
                     metrics.elidedText(box.Label, Qt::ElideRight, slot));
    // An empty box still gets its label under the plot, so the categories stay in place, but it
    // gets no box.
    if (box.Summary.Count == 0) continue;
    const qvl::ValueSummary& s = box.Summary;
    const QColor edge = box.Muted ? colours.MutedEdge : colours.Ink;
    const double yMin = ValueY(plot, s.Min, maxValue), yMax = ValueY(plot, s.Max, maxValue);
    const double yQ1 = ValueY(plot, s.Q1, maxValue), yQ3 = ValueY(plot, s.Q3, maxValue);
    const double yMedian = ValueY(plot, s.Median, maxValue);
    painter.setPen(QPen(edge, 1));
    painter.drawLine(QPointF(x, yMax), QPointF(x, yQ3));
    painter.drawLine(QPointF(x, yQ1), QPointF(x, yMin));
    painter.drawLine(QPointF(x - width / 4, yMax), QPointF(x + width / 4, yMax));
    painter.drawLine(QPointF(x - width / 4, yMin), QPointF(x + width / 4, yMin));
    painter.setBrush(box.Muted ? colours.MutedFill : colours.Fill);
    // A box at least 1 px high still shows when Q1 equals Q3.
    painter.drawRect(QRectF(x - width / 2, yQ3, width, std::max(1.0, yQ1 - yQ3)));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(edge, 2));
    painter.drawLine(QPointF(x - width / 2, yMedian), QPointF(x + width / 2, yMedian));
  }
  // The axes are drawn after the boxes, so they stay on top of anything drawn at the plot's edges.
  DrawAxes(painter, plot, colours);
  painter.setPen(colours.Ink);
  painter.drawText(QRectF(plot.left(), plot.bottom() + pad / 2 + line, plot.width(), line), Qt::AlignCenter,
                   metrics.elidedText(panel.CategoryCaption, Qt::ElideRight, plot.width()));
  // The caption goes at the body's left edge, the same x for every panel.
  DrawLeftCaption(painter, plot, panelLeft, panel.ValueCaption);
}

void DrawLegend(QPainter& painter, const ChartPanel& panel, const QRectF& legend, const Colours& colours) {
  const QFontMetricsF metrics(painter.font());
  const double swatch = std::ceil(metrics.height() * 0.7);
  const double gap = std::ceil(metrics.height() / 2);
  // Entries are laid out leftward from the right edge, walking the series in reverse, so the
  // right-aligned legend still reads in series order.
  double x = legend.right();
  for (auto it = panel.Series.rbegin(); it != panel.Series.rend(); ++it) {
    const double text = metrics.horizontalAdvance(it->Label);
    x -= text;
    painter.setPen(colours.Ink);
    painter.drawText(QRectF(x, legend.top(), text + 1, legend.height()), Qt::AlignLeft | Qt::AlignVCenter, it->Label);
    x -= swatch + gap / 2;
    painter.setPen(it->Muted ? colours.MutedEdge : colours.Edge);
    painter.setBrush(it->Muted ? colours.MutedFill : colours.Fill);
    painter.drawRect(QRectF(x, legend.center().y() - swatch / 2, swatch, swatch));
    painter.setBrush(Qt::NoBrush);
    x -= gap * 2;
  }
}

void DrawHistogram(QPainter& painter, const ChartPanel& panel, const PanelPlace& place, const Colours& colours,
                   double panelLeft) {
  const QRectF& plot = place.Plot;
  const QFontMetricsF metrics(painter.font());
  const double line = metrics.height();
  const double pad = std::ceil(line / 2);
  DrawVerticalScale(painter, plot, place.CountTop, place.CountStep, colours);
  const double binWidth = std::max(1, panel.BinWidth);
  // This is pixels per value unit; the bins and ticks are both placed by it.
  const double perValue = plot.width() / place.Span;
  const bool several = panel.Series.size() > 1;
  for (const ChartSeries& series : panel.Series) {
    QColor fill = series.Muted ? colours.MutedFill : colours.Fill;
    // A single unmuted series gets a denser fill than the Fill shade; with several series, the
    // lighter fills let overlapping bars show through one another.
    if (!several && !series.Muted) fill.setAlpha(200);
    painter.setPen(QPen(series.Muted ? colours.MutedEdge : colours.Edge, 1));
    painter.setBrush(fill);
    for (size_t bin = 0; bin < series.Counts.size(); ++bin) {
      // Bins with a count of zero or less draw nothing, not even an outline.
      if (series.Counts[bin] <= 0) continue;
      const double left = plot.left() + static_cast<double>(bin) * binWidth * perValue;
      // Heights are scaled to CountTop, not to the largest count, so bars agree with the scale's
      // labels.
      const double height = series.Counts[bin] / place.CountTop * plot.height();
      painter.drawRect(QRectF(left, plot.bottom() - height, binWidth * perValue, height));
    }
    painter.setBrush(Qt::NoBrush);
  }
  // Value ticks along the bottom.
  painter.setPen(colours.Ink);
  // The same 1e-9 tolerance keeps the tick at Span itself.
  for (double tick = 0; tick <= place.Span + 1e-9; tick += place.ValueStep) {
    const double x = plot.left() + tick * perValue;
    painter.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + pad / 2));
    const double width = metrics.horizontalAdvance(QStringLiteral("0000"));
    painter.drawText(QRectF(x - width / 2, plot.bottom() + pad / 2, width, line), Qt::AlignCenter,
                     QString::number(static_cast<long long>(std::lround(tick))));
  }
  DrawAxes(painter, plot, colours);
  painter.drawText(QRectF(plot.left(), plot.bottom() + pad / 2 + line, plot.width(), line), Qt::AlignCenter,
                   metrics.elidedText(panel.ValueCaption, Qt::ElideRight, plot.width()));
  DrawLeftCaption(painter, plot, panelLeft, panel.CountCaption);
  if (!place.Legend.isEmpty()) DrawLegend(painter, panel, place.Legend, colours);
}

// What lies under point: the panel and the box or bin, or panel -1.
struct Hit {
  // A Panel of -1 means nothing was hit, and Index is then meaningless.
  int Panel = -1;
  int Index = -1;
};

Hit HitAt(const FigurePlace& place, const ChartFigure& figure, const QFont& font, const QPointF& point) {
  const double line = QFontMetricsF(font).height();
  for (size_t i = 0; i < place.Panels.size() && i < figure.Panels.size(); ++i) {
    const QRectF& plot = place.Panels[i].Plot;
    const ChartPanel& panel = figure.Panels[i];
    // The right edge is excluded, so a point there is not counted as one past the last box or bin.
    if (point.x() < plot.left() || point.x() >= plot.right()) continue;
    if (panel.Kind == ChartKind::BoxPlot) {
      // The box's column with its label below the plot.
      if (point.y() < plot.top() || point.y() > plot.bottom() + line * 1.5 || panel.Boxes.empty()) continue;
      const double slot = plot.width() / static_cast<double>(panel.Boxes.size());
      // The clamp guards against the index reaching Boxes.size() through rounding at the right
      // edge.
      const int index = std::clamp(static_cast<int>((point.x() - plot.left()) / slot), 0,
                                   static_cast<int>(panel.Boxes.size()) - 1);
      return {static_cast<int>(i), index};
    }
    if (point.y() < plot.top() || point.y() > plot.bottom()) continue;
    // x is mapped to a value and then to a bin: with a 600 px plot, a span of 60 and x 250 px in,
    // the value is 25 and a bin width of 5 gives bin 5.
    const double value = (point.x() - plot.left()) / plot.width() * place.Panels[i].Span;
    const int bin = static_cast<int>(value / std::max(1, panel.BinWidth));
    // A bin beyond the longest series counts as no hit.
    if (bin >= 0 && static_cast<size_t>(bin) < BinCount(panel)) return {static_cast<int>(i), bin};
  }
  return {};
}

}  // namespace

QString ChartNumber(double value) {
  // Values within 1e-9 of a whole number print as integers; others print with two decimals and
  // trailing zeros removed, so 3.14159 gives "3.14" and 0.5 gives "0.5".
  if (std::fabs(value - std::round(value)) < 1e-9) return QString::number(static_cast<long long>(std::llround(value)));
  QString text = QString::number(value, 'f', 2);
  while (text.endsWith(QLatin1Char('0'))) text.chop(1);
  return text;
}

void PaintChart(QPainter& painter, const QRectF& area, const ChartFigure& figure, const QPalette& palette,
                const QFont& font) {
  const QFont pixelFont = PixelFont(font);
  const Colours colours = ColoursOf(palette);
  const FigurePlace place = PlaceFigure(area, figure, pixelFont);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  // The whole area is filled because the widget is marked opaque and relies on this paint to cover
  // every pixel.
  painter.fillRect(area, colours.Back);
  painter.setFont(TitleFont(pixelFont));
  painter.setPen(colours.Ink);
  painter.drawText(place.Title, Qt::AlignCenter,
                   painter.fontMetrics().elidedText(figure.Title, Qt::ElideRight, static_cast<int>(place.Title.width())));
  painter.setFont(pixelFont);
  // With no values anywhere, only the title and the figure's EmptyText are drawn.
  if (!HasValues(figure)) {
    painter.drawText(place.Body, Qt::AlignCenter | Qt::TextWordWrap, figure.EmptyText);
    painter.restore();
    return;
  }
  for (size_t i = 0; i < place.Panels.size(); ++i) {
    const ChartPanel& panel = figure.Panels[i];
    if (panel.Kind == ChartKind::BoxPlot)
      DrawBoxPlot(painter, panel, place.Panels[i], figure.MaxValue, colours, place.Body.left());
    else
      DrawHistogram(painter, panel, place.Panels[i], colours, place.Body.left());
  }
  painter.restore();
}

QImage ChartImage(const ChartFigure& figure, const QSize& size, qreal ratio, const QPalette& palette,
                  const QFont& font) {
  // The image holds size times ratio device pixels; setting the ratio lets PaintChart work in
  // logical units.
  QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  QPainter painter(&image);
  PaintChart(painter, QRectF(QPointF(0, 0), QSizeF(size)), figure, palette, font);
  return image;
}

int ChartBoxAt(const QRectF& area, const ChartFigure& figure, const QFont& font, const QPointF& point) {
  // Without values nothing is drawn, so nothing can be hit.
  if (!HasValues(figure)) return -1;
  const QFont pixelFont = PixelFont(font);
  const Hit hit = HitAt(PlaceFigure(area, figure, pixelFont), figure, pixelFont, point);
  // Only box-plot boxes carry keys; histogram bins and empty space give -1.
  if (hit.Panel < 0 || figure.Panels[static_cast<size_t>(hit.Panel)].Kind != ChartKind::BoxPlot) return -1;
  const ChartBox& box = figure.Panels[static_cast<size_t>(hit.Panel)].Boxes[static_cast<size_t>(hit.Index)];
  // An empty box is drawn without a box, so it gives -1 as well.
  return box.Summary.Count > 0 ? box.Key : -1;
}

QString ChartTextAt(const QRectF& area, const ChartFigure& figure, const QFont& font, const QPointF& point) {
  if (!HasValues(figure)) return {};
  const QFont pixelFont = PixelFont(font);
  const Hit hit = HitAt(PlaceFigure(area, figure, pixelFont), figure, pixelFont, point);
  if (hit.Panel < 0) return {};
  const ChartPanel& panel = figure.Panels[static_cast<size_t>(hit.Panel)];
  if (panel.Kind == ChartKind::BoxPlot) {
    const ChartBox& box = panel.Boxes[static_cast<size_t>(hit.Index)];
    const qvl::ValueSummary& s = box.Summary;
    if (s.Count == 0) return {};
    // For example, "Forwards: 12 players" on the first line, then the five-number summary, then
    // the mean to one decimal.
    return QStringLiteral("%1: %2 %3\nMinimum %4, first quartile %5, median %6, third quartile %7, maximum %8\nMean %9")
        .arg(box.Label)
        .arg(s.Count)
        .arg(s.Count == 1 ? QStringLiteral("player") : QStringLiteral("players"))
        .arg(ChartNumber(s.Min), ChartNumber(s.Q1), ChartNumber(s.Median), ChartNumber(s.Q3), ChartNumber(s.Max))
        .arg(QString::number(s.Mean, 'f', 1));
  }
  // For example, bin 5 of width 5 reads "25-29: " followed by each series' label and count.
  const int low = hit.Index * std::max(1, panel.BinWidth);
  QStringList counts;
  for (const ChartSeries& series : panel.Series) {
    // A series shorter than the others counts 0 in bins it lacks.
    const int count = static_cast<size_t>(hit.Index) < series.Counts.size() ? series.Counts[static_cast<size_t>(hit.Index)] : 0;
    counts.append(series.Label + QLatin1Char(' ') + QString::number(count));
  }
  return QStringLiteral("%1-%2: %3").arg(low).arg(low + std::max(1, panel.BinWidth) - 1).arg(counts.join(QStringLiteral(", ")));
}

AttributeChart::AttributeChart(QWidget* parent) : QWidget(parent) {
  // Mouse tracking delivers moves without a button pressed, so the cursor can change on hover.
  setMouseTracking(true);
  // Declared opaque because PaintChart fills the whole rect.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void AttributeChart::SetFigure(ChartFigure figure) {
  FFigure = std::move(figure);
  // updateGeometry asks the layout to consult the size hints again, and update schedules a repaint
  // with the new figure.
  updateGeometry();
  update();
}

// The image uses the widget's current size, pixel ratio, palette and font, so it matches what is
// on screen.
QImage AttributeChart::ToImage() const { return ChartImage(FFigure, size(), devicePixelRatioF(), palette(), font()); }

int AttributeChart::BoxAt(const QPoint& point) const { return ChartBoxAt(QRectF(rect()), FFigure, font(), point); }

// In lines of text, so that the chart grows with the font and the scale.
QSize AttributeChart::sizeHint() const {
  const int line = fontMetrics().height();
  // 44 by 32 lines of text, for example 880 by 640 px with 20 px lines.
  return {line * 44, line * 32};
}

QSize AttributeChart::minimumSizeHint() const {
  const int line = fontMetrics().height();
  return {line * 10, line * 10};
}

bool AttributeChart::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const QString text = ChartTextAt(QRectF(rect()), FFigure, font(), help->pos());
    if (text.isEmpty()) {
      QToolTip::hideText();
      // Ignoring the event and returning true hides any tooltip without passing the event on to
      // QWidget.
      event->ignore();
    } else {
      QToolTip::showText(help->globalPos(), text, this);
    }
    return true;
  }
  return QWidget::event(event);
}

void AttributeChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintChart(painter, QRectF(rect()), FFigure, palette(), font());
}

void AttributeChart::mouseMoveEvent(QMouseEvent* event) {
  // A hand over a box that answers a click.
  static const QMetaMethod clicked = QMetaMethod::fromSignal(&AttributeChart::boxClicked);
  // The hand only appears when something is connected to boxClicked, since otherwise a click does
  // nothing.
  const bool clickable = isSignalConnected(clicked) && BoxAt(event->position().toPoint()) >= 0;
  if (clickable)
    setCursor(Qt::PointingHandCursor);
  else
    unsetCursor();
  QWidget::mouseMoveEvent(event);
}

void AttributeChart::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const int key = BoxAt(event->position().toPoint());
    // A click on a box is consumed; any other release goes on to QWidget.
    if (key >= 0) {
      emit boxClicked(key);
      return;
    }
  }
  QWidget::mouseReleaseEvent(event);
}

}  // namespace qvlgui
