// Printing the demo roster's grid (about 1,500 players, the columns a roster
// window shows when it opens) to a PDF file on the offscreen platform, on the
// printing module's PDF printer as Export as PDF does: the content taken from
// the grid, the pages laid out and painted, the file written. Arg 0 shrinks
// the columns to the page width, 1 continues them on following pages.
#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QPagedPaintDevice>
#include <QTemporaryDir>

#include "QtBenchmarkMain.h"
#include "data/DemoSave.h"
#include "data/SaveFile.h"
#include "grid/GridContent.h"
#include "grid/GridPrinter.h"
#include "grid/PlayerGrid.h"
#include "shell/Modules.h"
#include "shell/PrintingModule.h"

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
  const auto printPdf = qvlgui::ModuleFunction<QvlPrintPdfFunction>("qvlprinting", "printing module", "QvlPrintPdf");
  int pages = 0;
  for (auto _ : state) {
    qvlgui::GridPrinter printer(qvlgui::ViewContent(grid), QStringLiteral("demo.ros"));
    printer.SetWideColumns(static_cast<qvlgui::WideColumns>(state.range(0)));
    QString error;
    const bool done = printPdf(pdf, [&](QPagedPaintDevice& device, int from, int to) {
      printer.Print(device, from, to);
      pages = static_cast<int>(printer.Layout(device).Pages.size());
    }, &error);
    if (!done) {
      state.SkipWithError(error.toStdString().c_str());
      break;
    }
  }
  state.counters["rows"] = static_cast<double>(Demo().Players.Count());
  state.counters["pages"] = pages;
  state.counters["kB"] = static_cast<double>(QFileInfo(pdf).size()) / 1024;
}
BENCHMARK(BM_PrintDemoRosterToPdf)->Arg(qvlgui::wcScaleToFit)->Arg(qvlgui::wcContinue)->Unit(benchmark::kMillisecond);

}  // namespace

QVL_QT_BENCHMARK_MAIN()
