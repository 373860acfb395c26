#!/bin/sh
# Runs a command inside a session bus of its own with gnome-keyring's Secret
# Service unlocked on a temporary HOME, so that tests of the keyring never
# touch the user's. Exits 77 (skipped) when dbus-run-session or
# gnome-keyring-daemon is missing.
command -v dbus-run-session >/dev/null 2>&1 || exit 77
command -v gnome-keyring-daemon >/dev/null 2>&1 || exit 77
tmp=$(mktemp -d) || exit 1
trap 'rm -rf "$tmp"' EXIT
mkdir -m 0700 "$tmp/run"
export HOME="$tmp" XDG_RUNTIME_DIR="$tmp/run" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config"
export ORVOCAD_PRIVATE_KEYRING=1
dbus-run-session -- sh -c '
    printf "test-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1 || exit 77
    "$@"
' sh "$@"
