#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on the demo roster
# (written once to build/demo/Demo.ROS, so edits to it survive the next run).
# Without a display it lists the demo's players with qvl instead.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

"$root/scripts/build.sh"
demo="$root/build/demo/Demo.ROS"
mkdir -p "$(dirname "$demo")"
[ -f "$demo" ] || "$root/build/bin/qvl" demo "$demo"

if [ "$(uname)" = Linux ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display to show the editor on; the demo roster's players:" >&2
  exec "$root/build/bin/qvl" list "$demo"
fi
exec "$root/build/bin/QVLEditor" "$demo"
