#!/usr/bin/env bash
# The window on Wayland: starts weston's headless compositor (pixman renderer, a private socket in a
# private runtime folder), runs the window tests that matter there with QT_QPA_PLATFORM=wayland,
# then starts the program itself twice on the virtual keyboard and saves screenshots of the
# compositor's output into $BUILD_DIR/screenshots/wayland. Weston is stopped however the job ends.
# Exit status 77 (skipped, with the reason printed) when weston or Qt's Wayland platform is missing.
#
# weston's headless compositor has no seat (no keyboard, no pointer): the tests send their keys and
# pointer moves to the windows themselves, and the program asks for Qt's own input method there.
set -euo pipefail
cd "$(dirname "$0")/.."
build="$(pwd)/${BUILD_DIR:-build}"
bin="$build/bin"

plugin_dir="$(qtpaths6 --query QT_INSTALL_PLUGINS 2>/dev/null || echo /usr/lib/x86_64-linux-gnu/qt6/plugins)"
if ! command -v weston >/dev/null 2>&1; then
    echo "wayland-tests.sh: SKIP: weston is not installed (scripts/setup.sh installs it)"
    exit 77
fi
if ! compgen -G "$plugin_dir/platforms/libqwayland-*.so" >/dev/null; then
    echo "wayland-tests.sh: SKIP: Qt's Wayland platform is not installed (package qt6-wayland)"
    exit 77
fi

# The window tests that matter on Wayland: the window's start, its clicks and pointer moves and its
# screenshots, the key capture (alone and in the key-assignment dialog, with a screenshot of each
# page), the macro manager's recording, the choosers and message boxes, the second start of the
# real program, and the window and the dialogs used from the keyboard alone. Their screenshots go
# to the same folder as the compositor's.
tests=(tst_main_window tst_window_screenshots tst_key_capture tst_key_assignment tst_macro_recording
    tst_key_assignment_choosers tst_user_prompts tst_second_start tst_window_keyboard tst_dialog_keyboard)
# Left out: tst_key_assignment_x11 types through an X server (xdotool); the other window tests check
# painting, panels and texts, which do not depend on the window system.
for test in "${tests[@]}" quenlar-uk; do
    if [ ! -x "$bin/$test" ]; then
        echo "wayland-tests.sh: $bin/$test is not built" >&2
        exit 1
    fi
done

work="$(mktemp -d /tmp/quenlar-wayland.XXXXXX)"
runtime="$work/runtime"
mkdir -m 0700 "$runtime"
shots="$build/screenshots/wayland"
rm -rf "$shots"
mkdir -p "$shots"
weston_pid=""
program_pid=""
stop_all() {
    if [ -n "$program_pid" ]; then kill "$program_pid" 2>/dev/null || true; fi
    if [ -n "$weston_pid" ]; then
        kill "$weston_pid" 2>/dev/null || true
        wait "$weston_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap stop_all EXIT

# Waits up to $1 seconds for the command after it to succeed; false when the time runs out.
wait_for() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

socket=quenlar-wayland
export XDG_RUNTIME_DIR="$runtime"
weston --backend=headless-backend.so --use-pixman --width=1280 --height=1024 --idle-time=0 \
    --socket="$socket" --debug --no-config --log="$work/weston.log" >"$work/weston.out" 2>&1 &
weston_pid=$!
if ! wait_for 20 test -S "$runtime/$socket"; then
    echo "wayland-tests.sh: weston did not start within 20 s:" >&2
    cat "$work/weston.log" >&2
    exit 1
fi
# An absolute socket path: the second-start test gives its copies runtime folders of their own.
export WAYLAND_DISPLAY="$runtime/$socket"
export QT_QPA_PLATFORM=wayland
export XDG_CONFIG_HOME="$work/config"
export QUENLAR_SCREENSHOT_FOLDER="$shots"
unset DISPLAY XDG_ACTIVATION_TOKEN QT_IM_MODULE

failed=()
for test in "${tests[@]}"; do
    log="$work/$test.log"
    if timeout --kill-after=10 300 "$bin/$test" >"$log" 2>&1; then
        echo "wayland-tests.sh: $test: $(grep -E '^Totals:' "$log" | tail -1)"
    else
        status=$?
        echo "wayland-tests.sh: $test FAILED (status $status):"
        grep -E '^(FAIL|QFATAL|   Loc:)|Received signal|Totals:' "$log" || tail -20 "$log"
        failed+=("$test")
    fi
done

# The program itself: the first start (and its notice about Wayland), then a second start, which
# brings the first forward and says that it had no activation token to pass on.
screenshot() {
    local name=$1
    # weston-screenshooter names its file by the time, in the folder it runs in: one folder a shot.
    local folder="$work/shot-$name"
    mkdir -p "$folder"
    (cd "$folder" && timeout 20 weston-screenshooter) || true
    local taken=("$folder"/wayland-screenshot-*.png)
    if [ ! -f "${taken[0]}" ]; then
        echo "wayland-tests.sh: no screenshot taken for $name" >&2
        failed+=("screenshot $name")
        return
    fi
    mv "${taken[0]}" "$shots/$name.png"
    echo "wayland-tests.sh: screenshot $shots/$name.png"
}

data="$work/data"
"$bin/quenlar-uk" --device=virtual --data-dir="$data" >"$work/first.log" 2>&1 &
program_pid=$!
if ! wait_for 30 compgen -G "$runtime/quenlar-uk.started" >/dev/null; then
    echo "wayland-tests.sh: the window did not start within 30 s:" >&2
    cat "$work/first.log" >&2
    failed+=("program start")
else
    # The window shows once it has read the virtual keyboard; a moment for its first paint.
    sleep 2
    screenshot window-first-start
    if second="$(timeout 30 "$bin/quenlar-uk" --device=virtual --data-dir="$data" 2>&1)"; then
        echo "wayland-tests.sh: second start: $second"
        if ! grep -q "brought forward" <<<"$second" || ! grep -q "XDG_ACTIVATION_TOKEN" <<<"$second"; then
            failed+=("second start's words")
        fi
    else
        echo "wayland-tests.sh: the second start failed (status $?): $second" >&2
        failed+=("second start")
    fi
    sleep 1
    screenshot window-second-start
    if ! kill -0 "$program_pid" 2>/dev/null; then
        echo "wayland-tests.sh: the window ended on its own:" >&2
        cat "$work/first.log" >&2
        failed+=("program still running")
    fi
fi

if [ ${#failed[@]} -gt 0 ]; then
    echo "wayland-tests.sh: FAILED: ${failed[*]}"
    exit 1
fi
echo "wayland-tests.sh: all passed; screenshots in $shots"
