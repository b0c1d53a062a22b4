#!/usr/bin/env bash
# The mouse: a click runs the character's click handler (the picture changes), a drag of
# +150 px along a 412 px wide target moves the position by about +50, the menu opens, a pattern
# is chosen in it with the keyboard, and the animation goes on while the menu is open.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\nPattern=1\n')
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
read -r x y < <(mascot_pos "$m")
# xwd is quick enough to catch a 200 ms animation; the PNG is made afterwards.
grab() { xwd -silent -id "$m" >"$1.xwd" && convert "$1.xwd" "$1" && rm -f "$1.xwd"; }

# Click: the click handler hops, through shapes the resting pose never takes; the hop is over
# when the resting shape is back.
grab "$SHOTS/input-before-click.png"
resting_shape=$("$BIN/shape-rects" "$m" | md5sum)
rests() { [[ $("$BIN/shape-rects" "$m" | md5sum) == "$resting_shape" ]]; }
expect_change shape "$m" "the click ran the handler" xdotool mousemove $((x + 56)) $((y + 70)) click 1
clicked=$EPOCHREALTIME
wait_check 200 "the hop ended" rests
# A press at the same spot within the double-click time would be a double click, not a drag:
# the hop can end sooner than that.
while (( $(date +%s%3N) - ${clicked/./} / 1000 < 1000 )); do sleep 0.05; done

# Drag +150 px: (150 * 100) / (414 - 112) = 49 points of position. A one-pixel move starts
# the drag (the move loop counts from there), as a hand's first move does.
xdotool mousemove $((x + 56)) $((y + 70)) mousedown 1
sleep 0.1
xdotool mousemove_relative -- 1 0
sleep 0.2
for _ in 1 2 3 4 5; do xdotool mousemove_relative -- 30 0; sleep 0.05; done
xdotool mouseup 1
read -r x y < <(mascot_pos "$m")
desk_screenshot "$SHOTS/input-dragged.png"
# The drag ends with a hide and a show at once; the window manager must still leave it alone.
wait_check 200 "off the taskbar after the drag" desk_unmanaged "$m"

# The menu, at a point whose menu leaves the eyes uncovered; the blink goes on meanwhile.
xdotool mousemove $((x + 30)) $((y + 110)) click 3
[[ -n $(wait_popup "$m") ]] || fail "the menu did not open"
desk_screenshot "$SHOTS/input-menu.png"
# The resting pose blinks every 4 to 5 s: something is drawn into the window while the menu is
# open only when the timers fire meanwhile.
expect_change paint "$m" "timers fire while the menu is open"
grab "$SHOTS/input-menu-grab.png"
# Down to "pattern choice", into it, past the random choice to the second pattern.
xdotool key Down Down Right
wait_check 200 "the pattern submenu opened" sh -c "[ \$(xdotool search --onlyvisible --pid $MASCOT_PID | grep -vxc $m) -ge 2 ]"
desk_screenshot "$SHOTS/input-submenu.png"
xdotool key Down Down Return
wait_check 200 "the menu closed after the choice" wait_dialog "$m" gone 1

"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
check_near "position after the drag" 89 "$(setting "$dir" Mascot-DEMO Position)" 2
check_eq "pattern chosen with the keys" 2 "$(setting "$dir" Mascot-DEMO Pattern)"
