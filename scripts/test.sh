#!/usr/bin/env bash
# Installs, builds and runs every test:
#   0. the include check: no include points up a layer;
#   1. the unit tests of build/ (the normal build, warnings as errors);
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer
#      in build-asan/;
#   3. the save-file fuzzer in build-fuzz/ for about a minute;
#   4. the Windows build of the data core and qvl in build-windows/
#      (MinGW-w64, scripts/build-windows.sh): its tests under Wine, and a smoke
#      test whose saves, exports and outputs of qvl.exe must equal those of
#      the Linux qvl of stage 1 byte for byte.
# Any failing test, sanitizer report, crash or leak fails the script. The
# benchmark is built with build/ but not run here. Each stage reports how
# long it took.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${QVL_JOBS:-$(nproc)}"
fuzz_seconds="${QVL_FUZZ_SECONDS:-60}"

# The GUI tests need no display.
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The tools only the tests use; the build below installs the rest.
"$root/scripts/install.sh" --tests

stage_start=$SECONDS
took() { echo "== $1: $((SECONDS - stage_start)) s"; stage_start=$SECONDS; }

echo "== Include check"
"$root/scripts/check-includes.sh"

echo "== Build and unit tests (build/)"
# Warnings fail the build here, so that none creeps in.
"$root/scripts/build.sh" -DQVL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"
took "Build and unit tests"

echo "== Sanitizer build and tests (build-asan/)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQVL_SANITIZE=ON -DQVL_BUILD_BENCH=OFF
cmake --build "$root/build-asan" --parallel "$jobs"
ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"
took "Sanitizer build and tests"

echo "== Fuzzing the loader for ${fuzz_seconds} s (build-fuzz/)"
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQVL_FUZZ=ON -DQVL_SANITIZE=ON -DQVL_BUILD_TESTS=OFF -DQVL_BUILD_CLI=OFF -DQVL_BUILD_BENCH=OFF \
  -DQVL_BUILD_GUI=OFF
cmake --build "$root/build-fuzz" --parallel "$jobs" --target fuzz_load

fuzz_dir="$root/build-fuzz/fuzz"
rm -rf "$fuzz_dir/seeds" "$fuzz_dir/artifacts"
mkdir -p "$fuzz_dir/corpus" "$fuzz_dir/artifacts"
# The fuzzer writes its own seed recipes (no binary files in the repository).
QVL_FUZZ_WRITE_SEEDS="$fuzz_dir/seeds" "$root/build-fuzz/bin/fuzz_load"
# New inputs go to corpus/ and are kept for the next run; a crash, leak,
# sanitizer report or timeout ends the run with a non-zero status and leaves
# the input in artifacts/.
"$root/build-fuzz/bin/fuzz_load" \
  -max_total_time="$fuzz_seconds" -max_len=1024 -timeout=60 -rss_limit_mb=2560 \
  -print_final_stats=1 -artifact_prefix="$fuzz_dir/artifacts/" \
  "$fuzz_dir/corpus" "$fuzz_dir/seeds"
if compgen -G "$fuzz_dir/artifacts/*" >/dev/null; then
  echo "fuzz_load left artifacts in $fuzz_dir/artifacts" >&2
  exit 1
fi
took "Fuzzing"

echo "== Windows build (build-windows/) and its tests under Wine"
win="$root/build-windows"
"$root/scripts/build-windows.sh" -DQVL_WERROR=ON
took "Windows install, configure and build"
# build-windows/wine-run runs a program in the Wine prefix of build-windows/
# (made on first use). No Wine process may outlive the script.
trap 'WINEPREFIX="$win/wine" wineserver -k 2>/dev/null || true' EXIT
# The gtest programs run whole: one Wine start each instead of one per test.
for program in qvldata_tests qvlcli_tests util_tests; do
  "$win/wine-run" "$win/bin/$program.exe" --gtest_brief=1
done
took "Windows tests"

# The same qvl commands in two folders, by the Linux qvl and by qvl.exe, in
# a folder and with a save whose names are beyond any one code page; every
# file they leave, output and exit code included, must be the same.
smoke="$win/smoke/Käder Ω 中"
rm -rf "$win/smoke"
mkdir -p "$smoke/linux" "$smoke/windows"
smoke_commands() {
  local save="Demo Ä中.ROS"
  "$@" demo "$save"
  "$@" info "$save" >info.txt
  "$@" set "$save" 1 Jersey=77 Attribute3=99
  "$@" global "$save" --type percentage --value 10 --attributes 1,2,5 --positions 3 >global.txt
  "$@" list "$save" >list.txt
  "$@" list "$save" --json >list.json
  "$@" list "$save" --format csv >list.csv
  "$@" export "$save" "Export Ä.txt" --format text
  "$@" export "$save" "Export Ä.html" --format html
  "$@" export "$save" "Export Ä.xls" --format xls
  "$@" export-player "$save" 1 "Player Ä.QVLPlayer"
  # A refused edit: the same exit code and message, the save unchanged.
  local code=0
  "$@" set "$save" 1 Jersey=300 2>refused.txt || code=$?
  echo "$code" >refused-code.txt
}
(cd "$smoke/linux" && smoke_commands "$root/build/bin/qvl")
(cd "$smoke/windows" && smoke_commands "$win/wine-run" "$win/bin/qvl.exe")
diff -r "$smoke/linux" "$smoke/windows"
# This build has no .xlsx export, and says so.
xlsx_code=0
xlsx_err="$(cd "$smoke/windows" &&
  "$win/wine-run" "$win/bin/qvl.exe" export "Demo Ä中.ROS" book.xlsx --format xlsx 2>&1)" || xlsx_code=$?
if [ "$xlsx_code" -ne 2 ] || [ "$xlsx_err" != "qvl: Demo Ä中.ROS: this build has no .xlsx export" ]; then
  echo "qvl.exe --format xlsx: exit $xlsx_code, \"$xlsx_err\"" >&2
  exit 1
fi
took "Windows smoke test"
WINEPREFIX="$win/wine" wineserver -k 2>/dev/null || true
trap - EXIT
echo "== All tests passed"
