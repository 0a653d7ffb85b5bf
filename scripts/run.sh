#!/usr/bin/env bash
# Installs what is missing, builds, starts the cloud simulator with the demo
# catalogue on a fixed loopback port, the payment simulator's card terminals
# and the printer simulator beside it, sets up a demo terminal folder against them and opens
# the terminal there. Closing the terminal (or Ctrl-C) stops them all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${POS_BUILD_DIR:-$root/build}
port=${POS_CLOUD_SIM_PORT:-18765}
linkly_port=${POS_PAYMENT_SIM_PORT:-18766}
base=${XDG_DATA_HOME:-$HOME/.local/share}/pos_terminal
data=$base/cloud_sim
terminal=$base/demo_terminal

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: start scripts/run.sh from a desktop session." >&2
  exit 1
fi

"$root/scripts/install-deps.sh"

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
cmake --build "$build" --target cloud_sim payment_sim printer_sim demo_setup qivpos

mkdir -p "$data"
chmod 700 "$data"
store="$data/cloud.db"
secrets="$data/secrets.json"

ready=$(mktemp)
printer_ready=$(mktemp)
trap 'rm -f "$ready" "$printer_ready"; for p in "${sim:-}" "${paysim:-}" "${fiservsim:-}" "${adyensim:-}" "${printersim:-}"; do [[ -n "$p" ]] && kill "$p" 2>/dev/null; done; true' EXIT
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
cloud="http://127.0.0.1:$port"
# A Linkly card terminal beside the cloud, on loopback. It adds its own
# surcharge, the demo card method's 1.5 %, and reports it as a real one does.
"$build/tools/payment_sim/payment_sim" --vendor linkly --port "$linkly_port" --surcharge-rate 1.5 &
paysim=$!
echo "Payment simulator: Linkly terminal on 127.0.0.1:$linkly_port"
# A Fiserv terminal at the next port, for a backup terminal; its settings point there.
fiserv_port=$((linkly_port + 1))
"$build/tools/payment_sim/payment_sim" --vendor fiserv --port "$fiserv_port" &
fiservsim=$!
echo "Payment simulator: Fiserv terminal on 127.0.0.1:$fiserv_port"
# The cloud terminal (adyen) over HTTPS, with its payment-record backend:
# a CA, a server identity and random keys of its own, made once; the demo
# terminal trusts that CA and keeps the keys in its secret store.
adyen_port=$((linkly_port + 2))
adyen_backend_port=$((linkly_port + 3))
tls="$data/adyen_sim"
if [[ ! -s "$tls/keys.json" ]]; then
  mkdir -p "$tls"
  chmod 700 "$tls"
  ec=(-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes)
  openssl req -x509 "${ec[@]}" -keyout "$tls/ca.key" -out "$tls/ca.pem" -days 825 \
    -subj "/CN=Payment Simulator Demo CA" -addext "basicConstraints=critical,CA:TRUE" \
    -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
  openssl req "${ec[@]}" -keyout "$tls/server.key" -out "$tls/server.csr" -subj "/CN=127.0.0.1" 2>/dev/null
  printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n' >"$tls/server.ext"
  openssl x509 -req -in "$tls/server.csr" -CA "$tls/ca.pem" -CAkey "$tls/ca.key" -CAcreateserial \
    -out "$tls/server.pem" -days 825 -extfile "$tls/server.ext" 2>/dev/null
  (umask 077 && printf '{"apiKey": "%s", "systemKey": "%s", "token": "%s"}\n' \
    "$(openssl rand -hex 16)" "$(openssl rand -hex 16)" "$(openssl rand -hex 16)" >"$tls/keys.json")
fi
"$build/tools/payment_sim/payment_sim" --vendor adyen --port "$adyen_port" \
  --backend-port "$adyen_backend_port" --tls-cert "$tls/server.pem" --tls-key "$tls/server.key" \
  --keys "$tls/keys.json" &
adyensim=$!
echo "Payment simulator: cloud terminal on https://127.0.0.1:$adyen_port, its backend on 127.0.0.1:$adyen_backend_port"
# A receipt printer and cash drawer on a free loopback port; each job lands in
# the demo folder's printer/ as a transcript, a picture and the raw bytes.
printer_out=$terminal/printer
mkdir -p "$printer_out"
"$build/tools/printer_sim/printer_sim" --port 0 --out "$printer_out" >"$printer_ready" &
printersim=$!
until grep -q 'printer_sim ready port=' "$printer_ready" 2>/dev/null; do
  if ! kill -0 "$printersim" 2>/dev/null; then
    echo "The printer simulator did not start." >&2
    exit 1
  fi
  sleep 0.2
done
printer_port=$(sed -n 's/^printer_sim ready port=\([0-9]*\).*/\1/p' "$printer_ready")
echo "Printer simulator: the demo terminal's receipt printer on 127.0.0.1:$printer_port"
echo "  receipts: $printer_out/job-N.txt (transcript), job-N.png (picture), job-N.bin (raw bytes)"
merchant=$(python3 -c 'import json, sys; print(json.loads(open(sys.argv[1]).readline())["merchantId"])' "$ready")

python3 - "$store.credentials.json" "$cloud" "$data/demo_products.json" <<'PY'
import json, sys
with open(sys.argv[1]) as f:
    credentials = json.load(f)
print(f"Cloud simulator with the demo catalogue: {sys.argv[2]}")
# The simulator is the loyalty backend too, at the same address.
print(f"Loyalty backend (gantroServerAddress): {sys.argv[2]}")
print("Demo users (department, user, password, PIN):")
for u in credentials["users"]:
    print(f"  {u['deptCode']}  {u['userCode']:<10} {u['password']:<12} {u['pin']}")
print("Demo loyalty codes (member or gift card and its payment password; the accepted verification code):")
for entry in credentials.get("loyalty", []):
    if "verifyCode" in entry:
        print(f"  verification code {entry['verifyCode']}")
    else:
        print(f"  {entry.get('memberCode') or entry.get('cardCode'):<10} {entry['paymentPassword']}")
try:
    with open(sys.argv[3]) as f:
        products = json.load(f)
except OSError:
    products = []
if products:
    print("Codes to scan (kind, barcode, price, name):")
    for p in products:
        note = " per kg" if p.get("tareWeight") else (" for 12" if p.get("unitRatio") else "")
        extra = "  buy two snacks, get one free" if p.get("promotion") else ""
        print(f"  {p['kind']:<9} {p['barcode']:<14} {p['price']:>7.2f}{note:<7} {p['name']}{extra}")
PY

# Everything the terminal writes stays in its own folder: a real
# installation's data, settings and documents are never touched.
mkdir -p "$terminal/data" "$terminal/config" "$terminal/localappdata" "$terminal/Documents"
chmod 700 "$terminal"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$terminal/Documents" >"$terminal/config/user-dirs.dirs"
export XDG_DATA_HOME="$terminal/data"
export XDG_CONFIG_HOME="$terminal/config"
export LOCALAPPDATA="$terminal/localappdata"
"$build/tools/demo_setup/demo_setup" --cloud "$cloud" --merchant "$merchant" \
  --sim-secrets "$secrets" --linkly-port "$linkly_port" --fiserv-port "$fiserv_port" \
  --adyen-port "$adyen_port" --adyen-backend-port "$adyen_backend_port" \
  --adyen-keys "$tls/keys.json" --trusted-ca "$tls/ca.pem" --printer-port "$printer_port" >/dev/null

echo "Terminal data: $terminal. This terminal is department D001: sign in with a D001 user above. Close the window or press Ctrl-C to stop both."
cd "$terminal"
"$build/src/app/qivpos"
