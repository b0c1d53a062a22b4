#!/usr/bin/env bash
# The private desktop that the desktop tests and scripts/run.sh start (tests/desktop/desktop-lib.sh),
# checked as its users rely on it: it leaves the caller's home alone and gives the caller's
# environment back, keeps the logs of what it started, keeps its state when its last client
# leaves (a client that connects at that moment is not dropped), and reports a part that ends or
# hangs instead of starting at once, with the end of that part's log.
set -uo pipefail
lib=$(cd "$(dirname "$0")/../desktop" && pwd)/desktop-lib.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/desktop-lib-test-XXXXXX")
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
source "$lib"
trap 'desk_stop; rm -rf "$work"' EXIT

# --- A home of its own: what runs on the desktop writes into private folders, never into the
# caller's home, and the caller's environment comes back with desk_stop.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/callers-config
unset XDG_DATA_HOME XDG_CACHE_HOME
mkdir -p "$HOME" "$XDG_CONFIG_HOME"
DESK_LOG_DIR=$work/logs desk_start || { fail "desk_start failed"; exit 1; }
for var in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR; do
    [[ ${!var:-} == "$DESK_HOME"/* ]] || fail "$var is '${!var:-}', not inside the private folder $DESK_HOME"
done
private_cache=${XDG_CACHE_HOME:-$HOME/.cache}
desk_spawn sh -c 'touch "$HOME/h" "$XDG_CONFIG_HOME/c" "${XDG_DATA_HOME:-$HOME}/d" "$1/k"' - "$private_cache"
desk_wait 100 test -e "$private_cache/k" || fail "a program on the desktop could not write its cache"
# openbox keeps a log in its cache folder: the private one.
desk_wait 100 test -e "$private_cache/openbox/openbox.log" ||
    fail "openbox's own log is not in the private cache folder"

# --- The server keeps its state when its last client leaves. Without that it resets, and a
# client connecting just then is dropped (openbox exited at start that way, now and then).
for pid in "${DESK_PIDS[@]:1:2}"; do  # tint2 and openbox, started after Xvfb
    kill "$pid"
    desk_wait 100 sh -c "! kill -0 $pid 2>/dev/null" || fail "process $pid did not end"
done
xprop -root -f _DESK_LIB_PROBE 8s -set _DESK_LIB_PROBE kept  # the only client, and it leaves
probe=$(xprop -root _DESK_LIB_PROBE 2>&1)
[[ $probe == '_DESK_LIB_PROBE(STRING) = "kept"' ]] ||
    fail "the X server reset when its last client left: the root's property reads '$probe'"

desk_stop
[[ $HOME == "$work/home" && $XDG_CONFIG_HOME == "$work/home/callers-config" ]] ||
    fail "the caller's HOME and XDG_CONFIG_HOME are not back: '$HOME' '$XDG_CONFIG_HOME'"
[[ -z ${XDG_DATA_HOME+set} && -z ${XDG_CACHE_HOME+set} ]] || fail "XDG_DATA_HOME or XDG_CACHE_HOME stayed set"
left=$(cd "$work/home" && find . -mindepth 1 ! -path ./callers-config)
[[ -z $left ]] || fail "the desktop wrote into the caller's home: $left"
[[ -d $private_cache ]] && fail "the private folder outlived desk_stop: $private_cache"
for log in Xvfb openbox tint2; do
    [[ -e $work/logs/$log.log ]] || fail "no $log.log kept in DESK_LOG_DIR"
done
grep -q "panel items" "$work/logs/tint2.log" || fail "tint2.log holds no output of tint2: $(head -c 300 "$work/logs/tint2.log")"

# --- A part that cannot start. One that exits is reported at once (not after the whole wait),
# one that hangs when the wait is over; either way with its status or the time and the end of
# its log, and desk_stop stops what did start.
declare -A said=([fails]="cannot start: made to fail by the test" [hangs]="starting, and never ready")
mkdir -p "$work/fake"
printf '#!/bin/sh\necho "%s" >&2\nexit 3\n' "${said[fails]}" >"$work/fake/fails"
printf '#!/bin/sh\necho "%s" >&2\nexec sleep 300\n' "${said[hangs]}" >"$work/fake/hangs"
chmod +x "$work/fake/fails" "$work/fake/hangs"
# part, how the fake behaves, the wait in tenths, what the report must say
cases=(
    "Xvfb fails 1200 exited on ten display numbers in a row"
    "openbox fails 1200 exited with status 3"
    "tint2 fails 1200 exited with status 3"
    "openbox hangs 150 was not ready after 15 s"
)
for case in "${cases[@]}"; do
    read -r part behaviour tenths expected <<<"$case"
    rm -rf "$work/bin" "$work/logs"
    mkdir -p "$work/bin"
    ln -s "$work/fake/$behaviour" "$work/bin/$part"
    start=$SECONDS
    if PATH=$work/bin:$PATH DESK_START_TENTHS=$tenths DESK_LOG_DIR=$work/logs desk_start 2>"$work/err"; then
        fail "$part $behaviour: desk_start succeeded"
    fi
    took=$((SECONDS - start))
    started=("${DESK_PIDS[@]}")
    desk_stop
    for pid in "${started[@]}"; do
        kill -0 "$pid" 2>/dev/null && fail "$part $behaviour: process $pid still runs after desk_stop"
    done
    err=$(cat "$work/err")
    [[ $err == *"$part $expected"* ]] || fail "$part $behaviour: the report does not say '$part $expected': $err"
    [[ $err == *"$work/logs/$part.log"* ]] || fail "$part $behaviour: the report names no log: $err"
    message=${said[$behaviour]}
    [[ $err == *"$message"* ]] || fail "$part $behaviour: the report does not show the end of the log: $err"
    grep -qF "$message" "$work/logs/$part.log" || fail "$part $behaviour: $part.log lacks its output"
    if [[ $behaviour == fails ]] && ((took > 30)); then
        fail "$part $behaviour: reported after $took s, not at once"
    fi
done

if ((failures > 0)); then
    echo "desktop-lib: $failures failure(s)" >&2
    exit 1
fi
echo "desktop-lib: passed"
