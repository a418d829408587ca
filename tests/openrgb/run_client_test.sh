#!/usr/bin/env bash
# Runs the openrgb-sdk client test against quenlar-ctl openrgb-server. Skips (status 77) when
# node or the client installed by scripts/setup.sh (npm ci in tests/openrgb/client) is missing.
set -u
ctl="$1"
here="$(cd "$(dirname "$0")" && pwd)"
if ! command -v node >/dev/null 2>&1; then
    echo "SKIPPED: node is not installed (scripts/setup.sh installs nodejs and npm)"
    exit 77
fi
if [ ! -f "$here/client/node_modules/openrgb-sdk/package.json" ]; then
    echo "SKIPPED: the openrgb-sdk client is not installed (scripts/setup.sh runs npm ci in tests/openrgb/client)"
    exit 77
fi
exec timeout -k 5 240 node "$here/client/openrgb_client_test.js" "$ctl"
