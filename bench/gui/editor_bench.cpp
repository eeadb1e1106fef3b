// Opening the player editor on one player, as a double click on a grid row
// does: build the dialog (lists, 31 attribute rows with the attribute name
// file read, 74 ability boxes), load the player, show it painted, close it.
// Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include "QtBenchmarkMain.h"
#include "data/DemoSave.h"
#include "data/SaveFile.h"
#include "editors/PlayerEditorDialog.h"

namespace {

qvl::SaveFile& Demo() {
  static qvl::SaveFile save("demo.ros", qvl::MakeDemoSave(qvl::sfRoster));
  return save;
}

void BM_OpenPlayerEditor(benchmark::State& state) {
  qvl::Player& player = *Demo().Players.Items(10);
  for (auto _ : state) {
    qvlgui::PlayerEditorDialog editor(nullptr, qvl::AttributeRangeFor(false));
    // Once the dialog runs: paint what the user sees, then Cancel.
    QTimer::singleShot(0, &editor, [&editor] {
      editor.repaint();
      editor.reject();
    });
    benchmark::DoNotOptimize(editor.EditSinglePlayer(player));
  }
}
BENCHMARK(BM_OpenPlayerEditor)->Unit(benchmark::kMillisecond);

// The building alone, without showing: what FormCreate costs.
void BM_BuildPlayerEditor(benchmark::State& state) {
  for (auto _ : state) {
    qvlgui::PlayerEditorDialog editor(nullptr, qvl::AttributeRangeFor(false));
    benchmark::DoNotOptimize(&editor);
  }
}
BENCHMARK(BM_BuildPlayerEditor)->Unit(benchmark::kMillisecond);

}  // namespace

QVL_QT_BENCHMARK_MAIN()
