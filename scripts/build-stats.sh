#!/usr/bin/env bash
# Reads a build folder's .ninja_log and prints where the build's time went:
# total compile and link time, the slowest steps and the time per top folder.
# Times are each step's wall time; with -jN the sum is the CPU the build kept
# busy, not how long it took. Usage: scripts/build-stats.sh [build-folder] [N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
top=${2:-15}
log=$build/.ninja_log
[[ -f $log ]] || { echo "build-stats: no $log" >&2; exit 1; }

python3 - "$log" "$top" <<'PY'
import collections, os, re, sys

log, top = sys.argv[1], int(sys.argv[2])
build_prefix = os.path.dirname(os.path.abspath(log)) + '/'
steps = {}
with open(log) as f:
    for line in f:
        if line.startswith('#'):
            continue
        parts = line.rstrip('\n').split('\t')
        if len(parts) < 4:
            continue
        start, end, output = int(parts[0]), int(parts[1]), parts[3]
        # Some generator steps name their outputs by absolute path.
        if output.startswith(build_prefix):
            output = output[len(build_prefix):]
        # A later entry for the same output is a rebuild: keep the newest.
        steps[output] = (end - start) / 1000.0

def kind(output):
    if '_autogen' in output or output.endswith(('mocs_compilation.cpp', 'qrc_')):
        return 'automoc'
    if output.endswith('.o'):
        return 'compile'
    if output.endswith('.gch'):
        return 'pch'
    if re.search(r'(^|/)[^/.]+$', output) or output.endswith(('.a', '.so')):
        return 'link'
    return 'other'

def folder(output):
    m = re.match(r'(.*?)CMakeFiles/([^/]+)\.dir/(.*)$', output)
    if not m:
        auto = re.match(r'(.*?)/?[^/]+_autogen(/|$)', output)
        if auto:
            return auto.group(1) or '(top)'
        # Programs and libraries: the folder they are linked in.
        return output.rsplit('/', 1)[0] if '/' in output else '(top)'
    base, target, rel = m.group(1).rstrip('/'), m.group(2), m.group(3)
    rel_parts = rel.split('/')
    if base == 'src/plugin_infrastructure' and len(rel_parts) > 1:
        return f'{base}/{rel_parts[0]}'
    if base == 'tests' and len(rel_parts) > 2 and rel_parts[0] in ('plugin_infrastructure', 'tools'):
        return f'tests/{rel_parts[1]}'
    return base or target

totals = collections.Counter()
for output, seconds in steps.items():
    totals[kind(output)] += seconds
print(f'steps: {len(steps)}')
for k in ('compile', 'pch', 'automoc', 'link', 'other'):
    if totals[k]:
        print(f'{k:>8}: {totals[k]:9.1f} s')
print(f'{"total":>8}: {sum(totals.values()):9.1f} s')

print(f'\nslowest {top} steps:')
for output, seconds in sorted(steps.items(), key=lambda kv: -kv[1])[:top]:
    print(f'{seconds:8.1f} s  {kind(output):<8} {output}')

per = collections.defaultdict(lambda: collections.Counter())
for output, seconds in steps.items():
    per[folder(output)][kind(output)] += seconds
print('\nper folder (compile / link / automoc, seconds):')
for name, c in sorted(per.items(), key=lambda kv: -sum(kv[1].values()))[:30]:
    print(f'{sum(c.values()):8.1f}  {c["compile"] + c["pch"]:8.1f} {c["link"]:7.1f} {c["automoc"]:7.1f}  {name}')
PY
