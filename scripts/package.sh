#!/usr/bin/env bash
# Builds the Debian package quenlar_<version>_amd64.deb into build/ (or $BUILD_DIR) and prints its
# path: the programs, skins, manual pages, bash completion, desktop entry and udev rule under /usr.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
bash scripts/setup.sh
bash scripts/build.sh
# The package's contents are gathered below build/_CPack_Packages; an earlier run's files go first.
rm -rf "$build/_CPack_Packages"
rm -f "$build"/quenlar_*.deb
(cd "$build" && cpack -G DEB -C RelWithDebInfo >cpack.log 2>&1) || {
    cat "$build/cpack.log" >&2
    echo "package.sh: cpack failed (its output is above)" >&2
    exit 1
}
package=$(ls "$build"/quenlar_*_amd64.deb)
echo "$(realpath "$package")"
