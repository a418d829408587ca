#!/usr/bin/env bash
# Takes the screenshots that software centres show (dist/screenshots/, named in the AppStream
# metainfo dist/quenlar.metainfo.xml.in) from the window itself: build/bin/quenlar-uk on a virtual
# keyboard with a fresh data folder, under a virtual X server (xvfb-run), in English and in Chinese.
# Needs a built tree, xvfb-run, xdotool and ImageMagick's import. Every wait has a deadline.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in xvfb-run xdotool import; do
    command -v $tool >/dev/null || {
        echo "screenshots: $tool is missing (Debian packages xvfb, xdotool, imagemagick)" >&2
        exit 1
    }
done
[ -x build/bin/quenlar-uk ] || {
    echo "screenshots: build the window first (build/bin/quenlar-uk)" >&2
    exit 1
}
mkdir -p dist/screenshots

# shoot LANGUAGE FILE: the window in that interface language, once it has shown the keyboard's read.
shoot() {
    local language=$1 file=$2 home
    home=$(mktemp -d /tmp/quenlar-screenshot.XXXXXX)
    mkdir -p "$home/config" "$home/data" "$home/run"
    chmod 700 "$home/run"
    [ "$language" = english ] || printf '[General]\nLanguage=%s\n' "$language" >"$home/config/Mervic.conf"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run timeout -k 5 60 \
        xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
            build/bin/quenlar-uk --device=virtual:"$1/keyboard.state" --data-dir="$1/data" &
            program=$!
            window=""
            for _ in $(seq 100); do
                window=$(xdotool search --onlyvisible --pid $program 2>/dev/null | head -n 1) || true
                [ -n "$window" ] && break
                sleep 0.1
            done
            [ -n "$window" ] || { echo "screenshots: the window did not show within 10 s" >&2; kill $program; exit 1; }
            sleep 4 # the read of the keyboard, with the pauses of the protocol, and its repaint
            import -window "$window" "$2"
            kill $program
            wait $program || true' _ "$home" "$file"
    rm -rf "$home"
    echo "screenshots: $file"
}

shoot english dist/screenshots/main-window.png
shoot chinese dist/screenshots/main-window-chinese.png
