#!/usr/bin/env bash
# Renders the pages of the screenshot cases (ctest label "screenshots") and
# prints the folder of the pictures, for a person to open and look at.
#   scripts/screenshots.sh           offscreen platform
#   scripts/screenshots.sh --xvfb    xcb platform, on a virtual X display
# Further arguments go to ctest (for example -R sample_dark).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${POS_BUILD_DIR:-$root/build}

platform=offscreen
if [[ "${1:-}" == "--xvfb" ]]; then
  platform=xcb
  shift
fi

"$root/scripts/install-deps.sh"
if [[ ! -f "$build/build.ninja" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target screenshots

cd "$build"
if [[ $platform == xcb ]]; then
  # One X server for all cases; its screen is larger than every shot.
  QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1440x24" \
    ctest -L screenshots -j3 --output-on-failure "$@"
else
  QT_QPA_PLATFORM=offscreen ctest -L screenshots -j3 --output-on-failure "$@"
fi
echo "Screenshots: $build/screenshots/$platform"
