#!/usr/bin/env bash
# The mascot stays above the other windows without the window manager's help: raised, activated,
# newly mapped or kept above by the window manager, a window that overlaps the mascot ends below
# it; the mascot's own menu stays above the mascot; and nothing of it takes the focus.
source "$(dirname "$0")/test-lib.sh"
desk_start || exit 1

editor=$(start_target Editor --geometry 412x300+300+300)
activate "$editor"
dir=$(mascot_dir "$PROGRAM" '[Mascot-DEMO]\nPosition=40\n')
start_mascot "$dir" "$PROGRAM"
m=$(mascot_id)
read -r mx my < <(mascot_pos "$m")
[[ $mx != hidden ]] || { fail "the mascot was not shown"; exit 1; }
wait_check 200 "on top at the first show" desk_on_top "$m"

# A window over the mascot's place, not the target: the editor stays active and the mascot on it.
cover=$(start_target Cover --geometry 300x300+$((mx - 50))+$((my - 50)))
activate "$editor"
wait_check 200 "on top after a new window was mapped over it" desk_on_top "$m"
for i in 1 2 3; do
    activate "$editor"
    wait_check 200 "raise $i: the editor was raised over the cover" desk_above "$editor" "$cover"
    wait_check 200 "raise $i: on top of the raised editor" desk_on_top "$m"
    xdotool windowraise "$cover"
    # The cover comes above the editor (the raise happened), and the mascot above the cover.
    wait_check 200 "raise $i: the cover was raised over the editor" desk_above "$cover" "$editor"
    wait_check 200 "raise $i: on top of the raised cover" desk_on_top "$m"
done

# The cover kept above others by the window manager, then activated: it becomes the target and
# the mascot moves onto it, still above it.
wmctrl -i -r "$cover" -b add,above
wait_check 200 "the cover is kept above" sh -c "xprop -id $cover _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE"
wait_check 200 "on top of a window kept above" desk_on_top "$m"
activate "$cover"
expect_mascot_at "on the activated cover" "$m" "$(kqtool_position "$(outer_frame "$cover" | tr ' ' ,)" 40)"
wait_check 200 "on top of the activated cover" desk_on_top "$m"
wmctrl -i -r "$cover" -b remove,above

# Back and forth between the two windows: after each activation the mascot is the top window.
for i in 1 2 3 4 5; do
    activate "$editor"
    wait_check 200 "cycle $i: on top on the editor" desk_on_top "$m"
    activate "$cover"
    wait_check 200 "cycle $i: on top on the cover" desk_on_top "$m"
done
check_eq "the focus stays on the target" "$cover" "$(desk_focus)"
check "left alone by the window manager" desk_unmanaged "$m"
desk_screenshot "$SHOTS/stacking-on-cover.png"

# The menu (a popup of the mascot's own) opens above the mascot and stays there while the
# mascot's timers run.
read -r x y < <(mascot_pos "$m")
xdotool mousemove $((x + 30)) $((y + 110)) click 3
menu=$(wait_popup "$m")
[[ -n $menu ]] || fail "the menu did not open"
if [[ -n $menu ]]; then
    sleep_until=$((SECONDS + 2))
    while ((SECONDS < sleep_until)); do
        desk_on_top "$m" && { fail "the mascot came above its own menu"; break; }
        sleep 0.2
    done
    desk_screenshot "$SHOTS/stacking-menu.png"
    xdotool key Escape
    wait_dialog "$m" gone 200 || fail "the menu did not close"
fi

"$BIN/mascotctl" close >/dev/null
wait_exit "$MASCOT_PID"
check_eq "exit status" 0 "$EXIT_STATUS"
