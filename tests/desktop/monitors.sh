#!/usr/bin/env bash
# Several monitors on one X screen: a landscape one at the top left with the taskbar along its
# top, a portrait one beside it and a landscape one below the first. Each monitor has its own
# work area: the mascot perches by the formula on a target on each, its dialogs open on its own
# monitor wherever the pointer is, and it hides for a target maximised
# on the portrait monitor, for one at the top of the lower monitor and for one under the taskbar
# of the first, but not for one near the top of the portrait monitor, which has no panel. It
# stays alive and on its target when the monitor under it is removed and another is added.
source "$(dirname "$0")/test-lib.sh"
DESK_SIZE=2560x1600
# A panel along the top: its strut counts from the top of the whole screen, so it lies on the
# first monitor only (one along the bottom of a monitor with another below it would cover that
# one for the window manager).
DESK_PANEL=top
DESK_MONITORS=("TOP 1280x800+0+0" "PORTRAIT 800x1280+1280+0" "BOTTOM 1280x800+0+800")
desk_start || exit 1
check_eq "monitors" 3 "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')"

dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\n')
# The window manager places a new window where it likes: each is moved where the test wants it.
target() {  # $1 title, $2 width, $3 height, $4 x, $5 y
    local id
    id=$(start_target "$1" --geometry "$2x$3+$4+$5")
    xdotool windowmove --sync "$id" "$4" "$5"
    echo "$id"
}
top=$(target "On top" 600 300 300 300)
activate "$top"
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
expect_on() {  # $1 what, $2 target
    local frame
    frame=$(outer_frame "$2")
    expect_mascot_at "$1: position on frame $frame" "$m" "$(kqtool_position "${frame// /,}" 40)"
}
frame_is() { [[ $(outer_frame "$1") == "$2" ]]; }
frame_top_is() { [[ $(outer_frame "$1" | awk '{print $2}') == "$2" ]]; }
expect_on "a target on the top monitor" "$top"
xdotool windowmove --sync "$top" 300 20
wait_check 200 "the target under the taskbar (at $(outer_frame "$top"))" frame_top_is "$top" 20
check_hidden "a target under the first monitor's taskbar" "$m"

portrait=$(target "Portrait" 500 300 1400 500)
activate "$portrait"
expect_on "a target on the portrait monitor" "$portrait"
desk_screenshot "$SHOTS/monitors-portrait.png"
# Maximised by the window manager within its monitor.
wmctrl -i -r "$portrait" -b add,maximized_vert,maximized_horz
wait_check 200 "maximised within the portrait monitor (at $(outer_frame "$portrait"))" \
    frame_is "$portrait" "1280 0 2080 1280"
check_hidden "a target maximised on the portrait monitor" "$m"
wmctrl -i -r "$portrait" -b remove,maximized_vert,maximized_horz
wait_check 200 "the target restored" sh -c "! xprop -id $portrait _NET_WM_STATE | grep -q MAXIMIZED"
expect_on "back on the restored target" "$portrait"
# The first monitor's taskbar is not on this one: near its top the target still carries it.
xdotool windowmove --sync "$portrait" 1400 20
wait_check 200 "the target near the portrait monitor's top" frame_top_is "$portrait" 20
expect_on "a target near the top of the monitor without a panel" "$portrait"

bottom=$(target "Below" 600 300 200 1100)
activate "$bottom"
expect_on "a target on the lower monitor" "$bottom"
desk_screenshot "$SHOTS/monitors-second.png"
# The settings dialog, asked for from outside with the pointer on another monitor, opens on the
# mascot's: centred on the lower monitor's work area.
xdotool mousemove 1700 300
"$BIN/mascotctl" command 32800 >/dev/null
wait_dialog "$m" shown 200 || fail "no settings dialog appeared"
dialog=$(program_dialog "$m")
if [[ -n $dialog ]]; then
    read -r dx dy dw dh < <(desk_geometry "$dialog")
    ((dx >= 0 && dx + dw <= 1280 && dy >= 800 && dy + dh <= 1600)) ||
        fail "the settings dialog at $dx,$dy ${dw}x$dh is not on the mascot's monitor (0,800 1280x800)"
    desk_screenshot "$SHOTS/monitors-dialog.png"
    wmctrl -i -c "$dialog"
    wait_dialog "$m" gone 200 || fail "the settings dialog did not close"
fi
expect_on "back after the dialog" "$bottom"
xdotool windowmove --sync "$bottom" 200 800
wait_check 200 "the target at the lower monitor's top (at $(outer_frame "$bottom"))" frame_top_is "$bottom" 800
check_hidden "a target at the top of the lower monitor" "$m"

# The monitor under the mascot goes away, then another comes: the program goes on, and the
# mascot stays on its target.
activate "$portrait"
xdotool windowmove --sync "$portrait" 1400 500
expect_on "on the portrait monitor again" "$portrait"
xrandr --delmonitor PORTRAIT >/dev/null
check_eq "monitors after the removal" 2 "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')"
expect_on "the monitor under it removed" "$portrait"
desk_screenshot "$SHOTS/monitors-removed.png"
xrandr --setmonitor WIDE 1280/338x1280/338+1280+0 none >/dev/null
check_eq "monitors after the addition" 3 "$(xrandr --listmonitors | sed -n 's/^Monitors: //p')"
xdotool windowmove --sync "$portrait" 1500 400
expect_on "a monitor added under it" "$portrait"
kill -0 "$MASCOT_PID" 2>/dev/null || fail "the program ended with the monitors' changes"

"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
