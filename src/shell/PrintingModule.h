// The printing module, qvlprinting: the editor's only user of Qt Print
// Support (printer set-up, print dialog, print preview, PDF printer), a
// library of its own beside the programs that the editor loads the first
// time something is printed, so that no start of the editor loads Qt Print
// Support. The editor keeps the painting: it hands over what to paint, and
// the module paints it on the printer, the preview's pages or the PDF file.
//
// Both sides include this header; the module exports the functions below
// with C linkage under the names given, and the editor looks them up by
// those names. Every printer the module makes is set up for the player grid:
// high resolution, landscape, document name "Players".
//
// No C++ exception crosses between the two: each function catches what is
// raised inside it, the painting included, and hands back its message in
// *error with false; the editor raises it again on its side.
#pragma once

#include <QString>
#include <functional>

class QPagedPaintDevice;
class QWidget;

namespace qvlgui {

// Paints pages fromPage to toPage (counted from 1, as the print dialog gives
// them; 0 and 0: every page) on device. May raise std::exception.
using PaintPages = std::function<void(QPagedPaintDevice& device, int fromPage, int toPage)>;

// The choice in the print preview of what happens to grids wider than the
// page, a qvlgui::WideColumns value (grid/GridPrinter.h).
using SetWideColumns = std::function<void(int wideColumns)>;

}  // namespace qvlgui

extern "C" {

// "QvlPrint": asks for the printer in the print dialog (with a page range),
// then paints the chosen pages on it. True also when the user cancels.
using QvlPrintFunction = bool (*)(QWidget* parent, const qvlgui::PaintPages& paint, QString* error);

// "QvlPrintPreview": shows the pages in the print preview, modal, with a
// choice of wideColumns in its tool bar (object name "WideColumnsBox"); a
// change calls setWide with the new choice before the pages are painted
// again. Printing from the preview paints on the printer chosen there.
using QvlPrintPreviewFunction = bool (*)(QWidget* parent, const qvlgui::PaintPages& paint, int wideColumns,
                                         const qvlgui::SetWideColumns& setWide, QString* error);

// "QvlPrintPdf": paints every page into the PDF file fileName, which it
// creates or replaces.
using QvlPrintPdfFunction = bool (*)(const QString& fileName, const qvlgui::PaintPages& paint, QString* error);
}
