#!/usr/bin/env bash
# Installs, builds and runs every test:
#   0. the include check: no include points up a layer;
#   1. the unit tests of build/ (the normal build, warnings as errors);
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer
#      in build-asan/;
#   3. the save-file fuzzer in build-fuzz/ for about a minute.
# Any failing test, sanitizer report, crash or leak fails the script. The
# benchmark is built with build/ but not run here.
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

echo "== Include check"
"$root/scripts/check-includes.sh"

echo "== Build and unit tests (build/)"
# Warnings fail the build here, so that none creeps in.
"$root/scripts/build.sh" -DQVL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

echo "== Sanitizer build and tests (build-asan/)"
cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQVL_SANITIZE=ON -DQVL_BUILD_BENCH=OFF
cmake --build "$root/build-asan" --parallel "$jobs"
ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs"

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
echo "== All tests passed"
