// Printing the grid: the page layout worked out from widths alone, the
// pages painted on a paged device, the PDF a roster window prints (read back
// as text with pdftotext), and the printing module the editor loads for its
// printers and dialogs.
#include <QComboBox>
#include <QDialog>
#include <QLibrary>
#include <QLineEdit>
#include <QMdiArea>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>
#include <memory>
#include <set>
#include <stdexcept>

#include "data/Errors.h"
#include "data/GridColumns.h"
#include "grid/GridPrinter.h"
#include "grid/GridRoles.h"
#include "grid/PlayerGrid.h"
#include "shell/PrintingModule.h"
#include "shell/RosterWindow.h"
#include "support/DemoFiles.h"
#include "support/ModalDriver.h"
#include "support/SaveFixture.h"
#include "support/ScriptedDialogs.h"

using namespace qvlgui;
using qvl::test::MessageKind;
using qvl::test::ScriptedDialogs;
using qvl::test::TempDir;

namespace {

constexpr int kPositionItem = 2;

// "scale | first+count[columns] ..." for every page.
QString Describe(const PrintLayout& layout) {
  QStringList pages;
  for (const PrintPage& page : layout.Pages) {
    QStringList columns;
    for (int column : page.Columns) columns << QString::number(column);
    pages << QStringLiteral("%1+%2[%3]").arg(page.FirstLine).arg(page.LineCount).arg(columns.join(','));
  }
  return QString::number(layout.Scale) + QStringLiteral(" | ") + pages.join(' ');
}

// findExecutable searches the PATH and gives an empty string when nothing is found, so the PDF
// tests skip instead of failing on a machine without pdftotext.
bool HavePdfToText() { return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty(); }

// The text of the document, or of its page number page (from 1), laid out
// as on the page.
QString PdfText(const QString& pdf, int page = 0) {
  // -layout keeps each row's cells on one text line, so a first and last name stay side by side;
  // -f and -l narrow the output to one page, and "-" sends the text to standard output.
  QStringList arguments{QStringLiteral("-layout")};
  if (page > 0) arguments << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
  arguments << pdf << QStringLiteral("-");
  QProcess process;
  process.start(QStringLiteral("pdftotext"), arguments);
  // On a timeout or a nonzero exit the result is empty, which callers see as no text and PageCount
  // reads as 0 pages.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

QString NamePattern(const qvl::Player& player) {
  // The names are escaped so their punctuation matches literally, and the lookarounds stop "Al
  // Jones" from matching inside "Hal Jonesy"; any run of spaces may separate the two names, as
  // pdftotext pads columns.
  return QStringLiteral("(?<!\\w)%1\\s+%2(?!\\w)")
      .arg(QRegularExpression::escape(QString::fromLatin1(player.FirstName)),
           QRegularExpression::escape(QString::fromLatin1(player.LastName)));
}

// Where each of patterns matches text, one after the other; the failing
// pattern's number in the message.
bool InOrder(const QString& text, const QStringList& patterns, QString& failed) {
  // Each search starts where the previous match ended, so the patterns must occur in this order;
  // any text may lie between them. For patterns A then B in "B A B", A matches at 2 and B at 4.
  qsizetype at = 0;
  for (qsizetype i = 0; i < patterns.size(); ++i) {
    const QRegularExpressionMatch match = QRegularExpression(patterns[i]).match(text, at);
    if (!match.hasMatch()) {
      failed = QStringLiteral("#%1 %2 not found after offset %3").arg(i).arg(patterns[i]).arg(at);
      return false;
    }
    at = match.capturedEnd();
  }
  return true;
}

// What the view lists, group captions and players' names, in its order with
// every group expanded, as patterns.
void ViewPatterns(const QAbstractItemModel& model, const QModelIndex& parent, QStringList& patterns) {
  // Depth first: a group's caption goes in, then its rows at once, which is the order of a fully
  // expanded view. Group rows are told apart by grGroupRowRole; other rows carry their player as a
  // void pointer under grPlayerRole.
  for (int row = 0; row < model.rowCount(parent); ++row) {
    const QModelIndex index = model.index(row, 0, parent);
    if (model.data(index, grGroupRowRole).toBool()) {
      patterns << QRegularExpression::escape(model.data(index).toString());
      ViewPatterns(model, index, patterns);
    } else {
      patterns << NamePattern(*static_cast<const qvl::Player*>(model.data(index, grPlayerRole).value<void*>()));
    }
  }
}

int PageCount(const QString& text) {
  // Only the first page's footer is read, and its total is taken as the document's page count;
  // text without a footer gives 0.
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("Page 1 of (\\d+)")).match(text);
  return match.hasMatch() ? match.captured(1).toInt() : 0;
}

// The footers' "Page n of m" in the document's order, as "n/m n/m ...".
QString Footers(const QString& text) {
  QStringList pages;
  // Matches come in text order, and pdftotext writes pages in order, so pages 2 and 3 of 9 read
  // "2/9 3/9".
  QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("Page (\\d+) of (\\d+)")).globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    pages << match.captured(1) + '/' + match.captured(2);
  }
  return pages.join(' ');
}

// FootersOf(2, 3, 9) gives "2/9 3/9", the form Footers produces; a first page after the last gives
// an empty string.
QString FootersOf(int first, int last, int count) {
  QStringList pages;
  for (int page = first; page <= last; ++page) pages << QStringLiteral("%1/%2").arg(page).arg(count);
  return pages.join(' ');
}

#ifdef _WIN32
constexpr const char* kModuleSuffix = ".dll";
#else
constexpr const char* kModuleSuffix = ".so";
#endif

// Both the module tests and missingModuleIsNamed use this path, in the running program's own
// folder.
QString ModuleBesideProgram() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/qvlprinting") + QLatin1String(kModuleSuffix);
}

// A few positions in the players' and info columns alone: several pages
// not shrunk, which pdftotext reads quickly.
void ShowFewColumns(PlayerGrid& grid) {
  grid.SetColumnFilter(kPositionItem, {QStringLiteral("QB"), QStringLiteral("K"), QStringLiteral("C"), QStringLiteral("WR")});
  // Bands 0 and 1 stay visible; each band from 2 to the last is hidden.
  for (int band = 2; band < qvl::kGridBandCount; ++band) grid.SetBandVisible(band, false);
}

}  // namespace

// Each test function gets a fresh shown MDI area and a temporary folder holding only the demo
// roster; cleanup deletes the area before the folder is removed.
class GridPrintTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    Area = new QMdiArea;
    Area->resize(1000, 700);
    Area->show();
    // A new folder per test keeps files from one test out of the next; the first PDF test checks
    // that only the roster is there.
    Dir = std::make_unique<TempDir>();
    Folder = QString::fromStdString(Dir->Path().string());
    Roster = qvl::test::WriteDemoFile(*Dir);
  }
  void cleanup() {
    delete Area;
    Dir.reset();
  }

  void pagesFromWidths_data() {
    QTest::addColumn<QList<double>>("widths");
    QTest::addColumn<int>("repeated");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QSizeF>("page");
    QTest::addColumn<int>("captionRows");
    QTest::addColumn<int>("wide");
    QTest::addColumn<QString>("expected");
    const QSizeF page(300, 100);
    // Lines are 10 high: a 100 high page holds 9 under one caption row.
    QTest::newRow("fits") << QList<double>{100, 100} << 0 << 20 << page << 1 << int(wcScaleToFit)
                          << "1 | 0+9[0,1] 9+9[0,1] 18+2[0,1]";
    // Two caption rows take 20 of the 100, leaving room for 8 lines, so 10 lines split 8 and 2.
    QTest::newRow("two caption rows") << QList<double>{100} << 0 << 10 << page << 2 << int(wcScaleToFit) << "1 | 0+8[0] 8+2[0]";
    // The columns total 600 on a 300 wide page, so the scale is 0.5; the page then holds 200 units
    // of height, 10 for the caption and 19 lines of 10, so 20 lines split 19 and 1.
    QTest::newRow("shrinks to the width, more lines a page")
        << QList<double>{300, 300} << 0 << 20 << page << 1 << int(wcScaleToFit) << "0.5 | 0+19[0,1] 19+1[0,1]";
    // 100 plus 200 equals the page width of 300, so both columns still share one page.
    QTest::newRow("exactly as wide as the page")
        << QList<double>{100, 200} << 1 << 3 << page << 1 << int(wcContinue) << "1 | 0+3[0,1]";
    // Column 0 (50) is repeated; 50 plus one 100 column fits in 200 but a second would make 250,
    // so each band of lines takes three pages, all three across before the next 9 lines start.
    QTest::newRow("continues, across before down, fixed columns repeated")
        << QList<double>{50, 100, 100, 100} << 1 << 12 << QSizeF(200, 100) << 1 << int(wcContinue)
        << "1 | 0+9[0,1] 0+9[0,2] 0+9[0,3] 9+3[0,1] 9+3[0,2] 9+3[0,3]";
    // With nothing repeated, 50+60+70 is 180 and fits, while adding 80 would make 260, so column 3
    // goes alone.
    QTest::newRow("continues, as many columns as fit")
        << QList<double>{50, 60, 70, 80} << 0 << 3 << QSizeF(200, 100) << 1 << int(wcContinue) << "1 | 0+3[0,1,2] 0+3[3]";
    // The fixed column of 150 is more than half of 200; it takes a page alone and is not repeated,
    // and 100+100 fills the next.
    QTest::newRow("fixed columns over half the page are not repeated")
        << QList<double>{150, 100, 100} << 1 << 1 << QSizeF(200, 100) << 1 << int(wcContinue) << "1 | 0+1[0] 0+1[1,2]";
    // The 500 column is not shrunk and takes a page by itself; neither 50 fits beside it, so each
    // column has its own page.
    QTest::newRow("a column wider than the page alone")
        << QList<double>{50, 500, 50} << 0 << 1 << QSizeF(200, 100) << 1 << int(wcContinue) << "1 | 0+1[0] 0+1[1] 0+1[2]";
    QTest::newRow("no lines: one page of captions") << QList<double>{100} << 0 << 0 << page << 1 << int(wcScaleToFit) << "1 | 0+0[0]";
    QTest::newRow("no columns") << QList<double>{} << 0 << 2 << page << 1 << int(wcContinue) << "1 | 0+2[]";
    // The caption row takes 10 of the 15, leaving less than a line, yet each page gets one line,
    // so 2 lines need 2 pages.
    QTest::newRow("a page too low for a line still takes one")
        << QList<double>{100} << 0 << 2 << QSizeF(300, 15) << 1 << int(wcScaleToFit) << "1 | 0+1[0] 1+1[0]";
  }
  void pagesFromWidths() {
    QFETCH(QList<double>, widths);
    QFETCH(int, repeated);
    QFETCH(int, lines);
    QFETCH(QSizeF, page);
    QFETCH(int, captionRows);
    // The mode is carried as an int in the data table and cast back to WideColumns for
    // LayOutPrint.
    QFETCH(int, wide);
    QFETCH(QString, expected);
    PrintMetrics metrics;
    metrics.PageWidth = page.width();
    metrics.PageHeight = page.height();
    // A line height of 10 lets every data row's expectation be traced in whole lines.
    metrics.LineHeight = 10;
    metrics.CaptionRows = captionRows;
    const std::vector<double> columnWidths(widths.begin(), widths.end());
    QCOMPARE(Describe(LayOutPrint(columnWidths, repeated, lines, metrics, static_cast<WideColumns>(wide))), expected);
  }

  void pdfHoldsTheFilteredRowsInTheViewsOrder() {
    if (!HavePdfToText()) QSKIP("pdftotext is not installed (poppler-utils, which scripts/install.sh --tests installs)");
    ScriptedDialogs dialogs;
    RosterWindow* form = OpenGameSaveForm(Area, Roster);
    PlayerGrid* grid = form->Grid();
    // Filtering to QB and sorting by last name descending puts the view's rows in an order unlike
    // the roster's, so a matching print shows the view's order was used.
    grid->SetColumnFilter(kPositionItem, {QStringLiteral("QB")});
    grid->SortByColumn(qvl::kLastNameItem, Qt::DescendingOrder);
    // VisiblePlayers gives the filtered rows in view order; more than 10 of them makes the order
    // check meaningful.
    const std::vector<qvl::Player*> shown = grid->VisiblePlayers();
    QVERIFY(shown.size() > 10);

    // Nothing is queued, so the scripted save dialog gives no name; the next check shows no file
    // was written.
    form->ExportPdf();  // cancelled
    QCOMPARE(QDir(Folder).entryList(QDir::Files), QStringList{QStringLiteral("Demo.ROS")});
    // The name has no extension; the file read back is Quarterbacks.pdf, so the export adds
    // ".pdf".
    dialogs.QueueSaveFile(Folder + QStringLiteral("/Quarterbacks"));
    form->ExportPdf();
    QCOMPARE(dialogs.Texts(MessageKind::Message), QStringList{QStringLiteral("Export complete")});
    // The save dialog is offered the roster's name with ".pdf" in place of ".ROS".
    QCOMPARE(dialogs.SaveRequests.front().FileName, Folder + QStringLiteral("/Demo.pdf"));
    const QString text = PdfText(Folder + QStringLiteral("/Quarterbacks.pdf"));
    QVERIFY(!text.isEmpty());

    QStringList patterns;
    std::set<QString> names;
    for (const qvl::Player* player : shown) {
      patterns << NamePattern(*player);
      // The set records which players were shown, so that the loop below can test only the others.
      names.insert(patterns.back());
    }
    QString failed;
    QVERIFY2(InOrder(text, patterns, failed), qPrintable(failed));
    // The rows the filter hides are not printed.
    const qvl::PlayerList& all = form->GameSave()->Players;
    int hidden = 0;
    for (int i = 0; i < all.Count(); ++i) {
      const QString pattern = NamePattern(*all.Items(i));
      if (names.count(pattern)) continue;
      ++hidden;
      QVERIFY2(!text.contains(QRegularExpression(pattern)), qPrintable(pattern));
    }
    // More than 1000 players were checked as absent, showing the filter hid most of the roster.
    QVERIFY(hidden > 1000);
    QVERIFY(text.contains(QStringLiteral("Demo.ROS")));
    // The quarterbacks fit on a single page.
    QCOMPARE(PageCount(text), 1);
  }

  void groupsPrintWithTheirCaptionsAndEveryPageWithTheCaptionRows() {
    if (!HavePdfToText()) QSKIP("pdftotext is not installed (poppler-utils, which scripts/install.sh --tests installs)");
    ScriptedDialogs dialogs;
    RosterWindow* form = OpenGameSaveForm(Area, Roster);
    PlayerGrid* grid = form->Grid();
    // Three positions in the players' and info columns alone, so that the
    // pages are not shrunk and the rows take several.
    grid->SetColumnFilter(kPositionItem, {QStringLiteral("QB"), QStringLiteral("K"), QStringLiteral("C")});
    for (int band = 2; band < qvl::kGridBandCount; ++band) grid->SetBandVisible(band, false);
    // Grouping by position adds a caption row for each of the three positions, with its players
    // under it.
    grid->GroupByColumn(kPositionItem);
    grid->SortByColumn(qvl::kFirstNameItem, Qt::AscendingOrder);
    const QString pdf = Folder + QStringLiteral("/Grouped.pdf");
    dialogs.QueueSaveFile(pdf);
    form->ExportPdf();
    const QString text = PdfText(pdf);

    QStringList patterns;
    ViewPatterns(*grid->ViewModel(), QModelIndex(), patterns);
    // The expected list has each shown player and one caption per position, three more entries
    // than players.
    QCOMPARE(patterns.size(), qsizetype(grid->VisiblePlayers().size() + 3));  // and a caption for each position
    QString failed;
    QVERIFY2(InOrder(text, patterns, failed), qPrintable(failed));

    const int pages = PageCount(text);
    QVERIFY2(pages > 1, qPrintable(QString::number(pages)));
    for (int page = 1; page <= pages; ++page) {
      const QString pageText = PdfText(pdf, page);
      // Empty lines are skipped, so lines[0] is the first text on the page.
      const QStringList lines = pageText.split('\n', Qt::SkipEmptyParts);
      QVERIFY(lines.size() > 3);
      // Band captions, then column captions, on top of every page.
      QVERIFY2(lines[0].trimmed().startsWith(QStringLiteral("Players")), qPrintable(lines[0]));
      // (The grouping column leaves the captions, as on screen.)
      QVERIFY2(lines[1].contains(QRegularExpression(QStringLiteral("^\\s*First\\s+Last\\s+#\\s"))), qPrintable(lines[1]));
      QVERIFY(pageText.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
    }
  }

  // The range as the print dialog gives it, on a paged device that is not a
  // printer; -1 stands for the last page.
  void printsTheRangeOfPagesAsked_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("every page") << 0 << 0 << 1 << -1;
    QTest::newRow("a range") << 2 << 3 << 2 << 3;
    QTest::newRow("to before from: from alone") << 3 << 1 << 3 << 3;
    QTest::newRow("to beyond the end") << 2 << 1000 << 2 << -1;
    QTest::newRow("from beyond the end: the last page") << 1000 << 0 << -1 << -1;
  }
  // Each row's bounds go straight to Print on a PDF writer, and the footers read back show which
  // pages came out.
  void printsTheRangeOfPagesAsked() {
    if (!HavePdfToText()) QSKIP("pdftotext is not installed (poppler-utils, which scripts/install.sh --tests installs)");
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, first);
    QFETCH(int, last);
    RosterWindow* form = OpenGameSaveForm(Area, Roster);
    ShowFewColumns(*form->Grid());
    // The printer works from the grid's current content, with the title its pages carry.
    const GridPrinter grid(ViewContent(*form->Grid()), QStringLiteral("Demo.ROS"));
    const QString pdf = Folder + QStringLiteral("/Range.pdf");
    int count = 0;
    {
      QPdfWriter writer(pdf);
      writer.setResolution(300);
      // The layout on this same writer gives the page count used to resolve -1; more than 3 pages
      // let a range of 2 to 3 leave pages on both sides.
      count = static_cast<int>(grid.Layout(writer).Pages.size());
      QVERIFY2(count > 3, qPrintable(QString::number(count)));
      grid.Print(writer, from, to);
    }
    // For "from beyond the end" with, say, 5 pages, this expects FootersOf(5, 5, 5), that is
    // "5/5".
    QCOMPARE(Footers(PdfText(pdf)), FootersOf(first < 0 ? count : first, last < 0 ? count : last, count));
  }

  // Print runs the real print dialog of the printing module, printing to a
  // PDF file, and prints the pages chosen there.
  void printPrintsThePagesChosenInTheDialog() {
    if (!HavePdfToText()) QSKIP("pdftotext is not installed (poppler-utils, which scripts/install.sh --tests installs)");
    ScriptedDialogs dialogs;
    RosterWindow* form = OpenGameSaveForm(Area, Roster);
    ShowFewColumns(*form->Grid());
    const QString pdf = Folder + QStringLiteral("/Printed.pdf");
    bool driven = false;
    bool landscape = false;
    // The handler runs when the next modal dialog opens; ran reports whether it ran at all.
    const auto ran = qvl::test::OnNextModal([&](QDialog* dialog) {
      // Qt's own print dialog on Linux: its last printer writes a PDF file.
      // Never a real printer, so nothing comes out of one.
      auto* printDialog = qobject_cast<QPrintDialog*>(dialog);
      // The widgets are found by the object names Qt's own print dialog gives them; if any is
      // absent the dialog is rejected and the test skips below.
      auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
      auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
      auto* range = dialog->findChild<QRadioButton*>(QStringLiteral("printRange"));
      auto* fromBox = dialog->findChild<QSpinBox*>(QStringLiteral("from"));
      auto* toBox = dialog->findChild<QSpinBox*>(QStringLiteral("to"));
      if (printDialog && printers && file && range && fromBox && toBox) {
        printers->setCurrentIndex(printers->count() - 1);
        // The file name field is enabled only for a printer that writes a file, so a disabled
        // field means no PDF printer was offered.
        if (file->isEnabled()) {
          driven = true;
          // The orientation is read from the printer the dialog edits, before accepting.
          landscape = printDialog->printer()->pageLayout().orientation() == QPageLayout::Landscape;
          file->setText(pdf);
          range->setChecked(true);
          fromBox->setValue(2);
          toBox->setValue(3);
          dialog->accept();
          return;
        }
      }
      dialog->reject();
    });
    form->Print();
    // ran shows the print dialog opened at all; driven shows it could be set to write the PDF.
    QVERIFY(*ran);
    if (!driven) QSKIP("The print dialog is not Qt's own, or offers no PDF file printer");
    QVERIFY(landscape);
    // The whole document, for the page count.
    dialogs.QueueSaveFile(Folder + QStringLiteral("/All.pdf"));
    form->ExportPdf();
    const int pages = PageCount(PdfText(Folder + QStringLiteral("/All.pdf")));
    QVERIFY2(pages > 3, qPrintable(QString::number(pages)));
    QCOMPARE(Footers(PdfText(pdf)), FootersOf(2, 3, pages));
  }

  // The module hands back what failed instead of letting an exception
  // through, and the dialog it runs closes on it.
  void moduleHandsBackWhatFailed_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("cannotStart");
    QTest::addColumn<QString>("expected");
    QTest::newRow("PDF, the painting raises") << "QvlPrintPdf" << false << "The grid broke.";
    // With cannotStart the file goes into a folder that does not exist, so the writer cannot open
    // it and the painting never starts.
    QTest::newRow("PDF, no file can be made") << "QvlPrintPdf" << true << "The printer could not be started.";
    QTest::newRow("preview, the painting raises") << "QvlPrintPreview" << false << "The grid broke.";
  }
  void moduleHandsBackWhatFailed() {
    QFETCH(QString, command);
    QFETCH(bool, cannotStart);
    QFETCH(QString, expected);
    // The module is loaded from beside the program, the place the editor looks for it.
    QLibrary library(ModuleBesideProgram());
    RosterWindow* form = OpenGameSaveForm(Area, Roster);
    const GridPrinter grid(ViewContent(*form->Grid()), QStringLiteral("Demo.ROS"));
    // Unless cannotStart, the painting throws; the module must catch it and hand back its message.
    const PaintPages paint = [&](QPagedPaintDevice& device, int from, int to) {
      if (!cannotStart) throw std::runtime_error("The grid broke.");
      grid.Print(device, from, to);
    };
    const QString pdf = Folder + (cannotStart ? QStringLiteral("/missing/Grid.pdf") : QStringLiteral("/Grid.pdf"));
    // Should the dialog stay open, the test still ends.
    QTimer rescue;
    rescue.setSingleShot(true);
    QObject::connect(&rescue, &QTimer::timeout, [] {
      if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    rescue.start(10000);
    QString error;
    bool done = true;
    if (command == QStringLiteral("QvlPrintPdf")) {
      const auto print = reinterpret_cast<QvlPrintPdfFunction>(library.resolve("QvlPrintPdf"));
      QVERIFY2(print, qPrintable(library.errorString()));
      done = print(pdf, paint, &error);
    } else {
      const auto preview = reinterpret_cast<QvlPrintPreviewFunction>(library.resolve("QvlPrintPreview"));
      QVERIFY2(preview, qPrintable(library.errorString()));
      // The callback for a change of wide-column mode does nothing here.
      done = preview(form, paint, int(wcScaleToFit), [](int) {}, &error);
      // The timer still running shows the preview closed on the error before the rescue fired.
      QVERIFY2(rescue.isActive(), "the preview stayed open");
    }
    QVERIFY(!done);
    QCOMPARE(error, expected);
  }

  // The module is looked for beside the program. This test runs itself
  // again from a copy of the program in a folder without the module, where
  // every printing command must raise the error naming the missing file
  // before it asks for anything.
  void missingModuleIsNamed() {
    const QString module = ModuleBesideProgram();
    // With the module beside the program, the test copies the program into a folder without it and
    // runs only this function there.
    if (QFileInfo::exists(module)) {
      const QString folder = Folder + QStringLiteral("/bin");
      const QString copy = folder + '/' + QFileInfo(QCoreApplication::applicationFilePath()).fileName();
      QVERIFY(QDir().mkpath(folder));
      QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), copy));
      QProcess child;
      child.setProcessChannelMode(QProcess::MergedChannels);
      child.start(copy, {QStringLiteral("missingModuleIsNamed")});
      QVERIFY(child.waitForFinished(120000));
      const QByteArray output = child.readAll();
      // Output is merged so that a failure shows everything the child printed.
      QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
      // A skip would also exit with 0; the PASS line shows the function ran and passed.
      QVERIFY2(output.contains("PASS   : GridPrintTest::missingModuleIsNamed()"), output.constData());
      return;
    }
    ScriptedDialogs dialogs;
    RosterWindow* form = OpenGameSaveForm(Area, Roster);
    // Each printing command must throw a FileError; one that returns fails the test.
    for (void (RosterWindow::*command)() : {&RosterWindow::Print, &RosterWindow::PrintPreview, &RosterWindow::ExportPdf}) {
      try {
        (form->*command)();
        QFAIL("no error");
      } catch (const qvl::FileError& e) {
        QCOMPARE(QString::fromStdString(e.FileName()), module);
        QVERIFY(!e.Reason().empty());
        QCOMPARE(QString::fromStdString(e.what()),
                 QStringLiteral("Cannot load the printing module \"%1\": %2").arg(module, QString::fromStdString(e.Reason())));
      }
    }
    // No save dialog was asked for, so the error came before any question to the user.
    QVERIFY(dialogs.SaveRequests.isEmpty());
  }

  // Last: the choice made in the preview holds for the rest of the run.
  void previewChoosesToContinueWideGridsOnFollowingPages() {
    if (!HavePdfToText()) QSKIP("pdftotext is not installed (poppler-utils, which scripts/install.sh --tests installs)");
    ScriptedDialogs dialogs;
    RosterWindow* form = OpenGameSaveForm(Area, Roster);
    form->Grid()->SetColumnFilter(kPositionItem, {QStringLiteral("K")});
    int fitted = 0;
    int continued = 0;
    bool landscape = false;
    // The handler reads the preview's page count in scale-to-fit mode, switches the WideColumnsBox
    // to the item whose data is wcContinue, and reads the count again.
    const auto ran = qvl::test::OnNextModal([&](QDialog* dialog) {
      auto* pages = dialog->findChild<QPrintPreviewWidget*>();
      auto* wide = dialog->findChild<QComboBox*>(QStringLiteral("WideColumnsBox"));
      if (pages && wide) {
        landscape = pages->orientation() == QPageLayout::Landscape;
        fitted = pages->pageCount();
        wide->setCurrentIndex(wide->findData(int(wcContinue)));
        continued = pages->pageCount();
      }
      dialog->reject();
    });
    form->PrintPreview();
    QVERIFY(*ran);
    QVERIFY(landscape);
    // Scaled to fit, all the kickers fit on one page.
    QCOMPARE(fitted, 1);
    QVERIFY2(continued > 2, qPrintable(QString::number(continued)));

    const QString pdf = Folder + QStringLiteral("/Kickers.pdf");
    dialogs.QueueSaveFile(pdf);
    form->ExportPdf();
    // The export after the preview uses the continued mode, so it has as many pages as the preview
    // showed.
    QCOMPARE(PageCount(PdfText(pdf)), continued);
    // A page that continues the columns starts with the players' names.
    const qvl::Player* first = form->Grid()->VisiblePlayers().front();
    const QString second = PdfText(pdf, 2);
    QVERIFY(second.contains(QRegularExpression(NamePattern(*first))));
    // The position column is not repeated on continuing pages, so its "Pos" caption is absent from
    // page 2.
    QVERIFY(!second.contains(QRegularExpression(QStringLiteral("\\bPos\\b"))));
  }

 private:
  // It owns the temporary folder; resetting it in cleanup removes the folder.
  std::unique_ptr<TempDir> Dir;
  QString Folder;
  // The path of the demo roster written into Folder for each test.
  QString Roster;
  // It is created in init and deleted in cleanup, and each test opens its roster window in it.
  QMdiArea* Area = nullptr;
};

// QTEST_MAIN runs the slots in order; a function name on the command line runs that function
// alone, which missingModuleIsNamed uses.
QTEST_MAIN(GridPrintTest)
#include "GridPrintTest.moc"
