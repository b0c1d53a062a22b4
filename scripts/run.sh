#!/usr/bin/env bash
# The run command: installs what is missing, builds, and starts the mascot.
#
#   scripts/run.sh [TAG]
#
# TAG picks the character (the default character's program is `mascot`, the others are
# `mascot-TAG`). In a desktop session (DISPLAY or WAYLAND_DISPLAY set) the mascot starts there,
# on the backend it picks for the session, and this command returns when it exits. Without one it
# starts a desktop of its own (Xvfb, openbox, tint2 as the taskbar and a target window titled
# "Editor"), runs the mascot there, clicks and drags it, moves the window it sits on, and stops
# everything it started; where sway is installed it then does the same on a headless sway of its
# own with a foot window as the target (no pointer there: it perches, follows and closes). The screenshots, and the logs of every
# program it started, go into a folder it names; when something fails it says which log to read.
# What runs on that desktop keeps its files (the profile file, ~/.config, caches) in a private
# folder, never in the user's home.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
build=build/run
echo "run: configuring $build"
mkdir -p "$build"
if ! cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMASCOT_BUILD_TESTS=OFF >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    echo "run: configuring failed (the output above is also in $build/configure.log)" >&2
    exit 1
fi
echo "run: building (the first build takes several minutes; later ones only what changed)"
cmake --build "$build" -j "$(nproc)" --target mascotctl target-window shape-rects all

program=$build/bin/mascot
if [[ $# -ge 1 && -n $1 ]]; then
    default=$(sed -n 's/^MASCOT_DEFAULT_CHARACTER:STRING=//p' "$build/CMakeCache.txt")
    [[ $1 != "$default" ]] && program=$build/bin/mascot-$1
fi
if [[ ! -x $program ]]; then
    echo "run: no program for character '${1:-}' (built: $(ls "$build/bin" | grep '^mascot' | tr '\n' ' '))" >&2
    exit 64
fi

if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]]; then
    exec "$program"
fi

# No display: a desktop of our own, looked at through screenshots.
ctl=$build/bin/mascotctl
run=$(mktemp -d "${TMPDIR:-/tmp}/mascot-run-XXXXXX")
logs=$run/logs
mkdir -p "$logs"
source tests/desktop/desktop-lib.sh

finish() {
    local status=$?
    desk_stop
    [[ -n ${SWAY_HOME:-} ]] && sway_stop
    if ((status != 0)); then
        echo "run: failed; the logs of what it started are in $logs:" >&2
        ls "$logs" >&2
    fi
}
trap finish EXIT

# Fails the run with a message that names the log to read.
die() {
    echo "run: $1" >&2
    [[ -n ${2:-} && -s $2 ]] && tail -n 20 "$2" | sed 's/^/    /' >&2
    exit 1
}

# Waits up to $1 tenths of a second for the mascot to be shown somewhere other than "$2"; prints
# where ("x y").
moved_from() {
    local i now
    for ((i = 0; i < $1; i++)); do
        now=$(mascot_place)
        if [[ -n $now && $now != "$2" ]]; then
            echo "$now"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# "x y" of the shown mascot, nothing while it is hidden.
mascot_place() {
    "$ctl" list 2>/dev/null | awk '$2 == "shown" {print $3, $4; exit}'
}

DESK_LOG_DIR=$logs desk_start || die "the private desktop did not start"
echo "run: headless desktop on $DISPLAY; screenshots and logs go to $run"
desk_spawn "$build/bin/target-window" --title Editor --geometry 520x320+380+300 >"$logs/target-window.log" 2>&1
desk_wait 300 sh -c '[ -n "$(xdotool search --name "^Editor$")" ]' ||
    die "the target window did not appear" "$logs/target-window.log"
target=$(desk_find_title Editor | head -n1)
timeout 10 xdotool windowactivate --sync "$target" >/dev/null 2>&1 || true

# A folder of its own, so the settings file lands beside the program copy and not in the tree.
home=$run/program
mkdir -p "$home"
cp "$program" "$home/"
desk_spawn "$home/$(basename "$program")" >"$logs/mascot.log" 2>&1
mascot_pid=$DESK_LAST_PID
if ! desk_wait 300 sh -c "\"$ctl\" list | grep -q shown"; then
    kill -0 "$mascot_pid" 2>/dev/null || die "the mascot exited before it showed itself" "$logs/mascot.log"
    die "the mascot did not show itself within 30 s" "$logs/mascot.log"
fi
perched=$(mascot_place)
desk_screenshot "$run/1-perched.png"

# A click inside the shape runs the character's click handler; the screenshot catches it mid-way.
read -r x y < <(desk_point_in_shape "$(desk_mascot_ids | head -n1)" "$build/bin/shape-rects")
xdotool mousemove "$x" "$y" click 1
sleep 0.08
desk_screenshot "$run/2-clicked.png"
sleep 1

# A drag to the left slides the mascot along the edge.
before=$(mascot_place)
read -r x y < <(desk_point_in_shape "$(desk_mascot_ids | head -n1)" "$build/bin/shape-rects")
xdotool mousemove "$x" "$y" mousedown 1
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative -- -30 0; sleep 0.05; done
xdotool mouseup 1
moved_from 200 "$before" >/dev/null || die "the mascot did not move when dragged (it stayed at $before)" "$logs/mascot.log"
sleep 0.5
desk_screenshot "$run/3-dragged.png"

# The target moves; the mascot follows it.
before=$(mascot_place)
xdotool windowmove "$target" 200 420
followed=$(moved_from 200 "$before") ||
    die "the mascot did not follow its window (it stayed at $before)" "$logs/mascot.log"
sleep 0.5
desk_screenshot "$run/4-followed.png"
echo "run: the mascot perched at $perched, was dragged to $before and followed its window to $followed"

"$ctl" close >/dev/null
for _ in $(seq 300); do kill -0 "$mascot_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$mascot_pid" 2>/dev/null && die "the mascot did not exit within 30 s of the close request" "$logs/mascot.log"
status=0
wait "$mascot_pid" || status=$?
desk_forget_pid "$mascot_pid"
((status == 0)) || die "the mascot exited with status $status" "$logs/mascot.log"
echo "run: the mascot exited; its settings:"
cat "$home/savedata.dat"
for profile in "$XDG_CONFIG_HOME"/*.INI; do
    [[ -e $profile ]] || continue
    # Section names are the characters' titles, in Shift-JIS.
    echo "run: what its patterns wrote into their profile file (kept in the private desktop):"
    if text=$(iconv -f CP932 -t UTF-8 "$profile" 2>/dev/null); then echo "$text"; else cat -v "$profile"; fi
done
rm -f "$home/$(basename "$program")"

# The same program as a Wayland client, on a headless sway of its own.
run_wayland() {
    source tests/wayland/sway-lib.sh
    if missing=$(sway_missing) && [[ -n $missing ]]; then
        echo "run: no Wayland run: $missing"
        return 0
    fi
    desk_stop
    # What runs there keeps its files in a private folder too.
    local private=$run/wayland-home
    mkdir -p "$private"
    export HOME=$private XDG_CONFIG_HOME=$private/.config XDG_CACHE_HOME=$private/.cache
    export XDG_DATA_HOME=$private/.local/share XDG_STATE_HOME=$private/.local/state
    SWAY_SIZE=1280x800 sway_start >"$logs/sway-start.log" 2>&1 || die "the private sway did not start" "$logs/sway-start.log"
    echo "run: headless sway on $WAYLAND_DISPLAY"
    sway_target target-editor Editor 380 300 520 320 >>"$logs/sway-start.log" 2>&1 ||
        die "the foot window did not appear on sway" "$logs/sway-start.log"
    cp "$program" "$home/"
    sway_spawn "$home/$(basename "$program")" >"$logs/mascot-wayland.log" 2>&1
    mascot_pid=$SWAY_LAST_PID
    if ! sway_wait 300 sh -c "\"$ctl\" list | grep -q shown"; then
        kill -0 "$mascot_pid" 2>/dev/null || die "the Wayland mascot exited before it showed itself" "$logs/mascot-wayland.log"
        die "the Wayland mascot did not show itself within 30 s" "$logs/mascot-wayland.log"
    fi
    perched=$(mascot_place)
    sleep 0.5
    sway_shot "$run/5-wayland-perched.png"
    swaymsg '[app_id="^target-editor$"] move position 200 420' >/dev/null
    followed=$(moved_from 200 "$perched") ||
        die "the Wayland mascot did not follow its window (it stayed at $perched)" "$logs/mascot-wayland.log"
    sleep 0.5
    sway_shot "$run/6-wayland-followed.png"
    echo "run: on Wayland the mascot perched at $perched and followed its window to $followed"
    "$ctl" close >/dev/null
    for _ in $(seq 300); do kill -0 "$mascot_pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$mascot_pid" 2>/dev/null && die "the Wayland mascot did not exit within 30 s of the close request" "$logs/mascot-wayland.log"
    status=0
    wait "$mascot_pid" || status=$?
    ((status == 0)) || die "the Wayland mascot exited with status $status" "$logs/mascot-wayland.log"
    sway_stop
    rm -f "$home/$(basename "$program")"
    rm -rf "$private"
}
run_wayland
echo "run: screenshots in $run:"
ls "$run"
