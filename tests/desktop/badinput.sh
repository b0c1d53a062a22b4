#!/usr/bin/env bash
# Bad input from other processes: targets that vanish mid-pass, huge titles and titles that are
# not valid text, the window manager restarted under the mascot, client messages nobody
# defined. The mascot neither crashes nor hangs nor prints an X error, and still closes cleanly.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM")
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
mascot_pos "$m" >/dev/null

# Targets that come and go while re-tracks arrive.
for i in $(seq 25); do
    "$BIN/target-window" --title "Brief $i" --geometry 300x200+$((100 + i * 10))+400 >/dev/null &
    brief=$!
    sleep 0.05
    id=$(xdotool search --name "^Brief $i\$" 2>/dev/null | head -n1)
    [[ -n $id ]] && xdotool windowactivate "$id" 2>/dev/null
    "$BIN/mascotctl" track >/dev/null
    kill "$brief"
    "$BIN/mascotctl" track >/dev/null
    wait "$brief" 2>/dev/null
done
check "alive after vanishing targets" kill -0 "$MASCOT_PID"

# Titles: 200 000 bytes, invalid UTF-8, Latin-1 in WM_NAME only.
# Each window writes its id to a file: a search by title is what these titles defeat.
n=0
for spec in "--title abcdefghij --repeat 20000" "--title-hex ff80fe41c3 --repeat 3" "--title-hex 4361666ee9 --legacy-name"; do
    n=$((n + 1))
    idfile="$dir/target-$n.id"
    # shellcheck disable=SC2086
    desk_spawn "$BIN/target-window" $spec --id-file "$idfile" --geometry 400x250+350+350
    desk_wait 200 test -s "$idfile"
    id=$(cat "$idfile" 2>/dev/null)
    [[ -n $id ]] || { fail "the window titled by '$spec' did not appear"; continue; }
    activate "$id"
    expect_mascot_at "perched on a window titled by '$spec'" "$m" "$(kqtool_position "$(outer_frame "$id" | tr ' ' ,)" 90)"
done

# The window manager replaced under the mascot: the new one announces itself with a check
# window of its own.
wm_check() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | awk '/window id/{print $NF}'; }
old_wm=$(wm_check)
desk_spawn openbox --replace --sm-disable 2>/dev/null
new_wm() { local now; now=$(wm_check); [[ -n $now && $now != "$old_wm" ]]; }
wait_check 300 "the new window manager started" new_wm
# It manages the windows it finds once it is up: the editor gets its frame back.
wait_check 200 "the editor framed again" sh -c "xprop -id $editor _NET_FRAME_EXTENTS | grep -q ="
activate "$editor"
expect_mascot_at "perched after the window manager restarted" "$m" "$(kqtool_position "$(outer_frame "$editor" | tr ' ' ,)" 90)"
wait_check 200 "unmanaged after the restart" desk_unmanaged "$m"
check_eq "focus stays after the restart" "$editor" "$(desk_focus)"

# Client messages nobody defined, and a command id nobody uses.
"$BIN/target-window" --poke "$m" _SOMETHING_ELSE 7
"$BIN/target-window" --poke "$m" _ZUPO_MASCOT_COMMAND 12345
"$BIN/target-window" --poke "$m" _ZUPO_MASCOT_TRACK
sleep 0.5
check "alive after unknown messages" kill -0 "$MASCOT_PID"
desk_screenshot "$SHOTS/badinput-end.png"

"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
