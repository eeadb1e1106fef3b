// The player grid with a full demo save (about 1,500 players, 69 columns),
// shown on the offscreen platform. Every measured step ends with the
// events processed and the grid repainted, so layout and painting count.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiArea>
#include <filesystem>
#include <QStringList>
#include <memory>

#include "QtBenchmarkMain.h"
#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "data/GridColumns.h"
#include "shell/RosterWindow.h"
#include "grid/PlayerGrid.h"
#include "grid/FindBar.h"

namespace {

constexpr int kPosItem = 2;
constexpr int kTierItem = 7;

const qvl::SaveFile& Demo() {
  static const qvl::SaveFile save("demo.ros", qvl::MakeDemoSave(qvl::sfRoster));
  return save;
}

void Settle(QWidget& widget) {
  QCoreApplication::processEvents();
  widget.repaint();
}

std::unique_ptr<qvlgui::PlayerGrid> ShownGrid() {
  auto grid = std::make_unique<qvlgui::PlayerGrid>();
  grid->resize(1200, 700);
  grid->FillGrid(Demo().Players);
  grid->show();
  Settle(*grid);
  return grid;
}

// A roster window's first view of its file: build the grid, fill it, show it.
void BM_FillGrid(benchmark::State& state) {
  Demo();
  for (auto _ : state) {
    qvlgui::PlayerGrid grid;
    grid.resize(1200, 700);
    grid.FillGrid(Demo().Players);
    grid.show();
    Settle(grid);
  }
  state.counters["rows"] = static_cast<double>(Demo().Players.Count());
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);

// What the user waits for when opening a file: the demo roster read from
// disk into a new roster window, its grid filled and the window shown
// maximised in the main window's document area.
void BM_OpenRosterWindow(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() / "qvl_gui_bench_Demo.ROS";
  qvl::WriteFileAtomically(qvl::Utf8FromPath(path), qvl::MakeDemoSave(qvl::sfRoster));
  QMdiArea area;
  area.resize(1200, 760);
  area.show();
  Settle(area);
  for (auto _ : state) {
    qvlgui::OpenGameSaveForm(&area, QString::fromStdString(qvl::Utf8FromPath(path)));
    Settle(area);
    state.PauseTiming();
    area.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    state.ResumeTiming();
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_OpenRosterWindow)->Unit(benchmark::kMillisecond);

// Refilling a grid that is already shown, sorted and filtered (after a
// global edit).
void BM_RefillSortedFiltered(benchmark::State& state) {
  auto grid = ShownGrid();
  grid->SortByColumn(kTierItem, Qt::AscendingOrder);
  grid->SetColumnFilter(kPosItem, {QStringLiteral("QB"), QStringLiteral("WR")});
  for (auto _ : state) {
    grid->FillGrid(Demo().Players);
    Settle(*grid);
  }
}
BENCHMARK(BM_RefillSortedFiltered)->Unit(benchmark::kMillisecond);

// One sort per iteration, alternating the direction.
void BM_SortTier(benchmark::State& state) {
  auto grid = ShownGrid();
  bool descending = false;
  for (auto _ : state) {
    grid->SortByColumn(kTierItem, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    Settle(*grid);
    descending = !descending;
  }
}
BENCHMARK(BM_SortTier)->Unit(benchmark::kMillisecond);

// One filter change per iteration: Gold and Silver on, then off again.
void BM_FilterTier(benchmark::State& state) {
  auto grid = ShownGrid();
  bool on = false;
  for (auto _ : state) {
    on = !on;
    if (on)
      grid->SetColumnFilter(kTierItem, {QStringLiteral("Gold"), QStringLiteral("Silver")});
    else
      grid->ClearColumnFilter(kTierItem);
    Settle(*grid);
  }
}
BENCHMARK(BM_FilterTier)->Unit(benchmark::kMillisecond);

// One grouping change per iteration: group by position (all groups
// expanded, the costlier case), then ungroup.
void BM_GroupByPosition(benchmark::State& state) {
  auto grid = ShownGrid();
  bool grouped = false;
  for (auto _ : state) {
    grouped = !grouped;
    if (grouped) {
      grid->GroupByColumn(kPosItem);
      grid->ExpandAllGroups();
    } else {
      grid->UngroupAll();
    }
    Settle(*grid);
  }
}
BENCHMARK(BM_GroupByPosition)->Unit(benchmark::kMillisecond);

// Rewriting one row of a sorted, grouped grid (after a player edit).
void BM_PlayerChanged(benchmark::State& state) {
  auto grid = ShownGrid();
  grid->SortByColumn(kTierItem, Qt::AscendingOrder);
  grid->GroupByColumn(kPosItem);
  grid->ExpandAllGroups();
  Settle(*grid);
  qvl::Player* player = Demo().Players.Items(Demo().Players.Count() / 2);
  for (auto _ : state) {
    grid->PlayerChanged(player);
    Settle(*grid);
  }
}
BENCHMARK(BM_PlayerChanged)->Unit(benchmark::kMillisecond);

// Rewriting every row of a sorted, grouped grid one player at a time, as an
// accepted edit of all players selected does.
void BM_PlayerChangedAll(benchmark::State& state) {
  auto grid = ShownGrid();
  grid->SortByColumn(kTierItem, Qt::AscendingOrder);
  grid->GroupByColumn(kPosItem);
  grid->ExpandAllGroups();
  Settle(*grid);
  for (auto _ : state) {
    for (qvl::Player* player : Demo().Players) grid->PlayerChanged(player);
    Settle(*grid);
  }
}
BENCHMARK(BM_PlayerChangedAll)->Unit(benchmark::kMillisecond);

// Find next (F3) in a sorted grid grouped by position, through the matches
// of a text many players have: the next match is looked up, selected,
// its group opened and scrolled into view.
void BM_FindNext(benchmark::State& state) {
  auto grid = ShownGrid();
  grid->SortByColumn(kTierItem, Qt::AscendingOrder);
  grid->GroupByColumn(kPosItem);
  grid->ShowFindBar();
  qvlgui::FindBar* bar = grid->FindBarWidget();
  bar->SetText(QStringLiteral("an"));
  Settle(*grid);
  for (auto _ : state) {
    bar->FindNext();
    Settle(*grid);
  }
  state.counters["matches"] = static_cast<double>(bar->Matches().size());
}
BENCHMARK(BM_FindNext)->Unit(benchmark::kMillisecond);

}  // namespace

QVL_QT_BENCHMARK_MAIN()
