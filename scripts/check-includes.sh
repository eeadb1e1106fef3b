#!/usr/bin/env bash
# Fails when a file includes a header of a layer above its own. Every
# library sees src/ as its include root, so the build alone cannot stop an
# upward include; this check does. Layers, bottom up:
#   data  <-  util  <-  grid, editors  <-  shell        cli -> data only
# Tests, benchmarks and fuzzers may include anything.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root/src"

# The folders each folder may include from, itself included.
declare -A allowed=(
  [data]="data"
  [cli]="cli data"
  [util]="util data"
  [grid]="grid util data"
  [editors]="editors util data"
  [shell]="shell grid editors util data"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS= read -r line; do
    file="${line%%:*}"
    rest="${line#*:}"
    number="${rest%%:*}"
    target="$(sed -E 's/.*#include *"([^/"]+)\/.*/\1/' <<<"$rest")"
    ok=0
    for a in ${allowed[$folder]}; do [ "$target" = "$a" ] && ok=1; done
    if [ "$ok" = 0 ]; then
      echo "check-includes: src/$file:$number includes from $target/, which lies above $folder/" >&2
      status=1
    fi
  done < <(grep -rnE '^\s*#\s*include\s*"[^/"]+/' --include='*.h' --include='*.cpp' "$folder" || true)
done

# The data core and qvl use the standard library only: no Qt anywhere below.
if grep -rnE '^\s*#\s*include\s*<Q' data cli util/SystemInfo.* util/VersionBlock.h >&2; then
  echo "check-includes: the files above include Qt, which data/, cli/ and util's SystemInfo must not" >&2
  status=1
fi
[ "$status" = 0 ] && echo "check-includes: every include points down or sideways within its layer"
exit "$status"
