// Opening the player editor on one player, as a double click on a grid row
// does: build the dialog (lists, 31 attribute rows with the attribute name
// file read, 74 ability boxes), load the player, show it painted, close it.
// And the global editor's preview of an edit of every attribute of every
// player. Runs on the offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QTimer>

#include "QtBenchmarkMain.h"
#include "data/DemoSave.h"
#include "data/SaveFile.h"
#include "editors/GlobalAttributeEditor.h"
#include "editors/PlayerEditorDialog.h"
#include "util/ValidatedEdit.h"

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

// The preview's work after a change of a box, on the demo roster: every
// tier, position and attribute chosen, +10%: the plan of some 47,000
// values, the counts, the 31 charts' figures and the paint of the charts in
// sight. The goal is 50 ms from the change to the picture, the pane's wait
// for the boxes to settle (30 ms) included.
void BM_GlobalEditorPreview(benchmark::State& state) {
  qvlgui::GlobalAttributeEditor editor(nullptr, qvl::AttributeRangeFor(false));
  editor.PrepareAllPlayers(Demo().Players);
  for (const char* name : {"clbTiers", "clbPositions", "clbAttributes"})
    editor.findChild<QListWidget*>(QString::fromLatin1(name))->item(0)->setCheckState(Qt::Checked);
  editor.findChild<QRadioButton*>(QStringLiteral("rbPercentage"))->setChecked(true);
  editor.findChild<util::ValidatedEdit*>(QStringLiteral("ByValueEdit"))->SetText(QStringLiteral("10"));
  editor.SetPreviewShown(true);
  editor.show();
  QWidget* charts = editor.findChild<QScrollArea*>(QStringLiteral("PreviewScroll"))->viewport();
  for (auto _ : state) {
    editor.RefreshPreview();
    charts->repaint();
  }
  state.counters["values"] = static_cast<double>(editor.PreviewPlan().Values.size());
}
BENCHMARK(BM_GlobalEditorPreview)->Unit(benchmark::kMillisecond);

}  // namespace

QVL_QT_BENCHMARK_MAIN()
