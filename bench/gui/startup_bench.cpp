// What starting the editor costs in windows: the main window with the image
// module, and the same plus the donation window the program creates at
// start. The difference is what the donation window adds to every start;
// its browser (a program of its own) is not started until the page is
// first shown. bench/startup.sh measures whole starts of the program.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "QtBenchmarkMain.h"
#include "shell/CommandImages.h"
#include "shell/MainWindow.h"
#include "shell/Options.h"
#include "shell/DonationWindow.h"
#include "util/VersionBlock.h"

// The main window reads its caption from the program's version, as the
// editor's own executable carries it.
QVL_VERSION_BLOCK(1, 0, 0, 0)

namespace {

void StartWindows(benchmark::State& state, bool withDonation) {
  QTemporaryDir dir;
  for (auto _ : state) {
    qvlgui::Options options(dir.filePath(QStringLiteral("QuorvaleOptions.ini")));
    qvlgui::MainWindow mainForm(options);
    qvlgui::CommandImages images;
    mainForm.AttachImages(images);
    std::unique_ptr<qvlgui::DonationWindow> donation;
    if (withDonation) donation = std::make_unique<qvlgui::DonationWindow>();
    mainForm.show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(donation.get());
  }
}

void BM_StartMainWindow(benchmark::State& state) { StartWindows(state, false); }
void BM_StartMainWindowWithHiddenDonation(benchmark::State& state) { StartWindows(state, true); }

}  // namespace

BENCHMARK(BM_StartMainWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartMainWindowWithHiddenDonation)->Unit(benchmark::kMillisecond);

QVL_QT_BENCHMARK_MAIN()
