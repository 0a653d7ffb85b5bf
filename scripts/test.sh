#!/usr/bin/env bash
# Installs what is missing, configures, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${POS_BUILD_DIR:-$root/build}

"$root/scripts/install-deps.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# A record's translation unit takes up to about 700 MB to compile; keep the
# parallel jobs within the memory that is free, so a busy machine does not
# kill the compiler.
jobs=$(nproc)
avail_mb=$(awk '/MemAvailable/ {print int($2 / 1024)}' /proc/meminfo 2>/dev/null || echo 0)
if ((avail_mb > 0)); then
  fit=$((avail_mb / 800))
  ((fit < 1)) && fit=1
  ((fit < jobs)) && jobs=$fit
fi
cmake --build "$build" --parallel "$jobs"
cd "$build"
ctest -j"$(nproc)" --output-on-failure "$@"
