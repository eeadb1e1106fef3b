// Load and save of a full demo save against the bare file operations they
// cannot avoid: reading the file, and writing it back safely (temporary
// file, flush to disk, rename). The ratio of each pair is what matters; the
// absolute figures depend on the machine and its disk.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <numeric>
#include <string>
#include <system_error>

#include <unistd.h>

#include "data/QVLDemo.h"
#include "data/QVLFileIO.h"
#include "data/QVLGameSave.h"

namespace {

namespace fs = std::filesystem;

// The demo written once to a folder of its own, removed at exit.
class TBenchFiles {
 public:
  TBenchFiles() {
    FDir = fs::temp_directory_path() / ("qvl_bench-" + std::to_string(::getpid()));
    fs::create_directories(FDir);
    FSave = (FDir / "Demo.ROS").string();
    qvl::WriteFileAtomically(FSave, qvl::MakeDemoSave(qvl::sfRoster));
  }
  ~TBenchFiles() {
    std::error_code ec;
    fs::remove_all(FDir, ec);
  }
  const std::string& Save() const { return FSave; }

 private:
  fs::path FDir;
  std::string FSave;
};

const TBenchFiles* gFiles = nullptr;

int64_t FileSize() { return static_cast<int64_t>(fs::file_size(gFiles->Save())); }

void BM_Load(benchmark::State& state) {
  int players = 0;
  for (auto _ : state) {
    qvl::TQuorvaleGameSave save(gFiles->Save());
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
  qvl::TQuorvaleGameSave save(gFiles->Save());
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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const TBenchFiles files;
  gFiles = &files;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
