#!/usr/bin/env bash
# Installs what is missing, builds, and starts the cloud simulator with the
# demo catalogue on a fixed loopback port, its store under the user's data
# folder. Prints the demo users' credentials. Stop it with Ctrl-C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${POS_BUILD_DIR:-$root/build}
port=${POS_CLOUD_SIM_PORT:-18765}
data=${XDG_DATA_HOME:-$HOME/.local/share}/pos_terminal/cloud_sim

"$root/scripts/install-deps.sh"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target cloud_sim

mkdir -p "$data"
chmod 700 "$data"
store="$data/cloud.db"
secrets="$data/secrets.json"

ready=$(mktemp)
trap 'rm -f "$ready"; [[ -n "${sim:-}" ]] && kill "$sim" 2>/dev/null || true' EXIT
"$build/tools/cloud_sim/cloud_sim" --db "$store" --secrets "$secrets" --demo \
  --listen 127.0.0.1 --port "$port" >"$ready" &
sim=$!
until [[ -s "$ready" ]]; do
  if ! kill -0 "$sim" 2>/dev/null; then
    echo "The cloud simulator did not start." >&2
    exit 1
  fi
  sleep 0.2
done

python3 - "$store.credentials.json" "$port" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    credentials = json.load(f)
users = credentials["users"]
print(f"Cloud simulator with the demo catalogue: http://127.0.0.1:{sys.argv[2]}")
# The simulator is the loyalty backend too, at the same address.
print(f"Loyalty backend (gantroServerAddress): http://127.0.0.1:{sys.argv[2]}")
print("Demo users (department, user, password, PIN):")
for u in users:
    print(f"  {u['deptCode']}  {u['userCode']:<10} {u['password']:<12} {u['pin']}")
print("Demo loyalty codes (member or gift card and its payment password; the accepted verification code):")
for entry in credentials.get("loyalty", []):
    if "verifyCode" in entry:
        print(f"  verification code {entry['verifyCode']}")
    else:
        print(f"  {entry.get('memberCode') or entry.get('cardCode'):<10} {entry['paymentPassword']}")
PY
echo "The password salt and token key are in $secrets (owner-only);"
echo "the terminal's configured salt must be the one written there."
echo "The terminal application does not exist yet, so nothing else is started."
echo "Press Ctrl-C to stop the simulator."
wait "$sim"
