#!/usr/bin/env bash
# Installs every Debian package the project needs to build, run and test.
set -euo pipefail
packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
    libhidapi-dev libudev-dev libfontconfig-dev
    libcli11-dev nlohmann-json3-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    clang clang-format libclang-rt-14-dev
    fonts-liberation fonts-wqy-microhei
    xvfb xauth xdotool openbox x11-utils imagemagick
    weston qt6-wayland
    umockdev libumockdev-dev
    dpkg-dev fakeroot lintian
    desktop-file-utils appstream
)
# Node.js and npm run the OpenRGB client test: the machine's own where it has them (a Node.js
# package that brings its npm, which Debian's npm package would conflict with), Debian's otherwise.
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update
    $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
# The OpenRGB server's end-to-end test drives it with the openrgb-sdk client from the npm registry,
# exactly the version its lock file names.
npm ci --prefix "$(cd "$(dirname "$0")/.." && pwd)/tests/openrgb/client" --no-audit --no-fund
