#!/usr/bin/env bash
# Installs whatever is missing, then configures build/ (Ninja, RelWithDebInfo)
# and builds every target: the editor, qvl, the tests and the benchmark.
# Arguments are passed to cmake (scripts/test.sh adds -DQVL_WERROR=ON).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${QVL_JOBS:-$(nproc)}"

"$root/scripts/install.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$root/build" --parallel "$jobs"
