#!/usr/bin/env bash
# Runs a program in a D-Bus session of its own with a real Secret Service:
# an unlocked keyring daemon on a keyring folder made for this run and
# removed after it, so nothing touches the user's own keyring. It sets
# POS_TEST_KEYRING, by which the keyring tests know they must not skip.
#   keyring_session.sh PROGRAM [ARGS...]
set -euo pipefail

if [[ "${POS_KEYRING_SESSION:-}" != inside ]]; then
  for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null; then
      echo "keyring_session: $tool is missing (scripts/install-deps.sh installs it)" >&2
      exit 1
    fi
  done
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  mkdir -m 700 "$scratch/run" "$scratch/data"
  export XDG_RUNTIME_DIR="$scratch/run" XDG_DATA_HOME="$scratch/data" POS_KEYRING_SESSION=inside
  # The bus daemon's own complaints (running as root it cannot raise its
  # file limit) go nowhere; the session's stderr comes back on fd 3.
  rc=0
  dbus-run-session -- "$0" "$@" 3>&2 2>/dev/null || rc=$?
  exit "$rc"
fi

exec 2>&3 3>&-
# The password on stdin creates the login keyring and unlocks it.
gnome-keyring-daemon --foreground --unlock --components=secrets <<<"pos-test" >/dev/null &
daemon=$!
trap 'kill "$daemon" 2>/dev/null || true; wait "$daemon" 2>/dev/null || true' EXIT

# Until the daemon owns the service name; a call made before would have the
# bus start another, locked, keyring.
owned=false
for _ in $(seq 200); do
  if dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true; then
    owned=true
    break
  fi
  kill -0 "$daemon" 2>/dev/null || break
  sleep 0.05
done
if [[ $owned != true ]]; then
  echo "keyring_session: the keyring daemon did not come up" >&2
  exit 1
fi

export POS_TEST_KEYRING=1
rc=0
"$@" || rc=$?
exit "$rc"
