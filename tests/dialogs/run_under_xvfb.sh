#!/bin/sh
# Runs a widget test on a virtual X server. Exit code 77 (the test is skipped) when xvfb-run or
# xdotool is not installed.
for tool in xvfb-run xdotool; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "SKIP: $tool is not installed"
        exit 77
    fi
done
QT_QPA_PLATFORM=xcb exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
