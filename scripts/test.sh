#!/usr/bin/env bash
# Sets up, builds and runs every test through CTest, then the window's tests on Wayland
# (scripts/wayland-tests.sh); in CI the formatting check, warnings as errors and the Debian package
# check (scripts/package-check.sh); then, unless QUICK=1, the same suite under the sanitizers and a
# bounded run of every fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ -n "${CI:-}" ]; then
    bash scripts/format-check.sh
    bash scripts/build.sh -DQUENLAR_WERROR=ON
else
    bash scripts/build.sh -DQUENLAR_WERROR=OFF
fi
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)"
# The window on Wayland, on weston's headless compositor (scripts/wayland-tests.sh); skipped, with
# the reason printed, only where weston or Qt's Wayland platform is missing.
wayland_status=0
bash scripts/wayland-tests.sh || wayland_status=$?
if [ "$wayland_status" -ne 0 ] && [ "$wayland_status" -ne 77 ]; then
    exit "$wayland_status"
fi
# The Debian package installed, used and purged: in CI (or with PACKAGE_CHECK=1), as root or with
# passwordless sudo, since it installs into /usr.
if [ -z "${CI:-}" ] && [ "${PACKAGE_CHECK:-0}" != 1 ]; then
    echo "test.sh: package check skipped (set CI or PACKAGE_CHECK=1 to run it)"
elif [ "$(id -u)" -ne 0 ] && ! sudo -n true 2>/dev/null; then
    echo "test.sh: package check skipped (it needs root or passwordless sudo)"
else
    bash scripts/package-check.sh
fi
if [ "${QUICK:-0}" != 1 ]; then
    bash scripts/sanitize.sh
    bash scripts/fuzz.sh
fi
