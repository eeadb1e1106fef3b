// Load and save of a full demo save against the bare file operations they
// cannot avoid: reading the file, and writing it back safely (temporary
// file, flush to disk, rename). The ratio of each pair is what matters; the
// absolute figures depend on the machine and its disk. Then the four grid
// exports of the same roster, the import of a spreadsheet table that changes
// every attribute, and the global attribute update of all its players.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <set>
#include <span>
#include <string>
#include <system_error>

#include <unistd.h>

#include "data/AttributeStatistics.h"
#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "data/GlobalUpdate.h"
#include "data/GridExport.h"
#include "data/PlayerTable.h"
#include "data/TableImport.h"
#include "data/XlsxWriter.h"

namespace {

namespace fs = std::filesystem;

// The demo written once to a folder of its own, removed at exit.
class BenchFiles {
 public:
  BenchFiles() {
    FDir = fs::temp_directory_path() / ("qvl_bench-" + std::to_string(::getpid()));
    fs::create_directories(FDir);
    FSave = (FDir / "Demo.ROS").string();
    qvl::WriteFileAtomically(FSave, qvl::MakeDemoSave(qvl::sfRoster));
  }
  ~BenchFiles() {
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  const std::string& Save() const { return FSave; }

 private:
  fs::path FDir;
  std::string FSave;
};

const BenchFiles* gFiles = nullptr;

int64_t FileSize() { return static_cast<int64_t>(fs::file_size(gFiles->Save())); }

void BM_Load(benchmark::State& state) {
  int players = 0;
  for (auto _ : state) {
    qvl::SaveFile save(gFiles->Save());
    players = save.Players.Count();
    benchmark::DoNotOptimize(players);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
  state.counters["players"] = players;
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

// What any loader must do at least: bring the file into memory and look at
// every byte of it.
void BM_ReadFileBaseline(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = qvl::ReadWholeFile(gFiles->Save());
    uint64_t sum = std::accumulate(bytes.begin(), bytes.end(), uint64_t{0});
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_ReadFileBaseline)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
  qvl::SaveFile save(gFiles->Save());
  for (auto _ : state) save.Save();
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

// The file operations of a save without encoding a single player.
void BM_WriteFileBaseline(benchmark::State& state) {
  for (auto _ : state) {
    const std::vector<uint8_t> bytes = qvl::ReadWholeFile(gFiles->Save());
    qvl::WriteFileAtomically(gFiles->Save(), bytes);
  }
  state.SetBytesProcessed(state.iterations() * FileSize());
}
BENCHMARK(BM_WriteFileBaseline)->Unit(benchmark::kMicrosecond);

// A grid export of the whole demo roster as qvl makes it: the table from
// every player with the opening columns, then the file written safely.
template <typename Write>
void RunExport(benchmark::State& state, const std::string& name, Write write) {
  const qvl::SaveFile save(gFiles->Save());
  const std::vector<const qvl::Player*> players(save.Players.begin(), save.Players.end());
  const std::vector<int> columns = qvl::DefaultExportColumns();
  const std::string out = (fs::path(gFiles->Save()).parent_path() / name).string();
  for (auto _ : state) {
    const qvl::ExportTable table = qvl::MakeExportTable(players, columns, {});
    write(table, out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(out)));
  state.counters["players"] = static_cast<double>(players.size());
}

void BM_ExportText(benchmark::State& state) {
  RunExport(state, "export.txt", [](const qvl::ExportTable& t, const std::string& out) {
    qvl::WriteTextExport(t, out);
  });
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

void BM_ExportHtml(benchmark::State& state) {
  RunExport(state, "export.html", [](const qvl::ExportTable& t, const std::string& out) {
    qvl::WriteHtmlExport(t, out, "Demo.ROS");
  });
}
BENCHMARK(BM_ExportHtml)->Unit(benchmark::kMillisecond);

void BM_ExportXls(benchmark::State& state) {
  RunExport(state, "export.xls", [](const qvl::ExportTable& t, const std::string& out) {
    qvl::WriteXlsExport(t, out, "Demo");
  });
}
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond);

// An Excel workbook through libxlsxwriter, where the build has it.
void BM_ExportXlsx(benchmark::State& state) {
  if (!qvl::XlsxWriterAvailable()) {
    state.SkipWithError("this build has no .xlsx export");
    return;
  }
  RunExport(state, "export.xlsx", [](const qvl::ExportTable& t, const std::string& out) {
    qvl::WriteXlsxExport(t, out, "Demo");
  });
}
BENCHMARK(BM_ExportXlsx)->Unit(benchmark::kMillisecond);

// qvl import of a full player table (every column of list --format csv)
// that changes all 31 attributes of every demo player: the whole command,
// reading the save and the table, checking every cell, applying the
// changes and saving safely. Two tables take turns (changed values, then
// the original ones), so every round changes every attribute.
void BM_ImportAllAttributes(benchmark::State& state) {
  const fs::path dir = fs::path(gFiles->Save()).parent_path();
  const std::string saveName = (dir / "import.ROS").string();
  qvl::WriteFileAtomically(saveName, qvl::ReadWholeFile(gFiles->Save()));
  std::array<std::string, 2> tables{(dir / "changed.csv").string(), (dir / "original.csv").string()};
  {
    qvl::SaveFile save(saveName);
    const std::vector<const qvl::Player*> players(save.Players.begin(), save.Players.end());
    const std::string original = qvl::PlayerTableCsv(players);
    for (qvl::Player* p : save.Players)
      for (int32_t& value : p->Attributes) value = value == 99 ? 98 : value + 1;
    const std::string changed = qvl::PlayerTableCsv(players);
    qvl::WriteFileAtomically(tables[0], std::span(reinterpret_cast<const uint8_t*>(changed.data()), changed.size()));
    qvl::WriteFileAtomically(tables[1], std::span(reinterpret_cast<const uint8_t*>(original.data()), original.size()));
  }
  size_t round = 0, values = 0;
  for (auto _ : state) {
    qvl::SaveFile save(saveName);
    const qvl::ImportPlan plan = qvl::PlanTableImport(qvl::ReadTableFile(tables[round++ % 2]), save.Players);
    if (!plan.Problems.empty() || plan.Players.empty()) {
      state.SkipWithError("the table did not change every player");
      return;
    }
    qvl::ApplyTableImport(plan, save.Players);
    save.Save();
    values = plan.ValueCount();
  }
  state.counters["values"] = static_cast<double>(values);
}
BENCHMARK(BM_ImportAllAttributes)->Unit(benchmark::kMillisecond);

// The global attribute editor's Update on the whole demo roster: all 31
// attributes of every player, Percentage +10. Every round starts from the
// loaded values, so the figures do not drift toward the clipped maximum.
void BM_GlobalUpdateAll(benchmark::State& state) {
  const qvl::SaveFile save(gFiles->Save());
  const std::vector<qvl::Player*> players(save.Players.begin(), save.Players.end());
  std::vector<std::array<int32_t, qvl::kAttributeCount>> loaded;
  for (const qvl::Player* p : players) loaded.push_back(p->Attributes);
  std::set<int> attributes;
  for (int n = 1; n <= qvl::kAttributeCount; ++n) attributes.insert(n);
  const qvl::AttributeRange range = qvl::AttributeRangeFor(false);
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < players.size(); ++i) players[i]->Attributes = loaded[i];
    state.ResumeTiming();
    qvl::ApplyUpdate(players, attributes, 10, qvl::UpdateType::utPercentage, range.MinAttributeValue,
                     range.MaxAttributeValue, range);
    benchmark::DoNotOptimize(players.front()->Attributes);
  }
  state.counters["players"] = static_cast<double>(players.size());
}
BENCHMARK(BM_GlobalUpdateAll)->Unit(benchmark::kMicrosecond);

// What qvl stats and the charts compute: the figures of every attribute per
// position and for all players of the demo roster (target: under 2 ms).
void BM_Statistics(benchmark::State& state) {
  const qvl::SaveFile save(gFiles->Save());
  const std::vector<const qvl::Player*> players(save.Players.begin(), save.Players.end());
  for (auto _ : state) {
    const qvl::RosterStatistics statistics = qvl::ComputeStatistics(players);
    benchmark::DoNotOptimize(statistics.All.Attributes.back().Mean);
  }
  state.counters["players"] = static_cast<double>(players.size());
}
BENCHMARK(BM_Statistics)->Unit(benchmark::kMicrosecond);

// The plan of a global edit of every attribute of every player, as the
// global editor's preview and qvl global --dry-run compute it, without
// applying it (target: under 2 ms).
void BM_PlanAllAttributes(benchmark::State& state) {
  const qvl::SaveFile save(gFiles->Save());
  const std::vector<qvl::Player*> players(save.Players.begin(), save.Players.end());
  std::set<int> attributes;
  for (int n = 1; n <= qvl::kAttributeCount; ++n) attributes.insert(n);
  const qvl::AttributeRange range = qvl::AttributeRangeFor(false);
  for (auto _ : state) {
    const qvl::UpdatePlan plan = qvl::PlanUpdate(players, attributes, 10, qvl::UpdateType::utPercentage,
                                                 range.MinAttributeValue, range.MaxAttributeValue, range);
    benchmark::DoNotOptimize(plan.ChangedValues);
  }
  state.counters["values"] = static_cast<double>(players.size() * attributes.size());
}
BENCHMARK(BM_PlanAllAttributes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const BenchFiles files;
  gFiles = &files;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
