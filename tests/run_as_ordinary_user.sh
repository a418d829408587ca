#!/usr/bin/env bash
# Runs the tests about file permissions (their names hold "Unreadable") of the given test programs
# as an ordinary user: root reads every file, so under root those tests can only skip. As root the
# programs are copied where the user "nobody" may run them and run as that user; as anyone else
# they run directly. Exit 77 (skipped) when root has no way to become another user.
set -euo pipefail
filter='*Unreadable*'
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
for program in "$@"; do
    if [[ $(id -u) -eq 0 ]]; then
        if ! command -v runuser >/dev/null || ! id nobody >/dev/null 2>&1; then
            echo "no runuser or no user nobody: cannot run the permission tests as an ordinary user"
            exit 77
        fi
        cp "$program" "$work/"
        chmod 755 "$work/$(basename "$program")"
        run=(runuser -u nobody -- env TMPDIR=/tmp "$work/$(basename "$program")")
    else
        run=("$program")
    fi
    output=$(timeout -k 5 120 "${run[@]}" --gtest_filter="$filter" 2>&1) || { echo "$output"; exit 1; }
    echo "$output"
    if ! grep -q '^\[  PASSED  \] [1-9]' <<<"$output" || grep -q '^\[  SKIPPED \]' <<<"$output"; then
        echo "the permission tests of $(basename "$program") did not run as an ordinary user"
        exit 1
    fi
done
