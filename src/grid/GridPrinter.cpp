/*
 * Prints a GridContent across paged devices. LayOutPrint splits the columns into page-wide slices,
 * or one slice scaled down, and the lines into page-high runs. GridPrinter then paints each
 * planned page with band captions, column captions, group rows, cells and a footer. UnitsFor turns
 * the device's paint rectangle into 96-dpi units so the on-screen column widths are used as they
 * stand. Layout and Print both go through it, so the page plan and the painting agree.
 */
#include "grid/GridPrinter.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <utility>

namespace qvlgui {

namespace {

// Widths round up and down on their way through the scale; a column that
// fits to within this still fits.
constexpr double kSlack = 1e-6;

// The half-open range from..to-1; empty when to is not above from.
std::vector<int> Range(int from, int to) {
  std::vector<int> items;
  for (int i = from; i < to; ++i) items.push_back(i);
  return items;
}

}  // namespace

// The scale only ever shrinks. Under wcScaleToFit, or when everything fits, there is one slice of
// all columns. Otherwise the slices are built greedily, each starting with the repeated columns.
PrintLayout LayOutPrint(const std::vector<double>& columnWidths, int repeatedColumns, int lineCount,
                        const PrintMetrics& metrics, WideColumns wide) {
  PrintLayout layout;
  const int columnCount = static_cast<int>(columnWidths.size());
  const double total = std::accumulate(columnWidths.begin(), columnWidths.end(), 0.0);
  std::vector<std::vector<int>> slices;
  if (wide == wcScaleToFit || total <= metrics.PageWidth + kSlack) {
    // Example: columns 1200 wide on a 600-wide page give a scale of 0.5.
    if (total > metrics.PageWidth && metrics.PageWidth > 0) layout.Scale = metrics.PageWidth / total;
    slices.push_back(Range(0, columnCount));
  } else {
    // The repeated columns are dropped when they would take more than half the page. Each slice
    // takes at least one column, even one wider than the room left. Example: page 600, one
    // repeated column 100 wide, then columns of 200, 250 and 300. Room is 500, so the first slice
    // is 0, 1, 2 (450 used) and the second is 0, 3.
    int repeated = std::clamp(repeatedColumns, 0, columnCount);
    double fixed = std::accumulate(columnWidths.begin(), columnWidths.begin() + repeated, 0.0);
    if (fixed > metrics.PageWidth / 2) {
      repeated = 0;
      fixed = 0;
    }
    const double room = metrics.PageWidth - fixed;
    for (int next = repeated; next < columnCount;) {
      std::vector<int> slice = Range(0, repeated);
      double used = 0;
      do {
        used += columnWidths[static_cast<size_t>(next)];
        slice.push_back(next++);
      } while (next < columnCount && used + columnWidths[static_cast<size_t>(next)] <= room + kSlack);
      slices.push_back(std::move(slice));
    }
  }

  // The caption rows take their share of every page; at least one line
  // goes on a page however small it is.
  const double height = metrics.PageHeight / layout.Scale;
  // Page height is divided by the scale because shrunken drawing fits more lines: a height of 1000
  // at scale 0.5 is 2000 units, which with lines of 20 and 2 caption rows gives 98 lines. A zero
  // line height counts as one line per page.
  const double lines = metrics.LineHeight > 0 ? (height - metrics.CaptionRows * metrics.LineHeight) / metrics.LineHeight : 1;
  const int perPage = std::max(1, static_cast<int>(std::floor(lines + kSlack)));
  int first = 0;
  // Each run of lines is printed once per slice, so pages go across the slices first, then down.
  // No lines still gives one page per slice showing only the captions.
  do {
    const int count = std::min(perPage, lineCount - first);
    for (const std::vector<int>& slice : slices) layout.Pages.push_back({first, count, slice});
    first += perPage;
  } while (first < lineCount);
  return layout;
}

// Painting is done in units of a screen pixel at 96 dpi, the unit of the
// column widths, whatever the printer's resolution.
struct GridPrinter::Units {
  double DevicePerUnit = 1;  // printer pixels per unit
  double PageWidth = 0;
  double PageHeight = 0;
  // The room at each page's foot kept for the file name, date and page number.
  double FooterHeight = 0;
  PrintMetrics Metrics;
};

GridPrinter::GridPrinter(GridContent content, QString fileName, QDateTime printed)
    : FContent(std::move(content)),
      FFileName(std::move(fileName)),
      FPrinted(std::move(printed)) {
  // Pixel sizes, so the text keeps its size in the painter's units on any
  // printer resolution.
  FFont.setPixelSize(11);
  // Without shaping there are no ligatures, so that a PDF viewer finds
  // "Griffin" and copies it as typed instead of with an "ffi" sign.
  FFont.setStyleStrategy(QFont::PreferNoShaping);
  // The bold font copies the size and no-shaping strategy set above.
  FBoldFont = FFont;
  FBoldFont.setBold(true);
}

GridPrinter::Units GridPrinter::UnitsFor(const QPagedPaintDevice& device) const {
  Units units;
  // For a printer these are its resolution and its page rectangle in
  // device pixels, the margins taken off.
  const int resolution = device.logicalDpiX();
  // A 600-dpi printer, for instance, gives 6.25 device pixels per unit.
  units.DevicePerUnit = resolution / 96.0;
  const QRectF page = device.pageLayout().paintRectPixels(resolution);
  units.PageWidth = page.width() / units.DevicePerUnit;
  units.PageHeight = page.height() / units.DevicePerUnit;
  // A line is the bold font's height rounded up plus 4 units. The footer is one and a half lines,
  // taken off the grid's height, but the grid keeps at least one line. There is a band caption row
  // only when the table has bands.
  const double line = std::ceil(QFontMetricsF(FBoldFont).height()) + 4;
  units.FooterHeight = line * 1.5;
  units.Metrics.PageWidth = units.PageWidth;
  units.Metrics.PageHeight = std::max(line, units.PageHeight - units.FooterHeight);
  units.Metrics.LineHeight = line;
  units.Metrics.CaptionRows = FContent.Table.Bands.empty() ? 1 : 2;
  return units;
}

PrintLayout GridPrinter::Layout(const QPagedPaintDevice& device) const {
  std::vector<double> widths;
  // Negative widths count as zero.
  for (const qvl::ExportColumn& column : FContent.Table.Columns) widths.push_back(std::max(0, column.Width));
  return LayOutPrint(widths, FContent.FixedColumns, static_cast<int>(FContent.Lines.size()), UnitsFor(device).Metrics, FWide);
}

void GridPrinter::Print(QPagedPaintDevice& device, int fromPage, int toPage) const {
  const Units units = UnitsFor(device);
  const PrintLayout layout = Layout(device);
  const int pageCount = static_cast<int>(layout.Pages.size());
  // Page numbers are 1-based, and zero or less means no limit. The start is capped at the page
  // count and the end held between the start and the count: for 5 pages, asking for 7 to 9 prints
  // page 5.
  const int from = fromPage > 0 ? std::min(fromPage, pageCount) : 1;
  const int to = toPage > 0 ? std::clamp(toPage, from, pageCount) : pageCount;
  QPainter painter;
  // Throws std::runtime_error when painting cannot begin on the device.
  if (!painter.begin(&device)) throw std::runtime_error("The printer could not be started.");
  for (int page = from; page <= to; ++page) {
    // A new sheet is started before every page but the first.
    if (page > from) device.newPage();
    PaintPage(painter, units, layout, page - 1);
  }
  painter.end();
}

// The page index is 0-based into layout.Pages.
void GridPrinter::PaintPage(QPainter& painter, const Units& units, const PrintLayout& layout, int page) const {
  const qvl::ExportTable& table = FContent.Table;
  const PrintPage& sheet = layout.Pages[static_cast<size_t>(page)];
  const double line = units.Metrics.LineHeight;
  const QColor rule(0xb0, 0xb0, 0xb0);

  // Where each column of the page starts, and the band run each table
  // column belongs to.
  std::vector<double> left;
  // The left edge of each column of this sheet, and the sheet's total width.
  double width = 0;
  for (int column : sheet.Columns) {
    left.push_back(width);
    width += std::max(0, table.Columns[static_cast<size_t>(column)].Width);
  }
  std::vector<int> runOf;
  // Maps each table column to its band run by repeating the run index once for each of the band's
  // columns. The bands' column counts must cover every column that appears on the sheet.
  for (size_t run = 0; run < table.Bands.size(); ++run)
    runOf.insert(runOf.end(), static_cast<size_t>(table.Bands[run].ColumnCount), static_cast<int>(run));

  painter.save();
  // The grid, captions included, is drawn at the layout's scale; a pen width of 0 is a cosmetic
  // pen one device pixel wide.
  painter.scale(units.DevicePerUnit * layout.Scale, units.DevicePerUnit * layout.Scale);
  painter.setPen(QPen(rule, 0));
  // Pads 3 units on each side, elides what does not fit, and sets the black pen itself, because
  // box leaves the rule colour set.
  auto text = [&painter](const QRectF& cell, const QString& value, Qt::Alignment alignment) {
    const QRectF inner = cell.adjusted(3, 0, -3, 0);
    if (inner.width() <= 0) return;
    const QString shown = QFontMetricsF(painter.font()).elidedText(value, Qt::ElideRight, inner.width());
    painter.setPen(Qt::black);
    painter.drawText(inner, static_cast<int>(alignment | Qt::AlignVCenter), shown);
  };
  auto box = [&painter, &rule](const QRectF& cell, const QColor& fill) {
    painter.setPen(QPen(rule, 0));
    painter.setBrush(fill);
    painter.drawRect(cell);
  };

  double y = 0;
  painter.setFont(FBoldFont);
  if (!table.Bands.empty()) {
    // One caption over each run of neighbouring columns of one band.
    for (size_t i = 0; i < sheet.Columns.size();) {
      // A caption run breaks where the band changes or the columns stop being consecutive, as
      // after repeated columns. A band split across slices is therefore captioned on each page:
      // sheet columns 0, 7, 8 give two captions even when 0 shares a band with 7.
      const int run = runOf[static_cast<size_t>(sheet.Columns[i])];
      size_t end = i + 1;
      while (end < sheet.Columns.size() && runOf[static_cast<size_t>(sheet.Columns[end])] == run &&
             sheet.Columns[end] == sheet.Columns[end - 1] + 1)
        ++end;
      // The last run reaches the sheet's full width.
      const double right = end < sheet.Columns.size() ? left[end] : width;
      const QRectF cell(left[i], y, right - left[i], line);
      box(cell, QColor(0xd0, 0xd0, 0xd0));
      text(cell, QString::fromLatin1(table.Bands[static_cast<size_t>(run)].Caption), Qt::AlignHCenter);
      i = end;
    }
    y += line;
  }
  for (size_t i = 0; i < sheet.Columns.size(); ++i) {
    const qvl::ExportColumn& column = table.Columns[static_cast<size_t>(sheet.Columns[i])];
    const QRectF cell(left[i], y, std::max(0, column.Width), line);
    box(cell, QColor(0xe4, 0xe4, 0xe4));
    text(cell, QString::fromLatin1(column.Caption), Qt::AlignHCenter);
  }
  y += line;

  for (int n = sheet.FirstLine; n < sheet.FirstLine + sheet.LineCount; ++n, y += line) {
    const GridLine& entry = FContent.Lines[static_cast<size_t>(n)];
    if (entry.IsGroup()) {
      // Group rows span the whole sheet width on every slice and are indented 12 units per
      // grouping level.
      const QRectF cell(0, y, width, line);
      box(cell, QColor(0xf0, 0xf0, 0xf0));
      painter.setFont(FBoldFont);
      text(cell.adjusted(12.0 * entry.GroupLevel, 0, 0, 0), entry.Caption, Qt::AlignLeft);
      continue;
    }
    painter.setFont(FFont);
    const std::vector<qvl::ExportCell>& cells = table.Rows[static_cast<size_t>(entry.Row)];
    for (size_t i = 0; i < sheet.Columns.size(); ++i) {
      const auto column = static_cast<size_t>(sheet.Columns[i]);
      const QRectF cell(left[i], y, std::max(0, table.Columns[column].Width), line);
      box(cell, Qt::white);
      const qvl::ExportCell& value = cells[column];
      // A cell holds either a 64-bit number, right-aligned, or Latin-1 text, left-aligned.
      if (const auto* number = std::get_if<int64_t>(&value))
        text(cell, QString::number(*number), Qt::AlignRight);
      else
        text(cell, QString::fromLatin1(std::get<std::string>(value)), Qt::AlignLeft);
    }
  }
  painter.restore();

  // The footer keeps its size however small the grid is drawn.
  painter.save();
  // Scaled only to units, so the footer text keeps its size when the grid is shrunk.
  painter.scale(units.DevicePerUnit, units.DevicePerUnit);
  painter.setFont(FFont);
  // The footer sits at the bottom of the paint rectangle, in the room UnitsFor kept off the grid's
  // area.
  const double top = units.PageHeight - units.FooterHeight;
  painter.setPen(QPen(rule, 0));
  painter.drawLine(QPointF(0, top + 2), QPointF(units.PageWidth, top + 2));
  painter.setPen(Qt::black);
  const QRectF footer(0, top + 4, units.PageWidth, units.FooterHeight - 4);
  painter.drawText(footer, Qt::AlignLeft | Qt::AlignVCenter, FFileName);
  // Only the date is printed, in the locale's short format.
  painter.drawText(footer, Qt::AlignHCenter | Qt::AlignVCenter, QLocale().toString(FPrinted.date(), QLocale::ShortFormat));
  painter.drawText(footer, Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("Page %1 of %2").arg(page + 1).arg(layout.Pages.size()));
  painter.restore();
}

}  // namespace qvlgui
