#!/usr/bin/env bash
# Screenshots of the main window and of every dialog, in English and in Chinese, for a person to
# look at: build/bin/quenlar-uk on a virtual keyboard with a fresh data folder, under a virtual X
# server with a window manager (openbox), driven with xdotool as a user would drive it. Each
# dialog is taken with the whole screen, so that where it opened over the window shows too.
#
#   bash scripts/dialog-screenshots.sh FOLDER
#
# Needs a built tree, xvfb-run, openbox, xprop, xdotool and ImageMagick's import. Every wait has a
# deadline.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -eq 1 ] || {
    echo "usage: $0 FOLDER" >&2
    exit 2
}
out=$(mkdir -p "$1" && cd "$1" && pwd)
for tool in xvfb-run openbox xprop xdotool import; do
    command -v $tool >/dev/null || {
        echo "dialog-screenshots: $tool is missing (Debian packages xvfb, openbox, x11-utils, xdotool, imagemagick)" >&2
        exit 1
    }
done
[ -x build/bin/quenlar-uk ] || {
    echo "dialog-screenshots: build the window first (build/bin/quenlar-uk)" >&2
    exit 1
}

# The session of one language, run inside the virtual X server: $1 the language, $2 the scratch
# home, $3 the output folder.
session() {
    set -euo pipefail
    local language=$1 home=$2 out=$3 program window
    # A window manager, so that windows are placed, framed and raised as on a desktop.
    openbox --sm-disable &
    local wm=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || {
        echo "dialog-screenshots: the window manager did not start within 5 s" >&2
        return 1
    }

    build/bin/quenlar-uk --device=virtual:"$home/keyboard.state" --data-dir="$home/data" &
    program=$!
    # visible_windows: the program's mapped windows, one id a line, oldest first.
    visible_windows() { xdotool search --onlyvisible --pid $program 2>/dev/null || true; }
    window=""
    for _ in $(seq 100); do
        window=$(visible_windows | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    [ -n "$window" ] || {
        echo "dialog-screenshots: the window did not show within 10 s" >&2
        return 1
    }
    sleep 4 # the read of the keyboard, with the pauses of the protocol, and its repaint

    # shot NAME: the whole screen.
    shot() {
        import -window root "$out/$language-$1.png"
        echo "dialog-screenshots: $out/$language-$1.png"
    }
    # click WINDOW X Y [BUTTON]: a click at client pixel (X, Y) of WINDOW.
    click() {
        xdotool mousemove --window "$1" "$2" "$3" click "${4:-1}"
        sleep 0.5
    }
    # dialog: waits (5 s at most) for a second window of the program and prints its id.
    dialog() {
        local id
        for _ in $(seq 50); do
            id=$(visible_windows | grep -vx "$window" | tail -n 1)
            [ -n "$id" ] && {
                sleep 0.5
                echo "$id"
                return 0
            }
            sleep 0.1
        done
        echo "dialog-screenshots: no dialog showed within 5 s" >&2
        return 1
    }
    # closed ID: waits (5 s at most) until window ID is gone.
    closed() {
        for _ in $(seq 50); do
            visible_windows | grep -qx "$1" || return 0
            sleep 0.1
        done
        echo "dialog-screenshots: a dialog did not close within 5 s" >&2
        return 1
    }

    shot main-window
    # The painting view: the custom effect (last row of the effect list), then its Paint radio.
    click "$window" 138 165
    click "$window" 138 523
    sleep 0.5
    click "$window" 135 203
    shot main-window-paint-view
    click "$window" 33 203

    # The key assignment dialog, for a key in the middle (F5) and one at the right edge (Right),
    # on each of its pages.
    local key name pages=(single-combine macro basic advance) page
    for key in "F5 546 236" "Right 924 421"; do
        read -r name x y <<<"$key"
        click "$window" "$x" "$y"
        local d
        d=$(dialog)
        for page in 0 1 2 3; do
            click "$d" $((40 + 81 * page)) 44
            shot "key-assignment-$name-${pages[$page]}"
            [ "$name" = F5 ] || break
        done
        click "$d" 230 257 # Cancel
        closed "$d"
    done

    # The macro manager.
    click "$window" 140 354
    d=$(dialog)
    shot macro-manager
    click "$d" 368 412 # Cancel
    closed "$d"

    # The profile manager, with a profile made by its New button (at its foot, as tall as the
    # window below the caption: 614 pixels, 14 fewer than its skin).
    click "$window" 54 619
    d=$(dialog)
    click "$d" 46 586
    shot profile-manager
    click "$d" 255 18 # its close button
    closed "$d"

    # A message dialog: the factory reset asks first.
    click "$window" 828 620
    d=$(dialog)
    shot message-dialog
    xdotool key Escape
    closed "$d"

    kill $program
    wait $program || true
    kill $wm
}

for language in english chinese; do
    home=$(mktemp -d /tmp/quenlar-dialog-screenshots.XXXXXX)
    mkdir -p "$home/config" "$home/data" "$home/run"
    chmod 700 "$home/run"
    [ "$language" = english ] || printf '[General]\nLanguage=%s\n' "$language" >"$home/config/Mervic.conf"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_RUNTIME_DIR=$home/run timeout -k 5 180 \
        xvfb-run -a -s "-screen 0 1280x1024x24" bash -c "$(declare -f session); session \"\$@\"" _ \
        "$language" "$home" "$out"
    rm -rf "$home"
done
