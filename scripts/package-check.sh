#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian, installs it with apt, runs the installed quenlar-ctl as an ordinary
# user (nobody, with a home folder it cannot write), purges the package and checks that none of its
# files is left. Needs root or passwordless sudo; every step has a deadline.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo -n"
fi
export DEBIAN_FRONTEND=noninteractive

step() { echo "package-check: $*"; }
fail() {
    echo "package-check: FAILED: $*" >&2
    exit 1
}
# run SECONDS WHAT COMMAND...: the command, stopped after SECONDS, with a message naming WHAT.
run() {
    local seconds=$1 what=$2
    shift 2
    local status=0
    timeout -k 10 "$seconds" "$@" || status=$?
    [ $status -ne 124 ] || fail "$what did not end within $seconds s"
    return $status
}

started=$(date +%s)
log=$(mktemp /tmp/quenlar-package-check.XXXXXX)
run 3600 "building the package" bash scripts/package.sh >"$log" 2>&1 || {
    tail -n 60 "$log" >&2
    fail "scripts/package.sh failed (the end of its output is above)"
}
package=$(tail -n 1 "$log")
[ -f "$package" ] || fail "scripts/package.sh named no package file ($package)"
step "package $package"
# lintian: no error (warnings are counted, not refused).
lintian_out=$(run 600 "lintian" lintian --fail-on error "$package" 2>&1) || {
    echo "$lintian_out" >&2
    fail "lintian found errors in the package"
}
step "lintian: $(echo "$lintian_out" | grep -c '^[EW]: ' || true) findings, no error"

if dpkg-query -W -f='${Status}' quenlar 2>/dev/null | grep -q "install ok installed"; then
    fail "a quenlar package is installed already; purge it first (apt-get purge quenlar)"
fi
run 600 "apt-get install" $sudo apt-get install -y "$package" >"$log" 2>&1 || {
    cat "$log" >&2
    fail "apt-get install $package"
}
# From here on the package is removed again whatever happens.
purged=0
cleanup() { [ $purged = 1 ] || timeout -k 10 300 $sudo apt-get purge -y quenlar >/dev/null 2>&1 || true; }
trap cleanup EXIT
files=$(dpkg -L quenlar)
# The installed programs find their libraries where the system keeps them, nowhere else.
for program in /usr/lib/quenlar/quenlar-ctl /usr/lib/quenlar/quenlar-uk; do
    ! readelf -d "$program" | grep -E "RPATH|RUNPATH" || fail "$program carries a library search path of its own"
done
step "no library search path of their own"

# The installed programs, as an ordinary user whose home folder is not writable.
home=$(mktemp -d /tmp/quenlar-home.XXXXXX)
state=$(mktemp -d /tmp/quenlar-state.XXXXXX)
chmod 755 "$home"
$sudo chown nobody "$state"
as_user() { $sudo env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME="$home" timeout -k 5 60 runuser -u nobody -- "$@"; }

version=$(as_user quenlar-ctl --version) || fail "quenlar-ctl --version"
expected=$(dpkg-query -W -f='${Version}' quenlar)
[ "$version" = "quenlar-ctl $expected" ] || fail "quenlar-ctl --version printed '$version', the package is $expected"
step "$version"
window_version=$(as_user quenlar-uk --version) || fail "quenlar-uk --version"
[ "$window_version" = "quenlar-uk $expected" ] || fail "quenlar-uk --version printed '$window_version', the package is $expected"
step "$window_version"

# doctor: 0 when a keyboard can be used, 1 when none is plugged in or it cannot be opened.
status=0
output=$(as_user quenlar-ctl doctor 2>&1) || status=$?
[ $status -le 1 ] || fail "quenlar-ctl doctor ended with status $status: $output"
echo "$output" | grep -q "skins: /usr/lib/quenlar/png/english/$" || fail "doctor did not find the skins: $output"
step "doctor ended with status $status"

status=0
output=$(as_user quenlar-ctl --device=virtual:"$state/keyboard.state" status 2>&1) ||
    status=$?
[ $status -eq 0 ] || fail "quenlar-ctl status on the virtual keyboard ended with status $status: $output"
step "status on the virtual keyboard works"

for page in quenlar-ctl quenlar-uk; do
    [ -f /usr/share/man/man1/$page.1.gz ] || fail "no manual page $page(1)"
done
bash -n /usr/share/bash-completion/completions/quenlar-ctl || fail "the bash completion is no valid bash"

# The desktop's files: the menu entry, what software centres read, and the session's user unit.
desktop=/usr/share/applications/example.quenlar.keyboard.desktop
metainfo=/usr/share/metainfo/example.quenlar.keyboard.metainfo.xml
run 60 "desktop-file-validate" desktop-file-validate "$desktop" >"$log" 2>&1 || {
    cat "$log" >&2
    fail "desktop-file-validate $desktop"
}
run 120 "appstreamcli validate" appstreamcli validate --no-net "$metainfo" >"$log" 2>&1 || {
    cat "$log" >&2
    fail "appstreamcli validate --no-net $metainfo"
}
[ -f /usr/lib/systemd/user/quenlar-listen.service ] || fail "no systemd user unit quenlar-listen.service"
step "desktop entry, AppStream metainfo and user unit in place and valid"

run 300 "apt-get purge" $sudo apt-get purge -y quenlar >"$log" 2>&1 || {
    cat "$log" >&2
    fail "apt-get purge quenlar"
}
purged=1
left=""
while IFS= read -r file; do
    case "$file" in /usr/*) ;; *) continue ;; esac
    # Folders the package shares with others (/usr/bin, /usr/share/man/man1) stay.
    if [ -e "$file" ] && ! [ -d "$file" ] || [ -L "$file" ]; then
        left+="$file"$'\n'
    elif [ -d "$file" ] && ! dpkg -S "$file" >/dev/null 2>&1; then
        left+="$file (folder)"$'\n'
    fi
done <<<"$files"
[ -z "$left" ] || fail "files left under /usr after the purge:"$'\n'"$left"
$sudo rm -rf "$state" # holds what nobody wrote
rm -rf "$home" "$log"
step "installed, ran and purged in $(($(date +%s) - started)) s"
