// Printing the demo roster's grid (about 1,500 players, the columns a roster
// window shows when it opens) to a PDF file on the offscreen platform: the
// content taken from the grid, the pages laid out and painted, the file
// written. Arg 0 shrinks the columns to the page width, 1 continues them on
// following pages.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include "QtBenchmarkMain.h"
#include "data/DemoSave.h"
#include "data/SaveFile.h"
#include "grid/GridContent.h"
#include "grid/GridPrinter.h"
#include "grid/PlayerGrid.h"

namespace {

const qvl::SaveFile& Demo() {
  static const qvl::SaveFile save("demo.ros", qvl::MakeDemoSave(qvl::sfRoster));
  return save;
}

void BM_PrintDemoRosterToPdf(benchmark::State& state) {
  qvlgui::PlayerGrid grid;
  grid.resize(1200, 700);
  grid.FillGrid(Demo().Players);
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("grid.pdf"));
  int pages = 0;
  for (auto _ : state) {
    qvlgui::GridPrinter printer(qvlgui::ViewContent(grid), QStringLiteral("demo.ros"));
    printer.SetWideColumns(static_cast<qvlgui::WideColumns>(state.range(0)));
    // As the printing module sets up its PDF printer.
    QPrinter target(QPrinter::HighResolution);
    target.setPageOrientation(QPageLayout::Landscape);
    target.setDocName(QStringLiteral("Players"));
    target.setOutputFormat(QPrinter::PdfFormat);
    target.setOutputFileName(pdf);
    printer.Print(target);
    pages = static_cast<int>(printer.Layout(target).Pages.size());
  }
  state.counters["rows"] = static_cast<double>(Demo().Players.Count());
  state.counters["pages"] = pages;
  state.counters["kB"] = static_cast<double>(QFileInfo(pdf).size()) / 1024;
}
BENCHMARK(BM_PrintDemoRosterToPdf)->Arg(qvlgui::wcScaleToFit)->Arg(qvlgui::wcContinue)->Unit(benchmark::kMillisecond);

}  // namespace

QVL_QT_BENCHMARK_MAIN()
