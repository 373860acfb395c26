#!/usr/bin/env bash
# Installs what the build needs on Debian 12, when it is missing. Sourced by
# run.sh, test.sh and scripts/check_package.sh (which needs the last line's
# tools to build and check the Debian package); safe to run again. What the
# installed program needs is packaging/depends.txt.
set -euo pipefail

ORVO_PACKAGES=(
    g++ cmake ninja-build ccache
    qt6-base-dev libpolyclipping-dev libcurl4-openssl-dev libsecret-1-dev gnome-keyring dbus-daemon libglib2.0-bin
    qt6-image-formats-plugins libgif-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-liberation2 fonts-crosextra-carlito fonts-crosextra-caladea fonts-dejavu-core fonts-dejavu-extra
    fontconfig locales
    xvfb x11-apps xdotool
    python3 python3-ezdxf openssl
    qpdf librsvg2-bin poppler-utils
    dpkg-dev desktop-file-utils shared-mime-info file xdg-utils
)

missing=()
for p in "${ORVO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The number tests run under a comma-decimal locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    as_root localedef -i de_DE -f UTF-8 de_DE.UTF-8 || echo "warning: could not generate the de_DE.UTF-8 locale"
fi

# The MCP conformance suite checks the program's MCP server in the tests (they
# skip it without node 20 or later): Debian's nodejs and npm when node is
# missing, then the pinned suite into build/conformance.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if ! command -v node >/dev/null 2>&1; then
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends nodejs npm ||
        echo "warning: could not install nodejs and npm; the MCP conformance test will be skipped"
fi
if command -v npm >/dev/null 2>&1 && [ ! -x "$root/build/conformance/node_modules/.bin/conformance" ]; then
    mkdir -p "$root/build/conformance"
    npm install --no-audit --no-fund --prefix "$root/build/conformance" @modelcontextprotocol/conformance@0.1.10 >/dev/null ||
        echo "warning: could not install the MCP conformance suite; its test will be skipped"
fi
