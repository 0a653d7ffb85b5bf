#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: asks dpkg first and only calls apt-get when something is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache pkg-config lld
  qt6-base-dev qt6-httpserver-dev nlohmann-json3-dev qcoro-qt6-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev sqlite3
  python3 python3-croniter tzdata openssl
  libssl-dev zlib1g-dev libcurl4-openssl-dev qt6-declarative-dev
  qtkeychain-qt6-dev libquazip1-qt6-dev python3-aiosmtpd
  # The keyring tests' own session: a bus and a Secret Service, which
  # QtKeychain reaches through libsecret.
  dbus-bin dbus-daemon gnome-keyring libsecret-1-0
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi

if ((${#missing[@]} > 0)); then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The Liquid engine comes from npm, pinned by the committed lock file. It is
# installed again only when the lock file is newer than what is installed.
liquid_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/third_party/liquidjs"
if [[ ! -d "$liquid_dir/node_modules" || "$liquid_dir/package-lock.json" -nt "$liquid_dir/node_modules" ]]; then
  if ! command -v npm >/dev/null 2>&1; then
    echo "install-deps: installing npm"
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -q
    "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends npm
  fi
  echo "install-deps: installing liquidjs"
  (cd "$liquid_dir" && npm ci --ignore-scripts --no-audit --no-fund)
  touch "$liquid_dir/node_modules"
fi
