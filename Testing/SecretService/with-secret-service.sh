#!/bin/sh
# Runs a command with a Secret Service of its own: a private D-Bus session bus with an unlocked
# gnome-keyring (password "x") in a private temporary folder, all gone when the command ends.
# The command's exit status is returned. Every run is separate from every other and from the
# user's own keyring, so tests that use it can run in parallel.
#   with-secret-service.sh <command> [arguments ...]
# The command sees TARVIC_SECRET_SERVICE_FIXTURE=1; XDG_RUNTIME_DIR, XDG_DATA_HOME,
# XDG_CONFIG_HOME, XDG_CACHE_HOME and HOME point into the private folder.
set -eu

if [ $# -eq 0 ]; then
  echo "usage: $0 <command> [arguments ...]" >&2
  exit 2
fi
for tool in dbus-run-session gnome-keyring-daemon gdbus; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$0: $tool is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

home=$(mktemp -d "${TMPDIR:-/tmp}/tarvic-secret-service.XXXXXX")
chmod 700 "$home"
trap 'rm -rf "$home"' EXIT INT TERM
mkdir -p "$home/data" "$home/config" "$home/cache"

status=0
env XDG_RUNTIME_DIR="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" \
  XDG_CACHE_HOME="$home/cache" HOME="$home" TARVIC_SECRET_SERVICE_FIXTURE=1 \
  dbus-run-session -- sh -c '
    if ! printf x | gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
      echo "with-secret-service.sh: gnome-keyring-daemon did not start" >&2
      exit 2
    fi
    # The daemon may return before its Secret Service is on the bus; and it does not always notice
    # that the bus went away, so it is ended here.
    if ! gdbus wait --session --timeout 30 org.freedesktop.secrets; then
      echo "with-secret-service.sh: no Secret Service on the bus" >&2
      exit 2
    fi
    daemon=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
      --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets | sed -n "s/.*uint32 \([0-9]*\).*/\1/p")
    status=0
    "$@" || status=$?
    if [ -n "$daemon" ]; then
      kill "$daemon" 2>/dev/null || true
    fi
    exit "$status"' with-secret-service "$@" || status=$?
exit "$status"
