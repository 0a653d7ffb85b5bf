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
  # Screens: SVG pictures, the warning sound, the fonts of the three
  # languages, and a virtual display for the screenshots on xcb.
  qt6-svg-dev qt6-multimedia-dev fonts-noto-core fonts-noto-cjk xvfb xauth
  # Qt Multimedia plays through GStreamer, which brings no elements of its
  # own: the base set has playbin, decodebin and the converters, the good set
  # the MP3 decoder, the WAV parser and the audio sinks. The development files
  # let the sound helper ask the registry for them before it builds a player.
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good libgstreamer1.0-dev
  # The sales screen's control cells, and typing as a scanner on a desktop.
  fonts-roboto xdotool
  # The keyring tests' own session: a bus and a Secret Service, which
  # QtKeychain reaches through libsecret.
  dbus-bin dbus-daemon gnome-keyring libsecret-1-0
  # Printing: GBK text, QR and Code 128 pictures; the tests read them back.
  libicu-dev libqrencode-dev libzint-dev zbar-tools
  # Printer and scale transports: USB printers, the serial ports of the
  # built-in printer and of the scales.
  libusb-1.0-0-dev libserialport-dev
  # Bluetooth printers over RFCOMM; BlueZ is asked over D-Bus.
  qt6-connectivity-dev
  # HTML receipts and A4 pages: a headless browser, PDF pages rasterised.
  qt6-webengine-dev qt6-pdf-dev
  # The tests read the A4 invoice's page size back.
  poppler-utils
  # Hosted payment pages: the page's web channel, and the simulated
  # terminal behind the simulator's pages.
  qt6-webchannel-dev qt6-websockets-dev
  # Time-based UUIDs (the cloud card terminal's register id).
  uuid-dev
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

# The Liquid engine and the start page's font come from npm, each pinned by
# its committed lock file. A package is installed again only when its lock
# file is newer than what is installed.
third_party="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/third_party"
for package in liquidjs montserrat; do
  dir="$third_party/$package"
  if [[ ! -d "$dir/node_modules" || "$dir/package-lock.json" -nt "$dir/node_modules" ]]; then
    if ! command -v npm >/dev/null 2>&1; then
      echo "install-deps: installing npm"
      export DEBIAN_FRONTEND=noninteractive
      "${sudo_cmd[@]}" apt-get update -q
      "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends npm
    fi
    echo "install-deps: installing $package"
    (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund)
    touch "$dir/node_modules"
  fi
done
