#!/usr/bin/env bash
# Start-up time and memory of the editor against a bare Qt Widgets program
# that shows an empty table of a roster's size (bench/gui/bare_table.cpp).
#
# Both run in turn, RUNS times each, on an X server of their own (Xvfb);
# for each start the probe (bench/gui/startup_probe.cpp) takes the time
# from launch until the window shows (for the editor: the main window
# titled with the demo roster it opened), the resident memory half a
# second later, and the processor time all the program's threads had used
# when its window showed (which, unlike the time, hardly changes when other
# programs keep the machine busy, and counts work done on two processors at
# once twice). Prints the medians and the editor's ratios to the
# bare program.
#
#   bench/startup.sh [RUNS]          (default 15)
#   QVL_BUILD_DIR=build-rel bench/startup.sh
#   QVL_STARTUP_RAW=1 bench/startup.sh   (also every run's figures)
#
# Builds what it needs in $QVL_BUILD_DIR (default: build, configured as a
# Release build when it is new). Needs Xvfb (installed when missing).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
build="${QVL_BUILD_DIR:-build}"
case "$build" in /*) ;; *) build="$root/$build" ;; esac

"$root/scripts/install.sh"
if ! command -v Xvfb >/dev/null; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends xvfb
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
ninja -C "$build" QVLEditor qvl qvl_bare_table qvl_startup_probe >/dev/null

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# The programs run from a copy, so that the editor's options file, recent
# files and backups (beside the program) stay out of the build folder.
mkdir -p "$work/bin" "$work/tmp"
cp "$build/bin/QVLEditor" "$build/bin/qvl_bare_table" "$work/bin/"
cp -r "$build/bin/ConfigFiles" "$build/bin/Images" "$work/bin/"
"$build/bin/qvl" demo "$work/StartupDemo.ros" >/dev/null

# An X server of our own, on the first free display from 170 up.
display=170
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1400x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.05; done
export DISPLAY=":$display"

# The editor's single-instance socket lives in the temporary folder: one of
# our own keeps this editor from handing its file to another one running.
export TMPDIR="$work/tmp"
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QVL_BACKUP_FOLDER="$work/backups"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR

probe="$build/bin/qvl_startup_probe"
bare=()
editor=()
# One start of each first, unmeasured, so that both find their files in
# the page cache.
"$probe" "Bare table" "$work/bin/qvl_bare_table" >/dev/null
"$probe" "StartupDemo.ros" "$work/bin/QVLEditor" "$work/StartupDemo.ros" >/dev/null
for i in $(seq "$runs"); do
  bare+=("$("$probe" "Bare table" "$work/bin/qvl_bare_table")")
  editor+=("$("$probe" "StartupDemo.ros" "$work/bin/QVLEditor" "$work/StartupDemo.ros")")
  printf '\rrun %d of %d ' "$i" "$runs" >&2
done
printf '\r%20s\r' '' >&2
if [ -n "${QVL_STARTUP_RAW:-}" ]; then
  printf 'bare   %s\n' "${bare[@]}"
  printf 'editor %s\n' "${editor[@]}"
fi

# median COLUMN LINE...: the median of one column of the probe's lines.
median() {
  local column=$1
  shift
  printf '%s\n' "$@" | awk -v c="$column" '{print $c}' | sort -g |
    awk '{v[NR]=$1} END {if (NR % 2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2}'
}

bare_ms=$(median 1 "${bare[@]}")
editor_ms=$(median 1 "${editor[@]}")
bare_kb=$(median 2 "${bare[@]}")
editor_kb=$(median 2 "${editor[@]}")
bare_cpu=$(median 3 "${bare[@]}")
editor_cpu=$(median 3 "${editor[@]}")
awk -v r="$runs" -v bm="$bare_ms" -v em="$editor_ms" -v bk="$bare_kb" -v ek="$editor_kb" \
    -v bc="$bare_cpu" -v ec="$editor_cpu" 'BEGIN {
  printf "start-up, launch to a visible window, medians of %d runs each (Xvfb 1400x900)\n", r
  printf "%-28s %10s %12s %10s\n", "", "time (ms)", "memory (MB)", "cpu (ms)"
  printf "%-28s %10.1f %12.1f %10.1f\n", "bare Qt table", bm, bk / 1024, bc
  printf "%-28s %10.1f %12.1f %10.1f\n", "editor with the demo roster", em, ek / 1024, ec
  printf "%-28s %10.2f %12.2f %10.2f\n", "ratio editor / bare", em / bm, ek / bk, ec / bc
}'
