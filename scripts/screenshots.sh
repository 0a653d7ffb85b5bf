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
  # One X server per parallel slot, each screen larger than every shot: cases
  # sharing a server cover each other's windows, and a tap then misses (Qt
  # finds the target of a delayed press by the server's stacking). ctest hands
  # each case one server through the resource file.
  slots=3
  servers=()
  work=$(mktemp -d)
  trap 'kill "${servers[@]}" 2>/dev/null || true; rm -rf "$work"' EXIT
  for slot in $(seq 1 $slots); do
    Xvfb -displayfd 3 -screen 0 1920x1440x24 -nolisten tcp 3>"$work/display$slot" >/dev/null 2>&1 &
    servers+=($!)
  done
  ids=()
  for slot in $(seq 1 $slots); do
    for _ in $(seq 1 100); do
      [[ -s "$work/display$slot" ]] && break
      sleep 0.1
    done
    ids+=("$(tr -d '[:space:]' <"$work/display$slot")")
  done
  entries=()
  for id in "${ids[@]}"; do
    entries+=("{\"id\": \"$id\", \"slots\": 1}")
  done
  (IFS=,; printf '{"version": {"major": 1, "minor": 0}, "local": [{"display": [%s]}]}\n' "${entries[*]}") \
    >"$work/displays.json"
  # The first server also serves ctest's listing of the cases.
  DISPLAY=":${ids[0]}" QT_QPA_PLATFORM=xcb ctest -L screenshots -j$slots --resource-spec-file "$work/displays.json" \
    --output-on-failure "$@"
else
  QT_QPA_PLATFORM=offscreen ctest -L screenshots -j3 --output-on-failure "$@"
fi
echo "Screenshots: $build/screenshots/$platform"
