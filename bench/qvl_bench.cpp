// Load and save of a full demo save against the bare file operations they
// cannot avoid: reading the file, and writing it back safely (temporary
// file, flush to disk, rename). The ratio of each pair is what matters; the
// absolute figures depend on the machine and its disk. Then the three grid
// exports of the same roster, and the global attribute update of all its
// players.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <set>
#include <string>
#include <system_error>

#include <unistd.h>

#include "data/DemoSave.h"
#include "data/FileIO.h"
#include "data/SaveFile.h"
#include "data/GlobalUpdate.h"
#include "data/GridExport.h"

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
