// The printing module (shell/PrintingModule.h): everything of the editor
// that needs Qt Print Support, loaded on the first print, preview or PDF.
// The pages themselves are painted by the function the editor hands over,
// through QPagedPaintDevice, which is Qt Gui's.
#include <QAbstractPrintDialog>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <exception>
#include <type_traits>

#include "grid/GridPrinter.h"
#include "shell/PrintingModule.h"

namespace {

void SetUpPrinter(QPrinter& printer) {
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(QStringLiteral("Players"));
}

// Runs work and turns whatever it raises into the message for the editor:
// an exception must not unwind through the other library's frames.
template <typename Work>
bool Catching(QString* error, Work&& work) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    *error = QString::fromStdString(e.what());
  } catch (...) {
    *error = QStringLiteral("Printing failed for a reason that was not given.");
  }
  return false;
}

// The printer's page range, as the print dialog set it (0 and 0 for none).
void PaintRange(const qvlgui::PaintPages& paint, QPrinter& printer) { paint(printer, printer.fromPage(), printer.toPage()); }

}  // namespace

extern "C" Q_DECL_EXPORT bool QvlPrint(QWidget* parent, const qvlgui::PaintPages& paint, QString* error) {
  return Catching(error, [&] {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange);
    if (dialog.exec() != QDialog::Accepted) return;
    PaintRange(paint, printer);
  });
}

extern "C" Q_DECL_EXPORT bool QvlPrintPreview(QWidget* parent, const qvlgui::PaintPages& paint, int wideColumns,
                                              const qvlgui::SetWideColumns& setWide, QString* error) {
  return Catching(error, [&] {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    QPrintPreviewDialog dialog(&printer, parent);
    // The preview paints from inside Qt's event handling, which an
    // exception must not pass through: the first failure closes the
    // dialog and is raised once it has.
    std::exception_ptr failure;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
      if (failure) return;
      try {
        PaintRange(paint, *target);
      } catch (...) {
        failure = std::current_exception();
        // Queued: the first pages are painted while the dialog shows, before
        // its event loop runs, which a closing there would never end.
        QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
      }
    });
    auto* wide = new QComboBox(&dialog);
    wide->setObjectName(QStringLiteral("WideColumnsBox"));
    wide->addItem(QStringLiteral("Fit Columns to Page Width"), int(qvlgui::wcScaleToFit));
    wide->addItem(QStringLiteral("Continue Columns on Next Pages"), int(qvlgui::wcContinue));
    wide->setCurrentIndex(wide->findData(wideColumns));
    wide->setToolTip(QStringLiteral("What happens to columns that do not fit the page width"));
    if (auto* bar = dialog.findChild<QToolBar*>()) {
      bar->addSeparator();
      bar->addWidget(wide);
    }
    QObject::connect(wide, &QComboBox::currentIndexChanged, &dialog, [&, wide] {
      setWide(wide->currentData().toInt());
      if (auto* pages = dialog.findChild<QPrintPreviewWidget*>()) pages->updatePreview();
    });
    dialog.exec();
    if (failure) std::rethrow_exception(failure);
  });
}

extern "C" Q_DECL_EXPORT bool QvlPrintPdf(const QString& fileName, const qvlgui::PaintPages& paint, QString* error) {
  return Catching(error, [&] {
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(fileName);
    paint(printer, 0, 0);
  });
}

// The editor calls these through the pointer types of the header.
static_assert(std::is_same_v<decltype(&QvlPrint), QvlPrintFunction>);
static_assert(std::is_same_v<decltype(&QvlPrintPreview), QvlPrintPreviewFunction>);
static_assert(std::is_same_v<decltype(&QvlPrintPdf), QvlPrintPdfFunction>);
