#!/usr/bin/env bash
# Runs the benchmarks: `scripts/bench.sh NAME` runs bench/NAME/ (program
# NAME_bench), no name runs them all. Builds first when needed. Extra
# arguments go to the benchmark program(s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${POS_BUILD_DIR:-$root/build}

names=()
if (($# > 0)) && [[ "$1" != -* ]]; then
  names=("$1")
  shift
  if [[ "${names[0]}" == support || ! -d "$root/bench/${names[0]}" ]]; then
    echo "bench.sh: no benchmark bench/${names[0]}/" >&2
    exit 2
  fi
else
  for dir in "$root"/bench/*/; do
    # bench/support/ holds the programs' shared helpers.
    [[ "$(basename "$dir")" == support ]] && continue
    names+=("$(basename "$dir")")
  done
fi

# Timings mean little from a build without optimisation.
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
targets=()
for name in "${names[@]}"; do
  targets+=("${name}_bench")
done
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

# A home of the run's own: the programs log and keep preferences as the
# terminal does, and a scan bench would leave hundreds of MB of log behind.
bench_home=$(mktemp -d)
trap 'rm -rf "$bench_home"' EXIT
export HOME="$bench_home" XDG_CONFIG_HOME="$bench_home/.config" XDG_DATA_HOME="$bench_home/.local/share"
export XDG_DOCUMENTS_DIR="$bench_home/Documents"

for name in "${names[@]}"; do
  echo "== $name"
  "$build/bench/${name}_bench" "$@"
done
