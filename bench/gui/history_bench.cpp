// Undo and redo of a global edit of every player of the demo roster (about
// 1,500 players, every attribute changed), in a roster window shown in an
// MDI area with its grid sorted by a changed column and grouped by
// position, all groups open. Every measured step ends with the events
// processed and the window repainted, so the grid refresh counts.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QMdiArea>
#include <QTimer>
#include <QUndoStack>
#include <filesystem>

#include "QtBenchmarkMain.h"
#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/GridColumns.h"
#include "grid/PlayerGrid.h"
#include "shell/PlayerHistory.h"
#include "shell/RosterWindow.h"
#include "util/UserDialogs.h"
#include "util/ValidatedEdit.h"

namespace {

// Messages are acknowledged at once; nothing else is asked.
class SilentDialogs : public util::UserDialogs {
 public:
  void ShowMessage(QWidget*, const QString&) override {}
  void ShowInformation(QWidget*, const QString&) override {}
  void ShowError(QWidget*, const QString& text) override { qWarning("%s", qPrintable(text)); }
  util::Answer Ask(QWidget*, const QString&, bool) override { return util::Answer::Yes; }
  int Choose(QWidget*, const QString&, const QStringList&, int escapeIndex) override { return escapeIndex; }
  QStringList GetOpenFileNames(QWidget*, const util::OpenFileRequest&) override { return {}; }
  QString GetSaveFileName(QWidget*, const util::SaveFileRequest&) override { return {}; }
};

// The events the step left, the views' new layout and the paint of what
// they marked changed among them, once, as the running editor does it.
void Settle(QWidget&) { QCoreApplication::processEvents(); }

// The global editor on all players, as the user runs it: every tier,
// position and attribute, Equal +1, Update, Exit.
void GlobalEditAllPlayers(qvlgui::RosterWindow& form) {
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    for (const char* name : {"clbTiers", "clbPositions", "clbAttributes"})
      dialog->findChild<QListWidget*>(QLatin1String(name))->item(0)->setCheckState(Qt::Checked);
    dialog->findChild<QAbstractButton*>(QStringLiteral("rbEqual"))->click();
    dialog->findChild<util::ValidatedEdit*>(QStringLiteral("ByValueEdit"))->SetText(QStringLiteral("1"));
    dialog->findChild<QAbstractButton*>(QStringLiteral("btnModify"))->click();
    dialog->findChild<QAbstractButton*>(QStringLiteral("sbExit"))->click();
  });
  form.GlobalEdit();
}

struct EditedRoster {
  SilentDialogs Dialogs;
  std::filesystem::path Path = std::filesystem::temp_directory_path() / "qvl_history_bench_Demo.ROS";
  QMdiArea Area;
  qvlgui::RosterWindow* Form = nullptr;

  EditedRoster() {
    util::SetDialogs(&Dialogs);
    qvl::WriteFileAtomically(qvl::Utf8FromPath(Path), qvl::MakeDemoSave(qvl::sfRoster));
    Area.resize(1200, 760);
    Area.show();
    Form = qvlgui::OpenGameSaveForm(&Area, QString::fromStdString(qvl::Utf8FromPath(Path)));
    Form->Grid()->SortByColumn(qvl::AttributeColumn(1).Item, Qt::DescendingOrder);
    Form->Grid()->GroupByColumn(qvl::FindGridColumn("PosCol")->Item);
    Form->Grid()->ExpandAllGroups();
    GlobalEditAllPlayers(*Form);
    Settle(Area);
  }
  ~EditedRoster() {
    Form->SetModified(false);
    Area.closeAllSubWindows();
    util::SetDialogs(nullptr);
    std::filesystem::remove(Path);
  }
};

void BM_UndoGlobalEdit(benchmark::State& state) {
  EditedRoster roster;
  QUndoStack* stack = roster.Form->UndoStack();
  if (stack->count() != 1) state.SkipWithError("the global edit made no step");
  for (auto _ : state) {
    stack->undo();
    Settle(roster.Area);
    state.PauseTiming();
    stack->redo();
    Settle(roster.Area);
    state.ResumeTiming();
  }
  state.counters["players"] = static_cast<double>(roster.Form->GameSave()->Players.Count());
  // What the step keeps: two records per changed player.
  if (const auto* step = dynamic_cast<const qvlgui::PlayerChangeCommand*>(stack->command(0)))
    state.counters["step_KB"] = static_cast<double>(step->Changes().size() * sizeof(qvlgui::PlayerChange)) / 1024.0;
}
BENCHMARK(BM_UndoGlobalEdit)->Unit(benchmark::kMillisecond);

void BM_RedoGlobalEdit(benchmark::State& state) {
  EditedRoster roster;
  QUndoStack* stack = roster.Form->UndoStack();
  if (stack->count() != 1) state.SkipWithError("the global edit made no step");
  for (auto _ : state) {
    state.PauseTiming();
    stack->undo();
    Settle(roster.Area);
    state.ResumeTiming();
    stack->redo();
    Settle(roster.Area);
  }
}
BENCHMARK(BM_RedoGlobalEdit)->Unit(benchmark::kMillisecond);

}  // namespace

QVL_QT_BENCHMARK_MAIN()
