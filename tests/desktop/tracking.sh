#!/usr/bin/env bash
# Tracking on a real desktop: the mascot sits where the core's formula puts it on the target's
# outer frame (the same place kqtool run computes), follows the target, changes targets, hides
# when it must, rides on the taskbar in "Fixed" 1, and leaves the companion window alone.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\n')
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)

expect_on() {  # $1 what, $2 target
    local frame
    frame=$(outer_frame "$2")
    expect_mascot_at "$1: position on frame $frame" "$m" "$(kqtool_position "${frame// /,}" 40)"
}
expect_on "first show" "$editor"
desk_screenshot "$SHOTS/tracking-perched.png"
# A mascot that has played no sound has not loaded the sound library, nor its fifty
# dependencies.
check_eq "sound library loaded before a sound" "" "$(grep -o 'libSDL2[^ ]*' "/proc/$MASCOT_PID/maps" | sort -u)"

# Follows a moved target within a tracking period and the window manager's delay.
xdotool windowmove --sync "$editor" 120 420
expect_on "after the target moved" "$editor"

# Another window activated becomes the target.
other=$(start_target Notes --geometry 500x200+600+150)
activate "$other"
expect_on "another target" "$other"

# A maximised target (its top at the top of the screen) hides the mascot.
wmctrl -i -r "$other" -b add,maximized_vert,maximized_horz
check_hidden "a maximised target" "$m"
wmctrl -i -r "$other" -b remove,maximized_vert,maximized_horz
wait_check 200 "the target restored" sh -c "! xprop -id $other _NET_WM_STATE | grep -q MAXIMIZED"
expect_on "back on the restored target" "$other"

# Nothing active (a click on the desktop) hides it.
xdotool mousemove 1200 50 click 1
wait_check 200 "nothing active" sh -c '[ "$(xprop -root _NET_ACTIVE_WINDOW | awk "{print \$NF}")" = 0x0 ]'
check_hidden "nothing active" "$m"

# The companion window is left alone: the mascot stays where it was. A place it stays at cannot
# be awaited: the tracking passes of a second are given their time (ten at an idle pace). On a
# loaded machine openbox may pass through "no active window" between the editor and the new
# window (it gives the focus up before the new one takes it); a pass that sees that hides the
# mascot, as for any moment with nothing active, and the companion then leaves it hidden. The
# root's active window is watched meanwhile, so that this is told apart from a mascot that
# hides for the companion itself.
activate "$editor"
expect_on "back on the editor" "$editor"
before=$(mascot_now "$m")
active_log=$(mktemp)
desk_spawn stdbuf -oL xprop -spy -root _NET_ACTIVE_WINDOW >"$active_log" 2>/dev/null
spy_pid=$DESK_LAST_PID
fegli=$(start_target Fegli --class FEGLI --geometry 300x200+700+350)
activate "$fegli"
sleep 1
now=$(mascot_now "$m")
kill "$spy_pid"
if [[ $now == hidden ]] && grep -q '# 0x0$' "$active_log"; then
    echo "the window manager had no active window on the way to the companion: hidden is right" >&2
else
    check_eq "the companion is ignored" "$before" "$now"
fi
rm -f "$active_log"

# "Fixed" 1: on the taskbar, whatever is active.
kill "$MASCOT_PID"
wait_exit "$MASCOT_PID"
check_eq "exit status after SIGTERM" 0 "$EXIT_STATUS"
sed -i 's/^Fixed=.*/Fixed=1/' "$dir/savedata.dat"
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
tint2=$(xdotool search --classname '^tint2$' | head -n1)
expect_on "on the taskbar" "$tint2"
desk_screenshot "$SHOTS/tracking-taskbar.png"
