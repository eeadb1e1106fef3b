// The grid on paper: the pages of a GridContent, painted on any paged
// device (a printer, the print preview's pages, a PDF file). The printers
// and their dialogs are the editor's own, in a module loaded on the first
// print, so that the grid needs Qt Gui alone.
//
// Printing goes in two steps. LayOutPrint decides which lines and columns
// go on which page and how far the grid shrinks, from widths and heights
// alone; GridPrinter then paints those pages. Every page repeats the caption
// rows (band captions, when the table has bands, and column captions) and
// ends with a footer: the file name, the date and "Page n of m".
#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>
#include <vector>

#include "grid/GridContent.h"

class QPagedPaintDevice;
class QPainter;

namespace qvlgui {

// What happens to columns wider together than the page.
enum WideColumns {
  wcScaleToFit = 0,  // the grid shrinks until every column fits the page width
  wcContinue = 1,    // the columns that do not fit continue on the pages after
};

struct PrintMetrics {
  double PageWidth = 0;   // the grid's area on the page, in the unit of the column widths
  double PageHeight = 0;
  double LineHeight = 0;  // a row, a group caption, a caption row
  int CaptionRows = 1;    // caption rows on top of every page
};

struct PrintPage {
  int FirstLine = 0;         // the first of the lines on the page
  int LineCount = 0;
  std::vector<int> Columns;  // the table's columns on the page, left to right
};

struct PrintLayout {
  double Scale = 1;  // the grid drawn at this size (1: as wide as on screen)
  std::vector<PrintPage> Pages;
};

// The pages for lineCount lines under columns as wide as columnWidths.
// wcScaleToFit puts every column on each page, scaled down (never up) to
// the page width. wcContinue keeps the size and puts as many columns on a
// page as fit (a column wider than the page gets a page of its own, cut
// off); the pages of the same lines follow each other left to right, and
// the first repeatedColumns columns (the grid's fixed "Players" band) start
// every such page unless they take more than half its width. There is
// always a page, with no lines when lineCount is 0.
PrintLayout LayOutPrint(const std::vector<double>& columnWidths, int repeatedColumns, int lineCount,
                        const PrintMetrics& metrics, WideColumns wide);

class GridPrinter {
 public:
  // fileName is named in the footer; printed gives its date. A page that
  // continues the columns of another starts with content's fixed columns.
  GridPrinter(GridContent content, QString fileName, QDateTime printed = QDateTime::currentDateTime());

  void SetWideColumns(WideColumns wide) { FWide = wide; }
  WideColumns Wide() const { return FWide; }

  // The pages for device's page size.
  PrintLayout Layout(const QPagedPaintDevice& device) const;
  // Prints pages fromPage to toPage on device, counted from 1 as the print
  // dialog gives them (0 and 0: every page); a range beyond the last page
  // is cut back to it. Raises std::runtime_error when the device cannot
  // start.
  void Print(QPagedPaintDevice& device, int fromPage = 0, int toPage = 0) const;

 private:
  struct Units;
  Units UnitsFor(const QPagedPaintDevice& device) const;
  void PaintPage(QPainter& painter, const Units& units, const PrintLayout& layout, int page) const;

  GridContent FContent;
  QString FFileName;
  QDateTime FPrinted;
  WideColumns FWide = wcScaleToFit;
  QFont FFont;
  QFont FBoldFont;
};

}  // namespace qvlgui
