#!/usr/bin/env bash
# `cmake --install` of a build tree into a throwaway prefix, then the checks
# of the installed copy (check_installed.sh).
#   install_test.sh <build folder> <source folder>
set -uo pipefail
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; rm -f "$prefix.log"; exit 1; }
rm -f "$prefix.log"
"$(dirname "$0")/check_installed.sh" "$prefix" "$2"
