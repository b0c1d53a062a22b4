#!/usr/bin/env bash
# The run command: installs what is missing, builds, and starts the mascot.
#
#   scripts/run.sh [TAG]
#
# TAG picks the character (the default character's program is `mascot`, the others are
# `mascot-TAG`). With an X11 display (DISPLAY set) the mascot starts there and this command
# returns when it exits. Without one it starts a desktop of its own (Xvfb, openbox, tint2 as the
# taskbar and a target window titled "Editor"), runs the mascot there for a while, clicks and
# drags it, writes screenshots into a folder it names, and stops everything it started.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

scripts/setup.sh
build=build/run
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMASCOT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target mascotctl target-window shape-rects all >/dev/null

program=$build/bin/mascot
if [[ $# -ge 1 && -n $1 ]]; then
    default=$(sed -n 's/^MASCOT_DEFAULT_CHARACTER:STRING=//p' "$build/CMakeCache.txt")
    [[ $1 != "$default" ]] && program=$build/bin/mascot-$1
fi
if [[ ! -x $program ]]; then
    echo "run: no program for character '${1:-}' (built: $(ls "$build/bin" | grep '^mascot' | tr '\n' ' '))" >&2
    exit 64
fi

if [[ -n ${DISPLAY:-} ]]; then
    exec "$program"
fi

# No display: a desktop of our own, looked at through screenshots.
source tests/desktop/desktop-lib.sh
trap desk_stop EXIT
desk_start
shots=$(mktemp -d "${TMPDIR:-/tmp}/mascot-run-XXXXXX")
echo "run: headless desktop on $DISPLAY; screenshots go to $shots"
desk_spawn "$build/bin/target-window" --title Editor --geometry 520x320+380+300
desk_wait 50 sh -c '[ -n "$(xdotool search --name "^Editor$")" ]'
target=$(desk_find_title Editor)
xdotool windowactivate --sync "$target" >/dev/null 2>&1 || true
# A folder of its own, so the settings file lands beside the program copy and not in the tree.
home=$(mktemp -d)
cp "$program" "$home/"
desk_spawn "$home/$(basename "$program")"
mascot_pid=$DESK_LAST_PID
desk_wait 50 sh -c "\"$build/bin/mascotctl\" list | grep -q shown"
sleep 1
desk_screenshot "$shots/1-perched.png"
# A click inside the shape runs the character's click handler; the screenshot catches it mid-way.
read -r x y < <(desk_point_in_shape "$(desk_mascot_ids | head -n1)" "$build/bin/shape-rects")
xdotool mousemove "$x" "$y" click 1
sleep 0.08
desk_screenshot "$shots/2-clicked.png"
sleep 1
# A drag to the left slides the mascot along the edge.
xdotool mousedown 1
for _ in 1 2 3 4 5 6; do xdotool mousemove_relative -- -30 0; sleep 0.05; done
xdotool mouseup 1
sleep 1
desk_screenshot "$shots/3-dragged.png"
# The target moves; the mascot follows it.
xdotool windowmove "$target" 200 420
sleep 1
desk_screenshot "$shots/4-followed.png"
"$build/bin/mascotctl" close >/dev/null
for _ in $(seq 50); do kill -0 "$mascot_pid" 2>/dev/null || break; sleep 0.1; done
echo "run: the mascot exited; its settings:"
cat "$home/savedata.dat"
rm -rf "$home"
echo "run: screenshots in $shots:"
ls "$shots"
